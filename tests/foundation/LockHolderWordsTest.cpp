#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/services/LogonUserName.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <string>

using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

// Who holds an item is said by the database login the holder works under:
// a lock of this login in another run is "another copy of the program of
// login", a lock of another login is another user's, whatever account of
// the operating system either runs under. On PostgreSQL the program the
// holder works with (the program, a tool, a query window) is named too.
class LockHolderWordsTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Database().LoadSchema();
        conn_ = Connect();
    }
    void TearDown() override
    {
        second_.reset();
        if (conn_ != nullptr && !role_.empty()) {
            conn_->Execute(L"REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role_);
            conn_->Execute(L"REVOKE CONNECT ON DATABASE " + database_ + L" FROM " + role_);
            conn_->Execute(L"DROP ROLE " + role_);
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // A connection under another login of the server, made once; on SQLite,
    // which has no logins, the login a lock row names is what differs.
    _ConnectionPtr SecondLogin()
    {
        if (GetParam() != Backend::PostgreSQL)
            return Connect();
        if (second_ != nullptr)
            return second_;
        role_ = L"korvana_words_" + std::to_wstring(QRandomGenerator::global()->bounded(100000, 999999));
        database_ =
            L"\"" +
            conn_->Execute(L"SELECT current_database() AS Name", nullptr, 0)->GetValue(L"Name").String() +
            L"\"";
        conn_->Execute(L"CREATE ROLE " + role_ + L" LOGIN");
        conn_->Execute(L"GRANT CONNECT ON DATABASE " + database_ + L" TO " + role_);
        conn_->Execute(L"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + role_);
        std::wstring connectionString = Database().ConnectionString();
        const auto user = connectionString.find(L"User ID=");
        EXPECT_NE(user, std::wstring::npos);
        const auto end = connectionString.find(L';', user);
        connectionString.replace(user, end == std::wstring::npos ? std::wstring::npos : end - user,
                                 L"User ID=" + role_);
        second_ = ado::Connection::Create();
        second_->Open(connectionString);
        return second_;
    }

    _ConnectionPtr conn_;
    _ConnectionPtr second_;
    std::wstring role_;
    std::wstring database_;
};

TEST_P(LockHolderWordsTest, TheHolderIsNamedByItsLoginAndItsProgram)
{
    const bool postgres = GetParam() == Backend::PostgreSQL;
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000310, 'Syrup Mix', 2)");
    const std::string ownLogin = CPersist::OwnLockLogin(conn_);
    const std::string ownUser = GetLogonUserName();
    const std::string thisProgram = QCoreApplication::applicationName().toStdString();
    ASSERT_FALSE(thisProgram.empty());

    enum class Kind
    {
        Program, // another copy of this program
        Tool,    // a tool of the program's, on a session of its own
        Psql,    // a query window, whose user wrote the row by hand
    };
    const struct
    {
        bool sameLogin;
        bool sameUser;
        Kind kind;
        // What is said on SQLite, which does not know the holder's program,
        // and on PostgreSQL ("%L" the holder's login, "%P" this program).
        const char* onFile;
        const char* onServer;
    } cases[] = {
        {true, true, Kind::Program, "another copy of the program of %L",
         "another copy of the program of %L (%P)"},
        {true, false, Kind::Program, "another copy of the program of %L",
         "another copy of the program of %L (%P)"},
        {false, true, Kind::Program, "another user (%L)", "another user (%L, with %P)"},
        {false, false, Kind::Program, "another user (%L)", "another user (%L, with %P)"},
        {true, true, Kind::Tool, "another copy of the program of %L", "another program of %L (korvana-db)"},
        {true, false, Kind::Tool, "another copy of the program of %L", "another program of %L (korvana-db)"},
        {false, true, Kind::Tool, "another user (%L)", "another user (%L, with korvana-db)"},
        {false, false, Kind::Tool, "another user (%L)", "another user (%L, with korvana-db)"},
        {true, true, Kind::Psql, "another copy of the program of %L", "another program of %L (psql)"},
        {true, false, Kind::Psql, "another copy of the program of %L", "another program of %L (psql)"},
        {false, true, Kind::Psql, "another user (%L)", "another user (%L, with psql)"},
        {false, false, Kind::Psql, "another user (%L)", "another user (%L, with psql)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sameLogin ? "same login, " : "another login, ") +
                     (c.sameUser ? "same account, " : "another account, ") +
                     (c.kind == Kind::Program ? "the program"
                      : c.kind == Kind::Tool  ? "a tool"
                                              : "psql"));
        // A session of its own (connections of one thread to one place
        // share one).
        _ConnectionPtr holder = SecondLogin();
        if (c.sameLogin) {
            holder = ado::Connection::Create();
            holder->Open(Database().ConnectionString() + L";");
        }
        std::string login = ownLogin;
        if (!c.sameLogin) {
            login = "kitchen2";
            if (postgres) {
                std::string error;
                ASSERT_EQ(CPersist::GetDatabaseUserName(holder, login, error), 0) << error;
            }
        }
        ASSERT_EQ(c.sameLogin, login == ownLogin);
        if (postgres && c.kind != Kind::Program)
            holder->Execute(std::wstring(L"SET application_name = '") +
                            (c.kind == Kind::Tool ? L"korvana-db" : L"psql") + L"'");
        const std::string user = c.sameUser ? ownUser : "otherhost\\zed";
        if (c.kind == Kind::Psql) {
            holder->Execute(
                std::wstring(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, LoginName") +
                    (postgres ? L", ServerPid, ServerStart" : L"") + L") VALUES (2000310, ?, 'desk', ?" +
                    (postgres ? L", pg_backend_pid(), (SELECT to_char(backend_start AT TIME ZONE 'UTC', "
                                L"'YYYYMMDDHH24MISSUS') FROM pg_stat_activity WHERE pid = pg_backend_pid())"
                              : L"") +
                    L")",
                {ado::Variant::FromUtf8(user), ado::Variant::FromUtf8(login)});
        } else {
            CLockedRecordInfo take;
            take.Key = 2000310;
            take.UserName = user;
            take.Session = "otherhost|boot|4711|1";
            take.LoginName = login;
            ASSERT_EQ(CPersist::LockItem(holder, take, true), 0) << take.ErrorText;
        }

        std::string words;
        ASSERT_EQ(CPersist::GetOtherHolder(conn_, 2000310, words), 0);
        std::string expected = postgres ? c.onServer : c.onFile;
        expected.replace(expected.find("%L"), 2, login);
        if (const auto program = expected.find("%P"); program != std::string::npos)
            expected.replace(program, 2, thisProgram);
        EXPECT_EQ(words, expected);
        // The question of a window that opens the item says the same.
        CLockedRecordInfo open;
        open.Key = 2000310;
        open.UserName = ownUser;
        open.Session = "thishost|boot|1|1";
        open.LoginName = ownLogin;
        ASSERT_EQ(CPersist::LockItem(conn_, open, true), 0) << open.ErrorText;
        EXPECT_FALSE(CPersist::HoldsLock(open, ownUser, "thishost|boot|1|1"));
        EXPECT_EQ(CPersist::DescribeLockHolder(open, ownLogin), expected);

        conn_->Execute(L"DELETE FROM Locking");
        if (postgres)
            holder->Execute(L"RESET application_name");
    }
}

KORVANA_ON_BOTH_BACKENDS(LockHolderWordsTest);

} // namespace
