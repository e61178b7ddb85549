/*
 * Moves groups of the group tree between memory and the database: single groups are loaded, saved
 * and removed, and whole subtrees are built by recursion. Group row, parent link and descriptions
 * live in separate tables, so saving and removing wrap their changes in one transaction, with a
 * flag telling the rollback whether it was begun. Groups that hold rights need an administrator,
 * which is checked before the transaction starts. Inside Attempt a finished lambda supplies the
 * return code; an empty answer means the work broke off and leads to the failure path.
 */
#include "refdata/records/BaseFoodGroupInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/persist/SecurityGroups.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"
#include "refdata/lookups/GroupTrees.h"

#include <algorithm>
#include <vector>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace {

// The languages that both the tree load and SaveToDB go through; a description set under another
// number stays in memory and is not saved.
constexpr int kLanguages[] = {1, 2, 3};

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Adds the groups directly below the parent and calls itself for each of them before attaching it.
// `ancestors` holds the keys from the starting group down to the parent, so its last entry is the
// parent's key on entry and again on return.
int LoadBelow(CTreeItemInfo& parent, const _ConnectionPtr& connection, int groupType,
              const CLongVector& excluded, std::string& error, std::vector<int>& ancestors)
{
    const auto answer = Attempt(error, "Unknown error. ", Told::DataAccessText, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_Group_Tree");
        command->GetParameters()->Append(command->CreateParameter(
            L"@intGROUP", ado::adInteger, ado::adParamInput, 0, Int(parent.GetKey())));
        command->GetParameters()->Append(
            command->CreateParameter(L"@intGroupType", ado::adInteger, ado::adParamInput, 0, Int(groupType)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            bool heading = false;
            std::string name;
            short rowType = -1;
            daxLayer::GetField(rs, L"GroupKey", key, -1L);
            daxLayer::GetField(rs, L"IsHeading", heading, false);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"GroupType", rowType, short{-1});
            // Skipping the row before the recursion leaves out its subtree as well, since nothing
            // below it is asked for from here.
            if (excluded.HasKey(static_cast<int>(key)))
                continue;
            // A link back to a group above this one would make the load endless.
            if (std::find(ancestors.begin(), ancestors.end(), key) != ancestors.end())
                continue;
            // The group belongs to this pointer until AddChild; if the load below it fails, it is
            // dropped together with whatever it had gathered.
            auto group = std::make_unique<CBaseFoodGroupInfo>(static_cast<int>(key), name, heading, rowType);
            for (int language : kLanguages) {
                std::string text;
                vdk::GetAllergenText(connection, text, key, language);
                group->SetAllergenDescription(language, text);
            }
            std::string childError;
            // With links 10 to 20 and 20 back to 10, the list is 10, 20 while the rows below 20
            // are read, so 10 is found there and skipped. Because the key is taken off again
            // afterwards, a group linked under two separate branches is loaded in both.
            ancestors.push_back(group->GetKey());
            // The search goes on with the type of the row just read, not with the type the caller
            // asked for.
            const int result = LoadBelow(*group, connection, rowType, excluded, childError, ancestors);
            ancestors.pop_back();
            if (result != 0) {
                // Each level adds the text of the level below to its own, so the reason climbs to
                // the first caller along with the code.
                error += childError;
                return result;
            }
            group->SetParentKey(parent.GetKey());
            std::unique_ptr<CTreeItemInfo> child = std::move(group);
            parent.AddChild(child); // a leaf parent takes nothing: the child goes with its subtree
        }
        return 0;
    });
    if (answer)
        return *answer;
    return 1;
}

} // namespace

bool CBaseFoodGroupInfo::IsValid() const
{
    // A default-constructed group has type 0 and is therefore not valid until a type is set.
    return CTreeItemInfo::IsValid() && m_groupType >= 1 && m_groupType <= 6;
}

std::string CBaseFoodGroupInfo::GetAllergenDescription(int language) const
{
    const auto found = m_allergenDescriptions.find(language);
    return found == m_allergenDescriptions.end() ? std::string() : found->second;
}

void CBaseFoodGroupInfo::SetAllergenDescription(int language, std::string text)
{
    // An empty text is stored as an entry too, and SaveToDB relies on that: an entry with empty
    // text empties the row, while no entry leaves the row alone.
    m_allergenDescriptions[language] = std::move(text);
}

bool CBaseFoodGroupInfo::GroupExists(_ConnectionPtr connection, const std::string& name, int groupType)
{
    _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_GroupExists");
    command->GetParameters()->Append(command->CreateParameter(L"@strName", ado::adVarWChar, ado::adParamInput,
                                                              150, ado::Variant::FromUtf8(name)));
    command->GetParameters()->Append(
        command->CreateParameter(L"@intGroupType", ado::adSmallInt, ado::adParamInput, 2,
                                 ado::Variant::FromI2(static_cast<std::int16_t>(groupType))));
    // The procedure answers through this output parameter, so the pointer is kept to read the
    // value once the command has run.
    std::shared_ptr<ado::Parameter> exists =
        command->CreateParameter(L"@boolExists", ado::adBoolean, ado::adParamOutput, 1);
    command->GetParameters()->Append(exists);
    try {
        command->Execute(nullptr, ado::adCmdStoredProc);
    } catch (const ado::ComError& e) {
        // The ADO error is turned into the exception type that callers of this class expect,
        // naming the procedure; the description may be missing, hence the null.
        const auto& d = e.Description();
        throw daxLayer::CAPIException(daxLayer::MakeAPIMessage(L"sp_GroupExists"), d ? d->c_str() : nullptr);
    }
    const ado::Variant& value = exists->GetValue();
    std::int64_t flag = 0;
    // A value that cannot be converted to a number counts as "does not exist".
    return value.ToInt64(flag) && flag != 0;
}

long CBaseFoodGroupInfo::LoadParentKey(_ConnectionPtr connection, long childKey)
{
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, childKey, L"UBaseFoodGroupTree", L"ChildKey",
                                                 ado::adLockOptimistic);
    // Stays -1 when no link row names the group as child, as for a top-level group; with several
    // links the first row returned decides.
    long parent = -1;
    if (!rs->GetEndOfFile())
        daxLayer::GetField(rs, L"ParentKey", parent, -1L);
    return parent;
}

int CBaseFoodGroupInfo::LoadChildrenOf(CTreeItemInfo& parent, _ConnectionPtr connection, int groupType,
                                       CLongVector excluded, std::string& error)
{
    // Starting with the parent's own key also stops a link that leads straight back to the
    // starting group.
    std::vector<int> ancestors{parent.GetKey()};
    return LoadBelow(parent, connection, groupType, excluded, error, ancestors);
}

int CBaseFoodGroupInfo::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    error += "CBaseFoodGroupInfo::LoadFromDB ";
    const auto answer =
        Attempt(error, "Unknown error in CBaseFoodGroupInfo::LoadFromDB", Told::DataAccessText, [&] {
            _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_Group");
            command->GetParameters()->Append(
                command->CreateParameter(L"@intGROUP", ado::adInteger, ado::adParamInput, 0, Int(GetKey())));
            _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
            long key = -1;
            bool heading = false;
            std::string name;
            long type = -1;
            daxLayer::GetField(rs, L"GroupKey", key, -1L);
            daxLayer::GetField(rs, L"IsHeading", heading, false);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"GroupType", type, -1L);
            // The parent is looked up before any member is set, so an exception from this second
            // query leaves the group unchanged.
            const long parent = LoadParentKey(connection, key);
            SetParentKey(static_cast<int>(parent));
            SetKey(static_cast<int>(key));
            SetHeading(heading);
            SetName(name);
            m_groupType = static_cast<int>(type);
            return 0;
        });
    if (answer)
        return *answer;
    return 1;
}

int CBaseFoodGroupInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    if (!connection) {
        error = "Database Connection pointer = NULL CBaseFoodGroupInfo::SaveToDB ";
        return 1;
    }
    // Copied up front because the refusal message at the end needs it as well.
    const std::string name = GetName();
    long k = GetKey();
    // Security groups are rights: for administrators only, also when an
    // existing security group is saved under another type.
    if (CPersist::GroupHoldsRights(connection, k, m_groupType) &&
        !CPersist::RequireDatabaseAdministrator(connection, error))
        return 1;
    // Declared outside the lambda so that the failure path after Attempt can still see whether a
    // transaction was begun.
    bool begun = false;
    const auto saved = Attempt(error, "Unknown error in CBaseFoodGroupInfo::SaveToDB", [&] {
        connection->BeginTrans();
        begun = true;
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, k, L"UBaseFoodGroupInfo", L"GroupKey",
                                                     ado::adLockOptimistic);
        // New is decided by the row, not by the key: a group whose row has
        // gone is saved again under a new key.
        const bool isNew = rs->GetRecordCount() == 0;
        if (isNew) {
            k = CPersist::GetNewPrimaryKey(connection, L"UBaseFoodGroupInfo", L"GroupKey");
            // The object takes over the drawn key, so the caller can read it with GetKey after
            // saving.
            SetKey(static_cast<int>(k));
        }
        if (k < 1) {
            // Returning from here gives Attempt an answer, which skips the rollback at the end;
            // the transaction has to be undone on the spot.
            CPersist::detail::RollBackQuietly(connection, begun);
            error += "Ulvo Error: Group key is less than 0";
            return 1;
        }
        // Heading flag and type are written only at insertion. Changing them on a group that
        // already has a row does not reach the database; only the name does.
        if (isNew) {
            rs->AddNew();
            daxLayer::SetField(rs, L"GroupKey", k);
            daxLayer::SetField(rs, L"IsHeading", IsHeading());
            daxLayer::SetField(rs, L"GroupType", static_cast<short>(m_groupType));
        }
        daxLayer::SetField(rs, L"Name", name);
        rs->Update();
        rs->Close();

        // Descriptions: only the languages the group holds a text for (an
        // emptied text empties its row); a language it never held keeps its row.
        for (int language : kLanguages) {
            const auto found = m_allergenDescriptions.find(language);
            if (found == m_allergenDescriptions.end())
                continue;
            rs = daxLayer::SelectFromTable(connection, k, language, L"UAllergenText", L"GroupKey",
                                           L"LanguageEnum", ado::adLockOptimistic);
            // A held text replaces the existing row's, even when empty. Without a row, only a text
            // that is not empty creates one, so languages left blank add no rows.
            if (rs->GetRecordCount() == 1) {
                daxLayer::SetField(rs, L"Description", found->second);
                rs->Update();
            } else if (!found->second.empty()) {
                rs->AddNew();
                daxLayer::SetField(rs, L"GroupKey", k);
                daxLayer::SetField(rs, L"Description", found->second);
                daxLayer::SetField(rs, L"LanguageEnum", static_cast<long>(language));
                rs->Update();
            }
            rs->Close();
        }

        // The link is written only along with a new group, so setting another parent key on an
        // existing group and saving it does not move it in the tree. A parent key of 0 or -1 makes
        // a top-level group without a link.
        if (isNew && GetParentKey() > 0) {
            // The key -1 is not meant to find a link; the recordset is opened so that a row can be
            // added to it.
            rs = daxLayer::SelectFromTable(connection, -1, L"UBaseFoodGroupTree", L"TableKey",
                                           ado::adLockOptimistic);
            rs->AddNew();
            daxLayer::SetField(rs, L"ParentKey", static_cast<long>(GetParentKey()));
            daxLayer::SetField(rs, L"ChildKey", k);
            rs->Update();
            rs->Close();
        }
        connection->CommitTrans();
        // Once committed there is nothing left to undo, so the flag goes back before the lambda
        // returns.
        begun = false;
        return 0;
    });
    if (saved)
        return *saved;
    CPersist::detail::RollBackQuietly(connection, begun);
    // Comes after the rollback, so on code 2 nothing of the group, its descriptions or its link
    // has been kept.
    if (saved.RowRefused()) {
        error += " Saving group \"" + name + "\" failed. Group already exists.";
        return 2;
    }
    return 1;
}

int CBaseFoodGroupInfo::RemoveFromDB(_ConnectionPtr connection, std::string& error)
{
    error += "CBaseFoodGroupInfo::RemoveFromDB ";
    if (!connection) {
        error += "Database Connection pointer = NULL";
        return 1;
    }
    const long k = GetKey();
    // The check uses both the stored key and the type held in memory, and comes before BeginTrans,
    // so a refusal has no transaction to undo.
    if (CPersist::GroupHoldsRights(connection, k, m_groupType) &&
        !CPersist::RequireDatabaseAdministrator(connection, error))
        return 1;
    bool begun = false;
    const auto answer = Attempt(error, "Unknown error. ", [&] {
        connection->BeginTrans();
        begun = true;
        // Groups below would be left linked to a group that is gone.
        _RecordsetPtr children = daxLayer::SelectFromTable(connection, k, L"UBaseFoodGroupTree", L"ParentKey",
                                                           ado::adLockReadOnly);
        if (children->GetRecordCount() > 0) {
            // As in SaveToDB, an early return with a code bypasses the rollback at the end and
            // must do its own.
            CPersist::detail::RollBackQuietly(connection, begun);
            error += "The group still has groups below it: remove them first.";
            return 1;
        }
        // Has to run before the memberships are deleted: it finds the items to mark through the
        // very BaseFoodGroup rows that the next statement removes.
        CPersist::MarkItemsChangedWhere(connection, L"SELECT PrimaryKey FROM BaseFoodGroup WHERE GroupKey=?",
                                        {Int(k)}, "Modify Database (a group of the item was removed)");
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM BaseFoodGroup WHERE GroupKey=?", {Int(k)});
        // Whatever type the caller holds: no rights row outlives its group.
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM DefaultSecurityGroup WHERE GroupID=?",
                                      {Int(k)});
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM GroupPermissions WHERE GroupID=?", {Int(k)});
        // Deleting by ChildKey is enough, because the check above has ruled out links that name
        // this group as parent.
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM UBaseFoodGroupTree WHERE ChildKey=?",
                                      {Int(k)});
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM UAllergenText WHERE GroupKey = ?", {Int(k)});
        // The group's own row goes last, after the rows in the other tables that refer to its key.
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM UBaseFoodGroupInfo WHERE GroupKey=?",
                                      {Int(k)});
        connection->CommitTrans();
        begun = false;
        return 0;
    });
    if (answer)
        return *answer;
    // Reached only when a statement broke off; the deletions made up to then are undone, so the
    // group stays whole.
    CPersist::detail::RollBackQuietly(connection, begun);
    return 1;
}
