#pragma once
// Record locks, which keep two users (or two windows) from changing one item
// at the same time, and the queries that list who uses an item or a
// nutrient. A lock row names its holder and the workstation it was taken
// on; taking one is atomic in the database ("spRET_LockedRecords").

#include "foundation/types/LockedRecordInfo.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace CPersist {

// Takes (take true) or releases the lock of request.Key for request.UserName
// in request.Session (see CLockedRecordInfo). A release with key -1 frees the
// locks of the runs of this workstation that have ended, and those the user
// left on this workstation without a run. Afterwards UserName, Session and
// LoginName are the lock's holder's (trimmed): see HoldsLock. A take that
// met the lock of a holder that has ended (its copy killed: its run or its
// server session is gone) frees it, and FreedHolder names that holder. 0
// done; 1 failure, its text in ErrorText.
int LockItem(_ConnectionPtr connection, CLockedRecordInfo& request, bool take);
// Whether the holder LockItem wrote back is the requester: the same run (and
// user), or for a request without a run, the same user.
bool HoldsLock(const CLockedRecordInfo& holder, const std::string& userName, const std::string& session);
// The name a lock's holder is shown by: the database login it works under,
// or for a lock that names none, its user.
std::string LockHolderName(const CLockedRecordInfo& holder);
// What a requester says when its take freed the lock of a holder that had
// ended (request.FreedHolder), or a start-up's release the locks it freed
// (request.FreedItems, when itemName is empty); empty when it freed none.
std::string DescribeFreedLock(const CLockedRecordInfo& request, const std::string& itemName);
// Who holds a lock that is not this run's, in words, the name as
// LockHolderName gives it: of another login "another user (name)"; of the
// requester's own login (ownLogin, the database login the requester works
// under) "another copy of the program of name", as it is no other user. The
// program the holder works with follows where the database knows it:
// "another user (name, with psql)", "another copy of the program of name
// (Korvana)", or of the same login in another program "another program of
// name (korvana-db)".
std::string DescribeLockHolder(const CLockedRecordInfo& holder, const std::string& ownLogin);
// The login the connection works under, for DescribeLockHolder: the
// database's, or where it has none (or does not answer) the user's.
std::string OwnLockLogin(_ConnectionPtr connection);
// The rule every writer of stored items keeps against a held lock: who
// holds the item when it is not this run of the program (another user, or
// another copy even under the same user), in the words DescribeLockHolder
// gives; empty when it is free or held by a window of this run, which the
// writer's own observer brings up to date. The lock of a holder that has
// ended is freed first (freed, when given, then names that holder). 1 on
// failure.
int GetOtherHolder(_ConnectionPtr connection, long key, std::string& holder, std::string* freed = nullptr);
// The words a writer refuses an item with that GetOtherHolder found held:
// "it is in use by another user (name)".
std::string DescribeOtherHolder(const std::string& holder);
// Whether the item is locked; when it is, UserName, Session and LoginName
// become the holder's. The lock of a holder that has ended is freed and no
// lock (FreedHolder then names that holder).
// 1 on failure, with the flag and the request unchanged.
int GetItemLock(_ConnectionPtr connection, CLockedRecordInfo& request, bool& locked);
// The names of the items that use the item, appended to names; count is
// how many there are. 1 on failure.
int GetItemsUsingItem(_ConnectionPtr connection, long& count, std::vector<std::string>& names, long itemKey);
// The same for the foods whose supplement labels show the nutrient.
int GetItemsUsingNutrient(_ConnectionPtr connection, long& count, std::vector<std::string>& names,
                          long nutrientKey);
// The distinct names of the users that hold locks, appended.
int GetLockingUserNames(_ConnectionPtr connection, std::vector<std::string>& names);
// How many items use an item whose name holds every given word.
int GetItemsUsingText(_ConnectionPtr connection, const std::string& criterion1, const std::string& criterion2,
                      const std::string& criterion3, const std::string& criterion4, long& count);

} // namespace CPersist
