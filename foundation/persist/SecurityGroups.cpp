#include "foundation/persist/SecurityGroups.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/RoleFilter.h"
#include "platform/win/TextConversion.h"

#include <climits>

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

constexpr long kRetiredGroupsParent = 100;

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

Variant Text(const std::string& text)
{
    return Variant::FromUtf8(text);
}

// A procedure's output as a 32-bit number: a 4-byte integer as it is, any
// other number or numeric text converted; false for NULL, empty or text that
// is not a number.
bool ToLong(const Variant& value, long& out)
{
    if (value.Type() == ado::VT_I4) {
        out = value.I4();
        return true;
    }
    std::int64_t wide = 0;
    if (value.IsEmptyOrNull() || !value.ToInt64(wide) || wide < INT32_MIN || wide > INT32_MAX)
        return false;
    out = static_cast<long>(wide);
    return true;
}

_ConnectionPtr Require(const _ConnectionPtr& connection)
{
    if (!connection)
        throw ado::ComError(E_POINTER, std::wstring(L"ConnectionPtr NULL"));
    return connection;
}

constexpr int kSecurityGroupType = 4;

} // namespace

bool RequireDatabaseAdministrator(_ConnectionPtr connection, std::string& error)
{
    try {
        ado::Connection& c = *Require(connection);
        if (ado::GetSecurityProvider(c).IsDatabaseAdministrator(c))
            return true;
        error += kAdministratorsOnlyText;
    } catch (const ado::ComError& e) {
        error += std::string(kAdministratorsOnlyText) +
                 " (The rights could not be checked: " + win::WideToUtf8(e.ErrorMessage()) + ")";
    }
    return false;
}

bool GroupHoldsRights(_ConnectionPtr connection, long groupKey, int heldType)
{
    if (heldType == kSecurityGroupType)
        return true;
    try {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            connection,
            L"SELECT (SELECT COUNT(*) FROM UBaseFoodGroupInfo WHERE GroupKey = ? AND GroupType = ?)"
            L" + (SELECT COUNT(*) FROM GroupPermissions WHERE GroupID = ?)"
            L" + (SELECT COUNT(*) FROM DefaultSecurityGroup WHERE GroupID = ?) AS N",
            {Int(groupKey), Int(kSecurityGroupType), Int(groupKey), Int(groupKey)});
        std::int64_t n = 1;
        if (rs->GetEndOfFile() || !rs->GetValue(L"N").ToInt64(n))
            return true;
        return n != 0;
    } catch (...) {
        return true;
    }
}

int GetItemPermission(_ConnectionPtr connection, long itemKey, const std::string& name, long& permission,
                      std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        const std::wstring wideName = win::Utf8ToWide(name);
        if (wideName.size() > kMaxPermissionNameLength)
            throw ado::ComError(E_INVALIDARG,
                                std::wstring(L"User or group name exceeds maximum length (60). "));
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_Security_GetItemPermission");
        command->PutNamedParameters(true);
        auto* params = command->GetParameters();
        params->Append(
            command->CreateParameter(L"@intPrimaryKey", ado::adInteger, ado::adParamInput, 4, Int(itemKey)));
        params->Append(command->CreateParameter(L"@strUserName", ado::adBSTR, ado::adParamInput,
                                                static_cast<long>(kMaxPermissionNameLength),
                                                Variant::FromString(wideName)));
        params->Append(command->CreateParameter(L"@strOwnerName", ado::adBSTR, ado::adParamInput,
                                                static_cast<long>(kMaxPermissionNameLength),
                                                Variant::FromString(wideName)));
        params->Append(
            command->CreateParameter(L"@intPermission", ado::adInteger, ado::adParamOutput, 4, Int(-1)));
        if (_RecordsetPtr rows = command->Execute(nullptr, ado::adCmdStoredProc); rows && rows->IsOpen())
            rows->Close();
        long level = -1;
        if (!ToLong(params->GetItem(L"@intPermission")->GetValue(), level))
            throw ado::ComError(DISP_E_TYPEMISMATCH, std::wstring(L"The item permission is not a number. "));
        permission = level;
        return 0;
    });
}

int SaveDefaultSecurityGroup(_ConnectionPtr connection, long groupId, const std::string& roleName,
                             std::string& error)
{
    if (groupId <= 0) {
        error += "Invalid group id.";
        return 1;
    }
    if (!RequireDatabaseAdministrator(connection, error))
        return 1;
    return Framed(connection, error, " CPersist::SaveDefaultSecurityGroup ", [&] {
        daxLayer::ExecuteSQLnoResults(connection,
                                      L"INSERT INTO DefaultSecurityGroup (GroupID,RoleName) VALUES (?, ?)",
                                      {Int(groupId), Text(roleName)});
        return 0;
    });
}

int DeleteDefaultSecurityGroup(_ConnectionPtr connection, long groupId, const std::string& roleName,
                               std::string& error)
{
    if (!RequireDatabaseAdministrator(connection, error))
        return 1;
    return Framed(connection, error, " CPersist::DeleteDefaultSecurityGroup ", [&] {
        daxLayer::ExecuteSQLnoResults(connection,
                                      L"DELETE FROM DefaultSecurityGroup WHERE GroupID=? AND RoleName = ?",
                                      {Int(groupId), Text(roleName)});
        return 0;
    });
}

int EnsureSecurityGroupHeading(_ConnectionPtr connection, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey=?",
                                      ado::adLockOptimistic, {Int(kSecurityGroupHeadingKey)});
        if (!rs->GetEndOfFile())
            return 0;
        if (!RequireDatabaseAdministrator(connection, error))
            return 1;
        daxLayer::ExecuteSQLnoResults(connection,
                                      L"INSERT INTO UBaseFoodGroupInfo (GroupKey,Name,IsHeading,GroupType)"
                                      L" VALUES (?,?,?,?)",
                                      {Int(kSecurityGroupHeadingKey), Variant::FromString(L"Security"),
                                       Variant::FromBool(true), Variant::FromI2(4)});
        return 0;
    });
}

int LoadDefaultRetiredGroupsString(_ConnectionPtr connection, std::string& text, std::string& error)
{
    return Framed(connection, error, " CPersist::LoadDefaultRetiredGroupsString ", [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection, L"SELECT * FROM UBaseFoodGroupTree WHERE ParentKey=? ORDER BY TableKey",
            ado::adLockOptimistic, {Int(kRetiredGroupsParent)});
        while (!rs->GetEndOfFile()) {
            long child = -1;
            daxLayer::GetField(rs, L"ChildKey", child, -1L);
            text += std::to_string(child);
            rs->MoveNext();
            if (!rs->GetEndOfFile())
                text += ",";
        }
        return 0;
    });
}

int LoadDefaultSecurityGroup(_ConnectionPtr connection, CLongVector& groups, const std::string& roleName,
                             std::string& error)
{
    return Framed(connection, error, " CPersist::LoadDefaultSecurityGroup ", [&] {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM DefaultSecurityGroup WHERE RoleName = ?",
                                      ado::adLockOptimistic, {Text(roleName)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long group = -1;
            daxLayer::GetField(rs, L"GroupID", group, -1L);
            groups.AddUnique(static_cast<int>(group));
        }
        return 0;
    });
}

int LoadDefaultSecurityGroupForUser(_ConnectionPtr connection, const std::string& userName,
                                    CLongVector& groups, std::string& error)
{
    return Framed(connection, error, " CPersist::LoadDefaultSecurityGroupForUser ", [&] {
        std::vector<std::string> roles;
        if (LoadUserRoles(connection, roles, userName, error) != 0) {
            error += "LoadDefaultSecurityGroupsForUser:Unable to load user roles";
            return 1;
        }
        for (const std::string& role : roles) {
            if (LoadDefaultSecurityGroup(connection, groups, role, error) != 0) {
                error += "LoadDefaultSecurityGroupsForUser:Unable to load groups for role '" + role + "'";
                return 1;
            }
        }
        return 0;
    });
}

int GetAccessToSecurityGroup(_ConnectionPtr connection, std::map<long, long>& access, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        const detail::RoleFilter filter = detail::CurrentUserRoleFilter(*Require(connection), L"RoleName");
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT MAX(Permission) AS Permission, GroupId FROM GroupPermissions WHERE " + filter.condition +
                L" GROUP BY GroupId ",
            ado::adLockOptimistic, filter.params);
        access.clear();
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long group = -1;
            long level = -1;
            daxLayer::GetField(rs, L"GroupId", group, -1L);
            daxLayer::GetField(rs, L"Permission", level, -1L);
            access[group] = level;
        }
        return 0;
    });
}

int GetAccessToSecurityGroup(_ConnectionPtr connection, long groupKey, long& permission, std::string& error)
{
    return Framed(connection, error, " CPersist::GetAccessToSecurityGroup ", [&] {
        permission = -1;
        const detail::RoleFilter filter = detail::CurrentUserRoleFilter(*Require(connection), L"RoleName");
        std::vector<Variant> params{Int(groupKey)};
        params.insert(params.end(), filter.params.begin(), filter.params.end());
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT MAX (Permission) AS Permission  FROM GroupPermissions WHERE GroupID=? and (" +
                filter.condition + L")",
            ado::adLockOptimistic, params);
        if (rs->GetRecordCount() == 1)
            daxLayer::GetField(rs, L"Permission", permission, -1L);
        if (permission == -1) {
            bool enabled = false;
            long level = -1;
            if (GetSecuritySettings(connection, enabled, level, error) != 0)
                return 1; // its failure text stands alone
            permission = level;
        }
        return 0;
    });
}

int LoadUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, const std::string& userName,
                  std::string& error)
{
    roles.clear();
    return Framed(connection, error, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_helpuser");
        command->PutNamedParameters(true);
        command->GetParameters()->Append(
            command->CreateParameter(L"@name_in_db", ado::adBSTR, ado::adParamInput,
                                     static_cast<long>(userName.size()), Text(userName)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        const wchar_t* column = GetServerVersion(connection) >= 10 ? L"RoleName" : L"GroupName";
        for (; rs && !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string role;
            daxLayer::GetField(rs, column, role, std::string());
            roles.push_back(role);
        }
        return 0;
    });
}

int GetSecuritySettings(_ConnectionPtr connection, bool& enabled, long& defaultAccessLevel,
                        std::string& error)
{
    bool empty = false;
    bool unreadable = false;
    const int result = Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM USecurity ORDER BY RowId",
                                                     ado::adLockOptimistic);
        if (rs->GetEndOfFile()) {
            empty = true;
            return 1;
        }
        // Read strictly: a flag or level that is NULL or not a number must
        // not pass as "security off".
        std::int64_t flag = 0;
        std::int64_t level = 0;
        if (!rs->GetValue(L"IsEnabled").ToInt64(flag) ||
            !rs->GetValue(L"DefaultAccessLevel").ToInt64(level)) {
            unreadable = true;
            return 1;
        }
        enabled = flag != 0;
        defaultAccessLevel = static_cast<long>(level);
        return 0;
    });
    if (empty)
        error += TraceADOErrors(connection);
    if (unreadable) {
        enabled = true;
        defaultAccessLevel = 0;
        error += "The security settings cannot be read: access stays blocked.";
    }
    return result;
}

int IsSqlServerLoginUser(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    int answer = 0;
    Framed(connection, error, nullptr, [&] {
        ado::Connection& c = *Require(connection);
        answer = ado::GetSecurityProvider(c).IsLogin(c, win::Utf8ToWide(userName)) ? 1 : 0;
        return 0;
    });
    return answer;
}

} // namespace CPersist
