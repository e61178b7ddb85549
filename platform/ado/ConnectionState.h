#pragma once
// What a failed operation asks of its database connection afterwards, to say
// what happened: whether the server ended the connection, and what the
// database said first when the transaction failed.

#include "platform/ado/Connection.h"

#include <optional>
#include <string>

namespace ado {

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

// Whether the connection string reaches a database server (PostgreSQL)
// rather than a database file: what a failure to reach it is called.
bool IsServerConnectionString(const std::wstring& connectionString);

} // namespace ado
