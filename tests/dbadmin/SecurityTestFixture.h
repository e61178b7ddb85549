#pragma once
// A database with the program's schema on both backends, worked on as its
// administrator: the server's superuser on PostgreSQL, the owner row
// "admin" on SQLite. Every PostgreSQL role a test makes is named with a
// prefix of its own and dropped when the test ends, after the database; the
// database's user role is one of them.

#include "dbadmin/DatabaseSecurity.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"
#include "tests/support/TestDatabase.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <vector>

namespace korvana::test {

inline std::wstring W(const std::string& text)
{
    return win::Utf8ToWide(text);
}

class DatabaseSecurity : public BackendTest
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
        prefix_ = "kv" + std::to_string(QRandomGenerator::global()->bounded(100000, 999999)) + "_";
        dbadmin::testing::SetDatabaseUserRole(Name("users"));
        Made(Name("users"));
        if (!Pg()) {
            ado::testing::SetLocalDatabaseUser(L"admin");
            conn_->Execute(L"INSERT INTO SecurityUser (UserName, IsLogin, IsOwner) VALUES ('admin', 1, 1)");
        }
    }

    void TearDown() override
    {
        dbadmin::testing::SetDatabaseUserRole("");
        ado::testing::SetLocalDatabaseUser(L"");
        conn_.reset();
        BackendTest::TearDown();
        if (made_.empty())
            return;
        auto admin = ado::Connection::Create();
        admin->Open(W(std::getenv("KORVANA_TEST_PG")));
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            admin->Execute(L"DROP ROLE IF EXISTS " + ado::sql::QuoteIdentifier(W(*it)));
    }

    bool Pg() const { return GetParam() == Backend::PostgreSQL; }
    // A name of this test (prefixed on PostgreSQL, where roles are the server's).
    std::string Name(const std::string& name) const { return Pg() ? prefix_ + name : name; }
    // Remembers a role to drop at the end (PostgreSQL only).
    std::string Made(const std::string& name)
    {
        if (Pg())
            made_.push_back(name);
        return name;
    }

    // A new connection to the test database as the login (PostgreSQL).
    _ConnectionPtr ConnectAs(const std::string& login) const
    {
        QStringList parts = QString::fromStdWString(Database().ConnectionString()).split(u';');
        for (QString& part : parts) {
            if (part.startsWith(QStringLiteral("User ID="), Qt::CaseInsensitive))
                part = QStringLiteral("User ID=") + QString::fromStdString(login);
        }
        auto c = ado::Connection::Create();
        c->Open(parts.join(u';').toStdWString());
        return c;
    }

    long Count(const std::wstring& sql, const std::vector<ado::Variant>& params = {})
    {
        auto rs = conn_->Query(sql, params);
        std::int64_t n = 0;
        rs->GetValue(L"N").ToInt64(n);
        return static_cast<long>(n);
    }

    void AddGroup(std::int32_t key, std::int32_t parent)
    {
        conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (?, ?, 4)",
                       {ado::Variant::FromI4(key), ado::Variant::FromString(L"G" + std::to_wstring(key))});
        if (parent != 0)
            conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (?, ?)",
                           {ado::Variant::FromI4(parent), ado::Variant::FromI4(key)});
    }

    void Permit(std::int32_t group, const std::string& role, std::int32_t level)
    {
        conn_->Execute(
            L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (?, ?, ?)",
            {ado::Variant::FromI4(group), ado::Variant::FromUtf8(role), ado::Variant::FromI4(level)});
    }

    _ConnectionPtr conn_;
    std::string prefix_;
    std::vector<std::string> made_;
};

} // namespace korvana::test
