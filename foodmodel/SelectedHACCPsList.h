#pragma once
// The HACCP points a recipe carries: the selected keys of the program-wide
// HACCP tree (in selection order, duplicates kept), the heading level that
// says how many ancestors of each point make its heading, and the grouped
// texts built from the tree for reports, exports and the editor's preview.
// The selections are stored in BaseFoodHACCP, one row per key.

#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>
#include <vector>

// The selected points that share one heading.
struct CHACCPGroup
{
    std::string heading;
    std::vector<std::string> items;
};

class CSelectedHACCPsList
{
public:
    static constexpr int kMaxHeadingLevel = 10;

    // The size a measured text takes on the caller's device.
    struct TextExtent
    {
        int width = 0;
        int height = 0;
    };
    // Measures a text on the caller's device context (which the function
    // holds).
    using MeasureText = std::function<TextExtent(const std::string& text)>;

    CSelectedHACCPsList() = default;
    CSelectedHACCPsList(const CSelectedHACCPsList&) = default;
    CSelectedHACCPsList& operator=(const CSelectedHACCPsList&) = default;
    virtual ~CSelectedHACCPsList() = default;

    void SetKeys(const CLongVector& keys) { m_keys.Assign(keys); }
    void GetKeys(CLongVector& keys) const { keys.Assign(m_keys); }
    int GetCount() const { return m_keys.GetCount(); }
    int GetAt(int index) const { return m_keys.GetAt(index); }
    void Add(int key) { m_keys.Add(key); }
    // Removes the first occurrence; false when the key is not selected.
    bool Remove(int key) { return m_keys.Remove(key); }
    bool HasKey(int key) const { return m_keys.HasKey(key); }
    void RemoveAll() { m_keys.RemoveAll(); }

    int GetHACCPHeadingLevel() const { return m_HACCPHeadingLevel; }
    void SetHACCPHeadingLevel(int level) { m_HACCPHeadingLevel = level; }
    // The heading level lies from 0 to 10.
    bool IsValid() const { return m_HACCPHeadingLevel >= 0 && m_HACCPHeadingLevel <= kMaxHeadingLevel; }

    // The recipe's rows in the order the database returns them; 0, or 1 with
    // the reason appended to error (the keys read before a failure stay).
    int LoadHACCPs(_ConnectionPtr connection, long recipeKey, std::string& error);
    // Replaces the recipe's rows by one row per key, in list order; 0 or 1.
    // Runs inside the caller's transaction.
    int SaveHACCPs(_ConnectionPtr connection, long recipeKey, std::string& error);

    // Rebuilds the groups from the HACCP tree: each point's heading is its
    // ancestors up to the heading level, highest first, each followed by
    // " : "; groups keep the order their headings first occur in, items the
    // selection order. A point that cannot be read adds no text and ends its
    // climb. Always true.
    bool BuildHACCPGroups(_ConnectionPtr connection);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Empty texts and 0 for an index out of range.
    std::string GetGroupHeading(int group) const;
    int GetGroupItemCount(int group) const;
    std::string GetGroupItem(int group, int item) const;

    // Lays a heading or item text out in lines narrower than the width,
    // appending them to lines and adding each line's height to the running
    // height. An item starts with "    - "; continuation lines start with six
    // blanks. Lines break at blanks; a word that does not fit on a line of
    // its own is broken inside, so the layout always ends.
    static void WrapHACCPText(const std::string& text, bool heading, int maxWidth, int& runningHeight,
                              std::vector<std::string>& lines, const MeasureText& measure);

private:
    CLongVector m_keys;
    int m_HACCPHeadingLevel = 1;
    std::vector<CHACCPGroup> m_groups;
};
