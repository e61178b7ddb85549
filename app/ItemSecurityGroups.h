#pragma once
// The checks a document runs on an item's groups before it is saved: the
// maker's reserved groups come off a user's item, and the groups the user
// may not change (security groups without full access) come off any item,
// while the user's default security groups are added.

#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <string>

// Removes the maker's reserved group keys (1 to 9, 11, 14 to 199).
void StripReservedGroups(CLongVector& groups);
bool IsReservedGroup(int groupKey);

// What the check of an item's security groups found: the item may be
// saved, the security settings refuse it, or the database could not be read
// for the check (the save cannot go on, but nothing was refused).
enum class ESecurityCheck
{
    Allowed,
    Refused,
    Unreadable,
};

// With security on: removes from groups every group of type 2 or 4 the user
// has no full access to (listed in removed), adds the user's default
// security groups, and answers whether the item keeps a group with full
// access (or the database's default level is full). With security off:
// Allowed, nothing changes. Refused with the reason in error when the item
// would be left without a group the user may write; Unreadable with the
// database's reason when the check cannot run.
ESecurityCheck CheckItemSecurityGroups(_ConnectionPtr connection, int itemKind, const std::string& userName,
                                       CLongVector& groups, CLongVector& removed, std::string& error);

// The information the user gets when groups were taken off an item: the
// explanation, then the removed groups' names (keys when unknown), one a line.
std::string RemovedGroupsMessage(const CLongVector& removed);
