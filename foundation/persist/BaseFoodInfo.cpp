/*
 * Reads BaseFoodName rows and records when, by whom and with what they were changed. The marking
 * functions move ModifyDate forward, let StampItemWriter send the notification and store the
 * writer, and then hand the new stamps to the observer. The reading functions run inside Framed,
 * which takes the caller's error text. The writer's name and the record of which databases have
 * writer columns are shared by the process under one mutex; the observer is not covered by it.
 * Nothing here begins or commits a transaction, so that is up to the caller.
 */
#include "foundation/persist/BaseFoodInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/text/DateText.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

// Opened with optimistic locking because the marking functions set a field on this same recordset
// and call Update.
_RecordsetPtr FoodRow(const _ConnectionPtr& connection, long key)
{
    return daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM BaseFoodName WHERE PrimaryKey=?",
                                     ado::adLockOptimistic,
                                     {Variant::FromI4(static_cast<std::int32_t>(key))});
}

// Being local to the function, the observer is built on first use and does not depend on the order
// in which globals are set up. It starts empty, so callers test it before calling.
ItemsChangedObserver& Observer()
{
    static ItemsChangedObserver observer;
    return observer;
}

// Milliseconds since 1970 of a UTC stamp, and back: stamps are stored to
// the millisecond, and a mark must differ from the stamp it replaces.
std::int64_t EpochMilliseconds(const SYSTEMTIME& utc)
{
    // The tm structure counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    // timegm reads the fields as UTC, so the workstation's time zone plays no part.
    std::tm broken{};
    broken.tm_year = utc.wYear - 1900;
    broken.tm_mon = utc.wMonth - 1;
    broken.tm_mday = utc.wDay;
    broken.tm_hour = utc.wHour;
    broken.tm_min = utc.wMinute;
    broken.tm_sec = utc.wSecond;
    return static_cast<std::int64_t>(timegm(&broken)) * 1000 + utc.wMilliseconds;
}

SYSTEMTIME FromEpochMilliseconds(std::int64_t milliseconds)
{
    // Expects a time from 1970 on, since division and remainder must both be non-negative: 1500
    // splits into second 1 and 500 milliseconds.
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm broken{};
    gmtime_r(&seconds, &broken);
    SYSTEMTIME utc{};
    utc.wYear = static_cast<WORD>(broken.tm_year + 1900);
    utc.wMonth = static_cast<WORD>(broken.tm_mon + 1);
    utc.wDayOfWeek = static_cast<WORD>(broken.tm_wday);
    utc.wDay = static_cast<WORD>(broken.tm_mday);
    utc.wHour = static_cast<WORD>(broken.tm_hour);
    utc.wMinute = static_cast<WORD>(broken.tm_min);
    utc.wSecond = static_cast<WORD>(broken.tm_sec);
    utc.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
    return utc;
}

} // namespace

// Gives each existing row a stamp later than the one it had, records the writer, and reports the
// whole batch to the observer in one call.
void MarkItemsChanged(const _ConnectionPtr& connection, const std::vector<long>& keys,
                      const std::string& what)
{
    std::vector<std::pair<long, SYSTEMTIME>> marked;
    // Read once for the batch, so its rows share one stamp, except those whose old stamp is not
    // earlier than this.
    const std::int64_t now = EpochMilliseconds(CurrentUtcSystemTime());
    // The set drops repeated keys, so a row is stamped, notified and listed once, and the rows are
    // visited in ascending key order.
    for (const long key : std::set<long>(keys.begin(), keys.end())) {
        _RecordsetPtr rs = FoodRow(connection, key);
        // A key without a row is passed over: no stamp, no notification, and no entry for the
        // observer.
        if (rs->GetEndOfFile())
            continue;
        SYSTEMTIME stored{};
        daxLayer::GetField(rs, L"ModifyDate", stored);
        // Later than the stamp it had even when the clock says otherwise
        // (a change within the same millisecond, a clock set back).
        const std::int64_t had = stored.wYear > 0 ? EpochMilliseconds(stored) : 0;
        // With now at 1000, an old stamp of 900 gives 1000, one of 1000 gives 1001 and one of 5000
        // gives 5001. A row with no stamp counts as 0 and gets the current time.
        const SYSTEMTIME stamp = FromEpochMilliseconds(now > had ? now : had + 1);
        daxLayer::SetField(rs, L"ModifyDate", stamp);
        rs->Update();
        // Comes after Update has written the date, because it changes the same row with a
        // statement of its own.
        StampItemWriter(connection, key, what);
        marked.emplace_back(key, stamp);
    }
    // Reached only when every row went through; an exception on the way leaves the observer
    // uncalled. The caller's transaction may still be open at this point.
    if (!marked.empty() && Observer())
        Observer()(marked, what);
}

// For a row whose contents were written anew, possibly with an old date: makes sure its stamp is
// later than stampBefore, the one it had before the replacement.
void MarkItemReplaced(const _ConnectionPtr& connection, long key, const SYSTEMTIME& stampBefore,
                      const std::string& what)
{
    _RecordsetPtr rs = FoodRow(connection, key);
    if (rs->GetEndOfFile())
        return;
    SYSTEMTIME stored{};
    daxLayer::GetField(rs, L"ModifyDate", stored);
    // A year of 0 means no date. With stampBefore at 2000, a stored 2000 or 1500 becomes 2001,
    // while 2500 stays. Without a stampBefore the stored date is left alone.
    if (stampBefore.wYear > 0 &&
        (stored.wYear == 0 || EpochMilliseconds(stored) <= EpochMilliseconds(stampBefore))) {
        stored = FromEpochMilliseconds(EpochMilliseconds(stampBefore) + 1);
        daxLayer::SetField(rs, L"ModifyDate", stored);
        rs->Update();
    }
    StampItemWriter(connection, key, what);
    // The observer hears of the replacement even when the date did not have to move, and then gets
    // the stored one.
    if (Observer())
        Observer()({{key, stored}}, what);
}

// The query must deliver the key in its first column. The keys come back as the query gave them,
// so the result can hold duplicates and keys that have no row.
std::vector<long> MarkItemsChangedWhere(const _ConnectionPtr& connection, const std::wstring& keysQuery,
                                        const std::vector<ado::Variant>& parameters, const std::string& what)
{
    // All keys are read before the first row is marked, so the updates cannot disturb the result
    // being walked.
    std::vector<long> keys;
    for (_RecordsetPtr rs = connection->Query(keysQuery, parameters); !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t key = 0;
        if (rs->GetFields()->GetItem(0)->GetValue().ToInt64(key) && key > 0)
            keys.push_back(static_cast<long>(key));
    }
    MarkItemsChanged(connection, keys, what);
    return keys;
}

namespace {

// Guards both the writer's name and the map below.
std::mutex g_writerMutex;
std::string g_writerName = "Korvana";
// Per database: whether its item rows have the writer's columns.
std::map<std::wstring, bool> g_storesWriters;

bool StoresWriters(const _ConnectionPtr& connection)
{
    const std::wstring database = connection->GetConnectionString();
    {
        // The lock is let go before the probe, so opening a connection does not hold up other
        // threads. Two threads may then probe the same database at once, and the second simply
        // stores its answer over the first.
        std::lock_guard lock(g_writerMutex);
        if (const auto known = g_storesWriters.find(database); known != g_storesWriters.end())
            return known->second;
    }
    // Asked on a connection of its own: a refused probe inside the writer's
    // transaction would spoil it on a server. Once per database and process,
    // as the schema is brought up to date when a database is first opened.
    bool stores = false;
    try {
        _ConnectionPtr own = ado::Connection::Create();
        own->Open(database);
        stores = daxLayer::StoresItemWriters(*own);
    } catch (const std::exception&) {
        return false; // not known: asked again by the next writer
    }
    std::lock_guard lock(g_writerMutex);
    // A false answer is kept as well, so columns added later go unnoticed until the process
    // restarts.
    g_storesWriters[database] = stores;
    return stores;
}

} // namespace

void SetItemWriterName(const std::string& name)
{
    std::lock_guard lock(g_writerMutex);
    g_writerName = name;
}

std::string GetItemWriterName()
{
    std::lock_guard lock(g_writerMutex);
    return g_writerName;
}

// PostgreSQL delivers a notification when the transaction commits and drops it on a rollback, so
// listeners do not hear of changes that were undone. The payload is the key in decimal. On other
// providers nothing is sent.
void NoticeItemStored(const _ConnectionPtr& connection, long key)
{
    if (!connection || connection->GetProvider() != ado::Provider::PostgreSQL)
        return;
    connection->Query(L"SELECT pg_notify(?, ?)",
                      {Variant::FromUtf8(kItemsStoredChannel), Variant::FromUtf8(std::to_string(key))});
}

void StampItemWriter(const _ConnectionPtr& connection, long key, const std::string& what)
{
    // Sent before the check for the columns, so a server database without them still tells its
    // listeners.
    NoticeItemStored(connection, key);
    if (!connection || !StoresWriters(connection))
        return;
    // With the name "App" and what "import" this gives "App (import)"; with an empty what, just
    // "App".
    const std::string writer = GetItemWriterName() + (what.empty() ? std::string() : " (" + what + ")");
    // The login as the database knows it: the server's session user, or on
    // a database file the user at this workstation.
    if (connection->GetProvider() == ado::Provider::PostgreSQL)
        connection->Execute(
            L"UPDATE BaseFoodName SET ModifiedBy = CAST(session_user AS TEXT), ModifiedWith = ? "
            L"WHERE PrimaryKey = ?",
            {Variant::FromUtf8(writer), Variant::FromI4(static_cast<std::int32_t>(key))});
    else
        connection->Execute(L"UPDATE BaseFoodName SET ModifiedBy = ?, ModifiedWith = ? WHERE PrimaryKey = ?",
                            {Variant::FromUtf8(GetLogonUserName()), Variant::FromUtf8(writer),
                             Variant::FromI4(static_cast<std::int32_t>(key))});
}

int GetItemWriter(_ConnectionPtr connection, long key, std::string& login, std::string& writer,
                  std::string& error)
{
    // Cleared first, so both stay empty when the columns or the row are missing, and an earlier
    // item's names cannot linger.
    login.clear();
    writer.clear();
    if (!connection || !StoresWriters(connection))
        return 0;
    return Framed(connection, error, " CPersist::GetItemWriter ", [&] {
        _RecordsetPtr rs =
            connection->Query(L"SELECT ModifiedBy, ModifiedWith FROM BaseFoodName WHERE PrimaryKey = ?",
                              {Variant::FromI4(static_cast<std::int32_t>(key))});
        if (!rs->GetEndOfFile()) {
            daxLayer::GetField(rs, L"ModifiedBy", login, std::string());
            daxLayer::GetField(rs, L"ModifiedWith", writer, std::string());
        }
        return 0;
    });
}

void SetItemsChangedObserver(ItemsChangedObserver observer)
{
    // Set without a lock, so install the observer before other threads begin to mark items.
    Observer() = std::move(observer);
}

int GetBaseFoodModifyDate(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate,
                          std::string& description, std::string& error)
{
    return Framed(connection, error, " CPersist::GetBaseFoodModifyDate ", [&] {
        _RecordsetPtr rs = FoodRow(connection, key);
        // A missing row adds a sentence to error, but the body still returns 0 and modifyDate
        // keeps its old value. Callers have to look at the error text too.
        const long count = rs->GetRecordCount();
        description.clear();
        if (count == 1) {
            daxLayer::GetField(rs, L"ModifyDate", modifyDate);
            daxLayer::GetField(rs, L"Description", description, std::string());
        } else if (count == 0) {
            error += " No key found in call to GetBaseFoodModifyDate";
        }
        return 0;
    });
}

int ReadModifyDateForSave(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate, bool& found,
                          std::string& error)
{
    return Framed(connection, error, " CPersist::ReadModifyDateForSave ", [&] {
        // On PostgreSQL the row stays locked until the transaction ends, so the date cannot change
        // between this check and the save. That holds only if the caller has already begun the
        // transaction.
        const bool postgres = connection->GetProvider() == ado::Provider::PostgreSQL;
        _RecordsetPtr rs =
            connection->Query(std::wstring(L"SELECT ModifyDate FROM BaseFoodName WHERE PrimaryKey = ?") +
                                  (postgres ? L" FOR UPDATE" : L""),
                              {Variant::FromI4(static_cast<std::int32_t>(key))});
        found = !rs->GetEndOfFile();
        // Zeroed so that a date from an earlier call cannot be taken for this row's; found tells
        // whether the row exists.
        modifyDate = SYSTEMTIME();
        if (found)
            daxLayer::GetField(rs, L"ModifyDate", modifyDate);
        return 0;
    });
}

int GetBaseFoodInfo(_ConnectionPtr connection, long key, CBaseFoodNameInfo& info, std::string& error)
{
    return Framed(connection, error, " CPersist::GetBaseFoodInfo ", [&] {
        _RecordsetPtr rs = FoodRow(connection, key);
        const long count = rs->GetRecordCount();
        if (count == 1) {
            // The fields are read into a copy, so a failure halfway leaves info as it was. Members
            // not read here keep the caller's values.
            CBaseFoodNameInfo read = info;
            daxLayer::GetField(rs, L"Description", read.Description, std::string());
            daxLayer::GetField(rs, L"UlvoCode", read.UlvoCode, -1L);
            daxLayer::GetField(rs, L"ModifyDate", read.ModifyDate);
            daxLayer::GetField(rs, L"CreateDate", read.CreateDate);
            info = read;
        } else if (count == 0) {
            error += " No key found in call to GetBaseFoodInfo";
        }
        return 0;
    });
}

int GetDatabaseUserName(_ConnectionPtr connection, std::string& userName, std::string& error)
{
    return Framed(connection, error, " CPersist::GetDatabaseUserName ", [&] {
        // Both queries return one row with a SystemUser column, so the reading below is the same
        // for either. A null connection takes the second branch, where creating the recordset
        // raises the error.
        _RecordsetPtr rs =
            connection && connection->GetProvider() == ado::Provider::PostgreSQL
                ? daxLayer::GetRecordsetPtr(connection, L"SELECT CAST(session_user AS TEXT) AS SystemUser",
                                            ado::adLockOptimistic)
                : daxLayer::GetRecordsetPtr(connection, L"SELECT ? AS SystemUser", ado::adLockOptimistic,
                                            {Variant::FromUtf8(GetLogonUserName())});
        std::string name;
        if (!rs->GetEndOfFile())
            daxLayer::GetField(rs, L"SystemUser", name, std::string());
        // Assigned only after the read succeeded, so a failure leaves the caller's name unchanged.
        userName = name;
        return 0;
    });
}

} // namespace CPersist
