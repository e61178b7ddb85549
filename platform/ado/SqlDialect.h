#pragma once
// The few places where SQLite and PostgreSQL differ, in one spot, and the
// helpers that keep user text out of SQL: values always go in as bound '?'
// parameters; these helpers only build the SQL around them.

#include "platform/ado/AdoEnums.h"

#include <span>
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

// Comparisons without letter case fold both sides alike on both backends,
// letters beyond ASCII included: PostgreSQL with its lower(), SQLite (whose
// lower() knows only ASCII) with the program's own korvana_fold(), which
// every connection the program opens registers.
//
// The expression folded: "LOWER(expr)" or "korvana_fold(expr)".
std::wstring Fold(std::wstring_view expression, Provider provider);
// The expression matches the bound LIKE pattern without letter case (ESCAPE
// '\'). On SQLite one function call per row (folding and matching at once):
// these conditions run on every name a search scans.
std::wstring LikeInsensitive(std::wstring_view expression, Provider provider);
// The expression equals the bound value without letter case.
std::wstring EqualsInsensitive(std::wstring_view expression, Provider provider);

// Names that are looked up without letter case through an index. PostgreSQL
// indexes LOWER(column). On SQLite an index on korvana_fold(column) would
// make the file unreadable to other tools, and one on lower() would be
// wrong: the folded name is stored in a column of its own (`folded`), which
// each connection of the program keeps through temporary triggers (nothing
// in the file names the program's function) and puts right when it opens the
// database (a name another tool wrote, a database made before the column).
struct FoldedColumn
{
    std::wstring_view table;
    std::wstring_view column;
    std::wstring_view folded;
    std::wstring_view index;
};
std::span<const FoldedColumn> FoldedColumns();
// The folded name of a FoldedColumns() column, in the form its index holds:
// "alias.FoldedDescription" on SQLite, "LOWER(alias.Description)" on
// PostgreSQL. The alias may be empty.
std::wstring FoldedName(std::wstring_view table, std::wstring_view column, Provider provider,
                        std::wstring_view alias = {});
// The folded name equals the bound value without letter case.
std::wstring FoldedEquals(std::wstring_view table, std::wstring_view column, Provider provider,
                          std::wstring_view alias = {});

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
// created, when given, tells whether the database was made before a failure
// (what follows the CREATE failed): the caller has it to drop or to name.
void CreateUtf8Database(Connection& admin, std::wstring_view name, bool* created = nullptr);

// Splits a script at ';' outside quotes and comments; empty statements dropped.
std::vector<std::wstring> SplitStatements(std::wstring_view script);
// Replaces the column type AUTOKEY by the backend's auto-numbered integer key.
std::wstring TranslateDdl(std::wstring_view statement, Provider provider);

} // namespace ado::sql
