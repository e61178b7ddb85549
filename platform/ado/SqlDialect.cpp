/*
 * Builds SQL text for the two backends, SQLite and PostgreSQL, and splits and adapts schema
 * scripts. Values are left as ? marks for the caller to bind, while table names, column names and
 * expressions are pasted in as they stand, so those must come from the program or pass through the
 * identifier helpers first. Case-insensitive matching rests on one pairing: the column side and
 * the bound side must be folded by the same function, or equal words would not meet.
 * CreateUtf8Database alone runs statements; the other functions only return text or tables of
 * names.
 */
#include "platform/ado/SqlDialect.h"

#include "platform/ado/ComError.h"
#include "platform/ado/Connection.h"

#include <cwctype>

namespace ado::sql {

// Makes LIKE take the text literally by putting a backslash before each wildcard and before the
// backslash itself: 5%_a becomes 5\%\_a. The result works only where backslash is the escape
// character of the match.
std::wstring EscapeLike(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'%' || c == L'_')
            out.push_back(L'\\');
        out.push_back(c);
    }
    return out;
}

// An empty text gives %%, which matches every value that is not null.
std::wstring ContainsPattern(std::wstring_view text)
{
    return L"%" + EscapeLike(text) + L"%";
}

std::wstring StartsWithPattern(std::wstring_view text)
{
    return EscapeLike(text) + L"%";
}

std::wstring Fold(std::wstring_view expression, Provider provider)
{
    return (provider == Provider::SQLite ? L"korvana_fold(" : L"LOWER(") + std::wstring(expression) + L")";
}

// Takes one parameter, a pattern whose wildcards are already escaped. On SQLite the pattern is
// folded here but the expression is handed over unchanged; elsewhere both sides go through LOWER.
std::wstring LikeInsensitive(std::wstring_view expression, Provider provider)
{
    if (provider == Provider::SQLite)
        return L"like_folded(korvana_fold(?), " + std::wstring(expression) + L")";
    return L"LOWER(" + std::wstring(expression) + L") LIKE LOWER(?) ESCAPE '\\'";
}

std::wstring EqualsInsensitive(std::wstring_view expression, Provider provider)
{
    return Fold(expression, provider) + L" = " + Fold(L"?", provider);
}

std::span<const FoldedColumn> FoldedColumns()
{
    // Static, so the returned span stays valid after the call.
    static constexpr FoldedColumn kColumns[] = {
        {L"BaseFoodName", L"Description", L"FoldedDescription", L"IX_BaseFoodName_FoldedDescription"},
        {L"UKeywordInfo", L"Name", L"FoldedName", L"IX_UKeywordInfo_FoldedName"},
        {L"UAbbreviationsBridge", L"AbbrevName", L"FoldedAbbrevName",
         L"IX_UAbbreviationsBridge_FoldedAbbrevName"},
    };
    return kColumns;
}

// With the alias k, Name of UKeywordInfo becomes k.FoldedName on SQLite and LOWER(k.Name)
// elsewhere. An unlisted column throws on SQLite only, so a run against PostgreSQL does not show a
// missing entry. Table and column are compared with exact case.
std::wstring FoldedName(std::wstring_view table, std::wstring_view column, Provider provider,
                        std::wstring_view alias)
{
    const std::wstring prefix = alias.empty() ? std::wstring() : std::wstring(alias) + L".";
    if (provider != Provider::SQLite)
        return L"LOWER(" + prefix + std::wstring(column) + L")";
    for (const FoldedColumn& c : FoldedColumns())
        if (c.table == table && c.column == column)
            return prefix + std::wstring(c.folded);
    throw ComError(E_INVALIDARG,
                   L"The column " + std::wstring(table) + L"." + std::wstring(column) +
                       L" has no folded copy.",
                   ErrorKind::Statement);
}

std::wstring FoldedEquals(std::wstring_view table, std::wstring_view column, Provider provider,
                          std::wstring_view alias)
{
    return FoldedName(table, column, provider, alias) + L" = " + Fold(L"?", provider);
}

// Parameters are bound in the order keys, then values. Table T with key A and value B gives INSERT
// INTO T (A, B) VALUES (?, ?) ON CONFLICT (A) DO UPDATE SET B = excluded.B. The table needs a
// unique constraint on exactly the key columns, and there must be at least one.
std::wstring Upsert(std::wstring_view table, const std::vector<std::wstring>& keyColumns,
                    const std::vector<std::wstring>& valueColumns)
{
    std::wstring cols;
    std::wstring marks;
    auto add = [&](const std::wstring& c) {
        if (!cols.empty()) {
            cols += L", ";
            marks += L", ";
        }
        cols += c;
        marks += L"?";
    };
    for (const auto& c : keyColumns)
        add(c);
    for (const auto& c : valueColumns)
        add(c);
    std::wstring keys;
    for (const auto& c : keyColumns)
        keys += (keys.empty() ? L"" : L", ") + c;
    std::wstring sql = L"INSERT INTO " + std::wstring(table) + L" (" + cols + L") VALUES (" + marks +
                       L") ON CONFLICT (" + keys + L") DO ";
    // With key columns alone there is nothing to update, so an existing row is left as it is.
    if (valueColumns.empty())
        return sql + L"NOTHING";
    sql += L"UPDATE SET ";
    for (std::size_t i = 0; i < valueColumns.size(); ++i)
        sql += (i ? L", " : L"") + valueColumns[i] + L" = excluded." + valueColumns[i];
    return sql;
}

std::wstring CurrentTimestamp()
{
    // Both backends give UTC: SQLite always, PostgreSQL because every
    // connection sets its time zone to UTC.
    return L"CURRENT_TIMESTAMP";
}

// Accepts 1 to 63 ASCII letters, digits and underscores, not starting with a digit. Reserved words
// pass too.
bool IsPlainIdentifier(std::wstring_view name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
        const bool digit = c >= L'0' && c <= L'9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

// Doubles each inner quote so it cannot end the name: a"b becomes "a""b".
std::wstring QuoteIdentifier(std::wstring_view name)
{
    std::wstring out = L"\"";
    for (wchar_t c : name) {
        if (c == L'"')
            out += L'"';
        out += c;
    }
    return out + L"\"";
}

std::vector<std::wstring> SplitStatements(std::wstring_view script)
{
    std::vector<std::wstring> out;
    std::wstring current;
    // Trims the collected piece and drops it if only blanks remain, so ;; or a trailing comment
    // adds no empty statement.
    auto flush = [&]() {
        const auto b = current.find_first_not_of(L" \t\r\n");
        if (b != std::wstring::npos) {
            const auto e = current.find_last_not_of(L" \t\r\n");
            out.push_back(current.substr(b, e - b + 1));
        }
        current.clear();
    };
    std::size_t i = 0;
    while (i < script.size()) {
        const wchar_t c = script[i];
        if (c == L'\'' || c == L'"') {
            // Quoted text is copied whole, so a semicolon or comment mark inside it has no effect.
            // An unclosed quote runs to the end of the script.
            const std::size_t start = i++;
            while (i < script.size()) {
                if (script[i] == c) {
                    // A doubled quote, as in 'it''s', stands for one quote character and does not
                    // close the text.
                    if (i + 1 < script.size() && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current.append(script.substr(start, i - start));
        } else if (c == L'-' && i + 1 < script.size() && script[i + 1] == L'-') {
            // Stops before the newline, which is then copied and keeps the words on either side
            // apart.
            while (i < script.size() && script[i] != L'\n')
                ++i;
        } else if (c == L'/' && i + 1 < script.size() && script[i + 1] == L'*') {
            const auto end = script.find(L"*/", i + 2);
            i = end == std::wstring_view::npos ? script.size() : end + 2;
            current += L' ';
        } else if (c == L';') {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may lack a semicolon.
    flush();
    return out;
}

// Replaces the whole word AUTOKEY, in any case, with the backend's self-numbering key: MYAUTOKEY
// and AUTOKEYS stay as they are. BY DEFAULT lets an insert still supply its own number on
// PostgreSQL, as SQLite does.
std::wstring TranslateDdl(std::wstring_view statement, Provider provider)
{
    // A plain scan rather than a regular expression: every database the
    // program or a test builds runs its whole schema through here, and the
    // regex engine took longer than creating the tables.
    static constexpr std::wstring_view kKeyword = L"AUTOKEY";
    const auto isWordChar = [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
    };
    const auto keywordAt = [&](std::size_t at) {
        if (at + kKeyword.size() > statement.size())
            return false;
        for (std::size_t k = 0; k < kKeyword.size(); ++k)
            if (std::towupper(statement[at + k]) != static_cast<std::wint_t>(kKeyword[k]))
                return false;
        const bool startsWord = at == 0 || !isWordChar(statement[at - 1]);
        const std::size_t end = at + kKeyword.size();
        return startsWord && (end == statement.size() || !isWordChar(statement[end]));
    };
    const std::wstring_view replacement = provider == Provider::SQLite
                                              ? L"INTEGER PRIMARY KEY"
                                              : L"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    std::wstring out;
    out.reserve(statement.size());
    for (std::size_t i = 0; i < statement.size();) {
        if (keywordAt(i)) {
            out.append(replacement);
            i += kKeyword.size();
        } else {
            out.push_back(statement[i++]);
        }
    }
    return out;
}

// Tries the locales in turn. The admin connection must not be in a transaction, since PostgreSQL
// refuses CREATE DATABASE there.
void CreateUtf8Database(Connection& admin, std::wstring_view name, bool* created)
{
    // The spellings differ between systems; a locale the system lacks is
    // refused before anything is created.
    static const wchar_t* const kLocales[] = {L"C.UTF-8", L"C.utf8", L"en_US.UTF-8", L"en_US.utf8"};
    const std::wstring quoted = QuoteIdentifier(name);
    for (std::size_t i = 0;; ++i) {
        const std::wstring locale = kLocales[i];
        try {
            // Only template0 may be copied with an encoding or locale that differs from its own.
            admin.Execute(L"CREATE DATABASE " + quoted + L" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE '" +
                          locale + L"' LC_CTYPE '" + locale + L"'");
            // Set before the REVOKE, so if that throws the caller still knows the database exists.
            if (created != nullptr)
                *created = true;
            break;
        } catch (const ComError&) {
            // Any error moves on to the next locale; the last one's error reaches the caller,
            // which also keeps the index within the array.
            if (i + 1 == std::size(kLocales))
                throw;
        }
    }
    // Every login of the server may connect to a new database until told
    // otherwise: only the logins made for this database may.
    admin.Execute(L"REVOKE CONNECT ON DATABASE " + quoted + L" FROM PUBLIC");
}

} // namespace ado::sql
