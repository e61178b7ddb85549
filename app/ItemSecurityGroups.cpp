/*
 * Filters an item's group keys ahead of a save and decides whether the save may go on.
 * CheckItemSecurityGroups edits the caller's list in place and notes what it took out, which
 * RemovedGroupsMessage then turns into text for the user. That text takes its names from the
 * shared base food group tree, which the check loads when security is on. StripReservedGroups
 * works from fixed key ranges alone and needs no database.
 */
#include "app/ItemSecurityGroups.h"

#include "foundation/persist/SecurityGroups.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <vector>

namespace {

constexpr long kFullAccess = 2;

const char* const kNoWritableGroupText =
    "Database security settings will not allow the document to save.\nTwo possible reasons why this "
    "occured:  \n1) Vostrel has set default access to read-only. Check with the database administrator to "
    "change permissions or  2)  \nA database group is selected that you have read-only permissions to, try "
    "clearing groups before saving.";

} // namespace

std::string RemovedGroupsMessage(const CLongVector& removed)
{
    std::string text = "This item belongs to one or more groups that you do not have security "
                       "permissions to access.  \n\nThe following groups were removed from the item:\n";
    for (int i = 0; i < removed.GetCount(); ++i) {
        const CTreeItemInfo* group = vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), removed.GetAt(i));
        text += (group != nullptr ? group->GetName() : std::to_string(removed.GetAt(i))) + "\n";
    }
    return text;
}

bool IsReservedGroup(int groupKey)
{
    // Keys 10, 12 and 13 fall between the ranges and stay on the item, as does anything below 1 or
    // above 199.
    return (groupKey >= 1 && groupKey <= 9) || groupKey == 11 || (groupKey >= 14 && groupKey <= 199);
}

void StripReservedGroups(CLongVector& groups)
{
    // Runs from the end because a removal shifts the later entries down; going forwards, the
    // second of two neighbouring reserved keys would be skipped.
    for (int i = groups.GetCount() - 1; i >= 0; --i) {
        if (IsReservedGroup(groups.GetAt(i)))
            groups.RemoveAt(i);
    }
}

ESecurityCheck CheckItemSecurityGroups(_ConnectionPtr connection, int itemKind, const std::string& userName,
                                       CLongVector& groups, CLongVector& removed, std::string& error)
{
    if (connection == nullptr) {
        error += "No connection to database.";
        return ESecurityCheck::Unreadable;
    }
    bool enabled = false;
    long defaultLevel = 0;
    // The caller says what could not be checked; the failure keeps only
    // the database's words for it.
    if (CPersist::GetSecuritySettings(connection, enabled, defaultLevel, error) != 0)
        return ESecurityCheck::Unreadable;
    if (!enabled)
        return ESecurityCheck::Allowed;

    CLongVector types;
    types.Add(2);
    types.Add(itemKind == 3 ? 3 : 1);
    types.Add(4);
    CLongVector excluded;
    excluded.Add(600000);
    // Comes before the loop, which looks up each group's type in the tree. Up to here groups is
    // unchanged, so an Unreadable answer leaves it as it came.
    if (!vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr))
        return ESecurityCheck::Unreadable;

    int fullAccess = 0;
    for (int i = 0; i < groups.GetCount(); ++i) {
        const int key = groups.GetAt(i);
        const auto* group =
            dynamic_cast<const CBaseFoodGroupInfo*>(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), key));
        // Groups passed over here stay on the item but do not count towards fullAccess.
        if (group == nullptr || (group->GetGroupType() != 2 && group->GetGroupType() != 4))
            continue;
        long level = -1;
        std::string accessError;
        if (CPersist::GetAccessToSecurityGroup(connection, key, level, accessError) != 0) {
            mfc::AfxMessageBox(accessError, mfc::MB_ICONERROR);
            level = -1;
        }
        // -1 means that no level was found or the lookup failed, and the database's default
        // decides. With a default of 2 the group stays and counts; with 1 it is removed.
        if (level == -1)
            level = defaultLevel;
        if (level == kFullAccess)
            ++fullAccess;
        else
            removed.Add(key);
    }
    // Waits until the loop is done, so that the indexes stay right while it walks groups.
    groups.RemoveKeys(removed);

    CLongVector defaults;
    std::string defaultsError;
    CPersist::LoadDefaultSecurityGroupForUser(connection, userName, defaults, defaultsError);
    std::string loginError;
    if (CPersist::IsSqlServerLoginUser(connection, userName, loginError) == 0) {
        std::vector<std::string> domainGroups;
        if (GetUserDomainGroups(domainGroups)) {
            for (const std::string& domainGroup : domainGroups)
                CPersist::LoadDefaultSecurityGroupForUser(connection, domainGroup, defaults, defaultsError);
        }
    }
    // Default groups count as writable without a level lookup, so a single one is enough for
    // Allowed.
    for (int i = 0; i < defaults.GetCount(); ++i) {
        groups.AddUnique(defaults.GetAt(i));
        ++fullAccess;
    }
    if (fullAccess > 0 || defaultLevel == kFullAccess)
        return ESecurityCheck::Allowed;
    error += kNoWritableGroupText;
    return ESecurityCheck::Refused;
}
