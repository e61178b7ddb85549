#pragma once
// The SQL condition "this row's role applies to the current user", built from
// the names the security provider gives for the connection's user: the
// stand-in of IS_MEMBER(RoleName) in a WHERE clause. The names go in as
// bound parameters.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace CPersist::detail {

struct RoleFilter
{
    std::wstring condition;           // never empty; "1=0" when no name applies
    std::vector<ado::Variant> params; // the names, in the order of the placeholders
};

// The column folded IN (the names folded, …) (role names compare without
// regard to case); "1=0" for no names.
RoleFilter MakeRoleFilter(const std::wstring& column, const std::vector<std::wstring>& names,
                          ado::Provider provider);

// The filter for the current user of the connection: every row for the
// database owner ("1=1"), else the rows of the user's own name and roles.
RoleFilter CurrentUserRoleFilter(ado::Connection& connection, const std::wstring& column);

} // namespace CPersist::detail
