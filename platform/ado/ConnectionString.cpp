#include "platform/ado/ConnectionString.h"

#include "platform/ado/ComError.h"

#include <algorithm>
#include <cwctype>

namespace ado {

namespace {

std::wstring Trim(const std::wstring& s)
{
    const auto b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos)
        return {};
    const auto e = s.find_last_not_of(L" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::wstring Lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towlower(c); });
    return s;
}

std::wstring Canonical(const std::wstring& key)
{
    const std::wstring k = Lower(key);
    if (k == L"initial catalog")
        return L"database";
    if (k == L"host" || k == L"address" || k == L"addr")
        return L"server";
    if (k == L"uid" || k == L"user" || k == L"username")
        return L"user id";
    if (k == L"pwd")
        return L"password";
    return k;
}

[[noreturn]] void Fail(const std::wstring& what)
{
    throw ComError(E_FAIL, L"The connection string cannot be read: " + what, ErrorKind::Connection);
}

bool Blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The keys the program reads (by their canonical names); "Persist Security
// Info" stands in every connection file a data-link editor writes and says
// nothing the program uses.
bool KnownKey(const std::wstring& canonical)
{
    for (const wchar_t* known : {L"provider", L"data source", L"mode", L"server", L"port", L"database",
                                 L"user id", L"password", L"integrated security", L"persist security info"})
        if (canonical == known)
            return true;
    return false;
}

} // namespace

// As OLE DB reads them: parts "key=value" separated by ';' (an empty part
// is nothing); blanks around keys and values do not count; a value may stand
// in single or double quotes, which keep ';', blanks and the other quote, its
// own quote written twice inside; a '=' in a key is written "=="; a key given
// twice counts at its last, the provider at its first.
ConnectionString ConnectionString::Parse(const std::wstring& text)
{
    ConnectionString cs;
    cs.text_ = text;
    bool providerSeen = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && Blank(text[i]))
            ++i;
        if (i == n)
            break;
        if (text[i] == L';') {
            ++i;
            continue;
        }
        // The key: up to a lone '='.
        const std::size_t partStart = i;
        std::wstring key;
        bool hasEquals = false;
        while (i < n && text[i] != L';') {
            if (text[i] == L'=') {
                if (i + 1 < n && text[i + 1] == L'=') {
                    key += L'=';
                    i += 2;
                    continue;
                }
                hasEquals = true;
                ++i;
                break;
            }
            key += text[i++];
        }
        if (!hasEquals)
            Fail(L"the part \"" + Trim(text.substr(partStart, i - partStart)) +
                 L"\" is no key=value pair (a value holding \";\" is written in quotes, '...' or \"...\").");
        key = Trim(key);
        if (key.empty())
            Fail(L"a value is given without a key (\"" +
                 Trim(text.substr(partStart, text.find(L';', partStart) - partStart)) + L"\").");
        while (i < n && (text[i] == L' ' || text[i] == L'\t'))
            ++i;
        std::wstring value;
        if (i < n && (text[i] == L'"' || text[i] == L'\'')) {
            // Up to the same quote, not doubled; a doubled one is one quote.
            const wchar_t quote = text[i++];
            for (;;) {
                if (i >= n)
                    Fail(L"the value of \"" + key + L"\" opens a quote (" + std::wstring(1, quote) +
                         L") that is not closed.");
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && Blank(text[i]))
                ++i;
            if (i < n && text[i] != L';')
                Fail(L"the quoted value of \"" + key + L"\" is followed by more text before the next \";\".");
        } else {
            const std::size_t semi = text.find(L';', i);
            value = Trim(text.substr(i, semi == std::wstring::npos ? std::wstring::npos : semi - i));
            i = semi == std::wstring::npos ? n : semi;
        }
        const std::wstring canonical = Canonical(key);
        if (canonical == L"provider") {
            if (providerSeen)
                continue;
            providerSeen = true;
        }
        cs.written_.push_back(key);
        cs.values_[canonical] = value;
    }
    const std::wstring provider = Lower(cs.GetOr(L"provider", L""));
    if (provider == L"sqlite" || provider == L"qsqlite") {
        cs.provider_ = Provider::SQLite;
    } else if (provider == L"postgresql" || provider == L"postgres" || provider == L"qpsql") {
        cs.provider_ = Provider::PostgreSQL;
    } else {
        cs.provider_ = Provider::Unsupported;
    }
    // A key the program does not read would be dropped without a word (a
    // misspelt one leaves its setting at its default); the keys of a
    // provider it cannot open are not its to judge.
    if (cs.provider_ != Provider::Unsupported)
        for (const std::wstring& key : cs.written_)
            if (!IsKnownKey(key))
                Fail(L"the key \"" + key +
                     L"\" is not one Korvana reads (Provider, Data Source, Mode, Server, Port, Database or "
                     L"Initial Catalog, User ID, Integrated Security).");
    // A server's connection file names the server its "Data Source".
    if (cs.provider_ == Provider::PostgreSQL && !cs.values_.count(L"server"))
        if (const auto source = cs.values_.find(L"data source"); source != cs.values_.end())
            cs.values_[L"server"] = source->second;
    return cs;
}

bool ConnectionString::IsKnownKey(const std::wstring& key)
{
    return KnownKey(Canonical(Trim(key)));
}

std::wstring ConnectionString::DescribeWrittenPassword(const std::wstring& subject) const
{
    if (!values_.count(L"password"))
        return {};
    return RefuseWrittenPassword(subject);
}

std::wstring ConnectionString::RefuseWrittenPassword(const std::wstring& subject, bool asked)
{
    return subject +
           L" gives a password (Password=). Korvana takes no password from a connection string or a "
           L"connection file: written there it stands in clear where others can read it. Leave it out: " +
           std::wstring(asked
                            ? L"Korvana then asks for it when it connects, or takes it from the environment "
                              L"variable PGPASSWORD or the file ~/.pgpass."
                            : L"the password then comes from the environment variable PGPASSWORD or the "
                              L"file ~/.pgpass.");
}

std::wstring ConnectionString::DescribeUnsupportedProvider() const
{
    if (provider_ != Provider::Unsupported)
        return {};
    const std::wstring named = GetOr(L"provider", L"");
    if (Trim(named).empty())
        return L"The connection settings name no provider (SQLite or PostgreSQL).";
    return L"The provider \"" + named + L"\" is not supported (SQLite or PostgreSQL).";
}

std::optional<std::wstring> ConnectionString::Get(const std::wstring& key) const
{
    const auto it = values_.find(Canonical(key));
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::wstring ConnectionString::GetOr(const std::wstring& key, const std::wstring& fallback) const
{
    return Get(key).value_or(fallback);
}

std::wstring ConnectionString::Redacted() const
{
    std::wstring out;
    for (const auto& [k, v] : values_) {
        if (!out.empty())
            out += L';';
        out += k + L'=' + (k == L"password" ? std::wstring(L"***") : v);
    }
    return out;
}

std::wstring ConnectionString::QuoteValue(const std::wstring& value)
{
    const bool plain = value.find_first_of(L";\"'") == std::wstring::npos && Trim(value) == value;
    if (plain)
        return value;
    std::wstring out = L"\"";
    for (const wchar_t c : value) {
        out += c;
        if (c == L'"')
            out += L'"';
    }
    return out + L"\"";
}

std::wstring ConnectionString::Compose(const std::vector<std::pair<std::wstring, std::wstring>>& parts)
{
    std::wstring out;
    for (const auto& [key, value] : parts) {
        if (!out.empty())
            out += L';';
        out += key + L'=' + QuoteValue(value);
    }
    return out;
}

} // namespace ado
