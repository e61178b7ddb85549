/*
 * Exercises the login, user, role and group-permission functions of dbadmin, first without a
 * database (name rules, password verifier) and then through parameterized fixtures on PostgreSQL
 * and SQLite. The functions under test report through their return value, 0 for success and 1 for
 * refusal, and put the reason in an error string passed by reference; IsSQLLogin differs,
 * answering 1 for yes and 0 for no. The database tests change state through conn_, then read it
 * back with the loader functions or with direct SQL. Tests of what the server itself enforces open
 * further connections as the logins just made and run on PostgreSQL alone.
 */
#include "dbadmin/DatabaseSecurity.h"

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"
#include "tests/dbadmin/SecurityTestFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdlib>
#include <functional>

using ado::Variant;
using korvana::test::Backend;

namespace {

using korvana::test::DatabaseSecurity;
using korvana::test::W;

// The table pins both edges of the length rule, 60 characters accepted and 61 refused, and shows
// that letters outside ASCII pass while a leading digit does not. "PG_monitor" is refused in mixed
// case, so the reserved prefix has to be compared without regard to case.
TEST(SecurityNames, QuotesBlanksAndServerNamesAreRefused)
{
    const struct
    {
        std::string name;
        bool valid;
    } cases[] = {{"alice", true},
                 {"Ann.Lee-2@lab", true},
                 {"_x", true},
                 {"Über", true},
                 {std::string(60, 'a'), true},
                 {"", false},
                 {"a b", false},
                 {"a'b", false},
                 {"a\"b", false},
                 {"x\"; DROP ROLE y; --", false},
                 {"1abc", false},
                 {"tab\tname", false},
                 {"public", false},
                 {"PG_monitor", false},
                 {std::string(61, 'a'), false},
                 {"a;b", false},
                 {"back\\slash", false}};
    for (const auto& c : cases)
        EXPECT_EQ(dbadmin::IsValidSecurityName(c.name), c.valid) << c.name;
}

TEST(SecurityPasswords, VerifierIsDerivedWithPbkdf2OverSha256)
{
    // PBKDF2-HMAC-SHA256 of "passwd" with salt "salt" and one iteration
    // (the published test vector), the base of the verifier.
    EXPECT_EQ(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "passwd", "salt", 1, 32).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    // With salt and iteration count passed in, the verifier is repeatable and can be compared as
    // text. The 16-byte salt becomes 24 base64 characters ending in "==", which is the part
    // between the colon and the next dollar sign.
    const std::string verifier = dbadmin::ScramSha256Verifier("pencil", "0123456789abcdef", 4096);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "starts with". The same idiom is used for the prefix checks further down.
    EXPECT_EQ(verifier.rfind("SCRAM-SHA-256$4096:MDEyMzQ1Njc4OWFiY2RlZg==$", 0), 0u) << verifier;
    EXPECT_EQ(verifier.find("pencil"), std::string::npos);
    // Salt and count are the same in both calls, so a difference can come from the password alone.
    EXPECT_NE(verifier, dbadmin::ScramSha256Verifier("pencil2", "0123456789abcdef", 4096));
}

TEST_P(DatabaseSecurity, RefusedArgumentsReplaceTheErrorTextAndRunNothing)
{
    // A well-formed name, so that the cases with an empty password are refused for the password
    // and not for the name.
    const std::string name = Name("nobody");
    const struct
    {
        // Binds the arguments of one call and leaves the error string open, so that functions with
        // different parameter lists can share one loop.
        std::function<int(std::string&)> call;
        // Compared in full, including the leading space that these messages start with.
        std::string message;
    } cases[] = {
        {[&](std::string& e) { return dbadmin::GrantUserLogin(conn_, "", e); },
         " GrantUserLogin: user name is empty"},
        {[&](std::string& e) { return dbadmin::AddSQLLogin(conn_, "", "pw", e); },
         " AddSQLLogin: user name is empty"},
        {[&](std::string& e) { return dbadmin::AddSQLLogin(conn_, name, "", e); },
         " AddSQLLogin: password is empty"},
        {[&](std::string& e) { return dbadmin::SetSQLLoginPassword(conn_, "", "a", "b", e); },
         " SetSQLLoginPassword: user name is empty"},
        {[&](std::string& e) { return dbadmin::GrantUserAccess(conn_, "", e); },
         " GrantUserAccess: user name is empty"},
        {[&](std::string& e) { return dbadmin::CreateSQLUserLogin(conn_, "", "pw", e); },
         " CreateSQLUserLogin: user name is empty"},
        {[&](std::string& e) { return dbadmin::CreateSQLUserLogin(conn_, name, "", e); },
         " CreateSQLUserLogin: password is empty"},
        {[&](std::string& e) { return dbadmin::GrantNTUserAccess(conn_, "", e); },
         " GrantNTUserAccess: user name is empty"},
    };
    for (const auto& c : cases) {
        // Starts with text in it on purpose: the exact comparison below fails if a refusal appends
        // to the string instead of replacing it.
        std::string error = "earlier text";
        EXPECT_EQ(c.call(error), 1) << c.message;
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    // The empty-password cases above used this name; 0 here shows that none of them left a login
    // behind before refusing.
    EXPECT_EQ(dbadmin::IsSQLLogin(conn_, name, error), 0) << error;
    // A name with a quote, a blank or a statement in it never reaches the server.
    for (const std::string& bad : {Name("o'hara"), Name("two words"), Name("x\"; DROP ROLE postgres; --")}) {
        error.clear();
        EXPECT_EQ(dbadmin::AddRole(conn_, bad, error), 1) << bad;
        // Compares the start of the message and leaves open what follows it.
        EXPECT_EQ(error.rfind(" AddRole: role name is not valid", 0), 0u) << error;
        EXPECT_EQ(dbadmin::CreateSQLUserLogin(conn_, bad, "pw", error), 1) << bad;
    }
    dbadmin::RoleMap roles;
    ASSERT_EQ(dbadmin::LoadDatabaseRoles(conn_, roles, error), 0) << error;
    for (const auto& [uid, role] : roles)
        EXPECT_EQ(role.find(prefix_), std::string::npos) << role;
}

// Follows one user and one role through their whole life: create, list, refuse duplicates, leave
// the role, revoke. The order matters, since the duplicate checks need both names to exist still
// and the second revoke needs the first to have succeeded.
TEST_P(DatabaseSecurity, UsersAndRolesAreMadeListedAndRemoved)
{
    const std::string user = Made(Name("Ann.Lee"));
    const std::string role = Made(Name("Editors-1"));
    std::string error;
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "s3cret pass", error), 0) << error;
    ASSERT_EQ(dbadmin::AddRole(conn_, role, error), 0) << error;
    ASSERT_EQ(dbadmin::AddUserToRole(conn_, user, role, error), 0) << error;

    EXPECT_EQ(dbadmin::IsSQLLogin(conn_, user, error), 1) << error;
    dbadmin::UserMap users;
    ASSERT_EQ(dbadmin::LoadDatabaseUsers(conn_, users, error), 0) << error;
    // Must stay an ASSERT: the lines below dereference users.begin(), which is undefined on an
    // empty map. The count of one also means that the connection's own administrator is not
    // listed.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.begin()->second.Name, user);
    EXPECT_TRUE(users.begin()->second.IsSQLUser);
    dbadmin::RoleMap roles;
    ASSERT_EQ(dbadmin::LoadDatabaseRoles(conn_, roles, error), 0) << error;
    std::vector<std::string> names;
    for (const auto& [uid, name] : roles)
        names.push_back(name);
    EXPECT_NE(std::find(names.begin(), names.end(), role), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), dbadmin::DatabaseUserRole()), names.end());
    // The built-in "public" and the server's own "pg_" roles must be left out of the list, the
    // same names that IsValidSecurityName refuses.
    for (const std::string& name : names)
        EXPECT_FALSE(name == "public" || name.rfind("pg_", 0) == 0) << name;

    std::vector<std::string> held;
    ASSERT_EQ(dbadmin::LoadUserRoles(conn_, held, user, error), 0) << error;
    // Compares vectors, so the order counts as well as the content. The "users" role was never
    // added here by AddUserToRole; it comes with CreateSQLUserLogin.
    EXPECT_EQ(held, (std::vector<std::string>{Name("Editors-1"), Name("users")}));
    if (Pg()) {
        // The password reached the server only as a verifier.
        auto rs = conn_->Query(L"SELECT CAST(rolpassword AS TEXT) AS P FROM pg_authid WHERE rolname = ?",
                               {Variant::FromUtf8(user)});
        // Reads what the server stored, because the return value of CreateSQLUserLogin cannot show
        // in which form the password was sent.
        const std::string stored = win::WideToUtf8(rs->GetValue(L"P").String());
        EXPECT_EQ(stored.rfind("SCRAM-SHA-256$4096:", 0), 0u) << stored;
        EXPECT_EQ(stored.find("s3cret"), std::string::npos);
        EXPECT_EQ(error.find("s3cret"), std::string::npos);
        // A verifier made here is one the server keeps as it stands.
        const std::string mine = dbadmin::ScramSha256Verifier("pencil", "0123456789abcdef", 4096);
        // ALTER ROLE takes no bound parameters in PostgreSQL, so the name is quoted as an
        // identifier and the verifier is put in as a literal. PostgreSQL keeps a password string
        // as it stands only if it parses as a verifier and hashes it otherwise, so equality below
        // proves that the format is well formed.
        conn_->Execute(L"ALTER ROLE " + ado::sql::QuoteIdentifier(W(user)) + L" PASSWORD '" + W(mine) + L"'");
        rs = conn_->Query(L"SELECT CAST(rolpassword AS TEXT) AS P FROM pg_authid WHERE rolname = ?",
                          {Variant::FromUtf8(user)});
        EXPECT_EQ(win::WideToUtf8(rs->GetValue(L"P").String()), mine);
    }

    // A second login or role of the same name, in any case, fails at its
    // first step; the role every user gets stays.
    for (const std::string& taken : {user, Name("ANN.LEE"), role, Name("editors-1")}) {
        // Without the clear, "already exists" left over from the previous call could satisfy the
        // search even if this call wrote nothing.
        error.clear();
        // Tried with the role's name too: logins and roles share one set of names, so a login may
        // not take the name of a role, nor a role that of a login.
        EXPECT_EQ(dbadmin::CreateSQLUserLogin(conn_, taken, "other", error), 1) << taken;
        EXPECT_NE(error.find("already exists"), std::string::npos) << error;
        // The combined call names the step that failed, which shows that it stopped at making the
        // login and did not go on to grant access.
        EXPECT_NE(error.find(" AddSQLLogin "), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(dbadmin::AddRole(conn_, taken, error), 1) << taken;
        EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    }
    EXPECT_EQ(dbadmin::DeleteRole(conn_, dbadmin::DatabaseUserRole(), error), 1);
    // The string still held the "already exists" text from the loop, so the exact match also
    // proves that it was replaced.
    EXPECT_EQ(error, " DeleteRole: the role every user gets cannot be deleted");

    // The assignment yields a reference to error itself, so this clears the string and passes that
    // same string to the call.
    EXPECT_EQ(dbadmin::RemoveUserFromRole(conn_, user, role, error = ""), 0) << error;
    ASSERT_EQ(dbadmin::LoadUserRoles(conn_, held, user, error), 0) << error;
    // The vector held two roles before; exactly one now means that LoadUserRoles replaces the
    // content and does not append to it.
    EXPECT_EQ(held, std::vector<std::string>{Name("users")});
    EXPECT_EQ(dbadmin::RevokeUserAccess(conn_, user, error), 0) << error;
    // Revoking access takes the login away as well, not just the user of this database.
    EXPECT_EQ(dbadmin::IsSQLLogin(conn_, user, error), 0) << error;
    error.clear();
    EXPECT_EQ(dbadmin::RevokeUserAccess(conn_, user, error), 1);
    EXPECT_NE(error.find("is not a user of this database"), std::string::npos) << error;
}

// Gives the role a member, a group permission and a default-group row before deleting it, so that
// each place where its name is stored has something to remove. Only the member's tie to the role
// goes; the user and the "users" role remain.
TEST_P(DatabaseSecurity, DeleteRoleRemovesMembersRoleAndItsRows)
{
    const std::string user = Made(Name("carl"));
    const std::string role = Made(Name("tasters"));
    std::string error;
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "pw", error), 0) << error;
    ASSERT_EQ(dbadmin::AddRole(conn_, role, error), 0) << error;
    ASSERT_EQ(dbadmin::AddUserToRole(conn_, user, role, error), 0) << error;
    // The second argument is the parent's key, and 0 stands for a group at the top of the tree.
    AddGroup(10, 0);
    Permit(10, role, 2);
    conn_->Execute(L"INSERT INTO DefaultSecurityGroup (GroupID, RoleName) VALUES (10, ?)",
                   {Variant::FromUtf8(role)});
    ASSERT_EQ(dbadmin::DeleteRole(conn_, role, error), 0) << error;
    std::vector<std::string> held;
    ASSERT_EQ(dbadmin::LoadUserRoles(conn_, held, user, error), 0) << error;
    EXPECT_EQ(held, std::vector<std::string>{Name("users")});
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM GroupPermissions WHERE RoleName = ?", {Variant::FromUtf8(role)}),
        0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM DefaultSecurityGroup WHERE RoleName = ?",
                    {Variant::FromUtf8(role)}),
              0);
    dbadmin::RoleMap roles;
    ASSERT_EQ(dbadmin::LoadDatabaseRoles(conn_, roles, error), 0) << error;
    for (const auto& [uid, name] : roles)
        EXPECT_NE(name, role);
}

// Group tree: 1 ─┬─ 2 ─── 4
//               └─ 3 ─── 5
TEST_P(DatabaseSecurity, GroupPermissionSpreadsDownToGroupsWithoutARowOfTheirOwn)
{
    // Permissions are kept under the role's name, so this test creates no role of that name first.
    const std::string role = "cooks";
    for (auto [key, parent] : {std::pair{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}})
        AddGroup(key, parent);
    const struct
    {
        const char* what;
        // Rows as group to level. A level of 0 is still a row and stops the spread: in the third
        // case group 4 keeps its 0 while group 2 changes to 1.
        std::map<std::int32_t, std::int32_t> before;
        std::int32_t group;
        std::int32_t level;
        // In the second case level 2 is set on group 1. Its own row changes from 0 to 2, groups 3
        // and 5 have no row and get 2, and group 2 keeps its 1. Group 4 has no row but lies below
        // 2, so the walk never reaches it and it is absent here. A level of -1 obeys no such stop:
        // in the fourth case the row of group 4 goes along with that of group 2.
        std::map<std::int32_t, std::int32_t> after;
    } cases[] = {
        {"spreads to every group", {}, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"stops at a child with a row", {{1, 0}, {2, 1}}, 1, 2, {{1, 2}, {2, 1}, {3, 2}, {5, 2}}},
        {"replaces the group's own row", {{2, 0}, {4, 0}}, 2, 1, {{2, 1}, {4, 0}}},
        {"-1 removes the subtree's rows", {{1, 2}, {2, 1}, {4, 0}, {5, 2}}, 2, -1, {{1, 2}, {5, 2}}},
        {"-1 on a group without a row", {{3, 1}, {5, 0}}, 1, -1, {}},
    };
    for (const auto& c : cases) {
        // Clears the permissions but keeps the groups, so that all cases run on the same tree.
        conn_->Execute(L"DELETE FROM GroupPermissions");
        for (auto [group, level] : c.before)
            Permit(group, role, level);
        std::string error;
        ASSERT_EQ(dbadmin::SetGroupPermission(conn_, c.group, role, c.level, error), 0) << c.what << error;
        std::map<std::int32_t, std::int32_t> after;
        ASSERT_EQ(dbadmin::LoadRolePermissions(conn_, role, after, error), 0) << error;
        EXPECT_EQ(after, c.after) << c.what;
    }
    // Without the replace flag a group's own row stops the change at once.
    std::string error;
    conn_->Execute(L"DELETE FROM GroupPermissions");
    Permit(2, role, 1);
    // Returns 0 although nothing changes: a group that already has a row is no error. Group 2
    // keeps level 1 rather than 2, and group 4 below it gets no row.
    ASSERT_EQ(dbadmin::ApplyGroupPermission(conn_, 2, role, 2, false, error), 0) << error;
    std::map<std::int32_t, std::int32_t> after;
    ASSERT_EQ(dbadmin::LoadRolePermissions(conn_, role, after, error), 0) << error;
    EXPECT_EQ(after, (std::map<std::int32_t, std::int32_t>{{2, 1}}));
}

// USecurity starts without a row. The first half shows what loading and saving do then, the second
// half inserts a row of NULLs and works on that.
TEST_P(DatabaseSecurity, SecuritySettingsNeedTheirRow)
{
    std::string error;
    // The three presets differ from what a load would fill in by default, so the checks can tell
    // an output that was written from one left alone.
    bool enabled = true;
    bool found = true;
    std::int32_t level = 7;
    EXPECT_EQ(dbadmin::LoadSecurityEnabled(conn_, enabled, found, error), 1);
    // LoadSecurityEnabled sets both outputs to false when there is no row, whereas
    // LoadSecuritySettings below fails without touching its outputs. A caller of the latter must
    // check the return value before using them.
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(found);
    enabled = true;
    EXPECT_EQ(dbadmin::LoadSecuritySettings(conn_, enabled, level, error), 1);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(level, 7);
    error.clear();
    EXPECT_EQ(dbadmin::SaveDefaultAccessLevel(conn_, 1, error), 1);
    EXPECT_EQ(dbadmin::SaveSecurityEnabled(conn_, enabled, error), 1);
    // A missing row makes the save return 1 with no error text, so the return value is the one
    // sign of failure. The saves do not insert the row themselves, as the count below shows.
    EXPECT_EQ(error, "");
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM USecurity"), 0);

    conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (NULL, NULL)");
    ASSERT_EQ(dbadmin::LoadSecuritySettings(conn_, enabled, level, error), 0) << error;
    // enabled was true and level was 7 before the load, so false and -1 are what NULL columns are
    // read as.
    EXPECT_FALSE(enabled);
    EXPECT_EQ(level, -1);
    bool on = true;
    ASSERT_EQ(dbadmin::SaveSecurityEnabled(conn_, on, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveDefaultAccessLevel(conn_, 1, error), 0) << error;
    ASSERT_EQ(dbadmin::LoadSecurityEnabled(conn_, enabled, found, error), 0) << error;
    EXPECT_TRUE(enabled && found);
    ASSERT_EQ(dbadmin::LoadSecuritySettings(conn_, enabled, level, error), 0) << error;
    EXPECT_EQ(level, 1);
}

TEST_P(DatabaseSecurity, OnlyAdministratorsChangeRights)
{
    std::string error;
    const std::string user = Made(Name("dora"));
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "pw", error), 0) << error;
    // The row has to exist. Without it SaveSecurityEnabled would return 1 for an administrator
    // too, as the settings test shows, and the refusal below would say nothing about rights.
    conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                   {Variant::FromBool(false), Variant::FromI2(2)});
    AddGroup(1, 0);
    // On SQLite this stays the same connection object as conn_, and the change of user is made
    // through SetLocalDatabaseUser. On PostgreSQL it is replaced by a real connection of the new
    // login.
    _ConnectionPtr plain = conn_;
    if (Pg()) {
        // As korvana-db create keeps the rights tables to administrators.
        conn_->Execute(L"ALTER TABLE GroupPermissions ENABLE ROW LEVEL SECURITY");
        // Once row level security is on, whatever no policy allows is denied to users who are
        // subject to it. With a policy for SELECT alone, they can read the rights but not insert
        // any.
        conn_->Execute(L"CREATE POLICY rights_read ON GroupPermissions FOR SELECT USING (true)");
        plain = ConnectAs(user);
    } else
        ado::testing::SetLocalDatabaseUser(W(user));
    bool on = true;
    EXPECT_EQ(dbadmin::SaveSecurityEnabled(plain, on, error), 1);
    EXPECT_NE(error.find("Only a database administrator"), std::string::npos) << error;
    EXPECT_EQ(dbadmin::SetGroupPermission(plain, 1, "cooks", 2, error), 1);
    EXPECT_EQ(dbadmin::DeleteRole(plain, dbadmin::DatabaseUserRole(), error), 1);
    // Goes around the dbadmin functions with a plain INSERT, to show that the refusal does not
    // rest on their own check.
    if (Pg()) {
        // The server refuses it too, whatever the program asks.
        EXPECT_THROW(plain->Execute(L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) "
                                    L"VALUES (1, 'cooks', 2)"),
                     ado::ComError);
        // Closed inside this branch because on SQLite plain is conn_ itself, which is still needed
        // below.
        plain->Close();
    }
    // On SQLite conn_ has been acting as the plain user since the switch above, so the
    // administrator is put back before the final state is read.
    ado::testing::SetLocalDatabaseUser(L"admin");
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM GroupPermissions"), 0);
    bool enabled = true;
    std::int32_t level = 0;
    ASSERT_EQ(dbadmin::LoadSecuritySettings(conn_, enabled, level, error), 0) << error;
    // The refused save asked for true; the inserted false must still be there.
    EXPECT_FALSE(enabled);
}

KORVANA_ON_BOTH_BACKENDS(DatabaseSecurity);

// The server roles: role attributes on PostgreSQL, none on SQLite.
class ServerRights : public DatabaseSecurity
{
};

// What the server itself allows the logins the program makes (SQLite has no
// logins: its rights guide the program's users only).
class ServerEnforcement : public DatabaseSecurity
{
};

// Compares two logins: one made by CreateSQLUserLogin, which includes the users' role, and one
// built from AddSQLLogin and GrantUserAccess alone, which does not. Each save uses its own key, so
// the count at the end can tell which ones went through.
TEST_P(ServerEnforcement, UsersOfTheProgramReadAndSaveOthersAreRefusedByTheServer)
{
    std::string error;
    const std::string user = Made(Name("erin"));
    const std::string bare = Made(Name("frank"));
    conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (7, 'Soups', 2)");
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "pw", error), 0) << error;
    // A login and user of the database, without the role every user gets.
    ASSERT_EQ(dbadmin::AddSQLLogin(conn_, bare, "pw", error), 0) << error;
    ASSERT_EQ(dbadmin::GrantUserAccess(conn_, bare, error), 0) << error;

    const auto save = [](const _ConnectionPtr& c, int key) {
        c->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (?, ?, 2)",
                   {Variant::FromI4(key), Variant::FromString(L"G" + std::to_wstring(key))});
    };
    {
        _ConnectionPtr c = ConnectAs(user);
        auto rs = c->Query(L"SELECT Name FROM UBaseFoodGroupInfo WHERE GroupKey = 7");
        EXPECT_EQ(rs->GetValue(L"Name").String(), L"Soups");
        EXPECT_NO_THROW(save(c, 8));
        c->Close();
    }
    {
        // Connecting stands outside the EXPECT_THROW checks, so it has to succeed: the bare login
        // may enter the database but can neither write nor read the table.
        _ConnectionPtr c = ConnectAs(bare);
        EXPECT_THROW(save(c, 9), ado::ComError);
        EXPECT_THROW(c->Query(L"SELECT Name FROM UBaseFoodGroupInfo"), ado::ComError);
        c->Close();
    }
    // Taking the role away counts from the next connection on.
    ASSERT_EQ(dbadmin::RemoveUserFromRole(conn_, user, dbadmin::DatabaseUserRole(), error), 0) << error;
    {
        _ConnectionPtr c = ConnectAs(user);
        EXPECT_THROW(save(c, 10), ado::ComError);
        c->Close();
    }
    // The role is given back first, so that RevokeUserAccess is tested on a user with full
    // membership. The bare login above could connect without the role, so the failure to connect
    // below means that the login is gone.
    ASSERT_EQ(dbadmin::AddUserToRole(conn_, user, dbadmin::DatabaseUserRole(), error), 0) << error;
    ASSERT_EQ(dbadmin::RevokeUserAccess(conn_, user, error), 0) << error;
    EXPECT_THROW(ConnectAs(user), ado::ComError);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM pg_roles WHERE rolname = ?", {Variant::FromUtf8(user)}), 0);
    // Keys 9 and 10 belong to the refused saves; neither may have left a row.
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey IN (9, 10)"), 0);
}

// The role of the program's users is one for the whole server; a user made
// for one database of the program still reaches no other one on the server.
TEST_P(ServerEnforcement, AUserMadeForOneDatabaseReachesNoOther)
{
    std::string error;
    const std::string user = Made(Name("hana"));
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "pw", error), 0) << error;
    const korvana::test::TestDatabase second(Backend::PostgreSQL);
    ASSERT_TRUE(second.Available());
    second.LoadSchema();
    // Made through the second database's own administrator connection. This login is the
    // counter-check: it shows that connectToSecond and the save work there, so the later refusal
    // is about the user and not about the setup.
    const std::string owner = Made(Name("ivan"));
    {
        _ConnectionPtr admin = second.Connect();
        ASSERT_EQ(dbadmin::CreateSQLUserLogin(admin, owner, "pw", error), 0) << error;
        admin->Close();
    }
    // Takes the second database's connection string apart at the semicolons and exchanges the User
    // ID part for the given login; the other parts stay as they are.
    const auto connectToSecond = [&](const std::string& login) {
        QStringList parts = QString::fromStdWString(second.ConnectionString()).split(u';');
        for (QString& part : parts)
            if (part.startsWith(QStringLiteral("User ID="), Qt::CaseInsensitive))
                part = QStringLiteral("User ID=") + QString::fromStdString(login);
        _ConnectionPtr c = ado::Connection::Create();
        c->Open(parts.join(u';').toStdWString());
        return c;
    };
    const auto save = [](const _ConnectionPtr& c, int key) {
        c->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (?, 'Other', 2)",
                   {Variant::FromI4(key)});
    };
    {
        _ConnectionPtr own = connectToSecond(owner);
        EXPECT_NO_THROW(save(own, 11));
        own->Close();
    }
    // Connecting and saving are both inside the statement, so the test passes whether the server
    // refuses at the connection or at the insert.
    EXPECT_THROW(
        {
            _ConnectionPtr stranger = connectToSecond(user);
            save(stranger, 12);
            stranger->Close();
        },
        ado::ComError);
    // The user still reaches the database made for them.
    _ConnectionPtr own = ConnectAs(user);
    EXPECT_NO_THROW(save(own, 13));
    own->Close();
}

// Instantiated by hand instead of with KORVANA_ON_BOTH_BACKENDS, which lets the tests of this
// fixture query pg_roles and use ConnectAs without asking for the backend first.
INSTANTIATE_TEST_SUITE_P(Backends, ServerEnforcement, ::testing::Values(Backend::PostgreSQL),
                         korvana::test::BackendParamName);

TEST_P(ServerRights, ServerRolesAreRoleAttributes)
{
    std::string error;
    const std::string user = Made(Name("gail"));
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, user, "pw", error), 0) << error;
    // On SQLite the refusal and its message are the whole test; the round trip of add, list,
    // remove and list again needs a server.
    if (!Pg()) {
        EXPECT_EQ(dbadmin::AddUserToServerRole(conn_, user, "dbcreator", error), 1);
        EXPECT_NE(error.find("SQLite has no server roles"), std::string::npos) << error;
        return;
    }
    std::vector<std::string> members;
    ASSERT_EQ(dbadmin::AddUserToServerRole(conn_, user, "dbcreator", error), 0) << error;
    ASSERT_EQ(dbadmin::LoadServerRoleMembers(conn_, members, "dbcreator", error), 0) << error;
    EXPECT_NE(std::find(members.begin(), members.end(), user), members.end());
    ASSERT_EQ(dbadmin::RemoveUserFromServerRole(conn_, user, "dbcreator", error), 0) << error;
    ASSERT_EQ(dbadmin::LoadServerRoleMembers(conn_, members, "dbcreator", error), 0) << error;
    // The same vector contained the user after the first load, so its absence also depends on
    // LoadServerRoleMembers replacing the old content.
    EXPECT_EQ(std::find(members.begin(), members.end(), user), members.end());
    // A server role name that is not supported must be refused with an error naming the function,
    // not accepted without effect.
    EXPECT_EQ(dbadmin::AddUserToServerRole(conn_, user, "diskadmin", error), 1);
    EXPECT_NE(error.find(" AddUserToServerRole "), std::string::npos) << error;
}

KORVANA_ON_BOTH_BACKENDS(ServerRights);

} // namespace
