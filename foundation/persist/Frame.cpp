#include "foundation/persist/Frame.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/types/RandomKey.h"
#include "platform/win/TextConversion.h"

#include "platform/win/OleDate.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

std::string TraceADOErrors(_ConnectionPtr connection)
{
    if (!connection)
        return "_ConnectionPtr == NULL";
    std::string result;
    try {
        ado::Errors& errors = connection->GetErrors();
        const long n = errors.Count();
        char line[64];
        std::snprintf(line, sizeof line, "ADO Errors: %ld\r\n", n);
        result += line;
        for (long i = 0; i < n; ++i) {
            const ado::Error& e = errors.Item(i);
            std::snprintf(line, sizeof line, "\t%d\r\n", static_cast<int>(e.Number()));
            result += "\t" + win::WideToUtf8(e.Description()) + line;
        }
        errors.Clear();
    } catch (const ado::ComError& e) {
        result += "Error in TraceADOErrors(): " + win::WideToUtf8(e.ErrorMessage()) + "\n";
    }
    return result;
}

namespace CPersist {

namespace {
std::optional<int> g_serverVersion;
} // namespace

namespace detail {

DatabaseError AppendFailure(std::string& error, const char* unknownText, Told told)
{
    try {
        throw;
    } catch (const daxLayer::CAPIException& e) {
        error += told == Told::CatchAllOnly ? std::string(unknownText) : e.GetAPIExceptionText();
    } catch (const ado::ComError& e) {
        error += told == Told::OwnText ? win::WideToUtf8(e.ErrorMessage()) : std::string(unknownText);
        return DatabaseError{e.Error(), e.Kind()};
    } catch (...) {
        error += unknownText;
    }
    return DatabaseError{};
}

} // namespace detail

int ServerVersionFromText(const std::string& productVersion)
{
    const std::string major = productVersion.substr(0, productVersion.find('.'));
    long value = 0;
    for (char c : major) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        if (value > 100000)
            break;
    }
    if (value >= 10)
        return 10;
    return value == 9 ? 9 : 0;
}

void ResetServerVersionCache()
{
    g_serverVersion.reset();
}

int GetServerVersion(_ConnectionPtr connection)
{
    if (g_serverVersion)
        return *g_serverVersion;
    try {
        // The product version of the database server in use.
        const std::wstring query = connection && connection->GetProvider() == ado::Provider::PostgreSQL
                                       ? L"SELECT current_setting('server_version') AS ProductVersion"
                                       : L"SELECT sqlite_version() AS ProductVersion";
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, query, ado::adLockOptimistic);
        if (rs->GetEndOfFile())
            return 0;
        std::string text;
        daxLayer::GetField(rs, L"ProductVersion", text, std::string());
        g_serverVersion = ServerVersionFromText(text);
        rs->Close();
        return *g_serverVersion;
    } catch (...) {
        return 0;
    }
}

namespace {

// Once a key's record is written, the record itself keeps the key from being
// drawn again; its reservation only has to outlive the longest save. Old
// reservations of a table are dropped once per program run and database, so
// the table does not grow for ever (a keyword rebuild alone reserves
// thousands). The clean-up counts as done only once its delete is committed:
// inside the caller's transaction it waits for that transaction, and a
// rollback leaves it to the next key.
struct ReservationCleanups
{
    std::mutex mutex;
    std::set<std::wstring> done;
    std::set<std::wstring> waiting; // deleted in a transaction not yet ended
};

ReservationCleanups& Cleanups()
{
    static ReservationCleanups cleanups;
    return cleanups;
}

// Names the database a connection reaches, whatever else its text holds.
std::wstring DatabaseIdentity(const _ConnectionPtr& connection)
{
    const ado::ConnectionString cs = ado::ConnectionString::Parse(connection->GetConnectionString());
    if (cs.GetProvider() == ado::Provider::SQLite) {
        // A path is bytes here: its conversion from wide characters would
        // go by the C++ locale, which refuses any letter beyond ASCII
        // ("Crème.db") and so failed every new key of such a database.
        std::error_code ignored;
        const std::filesystem::path file(win::WideToUtf8(cs.GetOr(L"data source", L"")));
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ignored);
        return L"sqlite|" + win::Utf8ToWide((canonical.empty() ? file : canonical).string());
    }
    return L"postgresql|" + cs.GetOr(L"server", L"") + L"|" + cs.GetOr(L"port", L"") + L"|" +
           cs.GetOr(L"database", L"");
}

void DropOldReservations(const _ConnectionPtr& connection, const std::wstring& tableKey)
{
    std::wstring key;
    try {
        key = DatabaseIdentity(connection) + L"|" + tableKey;
    } catch (const ado::ComError&) {
        return;
    }
    ReservationCleanups& cleanups = Cleanups();
    {
        const std::lock_guard lock(cleanups.mutex);
        if (cleanups.done.count(key) != 0 || !cleanups.waiting.insert(key).second)
            return;
    }
    const auto forget = [&cleanups, key] {
        const std::lock_guard lock(cleanups.mutex);
        cleanups.waiting.erase(key);
    };
    const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24 * 7);
    const std::time_t t = std::chrono::system_clock::to_time_t(cutoff);
    std::tm utc{};
    gmtime_r(&t, &utc);
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(utc.tm_year + 1900);
    st.wMonth = static_cast<WORD>(utc.tm_mon + 1);
    st.wDay = static_cast<WORD>(utc.tm_mday);
    st.wHour = static_cast<WORD>(utc.tm_hour);
    st.wMinute = static_cast<WORD>(utc.tm_min);
    st.wSecond = static_cast<WORD>(utc.tm_sec);
    double oleDate = 0;
    if (!win::SystemTimeToVariantTime(st, oleDate)) {
        forget();
        return;
    }
    try {
        connection->Execute(L"DELETE FROM UKeyReservation WHERE TableName = ? AND ReservedAt < ?",
                            {ado::Variant::FromString(tableKey), ado::Variant::FromDate(oleDate)});
    } catch (const ado::ComError&) {
        // Only housekeeping: the key is reserved all the same.
        connection->GetErrors().Clear();
        forget();
        return;
    }
    connection->WhenCommitted([&cleanups, key](bool committed) {
        const std::lock_guard lock(cleanups.mutex);
        cleanups.waiting.erase(key);
        if (committed)
            cleanups.done.insert(key);
    });
}

} // namespace

long GetNewPrimaryKey(_ConnectionPtr connection, std::wstring table, std::wstring keyColumn)
{
    static const std::wstring name = L"GetNewPrimaryKey";
    if (!ado::sql::IsPlainIdentifier(table) || !ado::sql::IsPlainIdentifier(keyColumn))
        throw daxLayer::CAPIException(daxLayer::MakeAPIMessage(name, L"Invalid table or column name"));
    const std::wstring query = L"SELECT " + keyColumn + L" FROM " + table + L" WHERE " + keyColumn + L" = ?";
    std::wstring tableKey = table;
    for (auto& c : tableKey)
        c = static_cast<wchar_t>(std::towlower(c));
    ulvo::CRandomKey generator;
    for (;;) {
        const std::int32_t key = generator.NextKey();
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, query, ado::adLockOptimistic, {ado::Variant::FromI4(key)});
        const bool taken = rs->GetRecordCount() > 0;
        rs->Close();
        if (taken)
            continue;
        // Reserve the key so that neither this program nor another one hands
        // it out again before the caller has written its row.
        try {
            connection->ExecuteUndoableAlone(
                L"INSERT INTO UKeyReservation (TableName, KeyValue) VALUES (?, ?)",
                {ado::Variant::FromString(tableKey), ado::Variant::FromI4(key)});
        } catch (const ado::ComError& e) {
            if (e.IsDuplicate())
                continue;
            const auto& d = e.Description();
            throw daxLayer::CAPIException(daxLayer::MakeAPIMessage(name), d ? d->c_str() : nullptr);
        }
        DropOldReservations(connection, tableKey);
        return key;
    }
}

} // namespace CPersist
