#pragma once
// The machine registry: keys by path ("SOFTWARE\Ulvo Research") holding named
// text values. It is kept in the INI file $XDG_CONFIG_HOME/Korvana/registry.ini
// (~/.config when the variable is not set), one section per key path. Key paths
// and value names compare without regard to case, as the registry's do. Each
// change takes the file's lock and re-reads it, so programs writing at once
// keep each other's values; the file is read and written back in its own
// encoding (see ReadSettingsText).

#include <optional>
#include <string>

namespace win {

// The file that holds the registry, read anew on every call.
std::string GetRegistryFilePath();

bool RegistryKeyExists(const std::string& keyPath);
// Creates the key when it is missing; false when the file cannot be written.
bool CreateRegistryKey(const std::string& keyPath);
// The text value; nothing when the key or the value is missing.
std::optional<std::string> ReadRegistryValue(const std::string& keyPath, const std::string& valueName);
// Writes the value under an existing key; false when the key is missing or the
// file cannot be written. Any text is kept as it is, line breaks included.
bool WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text);

} // namespace win
