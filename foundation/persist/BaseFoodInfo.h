#pragma once
// Reading a food's name, maker's code and dates from its BaseFoodName row,
// and the database user of a connection.

#include "foundation/types/BaseFoodNameInfo.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace CPersist {

// The food's modify date and description. An unknown key answers 0 with
// " No key found in call to GetBaseFoodModifyDate" appended, an empty
// description and the date unchanged.
int GetBaseFoodModifyDate(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate,
                          std::string& description, std::string& error);
// The food's modification stamp as a save about to write the food sees it,
// inside the save's transaction: the row stays locked until the transaction
// ends (on PostgreSQL; on SQLite the transaction holds the whole database),
// so that of two saves of one version only the first can pass. found is
// false for a key no row holds. 1 on failure.
int ReadModifyDateForSave(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate, bool& found,
                          std::string& error);
// A writer other than an item's own save (replacing an item inside recipes,
// removing a group, a HACCP point or a nutrient that items hold) marks the
// items whose stored rows it changed, inside its own transaction: each
// item's modification stamp becomes later than the one it had, so that a
// window that loaded the item before refuses to save over the change
// (the save compares the stamp it loaded with the stored one), whichever
// program, copy or tool holds that window. what says in a few words what
// the writer did ("Search and Replace: ..."); it goes to the observer.
// Keys no row holds are passed over. Data-access failures leave as
// exceptions, for the writer's own frame to report.
void MarkItemsChanged(const _ConnectionPtr& connection, const std::vector<long>& keys,
                      const std::string& what);
// The same for the items the query selects (one key column, bound
// parameters); answers their keys.
std::vector<long> MarkItemsChangedWhere(const _ConnectionPtr& connection, const std::wstring& keysQuery,
                                        const std::vector<ado::Variant>& parameters, const std::string& what);
// A writer that replaced the stored item under its key (an import): when
// the stamp it wrote is not later than the one the item had before (a
// file's date, older than or equal to the stored one), the stamp is moved
// just past the old one, so that a window that loaded the item at any
// earlier stamp still sees the change; the observer is told in any case.
void MarkItemReplaced(const _ConnectionPtr& connection, long key, const SYSTEMTIME& stampBefore,
                      const std::string& what);
// The name the items this process writes are stored with, beside the login
// ("Korvana" unless the program or tool sets its own, "korvana-db").
void SetItemWriterName(const std::string& name);
std::string GetItemWriterName();
// Stores with the item's change stamp who wrote it (the database login) and
// with what: the writer's name, and what it did when given ("korvana-db (an
// import)"). The item's own save, MarkItemsChanged and MarkItemReplaced call
// it; a database without the columns is passed over. Inside the writer's
// transaction; failures leave as exceptions.
void StampItemWriter(const _ConnectionPtr& connection, long key, const std::string& what);
// The channel on which a database server tells every session listening of
// the items another session stored: the payload is the item's key.
inline constexpr const char* kItemsStoredChannel = "korvana_items";
// Tells, on a database server, every session that listens that the item of
// the key was stored (or deleted): sent with the writer's transaction, so
// heard once it commits and never when it rolls back. StampItemWriter sends
// it; a writer that removes an item sends it itself. Nothing on SQLite,
// whose windows look at what is stored when they are activated.
void NoticeItemStored(const _ConnectionPtr& connection, long key);
// Who wrote the item's last change and with what, as StampItemWriter stored
// them; both empty for a change stored before they were, or by a writer
// that does not store them. 1 on failure.
int GetItemWriter(_ConnectionPtr connection, long key, std::string& login, std::string& writer,
                  std::string& error);
// Told, on the writer's thread and before its transaction ends, of every
// set of items marked, each with the stamp the writer left: the application
// brings its windows of those items up to date once the writer is done
// (only where the stored stamp is still the writer's, so that a rolled-back
// writer, or a later change by someone else, is not taken for this one).
// Empty: nobody told.
using ItemsChangedObserver =
    std::function<void(const std::vector<std::pair<long, SYSTEMTIME>>& items, const std::string& what)>;
void SetItemsChangedObserver(ItemsChangedObserver observer);

// Fills the record's description, maker's code and dates (not its key or
// second text). An unknown key answers 0 with " No key found in call to
// GetBaseFoodInfo" appended and the record unchanged.
int GetBaseFoodInfo(_ConnectionPtr connection, long key, CBaseFoodNameInfo& info, std::string& error);
// The login the connection works as: the session's role on PostgreSQL; on
// SQLite, which has no users, the logon name of this workstation's user.
int GetDatabaseUserName(_ConnectionPtr connection, std::string& userName, std::string& error);

} // namespace CPersist
