#include "platform/win/WholeFile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {
namespace {

// How much of a file's end holds "startxref", its offset and "%%EOF".
constexpr qint64 kPdfTailLength = 1024;

// Writes all the bytes to the descriptor; 0, or the system's error.
int WriteAll(int descriptor, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Why a file that was written without a word came out short: the system is
// asked again by writing a little more to its end (the file goes anyway), so
// that a full disk or a size limit is named; 0 when more could be written.
int WhyCutOff(const QString& written)
{
    const int descriptor = ::open(QFile::encodeName(written).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const std::vector<char> block(64 * 1024, '\0');
    const int error = WriteAll(descriptor, block.data(), static_cast<qint64>(block.size()));
    ::close(descriptor);
    return error;
}

// Flushes the file's bytes to the disk; 0, or the system's error.
int SyncFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

// Flushes the folder's entries, so that the new name outlives a power cut.
// The new file already stands in the old one's place, so nothing is undone
// when the folder cannot be flushed (some file systems do not flush folders).
void SyncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

// The file a link names is the one replaced: the link stays a link.
QString RealTarget(const QString& target)
{
    const QFileInfo info(target);
    return info.isSymLink() ? info.symLinkTarget() : target;
}

} // namespace

void FailWritesPastTheFileSizeLimit()
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string WriteFailureReason(int error)
{
    switch (error) {
    case 0:
        return "it was cut off before its end";
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the disk quota is used up";
    case EFBIG:
        return "the file is larger than the system allows";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "permission was denied";
    case EIO:
        return "the disk reported an error";
    case ENOENT:
        return "its folder does not exist";
    case ENOTDIR:
        return "a part of its path is not a folder";
    case EISDIR:
        return "a folder has its name";
    default:
        break;
    }
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string NotWrittenText(const std::string& path, const std::string& reason, bool existed)
{
    return path + " could not be written: " + reason + "." +
           (existed ? " The old file was left as it was." : "");
}

QString NewFileBeside(const QString& target, int* errorOut)
{
    const QFileInfo info(RealTarget(target));
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                                        QStringLiteral("-XXXXXX") + suffix);
    const int descriptor = ::mkstemps(name.data(), static_cast<int>(QFile::encodeName(suffix).size()));
    if (descriptor < 0) {
        if (errorOut != nullptr)
            *errorOut = errno;
        return QString();
    }
    ::close(descriptor);
    return QFile::decodeName(name);
}

std::string ReplaceWhenWhole(const QString& written, const QString& target,
                             const std::function<bool(QFile&)>& isWhole)
{
    const bool existed = QFileInfo::exists(target);
    const auto fail = [&](int error) {
        QFile::remove(written);
        return NotWrittenText(target.toStdString(), WriteFailureReason(error), existed);
    };
    if (const int error = SyncFile(written); error != 0)
        return fail(error);
    {
        QFile file(written);
        if (!file.open(QIODevice::ReadOnly))
            return fail(EIO);
        if (!isWhole(file)) {
            file.close();
            return fail(WhyCutOff(written));
        }
    }
    // The new file reads as the old one did, or as a new file of the user's.
    const QFileDevice::Permissions permissions =
        existed ? QFileInfo(target).permissions()
                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(written, permissions);
    // One step: the old file stays whole until the new one stands in its place.
    const QString real = RealTarget(target);
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(real).constData()) != 0)
        return fail(errno);
    SyncFolder(QFileInfo(real).absolutePath());
    return std::string();
}

bool IsWholePdf(QFile& file)
{
    const qint64 size = file.size();
    if (size < 16 || !file.seek(std::max<qint64>(0, size - kPdfTailLength)))
        return false;
    const QByteArray tail = file.read(kPdfTailLength);
    if (tail.size() != std::min(size, kPdfTailLength) || !tail.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype start = tail.lastIndexOf("startxref");
    if (start < 0)
        return false;
    bool ok = false;
    const qint64 offset =
        tail.mid(start + 9, tail.lastIndexOf("%%EOF") - start - 9).trimmed().toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size || !file.seek(offset))
        return false;
    // A cross-reference table followed by its trailer, or a cross-reference
    // stream (an object) that is its own trailer.
    const QByteArray table = file.read(size - offset);
    if (table.startsWith("xref"))
        return table.contains("trailer");
    return table.contains(" obj") && table.contains("/XRef");
}

bool WriteWholeFile(const std::string& path, const QByteArray& bytes, std::string& error)
{
    const QString target = QString::fromStdString(path);
    const QFileInfo info(target);
    // A folder of the name is no old file to keep.
    const bool existed = info.exists() && !info.isDir();
    const auto fail = [&](int code) {
        error = NotWrittenText(path, WriteFailureReason(code), existed);
        return false;
    };
    if (info.isDir())
        return fail(EISDIR);
    if (existed && !info.isWritable())
        return fail(EACCES);
    int created = 0;
    const QString written = NewFileBeside(target, &created);
    if (written.isEmpty())
        return fail(created);
    const int descriptor = ::open(QFile::encodeName(written).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int code = descriptor < 0 ? errno : WriteAll(descriptor, bytes.constData(), bytes.size());
    if (descriptor >= 0 && ::close(descriptor) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        QFile::remove(written);
        return fail(code);
    }
    error = ReplaceWhenWhole(written, target, [&bytes](QFile& file) {
        return file.size() == bytes.size() && file.readAll() == bytes;
    });
    return error.empty();
}

} // namespace win
