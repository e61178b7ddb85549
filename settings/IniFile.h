#pragma once
// A private-profile (INI) file: "[Section]" lines followed by "key=value"
// lines. Names of sections and keys compare without regard to case. A write
// changes the one line of its key (or adds it at the end of its section, or a
// new section at the end of the file) and keeps every other line, comment and
// unknown key as it was. Files are UTF-8 and replaced atomically on write.

#include <optional>
#include <string>

namespace ini {

// The value of the key, trimmed of blanks (and of one pair of enclosing double
// quotes); nothing when the file, section or key is missing.
std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key);
// False when the file cannot be written (its folder is created when missing).
bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value);

} // namespace ini
