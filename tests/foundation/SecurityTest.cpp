#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/SearchAndReplace.h"
#include "foundation/persist/SecurityGroups.h"
#include "platform/win/TextConversion.h"
#include "tests/foundation/SecurityFixture.h"
#include "tests/support/ScopedProcedure.h"

#include <gtest/gtest.h>

#include <functional>

using ado::Variant;
using korvana::test::Backend;
using korvana::test::SecurityFixture;

namespace {

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

std::string Utf8(const std::wstring& text)
{
    return win::WideToUtf8(text);
}

// Users alice (readers) and bob (editors, readers); groups 10, 11, 12; the
// item 2000001 in group 10, the item 2000002 in group 11, the item 2000003
// in no group.
class Security : public SecurityFixture
{
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        if (IsSkipped())
            return;
        AddUser(L"alice");
        AddUser(L"bob");
        AddRole(L"readers");
        AddRole(L"editors");
        Grant(L"readers", L"alice");
        Grant(L"readers", L"bob");
        Grant(L"editors", L"bob");
        for (long g : {10, 11, 12, 100, 7, 13})
            conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (?, ?, ?)",
                           {Int(g), Variant::FromString(L"G" + std::to_wstring(g)), Variant::FromI2(4)});
        for (long item : {2000001, 2000002, 2000003})
            conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, ?)",
                           {Int(item), Variant::FromString(L"item"), Variant::FromI2(1)});
        conn_->Execute(
            L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (2000001, 10), (2000002, 11)");
        Permit(10, L"readers", 1);
        Permit(10, L"editors", 2);
        Permit(11, L"editors", 2);
        Permit(12, L"readers", 1);
        SetSecurity(true, 0);
    }

    void Permit(long group, const std::wstring& role, long level)
    {
        conn_->Execute(L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (?, ?, ?)",
                       {Int(group), Variant::FromString(Name(role)), Int(level)});
    }

    void SetSecurity(bool enabled, short defaultLevel)
    {
        conn_->Execute(L"DELETE FROM USecurity");
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                       {Variant::FromBool(enabled), Variant::FromI2(defaultLevel)});
    }

    long Permission(long item, const std::wstring& name)
    {
        long permission = -7;
        std::string error;
        EXPECT_EQ(CPersist::GetItemPermission(conn_, item, Utf8(name), permission, error), 0) << error;
        return permission;
    }
};

TEST_P(Security, ProviderKnowsUsersRolesAndOwner)
{
    ado::Connection& c = *conn_;
    const ado::SecurityProvider& security = ado::GetSecurityProvider(c);
    EXPECT_EQ(security.UserRoles(c, Name(L"bob")),
              (std::vector<std::wstring>{Name(L"editors"), Name(L"readers")}));
    EXPECT_TRUE(security.UserRoles(c, Name(L"nobody")).empty());
    EXPECT_TRUE(security.IsLogin(c, Name(L"alice")));
    EXPECT_FALSE(security.IsLogin(c, Name(L"nobody")));

    ActAs(L"alice");
    EXPECT_EQ(security.CurrentUser(c), Name(L"alice"));
    EXPECT_FALSE(security.IsDatabaseOwner(c));
    EXPECT_TRUE(security.IsMember(c, Name(L"readers")));
    EXPECT_FALSE(security.IsMember(c, Name(L"editors")));

    const auto users = security.DatabaseUsers(c);
    const auto roles = security.DatabaseRoles(c);
    EXPECT_NE(std::find(users.begin(), users.end(), Name(L"bob")), users.end());
    EXPECT_NE(std::find(roles.begin(), roles.end(), Name(L"editors")), roles.end());
    EXPECT_EQ(std::find(roles.begin(), roles.end(), Name(L"bob")), roles.end());

    std::string error;
    EXPECT_EQ(CPersist::IsSqlServerLoginUser(conn_, Utf8(Name(L"bob")), error), 1);
    EXPECT_EQ(CPersist::IsSqlServerLoginUser(conn_, Utf8(Name(L"readers")), error), 0);
}

TEST_P(Security, ItemPermissionComesFromTheConnectionsUser)
{
    ActAs(L"alice");
    EXPECT_EQ(Permission(2000001, Name(L"alice")), 1);
    // Another user's name, or a group alice is not in, gives her no more.
    EXPECT_EQ(Permission(2000001, Name(L"bob")), 1);
    EXPECT_EQ(Permission(2000001, L"host\\" + Name(L"editors")), 1);
    // No permission row for her roles on the item's group, or no group at
    // all: the database's default level.
    EXPECT_EQ(Permission(2000002, Name(L"alice")), 0);
    EXPECT_EQ(Permission(2000003, Name(L"alice")), 0);
    SetSecurity(true, 1);
    EXPECT_EQ(Permission(2000002, Name(L"alice")), 1);

    ActAs(L"bob");
    EXPECT_EQ(Permission(2000001, Name(L"bob")), 2);
    EXPECT_EQ(Permission(2000002, Name(L"alice")), 2);
}

TEST_P(Security, OnlyTheSecurityRowSwitchesSecurityOff)
{
    ActAs(L"alice");
    SetSecurity(false, 0);
    EXPECT_EQ(Permission(2000002, Name(L"alice")), 2);
    // Without a row security stays on, with access blocked by default.
    conn_->Execute(L"DELETE FROM USecurity");
    EXPECT_EQ(Permission(2000002, Name(L"alice")), 0);
    // A settings table that cannot be read denies: the query fails.
    if (Pg())
        conn_->Execute(L"RESET ROLE"); // only the owner may drop the table
    conn_->Execute(L"DROP TABLE USecurity");
    ActAs(L"alice");
    long permission = 1;
    std::string error;
    EXPECT_EQ(CPersist::GetItemPermission(conn_, 2000002, Utf8(Name(L"alice")), permission, error), 1);
    EXPECT_EQ(permission, 1) << "a failed query leaves the permission as it was";
    EXPECT_NE(error.find("ADO Errors"), std::string::npos) << error;
}

TEST_P(Security, TheOwnerHasFullAccess)
{
    if (!Pg()) {
        AddUser(L"carol");
        MakeOwner(L"carol");
        ActAs(L"carol");
    } // on PostgreSQL the test's own login created the database
    EXPECT_TRUE(ado::GetSecurityProvider(*conn_).IsDatabaseOwner(*conn_));
    EXPECT_EQ(Permission(2000002, L"anyone"), 2);
    std::map<long, long> access;
    std::string error;
    ASSERT_EQ(CPersist::GetAccessToSecurityGroup(conn_, access, error), 0) << error;
    EXPECT_EQ(access, (std::map<long, long>{{10, 2}, {11, 2}, {12, 1}}));
}

TEST_P(Security, PermissionQueryFailures)
{
    long permission = 5;
    std::string error;
    EXPECT_EQ(CPersist::GetItemPermission(conn_, 2000001, std::string(61, 'x'), permission, error), 1);
    EXPECT_EQ(permission, 5);

    // A procedure that leaves its output NULL is a failure, not a level.
    const korvana::test::ScopedProcedure nullPermission(
        ado::ProcedureDefinition{L"sp_Security_GetItemPermission",
                                 {{L"@intPrimaryKey", ado::adInteger, ado::adParamInput, std::nullopt},
                                  {L"@strUserName", ado::adBSTR, ado::adParamInput, std::nullopt},
                                  {L"@strOwnerName", ado::adBSTR, ado::adParamInput, std::nullopt},
                                  {L"@intPermission", ado::adInteger, ado::adParamOutput, std::nullopt}},
                                 [](ado::ProcedureCall& call) {
                                     call.SetOut(L"@intPermission", Variant::Null());
                                     return std::shared_ptr<ado::Recordset>();
                                 }});
    error.clear();
    const int result = CPersist::GetItemPermission(conn_, 2000001, "x", permission, error);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(permission, 5);
    EXPECT_FALSE(error.empty());
}

TEST_P(Security, AccessMapWithDefaultLevelFallback)
{
    ActAs(L"alice");
    std::map<long, long> access{{99, 2}};
    std::string error;
    ASSERT_EQ(CPersist::GetAccessToSecurityGroup(conn_, access, error), 0) << error;
    EXPECT_EQ(access, (std::map<long, long>{{10, 1}, {12, 1}}));

    SetSecurity(true, 1);
    long level = -5;
    ASSERT_EQ(CPersist::GetAccessToSecurityGroup(conn_, 10, level, error), 0) << error;
    EXPECT_EQ(level, 1);
    ASSERT_EQ(CPersist::GetAccessToSecurityGroup(conn_, 11, level, error), 0) << error;
    EXPECT_EQ(level, 1) << "no row for her roles: the default level";

    ActAs(L"bob"); // readers 1 and editors 2 on group 10: the higher counts
    ASSERT_EQ(CPersist::GetAccessToSecurityGroup(conn_, 10, level, error), 0) << error;
    EXPECT_EQ(level, 2);

    conn_->Execute(L"DELETE FROM USecurity");
    error.clear();
    EXPECT_EQ(CPersist::GetAccessToSecurityGroup(conn_, 13, level, error), 1);
    EXPECT_EQ(error.find("GetAccessToSecurityGroup"), std::string::npos)
        << "the settings failure stands alone";
}

TEST_P(Security, DefaultGroupsPerRoleAndPerUser)
{
    std::string error;
    ASSERT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, 12, Utf8(Name(L"readers")), error), 0) << error;
    ASSERT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, 10, Utf8(Name(L"readers")), error), 0) << error;
    ASSERT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, 10, Utf8(Name(L"editors")), error), 0) << error;
    ASSERT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, 11, Utf8(Name(L"editors")), error), 0) << error;
    ASSERT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, 7, "O'Brien", error), 0)
        << "quotes are bound, not spliced";
    for (long bad : {0L, -5L}) {
        error.clear();
        EXPECT_EQ(CPersist::SaveDefaultSecurityGroup(conn_, bad, "x", error), 1);
        EXPECT_EQ(error, "Invalid group id.");
    }

    CLongVector role;
    ASSERT_EQ(CPersist::LoadDefaultSecurityGroup(conn_, role, "O'Brien", error), 0);
    EXPECT_EQ(role.ToString(), "7");

    CLongVector groups;
    groups.Add(13);
    ASSERT_EQ(CPersist::LoadDefaultSecurityGroupForUser(conn_, Utf8(Name(L"bob")), groups, error), 0)
        << error;
    // editors (10, 11) then readers (10, 12), behind what the list held.
    EXPECT_EQ(groups.GetCount(), 4);
    for (int g : {13, 10, 11, 12})
        EXPECT_TRUE(groups.HasKey(g)) << g;

    CLongVector none;
    ASSERT_EQ(CPersist::LoadDefaultSecurityGroupForUser(conn_, "nobody", none, error), 0);
    EXPECT_EQ(none.GetCount(), 0);

    ASSERT_EQ(CPersist::DeleteDefaultSecurityGroup(conn_, 10, Utf8(Name(L"editors")), error), 0);
    ASSERT_EQ(CPersist::DeleteDefaultSecurityGroup(conn_, 10, "no such role", error), 0);
    CLongVector editors;
    CPersist::LoadDefaultSecurityGroup(conn_, editors, Utf8(Name(L"editors")), error);
    EXPECT_EQ(editors.ToString(), "11");
}

// Rights are changed by administrators only: a plain user is refused with a
// clear text and nothing changes; a user made administrator may.
TEST_P(Security, OnlyAdministratorsChangeRights)
{
    AddUser(L"dana");
    MakeAdministrator(L"dana");
    conn_->Execute(L"INSERT INTO DefaultSecurityGroup (GroupID, RoleName) VALUES (11, 'cooks')");
    const auto state = [this] {
        std::wstring text;
        for (const wchar_t* sql :
             {L"SELECT GroupID AS K, RoleName AS N FROM DefaultSecurityGroup ORDER BY GroupID, RoleName",
              L"SELECT GroupKey AS K, Name AS N FROM UBaseFoodGroupInfo ORDER BY GroupKey",
              L"SELECT GroupID AS K, RoleName AS N FROM GroupPermissions ORDER BY GroupID, RoleName"}) {
            for (_RecordsetPtr rs = conn_->Query(sql); !rs->GetEndOfFile(); rs->MoveNext())
                text += std::to_wstring(rs->GetValue(L"K").I4()) + L":" + rs->GetValue(L"N").String() + L" ";
            text += L"| ";
        }
        return text;
    };
    struct Change
    {
        const char* what;
        std::function<int(std::string&)> run;
    };
    const Change changes[] = {
        {"add a default group",
         [&](std::string& e) { return CPersist::SaveDefaultSecurityGroup(conn_, 10, "cooks", e); }},
        {"remove a default group",
         [&](std::string& e) { return CPersist::DeleteDefaultSecurityGroup(conn_, 11, "cooks", e); }},
        {"add the security heading",
         [&](std::string& e) { return CPersist::EnsureSecurityGroupHeading(conn_, e); }},
        {"delete a security group",
         [&](std::string& e) { return CPersist::DeleteGroupFromDB(conn_, 13, e); }},
    };

    const std::wstring before = state();
    ActAs(L"alice");
    EXPECT_FALSE(ado::GetSecurityProvider(*conn_).IsDatabaseAdministrator(*conn_));
    for (const Change& change : changes) {
        std::string error;
        EXPECT_EQ(change.run(error), 1) << change.what;
        EXPECT_NE(error.find(CPersist::kAdministratorsOnlyText), std::string::npos)
            << change.what << ": " << error;
    }
    EXPECT_EQ(state(), before);

    ActAs(L"dana");
    EXPECT_TRUE(ado::GetSecurityProvider(*conn_).IsDatabaseAdministrator(*conn_));
    for (const Change& change : changes) {
        std::string error;
        EXPECT_EQ(change.run(error), 0) << change.what << ": " << error;
    }
    const std::wstring after = state();
    EXPECT_NE(after.find(L"10:cooks"), std::wstring::npos) << after;
    EXPECT_EQ(after.find(L"11:cooks"), std::wstring::npos) << after;
    EXPECT_NE(after.find(L"900000:Security"), std::wstring::npos) << after;
    EXPECT_EQ(after.find(L"13:G13"), std::wstring::npos) << after;
}

// A settings row whose flag or level cannot be read keeps security on with
// access blocked; it never reads as "security off".
TEST_P(Security, AnUnreadableSecurityRowDenies)
{
    for (const wchar_t* row : {L"UPDATE USecurity SET IsEnabled = NULL, DefaultAccessLevel = 1",
                               L"UPDATE USecurity SET IsEnabled = TRUE, DefaultAccessLevel = NULL"}) {
        if (Pg())
            conn_->Execute(L"RESET ROLE");
        else
            ado::testing::SetLocalDatabaseUser(L"");
        conn_->Execute(row);
        ActAs(L"alice");
        EXPECT_EQ(Permission(2000003, Name(L"alice")), 0) << win::WideToUtf8(row);
        bool enabled = false;
        long level = 2;
        std::string error;
        EXPECT_EQ(CPersist::GetSecuritySettings(conn_, enabled, level, error), 1) << win::WideToUtf8(row);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(level, 0);
        EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    }
}

TEST_P(Security, UserRolesListedUnderEitherColumnName)
{
    std::vector<std::string> roles{"stale"};
    std::string error;
    ASSERT_EQ(CPersist::LoadUserRoles(conn_, roles, Utf8(Name(L"bob")), error), 0) << error;
    EXPECT_EQ(roles, (std::vector<std::string>{Utf8(Name(L"editors")), Utf8(Name(L"readers"))}));

    _CommandPtr cmd = daxLayer::GetSPCommand(conn_, L"sp_helpuser");
    cmd->PutNamedParameters(true);
    cmd->GetParameters()->Append(cmd->CreateParameter(L"@name_in_db", ado::adBSTR, ado::adParamInput, 60,
                                                      Variant::FromString(Name(L"alice"))));
    _RecordsetPtr rs = cmd->Execute(nullptr, ado::adCmdStoredProc);
    ASSERT_FALSE(rs->GetEndOfFile());
    EXPECT_EQ(rs->GetValue(L"RoleName").String(), Name(L"readers"));
    EXPECT_EQ(rs->GetValue(L"GroupName").String(), Name(L"readers"));

    ASSERT_EQ(CPersist::LoadUserRoles(conn_, roles, "nobody", error), 0);
    EXPECT_TRUE(roles.empty());
}

TEST_P(Security, SecuritySettingsAndHeading)
{
    bool enabled = false;
    long level = -9;
    std::string error;
    SetSecurity(true, 1);
    ASSERT_EQ(CPersist::GetSecuritySettings(conn_, enabled, level, error), 0) << error;
    EXPECT_TRUE(enabled);
    EXPECT_EQ(level, 1);
    conn_->Execute(L"DELETE FROM USecurity");
    EXPECT_EQ(CPersist::GetSecuritySettings(conn_, enabled, level, error), 1);
    EXPECT_EQ(error.rfind("ADO Errors: 0", 0), 0u) << error;

    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(CPersist::EnsureSecurityGroupHeading(conn_, error), 0) << error;
    _RecordsetPtr rs =
        conn_->Query(L"SELECT Name, GroupType FROM UBaseFoodGroupInfo WHERE GroupKey = 900000");
    EXPECT_EQ(rs->GetRecordCount(), 1);
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Security");
}

TEST_P(Security, RetiredGroupsText)
{
    std::string text = "3";
    std::string error;
    ASSERT_EQ(CPersist::LoadDefaultRetiredGroupsString(conn_, text, error), 0) << error;
    EXPECT_EQ(text, "3") << "no retired groups: unchanged";
    conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (100, 7), (100, 13)");
    text.clear();
    ASSERT_EQ(CPersist::LoadDefaultRetiredGroupsString(conn_, text, error), 0) << error;
    EXPECT_EQ(text, "7,13");
}

KORVANA_ON_BOTH_BACKENDS(Security);

} // namespace
