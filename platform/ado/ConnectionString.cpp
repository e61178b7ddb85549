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
    throw ComError(E_FAIL, L"Invalid connection string: " + what, ErrorKind::Connection);
}

} // namespace

ConnectionString ConnectionString::Parse(const std::wstring& text)
{
    ConnectionString cs;
    cs.text_ = text;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto eq = text.find(L'=', i);
        if (eq == std::wstring::npos) {
            if (!Trim(text.substr(i)).empty())
                Fail(L"\"" + Trim(text.substr(i)) + L"\" has no value.");
            break;
        }
        const std::wstring key = Trim(text.substr(i, eq - i));
        std::size_t j = eq + 1;
        while (j < text.size() && (text[j] == L' ' || text[j] == L'\t'))
            ++j;
        std::wstring value;
        if (j < text.size() && text[j] == L'"') {
            // Up to the quote that is not doubled; a doubled one is one quote.
            std::size_t k = j + 1;
            for (;;) {
                const auto close = text.find(L'"', k);
                if (close == std::wstring::npos)
                    Fail(L"unclosed quote in the value of \"" + key + L"\".");
                value += text.substr(k, close - k);
                if (close + 1 < text.size() && text[close + 1] == L'"') {
                    value += L'"';
                    k = close + 2;
                    continue;
                }
                j = close + 1;
                break;
            }
            const auto semi = text.find(L';', j);
            if (!Trim(text.substr(j, semi == std::wstring::npos ? std::wstring::npos : semi - j)).empty())
                Fail(L"text after the quoted value of \"" + key + L"\".");
            i = semi == std::wstring::npos ? text.size() : semi + 1;
        } else {
            const auto semi = text.find(L';', j);
            value = Trim(text.substr(j, semi == std::wstring::npos ? std::wstring::npos : semi - j));
            i = semi == std::wstring::npos ? text.size() : semi + 1;
        }
        if (key.empty())
            Fail(L"a value without a key.");
        cs.values_[Canonical(key)] = value;
    }
    const std::wstring provider = Lower(cs.GetOr(L"provider", L""));
    if (provider == L"sqlite" || provider == L"qsqlite") {
        cs.provider_ = Provider::SQLite;
    } else if (provider == L"postgresql" || provider == L"postgres" || provider == L"qpsql") {
        cs.provider_ = Provider::PostgreSQL;
    } else {
        cs.provider_ = Provider::Unsupported;
    }
    // A server's connection file names the server its "Data Source".
    if (cs.provider_ == Provider::PostgreSQL && !cs.values_.count(L"server"))
        if (const auto source = cs.values_.find(L"data source"); source != cs.values_.end())
            cs.values_[L"server"] = source->second;
    return cs;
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
    const bool plain = value.find_first_of(L";\"") == std::wstring::npos && Trim(value) == value;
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
