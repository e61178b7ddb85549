#include "platform/win/WorkstationIdentity.h"

#include <pwd.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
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

namespace {

// The machine's boot: a process id and start time repeat after a restart.
std::string BootId()
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

// When the process started, in clock ticks after the boot (the 22nd field of
// its stat line, counted after the parenthesised command name, which may hold
// blanks); empty when the process does not exist.
std::string ProcessStart(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return {};
    return field;
}

// Whether the process has ended but its parent has not yet taken its exit
// status (a zombie, or one being torn down): it still answers kill() and
// keeps its stat line, but runs no more, and holds nothing.
bool ProcessHasEnded(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    return fields >> state && (state == "Z" || state == "X" || state == "x");
}

std::vector<std::string> RunIdParts(const std::string& runId)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto bar = runId.find('|', from);
        parts.push_back(runId.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            return parts;
        from = bar + 1;
    }
}

} // namespace

std::string GetProgramRunId()
{
    return ProgramRunIdOf(static_cast<long>(getpid()));
}

std::string ProgramRunIdOf(long pid)
{
    const std::string start = ProcessStart(pid);
    if (start.empty())
        return {};
    return GetWorkstationName() + "|" + BootId() + "|" + std::to_string(pid) + "|" + start;
}

std::optional<bool> IsProgramRunAlive(const std::string& runId)
{
    const std::vector<std::string> parts = RunIdParts(runId);
    if (parts.size() != 4 || parts[0] != GetWorkstationName())
        return std::nullopt;
    if (parts[1] != BootId())
        return false; // the machine restarted since
    long pid = 0;
    try {
        std::size_t used = 0;
        pid = std::stol(parts[2], &used);
        if (used != parts[2].size() || pid <= 0)
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    if (ProcessHasEnded(pid))
        return false; // killed, and not yet reaped by whoever started it
    const std::string start = ProcessStart(pid);
    // A process the system will not describe is taken to be the run.
    return start.empty() || start == parts[3];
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
