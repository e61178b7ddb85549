#pragma once
// The operating system's identity and folders, in the terms the program asks
// for them: the logged-on user with the domain that names the login, the user's
// groups, the running program file, the temporary and current folders, the
// product version and the system's name.
//
// On this system the "domain" of a login is the host name, and the domain
// groups of a user are the operating-system groups of the login.

#include <string>
#include <vector>

namespace win {

// The login name of the process's user and the host name; false when the user
// cannot be determined (both texts then empty).
bool GetWorkstationUser(std::string& user, std::string& domain);
// The host's name; empty when it cannot be read.
std::string GetHostName();
// The names of the groups of the process's user, primary group first; false
// when the user or the group list cannot be read.
bool GetUserGroupNames(std::vector<std::string>& groups);

// The full path of the running program file; empty when it cannot be read.
std::string GetModuleFileName();
// The system's temporary folder with a trailing "/".
std::string GetTempPath();
// The process's current folder with no trailing "/"; empty when it cannot be read.
std::string GetCurrentDirectory();

// The product version as its four 16-bit parts (major, minor, build, revision);
// false when the program carries no version.
bool GetProductVersion(unsigned parts[4]);
// A readable name of the running operating system and its version; empty when
// unknown.
std::string GetSystemName();
// Whether a 32-bit process runs on a 64-bit system.
bool IsWow64Process();

} // namespace win
