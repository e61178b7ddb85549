// Procedures of the security routines: the permission of the current user on
// an item, and the role listing of a database user.

#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/RoleFilter.h"
#include "platform/ado/Ado.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TextConversion.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace CPersist {

namespace {

using ado::Connection;
using ado::ProcedureCall;
using ado::ProcedureDefinition;
using ado::ProcedureParameter;
using ado::Variant;

constexpr long kBlocked = 0;
constexpr long kFullAccess = 2;

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

// A number of the first row; nothing for no row or NULL.
std::optional<long> FirstNumber(const _RecordsetPtr& rs, const wchar_t* column)
{
    std::int64_t value = 0;
    if (rs->GetEndOfFile() || !rs->GetValue(column).ToInt64(value))
        return std::nullopt;
    return static_cast<long>(value);
}

long Clamped(long level)
{
    return std::clamp(level, kBlocked, kFullAccess);
}

// The operating-system groups of this process's user, as "host\group", that
// the given name is: a group name the caller may speak for. Only where the
// database runs as this process's user (SQLite) is that group the caller's.
bool IsOwnDomainGroup(Connection& connection, const std::wstring& name)
{
    if (connection.GetProvider() != ado::Provider::SQLite || name.empty())
        return false;
    std::vector<std::string> groups;
    if (!win::GetUserGroupNames(groups))
        return false;
    const std::string host = win::GetHostName();
    return std::any_of(groups.begin(), groups.end(), [&](const std::string& group) {
        return ado::SameSecurityName(win::Utf8ToWide(host + "\\" + group), name);
    });
}

// The permission of the connection's user on an item. The decision rests on
// who the connection is, never on the name passed in: the name can only add
// a domain group that this process's user verifiably belongs to. Security is
// off only when the USecurity row says so; without a row, or with a flag
// that cannot be read, it stays on.
long ItemPermissionLevel(Connection& connection, long itemKey, const std::wstring& name)
{
    _RecordsetPtr settings =
        connection.Query(L"SELECT IsEnabled, DefaultAccessLevel FROM USecurity ORDER BY RowId");
    long defaultLevel = kBlocked;
    if (!settings->GetEndOfFile()) {
        // Only a flag that reads as off turns security off. A row that cannot
        // be read whole (NULL, not a number) leaves security on, blocked by
        // default.
        const std::optional<long> enabled = FirstNumber(settings, L"IsEnabled");
        const std::optional<long> level = FirstNumber(settings, L"DefaultAccessLevel");
        if (enabled && *enabled == 0)
            return kFullAccess;
        if (enabled && level)
            defaultLevel = *level;
    }

    const ado::SecurityProvider& security = ado::GetSecurityProvider(connection);
    if (security.IsDatabaseOwner(connection))
        return kFullAccess;

    std::vector<std::wstring> principals = security.CurrentPrincipals(connection);
    if (IsOwnDomainGroup(connection, name)) {
        principals.push_back(name);
        for (std::wstring& role : security.UserRoles(connection, name))
            principals.push_back(std::move(role));
    }

    const detail::RoleFilter filter =
        detail::MakeRoleFilter(L"p.RoleName", principals, connection.GetProvider());
    std::vector<Variant> params{Int(itemKey)};
    params.insert(params.end(), filter.params.begin(), filter.params.end());
    _RecordsetPtr rs = connection.Query(L"SELECT MAX(p.Permission) AS Permission FROM GroupPermissions p "
                                        L"JOIN BaseFoodGroup g ON g.GroupKey = p.GroupID "
                                        L"WHERE g.PrimaryKey = ? AND " +
                                            filter.condition,
                                        params);
    return Clamped(FirstNumber(rs, L"Permission").value_or(defaultLevel));
}

std::shared_ptr<ado::Recordset> GetItemPermission(ProcedureCall& call)
{
    const long level = ItemPermissionLevel(call.GetConnection(), call.InLong(L"@intPrimaryKey", -1),
                                           call.InString(L"@strUserName"));
    call.SetOut(L"@intPermission", Int(level));
    return nullptr;
}

// The roles of a database user, one row each, in the two spellings of the
// role column that servers of different versions give: RoleName and
// GroupName hold the same text.
std::shared_ptr<ado::Recordset> HelpUser(ProcedureCall& call)
{
    Connection& connection = call.GetConnection();
    const std::wstring user = call.InString(L"@name_in_db");
    const std::vector<std::wstring> roles = ado::GetSecurityProvider(connection).UserRoles(connection, user);
    std::wstring sql;
    std::vector<Variant> params;
    for (const std::wstring& role : roles) {
        if (!sql.empty())
            sql += L" UNION ALL ";
        sql +=
            L"SELECT CAST(? AS TEXT) AS UserName, CAST(? AS TEXT) AS RoleName, CAST(? AS TEXT) AS GroupName";
        params.push_back(Variant::FromString(user));
        params.push_back(Variant::FromString(role));
        params.push_back(Variant::FromString(role));
    }
    if (sql.empty()) {
        // No roles: no rows, with the columns all the same.
        sql =
            L"SELECT CAST(? AS TEXT) AS UserName, CAST(? AS TEXT) AS RoleName, CAST(? AS TEXT) AS GroupName "
            L"WHERE 1=0";
        params = {Variant::FromString(user), Variant::FromString(L""), Variant::FromString(L"")};
    } else {
        sql = L"SELECT * FROM (" + sql + L") roles ORDER BY RoleName";
    }
    return connection.Query(sql, params);
}

} // namespace

void RegisterSecurityProcedures()
{
    auto& catalogue = ado::ProcedureCatalogue::Instance();
    catalogue.Register(ProcedureDefinition{
        L"sp_Security_GetItemPermission",
        {ProcedureParameter{L"@intPrimaryKey", ado::adInteger, ado::adParamInput, std::nullopt},
         ProcedureParameter{L"@strUserName", ado::adBSTR, ado::adParamInput, Variant::FromString(L"")},
         ProcedureParameter{L"@strOwnerName", ado::adBSTR, ado::adParamInput, Variant::FromString(L"")},
         ProcedureParameter{L"@intPermission", ado::adInteger, ado::adParamOutput, std::nullopt}},
        GetItemPermission});
    catalogue.Register(ProcedureDefinition{
        L"sp_helpuser",
        {ProcedureParameter{L"@name_in_db", ado::adBSTR, ado::adParamInput, Variant::FromString(L"")}},
        HelpUser});
}

} // namespace CPersist
