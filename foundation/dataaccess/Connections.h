#pragma once
// Connections and statements of the data-access layer: the process-wide
// connection-string table, opening connections, stored-procedure commands and
// statements with or without rows. Every function but SetConnectionString
// reports failure by throwing CAPIException.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace daxLayer {

constexpr int kConnectionStringSlots = 15;
constexpr std::size_t kConnectionStringCapacity = 255; // characters, plus the terminating NUL

// 1 when stored; 0 for an index outside 0..14 or a text of more than 255 characters.
int SetConnectionString(int index, const std::wstring& text);
std::wstring GetConnectionString(int index);

_ConnectionPtr GetConnection(int index);
// In plain words, for a message: the program's database (slot 0) cannot be
// used now, why as far as the user can tell (a server that cannot be
// reached, a file that cannot be opened) and what to do. The technical text
// of the failure belongs in the details.
// windowsOpen: said while the program works (not at its start), when the
// open windows keep what the user changed.
std::string DescribeDatabaseUnavailable(int slot = 0, bool windowsOpen = true);
// Whether the connection's server ended it under the program (stopped,
// restarted or cut off): what a failed statement on it is then said to be.
bool IsDatabaseUnavailable(const _ConnectionPtr& connection);
// Whether the connection's last failure, or the failure's text, says that
// another program holds the database file (SQLite's lock, which outlasted
// the wait for it): what the user may try again once it is let go.
bool IsDatabaseHeldElsewhere(const _ConnectionPtr& connection, const std::string& failure = {});
// In plain words, for a message: another program is using the database, and
// to try again.
std::string DescribeDatabaseHeldElsewhere();
_CommandPtr GetSPCommand(_ConnectionPtr connection, const std::wstring& procedureName);
void ExecuteSQLnoResults(_ConnectionPtr connection, const std::wstring& sql);
_RecordsetPtr ExecuteSQLwithResults(_ConnectionPtr connection, const std::wstring& sql);
_RecordsetPtr ExecuteSQL(_ConnectionPtr connection, const std::wstring& sql, int withResults);

// The same statements with '?' placeholders bound to values: what the system
// uses wherever a value (a name, a text, a key) goes into a statement.
void ExecuteSQLnoResults(_ConnectionPtr connection, const std::wstring& sql,
                         const std::vector<ado::Variant>& params);
_RecordsetPtr ExecuteSQLwithResults(_ConnectionPtr connection, const std::wstring& sql,
                                    const std::vector<ado::Variant>& params);

// Brings a database made before the schema's later additions up to them
// (the indexes of the folded item names, keywords and abbreviations, which
// the comparisons without letter case seek; the holder's run and login in
// the record locks, without which locks fall back to one holder per user and
// workstation; the holder's server session, without which a lock of a copy
// that ended stays until a start-up on its workstation clears it; who wrote
// each item's last change and with what), once per
// connection string and process. A database that has them, or that cannot be changed (no table
// yet, a read-only file, a login without the right), is left as it is; its
// queries give the same results, only slower. Runs in a transaction of its
// own, nested when the connection is in one, and never throws.
void UpgradeSchema(const _ConnectionPtr& connection);
// Whether the record locks name their holder's run and login (the Locking
// table has the columns UpgradeSchema adds); the probe leaves no error on the
// connection.
bool LocksNameTheirRun(ado::Connection& connection);
// Whether the items' rows name who wrote their last change and with what
// (BaseFoodName has the columns UpgradeSchema adds); the probe leaves no
// error on the connection.
bool StoresItemWriters(ado::Connection& connection);
// What the record locks of a database name of their holder: the user on a
// workstation only, also the run and login, or also the server session
// (ServerPid, ServerStart) on top. The probes leave no error on the connection.
enum class LockColumns
{
    UserOnly,
    Run,
    ServerSession,
};
LockColumns LockColumnsOf(ado::Connection& connection);

namespace testing {
// The next creation of a data-access object fails with this code (0: none).
void FailNextObjectCreation(HRESULT code);
// The next UpgradeSchema of each database looks at it again.
void ForgetSchemaUpgrades();
} // namespace testing

} // namespace daxLayer
