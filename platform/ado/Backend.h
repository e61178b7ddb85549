#pragma once
// Internal: one physical database connection over QtSql, shared by every
// Connection object of the same connection string on the same thread, and the
// conversions between the stand-in's values and Qt's.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ServerWait.h"
#include "platform/ado/Variant.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ado::detail {

struct Registry;

// What SQLite's wait for the database file another holds needs: the thread
// that runs the connection's statements (null where the calling thread runs
// them) and the file.
struct FileBusyContext
{
    StatementThread* thread = nullptr;
    std::string path;
};

// Who holds the database file at the path for writing, where the system's
// table of file locks names a process other than this one: "another copy of
// the program of vm\root (process 4242)", "the program "sqlite3" of
// vm\root (process 4242)"; empty otherwise.
std::wstring NameFileWriter(const std::string& path);

struct ColumnInfo
{
    std::wstring name;
    std::uint16_t type = VT_EMPTY; // the column's value type; VT_EMPTY when unknown
    bool hidden = false;           // fetched only to write the row back
};

struct Snapshot
{
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
};

struct StatementResult
{
    bool returnsRows = false;
    Snapshot snapshot;
    long rowsAffected = 0;
};

struct TableInfo
{
    bool exists = false;
    std::wstring name;
    std::vector<std::wstring> primaryKey; // column names, in key order
};

// Whether a failing statement inside a transaction is undone alone, for Run.
enum class StatementRecovery
{
    ByLevel, // as the innermost transaction level says
    Never,   // the caller's transaction decides
    Always,  // a failure the caller handles and goes on after
};

// Where a thread has a statement thread (see ServerWait.h), every member
// that reaches the QtSql objects runs there, the calling thread waiting; the
// connection's other state is only ever used by one of the two at a time.
class Physical
{
public:
    // Runs on the statement thread when one is given.
    Physical(const ConnectionString& cs, std::wstring registryKey, Registry& registry,
             std::shared_ptr<StatementThread> thread);
    // A new connection for the registry's thread, opened on its statement
    // thread once the thread has a wait presenter.
    static std::shared_ptr<Physical> Open(const ConnectionString& cs, const std::wstring& registryKey,
                                          Registry& registry);
    ~Physical();
    Physical(const Physical&) = delete;
    Physical& operator=(const Physical&) = delete;

    Provider GetProvider() const { return provider_; }
    // The connection string the registry keeps the connection under.
    const std::wstring& Key() const { return key_; }
    // On the statement thread only, when there is one.
    QSqlDatabase Database() const;
    bool IsOpen();

    // Runs one statement with '?' placeholders bound to the values. Inside a
    // transaction on PostgreSQL, a failing statement is rolled back alone (as
    // on a server that does not abort the whole transaction) when recovery
    // asks for it: each such statement costs a savepoint and its release.
    StatementResult Run(const std::wstring& sql, const std::vector<Variant>& params, long timeoutSeconds,
                        StatementRecovery recovery = StatementRecovery::ByLevel);

    int Depth() const { return depth_; }
    // Opens a level. undoneAlone: whether a statement failing inside it (and
    // inside the levels it holds that say nothing of their own) is undone
    // alone; otherwise the failure fails the whole transaction, and only the
    // levels' own savepoints are sent. Empty: as the enclosing level (undone
    // alone at the outermost).
    void Begin(std::optional<bool> undoneAlone = std::nullopt);
    void Commit();
    void Rollback();
    // action(true) once the work done so far is committed: at once outside a
    // transaction, else when the outermost transaction commits; action(false)
    // when the level it was given in rolls back or the connection closes first.
    void WhenCommitted(std::function<void(bool committed)> action);

    // Prepares the statement into the kept ones (throws on a statement the
    // database refuses); Run with parameters uses it from then on.
    void Keep(const std::wstring& sql);

    // The table's existence and primary key, as the catalog says; kept for
    // the session. Throws when the catalog cannot be read.
    // A copy: what is kept may be dropped by the next statement.
    TableInfo Table(const std::wstring& name);
    void InvalidateSchema();
    // The kept statements let go of (on a server, each deallocated there).
    void DropStatements();

    // The first failure raised on this connection since its outermost
    // transaction began (or since it opened), leaving out statements whose
    // failure the caller handles and goes on after: what a failed save
    // reports as its reason, ahead of the failures that followed from it.
    void NoteFailure(const std::wstring& description)
    {
        if (!firstFailure_)
            firstFailure_ = description;
    }
    const std::optional<std::wstring>& FirstFailure() const { return firstFailure_; }

    // PostgreSQL: the server ended the connection (it stopped or restarted,
    // or the network dropped it). Never on SQLite.
    bool Lost();
    // Outside a transaction, reconnects a lost connection, dropping what
    // belonged to the lost session; throws (ErrorKind::Connection) when the
    // server cannot be reached. Inside one, leaves it as it is.
    void EnsureConnected();

    ComError MakeError(const QSqlError& error, const std::wstring& context = {}) const;

private:
    // Whether the QtSql objects are another thread's: the member runs there.
    bool OffThread() const { return thread_ != nullptr && !thread_->IsCurrent(); }
    // Runs work on the statement thread, saying what is waited for and the
    // most the wait may last (0 unknown), and then, on the calling thread,
    // the actions the work settled; returns or throws as the work did.
    template <class Work>
    auto Serve(const wchar_t* what, double limitSeconds, Work&& work) -> decltype(work())
    {
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                thread_->Run(work, what, limitSeconds, provider_ == Provider::PostgreSQL);
                RunSettled();
            } else {
                auto result = thread_->Run(work, what, limitSeconds, provider_ == Provider::PostgreSQL);
                RunSettled();
                return result;
            }
        } catch (...) {
            RunSettled();
            throw;
        }
    }
    void RunSettled();
    // The most a statement with this timeout may wait, for the waiting window.
    double StatementLimit(long seconds) const;
    std::shared_ptr<StatementThread> thread_;
    Registry* registry_;
    // Actions of WhenCommitted that a level settled on the statement thread,
    // to run on the calling thread.
    std::vector<std::pair<std::function<void(bool)>, bool>> settled_;

    // Holds every wait on the server while it lives to the limit: past it,
    // the connection's socket is shut down and the wait fails as on a lost
    // connection. Nested limits leave the outermost one in force.
    class WaitLimit;
    WaitLimit Bound(long seconds);
    std::uint64_t limit_ = 0; // the wait armed by the outermost limit; 0 for none
    bool limited_ = false;
    // What reaches this connection's server again (see WaitLimit).
    std::string reconnect_;

    void ApplyTimeout(long seconds);
    // PostgreSQL: while the program gives up waits for locks
    // (GiveUpLockWaits), the session waits for no row another holds.
    void ApplyLockWait();
    bool noLockWait_ = false;
    // PostgreSQL: opens the connection within the connection's limit, from
    // its first byte to the driver's last set-up statement; throws
    // (ErrorKind::Connection) when it cannot, the database left closed.
    void OpenServer(QSqlDatabase& db);
    // PostgreSQL: what every session of the program runs with; throws
    // (ErrorKind::Connection) when the server does not take it.
    void ApplySessionSettings();
    // SQLite: makes and keeps the stored folded names (sql::FoldedColumns):
    // the column and its index where a table lacks them (a database made
    // before them, or by the schema, whose script holds PostgreSQL's index),
    // this connection's triggers that write them, and, when repairStale is
    // set, the names another tool stored without folding them. Leaves the
    // database as it is when it cannot (the lookups then miss those names).
    void KeepFoldedNames(bool repairStale);
    void Exec(const QString& sql);

    Provider provider_;
    std::wstring key_;
    // Opened with Mode=ReadOnly: SQLite reads the file as it stands.
    bool readOnly_ = false;
    // The SQLite database file, as an absolute path (empty on PostgreSQL).
    std::wstring file_;
    // What SQLite's wait for the file another holds is told (see
    // WaitWhileFileBusy); it lives as long as the connection's handle.
    std::unique_ptr<FileBusyContext> fileBusy_;
    // A statement changed the schema: KeepFoldedNames runs before the next
    // statement that does not.
    bool foldPending_ = false;
    QString name_;
    int depth_ = 0;
    // Per open level, outermost first: whether its failing statements are
    // undone alone.
    std::vector<bool> undoneAlone_;
    // On PostgreSQL: a statement failed without a savepoint of its own, so
    // the server has aborted the transaction; only a rollback (of the whole
    // or of a level) ends that, and a commit must not pass for one.
    bool aborted_ = false;
    // The actions waiting for each open level, outermost first.
    std::vector<std::vector<std::function<void(bool)>>> waiting_;
    // Ends the level at index level (0 the outermost) and every level inside it.
    void SettleLevel(std::size_t level, bool committed);
    long timeout_ = -1;
    std::optional<std::wstring> firstFailure_;
    // Statements with parameters, prepared once per connection: PostgreSQL
    // would otherwise prepare, run and drop each one in three round trips.
    // Their result columns are kept with them once read, since reading the
    // names and declared types again for every run cost as much as the run.
    struct KeptStatement
    {
        std::unique_ptr<QSqlQuery> query;
        std::vector<ColumnInfo> columns;
        bool columnsKnown = false;
    };
    std::map<std::wstring, KeptStatement> statements_;
    // On SQLite the transaction statements (BEGIN, COMMIT, SAVEPOINT ...) are
    // kept prepared too: preparing them again cost more than running them,
    // six times for every item an import writes. PostgreSQL cannot prepare
    // them, and there a statement is a round trip anyway.
    std::map<QString, std::unique_ptr<QSqlQuery>> control_;
    KeptStatement& Prepared(const std::wstring& sql);
};

// The connections of one thread.
// The password this session's user set for the login of the connection
// string (SetSessionPassword), if any.
std::optional<std::wstring> SessionPassword(const std::wstring& connectionString);
// The server, port, database and login of a PostgreSQL connection string,
// with the password the session set for it; throws (ErrorKind::Connection)
// on a port that is no number. Empty and -1: what libpq's environment gives.
struct ServerParameters
{
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
};
ServerParameters ServerParametersOf(const ConnectionString& cs, const std::wstring& connectionString);
// The same, on the driver's connection.
void SetServerParameters(QSqlDatabase& db, const ConnectionString& cs, const std::wstring& connectionString);

struct Registry
{
    std::map<std::wstring, std::weak_ptr<Physical>> connections;
    // The tables' descriptions read from the catalog, by connection string:
    // read once for the session, not again for every physical connection
    // the same database gets; dropped when this program changes the schema.
    std::map<std::wstring, std::map<std::wstring, TableInfo>> tables;
    // Where the thread's connections run their statements, once the thread
    // has a wait presenter.
    std::shared_ptr<StatementThread> thread;

    // A server that let a wait run out is not asked again by the same
    // command: a command meets the outage in statement after statement, and
    // each attempt to connect again would wait its whole limit, holding the
    // command (or its error handling) for minutes. So for the rest of the
    // command, attempts to connect to it fail at once, as one that waited
    // would. A command ends when the thread's event loop next waits for
    // something to do (the program waits for the user: a tool's run is one
    // command), or, on a thread without an event loop, after the
    // connection's limit: the next command tries the server again.
    void NoteSilent(const std::wstring& key);
    bool Silent(const std::wstring& key);
    // Counts the ends of the thread's commands from then on (once the
    // thread has an event loop; again for a new one).
    void WatchCommands();

private:
    struct Silence
    {
        std::uint64_t command;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex silenceMutex_;
    std::map<std::wstring, Silence> silent_;
    // Bumped on the thread itself, read where its statements run.
    std::atomic<std::uint64_t> commands_{0};
    std::atomic<bool> commandsWatched_{false};
    QPointer<QAbstractEventDispatcher> watched_;
    std::unique_ptr<QObject> commandWatch_;
};

// The shared physical connection for a connection string on this thread.
std::shared_ptr<Physical> AcquirePhysical(const std::wstring& connectionString);

QVariant ToQt(const Variant& value, Provider provider);
Variant FromQt(const QVariant& value, std::uint16_t columnType);
// The value type of a declared column type ("SMALLINT", "TIMESTAMP", ...).
std::uint16_t TypeFromDeclaration(const QString& declared);

} // namespace ado::detail
