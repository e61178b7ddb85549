/*
 * Runs statements and nested transactions for connection objects that may share one physical
 * connection. Execute, Query, scripts and the parameter overloads all go through RunStatement,
 * which hands the text to the physical connection and turns a failure into an entry in the error
 * list plus a throw; prepared statements take their own path to the same Run. Each object counts
 * in ownLevels_ the levels it began itself, so it ends no more than those, while the physical
 * connection keeps the depth over all its sharers. Open must come before any of this.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"

#include "platform/ado/Backend.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace ado {

const Error& Errors::Item(long index) const
{
    // Positions count from zero: with two errors held, 0 and 1 are accepted, while -1 and 2 throw.
    if (index < 0 || index >= Count())
        throw ComError(ADO_E_ITEMNOTFOUND, L"There is no error at that position.", ErrorKind::ItemNotFound);
    return items_[static_cast<std::size_t>(index)];
}

namespace {

// Atomic, so threads can read and set the limits without a lock. The starting values come from the
// defaults in WaitLimits, which therefore stand in one place.
std::atomic<long> g_connectSeconds{WaitLimits{}.connectSeconds};
std::atomic<long> g_commandSeconds{WaitLimits{}.commandSeconds};
std::atomic<long> g_graceSeconds{WaitLimits{}.graceSeconds};

} // namespace

WaitLimits GetWaitLimits()
{
    return {g_connectSeconds.load(), g_commandSeconds.load(), g_graceSeconds.load()};
}

void SetWaitLimits(const WaitLimits& limits)
{
    // A connect limit below 2 is raised: 0 or 1 is stored as 2, while 10 stays 10. The other two
    // limits are stored as given.
    g_connectSeconds = std::max(limits.connectSeconds, 2L);
    g_commandSeconds = limits.commandSeconds;
    g_graceSeconds = limits.graceSeconds;
}

std::shared_ptr<Connection> Connection::Create()
{
    // The constructor is private, so std::make_shared cannot reach it. The object must be owned by
    // a shared_ptr, because Execute and Prepare call shared_from_this.
    auto connection = std::shared_ptr<Connection>(new Connection());
    // Copied once: a later SetWaitLimits leaves this connection's timeout as it is.
    connection->commandTimeout_ = GetWaitLimits().commandSeconds;
    return connection;
}

Connection::~Connection()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; the physical connection rolls back
        // whatever is left when it closes.
    }
}

void Connection::Open(const std::wstring& connectionString, const std::wstring& userId,
                      const std::wstring& password, long)
{
    if (physical_)
        Fail(ComError(ADO_E_OPERATIONNOTALLOWED, L"The connection is already open.", ErrorKind::Closed));
    std::wstring text = connectionString;
    // Added behind the caller's text because ConnectionString::Parse lets the last of a repeated
    // key win, so a user given here replaces one in the string.
    if (!userId.empty())
        text += L";User ID=" + userId;
    if (!password.empty())
        text += L";Password=" + password;
    try {
        physical_ = detail::AcquirePhysical(text);
    } catch (const ComError& e) {
        Fail(e);
    }
    // Keeps the text as the caller passed it, without the user and password added above, so
    // GetConnectionString does not show those arguments.
    connectionString_ = connectionString;
    errors_.Clear();
}

void Connection::Close()
{
    // Undoes only the levels this object began; those of other objects on the same physical
    // connection stay open. RollbackTrans lowers the count before it does its work, so the loop
    // comes to an end.
    while (ownLevels_ > 0)
        RollbackTrans();
    physical_.reset();
}

Provider Connection::GetProvider() const
{
    if (!physical_)
        throw ComError(ADO_E_OPERATIONNOTALLOWED, L"The connection is not open.", ErrorKind::Closed);
    // This const method throws directly above instead of through Fail, which changes the error
    // list.
    return physical_->GetProvider();
}

detail::Physical& Connection::PhysicalConnection()
{
    if (!physical_)
        Fail(ComError(ADO_E_OPERATIONNOTALLOWED, L"The connection is not open.", ErrorKind::Closed));
    return *physical_;
}

void Connection::Fail(const ComError& error)
{
    // What the database said, not the stand-in's own refusals of a use
    // (no current row, no such field), which code asks for and goes on after.
    switch (error.Kind()) {
    case ErrorKind::NoCurrentRecord:
    case ErrorKind::ItemNotFound:
    case ErrorKind::NotUpdatable:
    case ErrorKind::Closed:
    case ErrorKind::TypeMismatch:
        break;
    default:
        // Noted on the physical connection, not on this object, so that FirstFailureInTransaction
        // finds it from any connection object sharing it.
        if (physical_)
            physical_->NoteFailure(error.Description().value_or(error.ErrorMessage()));
    }
    // The list holds the last failure alone, and is filled before the throw so that a handler can
    // already read it.
    errors_.Clear();
    errors_.Add(Error{error.Description().value_or(error.ErrorMessage()), error.Error(), error.SqlState()});
    throw error;
}

bool IsConnectionLost(const Connection& connection)
{
    // IsOpen comes first because PhysicalConnection would throw on a closed object. The cast is
    // needed since that method is not const: its failure path writes the error list.
    return connection.IsOpen() && const_cast<Connection&>(connection).PhysicalConnection().Lost();
}

std::optional<std::wstring> FirstFailureInTransaction(const Connection& connection)
{
    if (!connection.IsOpen())
        return std::nullopt;
    return const_cast<Connection&>(connection).PhysicalConnection().FirstFailure();
}

bool IsInTransaction(const Connection& connection)
{
    return connection.IsOpen() && const_cast<Connection&>(connection).PhysicalConnection().Depth() > 0;
}

bool IsServerConnectionString(const std::wstring& connectionString)
{
    // Asked while a failure is being described: a text that cannot be read
    // names no server.
    try {
        return ConnectionString::Parse(connectionString).GetProvider() == Provider::PostgreSQL;
    } catch (const ComError&) {
        return false;
    }
}

detail::StatementResult Connection::RunStatement(const std::wstring& sql, const std::vector<Variant>& params)
{
    return RunStatement(sql, params, detail::StatementRecovery::ByLevel);
}

detail::StatementResult Connection::RunStatement(const std::wstring& sql, const std::vector<Variant>& params,
                                                 detail::StatementRecovery recovery)
{
    detail::Physical& p = PhysicalConnection();
    try {
        return p.Run(sql, params, commandTimeout_, recovery);
    } catch (const ComError& e) {
        if (recovery == detail::StatementRecovery::Always) {
            // The caller handles it and goes on: not the reason of anything.
            errors_.Clear();
            errors_.Add(Error{e.Description().value_or(e.ErrorMessage()), e.Error(), e.SqlState()});
            // Rethrown here instead of through Fail, which would note the error as a reason for
            // the transaction's failure.
            throw;
        }
        Fail(e);
    }
}

std::shared_ptr<Recordset> Connection::Execute(const std::wstring& text, Variant* recordsAffected,
                                               long options)
{
    detail::StatementResult r = RunStatement(text, {});
    // Set before the early returns, so the count arrives even when no recordset is wanted. A
    // failing statement throws earlier and leaves the caller's variable untouched.
    if (recordsAffected != nullptr)
        *recordsAffected = Variant::FromI4(static_cast<std::int32_t>(r.rowsAffected));
    // In ADO adCmdUnspecified is -1, with every bit set, so the bit test alone would take it for
    // adExecuteNoRecords.
    if (options != adCmdUnspecified && (options & adExecuteNoRecords) != 0)
        return nullptr;
    if (!r.returnsRows)
        return Recordset::Create();
    return Recordset::FromSnapshot(std::move(r.snapshot), shared_from_this());
}

long Connection::Execute(const std::wstring& text, const std::vector<Variant>& params)
{
    return RunStatement(text, params).rowsAffected;
}

long Connection::ExecuteUndoableAlone(const std::wstring& text, const std::vector<Variant>& params)
{
    return RunStatement(text, params, detail::StatementRecovery::Always).rowsAffected;
}

std::shared_ptr<Recordset> Connection::Query(const std::wstring& text, const std::vector<Variant>& params)
{
    detail::StatementResult r = RunStatement(text, params);
    // Passing no connection is what detaches the recordset; Execute passes this object instead.
    return Recordset::FromSnapshot(std::move(r.snapshot), nullptr);
}

void Connection::ExecuteScript(const std::wstring& script)
{
    const Provider provider = GetProvider();
    // Statements run one by one and the first failure throws, so those after it are not run. No
    // transaction is begun here: a caller wanting all or nothing begins one around the script.
    for (const std::wstring& statement : sql::SplitStatements(script))
        RunStatement(sql::TranslateDdl(statement, provider), {});
}

long Connection::BeginTrans()
{
    return BeginLevel(std::nullopt);
}

long Connection::BeginTrans(bool failsTransaction)
{
    // The meaning is turned round: failsTransaction true becomes undoneAlone false. The overload
    // without an argument passes nullopt, which states no choice.
    return BeginLevel(!failsTransaction);
}

long Connection::BeginLevel(std::optional<bool> undoneAlone)
{
    detail::Physical& p = PhysicalConnection();
    try {
        p.Begin(undoneAlone);
    } catch (const ComError& e) {
        Fail(e);
    }
    // Counted only once Begin has succeeded, so a failed begin leaves no level for Close to roll
    // back.
    ++ownLevels_;
    commitEndedTransaction_ = false;
    // The depth covers all sharers: if another object already has one level open, the first begin
    // here returns 2 while TransactionLevel gives 1.
    return p.Depth();
}

void Connection::CommitTrans()
{
    detail::Physical& p = PhysicalConnection();
    if (ownLevels_ == 0)
        Fail(ComError(E_FAIL, L"No transaction was begun on this connection.", ErrorKind::Statement));
    --ownLevels_;
    try {
        p.Commit();
    } catch (const ComError& e) {
        // A commit that fails rolls the transaction back: the rollback its
        // caller then asks for (try ... commit, catch: rollback) has nothing
        // left to do, and must not put a failure of its own in the place of
        // the commit's.
        if (p.Depth() == 0) {
            ownLevels_ = 0;
            commitEndedTransaction_ = true;
        }
        Fail(e);
    }
}

void Connection::RollbackTrans()
{
    detail::Physical& p = PhysicalConnection();
    // Excuses a single rollback after such a commit; a second one fails as having no transaction.
    // BeginLevel clears the flag too, so it cannot hide a mistake in a later transaction.
    if (ownLevels_ == 0 && commitEndedTransaction_) {
        commitEndedTransaction_ = false;
        return;
    }
    if (ownLevels_ == 0)
        Fail(ComError(E_FAIL, L"No transaction was begun on this connection.", ErrorKind::Statement));
    --ownLevels_;
    try {
        p.Rollback();
    } catch (const ComError& e) {
        Fail(e);
    }
}

void Connection::WhenCommitted(std::function<void(bool committed)> action)
{
    PhysicalConnection().WhenCommitted(std::move(action));
}

// The statement itself is kept by the physical connection with the others
// it runs, so preparing the same insert again for every item costs a look-up.
struct PreparedStatement::Impl
{
    // Shared ownership keeps the connection object alive as long as the statement, even when the
    // caller drops its own pointer.
    std::shared_ptr<Connection> connection;
    std::wstring text;
};

PreparedStatement::PreparedStatement(std::shared_ptr<Connection> connection, const std::wstring& text)
    : impl_(std::make_unique<Impl>())
{
    impl_->connection = std::move(connection);
    impl_->text = text;
    detail::Physical& p = impl_->connection->PhysicalConnection();
    try {
        p.Keep(text);
    } catch (const ComError& e) {
        impl_->connection->Fail(e);
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
PreparedStatement::~PreparedStatement() = default;

long PreparedStatement::Execute(const std::vector<Variant>& params)
{
    // Fetched anew on each run instead of being stored, so a run after Close fails with the
    // closed-connection error and not through a dangling reference.
    detail::Physical& p = impl_->connection->PhysicalConnection();
    try {
        // As before: a failing insert is not rolled back alone; the caller's
        // transaction decides.
        return p
            .Run(impl_->text, params, impl_->connection->GetCommandTimeout(),
                 detail::StatementRecovery::Never)
            .rowsAffected;
    } catch (const ComError& e) {
        impl_->connection->Fail(e);
    }
}

std::shared_ptr<PreparedStatement> Connection::Prepare(const std::wstring& text)
{
    return std::shared_ptr<PreparedStatement>(new PreparedStatement(shared_from_this(), text));
}

} // namespace ado
