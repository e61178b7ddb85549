#pragma once
// The page layout of an item that can carry a label: at most one layout entry
// per label object type, in list order. The list owns its entries; the item
// that holds the list owns the list. Stored in LabelPageLayout, one row per
// entry under the item's key.

#include "labelpage/LabelPageLayout.h"
#include "platform/ado/Ado.h"

#include <memory>
#include <string>
#include <vector>

// The preset rectangles by index: -1 gives preset 0, 0 to 19 their preset
// (19 is the unset rectangle), any other index the unset rectangle.
CLabelObjectRect GetDefaultRect(int presetIndex);

class CLabelPageLayoutList
{
public:
    CLabelPageLayoutList() = default;
    CLabelPageLayoutList(const CLabelPageLayoutList&) = delete;
    CLabelPageLayoutList& operator=(const CLabelPageLayoutList&) = delete;
    virtual ~CLabelPageLayoutList() = default;

    // A deep copy.
    virtual std::unique_ptr<CLabelPageLayoutList> Clone() const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Borrowed; null for an index out of range. Entries removed or replaced
    // are deleted at once, so a pointer must not be kept across changes.
    CLabelPageLayout* GetAt(int index) const;
    CLabelPageLayout* FindByType(int objectType) const;

    // Takes the entry when it is valid and, without replace, no entry of its
    // type is there; with replace an entry of the same type is deleted first
    // and the new one goes to the end. Answers whether it was taken: an entry
    // not taken stays with the caller.
    bool Add(std::unique_ptr<CLabelPageLayout>& entry, bool replace);
    bool RemoveAt(int index);
    bool RemoveByType(int objectType);
    void RemoveAll() { m_entries.clear(); }

    // Replaces the entries with clones of the other list's.
    bool CopyFrom(const CLabelPageLayoutList& other);
    // Resets every entry that is not valid to its type's defaults; true.
    bool ValidateAll();

    // One entry per object type 1 to 11 in type order, frames shown, from the
    // presets; the nutrition-facts panel (type 2) takes the preset of the
    // argument: 0 standard, 1 tabular, 2 linear. An argument giving no preset
    // leaves type 2 out.
    void CreateDefaultLayout(int nutritionFactsPreset);

    // Updates the entries of the list from the item's rows (rows of types the
    // list lacks are skipped; an entry made invalid is reset). 0 on success;
    // 1 with the reason as the error text.
    int LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error);
    // Replaces the item's rows with one row per entry, as the entries are.
    // 0 on success; 1 with the reason as the error text.
    int SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error);

private:
    std::vector<std::unique_ptr<CLabelPageLayout>> m_entries;
};
