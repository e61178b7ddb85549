#pragma once
// Whole-file reads and locked read-modify-writes of the small text files that
// hold settings (the INI files and the registry file). Several programs may
// write one file at once: each change takes a lock beside the file, reads the
// file anew under it and writes it back before letting go, so no writer loses
// another's entries.

#include <functional>
#include <optional>
#include <string>

namespace win {

// The file's text without a leading UTF-8 byte-order mark; nothing when the
// file cannot be read.
std::optional<std::string> ReadSettingsText(const std::string& path);

// Changes the file under its lock: edit receives the current text (empty for a
// missing file) and changes it; when edit returns false nothing is written and
// the answer is true. The text is written to a temporary file that replaces the
// file, or in place when the folder takes no new file; the folder is created
// when missing and a byte-order mark the file began with is kept. False when
// the lock cannot be had or the file cannot be written.
bool UpdateSettingsText(const std::string& path, const std::function<bool(std::string& text)>& edit);

} // namespace win
