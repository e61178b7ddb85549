#pragma once
// A private-profile (INI) file: "[Section]" lines followed by "key=value"
// lines. Names of sections and keys compare without regard to case. A write
// changes the one line of its key (or adds it at the end of its section, or a
// new section at the end of the file) and keeps every other line, comment and
// unknown key as it was, and the file's line ends and encoding (see
// win::ReadSettingsText); a write of the value the key holds writes nothing.
// Each write takes the file's lock and re-reads the file under it, so programs
// writing at the same time keep each other's keys.

#include <optional>
#include <string>

namespace ini {

// The value of the key, trimmed of blanks (and of one pair of enclosing double
// quotes); nothing when the file, section or key is missing.
std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key);
// A value with blanks at either end or enclosing quotes is written in quotes,
// so it reads back as it was. False when the file cannot be written (its
// folder is created when missing), and, leaving the file alone, when a name or
// the value holds a line break or the key holds "=" or is blank; error, when
// given, then holds the sentence that names the file and why.
bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value, std::string* error = nullptr);

} // namespace ini
