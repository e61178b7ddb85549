#include "foundation/persist/ReferenceDeletes.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

void RequireConnection(const _ConnectionPtr& connection)
{
    if (!connection)
        throw ado::ComError(E_POINTER, std::wstring(L"ConnectionPtr NULL"));
}

// Deletes the row of the key unless a food names it in usedByColumn; true
// when the row was in use (nothing deleted).
bool DeleteUnlessUsed(const _ConnectionPtr& connection, long key, const std::wstring& table,
                      const std::wstring& keyColumn, const std::wstring& usedByColumn)
{
    RequireConnection(connection);
    detail::ScopedTransaction transaction(connection);
    _RecordsetPtr users = daxLayer::GetRecordsetPtr(
        connection, L"SELECT PrimaryKey FROM BaseFoodName WHERE " + usedByColumn + L"=?", ado::adLockReadOnly,
        {Variant::FromI4(static_cast<std::int32_t>(key))});
    if (!users->GetEndOfFile())
        return true;
    daxLayer::DeleteFromTable(connection, key, table, keyColumn);
    transaction.Commit();
    return false;
}

} // namespace

int DeleteUserAddedNutrient(_ConnectionPtr connection, long nutrientKey, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteUserAddedNutrient ", [&] {
        RequireConnection(connection);
        detail::ScopedTransaction transaction(connection);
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
        if (DeleteUnlessUsed(connection, productKey, L"ProductCode", L"ProductKey", L"ProductKey")) {
            error += "Product is still in use by a food.";
            return 1;
        }
        return 0;
    });
}

int DeleteUserAddedSupplier(_ConnectionPtr connection, long supplierKey, std::string& error)
{
    error.clear();
    return Framed(connection, error, " CPersist::DeleteUserAddedSupplier ", [&] {
        if (DeleteUnlessUsed(connection, supplierKey, L"Supplier", L"SupplierKey", L"SupplierKey")) {
            error += "Supplier is still in use by a food.";
            return 1;
        }
        return 0;
    });
}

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
            rs->MoveNext();
        }
        return 0;
    });
}

} // namespace CPersist
