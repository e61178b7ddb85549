#include "platform/win/SystemInfo.h"

#include <QString>
#include <QSysInfo>

#include <climits>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace win {

bool GetWorkstationUser(std::string& user, std::string& domain)
{
    user.clear();
    domain.clear();
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_name == nullptr) {
        return false;
    }
    user = entry->pw_name;
    domain = GetHostName();
    return true;
}

std::string GetHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

bool GetUserGroupNames(std::vector<std::string>& groups)
{
    groups.clear();
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr) {
        return false;
    }
    const std::string login = entry->pw_name;
    const gid_t primary = entry->pw_gid;
    int count = 32;
    std::vector<gid_t> ids(static_cast<std::size_t>(count));
    while (getgrouplist(login.c_str(), primary, ids.data(), &count) < 0) {
        if (count <= static_cast<int>(ids.size())) {
            return false;
        }
        ids.resize(static_cast<std::size_t>(count));
    }
    ids.resize(static_cast<std::size_t>(count));
    for (gid_t id : ids) {
        if (const group* g = getgrgid(id); g != nullptr && g->gr_name != nullptr) {
            groups.emplace_back(g->gr_name);
        }
    }
    return true;
}

std::string GetModuleFileName()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string GetTempPath()
{
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error).string();
    if (error || path.empty()) {
        path = "/tmp";
    }
    if (path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string GetCurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

bool GetProductVersion(unsigned parts[4])
{
#ifdef KORVANA_VERSION_MAJOR
    parts[0] = KORVANA_VERSION_MAJOR;
    parts[1] = KORVANA_VERSION_MINOR;
    parts[2] = KORVANA_VERSION_PATCH;
    parts[3] = 0;
    return true;
#else
    (void)parts;
    return false;
#endif
}

std::string GetSystemName()
{
    return QSysInfo::prettyProductName().toStdString();
}

bool IsWow64Process()
{
    if constexpr (sizeof(void*) >= 8) {
        return false;
    } else {
        utsname info{};
        if (uname(&info) != 0) {
            return false;
        }
        const std::string machine = info.machine;
        return machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "s390x";
    }
}

} // namespace win
