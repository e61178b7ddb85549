/*
 * Gathers facts about the program, the user and the machine from the platform layer and shapes
 * them for callers. The lookups that return bool fill their output only once the platform has
 * answered, and the others return text directly. The folder and program names all derive from the
 * path of the running module, split at "/".
 */
#include "foundation/util/SystemHelpers.h"

#include "foundation/text/StringHelpers.h"
#include "platform/win/Registry.h"
#include "platform/win/SystemInfo.h"

std::string GetAppVersionString(int parts)
{
    unsigned version[4] = {};
    if (parts < 0 || parts > 3 || !win::GetProductVersion(version)) {
        return "?.?";
    }
    std::string text;
    // Runs up to and including parts: with version 4, 2, 0, 7, parts 0 gives "4" and parts 2 gives
    // "4.2.0".
    for (int i = 0; i <= parts; ++i) {
        if (i > 0) {
            text += ".";
        }
        text += std::to_string(version[i]);
    }
    return text;
}

bool GetOSName(std::string& name)
{
    const std::string system = win::GetSystemName();
    if (system.empty()) {
        return false;
    }
    name = system;
    return true;
}

bool GetWorkstationUser(std::string& user, std::string& domain)
{
    return win::GetWorkstationUser(user, domain);
}

std::string GetLogonUserText()
{
    std::string user;
    std::string domain;
    win::GetWorkstationUser(user, domain);
    // The backslash is there even when both parts are empty.
    return domain + "\\" + user;
}

bool GetDomainControllerName(std::string& name)
{
    const std::string host = win::GetHostName();
    if (host.empty()) {
        return false;
    }
    name = host;
    return true;
}

bool GetUserDomainGroups(std::vector<std::string>& groups)
{
    groups.clear();
    std::string user;
    std::string domain;
    std::vector<std::string> names;
    // Group names are collected in a local list first, so groups stays empty on failure. An empty
    // domain counts as failure because the names would lack their prefix.
    if (!win::GetWorkstationUser(user, domain) || domain.empty() || !win::GetUserGroupNames(names)) {
        return false;
    }
    for (const std::string& name : names) {
        groups.push_back(domain + "\\" + name);
    }
    return true;
}

std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName)
{
    return win::ReadRegistryValue(keyPath, valueName).value_or(std::string());
}

bool WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    return win::WriteRegistryValue(keyPath, valueName, text);
}

bool Is64BitOS()
{
    return win::IsWow64Process();
}

std::string GetApplicationFolder()
{
    std::string folder;
    SplitFolderPart(win::GetModuleFileName(), '/', folder);
    return folder;
}

std::string GetImagesFolder()
{
    return GetApplicationFolder() + "images/";
}

std::string GetTempFolder()
{
    return win::GetTempPath();
}

std::string GetCurrentFolder()
{
    return win::GetCurrentDirectory();
}

std::string GetModuleBaseName()
{
    std::string name = win::GetModuleFileName();
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    // A dot in first place isn't taken for an extension, so a program called ".tool" keeps its
    // name instead of ending up empty.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}
