#pragma once
// A database with users and roles on both backends: real roles on
// PostgreSQL (unique names per test, dropped afterwards), the user and role
// tables on SQLite. ActAs makes the connection work as a user.

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"
#include "tests/support/TestDatabase.h"

#include <QRandomGenerator>

#include <cstdlib>
#include <string>
#include <vector>

namespace korvana::test {

class SecurityFixture : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Database().LoadSchema();
        CPersist::RegisterDatabaseProcedures();
        conn_ = Connect();
        prefix_ = L"kv" + std::to_wstring(QRandomGenerator::global()->bounded(100000, 999999)) + L"_";
        if (Pg()) {
            conn_->Execute(L"GRANT ALL ON ALL TABLES IN SCHEMA public TO PUBLIC");
            conn_->Execute(L"GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO PUBLIC");
        }
    }

    void TearDown() override
    {
        ado::testing::SetLocalDatabaseUser(L"");
        if (conn_ && Pg())
            conn_->Execute(L"RESET ROLE");
        conn_.reset();
        BackendTest::TearDown();
        if (!created_.empty()) {
            auto admin = ado::Connection::Create();
            admin->Open(win::Utf8ToWide(std::getenv("KORVANA_TEST_PG")));
            for (auto it = created_.rbegin(); it != created_.rend(); ++it)
                admin->Execute(L"DROP ROLE IF EXISTS " + *it);
        }
    }

    bool Pg() const { return GetParam() == Backend::PostgreSQL; }

    // The backend's name for a test's user or role.
    std::wstring Name(const std::wstring& name) const { return Pg() ? prefix_ + name : name; }

    void AddUser(const std::wstring& user)
    {
        if (Pg()) {
            conn_->Execute(L"CREATE ROLE " + Name(user) + L" LOGIN");
            created_.push_back(Name(user));
        } else {
            conn_->Execute(L"INSERT INTO SecurityUser (UserName, IsLogin, IsOwner) VALUES (?, ?, ?)",
                           {ado::Variant::FromString(user), ado::Variant::FromBool(true),
                            ado::Variant::FromBool(false)});
        }
    }

    void AddRole(const std::wstring& role)
    {
        if (Pg()) {
            conn_->Execute(L"CREATE ROLE " + Name(role) + L" NOLOGIN");
            created_.push_back(Name(role));
        } else {
            conn_->Execute(L"INSERT INTO SecurityRole (RoleName) VALUES (?)",
                           {ado::Variant::FromString(role)});
        }
    }

    void Grant(const std::wstring& role, const std::wstring& user)
    {
        if (Pg())
            conn_->Execute(L"GRANT " + Name(role) + L" TO " + Name(user));
        else
            conn_->Execute(L"INSERT INTO SecurityRoleMember (RoleName, UserName) VALUES (?, ?)",
                           {ado::Variant::FromString(role), ado::Variant::FromString(user)});
    }

    // On SQLite the user also becomes the database's owner when asked.
    void MakeOwner(const std::wstring& user)
    {
        if (!Pg())
            conn_->Execute(L"UPDATE SecurityUser SET IsOwner = ? WHERE UserName = ?",
                           {ado::Variant::FromBool(true), ado::Variant::FromString(user)});
    }

    // Makes the user a database administrator: on PostgreSQL a role that
    // holds the database owner's role, on SQLite a user marked as owner.
    void MakeAdministrator(const std::wstring& user)
    {
        if (!Pg()) {
            MakeOwner(user);
            return;
        }
        _RecordsetPtr rs = conn_->Query(L"SELECT CAST(pg_get_userbyid(datdba) AS TEXT) AS Owner "
                                        L"FROM pg_database WHERE datname = current_database()");
        conn_->Execute(L"GRANT " + ado::sql::QuoteIdentifier(rs->GetValue(L"Owner").String()) + L" TO " +
                       Name(user));
    }

    void ActAs(const std::wstring& user)
    {
        if (Pg())
            conn_->Execute(L"SET ROLE " + Name(user));
        else
            ado::testing::SetLocalDatabaseUser(user);
    }

    _ConnectionPtr conn_;
    std::wstring prefix_;
    std::vector<std::wstring> created_;
};

} // namespace korvana::test
