/*
 * Saves and deletes shared reference records, each change as one transaction, and words the
 * questions and warnings that go with the deletions. A save refuses shipped keys before it opens a
 * transaction, then holds the row it depends on and hands over to the record's own SaveToDB. A
 * tree removal walks the branch inside one transaction, checking a node on the way down and
 * deleting it on the way up. InTransaction turns answers into commit or rollback, so a non-zero
 * answer undoes the steps before it. Reasons are appended to error, which this code does not
 * clear.
 */
#include "dbadmin/ReferenceDataChanges.h"

#include "foundation/dataaccess/APIException.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/ReferenceDeletes.h"
#include "foundation/persist/SearchAndReplace.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace dbadmin {

// Starts with a space because it is joined directly to the record's name.
const char* const kShippedRecordText = " was created by Ulvo and can't be deleted";
const char* const kChangedByAnotherUserText =
    "Another user has changed or removed this record, or the folder it belongs in, since this window "
    "showed it. Nothing was changed; the page now shows the records as they are.";

namespace {

// Runs the work in a transaction: committed when it answers 0, rolled back
// otherwise or when it throws.
int InTransaction(const _ConnectionPtr& connection, std::string& error, const std::function<int()>& work)
{
    // Tested here once for all callers: the work they pass in uses the connection without looking
    // at it again.
    if (!connection) {
        error += "Failed to open the database connection.";
        return 1;
    }
    // Tells the code after the handlers whether there is a transaction to undo: when BeginTrans
    // itself throws, this stays false and no rollback is tried.
    bool begun = false;
    try {
        connection->BeginTrans();
        begun = true;
        const int result = work();
        if (result == 0) {
            // The commit stands inside the try, so a commit that throws is reported like any other
            // failure and followed by a rollback.
            connection->CommitTrans();
            return 0;
        }
        // The work's own number goes back unchanged, which is how callers can tell 5 (changed by
        // another user) from 2 or 4. Should this rollback throw, the handlers below take over and
        // the answer becomes 3.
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
    // Reached only by way of an exception. The refusals written in this code use 1, 2, 4 and 5.
    return 3;
}

// The gate for deletions. Key 1999999 is refused and 2000000 passes; a negative key is refused as
// well, since a record not yet stored has nothing to delete.
int RefuseShipped(long key, const std::string& name, std::string& error)
{
    if (IsUserKey(key)) {
        return 0;
    }
    error += name + kShippedRecordText;
    return 1;
}

// A save may create (key -1) or change a user record, never a shipped one.
int RefuseShippedChange(long key, const std::string& name, std::string& error)
{
    // Key 0 is neither negative nor a user key, so it is refused along with the shipped ones.
    if (key < 0 || IsUserKey(key)) {
        return 0;
    }
    error += name + " was created by Ulvo and can't be changed";
    return 1;
}

// Keys go to the database as 32-bit parameters, so a key has to fit that range even where long is
// wider.
ado::Variant Key(long key)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(key));
}

// Writes the row unchanged, which holds it for the rest of the transaction:
// another copy's change of it waits for this one, or this one sees theirs.
// False when the row is gone.
bool HoldRow(const _ConnectionPtr& connection, const std::wstring& table, const std::wstring& keyColumn,
             long key)
{
    // Table and column names cannot be SQL parameters and are joined into the text; the callers
    // here pass literals for them, and only the key varies. The answer of Execute is read as the
    // number of rows touched, so 0 means that no row has this key.
    return connection->Execute(L"UPDATE " + table + L" SET " + keyColumn + L"=" + keyColumn + L" WHERE " +
                                   keyColumn + L"=?",
                               {Key(key)}) > 0;
}

// Adds the text and gives the matching code together, so that a caller can leave with a single
// return and the two cannot drift apart.
int Changed(std::string& error)
{
    error += kChangedByAnotherUserText;
    return kChangedByAnotherUser;
}

// The place in the tree is kept in a table apart from the record's own row. HoldRow on the child
// alone would therefore not notice that it now sits under another parent; this count does.
bool StoredUnder(const _ConnectionPtr& connection, const std::wstring& treeTable, long parentKey,
                 long childKey)
{
    _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
        connection, L"SELECT COUNT(*) AS N FROM " + treeTable + L" WHERE ParentKey=? AND ChildKey=?",
        {Key(parentKey), Key(childKey)});
    long count = 0;
    if (!rs->GetEndOfFile()) {
        daxLayer::GetField(rs, L"N", count, 0L);
    }
    return count > 0;
}

// Each node of the branch must still be stored, under the parent the window
// shows it under (parentKey 0: the top of the branch). A child another copy
// added stops the removal of its parent by itself: a group or HACCP item
// with children left is not deleted.
int RemoveGroupBranch(const _ConnectionPtr& connection, const CTreeItemInfo& group, long parentKey,
                      std::string& error)
{
    // Repeated at every level: one shipped record deep inside a user's branch refuses the whole
    // removal, and the rollback brings back the nodes already deleted.
    if (int result = RefuseShipped(group.GetKey(), group.GetName(), error); result != 0) {
        return result;
    }
    // The link is tested only below the top, as the top is called with parentKey 0. The row is
    // held before the children are visited, so it stays put while they are being deleted.
    if ((parentKey > 0 && !StoredUnder(connection, L"UBaseFoodGroupTree", parentKey, group.GetKey())) ||
        !HoldRow(connection, L"UBaseFoodGroupInfo", L"GroupKey", group.GetKey())) {
        return Changed(error);
    }
    // Walks the children the window knew of, not those stored now. The first failing child ends
    // the walk, and its answer goes up through all levels to InTransaction.
    for (const auto& child : group.GetChildren()) {
        if (int result = RemoveGroupBranch(connection, *child, group.GetKey(), error); result != 0) {
            return result;
        }
    }
    return CPersist::DeleteGroupFromDB(connection, group.GetKey(), error);
}

// Takes the same steps as RemoveGroupBranch on the HACCP tables: refuse shipped, check the link,
// hold the row, remove the children, then the item. A change to the order in one belongs in the
// other too.
int RemoveHACCPBranch(const _ConnectionPtr& connection, const CHACCPInfo& item, long parentKey,
                      std::string& error)
{
    if (int result = RefuseShipped(item.GetKey(), item.GetName(), error); result != 0) {
        return result;
    }
    if ((parentKey > 0 && !StoredUnder(connection, L"URecipeHACCPTree", parentKey, item.GetKey())) ||
        !HoldRow(connection, L"URecipeHACCPInfo", L"HACCPKey", item.GetKey())) {
        return Changed(error);
    }
    for (const CHACCPInfo& child : item.GetChildren()) {
        if (int result = RemoveHACCPBranch(connection, child, item.GetKey(), error); result != 0) {
            return result;
        }
    }
    // The item is const here, so the removal works on a copy and the caller's record is not the
    // object it is called on.
    CHACCPInfo record = item;
    return record.RemoveFromDB(connection, error);
}

// A changed record must still be there; a new one's folder must be (keys
// of 0 or less are the tree's root, always there).
bool StillThere(const _ConnectionPtr& connection, const wchar_t* table, const wchar_t* keyColumn, long key,
                long parentKey)
{
    // An existing record is held by its own row and its parent is not looked at. A negative key
    // has no row yet, so the folder's row is held instead, which keeps another copy from removing
    // the folder before the new record is committed. Records without folders are passed with
    // parentKey 0, and a new one of those needs no query.
    if (key >= 0) {
        return HoldRow(connection, table, keyColumn, key);
    }
    return parentKey <= 0 || HoldRow(connection, table, keyColumn, parentKey);
}

} // namespace

int SaveGroup(_ConnectionPtr connection, CBaseFoodGroupInfo& group, std::string& error)
{
    if (int result = RefuseShippedChange(group.GetKey(), group.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        // A new group (key -1) under parent 2000005 holds row 2000005; a rename of group 2000007
        // holds row 2000007. Holding comes before SaveToDB so that the save cannot overlap another
        // copy's change of that row.
        if (!StillThere(connection, L"UBaseFoodGroupInfo", L"GroupKey", group.GetKey(),
                        group.GetParentKey())) {
            return Changed(error);
        }
        return group.SaveToDB(connection, error);
    });
}

// The 0 marks the top of the branch: the group must still exist, but where it hangs is not
// checked. Shipped keys are refused inside the walk, thus with the transaction already open.
int RemoveGroupTree(_ConnectionPtr connection, const CTreeItemInfo& group, std::string& error)
{
    return InTransaction(connection, error, [&] { return RemoveGroupBranch(connection, group, 0, error); });
}

// Works as SaveGroup does, with the HACCP table: the item's own row is held for a change, its
// parent's row for a new item.
int SaveHACCP(_ConnectionPtr connection, CHACCPInfo& item, std::string& error)
{
    if (int result = RefuseShippedChange(item.GetKey(), item.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        if (!StillThere(connection, L"URecipeHACCPInfo", L"HACCPKey", item.GetKey(), item.GetParentKey())) {
            return Changed(error);
        }
        return item.SaveToDB(connection, error);
    });
}

// Starts the walk with parentKey 0, so the link to the item above the chosen one is not compared,
// while every link below it is.
int RemoveHACCPTree(_ConnectionPtr connection, const CHACCPInfo& item, std::string& error)
{
    return InTransaction(connection, error, [&] { return RemoveHACCPBranch(connection, item, 0, error); });
}

int SaveSupplier(_ConnectionPtr connection, CSupplierInfo& supplier, std::string& error)
{
    if (int result = RefuseShippedChange(supplier.GetKey(), supplier.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        // Suppliers have no folder, hence the 0: a new supplier passes at once, a changed one must
        // still have its row.
        if (!StillThere(connection, L"Supplier", L"SupplierKey", supplier.GetKey(), 0)) {
            return Changed(error);
        }
        return supplier.SaveToDB(connection, error);
    });
}

int SaveProduct(_ConnectionPtr connection, CProductInfo& product, std::string& error)
{
    if (int result = RefuseShippedChange(product.GetKey(), product.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        // As with suppliers, 0 stands for no folder, so only the row of an existing product is
        // held.
        if (!StillThere(connection, L"ProductCode", L"ProductKey", product.GetKey(), 0)) {
            return Changed(error);
        }
        return product.SaveToDB(connection, error);
    });
}

int RemoveSupplier(_ConnectionPtr connection, const CSupplierInfo& supplier, std::string& error)
{
    if (int result = RefuseShipped(supplier.GetKey(), supplier.GetName(), error); result != 0) {
        return result;
    }
    return InTransaction(connection, error, [&] {
        if (!HoldRow(connection, L"Supplier", L"SupplierKey", supplier.GetKey())) {
            return Changed(error);
        }
        // The delete gets a string of its own, which is then appended: whatever it does with that
        // string, the text already in error is kept. The text is appended for a result of 0 too,
        // so the result and not the text tells success.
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
        if (!HoldRow(connection, L"ProductCode", L"ProductKey", product.GetKey())) {
            return Changed(error);
        }
        // Collected apart and appended afterwards, for the same reason as in RemoveSupplier.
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
    // Set after the refusal, so a shipped nutrient's object is not altered. The three values are
    // put on the caller's object and stay there even when the save below fails and is rolled back.
    nutrient.SetSecondaryGroup(0);
    nutrient.SetIsCalculated(false);
    nutrient.SetIsUserCreated(true);
    return InTransaction(connection, error, [&] {
        if (!StillThere(connection, L"UNutrientInfo", L"NutrientKey", nutrient.GetNutrientKey(), 0)) {
            return Changed(error);
        }
        return nutrient.SaveToDB(connection, error);
    });
}

int GetItemsUsingNutrient(_ConnectionPtr connection, long nutrientKey, std::vector<std::string>& names,
                          std::string& error)
{
    // Emptied first, so that a missing connection does not leave the names of an earlier call
    // behind.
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
    // Five names are listed without a closing line; six end with "...and 1 more item." and eight
    // with "...and 3 more items."
    if (names.size() > kShown) {
        const std::size_t more = names.size() - kShown;
        text += "\t...and " + std::to_string(more) + " more" + (more == 1 ? " item." : " items.");
    }
    return text;
}

namespace {

// The statement has to name its count N, the column read here. An empty result counts as 0.
// Exceptions go on to the caller, and each caller runs under a try of its own or within
// InTransaction.
long CountOf(const _ConnectionPtr& connection, const std::wstring& sql,
             const std::vector<ado::Variant>& params)
{
    _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, sql, params);
    long count = 0;
    if (!rs->GetEndOfFile()) {
        daxLayer::GetField(rs, L"N", count, 0L);
    }
    return count;
}

CNutrientHolders ReadNutrientHolders(const _ConnectionPtr& connection, long nutrientKey)
{
    const std::vector<ado::Variant> key = {ado::Variant::FromI4(static_cast<std::int32_t>(nutrientKey))};
    CNutrientHolders holders;
    // Values are shared by the foods of one reference number: every such food
    // loses its value.
    holders.foods = CountOf(connection,
                            L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE NutrientRefNum IN (SELECT "
                            L"NutrientRefNum FROM BaseFoodNutrientData WHERE NutrientKey=?)",
                            key);
    // Counts foods, not label rows: a food whose label names the nutrient in both tables counts
    // once. The statement has two placeholders, so the key is passed twice.
    holders.labels = CountOf(connection,
                             L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey IN (SELECT PrimaryKey "
                             L"FROM LabelOptionNutrient WHERE NutrientKey=? UNION SELECT PrimaryKey FROM "
                             L"LabelOptionNutrientComment WHERE NutrientKey=?)",
                             {key[0], key[0]});
    return holders;
}

// One takes the singular, any other number the plural: "1 food", but "0 foods" and "2 foods".
std::string Counted(long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The group's own key goes in first, so the list has at least one entry; the IN list built from it
// in CountGroupTreeMembers is therefore never empty.
void CollectGroupKeys(const CTreeItemInfo& group, std::vector<long>& keys)
{
    keys.push_back(group.GetKey());
    for (const auto& child : group.GetChildren()) {
        CollectGroupKeys(*child, keys);
    }
}

} // namespace

int GetNutrientHolders(_ConnectionPtr connection, long nutrientKey, CNutrientHolders& holders,
                       std::string& error)
{
    // Zeroed before anything can fail. The counts are assigned only when both reads have
    // succeeded, so a failure leaves zeros and not one count without the other.
    holders = {};
    if (!connection) {
        error += "Failed to open the database connection.";
        return 1;
    }
    try {
        holders = ReadNutrientHolders(connection, nutrientKey);
        return 0;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (const std::exception& e) {
        error += e.what();
    } catch (...) {
        error += "Unknown error. ";
    }
    return 1;
}

std::string NutrientRemovalQuestion(const std::string& name, const CNutrientHolders& holders)
{
    if (holders.foods == 0 && holders.labels == 0) {
        return "Are you sure you want to delete this nutrient?";
    }
    // Built in parts so that either half may be missing. With 1 food and 2 labels it reads "is
    // held by 1 food that has a value for it and by 2 labels that list it"; with no foods the "
    // and by " is dropped, since "is held by " already leads into the labels.
    std::string text = "\"" + name + "\" is held by ";
    if (holders.foods > 0) {
        text += Counted(holders.foods, "food", "foods") +
                (holders.foods == 1 ? " that has a value" : " that have values") + " for it";
    }
    if (holders.labels > 0) {
        text += std::string(holders.foods > 0 ? " and by " : "") +
                Counted(holders.labels, "label", "labels") +
                (holders.labels == 1 ? " that lists it" : " that list it");
    }
    return text + ". Deleting the nutrient deletes these values for good.\n\nDo you want to delete it?";
}

int RemoveUserNutrient(_ConnectionPtr connection, const CNutrientInfo& nutrient, std::string& error,
                       const CNutrientHolders& accepted)
{
    const long key = nutrient.GetNutrientKey();
    // Both signs must agree: the key lies in the user range and the record is flagged as
    // user-created. Either one missing refuses the removal before a transaction is opened.
    if (!IsUserKey(key) || !nutrient.IsUserCreated()) {
        error += nutrient.GetName() + kShippedRecordText;
        return 1;
    }
    return InTransaction(connection, error, [&] {
        // The row is held before the uses are counted, and the counts run in the same transaction
        // as the deletions that depend on them.
        if (!HoldRow(connection, L"UNutrientInfo", L"NutrientKey", key)) {
            return Changed(error);
        }
        std::vector<std::string> names;
        if (GetItemsUsingNutrient(connection, key, names, error) != 0) {
            return 1;
        }
        if (!names.empty()) {
            error += NutrientInUseText(nutrient.GetName(), names);
            return 2;
        }
        const CNutrientHolders holders = ReadNutrientHolders(connection, key);
        // Fewer holders than agreed are fine, more of either kind are not. With 3 foods and 1
        // label accepted, a count of 2 and 1 goes on, while 3 and 2 stops with result 4. The
        // default for accepted is zero for both, so a caller that passes nothing can remove only a
        // nutrient without holders.
        if (holders.foods > accepted.foods || holders.labels > accepted.labels) {
            // Another user stored values since the question was asked.
            error += "\"" + nutrient.GetName() + "\" now has values in " +
                     Counted(holders.foods, "food", "foods") + " and is listed by " +
                     Counted(holders.labels, "label", "labels") +
                     ", more than the deletion was agreed for: nothing was deleted.";
            return 4;
        }
        const ado::Variant nutrientKey = ado::Variant::FromI4(static_cast<std::int32_t>(key));
        // Has to come before the deletion below: its query finds the items through the very
        // LabelOptionNutrient rows that are about to go.
        CPersist::MarkItemsChangedWhere(
            connection, L"SELECT DISTINCT PrimaryKey FROM LabelOptionNutrient WHERE NutrientKey=?",
            {nutrientKey}, "Modify Database (a nutrient the item's label lists was removed)");
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM LabelOptionNutrient WHERE NutrientKey=?",
                                      {nutrientKey});
        daxLayer::ExecuteSQLnoResults(
            connection, L"DELETE FROM LabelOptionNutrientComment WHERE NutrientKey=?", {nutrientKey});
        // Comes last; if it answers non-zero, the label rows deleted above and the change marks
        // are rolled back with it.
        std::string text;
        const int result = CPersist::DeleteUserAddedNutrient(connection, key, text);
        error += text;
        return result;
    });
}

int CountGroupTreeMembers(_ConnectionPtr connection, const CTreeItemInfo& group, long& foods,
                          std::string& error)
{
    foods = 0;
    if (!connection) {
        error += "Failed to open the database connection.";
        return 1;
    }
    std::vector<long> keys;
    CollectGroupKeys(group, keys);
    // DISTINCT counts a food once even when it belongs to several groups of the branch.
    std::wstring sql = L"SELECT COUNT(DISTINCT PrimaryKey) AS N FROM BaseFoodGroup WHERE GroupKey IN (";
    std::vector<ado::Variant> params;
    for (long key : keys) {
        // Looks at params before the key is added, so only the first placeholder goes without a
        // comma: three keys give "IN (?, ?, ?)". Text and parameters grow together and stay equal
        // in number.
        sql += params.empty() ? L"?" : L", ?";
        params.push_back(ado::Variant::FromI4(static_cast<std::int32_t>(key)));
    }
    sql += L")";
    try {
        foods = CountOf(connection, sql, params);
        return 0;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (const std::exception& e) {
        error += e.what();
    } catch (...) {
        error += "Unknown error. ";
    }
    return 1;
}

std::string GroupRemovalQuestion(const std::string& question, long foods)
{
    // With no foods to mention, the page's question is returned untouched.
    if (foods <= 0) {
        return question;
    }
    return question + "\n\n" + Counted(foods, "food belongs", "foods belong") +
           " to it and will lose the membership.";
}

} // namespace dbadmin
