// A PostgreSQL server that goes away under open connections and comes back:
// the connections serve again, and nothing learnt while the server was away
// is kept (a table first looked at then is writable afterwards); a
// transaction the outage broke fails whole and is never finished on a new
// connection outside it.

#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "tests/support/HoldingProxy.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/TestDatabase.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ado;
using korvana::test::Backend;
using korvana::test::BackendTest;
using korvana::test::HoldingProxy;
using korvana::test::OwnPostgresServer;

namespace {

using Seconds = std::chrono::duration<double>;

class ServerOutage : public BackendTest
{
protected:
    static void SetUpTestSuite() { server_ = new OwnPostgresServer(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        KORVANA_REQUIRE_OWN_SERVER(server_);
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        conn_->ExecuteScript(L"CREATE TABLE Seen (SeenKey INTEGER PRIMARY KEY, Name TEXT);"
                             L"CREATE TABLE Unseen (UnseenKey INTEGER PRIMARY KEY, Name TEXT);"
                             L"INSERT INTO Seen (SeenKey, Name) VALUES (1, 'before');"
                             L"INSERT INTO Unseen (UnseenKey, Name) VALUES (1, 'before')");
    }
    void TearDown() override
    {
        // The next test, and the database's removal, need the server.
        if (server_ != nullptr)
            server_->Thaw();
        if (server_->Available() && !server_->Running()) {
            EXPECT_TRUE(server_->Start()) << server_->Problem();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // Rewrites the row's name through an updatable recordset, as the
    // program's saves do.
    static void Rename(const _ConnectionPtr& connection, const std::wstring& table, const wchar_t* name)
    {
        _RecordsetPtr rs = Recordset::Create();
        rs->PutCursorLocation(adUseClient);
        rs->PutRefActiveConnection(connection);
        rs->Open(L"SELECT * FROM " + table, nullptr, adOpenKeyset, adLockOptimistic, adCmdUnspecified);
        rs->PutValue(L"Name", Variant::FromString(name));
        rs->Update();
    }
    std::wstring NameIn(const std::wstring& table)
    {
        return conn_->Query(L"SELECT Name FROM " + table)->GetValue(L"Name").String();
    }
    // The kind of the error the work throws; Other when it throws none.
    template <typename Work>
    static ErrorKind FailureOf(Work&& work)
    {
        try {
            work();
        } catch (const ComError& e) {
            return e.Kind();
        }
        return ErrorKind::Other;
    }

    // The test's database through the proxy.
    std::wstring ThroughProxy(const HoldingProxy& proxy) const
    {
        std::vector<std::pair<std::wstring, std::wstring>> parts;
        const ConnectionString direct = ConnectionString::Parse(Database().ConnectionString());
        for (const auto& [key, value] : direct.Values())
            if (key != L"server" && key != L"port")
                parts.emplace_back(key, value);
        parts.emplace_back(L"server", L"127.0.0.1");
        parts.emplace_back(L"port", std::to_wstring(proxy.Port()));
        return ConnectionString::Compose(parts);
    }

    static OwnPostgresServer* server_;
    _ConnectionPtr conn_;
};

OwnPostgresServer* ServerOutage::server_ = nullptr;

TEST_P(ServerOutage, ConnectionsServeAgainAndForgetWhatTheyLearntWhileTheServerWasAway)
{
    // Before: a kept (prepared) statement and a table whose key is known.
    const std::wstring byKey = L"SELECT Name FROM Seen WHERE SeenKey = ?";
    EXPECT_EQ(conn_->Query(byKey, {Variant::FromI4(1)})->GetValue(L"Name").String(), L"before");
    Rename(conn_, L"Seen", L"seen before");

    ASSERT_TRUE(server_->Stop()) << server_->Problem();
    EXPECT_EQ(FailureOf([&] { conn_->Query(byKey, {Variant::FromI4(1)}); }), ErrorKind::Connection);
    EXPECT_TRUE(IsConnectionLost(*conn_));
    // A table first looked at now: nothing can be learnt about it.
    EXPECT_EQ(FailureOf([&] { Rename(conn_, L"Unseen", L"never"); }), ErrorKind::Connection);
    // A new connection says the server cannot be reached.
    EXPECT_EQ(FailureOf([&] { Connect(); }), ErrorKind::Connection);

    ASSERT_TRUE(server_->Start()) << server_->Problem();
    // The connection held through the outage serves again, its kept
    // statement included, and the table looked at during the outage is
    // writable, on it and on a connection of its own.
    EXPECT_EQ(conn_->Query(byKey, {Variant::FromI4(1)})->GetValue(L"Name").String(), L"seen before");
    EXPECT_FALSE(IsConnectionLost(*conn_));
    EXPECT_NO_THROW(Rename(conn_, L"Unseen", L"after"));
    EXPECT_EQ(NameIn(L"Unseen"), L"after");
    EXPECT_NO_THROW(Rename(Connect(), L"Seen", L"seen after"));
    EXPECT_EQ(NameIn(L"Seen"), L"seen after");
}

TEST_P(ServerOutage, ATransactionTheOutageBrokeFailsWholeAndTheNextOneNestsAgain)
{
    const auto insert = [](const _ConnectionPtr& connection, int key) {
        connection->Execute(L"INSERT INTO Seen (SeenKey, Name) VALUES (?, 'in a transaction')",
                            {Variant::FromI4(key)});
    };
    const auto keys = [&] {
        std::vector<long> found;
        for (_RecordsetPtr rs = conn_->Query(L"SELECT SeenKey FROM Seen ORDER BY SeenKey");
             !rs->GetEndOfFile(); rs->MoveNext())
            found.push_back(rs->GetValue(L"SeenKey").I4());
        return found;
    };
    conn_->BeginTrans();
    insert(conn_, 10);
    _ConnectionPtr helper = Connect();
    helper->BeginTrans();
    insert(helper, 11);

    ASSERT_TRUE(server_->Stop()) << server_->Problem();
    ASSERT_TRUE(server_->Start()) << server_->Problem();
    // The server is back, but the transaction is gone: its helpers' work
    // fails instead of going to the database outside it.
    EXPECT_EQ(FailureOf([&] { insert(helper, 12); }), ErrorKind::Connection);
    EXPECT_EQ(FailureOf([&] { insert(Connect(), 13); }), ErrorKind::Connection);
    EXPECT_TRUE(IsConnectionLost(*conn_));
    EXPECT_ANY_THROW(helper->RollbackTrans());
    EXPECT_ANY_THROW(conn_->CommitTrans());
    EXPECT_EQ(conn_->TransactionLevel(), 0);

    // The next transaction runs on the connection opened again, its levels
    // as savepoints: the inner level rolled back, the outer committed.
    EXPECT_EQ(conn_->BeginTrans(), 1);
    insert(conn_, 20);
    EXPECT_EQ(helper->BeginTrans(), 2);
    insert(helper, 21);
    helper->RollbackTrans();
    EXPECT_EQ(helper->BeginTrans(), 2);
    insert(helper, 22);
    helper->CommitTrans();
    conn_->CommitTrans();
    EXPECT_EQ(keys(), (std::vector<long>{1, 20, 22}));
}

// The command's return to its event loop, which then waits for what comes
// next: the end of a command, for the data layer.
void EndTheCommand()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// A server that stops answering (its processes stopped, or the network to it
// silent) holds a statement no longer than the statement's limit and a few
// seconds: the statement fails as on a lost connection. For the rest of the
// command, attempts to connect to it fail at once (a command meets the
// outage in statement after statement); the next command tries it again and
// gives up within the connection's limit; and the first command after the
// server answers again is served at once, on the same connection.
TEST_P(ServerOutage, AServerThatStopsAnsweringEndsEveryWaitWithinItsLimit)
{
    constexpr long kCommandSeconds = 2;
    struct Limits
    {
        WaitLimits kept = GetWaitLimits();
        ~Limits() { SetWaitLimits(kept); }
    } limits;
    SetWaitLimits({3, limits.kept.commandSeconds, limits.kept.graceSeconds});
    const WaitLimits shortened = GetWaitLimits();
    const double statementBound = static_cast<double>(kCommandSeconds + shortened.graceSeconds) + 1.5;
    const double connectBound = static_cast<double>(shortened.connectSeconds) + 1.5;
    HoldingProxy proxy(server_->Port());
    ASSERT_GT(proxy.Port(), 0);
    const std::wstring throughProxy = ThroughProxy(proxy);

    std::wstring stored = L"before";
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP through a proxy that stops relaying" : "Unix socket, the server stopped");
        _ConnectionPtr connection = Connection::Create();
        connection->PutCursorLocation(adUseClient);
        connection->Open(tcp ? throughProxy : Database().ConnectionString());
        connection->PutCommandTimeout(kCommandSeconds);
        const std::wstring byKey = L"SELECT Name FROM Seen WHERE SeenKey = ?";
        const auto fails = [&] { return FailureOf([&] { connection->Query(byKey, {Variant::FromI4(1)}); }); };
        ASSERT_EQ(connection->Query(byKey, {Variant::FromI4(1)})->GetValue(L"Name").String(), stored);

        if (tcp) {
            proxy.Hold();
        } else {
            ASSERT_TRUE(server_->Freeze()) << server_->Problem();
        }
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(fails(), ErrorKind::Connection);
        double waited = Seconds(std::chrono::steady_clock::now() - start).count();
        EXPECT_LE(waited, statementBound);
        // It did wait for the statement's own limit: a slow answer is not an outage.
        EXPECT_GE(waited, static_cast<double>(kCommandSeconds));
        std::printf("A statement on a server that does not answer ended after %.1f s (bound %.1f s).\n",
                    waited, statementBound);
        EXPECT_TRUE(IsConnectionLost(*connection));
        // The same command's next statement, at once: no new wait.
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(fails(), ErrorKind::Connection);
        EXPECT_LE(Seconds(std::chrono::steady_clock::now() - start).count(), 1.0);
        // The next command connects again, and gives that up within its limit.
        EndTheCommand();
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(fails(), ErrorKind::Connection);
        waited = Seconds(std::chrono::steady_clock::now() - start).count();
        EXPECT_LE(waited, connectBound);
        EXPECT_GE(waited, static_cast<double>(shortened.connectSeconds) - 0.5);
        std::printf("Connecting to a server that does not answer ended after %.1f s (bound %.1f s).\n",
                    waited, connectBound);

        if (tcp) {
            proxy.Release();
        } else {
            ASSERT_TRUE(server_->Thaw());
        }
        // The first command after that is served: the same connection reads
        // and stores at once.
        EndTheCommand();
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(connection->Query(byKey, {Variant::FromI4(1)})->GetValue(L"Name").String(), stored);
        stored = tcp ? L"after the network" : L"after the server";
        EXPECT_NO_THROW(Rename(connection, L"Seen", stored.c_str()));
        EXPECT_LE(Seconds(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_EQ(NameIn(L"Seen"), stored);
    }
}

// A server that takes the connection and then stops answering at any moment
// of it: before the login, after it, at the driver's own set-up statement
// inside the opening, at a command's first statement, inside a fetch of many
// rows and at the commit. Each ends within its limit (the connection's, or
// the statement's and its grace) as a lost connection, and a transaction
// whose commit got no answer leaves nothing behind.
TEST_P(ServerOutage, AServerThatFallsSilentAtAnyMomentOfAConnectionEndsItWithinItsLimit)
{
    constexpr long kCommandSeconds = 2;
    struct Limits
    {
        WaitLimits kept = GetWaitLimits();
        ~Limits() { SetWaitLimits(kept); }
    } limits;
    SetWaitLimits({3, kCommandSeconds, limits.kept.graceSeconds});
    const WaitLimits shortened = GetWaitLimits();
    const double connectBound = static_cast<double>(shortened.connectSeconds) + 1.5;
    const double statementBound = static_cast<double>(kCommandSeconds + shortened.graceSeconds) + 1.5;
    using Phase = HoldingProxy::Phase;
    struct Case
    {
        const char* name;
        Phase phase;
        double bound;
    };
    const Case cases[] = {
        {"after the handshake", Phase::AfterHandshake, connectBound},
        {"after the login", Phase::AfterAuthentication, connectBound},
        {"at the driver's first set-up statement", Phase::AtFirstSetUpStatement, connectBound},
        {"at a command's first statement", Phase::AtFirstCommandStatement, statementBound},
        {"inside a fetch of many rows", Phase::InsideFetch, statementBound},
        {"at the commit", Phase::AtCommit, statementBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto proxy = std::make_unique<HoldingProxy>(server_->Port());
        ASSERT_GT(proxy->Port(), 0);
        proxy->HoldAt(c.phase);
        const std::wstring throughProxy = ThroughProxy(*proxy);
        // What a command does: connect, read many rows, store in a transaction.
        auto command = std::async(std::launch::async, [&]() -> ErrorKind {
            return FailureOf([&] {
                _ConnectionPtr connection = Connection::Create();
                connection->PutCursorLocation(adUseClient);
                connection->Open(throughProxy);
                _RecordsetPtr rows = connection->Query(L"SELECT g FROM generate_series(1, 5000) AS g");
                EXPECT_EQ(rows->GetRecordCount(), 5000);
                connection->BeginTrans();
                connection->Execute(L"INSERT INTO Seen (SeenKey, Name) VALUES (99, 'half')");
                connection->CommitTrans();
            });
        });
        const auto start = std::chrono::steady_clock::now();
        const bool ended = command.wait_for(Seconds(c.bound + 10)) == std::future_status::ready;
        const double waited = Seconds(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(ended) << "still waiting after " << waited << " s";
        EXPECT_TRUE(proxy->Triggered());
        // Gone, the proxy closes the program's end too: a wait without end ends.
        proxy.reset();
        EXPECT_EQ(command.get(), ErrorKind::Connection);
        EXPECT_LE(waited, c.bound);
        std::printf("Held %s: ended after %.1f s (bound %.1f s).\n", c.name, waited, c.bound);
        EXPECT_EQ(conn_->Query(L"SELECT COUNT(*) AS N FROM Seen WHERE SeenKey = 99")->GetValue(L"N").I4(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ServerOutage, ::testing::Values(Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
