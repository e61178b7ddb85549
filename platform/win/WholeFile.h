#pragma once
// Files written over the user's files, written as a careful editor saves: the
// new file goes beside the old one under a name nobody uses, every write is
// checked, the file is flushed to the disk and read back (its length, and
// whatever says it ends whole), and only then does it take the old one's
// place in one step, after which the folder is flushed too. A file that could
// not be written whole is removed and the old file keeps every byte; the
// caller gets one sentence that names the file and why. A link is followed:
// the file it names is replaced and the link stays.

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QFile;

namespace win {

// From here on a write past the process's file-size limit (a shell's
// `ulimit -f`, a quota of the session) fails with EFBIG as a write onto a full
// disk fails, and is said as such by the writer, instead of the system ending
// the whole program in the middle of it (SIGXFSZ) and losing its unsaved
// work. The programs call it first thing.
void FailWritesPastTheFileSizeLimit();

// The system's reason for a failed write in the user's words: "the disk is
// full", "the file is larger than the system allows", …
std::string WriteFailureReason(int error);
// "<file> could not be written: <reason>. The old file was left as it was."
// (no second sentence when there was no old file).
std::string NotWrittenText(const std::string& path, const std::string& reason, bool existed);

// A new empty file in the target's folder that takes nobody's name (hidden,
// after the target's name and with its suffix); empty, with the system's
// error in errorOut when given, when the folder takes no new file.
QString NewFileBeside(const QString& target, int* errorOut = nullptr);

// Puts the file written at `written` (beside the target) in the target's
// place once it is whole: flushed to the disk, read back as long as it is and
// `isWhole` true of it (given the file open for reading). Otherwise the
// written file is removed and the target keeps its bytes. The new file keeps
// the old one's permissions. Answers an empty text, or NotWrittenText.
std::string ReplaceWhenWhole(const QString& written, const QString& target,
                             const std::function<bool(QFile&)>& isWhole);

// True when the file ends as a whole PDF: "%%EOF" at its end, after a
// "startxref" whose offset lies inside the file and leads to its
// cross-reference ("xref" table or stream), and a trailer.
bool IsWholePdf(QFile& file);

// Writes the bytes as the file at the path as said above. False, with
// NotWrittenText in error, when the file could not be written whole.
bool WriteWholeFile(const std::string& path, const QByteArray& bytes, std::string& error);

} // namespace win
