#pragma once
// Who the database user of a connection is and which roles that user holds:
// the server functions CURRENT_USER, IS_MEMBER, the database-owner test, the
// role listing of a user, the login test and the lists of users and roles.
//
// One interface, one implementation per backend:
// - PostgreSQL: the server's real roles (current_user, pg_roles with
//   pg_auth_members, the owner of the current database; superusers count as
//   owners, as administrators of a server are owners of all its databases);
// - SQLite, which has no users: the tables SecurityUser, SecurityRole and
//   SecurityRoleMember of the database; the current user is the operating-
//   system login of this process and the owner is the user whose row is
//   marked IsOwner (the creator of the database, recorded when it is built).
//
// Every check is made here, on the database side of the data-access layer,
// from the connection's own user, never from a name that a caller hands in.
// Failures to read leave as ado::ComError.

#include "platform/ado/AdoEnums.h"

#include <memory>
#include <string>
#include <vector>

namespace ado {

class Connection;

class SecurityProvider
{
public:
    virtual ~SecurityProvider() = default;

    // The database user the connection works as (CURRENT_USER).
    virtual std::wstring CurrentUser(Connection& connection) const = 0;
    // Whether the current user owns the database (is "dbo").
    virtual bool IsDatabaseOwner(Connection& connection) const = 0;
    // Whether the current user administers the database: may change security
    // groups, group permissions, default security groups and the security
    // settings. PostgreSQL: the owner, a superuser, or a role that holds the
    // owner's role with its rights (GRANT owner TO role), which are exactly
    // the roles the database lets write those tables; SQLite: a user marked
    // as owner.
    virtual bool IsDatabaseAdministrator(Connection& connection) const = 0;
    // The roles of a database user, directly or through other roles, sorted
    // by name; empty for an unknown user.
    virtual std::vector<std::wstring> UserRoles(Connection& connection, const std::wstring& user) const = 0;
    // Whether the name is a database user that may log in.
    virtual bool IsLogin(Connection& connection, const std::wstring& user) const = 0;
    // The users (that may log in) and the roles of the database, sorted by name.
    virtual std::vector<std::wstring> DatabaseUsers(Connection& connection) const = 0;
    virtual std::vector<std::wstring> DatabaseRoles(Connection& connection) const = 0;

    // IS_MEMBER: whether the current user is the role itself or holds it
    // (role names compared without regard to case).
    bool IsMember(Connection& connection, const std::wstring& role) const;
    // The current user's name followed by the current user's roles: every
    // name under which a permission row can apply to the current user.
    std::vector<std::wstring> CurrentPrincipals(Connection& connection) const;
};

// The provider of the connection's backend.
const SecurityProvider& GetSecurityProvider(const Connection& connection);

// On SQLite: records the current login as the owner of a database being
// built (a user row marked IsOwner); nothing on PostgreSQL, where the server
// knows the owner. Needs the tables of the schema.
void RecordDatabaseCreator(Connection& connection);

// Case-insensitive equality of user and role names.
bool SameSecurityName(const std::wstring& a, const std::wstring& b);

namespace testing {
// Stands in for the operating-system login as the SQLite current user
// (empty: the real login again). Tests only.
void SetLocalDatabaseUser(const std::wstring& user);
} // namespace testing

} // namespace ado
