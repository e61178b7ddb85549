/*
 * Turns the user's principals into a condition with one placeholder and one parameter for each
 * name. CurrentUserRoleFilter settles the owner's case and leaves the rest to MakeRoleFilter. A
 * caller has to bind the parameters at the place where the condition stands in its SQL.
 */
#include "foundation/persist/RoleFilter.h"

#include "platform/ado/SqlDialect.h"

namespace CPersist::detail {

RoleFilter MakeRoleFilter(const std::wstring& column, const std::vector<std::wstring>& names,
                          ado::Provider provider)
{
    RoleFilter filter;
    // IN () is not valid SQL, so an empty list becomes a condition that is false for every row.
    if (names.empty()) {
        filter.condition = L"1=0";
        return filter;
    }
    filter.condition = ado::sql::Fold(column, provider) + L" IN (";
    for (std::size_t i = 0; i < names.size(); ++i) {
        filter.condition += (i == 0 ? L"" : L", ") + ado::sql::Fold(L"?", provider);
        filter.params.push_back(ado::Variant::FromString(names[i]));
    }
    filter.condition += L")";
    return filter;
}

RoleFilter CurrentUserRoleFilter(ado::Connection& connection, const std::wstring& column)
{
    const ado::SecurityProvider& security = ado::GetSecurityProvider(connection);
    if (security.IsDatabaseOwner(connection))
        return RoleFilter{L"1=1", {}};
    return MakeRoleFilter(column, security.CurrentPrincipals(connection), connection.GetProvider());
}

} // namespace CPersist::detail
