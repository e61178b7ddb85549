/*
 * Builds the list of reports for an application type from a fixed table and keeps three flags per
 * report, which it turns into text and back. Initialize has to run first, since it creates the
 * entries that the other methods index. The text holds no report ids, so flags are matched to
 * entries purely by position, and reading needs a list built for the same application type as the
 * one that wrote it.
 */
#include "settings/ReportInfoList.h"

#include <array>
#include <cstddef>

namespace {

struct ReportKind
{
    int kind;
    const char* name;
    int personCommand;
    int recipeCommand;
    int ingredientCommand;
};

// The report kinds in the order of their ids, with the report-view commands
// that open them.
constexpr std::array<ReportKind, 13> kKinds = {{
    {0, "Person", 10068, 0, 0},
    {1, "Recipe", 0, 10069, 0},
    {2, "Bar Graph", 10058, 10057, 0},
    {3, "Spreadsheet", 10056, 10055, 0},
    {4, "Single Nutrient", 10060, 10059, 0},
    {5, "Multi-Column", 10062, 10061, 0},
    {6, "Calories and Fats Bar Graph", 10067, 10066, 0},
    {7, "Calories and Fats Pie Chart", 10065, 10064, 0},
    {8, "Recommendations", 10063, 0, 0},
    {9, "Label", 0, 10032, 0},
    {10, "Ingredient", 0, 0, 10070},
    {11, "MyPlate", 10071, 10072, 0},
    {12, "Spreadsheet (Label Rounded)", 0, 10074, 0},
}};

} // namespace

void CReportInfoList::Initialize(int applicationType)
{
    // Clearing first lets a repeated call replace the list instead of appending to it; flags set
    // earlier are lost.
    m_entries.clear();
    if (applicationType != 1 && applicationType != 2) {
        return;
    }
    for (const ReportKind& kind : kKinds) {
        // Skipping kinds 0 and 8 makes index and kind differ for type 1: index 0 is kind 1 and
        // index 7 is kind 9.
        if (applicationType == 1 && (kind.kind == 0 || kind.kind == 8)) {
            continue;
        }
        CReportInfoEntry entry;
        entry.name = kind.name;
        entry.personCommand = kind.personCommand;
        entry.recipeCommand = kind.recipeCommand;
        entry.ingredientCommand = kind.ingredientCommand;
        entry.kind = kind.kind;
        m_entries.push_back(entry);
    }
}

CReportInfoEntry CReportInfoList::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount()) {
        // The default entry is named "Undefined" and has kind -1, which no table row uses.
        return {};
    }
    return m_entries[static_cast<std::size_t>(index)];
}

bool CReportInfoList::GetFlag(int index, int set) const
{
    if (index < 0 || index >= GetCount() || set < 0 || set > 2) {
        return false;
    }
    return m_entries[static_cast<std::size_t>(index)].flags[set];
}

void CReportInfoList::SetFlag(int index, int set, bool value)
{
    if (index < 0 || index >= GetCount() || set < 0 || set > 2) {
        return;
    }
    m_entries[static_cast<std::size_t>(index)].flags[set] = value;
}

void CReportInfoList::ClearFlags()
{
    for (CReportInfoEntry& entry : m_entries) {
        entry.flags[0] = entry.flags[1] = entry.flags[2] = false;
    }
}

std::string CReportInfoList::ToText() const
{
    std::string text;
    for (int set = 0; set < 3; ++set) {
        for (int i = 0; i < GetCount(); ++i) {
            if (i > 0) {
                text += ',';
            }
            text += m_entries[static_cast<std::size_t>(i)].flags[set] ? " T" : " F";
        }
        text += ';';
    }
    return text;
}

bool CReportInfoList::FromText(const std::string& text)
{
    std::size_t pos = 0;
    for (int set = 0; set < 3; ++set) {
        for (int i = 0; i < GetCount(); ++i) {
            if (pos >= text.size()) {
                return false;
            }
            // Either separator ends a value. In " T, F;" the first pass finds the comma at 2,
            // takes " T" and moves pos to 3; the second finds the semicolon at 5.
            const std::size_t end = text.find_first_of(",;", pos);
            std::string value = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            // Only leading blanks are dropped, so "T " with a trailing blank is rejected.
            const std::size_t first = value.find_first_not_of(" \t");
            value = first == std::string::npos ? std::string() : value.substr(first);
            if (value != "T" && value != "F") {
                return false;
            }
            m_entries[static_cast<std::size_t>(i)].flags[set] = value == "T";
            pos = end == std::string::npos ? text.size() : end + 1;
        }
    }
    return true;
}
