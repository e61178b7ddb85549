#pragma once
// A transaction (a savepoint inside the caller's) that is rolled back unless
// it is committed: routines that change several tables use it so that a
// failure half-way leaves the database as it was.

#include "platform/ado/Ado.h"

namespace CPersist::detail {

class ScopedTransaction
{
public:
    explicit ScopedTransaction(_ConnectionPtr connection) : connection_(std::move(connection))
    {
        connection_->BeginTrans();
    }
    // failsTransaction: a statement failing inside fails the whole work
    // (which is rolled back) instead of being undone alone, so that a save
    // of many rows sends its rows and no savepoint for each (see
    // ado::Connection::BeginTrans).
    ScopedTransaction(_ConnectionPtr connection, bool failsTransaction) : connection_(std::move(connection))
    {
        connection_->BeginTrans(failsTransaction);
    }
    ~ScopedTransaction()
    {
        if (open_) {
            try {
                connection_->RollbackTrans();
            } catch (...) {
                // The failure that brought us here is what the caller reports.
            }
        }
    }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    void Commit()
    {
        open_ = false;
        connection_->CommitTrans();
    }

private:
    _ConnectionPtr connection_;
    bool open_ = true;
};

// Rolls back a transaction the caller began (begun says whether it did; it is
// cleared). A failing rollback is passed over: the failure that led here is
// the one the caller reports.
inline void RollBackQuietly(const _ConnectionPtr& connection, bool& begun)
{
    if (!begun)
        return;
    begun = false;
    try {
        connection->RollbackTrans();
    } catch (...) {
        // See above.
    }
}

// Runs body (returning 0 for success) in a transaction: committed on 0,
// rolled back on any other result or an exception (which passes on).
template <typename Body>
int Transacted(const _ConnectionPtr& connection, Body&& body)
{
    ScopedTransaction transaction(connection);
    const int result = body();
    if (result == 0)
        transaction.Commit();
    return result;
}

} // namespace CPersist::detail
