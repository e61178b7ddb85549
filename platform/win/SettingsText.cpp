#include "platform/win/SettingsText.h"

#include "platform/win/WholeFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace win {
namespace {

constexpr int kLockWaitMs = 20000;

// Windows-1252 at 0x80..0x9F; the five codes it leaves free stay the C1
// control characters of the same number, so that every byte reads and writes
// back as it was.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct Mark
{
    SettingsEncoding encoding;
    QByteArray bytes;
};

const Mark kMarks[] = {{SettingsEncoding::Utf8WithMark, QByteArray("\xEF\xBB\xBF", 3)},
                       {SettingsEncoding::Utf16LE, QByteArray("\xFF\xFE", 2)},
                       {SettingsEncoding::Utf16BE, QByteArray("\xFE\xFF", 2)}};

QByteArray MarkOf(SettingsEncoding encoding)
{
    for (const Mark& mark : kMarks)
        if (mark.encoding == encoding)
            return mark.bytes;
    return {};
}

// The text of the bytes in the encoding; false when they are not its text.
bool Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, QString& text)
{
    // A second mark after the first is a character of the text, kept.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // A half of a pair of UTF-16 units alone is no character; the decoder
    // passes it on.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// The length of the UTF-8 sequence at i (2 to 4 bytes, no overlong form, no
// surrogate, nothing past U+10FFFF), or 0 where none begins.
std::size_t Utf8SequenceAt(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + static_cast<qsizetype>(length) > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((at(i + static_cast<qsizetype>(k)) & 0xC0) != 0x80)
            return 0;
    const unsigned char second = at(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Where bytes that are mostly UTF-8 (at least one sequence of it) hold a byte
// that is none: the offset of the first such byte.
std::optional<qsizetype> StrayByteInUtf8(QByteArrayView bytes)
{
    bool utf8 = false;
    std::optional<qsizetype> stray;
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (const std::size_t length = Utf8SequenceAt(bytes, i); length > 0) {
            utf8 = true;
            i += static_cast<qsizetype>(length);
            continue;
        }
        if (!stray)
            stray = i;
        ++i;
    }
    return utf8 ? stray : std::nullopt;
}

std::string FromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        text.append(QChar(c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : char16_t(c)));
    }
    return text.toStdString();
}

bool ToWindows1252(const QString& text, QByteArray& bytes, std::string& problem)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        const char16_t* const end = std::end(kWindows1252High);
        const char16_t* const found = std::find(std::begin(kWindows1252High), end, unit);
        if (found == end) {
            problem = "Windows-1252 has no \"" + QString(c).toStdString() + "\" (U+" +
                      QString::number(unit, 16).toUpper().rightJustified(4, u'0').toStdString() + ")";
            return false;
        }
        bytes.append(static_cast<char>(0x80 + (found - std::begin(kWindows1252High))));
    }
    return true;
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

std::string NotTextSentence(const std::string& path, const std::string& problem)
{
    return "The settings file \"" + path + "\" cannot be read as text: " + problem + ".";
}

// Writes the bytes over the file where it is, for a folder that takes no new
// file beside it: 0, or the system's error.
int WriteInPlace(const QString& path, const QByteArray& bytes)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    int error = 0;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written == 0)
            error = EIO;
        else if (written > 0) {
            data += written;
            left -= written;
        }
    }
    if (error == 0 && ::ftruncate(descriptor, bytes.size()) != 0)
        error = errno;
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

// Why no file can be written beside the path (a lock's text is as long as
// this): the system's error, or 0 when one can.
int WhyNoFileBeside(const QString& path)
{
    int error = 0;
    const QString probe = NewFileBeside(path, &error);
    if (probe.isEmpty())
        return error;
    error = WriteInPlace(probe, QByteArray(64, ' '));
    QFile::remove(probe);
    return error;
}

} // namespace

std::string SettingsEncodingName(SettingsEncoding encoding)
{
    switch (encoding) {
    case SettingsEncoding::Utf8:
        return "UTF-8";
    case SettingsEncoding::Utf8WithMark:
        return "UTF-8 (with a byte-order mark)";
    case SettingsEncoding::Utf16LE:
        return "UTF-16 (little-endian)";
    case SettingsEncoding::Utf16BE:
        return "UTF-16 (big-endian)";
    case SettingsEncoding::Windows1252:
        return "Windows-1252";
    }
    return {};
}

bool DecodeSettingsBytes(const QByteArray& bytes, std::string& text, SettingsEncoding& encoding,
                         std::string& problem)
{
    text.clear();
    problem.clear();
    for (const Mark& mark : kMarks) {
        if (!bytes.startsWith(mark.bytes))
            continue;
        encoding = mark.encoding;
        const QByteArrayView body = QByteArrayView(bytes).sliced(mark.bytes.size());
        const bool wide = encoding != SettingsEncoding::Utf8WithMark;
        if (wide && body.size() % 2 != 0) {
            problem = "it begins with the byte-order mark of " + SettingsEncodingName(encoding) +
                      ", but ends in the middle of a character (" + std::to_string(bytes.size()) + " bytes)";
            return false;
        }
        QString decoded;
        if (!Decode(wide ? (encoding == SettingsEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                  : QStringConverter::Utf16BE)
                         : QStringConverter::Utf8,
                    body, decoded)) {
            problem = "it begins with the byte-order mark of " + SettingsEncodingName(encoding) +
                      ", but holds bytes that are no text of it";
            return false;
        }
        text = decoded.toStdString();
        return true;
    }
    QString decoded;
    if (Decode(QStringConverter::Utf8, bytes, decoded)) {
        encoding = SettingsEncoding::Utf8;
        text = bytes.toStdString();
        return true;
    }
    // Not UTF-8 throughout. Bytes that are Windows-1252 alone read as such;
    // a file that is UTF-8 but for a few bytes was written by two programs,
    // and no reading of it is the user's text: said, with the line.
    if (const auto stray = StrayByteInUtf8(bytes)) {
        const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<qsizetype>(*stray), '\n');
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[*stray])));
        problem = "it is neither UTF-8 nor plainly Windows-1252: it is UTF-8 text, but line " +
                  std::to_string(line) + " holds a byte (" + hex +
                  ") that is no UTF-8; save the file again as UTF-8 in a text editor";
        return false;
    }
    encoding = SettingsEncoding::Windows1252;
    text = FromWindows1252(bytes);
    return true;
}

bool EncodeSettingsText(const std::string& text, SettingsEncoding encoding, QByteArray& bytes,
                        std::string& problem)
{
    problem.clear();
    const QString wide = QString::fromStdString(text);
    switch (encoding) {
    case SettingsEncoding::Utf8:
        bytes = QByteArray::fromStdString(text);
        return true;
    case SettingsEncoding::Utf8WithMark:
        bytes = MarkOf(encoding) + QByteArray::fromStdString(text);
        return true;
    case SettingsEncoding::Utf16LE:
    case SettingsEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == SettingsEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                     : QStringConverter::Utf16BE);
        bytes = MarkOf(encoding) + QByteArray(encoder.encode(wide));
        return true;
    }
    case SettingsEncoding::Windows1252:
        return ToWindows1252(wide, bytes, problem);
    }
    return false;
}

std::optional<std::string> ReadSettingsText(const std::string& path, std::string* problem)
{
    if (problem != nullptr)
        problem->clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem != nullptr && file.exists())
            *problem = "The settings file \"" + path +
                       "\" cannot be read: " + file.errorString().toStdString() + ".";
        return std::nullopt;
    }
    std::string text;
    SettingsEncoding encoding = SettingsEncoding::Utf8;
    std::string why;
    if (!DecodeSettingsBytes(file.readAll(), text, encoding, why)) {
        if (problem != nullptr)
            *problem = NotTextSentence(path, why);
        return std::nullopt;
    }
    return text;
}

bool UpdateSettingsText(const std::string& path, const std::function<bool(std::string& text)>& edit,
                        std::string* error)
{
    const auto fail = [error](const std::string& sentence) {
        if (error != nullptr)
            *error = sentence;
        return false;
    };
    const QString filePath = QString::fromStdString(path);
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(
            NotWrittenText(path, WriteFailureReason(QFileInfo::exists(folder) ? ENOTDIR : EACCES), false));
    const std::unique_ptr<QLockFile> lock = Lock(filePath);
    if (!lock) {
        // A change that changes nothing needs no lock: the file holds it
        // already, and is kept (a full disk then fails only what changed).
        if (const std::optional<std::string> current = ReadSettingsText(path)) {
            std::string text = *current;
            if (!edit(text) || text == *current)
                return true;
        }
        // No lock file could be made beside it (a full disk), or another
        // program held the lock all the while.
        const int why = WhyNoFileBeside(filePath);
        return fail(NotWrittenText(path,
                                   why != 0 ? WriteFailureReason(why) : "another program kept it locked",
                                   QFileInfo::exists(filePath)));
    }
    QByteArray bytes;
    {
        QFile current(filePath);
        if (current.open(QIODevice::ReadOnly)) {
            bytes = current.readAll();
        } else if (current.exists()) {
            // A file that cannot be read cannot be changed without losing it.
            const bool folder = QFileInfo(filePath).isDir();
            return fail(NotWrittenText(path, WriteFailureReason(folder ? EISDIR : EACCES), !folder));
        }
    }
    std::string original;
    SettingsEncoding encoding = SettingsEncoding::Utf8;
    std::string problem;
    if (!DecodeSettingsBytes(bytes, original, encoding, problem))
        return fail(NotTextSentence(path, problem) + " It was left as it was.");
    std::string text = original;
    if (!edit(text) || text == original)
        return true;
    QByteArray written;
    if (!EncodeSettingsText(text, encoding, written, problem))
        return fail(NotWrittenText(path, "it is written in Windows-1252, and " + problem, true));
    const QFileInfo info(filePath);
    if (info.exists() && !QFileInfo(folder).isWritable() && info.isWritable()) {
        if (const int code = WriteInPlace(filePath, written); code != 0)
            return fail(NotWrittenText(path, WriteFailureReason(code), true));
        return true;
    }
    std::string sentence;
    if (!WriteWholeFile(path, written, sentence))
        return fail(sentence);
    return true;
}

} // namespace win
