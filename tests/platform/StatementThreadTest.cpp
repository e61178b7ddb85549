// A thread with a wait presenter (the interface thread) runs its statements
// on a thread of their own: transactions, their levels and the actions
// waiting for them behave as on a thread that runs them itself, the actions
// running on the calling thread; a wait of more than a second is announced
// through the presenter, which the waiting thread calls throughout. A thread
// without one learns who held a row its statement waited for all the same.

#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ServerWait.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"
#include "tests/support/TestDatabase.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

using namespace ado;
using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

class Recorder : public WaitPresenter
{
public:
    struct Call
    {
        WaitState state;
        std::thread::id thread;
    };
    void KeepPainting(const WaitState& state) override
    {
        calls.push_back({state, std::this_thread::get_id()});
    }
    void Finished() override { ++finished; }

    std::vector<Call> calls;
    int finished = 0;
};

class OffThreadStatements : public BackendTest
{
protected:
    // Runs the work on a thread of its own that has the recorder as its
    // presenter, so that every connection it opens is made there.
    void OnWaitingThread(const std::function<void()>& work)
    {
        std::thread waiting([&] {
            SetWaitPresenter(recorder_);
            work();
            SetWaitPresenter(nullptr);
        });
        waiting.join();
    }

    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

std::vector<long> Keys(const _ConnectionPtr& connection)
{
    std::vector<long> keys;
    _RecordsetPtr rs = connection->Query(L"SELECT ItemKey FROM Item ORDER BY ItemKey");
    for (; !rs->GetEndOfFile(); rs->MoveNext())
        keys.push_back(rs->GetValue(L"ItemKey").I4());
    return keys;
}

TEST_P(OffThreadStatements, TransactionsTheirLevelsAndTheirActionsBehaveAsOnTheCallingThread)
{
    OnWaitingThread([&] {
        const std::thread::id caller = std::this_thread::get_id();
        _ConnectionPtr conn = Connect();
        conn->ExecuteScript(L"CREATE TABLE Item (ItemKey INTEGER PRIMARY KEY, Name VARCHAR(60) NOT NULL)");
        // A second connection object of the same string shares the
        // connection, its transaction and its levels.
        _ConnectionPtr helper = Connect();
        const auto insert = [](const _ConnectionPtr& c, long key) {
            c->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)",
                       {Variant::FromI4(key), Variant::FromString(L"item " + std::to_wstring(key))});
        };
        std::vector<std::pair<std::string, bool>> settled;
        const auto note = [&](const std::string& name) {
            return [&settled, &caller, name](bool committed) {
                EXPECT_EQ(std::this_thread::get_id(), caller) << name;
                settled.emplace_back(name, committed);
            };
        };

        EXPECT_EQ(conn->BeginTrans(), 1);
        insert(conn, 1);
        conn->WhenCommitted(note("outer"));
        EXPECT_EQ(helper->BeginTrans(), 2);
        insert(helper, 2);
        helper->WhenCommitted(note("undone"));
        helper->RollbackTrans();
        EXPECT_EQ(settled, (std::vector<std::pair<std::string, bool>>{{"undone", false}}));
        EXPECT_EQ(helper->BeginTrans(), 2);
        insert(helper, 3);
        // A key already taken fails alone; the transaction goes on.
        EXPECT_THROW(helper->ExecuteUndoableAlone(L"INSERT INTO Item (ItemKey, Name) VALUES (1, 'again')"),
                     ComError);
        helper->WhenCommitted(note("kept"));
        helper->CommitTrans();
        EXPECT_EQ(settled.size(), 1u) << "an inner level is only part of the transaction";
        conn->CommitTrans();
        EXPECT_EQ(settled, (std::vector<std::pair<std::string, bool>>{
                               {"undone", false}, {"outer", true}, {"kept", true}}));
        EXPECT_EQ(Keys(helper), (std::vector<long>{1, 3}));

        // A statement failing in a level that fails the transaction: the
        // commit fails, and nothing of it is stored.
        EXPECT_EQ(conn->BeginTrans(true), 1);
        insert(conn, 4);
        EXPECT_THROW(insert(conn, 1), ComError);
        EXPECT_THROW(conn->CommitTrans(), ComError);
        EXPECT_EQ(conn->TransactionLevel(), 0);
        EXPECT_EQ(Keys(conn), (std::vector<long>{1, 3}));

        // A row written back through an updatable recordset (the table's key
        // read from the catalog).
        _RecordsetPtr rs = Recordset::Create();
        rs->PutCursorLocation(adUseClient);
        rs->PutRefActiveConnection(conn);
        rs->Open(L"SELECT * FROM Item WHERE ItemKey = 3", nullptr, adOpenKeyset, adLockOptimistic,
                 adCmdUnspecified);
        rs->PutValue(L"Name", Variant::FromString(L"renamed"));
        rs->Update();
        EXPECT_EQ(conn->Query(L"SELECT Name FROM Item WHERE ItemKey = 3")->GetValue(L"Name").String(),
                  L"renamed");
        conn->Execute(L"DROP TABLE Item");
    });
    // Every statement above answers at once: nothing was announced.
    EXPECT_TRUE(std::none_of(recorder_->calls.begin(), recorder_->calls.end(),
                             [](const Recorder::Call& call) { return call.state.announce; }));
}

// A statement that waits (for a lock another program holds on the file, for
// a server that answers slowly) keeps the waiting thread free: its
// presenter is called throughout, every few hundredths of a second, and
// after a second the wait is announced with what it waits for and its limit.
TEST_P(OffThreadStatements, AWaitOfMoreThanASecondIsAnnouncedWhileTheWaitingThreadStaysFree)
{
    constexpr auto kHeld = std::chrono::milliseconds(1500);
    const bool sqlite = GetParam() == Backend::SQLite;
    sqlite3* holder = nullptr;
    if (sqlite) {
        // Another program writing to the file.
        const std::wstring file =
            ConnectionString::Parse(Database().ConnectionString()).GetOr(L"data source", L"");
        ASSERT_EQ(sqlite3_open(QString::fromStdWString(file).toUtf8().constData(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    std::thread release([&] {
        if (holder == nullptr)
            return;
        std::this_thread::sleep_for(kHeld);
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    std::chrono::duration<double> waited{};
    long commandTimeout = 0;
    OnWaitingThread([&] {
        _ConnectionPtr conn = Connect();
        conn->PutCommandTimeout(5);
        commandTimeout = conn->GetCommandTimeout();
        const auto start = std::chrono::steady_clock::now();
        if (sqlite) {
            EXPECT_NO_THROW(conn->Execute(L"CREATE TABLE Waited (WaitedKey INTEGER PRIMARY KEY)"));
            conn->Execute(L"DROP TABLE Waited");
        } else {
            EXPECT_NO_THROW(conn->Query(L"SELECT pg_sleep(1.5)"));
        }
        waited = std::chrono::steady_clock::now() - start;
    });
    release.join();
    if (holder != nullptr)
        sqlite3_close(holder);

    EXPECT_GE(waited.count(), 1.4);
    const std::vector<Recorder::Call>& calls = recorder_->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_GE(recorder_->finished, 1);
    const auto announced = std::find_if(calls.begin(), calls.end(),
                                        [](const Recorder::Call& call) { return call.state.announce; });
    ASSERT_NE(announced, calls.end());
    EXPECT_GE(announced->state.elapsedSeconds, kAnnounceWaitAfterSeconds);
    EXPECT_LE(announced->state.elapsedSeconds, kAnnounceWaitAfterSeconds + 0.3);
    EXPECT_EQ(announced->state.what, sqlite ? L"to store the changes" : L"to answer a query");
    // A database file another program holds is waited for as long as the
    // file's wait lasts, and the window says so; a server's limit is the
    // command timeout and the grace the server has to cancel it, and a
    // server that answers ends the statement at the command timeout.
    if (sqlite) {
        EXPECT_EQ(announced->state.cause, WaitState::Cause::FileHeld);
    }
    EXPECT_EQ(announced->state.limitSeconds,
              sqlite ? static_cast<double>(FileWaitSeconds())
                     : static_cast<double>(commandTimeout + GetWaitLimits().graceSeconds));
    EXPECT_EQ(announced->state.answeredLimitSeconds, sqlite ? 0.0 : static_cast<double>(commandTimeout));
    // Called throughout: no gap between two calls as long as half a second.
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i].state.elapsedSeconds - calls[i - 1].state.elapsedSeconds, 0.5) << i;
    EXPECT_GE(calls.back().state.elapsedSeconds, 1.3);
    EXPECT_EQ(calls.front().thread, calls.back().thread);
}

KORVANA_ON_BOTH_BACKENDS(OffThreadStatements);

// A thread without a presenter (a tool's, a worker's) runs its statements
// where it is, and learns all the same who held a row its statement waited
// for: the server's session named with its login, program and process, for
// the writer's own sentence. A quick statement learns of nobody. Before, only
// a waiting window's thread learned it, and korvana-db import said "another
// session".
class UnwatchedStatements : public BackendTest
{
};

TEST_P(UnwatchedStatements, AStatementThatWaitedOnAHeldRowLearnsWhoHeldIt)
{
    ASSERT_EQ(GetWaitPresenter(), nullptr);
    _ConnectionPtr conn = Connect();
    conn->ExecuteScript(L"CREATE TABLE Item (ItemKey INTEGER PRIMARY KEY, Name VARCHAR(60) NOT NULL)");
    conn->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (1, 'held')", nullptr, 0);
    conn->Query(L"SELECT ItemKey FROM Item WHERE ItemKey = 1")->Close();
    EXPECT_EQ(TakeLastWaitHolder(), L"") << "a quick statement was held by nobody";

    // Another session holds the row in an open transaction (a connection of
    // another thread is a session of its own).
    std::wstring login;
    std::wstring pid;
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::thread holder([&, text = Database().ConnectionString()] {
        try {
            _ConnectionPtr other = Connection::Create();
            other->Open(text);
            _RecordsetPtr who =
                other->Query(L"SELECT current_user::text AS Login, pg_backend_pid()::text AS Pid");
            login = who->GetValue(L"Login").String();
            pid = who->GetValue(L"Pid").String();
            who->Close();
            other->BeginTrans();
            other->Query(L"SELECT ItemKey FROM Item WHERE ItemKey = 1 FOR UPDATE")->Close();
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            other->RollbackTrans();
            other->Close();
        } catch (const std::exception& failure) {
            ADD_FAILURE() << failure.what();
        }
        holding = true;
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    conn->PutCommandTimeout(1);
    bool failed = false;
    try {
        conn->Execute(L"UPDATE Item SET Name = 'changed' WHERE ItemKey = 1", nullptr, 0);
    } catch (const std::exception&) {
        failed = true;
    }
    release = true;
    holder.join();
    EXPECT_TRUE(failed) << "the row was held for longer than the statement may wait";
    const std::wstring held = TakeLastWaitHolder();
    EXPECT_EQ(held.rfind(L"the session of the login \"" + login + L"\" (", 0), 0u)
        << QString::fromStdWString(held).toStdString();
    EXPECT_NE(held.find(L"process " + pid), std::wstring::npos)
        << QString::fromStdWString(held).toStdString();
    EXPECT_EQ(TakeLastWaitHolder(), L"") << "taken once";
}

KORVANA_ON_SERVER_ONLY(UnwatchedStatements);

// On a database file, the program another user or copy runs that holds the
// file for writing (here the sqlite3 shell, in a transaction of its own) is
// named with its user and process, where the system's table of file locks
// tells: before, only "another program held the database file" was said.
class UnwatchedFileStatements : public BackendTest
{
};

TEST_P(UnwatchedFileStatements, AStatementThatWaitedOnAHeldFileLearnsWhichProgramHeldIt)
{
    ASSERT_EQ(GetWaitPresenter(), nullptr);
    _ConnectionPtr conn = Connect();
    conn->ExecuteScript(L"CREATE TABLE Item (ItemKey INTEGER PRIMARY KEY, Name VARCHAR(60) NOT NULL)");
    const std::wstring file =
        ConnectionString::Parse(Database().ConnectionString()).GetOr(L"data source", L"");
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QString::fromStdWString(file)});
    ASSERT_TRUE(shell.waitForStarted(10000)) << shell.errorString().toStdString();
    shell.write("BEGIN IMMEDIATE;\nSELECT 'holding';\n");
    QByteArray said;
    while (!said.contains("holding") && shell.waitForReadyRead(10000))
        said += shell.readAllStandardOutput();
    ASSERT_TRUE(said.contains("holding")) << shell.readAllStandardError().toStdString();
    const std::string process = std::to_string(shell.processId());

    const WaitLimits kept = GetWaitLimits();
    SetWaitLimits({kept.connectSeconds, 1, kept.graceSeconds});
    TakeLastWaitHolder();
    bool failed = false;
    try {
        conn->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (1, 'waited')", nullptr, 0);
    } catch (const std::exception&) {
        failed = true;
    }
    SetWaitLimits(kept);
    shell.write("COMMIT;\n.quit\n");
    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(10000));
    EXPECT_TRUE(failed) << "the file was held for longer than the statement may wait";
    const std::string user = [] {
        const passwd* entry = ::getpwuid(::getuid());
        return entry != nullptr ? std::string(entry->pw_name) : std::string();
    }();
    EXPECT_EQ(TakeLastWaitHolder(),
              win::Utf8ToWide("the program \"sqlite3\" of " + win::GetWorkstationName() + "\\" + user +
                              " (process " + process + ")"));
}

KORVANA_ON_FILE_ONLY(UnwatchedFileStatements);

// The waiting window names the program that holds the file while it waits,
// as the failure after it does: before, the window said "Another program"
// throughout and only the failure named the sqlite3 shell.
class WatchedFileStatements : public OffThreadStatements
{
};

TEST_P(WatchedFileStatements, TheWaitingWindowLearnsWhichProgramHoldsTheFile)
{
    const std::wstring file = ConnectionString::Parse(Database().ConnectionString()).GetOr(L"data source", L"");
    {
        _ConnectionPtr conn = Connect();
        conn->ExecuteScript(L"CREATE TABLE Item (ItemKey INTEGER PRIMARY KEY, Name VARCHAR(60) NOT NULL)");
    }
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QString::fromStdWString(file)});
    ASSERT_TRUE(shell.waitForStarted(10000)) << shell.errorString().toStdString();
    shell.write("BEGIN IMMEDIATE;\nSELECT 'holding';\n");
    QByteArray said;
    while (!said.contains("holding") && shell.waitForReadyRead(10000))
        said += shell.readAllStandardOutput();
    ASSERT_TRUE(said.contains("holding")) << shell.readAllStandardError().toStdString();
    const std::string process = std::to_string(shell.processId());

    const WaitLimits kept = GetWaitLimits();
    SetWaitLimits({kept.connectSeconds, 2, kept.graceSeconds});
    bool failed = false;
    OnWaitingThread([&] {
        _ConnectionPtr conn = Connect();
        try {
            conn->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (1, 'waited')", nullptr, 0);
        } catch (const std::exception&) {
            failed = true;
        }
    });
    SetWaitLimits(kept);
    shell.write("COMMIT;\n.quit\n");
    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(10000));
    EXPECT_TRUE(failed) << "the file was held for longer than the statement may wait";
    const std::string user = [] {
        const passwd* entry = ::getpwuid(::getuid());
        return entry != nullptr ? std::string(entry->pw_name) : std::string();
    }();
    const std::wstring named = win::Utf8ToWide("the program \"sqlite3\" of " + win::GetWorkstationName() + "\\" +
                                               user + " (process " + process + ")");
    const std::vector<Recorder::Call>& calls = recorder_->calls;
    ASSERT_FALSE(calls.empty());
    const auto first = std::find_if(calls.begin(), calls.end(),
                                    [&](const Recorder::Call& call) { return call.state.holder == named; });
    ASSERT_NE(first, calls.end()) << "no call named the shell; the last said \""
                                  << win::WideToUtf8(calls.back().state.holder) << "\"";
    EXPECT_EQ(first->state.cause, WaitState::Cause::FileHeld);
    // Named a moment after the wait began, and throughout from then on.
    EXPECT_LE(first->state.elapsedSeconds, 1.0);
    for (auto call = first; call != calls.end(); ++call)
        if (call->state.cause == WaitState::Cause::FileHeld) {
            EXPECT_EQ(call->state.holder, named) << call->state.elapsedSeconds;
        }
}

KORVANA_ON_FILE_ONLY(WatchedFileStatements);

} // namespace
