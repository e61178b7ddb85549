#pragma once
// The program's version, the operating system's name, the logged-on user with
// domain and groups, the machine registry, and the program's folders.
//
// Folders end with "/" (this system's separator) where the user of a folder
// appends file names to it.

#include <string>
#include <vector>

// The product version with parts + 1 numbers ("%u" to "%u.%u.%u.%u" for 0 to
// 3); "?.?" when the version cannot be read or parts lies outside 0..3.
std::string GetAppVersionString(int parts);
// The system's name and version; false when it cannot be read.
bool GetOSName(std::string& name);

// The logged-on user's name and logon domain (the host name here).
bool GetWorkstationUser(std::string& user, std::string& domain);
// "domain\user"; empty parts when they cannot be read.
std::string GetLogonUserText();
// The machine that answers for the logon domain's groups: the host itself.
bool GetDomainControllerName(std::string& name);
// "domain\group" for each group of the logged-on user; false when user, domain
// or groups cannot be read. The list is emptied first.
bool GetUserDomainGroups(std::vector<std::string>& groups);

// A text value of the machine registry; empty when the key or value is missing.
std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName);
// Writes a text value under an existing registry key; false when the key is
// missing or cannot be written.
bool WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& text);

// Whether a 32-bit process runs on a 64-bit system.
bool Is64BitOS();

// The folder of the running program file, ending with "/".
std::string GetApplicationFolder();
// GetApplicationFolder + "images/".
std::string GetImagesFolder();
// The system's temporary folder, ending with "/"; empty when it cannot be read.
std::string GetTempFolder();
// The process's current folder; empty when it cannot be read.
std::string GetCurrentFolder();
// The program file's name without folder and extension.
std::string GetModuleBaseName();
