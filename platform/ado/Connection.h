#pragma once
// A connection to the program's database. Connections of the same connection
// string on the same thread share one physical connection, so the helpers of
// a save see the save's transaction; BeginTrans nests through savepoints.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ComError.h"
#include "platform/ado/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {

namespace detail {
class Physical;
struct StatementResult;
enum class StatementRecovery;
} // namespace detail

// The statements this process has sent to its databases so far: each
// statement, prepare, transaction command and savepoint, catalog look-ups
// included. Benchmarks compare it around the work they measure.
std::uint64_t StatementsSent();

class Connection;
class Recordset;
class Command;
class PreparedStatement;

// One entry of a connection's error list.
struct Error
{
    std::wstring description;
    LONG number = 0; // the result code
    std::string sqlState;

    const std::wstring& Description() const { return description; }
    LONG Number() const { return number; }
};

// The errors of the last failing operation on a connection.
class Errors
{
public:
    long Count() const { return static_cast<long>(items_.size()); }
    const Error& Item(long index) const; // throws ComError (ItemNotFound) out of range
    void Clear() { items_.clear(); }
    void Add(Error e) { items_.push_back(std::move(e)); }

private:
    std::vector<Error> items_;
};

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    static std::shared_ptr<Connection> Create();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void PutCursorLocation(int location) { cursorLocation_ = location; }
    int GetCursorLocation() const { return cursorLocation_; }
    // Seconds a statement may run; 0 waits for ever. Applied on PostgreSQL;
    // SQLite waits up to its busy timeout for locks.
    void PutCommandTimeout(long seconds) { commandTimeout_ = seconds; }
    long GetCommandTimeout() const { return commandTimeout_; }

    // Credentials belong in the connection string; a user or password passed
    // here is added to it.
    void Open(const std::wstring& connectionString, const std::wstring& userId = L"",
              const std::wstring& password = L"", long options = adConnectUnspecified);
    void Close();
    bool IsOpen() const { return physical_ != nullptr; }
    Provider GetProvider() const;
    const std::wstring& GetConnectionString() const { return connectionString_; }

    // Runs a statement. With adExecuteNoRecords in the options nothing is
    // returned; otherwise a statement that returns rows gives a read-only
    // recordset holding them, any other statement a closed recordset.
    std::shared_ptr<Recordset> Execute(const std::wstring& text, Variant* recordsAffected, long options);

    // Runs a statement with its '?' placeholders bound to the values, in
    // order; returns the number of rows changed.
    long Execute(const std::wstring& text, const std::vector<Variant>& params = {});
    // The same for a statement whose failure the caller expects and goes on
    // after (a key already taken): inside any transaction, a failure undoes
    // this statement alone.
    long ExecuteUndoableAlone(const std::wstring& text, const std::vector<Variant>& params = {});
    // Runs a query with bound values and returns its rows as a read-only
    // recordset that no longer needs the connection.
    std::shared_ptr<Recordset> Query(const std::wstring& text, const std::vector<Variant>& params = {});
    // Runs a script of statements separated by ';' (DDL). The column type
    // AUTOKEY becomes an automatically numbered integer primary key.
    void ExecuteScript(const std::wstring& script);
    // A statement prepared once and run many times (bulk loads). Inside a
    // transaction on PostgreSQL a failing run spoils the transaction: roll back.
    std::shared_ptr<PreparedStatement> Prepare(const std::wstring& text);

    // Returns the new nesting level (1 for the outermost transaction). A
    // statement failing inside it is undone alone and the transaction goes
    // on, as on a server that keeps it (on PostgreSQL each statement then
    // costs a savepoint and its release), unless an enclosing level said
    // otherwise.
    long BeginTrans();
    // The same, saying how a statement failing inside the level (and inside
    // the levels it holds) ends: with failsTransaction, it fails the whole
    // transaction (the caller rolls back; a commit then fails) and only the
    // work itself is sent: what a save of many rows uses. A statement whose
    // failure the caller handles and goes on after runs through
    // ExecuteUndoableAlone.
    long BeginTrans(bool failsTransaction);
    void CommitTrans();
    void RollbackTrans();
    // Levels this connection object has open.
    int TransactionLevel() const { return ownLevels_; }
    // action(true) once the work done so far on the database connection is
    // committed (at once outside a transaction), action(false) if it is
    // rolled back instead.
    void WhenCommitted(std::function<void(bool committed)> action);

    Errors& GetErrors() { return errors_; }

    // Internal: used by recordsets and commands on this connection.
    detail::Physical& PhysicalConnection();
    detail::StatementResult RunStatement(const std::wstring& sql, const std::vector<Variant>& params);
    [[noreturn]] void Fail(const ComError& error);

private:
    Connection() = default;
    detail::StatementResult RunStatement(const std::wstring& sql, const std::vector<Variant>& params,
                                         detail::StatementRecovery recovery);
    // Begins a transaction level; undoneAlone as Physical::Begin takes it.
    long BeginLevel(std::optional<bool> undoneAlone);

    std::shared_ptr<detail::Physical> physical_;
    std::wstring connectionString_;
    int cursorLocation_ = adUseServer;
    long commandTimeout_ = 30;
    int ownLevels_ = 0;
    // The last commit failed and ended the transaction (it was rolled back).
    bool commitEndedTransaction_ = false;
    Errors errors_;
};

class PreparedStatement
{
public:
    ~PreparedStatement();
    long Execute(const std::vector<Variant>& params);

private:
    friend class Connection;
    struct Impl;
    explicit PreparedStatement(std::shared_ptr<Connection> connection, const std::wstring& text);
    std::unique_ptr<Impl> impl_;
};

} // namespace ado
