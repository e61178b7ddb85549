#include "platform/ado/ConnectionState.h"

#include "platform/ado/ConnectionString.h"

#include <QFileInfo>
#include <QString>

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <exception>
#include <string>

namespace ado {

namespace {

// Less than this left on a disk, or under a file-size limit, is no room: an
// item's pages, the log's header and the index of a log (32 KiB) need more.
constexpr long long kLeastRoom = 1024 * 1024;

long long SizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

std::string DescribeMissingRoom(const std::wstring& file)
{
    if (file.empty())
        return {};
    const QString path = QString::fromStdWString(file);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const long long largest = std::max(SizeOf(path), SizeOf(path + QStringLiteral("-wal")));
        const auto bytes = static_cast<long long>(limit.rlim_cur);
        if (bytes < largest + kLeastRoom)
            return "the file-size limit this program runs under (ulimit -f: " + std::to_string(bytes) +
                   " bytes) leaves it no room to grow";
    }
    const QString folder = QFileInfo(path).absolutePath();
    struct statvfs disk
    {
    };
    if (::statvfs(folder.toLocal8Bit().constData(), &disk) == 0 &&
        static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) < kLeastRoom)
        return "the disk holding it is full";
    return {};
}

std::string DescribeMissingRoom(const Connection& connection)
{
    try {
        const ConnectionString cs = ConnectionString::Parse(connection.GetConnectionString());
        if (cs.GetProvider() != Provider::SQLite)
            return {};
        return DescribeMissingRoom(cs.GetOr(L"data source", L""));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace ado
