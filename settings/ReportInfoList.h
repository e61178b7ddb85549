#pragma once
// The analysis reports the program offers, each with the commands that open
// it for a person, a recipe or an ingredient document and three stored flags;
// flag set 0 says that the report opens by itself with its document. The user
// setting "ReportInfoList" stores the flags as text: set 0, then set 1, then
// set 2, each entry " T" or " F", entries joined by "," and each set closed by
// ";".

#include <string>
#include <vector>

struct CReportInfoEntry
{
    std::string name = "Undefined";
    int personCommand = -1;
    int recipeCommand = -1;
    int ingredientCommand = 0;
    // Flag sets 0 (open with the document), 1 and 2.
    bool flags[3] = {false, false, false};
    int kind = -1;
};

class CReportInfoList
{
public:
    CReportInfoList() = default;
    // The list of the application type (1: this product's reports, kinds 1
    // to 12 without 8; 2: kinds 0 to 12; any other: empty).
    explicit CReportInfoList(int applicationType) { Initialize(applicationType); }

    void Initialize(int applicationType);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // A copy; an empty entry for an index outside the list.
    CReportInfoEntry GetEntry(int index) const;
    std::string GetName(int index) const { return GetEntry(index).name; }
    int GetPersonCommand(int index) const { return GetEntry(index).personCommand; }
    int GetRecipeCommand(int index) const { return GetEntry(index).recipeCommand; }
    // 0 for a set other than 0, 1 or 2 or an index outside the list.
    bool GetFlag(int index, int set) const;
    // Ignored for an index outside the list or a set other than 0 to 2.
    void SetFlag(int index, int set, bool value);
    void SetEntryValue(int index, int kind, bool value) { SetFlag(index, kind, value); }
    void ClearFlags();

    std::string ToText() const;
    // False for a malformed text or one that ends before every flag was
    // read; the flags read before the fault stay set.
    bool FromText(const std::string& text);

private:
    std::vector<CReportInfoEntry> m_entries;
};
