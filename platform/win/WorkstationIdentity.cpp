#include "platform/win/WorkstationIdentity.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace win {

std::string GetWorkstationName()
{
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return {};
    return host;
}

std::string GetWorkstationLoginName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr)
        return {};
    return found->pw_name;
}

std::string GetWorkstationLogonName()
{
    const std::string login = GetWorkstationLoginName();
    if (login.empty())
        return {};
    return GetWorkstationName() + "\\" + login;
}

DWORD GetVolumeSerialNumber()
{
    struct statvfs info
    {
    };
    if (statvfs(".", &info) != 0)
        return 0;
    const unsigned long long id = info.f_fsid;
    // Fold the high half in: some file systems keep their identity there.
    return static_cast<DWORD>(id ^ (id >> 32));
}

} // namespace win
