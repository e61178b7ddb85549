#include "platform/ado/SecurityProvider.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <algorithm>
#include <cwctype>

namespace ado {

namespace {

std::wstring Folded(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// The text column of every row, NULLs skipped.
std::vector<std::wstring> Names(const std::shared_ptr<Recordset>& rs, const wchar_t* column)
{
    std::vector<std::wstring> names;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        const Variant v = rs->GetValue(column);
        if (v.Type() == VT_BSTR)
            names.push_back(v.String());
    }
    return names;
}

// A flag or number of the first row read as true or false; false for no row
// or NULL.
bool FirstFlag(const std::shared_ptr<Recordset>& rs, const wchar_t* column)
{
    if (rs->GetEndOfFile())
        return false;
    std::int64_t value = 0;
    return rs->GetValue(column).ToInt64(value) && value != 0;
}

std::wstring& LocalUserOverride()
{
    static std::wstring user;
    return user;
}

class PostgresSecurity final : public SecurityProvider
{
public:
    std::wstring CurrentUser(Connection& connection) const override
    {
        auto rs = connection.Query(L"SELECT CAST(current_user AS TEXT) AS UserName");
        const auto names = Names(rs, L"UserName");
        return names.empty() ? std::wstring() : names.front();
    }

    bool IsDatabaseOwner(Connection& connection) const override
    {
        auto rs =
            connection.Query(L"SELECT CASE WHEN r.rolsuper OR d.datdba = r.oid THEN 1 ELSE 0 END AS IsOwner "
                             L"FROM pg_database d, pg_roles r "
                             L"WHERE d.datname = current_database() AND r.rolname = current_user");
        return FirstFlag(rs, L"IsOwner");
    }

    bool IsDatabaseAdministrator(Connection& connection) const override
    {
        auto rs = connection.Query(
            L"SELECT CASE WHEN r.rolsuper OR pg_has_role(r.oid, d.datdba, 'USAGE') THEN 1 ELSE 0 END "
            L"AS IsAdministrator FROM pg_database d, pg_roles r "
            L"WHERE d.datname = current_database() AND r.rolname = current_user");
        return FirstFlag(rs, L"IsAdministrator");
    }

    std::vector<std::wstring> UserRoles(Connection& connection, const std::wstring& user) const override
    {
        // Memberships followed through roles that are members of roles;
        // the server's own predefined roles (pg_…) are not database roles.
        auto rs = connection.Query(
            L"WITH RECURSIVE member_of (roleid) AS ("
            L" SELECT m.roleid FROM pg_auth_members m JOIN pg_roles u ON u.oid = m.member"
            L" WHERE u.rolname = ?"
            L" UNION SELECT m.roleid FROM pg_auth_members m JOIN member_of p ON m.member = p.roleid)"
            L" SELECT CAST(r.rolname AS TEXT) AS RoleName FROM pg_roles r JOIN member_of p ON r.oid = "
            L"p.roleid"
            L" WHERE r.rolname NOT LIKE 'pg\\_%' ORDER BY 1",
            {Variant::FromString(user)});
        return Names(rs, L"RoleName");
    }

    bool IsLogin(Connection& connection, const std::wstring& user) const override
    {
        auto rs = connection.Query(
            L"SELECT CASE WHEN rolcanlogin THEN 1 ELSE 0 END AS IsLogin FROM pg_roles WHERE rolname = ?",
            {Variant::FromString(user)});
        return FirstFlag(rs, L"IsLogin");
    }

    std::vector<std::wstring> DatabaseUsers(Connection& connection) const override
    {
        return Names(connection.Query(L"SELECT CAST(rolname AS TEXT) AS Name FROM pg_roles "
                                      L"WHERE rolcanlogin AND rolname NOT LIKE 'pg\\_%' ORDER BY 1"),
                     L"Name");
    }

    std::vector<std::wstring> DatabaseRoles(Connection& connection) const override
    {
        return Names(connection.Query(L"SELECT CAST(rolname AS TEXT) AS Name FROM pg_roles "
                                      L"WHERE NOT rolcanlogin AND rolname NOT LIKE 'pg\\_%' ORDER BY 1"),
                     L"Name");
    }
};

class TableSecurity final : public SecurityProvider
{
public:
    std::wstring CurrentUser(Connection&) const override
    {
        if (!LocalUserOverride().empty())
            return LocalUserOverride();
        return win::Utf8ToWide(win::GetWorkstationLoginName());
    }

    bool IsDatabaseOwner(Connection& connection) const override
    {
        const std::wstring user = CurrentUser(connection);
        if (user.empty())
            return false;
        auto rs = connection.Query(L"SELECT IsOwner FROM SecurityUser WHERE UserName = ?",
                                   {Variant::FromString(user)});
        return FirstFlag(rs, L"IsOwner");
    }

    // Anyone who can write the file can change it: the check guides the
    // program's users, it cannot stop a determined one.
    bool IsDatabaseAdministrator(Connection& connection) const override
    {
        return IsDatabaseOwner(connection);
    }

    std::vector<std::wstring> UserRoles(Connection& connection, const std::wstring& user) const override
    {
        return Names(connection.Query(L"SELECT RoleName FROM SecurityRoleMember WHERE UserName = ? "
                                      L"ORDER BY RoleName",
                                      {Variant::FromString(user)}),
                     L"RoleName");
    }

    bool IsLogin(Connection& connection, const std::wstring& user) const override
    {
        auto rs = connection.Query(L"SELECT IsLogin FROM SecurityUser WHERE UserName = ?",
                                   {Variant::FromString(user)});
        return FirstFlag(rs, L"IsLogin");
    }

    std::vector<std::wstring> DatabaseUsers(Connection& connection) const override
    {
        return Names(connection.Query(L"SELECT UserName FROM SecurityUser WHERE IsLogin ORDER BY UserName"),
                     L"UserName");
    }

    std::vector<std::wstring> DatabaseRoles(Connection& connection) const override
    {
        return Names(connection.Query(L"SELECT RoleName FROM SecurityRole ORDER BY RoleName"), L"RoleName");
    }
};

} // namespace

bool SameSecurityName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && Folded(a) == Folded(b);
}

bool SecurityProvider::IsMember(Connection& connection, const std::wstring& role) const
{
    const auto names = CurrentPrincipals(connection);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::wstring& name) { return SameSecurityName(name, role); });
}

std::vector<std::wstring> SecurityProvider::CurrentPrincipals(Connection& connection) const
{
    const std::wstring user = CurrentUser(connection);
    if (user.empty())
        return {};
    std::vector<std::wstring> names{user};
    for (std::wstring& role : UserRoles(connection, user))
        names.push_back(std::move(role));
    return names;
}

const SecurityProvider& GetSecurityProvider(const Connection& connection)
{
    static const PostgresSecurity postgres;
    static const TableSecurity tables;
    if (connection.GetProvider() == Provider::PostgreSQL)
        return postgres;
    return tables;
}

void RecordDatabaseCreator(Connection& connection)
{
    if (connection.GetProvider() == Provider::PostgreSQL)
        return;
    const std::wstring user = GetSecurityProvider(connection).CurrentUser(connection);
    if (user.empty())
        return;
    connection.Execute(L"INSERT INTO SecurityUser (UserName, IsLogin, IsOwner) VALUES (?, ?, ?)",
                       {Variant::FromString(user), Variant::FromBool(true), Variant::FromBool(true)});
}

namespace testing {

void SetLocalDatabaseUser(const std::wstring& user)
{
    LocalUserOverride() = user;
}

} // namespace testing

} // namespace ado
