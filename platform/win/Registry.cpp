#include "platform/win/Registry.h"

#include "platform/win/SettingsText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace win {
namespace {

struct Value
{
    std::string name;
    std::string text;
};

struct Section
{
    std::string path;
    std::vector<Value> values;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// Values are written with backslash, CR and LF escaped so each stays on one line.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Section> Parse(const std::string& text)
{
    std::vector<Section> sections;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.push_back(Section{line.substr(1, line.size() - 2), {}});
        } else if (const auto eq = line.find('='); eq != std::string::npos && !sections.empty()) {
            sections.back().values.push_back(
                Value{Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1))});
        }
    }
    return sections;
}

std::vector<Section> Load()
{
    return Parse(ReadSettingsText(GetRegistryFilePath()).value_or(std::string()));
}

std::string Format(const std::vector<Section>& sections)
{
    std::string text;
    for (const Section& section : sections) {
        text += "[" + section.path + "]\n";
        for (const Value& value : section.values) {
            std::string name = Escape(value.name);
            // A "=" in a value name would end the name early when read back.
            std::replace(name.begin(), name.end(), '=', '_');
            text += name + "=" + Escape(value.text) + "\n";
        }
    }
    return text;
}

// Changes the sections under the file's lock, read anew; change answers
// whether anything is to be written.
bool Update(const std::function<bool(std::vector<Section>&)>& change)
{
    return UpdateSettingsText(GetRegistryFilePath(), [&](std::string& text) {
        std::vector<Section> sections = Parse(text);
        if (!change(sections))
            return false;
        text = Format(sections);
        return true;
    });
}

Section* Find(std::vector<Section>& sections, const std::string& keyPath)
{
    for (Section& section : sections) {
        if (SameName(section.path, keyPath)) {
            return &section;
        }
    }
    return nullptr;
}

// A key path is stored as the section name, so it must not hold a line break
// or a closing bracket.
bool IsValidKeyPath(const std::string& keyPath)
{
    return !keyPath.empty() && keyPath.find_first_of("\r\n]") == std::string::npos;
}

} // namespace

std::string GetRegistryFilePath()
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return base + "/Korvana/registry.ini";
}

bool RegistryKeyExists(const std::string& keyPath)
{
    std::vector<Section> sections = Load();
    return Find(sections, keyPath) != nullptr;
}

bool CreateRegistryKey(const std::string& keyPath)
{
    if (!IsValidKeyPath(keyPath)) {
        return false;
    }
    return Update([&](std::vector<Section>& sections) {
        if (Find(sections, keyPath) != nullptr) {
            return false;
        }
        sections.push_back(Section{keyPath, {}});
        return true;
    });
}

std::optional<std::string> ReadRegistryValue(const std::string& keyPath, const std::string& valueName)
{
    std::vector<Section> sections = Load();
    const Section* section = Find(sections, keyPath);
    if (section == nullptr) {
        return std::nullopt;
    }
    for (const Value& value : section->values) {
        if (SameName(value.name, valueName)) {
            return value.text;
        }
    }
    return std::nullopt;
}

bool WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    bool keyFound = false;
    const bool written = Update([&](std::vector<Section>& sections) {
        Section* section = Find(sections, keyPath);
        keyFound = section != nullptr;
        if (!keyFound) {
            return false;
        }
        for (Value& value : section->values) {
            if (SameName(value.name, valueName)) {
                value.text = text;
                return true;
            }
        }
        section->values.push_back(Value{valueName, text});
        return true;
    });
    return keyFound && written;
}

} // namespace win
