#pragma once
// The few places where SQLite and PostgreSQL differ, in one spot, and the
// helpers that keep user text out of SQL: values always go in as bound '?'
// parameters; these helpers only build the SQL around them.

#include "platform/ado/AdoEnums.h"

#include <string>
#include <string_view>
#include <vector>

namespace ado {
class Connection;
}

namespace ado::sql {

// Escapes the LIKE wildcards '%' and '_' and the escape character '\' so a
// text matches only itself. Use with ESCAPE '\' (as LikeInsensitive does).
std::wstring EscapeLike(std::wstring_view text);
// Patterns for a bound LIKE parameter.
std::wstring ContainsPattern(std::wstring_view text);   // %text%
std::wstring StartsWithPattern(std::wstring_view text); // text%

// "LOWER(expr) LIKE LOWER(?) ESCAPE '\'": case-insensitive on both backends
// (letters beyond ASCII included).
std::wstring LikeInsensitive(std::wstring_view expression);
// The same test, in the form that is quickest on the backend: on SQLite one
// function call per row (folding and matching at once) in place of two.
// For conditions evaluated on many rows (searches over every name).
std::wstring LikeInsensitive(std::wstring_view expression, Provider provider);
// "LOWER(expr) = LOWER(?)".
std::wstring EqualsInsensitive(std::wstring_view expression);

// INSERT ... ON CONFLICT (keys) DO UPDATE SET ...; the parameters are the key
// columns then the value columns, in order.
std::wstring Upsert(std::wstring_view table, const std::vector<std::wstring>& keyColumns,
                    const std::vector<std::wstring>& valueColumns);

// The current date and time in UTC, as an SQL expression.
std::wstring CurrentTimestamp();

// Names that go into SQL text (role names, table names chosen at run time)
// must be plain identifiers: a letter or '_' then letters, digits or '_'.
bool IsPlainIdentifier(std::wstring_view name);
// The name in double quotes, inner quotes doubled.
std::wstring QuoteIdentifier(std::wstring_view name);

// Creates a PostgreSQL database (name a plain identifier) with UTF-8 text and
// a UTF-8 collation and character type, whatever the server's default: on a
// server whose default is the C locale, lower('CRÈME') would otherwise leave
// the È, and searches beyond ASCII would differ from SQLite's. Takes the
// first of C.UTF-8 and en_US.UTF-8 the server's system has; throws the
// server's error when it has none.
// Only the logins granted CONNECT later reach it (PUBLIC's right is revoked).
void CreateUtf8Database(Connection& admin, std::wstring_view name);

// Splits a script at ';' outside quotes and comments; empty statements dropped.
std::vector<std::wstring> SplitStatements(std::wstring_view script);
// Replaces the column type AUTOKEY by the backend's auto-numbered integer key.
std::wstring TranslateDdl(std::wstring_view statement, Provider provider);

} // namespace ado::sql
