#pragma once
// Putting nutrient keys in the order the user asked for: by name (A to Z or
// Z to A), or by nutrient category under category headings. A heading is the
// category's key (60001 to 60014) in the key list; IsNutrientCategoryKey
// tells headings from nutrients.

#include "foundation/types/LongVector.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/NutrientSelection.h"

#include <array>
#include <string>

// Key 60001 to 60014.
bool IsNutrientCategoryKey(int key);

// How a nutrient list is ordered.
class CNutrientListOrder
{
public:
    CNutrientListOrder() = default;
    CNutrientListOrder(bool byCategory, bool ascendingNames)
        : m_byCategory(byCategory), m_ascendingNames(ascendingNames)
    {
    }

    bool IsByCategory() const { return m_byCategory; }
    bool IsAscendingNames() const { return m_ascendingNames; }
    void SetByCategory(bool byCategory) { m_byCategory = byCategory; }
    void SetAscendingNames(bool ascending) { m_ascendingNames = ascending; }
    // Both false: by name, Z to A.
    void Clear()
    {
        m_byCategory = false;
        m_ascendingNames = false;
    }

private:
    bool m_byCategory = false;
    bool m_ascendingNames = false;
};

// Where the nutrients to order come from: a selection's available subset
// (every nutrient of the nutrient map without a selection), less the keys
// already chosen (the given list, else the selection's chosen keys).
class CNutrientKeySource
{
public:
    CNutrientKeySource() = default;
    explicit CNutrientKeySource(const CNutrientSelection* selection, const CLongVector* chosenKeys = nullptr)
        : m_selection(selection), m_chosenKeys(chosenKeys)
    {
    }

    void SetSelection(const CNutrientSelection* selection) { m_selection = selection; }
    void SetChosenKeys(const CLongVector* chosenKeys) { m_chosenKeys = chosenKeys; }
    const CNutrientSelection* GetSelection() const { return m_selection; }
    const CLongVector* GetChosenKeys() const { return m_chosenKeys; }
    void Clear()
    {
        m_selection = nullptr;
        m_chosenKeys = nullptr;
    }

    int GetCount() const;
    CNutrientInfo GetNutrientInfoAt(int position) const;
    CNutrientInfo GetNutrientInfo(int nutrientKey) const;
    bool IsChosen(int nutrientKey) const;

private:
    const CNutrientSelection* m_selection = nullptr;
    const CLongVector* m_chosenKeys = nullptr;
};

// Nutrient keys sorted into their categories (60001 to 60009 and 60011 to
// 60014; the nutrients of 60010 and of no category are never listed by
// category).
class CNutrientCategoryBuckets
{
public:
    // The bucket of a category key; null for 60010 and keys outside 60001 to 60014.
    CLongVector* GetBucket(int categoryKey);
    const CLongVector* GetBucket(int categoryKey) const;
    // Adds the nutrient's key to its primary group's bucket (dropped when
    // there is none): at the end, or by secondary group (before the first key
    // of a greater secondary group, equal groups in arrival order).
    void InsertNutrient(const CNutrientInfo& nutrient, bool bySecondaryGroup);
    // The buckets in the order of the nutrient-category list, each non-empty
    // one under its heading (withHeadings), without the excluded keys; a
    // category whose keys were all excluded gets no heading.
    CLongVector Flatten(const CLongVector* excluded, bool withHeadings) const;

private:
    static int BucketIndex(int categoryKey);
    std::array<CLongVector, 13> m_buckets;
};

// The nutrients of the source (every nutrient without one) that are not
// chosen yet and not excluded, in the order asked for.
CLongVector GetSortedNutrientKeys(CNutrientListOrder order, const CNutrientKeySource* source,
                                  const CLongVector* excluded);

// Inserts the nutrient's key into the list by name: before the first key
// whose nutrient's name is greater (ascending) or smaller (descending), so
// equal names keep their arrival order. Names are read through the source
// (the nutrient map without one).
void InsertNutrientByName(const CNutrientInfo& nutrient, CLongVector& keys, CNutrientListOrder order,
                          const CNutrientKeySource* source);

// Compares two nutrient names ignoring the case of A to Z: negative, 0 or
// positive. Characters beyond ASCII sort before every ASCII character and a
// name sorts before the longer names it begins.
int CompareNutrientNames(const std::string& a, const std::string& b);

namespace vdk {

// The name of a category key (empty for an unknown category), otherwise the
// nutrient's name, with " (unit)" when withUnit and the nutrient has a unit.
// For a nutrient key the record is copied into nutrient when one is given.
std::string GetNutrientDisplayName(int key, bool withUnit, CNutrientInfo* nutrient);

} // namespace vdk
