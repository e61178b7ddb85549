#include "foundation/dataaccess/Connections.h"

#include "foundation/dataaccess/Guard.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"

#include <array>
#include <cstring>
#include <cwctype>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>

namespace daxLayer {

namespace {

// Each slot holds at most 255 characters and a terminating NUL.
std::array<std::array<wchar_t, kConnectionStringCapacity + 1>, kConnectionStringSlots> g_slots{};

HRESULT g_creationFailure = S_OK;

// What the schema gained after databases were first made with it: on both
// backends, each statement refused by a database that has it; on PostgreSQL
// only, each a no-op there. (On SQLite the connection itself keeps the folded
// names: ado::sql::FoldedColumns.)
const wchar_t* const kRunUpgrades[] = {
    L"ALTER TABLE Locking ADD COLUMN SessionId TEXT",
    L"ALTER TABLE Locking ADD COLUMN LoginName TEXT",
};
const wchar_t* const kServerSessionUpgrades[] = {
    L"ALTER TABLE Locking ADD COLUMN ServerPid INTEGER",
    L"ALTER TABLE Locking ADD COLUMN ServerStart TEXT",
};
const wchar_t* const kItemWriterUpgrades[] = {
    L"ALTER TABLE BaseFoodName ADD COLUMN ModifiedBy TEXT",
    L"ALTER TABLE BaseFoodName ADD COLUMN ModifiedWith TEXT",
};
// Whose each sentence of a stored allergen statement is.
const wchar_t* const kAllergenStatementUpgrades[] = {
    L"ALTER TABLE RecipeAllergenStatement ADD COLUMN UserAdded SMALLINT",
    L"ALTER TABLE RecipeAllergenStatement ADD COLUMN AdditionalUserAdded SMALLINT",
};
// The recipe's foods when its typed ingredient statement was confirmed.
const wchar_t* const kStatementFoodsUpgrades[] = {
    L"ALTER TABLE Recipe ADD COLUMN IngrStmtFoods TEXT",
};
const wchar_t* const kPostgresUpgrades[] = {
    L"CREATE INDEX IF NOT EXISTS IX_BaseFoodName_FoldedDescription ON BaseFoodName (LOWER(Description))",
    L"CREATE INDEX IF NOT EXISTS IX_UKeywordInfo_FoldedName ON UKeywordInfo (LOWER(Name))",
    L"CREATE INDEX IF NOT EXISTS IX_UAbbreviationsBridge_FoldedAbbrevName ON UAbbreviationsBridge "
    L"(LOWER(AbbrevName))",
};

std::mutex g_upgradedMutex;
std::set<std::wstring> g_upgraded; // connection strings

} // namespace

namespace detail {
HRESULT TakeCreationFailure()
{
    const HRESULT code = g_creationFailure;
    g_creationFailure = S_OK;
    return code;
}
} // namespace detail

namespace testing {
void FailNextObjectCreation(HRESULT code)
{
    g_creationFailure = code;
}
void ForgetSchemaUpgrades()
{
    std::lock_guard lock(g_upgradedMutex);
    g_upgraded.clear();
}
} // namespace testing

int SetConnectionString(int index, const std::wstring& text)
{
    if (index < 0 || index >= kConnectionStringSlots)
        return 0;
    // A longer text is refused rather than cut: a cut connection string
    // would open a different database or fail in a confusing way.
    if (text.size() > kConnectionStringCapacity || text.find(L'\0') != std::wstring::npos)
        return 0;
    auto& slot = g_slots[static_cast<std::size_t>(index)];
    std::copy(text.begin(), text.end(), slot.begin());
    slot[text.size()] = L'\0';
    return 1;
}

std::wstring GetConnectionString(int index)
{
    if (index < 0 || index >= kConnectionStringSlots)
        return {};
    return std::wstring(g_slots[static_cast<std::size_t>(index)].data());
}

_ConnectionPtr GetConnection(int index)
{
    static const std::wstring name = L"GetConnection";
    if (static_cast<unsigned int>(index) > 14u)
        throw CAPIException(MakeAPIMessage(name, L"Invalid connection string index"));
    if (const HRESULT hr = detail::TakeCreationFailure(); FAILED(hr))
        throw CAPIException(MakeAPIMessage(name), FormatHResult(hr));
    return detail::Guarded(name, [&] {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->PutCursorLocation(ado::adUseClient);
        connection->Open(GetConnectionString(index), L"", L"", ado::adConnectUnspecified);
        UpgradeSchema(connection);
        return connection;
    });
}

std::string DescribeDatabaseUnavailable(int slot, bool windowsOpen)
{
    // Said while a failure is reported: a text that cannot be read, or that
    // names a database this program does not work with, is said as such.
    const std::wstring text = GetConnectionString(slot);
    std::string unsupported;
    try {
        unsupported = win::WideToUtf8(ado::ConnectionString::Parse(text).DescribeUnsupportedProvider());
    } catch (const ado::ComError& e) {
        unsupported = e.what();
    }
    if (!unsupported.empty())
        return unsupported +
               " Korvana works on an SQLite database file or a PostgreSQL server: choose one of them.";
    // Before the main window is there, no window has changes to keep.
    const std::string keep = windowsOpen ? "; your open windows keep their changes." : ".";
    if (ado::IsServerConnectionString(text))
        return "The database server cannot be reached: it may be stopped, or the network to it down. "
               "Try again once it is back" +
               keep;
    return "The database file cannot be opened or read: it may have been moved, replaced or damaged. "
           "Check the file, then try again" +
           keep;
}

bool IsDatabaseUnavailable(const _ConnectionPtr& connection)
{
    return connection != nullptr && ado::IsConnectionLost(*connection);
}

bool IsDatabaseHeldElsewhere(const _ConnectionPtr& connection, const std::string& failure)
{
    const auto locked = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text.find(L"database is locked") != std::wstring::npos ||
               text.find(L"database table is locked") != std::wstring::npos;
    };
    if (locked(std::wstring(failure.begin(), failure.end())))
        return true;
    if (connection == nullptr || connection->GetProvider() != ado::Provider::SQLite)
        return false;
    ado::Errors& errors = connection->GetErrors();
    for (long i = 0; i < errors.Count(); ++i)
        if (locked(errors.Item(i).Description()))
            return true;
    return false;
}

std::string DescribeDatabaseHeldElsewhere()
{
    return "Another program is using the database file just now. Try again in a moment; your open windows "
           "keep their changes.";
}

namespace {

bool Answers(ado::Connection& connection, const wchar_t* probe)
{
    try {
        connection.Query(probe);
        return true;
    } catch (const std::exception&) {
        connection.GetErrors().Clear();
        return false;
    }
}

} // namespace

bool LocksNameTheirRun(ado::Connection& connection)
{
    return Answers(connection, L"SELECT SessionId, LoginName FROM Locking WHERE 1 = 0");
}

bool StoresItemWriters(ado::Connection& connection)
{
    return Answers(connection, L"SELECT ModifiedBy, ModifiedWith FROM BaseFoodName WHERE 1 = 0");
}

LockColumns LockColumnsOf(ado::Connection& connection)
{
    // One probe for a database that is up to date, the usual case.
    if (Answers(connection, L"SELECT SessionId, LoginName, ServerPid, ServerStart FROM Locking WHERE 1 = 0"))
        return LockColumns::ServerSession;
    return LocksNameTheirRun(connection) ? LockColumns::Run : LockColumns::UserOnly;
}

void UpgradeSchema(const _ConnectionPtr& connection)
{
    if (!connection || !connection->IsOpen())
        return;
    {
        std::lock_guard lock(g_upgradedMutex);
        if (!g_upgraded.insert(connection->GetConnectionString()).second)
            return;
    }
    try {
        // A connection object of its own on the same database connection, so
        // that a refused statement leaves no error on the caller's object.
        _ConnectionPtr own = ado::Connection::Create();
        own->Open(connection->GetConnectionString());
        const bool postgres = own->GetProvider() == ado::Provider::PostgreSQL;
        const auto run = [&own](const wchar_t* statement) {
            own->BeginTrans();
            try {
                own->Execute(statement);
                own->CommitTrans();
            } catch (const std::exception&) {
                own->RollbackTrans();
            }
        };
        // A column is added only where it is missing: a refused ALTER on
        // PostgreSQL would be logged by the server at every start.
        const LockColumns locks = LockColumnsOf(*own);
        if (locks == LockColumns::UserOnly)
            for (const wchar_t* statement : kRunUpgrades)
                run(statement);
        if (locks != LockColumns::ServerSession)
            for (const wchar_t* statement : kServerSessionUpgrades)
                run(statement);
        if (!StoresItemWriters(*own))
            for (const wchar_t* statement : kItemWriterUpgrades)
                run(statement);
        if (!Answers(*own, L"SELECT UserAdded, AdditionalUserAdded FROM RecipeAllergenStatement WHERE 1 = 0"))
            for (const wchar_t* statement : kAllergenStatementUpgrades)
                run(statement);
        if (!Answers(*own, L"SELECT IngrStmtFoods FROM Recipe WHERE 1 = 0"))
            for (const wchar_t* statement : kStatementFoodsUpgrades)
                run(statement);
        if (postgres)
            for (const wchar_t* statement : kPostgresUpgrades)
                run(statement);
        if (ado::IsConnectionLost(*own))
            throw std::runtime_error("The server ended the connection.");
    } catch (const std::exception&) {
        // Left as it is: see the declaration. What failed because the
        // database could not be reached is tried again with the next
        // connection, not taken for done.
        if (ado::IsConnectionLost(*connection)) {
            std::lock_guard lock(g_upgradedMutex);
            g_upgraded.erase(connection->GetConnectionString());
        }
    }
}

_CommandPtr GetSPCommand(_ConnectionPtr connection, const std::wstring& procedureName)
{
    static const std::wstring name = L"GetSPCommand";
    if (!connection)
        throw CAPIException(L"Database Connection pointer = NULL");
    if (const HRESULT hr = detail::TakeCreationFailure(); FAILED(hr))
        throw CAPIException(MakeAPIMessage(name), FormatHResult(hr));
    return detail::Guarded(name, [&] {
        _CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(connection);
        command->PutCommandText(procedureName);
        command->PutCommandType(ado::adCmdStoredProc);
        return command;
    });
}

void ExecuteSQLnoResults(_ConnectionPtr connection, const std::wstring& sql,
                         const std::vector<ado::Variant>& params)
{
    static const std::wstring name = L"ExecuteSQLnoResults";
    if (!connection)
        throw CAPIException(MakeAPIMessage(name, L"Missing connection pointer"));
    detail::Guarded(name, [&] {
        if (params.empty()) {
            ado::Variant affected;
            connection->Execute(sql, &affected,
                                static_cast<long>(ado::adCmdText) |
                                    static_cast<long>(ado::adExecuteNoRecords));
        } else {
            connection->Execute(sql, params);
        }
    });
}

void ExecuteSQLnoResults(_ConnectionPtr connection, const std::wstring& sql)
{
    ExecuteSQLnoResults(std::move(connection), sql, {});
}

_RecordsetPtr ExecuteSQLwithResults(_ConnectionPtr connection, const std::wstring& sql,
                                    const std::vector<ado::Variant>& params)
{
    static const std::wstring name = L"ExecuteSQLwithResults";
    if (!connection)
        throw CAPIException(MakeAPIMessage(name, L"Missing connection pointer"));
    if (const HRESULT hr = detail::TakeCreationFailure(); FAILED(hr))
        throw CAPIException(MakeAPIMessage(name), FormatHResult(hr));
    return detail::Guarded(name, [&] {
        _RecordsetPtr rs = ado::Recordset::Create();
        rs->PutCursorLocation(ado::adUseClient);
        rs->PutRefActiveConnection(connection);
        rs->PutParameters(params);
        rs->Open(sql, nullptr, ado::adOpenStatic, ado::adLockBatchOptimistic, ado::adCmdText);
        rs->PutActiveConnection(nullptr);
        return rs;
    });
}

_RecordsetPtr ExecuteSQLwithResults(_ConnectionPtr connection, const std::wstring& sql)
{
    return ExecuteSQLwithResults(std::move(connection), sql, {});
}

_RecordsetPtr ExecuteSQL(_ConnectionPtr connection, const std::wstring& sql, int withResults)
{
    if (withResults != 0)
        return ExecuteSQLwithResults(std::move(connection), sql);
    ExecuteSQLnoResults(std::move(connection), sql);
    return nullptr;
}

} // namespace daxLayer
