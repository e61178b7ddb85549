#pragma once
// What a failed operation asks of its database connection afterwards, to say
// what happened: whether the server ended the connection, and what the
// database said first when the transaction failed.

#include "platform/ado/Connection.h"

#include <chrono>
#include <optional>
#include <string>

namespace ado {

// The limits of a wait on a database server, kept on the program's side
// (the server's own statement_timeout cannot end a wait on a server that
// does not run): a connection attempt gives up after connectSeconds; a
// statement after its command timeout (commandSeconds, ADO's 30, for a
// connection or command that sets none, and for the transaction statements
// and catalog look-ups) and graceSeconds more, which leaves a server that
// runs the time to cancel the statement itself. Past its limit the
// statement fails as on a lost connection.
struct WaitLimits
{
    long connectSeconds = 10; // at least 2 (libpq's least)
    long commandSeconds = 30;
    long graceSeconds = 3;
};
WaitLimits GetWaitLimits();
// For the connections and commands made from then on; the tests of a server
// that stops answering shorten them so as not to wait for minutes.
void SetWaitLimits(const WaitLimits& limits);
// How long a statement on a database file waits for the file another
// connection or program holds before it gives up ("database is locked"):
// ten seconds, or the command timeout when that is shorter.
long FileWaitSeconds();

// The program's close. LimitEveryWaitUntil: every wait on the database, those
// under way and those to come, ends by the deadline whatever its own limit
// (one limit for all the closing writes, not one each: a server that stops
// answering at the close costs that limit once). GiveUpLockWaits, when the
// system asked the program to end: a statement waiting for what another
// holds (a row on a server, the database file on SQLite) gives up at once,
// and from then on none waits for it (each is tried once). ResumeWaits: both
// undone, for a program that goes on after all.
void LimitEveryWaitUntil(std::chrono::steady_clock::time_point deadline);
// Whether LimitEveryWaitUntil holds (the program is closing).
bool IsEveryWaitLimited();
void GiveUpLockWaits();
bool IsGivingUpLockWaits();
void ResumeWaits();

// Whether the server ended the database connection under this object (it
// stopped, restarted or was cut off). The next statement outside a
// transaction connects again. Never on SQLite or a closed object.
bool IsConnectionLost(const Connection& connection);

// The first error the database raised on the database connection (for any
// connection object sharing it) since its outermost transaction began,
// leaving out ExecuteUndoableAlone's and the stand-in's refusals of a use (no
// current row, no such field): the reason a failed transaction failed, before
// the failures that followed from it. Empty when none.
std::optional<std::wstring> FirstFailureInTransaction(const Connection& connection);

// Whether the database connection under this object is inside a transaction,
// whichever connection object sharing it began it. False on a closed object.
bool IsInTransaction(const Connection& connection);

// The login of the database connection under this object was given a new
// password in this session (its user changed it): the connections of the
// same settings that open from now on, and those that connect again after
// the server ended them (a restart), log in with it in place of the password
// the settings or libpq's environment give, for as long as the program runs.
void SetSessionPassword(Connection& connection, const std::wstring& password);

// Whether the connection string reaches a database server (PostgreSQL)
// rather than a database file: what a failure to reach it is called.
bool IsServerConnectionString(const std::wstring& connectionString);

// Whether a failure's text is only the data layer's own sentence for a wait
// on a server that ran out, with no word of the driver's: a message that has
// said so in its own words adds nothing after it.
bool IsSilentServerText(const std::string& text);

} // namespace ado

namespace ado {

// Whether a write to the database file fails for want of room where it lies:
// the disk holding it is full, or the file-size limit the process runs under
// (ulimit -f) leaves the file, its write-ahead log and their index no room
// to grow. Asked after a write or a read failed: SQLite says only "disk I/O
// error", and the data layers often keep none of its words. The words that
// say which ("the disk holding it is full"); empty when there is room, and
// for a server's database.
std::string DescribeMissingRoom(const std::wstring& file);
std::string DescribeMissingRoom(const Connection& connection);

} // namespace ado
