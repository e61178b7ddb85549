#pragma once
// Item permissions and security groups. Groups double as security groups:
// GroupPermissions grants database roles a level on a group (0 access
// blocked, 1 read-only, 2 full access) and DefaultSecurityGroup names the
// groups that the items created by a role's members get by default. Who the
// current user is and which roles the user holds comes from the database
// side (ado::SecurityProvider), never from a name the caller passes.

#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <map>
#include <string>
#include <vector>

namespace CPersist {

constexpr long kSecurityGroupHeadingKey = 900000;
// The longest user or domain-group name a permission query takes, in characters.
constexpr std::size_t kMaxPermissionNameLength = 60;

// The text of a refused change of rights.
inline constexpr const char* kAdministratorsOnlyText =
    "Only a database administrator can change security groups, group permissions, default security "
    "groups and the security settings.";

// Whether the current user may change rights: security groups (type 4),
// group permissions, default security groups and the security settings. Every
// routine that writes them asks first. When the user may not, or when the
// question cannot be answered, false, with kAdministratorsOnlyText (and the
// reason of a failure) appended to error.
bool RequireDatabaseAdministrator(_ConnectionPtr connection, std::string& error);

// Whether changing the group touches rights: a security group (type 4 as
// stored, or as the caller holds it) or a group with permission or default
// rows. On a failed read, true: the change is then refused unless the user
// is an administrator.
bool GroupHoldsRights(_ConnectionPtr connection, long groupKey, int heldType);

// The permission of the current user on an item, through
// "sp_Security_GetItemPermission"; name is the user's name or one of the
// user's domain groups ("domain\group"). On failure (also a procedure that
// gives no number) 1, and permission keeps its value. A name longer than 60
// characters is refused.
int GetItemPermission(_ConnectionPtr connection, long itemKey, const std::string& name, long& permission,
                      std::string& error);
// Adds a default security group of a role; a group id of 0 or below gives 1
// and "Invalid group id.". Both (and the heading's insert) are for database
// administrators only: anyone else gets 1 and kAdministratorsOnlyText.
int SaveDefaultSecurityGroup(_ConnectionPtr connection, long groupId, const std::string& roleName,
                             std::string& error);
int DeleteDefaultSecurityGroup(_ConnectionPtr connection, long groupId, const std::string& roleName,
                               std::string& error);
// Makes sure the group table holds the heading 900000 "Security" (type 4).
int EnsureSecurityGroupHeading(_ConnectionPtr connection, std::string& error);

// Appends the keys of the retired groups (the children of group 100),
// comma-separated, to text.
int LoadDefaultRetiredGroupsString(_ConnectionPtr connection, std::string& text, std::string& error);
// Adds the role's default groups to groups (each once).
int LoadDefaultSecurityGroup(_ConnectionPtr connection, CLongVector& groups, const std::string& roleName,
                             std::string& error);
// Adds the default groups of every role of the user to groups (each once).
int LoadDefaultSecurityGroupForUser(_ConnectionPtr connection, const std::string& userName,
                                    CLongVector& groups, std::string& error);
// The highest level the current user holds on every group with a permission
// row for one of the user's roles (every group with a row for the owner).
int GetAccessToSecurityGroup(_ConnectionPtr connection, std::map<long, long>& access, std::string& error);
// The highest level the current user holds on one group; the database's
// default access level when no row applies.
int GetAccessToSecurityGroup(_ConnectionPtr connection, long groupKey, long& permission, std::string& error);

// The database roles of a user, in the order the server lists them.
int LoadUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, const std::string& userName,
                  std::string& error);
// The database-wide security settings of the USecurity row. An empty table
// gives 1. A flag that cannot be read (NULL, not a number) gives 1 with
// enabled true and the level 0 (access blocked): a damaged row never opens.
int GetSecuritySettings(_ConnectionPtr connection, bool& enabled, long& defaultAccessLevel,
                        std::string& error);
// 1 when the name is a database user that may log in, else 0 (also when the
// question cannot be answered; error then holds why).
int IsSqlServerLoginUser(_ConnectionPtr connection, const std::string& userName, std::string& error);

} // namespace CPersist
