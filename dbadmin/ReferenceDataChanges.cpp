#include "dbadmin/ReferenceDataChanges.h"

#include "foundation/dataaccess/APIException.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/ReferenceDeletes.h"
#include "foundation/persist/SearchAndReplace.h"

#include <functional>

namespace dbadmin {

const char* const kShippedRecordText = " was created by Ulvo and can't be deleted";

namespace {

// Runs the work in a transaction: committed when it answers 0, rolled back
// otherwise or when it throws.
int InTransaction(const _ConnectionPtr& connection, std::string& error, const std::function<int()>& work)
{
    if (!connection) {
        error += "Failed to open the database connection.";
        return 1;
    }
    bool begun = false;
    try {
        connection->BeginTrans();
        begun = true;
        const int result = work();
        if (result == 0) {
            connection->CommitTrans();
            return 0;
        }
        connection->RollbackTrans();
        return result;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (const std::exception& e) {
        error += e.what();
    } catch (...) {
        error += "Unknown error. ";
    }
    if (begun) {
        try {
            connection->RollbackTrans();
        } catch (...) {
            // The failure that brought us here is the one reported.
        }
    }
    return 3;
}

int RefuseShipped(long key, const std::string& name, std::string& error)
{
    if (IsUserKey(key)) {
        return 0;
    }
    error += name + kShippedRecordText;
    return 1;
}

int RemoveGroupBranch(const _ConnectionPtr& connection, const CTreeItemInfo& group, std::string& error)
{
    if (int result = RefuseShipped(group.GetKey(), group.GetName(), error); result != 0) {
        return result;
    }
    for (const auto& child : group.GetChildren()) {
        if (int result = RemoveGroupBranch(connection, *child, error); result != 0) {
            return result;
        }
    }
    return CPersist::DeleteGroupFromDB(connection, group.GetKey(), error);
}

int RemoveHACCPBranch(const _ConnectionPtr& connection, const CHACCPInfo& item, std::string& error)
{
    if (int result = RefuseShipped(item.GetKey(), item.GetName(), error); result != 0) {
        return result;
    }
    for (const CHACCPInfo& child : item.GetChildren()) {
        if (int result = RemoveHACCPBranch(connection, child, error); result != 0) {
            return result;
        }
    }
    CHACCPInfo record = item;
    return record.RemoveFromDB(connection, error);
}

// A save may create (key -1) or change a user record, never a shipped one.
int RefuseShippedChange(long key, const std::string& name, std::string& error)
{
    if (key < 0 || IsUserKey(key)) {
        return 0;
    }
    error += name + " was created by Ulvo and can't be changed";
    return 1;
}

} // namespace

int SaveGroup(_ConnectionPtr connection, CBaseFoodGroupInfo& group, std::string& error)
{
    if (int result = RefuseShippedChange(group.GetKey(), group.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] { return group.SaveToDB(connection, error); });
}

int RemoveGroupTree(_ConnectionPtr connection, const CTreeItemInfo& group, std::string& error)
{
    return InTransaction(connection, error, [&] { return RemoveGroupBranch(connection, group, error); });
}

int SaveHACCP(_ConnectionPtr connection, CHACCPInfo& item, std::string& error)
{
    if (int result = RefuseShippedChange(item.GetKey(), item.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] { return item.SaveToDB(connection, error); });
}

int RemoveHACCPTree(_ConnectionPtr connection, const CHACCPInfo& item, std::string& error)
{
    return InTransaction(connection, error, [&] { return RemoveHACCPBranch(connection, item, error); });
}

int SaveSupplier(_ConnectionPtr connection, CSupplierInfo& supplier, std::string& error)
{
    if (int result = RefuseShippedChange(supplier.GetKey(), supplier.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] { return supplier.SaveToDB(connection, error); });
}

int SaveProduct(_ConnectionPtr connection, CProductInfo& product, std::string& error)
{
    if (int result = RefuseShippedChange(product.GetKey(), product.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] { return product.SaveToDB(connection, error); });
}

int RemoveSupplier(_ConnectionPtr connection, const CSupplierInfo& supplier, std::string& error)
{
    if (int result = RefuseShipped(supplier.GetKey(), supplier.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        std::string text;
        const int result = CPersist::DeleteUserAddedSupplier(connection, supplier.GetKey(), text);
        error += text;
        return result;
    });
}

int RemoveProduct(_ConnectionPtr connection, const CProductInfo& product, std::string& error)
{
    if (int result = RefuseShipped(product.GetKey(), product.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        std::string text;
        const int result = CPersist::DeleteUserAddedProduct(connection, product.GetKey(), text);
        error += text;
        return result;
    });
}

int SaveUserNutrient(_ConnectionPtr connection, CNutrientInfo& nutrient, std::string& error)
{
    if (int result = RefuseShippedChange(nutrient.GetNutrientKey(), nutrient.GetName(), error); result != 0) {
        return result;
    }
    nutrient.SetSecondaryGroup(0);
    nutrient.SetIsCalculated(false);
    nutrient.SetIsUserCreated(true);
    return InTransaction(connection, error, [&] { return nutrient.SaveToDB(connection, error); });
}

int GetItemsUsingNutrient(_ConnectionPtr connection, long nutrientKey, std::vector<std::string>& names,
                          std::string& error)
{
    names.clear();
    long count = 0;
    if (!connection || CPersist::GetItemsUsingNutrient(connection, count, names, nutrientKey) != 0) {
        error += "Failed to read the items that use the nutrient.";
        return 1;
    }
    return 0;
}

std::string NutrientInUseText(const std::string& name, const std::vector<std::string>& names)
{
    std::string text =
        "The item \"" + name + "\" is used by " + std::to_string(names.size()) +
        " other record(s).\nYou will need to first remove all references to this item before it "
        "can be deleted.\n\nRecords using this item:\n";
    constexpr std::size_t kShown = 5;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        text += "\t" + names[i] + "\n";
    }
    if (names.size() > kShown) {
        const std::size_t more = names.size() - kShown;
        text += "\t...and " + std::to_string(more) + " more" + (more == 1 ? " item." : " items.");
    }
    return text;
}

int RemoveUserNutrient(_ConnectionPtr connection, const CNutrientInfo& nutrient, std::string& error)
{
    const long key = nutrient.GetNutrientKey();
    if (!IsUserKey(key) || !nutrient.IsUserCreated()) {
        error += nutrient.GetName() + kShippedRecordText;
        return 1;
    }
    return InTransaction(connection, error, [&] {
        std::vector<std::string> names;
        if (GetItemsUsingNutrient(connection, key, names, error) != 0) {
            return 1;
        }
        if (!names.empty()) {
            error += NutrientInUseText(nutrient.GetName(), names);
            return 2;
        }
        std::string text;
        const int result = CPersist::DeleteUserAddedNutrient(connection, key, text);
        error += text;
        return result;
    });
}

} // namespace dbadmin
