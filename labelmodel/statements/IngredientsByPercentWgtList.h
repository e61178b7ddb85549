#pragma once
// A recipe's ingredients with their share of the recipe's weight, in the
// order and nesting of its ingredient statement: each node of the
// statement's tree in pre-order, the members of a group five blanks further
// in than the group. Shares are of the whole recipe, never of a group.

#include <string>
#include <vector>

class CFoodlist;

class CIngredientsByPercentWgtEntry
{
public:
    CIngredientsByPercentWgtEntry() = default;
    // The indent text is one blank per indent level.
    CIngredientsByPercentWgtEntry(std::string name, double percent, int indentLevel);

    // The share as a fraction (0.25 is 25 %); -1 in the empty entry.
    double GetPercent() const { return m_percent; }
    const std::string& GetIndentText() const { return m_indent; }
    // The indent (when asked for) and the name.
    std::string GetNameText(bool indent) const;
    // The indent (when asked for) and the share × 100 with the decimals and
    // a decimal point whatever the user's settings; no number for the empty
    // entry.
    std::string GetValueText(bool indent, int decimals) const;

private:
    std::string m_name;
    std::string m_indent;
    double m_percent = -1.0;
};

class CIngredientsByPercentWgtList
{
public:
    // Language 1 English, 2 French, 3 Spanish; with upperCase the names are
    // in capitals, as the statement prints them then.
    CIngredientsByPercentWgtList(CFoodlist& recipe, int language, bool upperCase);
    virtual ~CIngredientsByPercentWgtList() = default;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // A copy; the empty entry for an index outside the list.
    CIngredientsByPercentWgtEntry GetEntry(int index) const;

private:
    std::vector<CIngredientsByPercentWgtEntry> m_entries;
};
