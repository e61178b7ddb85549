#pragma once
// The database-security service: server logins, database users, roles, the
// permissions of roles on item groups and the two security settings.
//
// Every function takes an open connection first and an error text last and
// returns 0 for success or 1 for failure (IsSQLLogin: 1 yes, 0 no or
// failure). A refused argument replaces the error text with a message that
// begins with a blank; a failure during database work appends the failure's
// text, the function's marker where it has one, and the connection's list of
// database errors. Nothing is shown to the user.
//
// PostgreSQL: logins and roles are the server's roles (CREATE ROLE, GRANT,
// REVOKE, DROP ROLE); a user of the database is a login with the CONNECT
// right on it, and every user gets the database's user role, which holds the
// rights to read and write the tables (the rights tables stay writable only by
// administrators, see the README). Passwords go to the server only as a
// SCRAM-SHA-256 verifier, so no password text reaches a statement, a log or
// an error text. SQLite, which has no users: the same operations on the tables
// SecurityUser, SecurityRole and SecurityRoleMember; nothing enforces them
// there, they guide the program's users. Role and user names go into
// statements only after validation, quoted; values always as bound
// parameters.

#include "platform/ado/Ado.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dbadmin {

// The role every database user gets.
inline constexpr const char* kDatabaseUserRole = "BRVRole";
// The role's name in this process ("BRVRole"; tests name one of their own,
// as PostgreSQL roles belong to the whole server).
std::string DatabaseUserRole();

// A name that may become a login, user or role: 1 to 60 characters, a letter
// or '_' first, then letters, digits, '_', '.', '-' or '@'; not a name the
// server keeps for itself ("public", "pg_…"). Quotes, blanks and control
// characters are refused.
bool IsValidSecurityName(const std::string& name);

struct CDatabaseUserInfo
{
    std::string Name;
    std::int32_t Uid = -1;
    bool IsNTUser = false;
    bool IsNTGroup = false;
    bool IsSQLUser = false;
};

using UserMap = std::map<std::int32_t, CDatabaseUserInfo>;
using RoleMap = std::map<std::int32_t, std::string>;

// Logins and database users.
int DetachDatabaseFromServer(_ConnectionPtr connection, const std::string& databaseName, std::string& error);
int LoadDatabaseNames(_ConnectionPtr connection, std::vector<std::string>& names, std::string& error);
int AttachSingleFileDatabase(_ConnectionPtr connection, const std::string& databaseName,
                             const std::string& dataFilePath, std::string& error);
int LoadDatabaseUsers(_ConnectionPtr connection, UserMap& users, std::string& error);
int IsSQLLogin(_ConnectionPtr connection, const std::string& userName, std::string& error);
int LoadDatabaseRoles(_ConnectionPtr connection, RoleMap& roles, std::string& error);
// A login of an operating-system account (no password of its own).
int GrantUserLogin(_ConnectionPtr connection, const std::string& userName, std::string& error);
int AddSQLLogin(_ConnectionPtr connection, const std::string& userName, const std::string& password,
                std::string& error);
// Whether a login to the connection's server and database, as its own login
// with the given password, is let in: how a user's current password is
// checked before they change it. A failure to reach the server answers no.
bool LogsInWith(const _ConnectionPtr& connection, const std::string& password);
// An empty new password removes the login's password. The old password is
// not checked by the server (the caller administers the login).
int SetSQLLoginPassword(_ConnectionPtr connection, const std::string& loginName,
                        const std::string& oldPassword, const std::string& newPassword, std::string& error);
int GrantUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error);
int AddUserToRole(_ConnectionPtr connection, const std::string& memberName, const std::string& roleName,
                  std::string& error);
// Server roles: "sysadmin", "securityadmin" and "dbcreator" (PostgreSQL's
// SUPERUSER, CREATEROLE and CREATEDB); SQLite has none.
int AddUserToServerRole(_ConnectionPtr connection, const std::string& loginName,
                        const std::string& serverRoleName, std::string& error);
int RemoveUserFromRole(_ConnectionPtr connection, const std::string& memberName, const std::string& roleName,
                       std::string& error);
int RemoveUserFromServerRole(_ConnectionPtr connection, const std::string& loginName,
                             const std::string& serverRoleName, std::string& error);
int CreateSQLUserLogin(_ConnectionPtr connection, const std::string& userName, const std::string& password,
                       std::string& error);
int GrantNTUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error);
int RevokeUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error);

// Creates the database's user role when it is missing and gives it the right
// to connect and to read and write the tables (PostgreSQL; on SQLite its row).
int EnsureDatabaseUserRole(_ConnectionPtr connection, std::string& error);

// Roles, group permissions and the security settings.
int LoadCurrentUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, std::string& error);
int LoadUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, const std::string& userName,
                  std::string& error);
int LoadServerRoleMembers(_ConnectionPtr connection, std::vector<std::string>& members,
                          const std::string& serverRoleName, std::string& error);
int DeleteRole(_ConnectionPtr connection, const std::string& roleName, std::string& error);
int AddRole(_ConnectionPtr connection, const std::string& roleName, std::string& error);
int LoadRolePermissions(_ConnectionPtr connection, const std::string& roleName,
                        std::map<std::int32_t, std::int32_t>& permissions, std::string& error);
// Access levels: 0 blocked, 1 read-only, 2 full access, -1 none (removes the
// role's rows of the group and of every group below it).
int SetGroupPermission(_ConnectionPtr connection, std::int32_t groupKey, const std::string& roleName,
                       std::int32_t permission, std::string& error);
int ApplyGroupPermission(_ConnectionPtr connection, std::int32_t groupKey, const std::string& roleName,
                         std::int32_t permission, bool replace, std::string& error);
int LoadSecurityEnabled(_ConnectionPtr connection, bool& enabled, bool& rowFound, std::string& error);
int LoadSecuritySettings(_ConnectionPtr connection, bool& enabled, std::int32_t& defaultAccessLevel,
                         std::string& error);
int SaveDefaultAccessLevel(_ConnectionPtr connection, std::int16_t accessLevel, std::string& error);
int SaveSecurityEnabled(_ConnectionPtr connection, bool& enabled, std::string& error);

// The SCRAM-SHA-256 verifier PostgreSQL keeps for a password (PBKDF2 over
// the password with the salt, then the client's stored key and the server's
// key), in the server's text form.
std::string ScramSha256Verifier(const std::string& password, const std::string& salt, int iterations);

namespace testing {
// Names the database's user role for this process (empty: "BRVRole" again).
void SetDatabaseUserRole(const std::string& role);
} // namespace testing

} // namespace dbadmin
