#pragma once
// The description of one item search: what kind of search (the mode), which
// item types, which groups to include and exclude, how many rows at most, and the
// settings of the frequency search. Copied by value.

#include "foundation/types/LongVector.h"

#include <string>

class CSelectionCriteria
{
public:
    static constexpr int kTextCount = 5;

    CSelectionCriteria();
    CSelectionCriteria(const CSelectionCriteria& other) = default;
    CSelectionCriteria& operator=(const CSelectionCriteria& other) = default;
    void Assign(const CSelectionCriteria& other) { *this = other; }

    // Empties the lists and texts; mode 0, search limit 500, OR search 0, item
    // search off, command timeout -1, frequency floor 1, priority ceiling 20,
    // frequency limit 8, frequency search 1.
    void SetDefaults();

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void SetSearchLimit(int limit) { m_searchLimit = limit; }
    int GetSearchLimit() const { return m_searchLimit; }
    void SetCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int GetCommandTimeout() const { return m_commandTimeout; }

    // Adds the type unless present.
    bool AddItemType(int dataType) { return m_itemTypes.AddUnique(dataType); }
    void ClearItemTypes() { m_itemTypes.RemoveAll(); }
    void SetItemTypes(const CLongVector& types) { m_itemTypes.Assign(types); }
    const CLongVector& GetItemTypes() const { return m_itemTypes; }
    void SetIncludedGroups(const CLongVector& groups) { m_includedGroups.Assign(groups); }
    void ClearIncludedGroups() { m_includedGroups.RemoveAll(); }
    const CLongVector& GetIncludedGroups() const { return m_includedGroups; }
    void SetExcludedGroups(const CLongVector& groups) { m_excludedGroups.Assign(groups); }
    const CLongVector& GetExcludedGroups() const { return m_excludedGroups; }

    // Texts 0 to 4; an index outside gives the empty text and sets nothing.
    std::string GetText(int index) const;
    void SetText(int index, const std::string& text);

    int GetORSearch() const { return m_orSearch; }
    void SetORSearch(int orSearch) { m_orSearch = orSearch; }
    bool GetItemSearch() const { return m_itemSearch; }
    void SetItemSearch(bool itemSearch) { m_itemSearch = itemSearch; }

    int GetFrequencyFloor() const { return m_frequencyFloor; }
    void SetFrequencyFloor(int value) { m_frequencyFloor = value; }
    int GetPriorityCeiling() const { return m_priorityCeiling; }
    void SetPriorityCeiling(int value) { m_priorityCeiling = value; }
    int GetFrequencyLimit() const { return m_frequencyLimit; }
    void SetFrequencyLimit(int value) { m_frequencyLimit = value; }
    int GetFrequencySearch() const { return m_frequencySearch; }
    void SetFrequencySearch(int value) { m_frequencySearch = value; }

    // Item types not empty and each 1, 2, 3, 6 or 18; mode 0 to 11; OR search 0
    // or 1; both group lists valid.
    bool IsValid() const;

private:
    int m_searchLimit = 500;
    int m_mode = 0;
    CLongVector m_itemTypes;
    CLongVector m_includedGroups;
    CLongVector m_excludedGroups;
    std::string m_texts[kTextCount];
    int m_orSearch = 0;
    bool m_itemSearch = false;
    int m_commandTimeout = -1;
    int m_frequencyFloor = 1;
    int m_priorityCeiling = 20;
    int m_frequencyLimit = 8;
    int m_frequencySearch = 1;
};

// Item-kind bits of InitSelectionCriteria.
constexpr int kSearchPersons = 1;     // data type 3
constexpr int kSearchRecipes = 2;     // data type 2
constexpr int kSearchIngredients = 4; // data type 1
constexpr int kSearchLabels = 8;      // data type 18
constexpr int kSearchType6 = 16;      // data type 6

// Prepares the criteria for the common search: the mode, the item types of the
// bits (in the order persons, recipes, ingredients, labels, type 6), and the
// search limit, excluded groups, frequency settings and command timeout from the
// installed settings object (left as they are when none is installed).
void InitSelectionCriteria(CSelectionCriteria& criteria, int mode, int itemKindBits);
