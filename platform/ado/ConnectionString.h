#pragma once
// Connection strings, written as OLE DB writes them: "Key=Value;Key=Value".
// Keys are case-insensitive; a value may stand in single or double quotes
// (needed when it holds a ';', starts with a quote or with blanks), its own
// quote written twice inside. A part that is no "key=value", and a key the
// program does not read, are refused by name. Compose builds a text from
// parts, quoting each value that needs it, so that a path or name is never
// read as more keys.
//
//   Provider=SQLite;Data Source=/path/Korvana.db[;Mode=Create or Mode=ReadOnly]
//   Provider=PostgreSQL;Server=host[:port] or a socket folder;Port=5432;
//     Database=name;User ID=user;Password=secret  (or Integrated Security=SSPI:
//     the operating-system login)
//
// "Initial Catalog" is read as Database, "Host" as Server, "UID"/"User" as
// User ID, "PWD" as Password; for PostgreSQL "Data Source" is the Server when
// none is given, as connection files name it.

#include "platform/ado/AdoEnums.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ado {

class ConnectionString
{
public:
    // Throws ComError (ErrorKind::Connection) on a malformed text. A text
    // that names no provider, or one other than SQLite and PostgreSQL, is
    // read (Provider::Unsupported): what it names can still be said; opening
    // it fails.
    static ConnectionString Parse(const std::wstring& text);

    Provider GetProvider() const { return provider_; }
    // Why the text cannot be opened for its provider; empty when it can.
    std::wstring DescribeUnsupportedProvider() const;
    // The value of a key (by its canonical name, lower case), if present.
    std::optional<std::wstring> Get(const std::wstring& key) const;
    std::wstring GetOr(const std::wstring& key, const std::wstring& fallback) const;

    // Why a text a person wrote (a command line, a connection file: the
    // subject, "The connection file \"x\"") is not used as written: it gives
    // a password, which comes from PGPASSWORD or ~/.pgpass instead; empty
    // when it gives none.
    std::wstring DescribeWrittenPassword(const std::wstring& subject = L"The connection string") const;
    // That refusal of a password, whether or not this text gives one.
    // asked: the program asks for a password left out (its connection
    // files), besides taking it from the environment.
    static std::wstring RefuseWrittenPassword(const std::wstring& subject, bool asked = false);
    // The keys as they were written, in their order.
    const std::vector<std::wstring>& WrittenKeys() const { return written_; }
    // Whether the program reads the key (any of its spellings).
    static bool IsKnownKey(const std::wstring& key);

    // The text with any password replaced by "***", for messages.
    std::wstring Redacted() const;
    // Every key (canonical name) with its value.
    const std::map<std::wstring, std::wstring>& Values() const { return values_; }

    // The value as it is when it can stand unquoted, else in double quotes
    // with its quotes doubled.
    static std::wstring QuoteValue(const std::wstring& value);
    // "Key=Value;..." of the parts in their order, each value quoted as needed.
    static std::wstring Compose(const std::vector<std::pair<std::wstring, std::wstring>>& parts);

private:
    Provider provider_ = Provider::SQLite;
    std::map<std::wstring, std::wstring> values_;
    std::vector<std::wstring> written_;
    std::wstring text_;
};

} // namespace ado
