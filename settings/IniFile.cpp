/*
 * Reads and writes single "key=value" settings by going through the whole file text line by line.
 * Reading and writing find sections, keys and values with the same helpers, so a write recognises
 * the lines a read does, and names match without regard to case. A write edits the text inside the
 * function given to UpdateSettingsText, which returns false when nothing needs to change; other
 * lines keep their content, comments included.
 */
#include "settings/IniFile.h"

#include "platform/win/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ini {

namespace {

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The size test must come first, as std::equal would otherwise run past the end of a shorter b.
// The casts are needed because tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Blank lines are kept so that a write can rebuild the text. A final line break adds no extra
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Reading trims blanks and one pair of enclosing quotes; a value that would
// lose either is written inside quotes, so that it reads back as it was.
std::string StoredValue(const std::string& value)
{
    const bool blankAtEnd = !value.empty() && (std::string(" \t").find(value.front()) != std::string::npos ||
                                               std::string(" \t").find(value.back()) != std::string::npos);
    // A single quote character is both front and back but no pair, hence the minimum of two;
    // ReadLineValue uses the same limit.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return blankAtEnd || quoted ? "\"" + value + "\"" : value;
}

// "[name]" gives name; any other line nothing.
std::optional<std::string> SectionName(const std::string& line)
{
    // Blanks inside the brackets are dropped too: "[ Main ]" gives "Main". "[]" is a section with
    // an empty name, not an ordinary line.
    const std::string trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return Trim(trimmed.substr(1, trimmed.size() - 2));
    return std::nullopt;
}

// The key of a "key=value" line; nothing for comments and other lines.
std::optional<std::string> KeyName(const std::string& line)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
        return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    // The first "=" separates, so "a=b=c" has the key "a" and the value "b=c".
    return Trim(line.substr(0, equals));
}

// The value of a "key=value" line as a read gives it.
std::string ReadLineValue(const std::string& line)
{
    // The line must contain "=", which callers ensure through KeyName; without it npos + 1 wraps
    // to 0 and the whole line would be the value.
    std::string value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// The first matching line wins, and a section that appears twice is searched both times. A key
// with nothing after "=" gives an empty string, while a missing key, section or text gives no
// value.
std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key)
{
    const std::optional<std::string> text = win::ReadSettingsText(path);
    if (!text)
        return std::nullopt;
    const std::vector<std::string> lines = SplitLines(*text);
    bool inSection = false;
    for (const std::string& line : lines) {
        if (const auto name = SectionName(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const auto name = KeyName(line);
        if (!name || !SameName(*name, key))
            continue;
        return ReadLineValue(line);
    }
    return std::nullopt;
}

bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value, std::string* error)
{
    // A line break would start a line of its own: a new key or section.
    const auto oneLine = [](const std::string& text) {
        return text.find_first_of("\r\n") == std::string::npos;
    };
    // Refused before the file is touched. A key containing "=" would be cut at that sign when read
    // back.
    if (!oneLine(section) || !oneLine(key) || !oneLine(value) || key.find('=') != std::string::npos ||
        Trim(key).empty()) {
        if (error != nullptr)
            *error = "The setting \"" + key + "\" cannot be written as one line of \"" + path + "\".";
        return false;
    }
    const std::string entry = key + "=" + StoredValue(value);
    return win::UpdateSettingsText(
        path,
        [&](std::string& text) {
            // Lines end as the file's first line does (a file written on
            // Windows ends them with a carriage return too), and a last line
            // without a line break keeps going without one.
            const std::size_t firstBreak = text.find('\n');
            const std::string lineEnd =
                firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n"
                                                                                                  : "\n";
            // Noted now because SplitLines does not keep whether the last line had a line break.
            const bool endsOpen = !text.empty() && text.back() != '\n';
            std::vector<std::string> lines = SplitLines(text);
            const std::size_t lineCount = lines.size();
            bool inSection = false;
            bool sectionFound = false;
            std::size_t insertAt = lines.size();
            bool replaced = false;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (const auto name = SectionName(lines[i])) {
                    // The next header ends the search, so just the first section of that name is
                    // changed.
                    if (inSection)
                        break;
                    inSection = SameName(*name, section);
                    if (inSection) {
                        sectionFound = true;
                        insertAt = i + 1;
                    }
                    continue;
                }
                if (!inSection)
                    continue;
                // Moves the insert place past each line with content, so a new key goes above the
                // blank lines that end a section. For "[A]", "x=1", "", "[B]" it is 2, right after
                // "x=1".
                if (!Trim(lines[i]).empty())
                    insertAt = i + 1;
                const auto name = KeyName(lines[i]);
                if (name && SameName(*name, key)) {
                    // The line as it is when it says the same (its blanks
                    // around "=" included): nothing to write.
                    if (ReadLineValue(lines[i]) == value)
                        return false;
                    // The whole line is replaced, so the key takes the caller's spelling and any
                    // indentation goes.
                    lines[i] = entry;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                if (sectionFound) {
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
                } else {
                    if (!lines.empty() && !Trim(lines.back()).empty())
                        lines.emplace_back();
                    lines.push_back("[" + section + "]");
                    lines.push_back(entry);
                }
            }
            // Tells whether the file's old last line is still last; only then may it stay without
            // a line break. With "[A]\nx=1" and a new key y, insertAt and lineCount are both 2, so
            // y becomes the last line and gets a line break.
            const bool lastLineKept = replaced ? true : sectionFound && insertAt < lineCount;
            text.clear();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                text += lines[i];
                if (i + 1 < lines.size() || !(endsOpen && lastLineKept))
                    text += lineEnd;
            }
            return true;
        },
        error);
}

} // namespace ini
