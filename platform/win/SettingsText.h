#pragma once
// Whole-file reads and locked read-modify-writes of the small text files that
// hold settings (the INI files and the registry file). Several programs may
// write one file at once: each change takes a lock beside the file, reads the
// file anew under it and writes it back before letting go, so no writer loses
// another's entries.
//
// The files are read in the encoding they are in, as other programs write
// them: UTF-16 (little or big end first) or UTF-8 when they begin with that
// encoding's byte-order mark; without one, UTF-8 when the bytes are UTF-8,
// Windows-1252 when no byte sequence of them is UTF-8; bytes that are UTF-8
// but for a few are no text of either, and are said so with the line. Every
// file a user brings (the settings, connection files, text imports) is read
// here. A change is written back in the file's own encoding, with
// its mark, so the file stays of one encoding.

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace win {

enum class SettingsEncoding
{
    Utf8,
    Utf8WithMark,
    Utf16LE,
    Utf16BE,
    Windows1252
};

// "UTF-16 (little-endian)", "Windows-1252", …: the encoding in the user's words.
std::string SettingsEncodingName(SettingsEncoding encoding);

// The bytes' text in UTF-8 and the encoding they were in. False, with why in
// problem, when the bytes are not text of their encoding (a byte-order mark
// followed by bytes the encoding does not have, a UTF-16 file of an odd
// number of bytes, UTF-8 holding a byte that is none).
bool DecodeSettingsBytes(const QByteArray& bytes, std::string& text, SettingsEncoding& encoding,
                         std::string& problem);
// The UTF-8 text in the encoding, its byte-order mark first where it has one.
// False, with why in problem, when the encoding cannot hold a character of it.
bool EncodeSettingsText(const std::string& text, SettingsEncoding encoding, QByteArray& bytes,
                        std::string& problem);

// The file's text in UTF-8; nothing when the file cannot be read or is not
// text of its encoding (problem, when given, then says why in a sentence that
// names the file; it is left empty for a file that is not there).
std::optional<std::string> ReadSettingsText(const std::string& path, std::string* problem = nullptr);

// Changes the file under its lock: edit receives the current text (empty for a
// missing file) and changes it; when edit returns false or leaves the text as
// it was, nothing is written and the answer is true. The text is written back
// whole (see WriteWholeFile) in the file's encoding (UTF-8 for a new file), or
// in place when the folder takes no new file; the folder is created when
// missing. False when the lock cannot be had, the file cannot be read as text
// or cannot be written; error, when given, then holds the sentence that names
// the file and why.
bool UpdateSettingsText(const std::string& path, const std::function<bool(std::string& text)>& edit,
                        std::string* error = nullptr);

} // namespace win
