/*
 * Deletes nutrients, products and suppliers that users added, and writes the layout of label
 * objects. The two kinds of delete treat foods that still use the row differently: a nutrient is
 * taken out of the foods, which are marked as changed, while a product or supplier in use is kept
 * and the foods are named in the error text. Each delete checks and writes in one transaction that
 * takes effect only at Commit, so an early return or an exception leaves the tables as they were.
 */
#include "foundation/persist/ReferenceDeletes.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

// Has to run before a ScopedTransaction is made from the connection. As it is called inside the
// Framed callbacks, a null connection is reported in the same way as a failing query.
void RequireConnection(const _ConnectionPtr& connection)
{
    if (!connection)
        throw ado::ComError(E_POINTER, std::wstring(L"ConnectionPtr NULL"));
}

// How many foods a refused delete names before it only counts the rest.
constexpr std::size_t kNamedUsers = 5;

// Deletes the row of the key unless a food names it in usedByColumn. When
// foods do, nothing is deleted and the foods are read into users (the first
// few by name, in name order) and their number into userCount: the user has
// to know which foods to change before the row can go.
bool DeleteUnlessUsed(const _ConnectionPtr& connection, long key, const std::wstring& table,
                      const std::wstring& keyColumn, const std::wstring& usedByColumn,
                      std::vector<std::string>& users, long& userCount)
{
    // Returns true when the delete was refused, false when it was carried out. The key goes in as
    // a parameter, but usedByColumn becomes part of the SQL text, so it has to be a column name
    // fixed in the code, as both callers pass.
    RequireConnection(connection);
    detail::ScopedTransaction transaction(connection);
    _RecordsetPtr found = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT Description FROM BaseFoodName WHERE " + usedByColumn + L"=? ORDER BY Description",
        ado::adLockReadOnly, {Variant::FromI4(static_cast<std::int32_t>(key))});
    users.clear();
    userCount = 0;
    // Runs through all the rows even after the list is full, since userCount has to be the full
    // number: 7 foods leave 5 names in users and 7 in userCount.
    while (!found->GetEndOfFile()) {
        if (users.size() < kNamedUsers) {
            std::string name;
            daxLayer::GetField(found, L"Description", name, std::string());
            users.push_back(name);
        }
        ++userCount;
        found->MoveNext();
    }
    // Leaves without Commit; nothing has been written up to here.
    if (userCount > 0)
        return true;
    daxLayer::DeleteFromTable(connection, key, table, keyColumn);
    transaction.Commit();
    return false;
}

// "Product is still in use by 7 foods:" and the first foods, one a line
// (food names hold commas), then how many more there are.
std::string InUseText(const std::string& what, const std::vector<std::string>& users, long userCount)
{
    // Expects at least one food. With 7 foods and 5 names, more is 2 and the text ends with
    // "...and 2 more foods."; with 6 it is "...and 1 more food.", and with 5 or fewer the line is
    // left out.
    std::string text = what + " is still in use by " +
                       (userCount == 1 ? std::string("a food") : std::to_string(userCount) + " foods") + ":";
    for (const std::string& name : users)
        text += "\n\t" + name;
    const long more = userCount - static_cast<long>(users.size());
    if (more > 0)
        text += "\n\t...and " + std::to_string(more) + (more == 1 ? " more food." : " more foods.");
    return text + "\n";
}

} // namespace

int DeleteUserAddedNutrient(_ConnectionPtr connection, long nutrientKey, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteUserAddedNutrient ", [&] {
        RequireConnection(connection);
        detail::ScopedTransaction transaction(connection);
        // Has to come before the deletes: the query finds the foods through their
        // BaseFoodNutrientData rows for this nutrient, and once these are gone it would find none
        // to mark.
        MarkItemsChangedWhere(
            connection,
            L"SELECT PrimaryKey FROM BaseFoodName WHERE NutrientRefNum IN (SELECT NutrientRefNum "
            L"FROM BaseFoodNutrientData WHERE NutrientKey=?)",
            {Variant::FromI4(static_cast<std::int32_t>(nutrientKey))},
            "Modify Database (a nutrient of the item was removed)");
        // The values stored for foods go before the nutrient itself, so that no value is left
        // naming a nutrient that does not exist.
        daxLayer::DeleteFromTable(connection, nutrientKey, L"BaseFoodNutrientData", L"NutrientKey");
        daxLayer::DeleteFromTable(connection, nutrientKey, L"UNutrientInfo", L"NutrientKey");
        transaction.Commit();
        return 0;
    });
}

int DeleteUserAddedProduct(_ConnectionPtr connection, long productKey, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteUserAddedProduct ", [&] {
        std::vector<std::string> users;
        long userCount = 0;
        if (DeleteUnlessUsed(connection, productKey, L"ProductCode", L"ProductKey", L"ProductKey", users,
                             userCount)) {
            // A refusal is no exception: the text is put into error here and the 1 below reports
            // it to the caller.
            error += InUseText("Product", users, userCount);
            return 1;
        }
        return 0;
    });
}

int DeleteUserAddedSupplier(_ConnectionPtr connection, long supplierKey, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteUserAddedSupplier ", [&] {
        std::vector<std::string> users;
        long userCount = 0;
        // The same column name serves twice: as the key of Supplier and as the column of
        // BaseFoodName that refers to it.
        if (DeleteUnlessUsed(connection, supplierKey, L"Supplier", L"SupplierKey", L"SupplierKey", users,
                             userCount)) {
            error += InUseText("Supplier", users, userCount);
            return 1;
        }
        return 0;
    });
}

// Gives every LabelPageLayout row of the object type the same position, size, visibility and font.
// A type without rows is no failure: the loop is skipped and the result is 0.
int UpdateLabelPageLayouts(_ConnectionPtr connection, const LabelObjectLayout& layout, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, layout.objectType, L"LabelPageLayout",
                                                     L"LabelObjectType", ado::adLockOptimistic);
        while (!rs->GetEndOfFile()) {
            daxLayer::SetField(rs, L"LabelObjectTop", layout.top);
            daxLayer::SetField(rs, L"LabelObjectLeft", layout.left);
            daxLayer::SetField(rs, L"LabelObjectWidth", layout.width);
            daxLayer::SetField(rs, L"LabelObjectHeight", layout.height);
            daxLayer::SetField(rs, L"HideLabelObject", layout.hidden);
            daxLayer::SetField(rs, L"HideLabelObjectFrame", layout.frameHidden);
            daxLayer::SetField(rs, L"LabelObjectFont", layout.font);
            // Moving on also saves: ADO writes the pending changes of a row when the cursor leaves
            // it, the last row included. The fields therefore have to be set before this call.
            rs->MoveNext();
        }
        return 0;
    });
}

} // namespace CPersist
