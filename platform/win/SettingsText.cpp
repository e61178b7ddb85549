#include "platform/win/SettingsText.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <memory>
#include <unistd.h>

namespace win {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kLockWaitMs = 20000;

bool StartsWithMark(const QByteArray& bytes)
{
    return bytes.startsWith(kByteOrderMark);
}

// Waits for the lock in short steps: QLockFile's own wait doubles its pauses
// up to seconds, far longer than any holder keeps a settings file.
bool Acquire(QLockFile& lock, QDeadlineTimer deadline)
{
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// The lock beside the file, or, when its folder takes no new file, one in
// the temporary folder named after the file's full path.
std::unique_ptr<QLockFile> Lock(const QString& path)
{
    const QDeadlineTimer deadline(kLockWaitMs);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    if (Acquire(*lock, deadline))
        return lock;
    if (lock->error() != QLockFile::PermissionError)
        return nullptr;
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    lock = std::make_unique<QLockFile>(QDir::temp().filePath(
        QStringLiteral("korvana-settings-") + QString::fromLatin1(hash) + QStringLiteral(".lock")));
    return Acquire(*lock, deadline) ? std::move(lock) : nullptr;
}

} // namespace

std::optional<std::string> ReadSettingsText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (StartsWithMark(bytes))
        bytes.remove(0, 3);
    return bytes.toStdString();
}

bool UpdateSettingsText(const std::string& path, const std::function<bool(std::string& text)>& edit)
{
    const QString filePath = QString::fromStdString(path);
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    const std::unique_ptr<QLockFile> lock = Lock(filePath);
    if (!lock)
        return false;
    QByteArray bytes;
    {
        QFile current(filePath);
        if (current.open(QIODevice::ReadOnly))
            bytes = current.readAll();
        else if (current.exists())
            return false; // a file that cannot be read cannot be changed without losing it
    }
    const bool mark = StartsWithMark(bytes);
    std::string text = bytes.mid(mark ? 3 : 0).toStdString();
    if (!edit(text))
        return true;
    if (mark)
        text.insert(0, kByteOrderMark);
    QSaveFile file(filePath);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    // On the disk before it takes the old file's place: a full disk found
    // only when the cache is written out would otherwise cost the settings.
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace win
