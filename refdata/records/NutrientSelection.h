#pragma once
// A user's choice of nutrients (the nutrients to view, a report's nutrient
// columns, a supplement page's nutrients): the chosen keys in the user's
// order, taken from an available subset. A selection with a primary section
// keeps its first chosen keys (the primary count) ahead of the others when
// the keys are put in category order.

#include "foundation/types/LongVector.h"
#include "refdata/records/AvailableNutrientsSubset.h"
#include "refdata/records/NutrientInfo.h"

#include <string>

class CNutrientSelection
{
public:
    explicit CNutrientSelection(bool hasPrimarySection = false);

    void SetAvailableSubset(const CAvailableNutrientsSubset& subset) { m_available.Assign(subset); }
    const CAvailableNutrientsSubset& GetAvailableSubset() const { return m_available; }

    int GetCount() const { return m_chosen.GetCount(); }
    // The chosen key at a position, -1 for a bad position.
    int GetNutrientKey(int position) const;
    const CLongVector& GetChosenKeys() const { return m_chosen; }

    // Appends (or inserts before the position) a key of the nutrient map; a
    // key already chosen is added again. False when the key is no nutrient.
    bool AddNutrient(int nutrientKey);
    bool InsertNutrient(int position, int nutrientKey);
    // Removes the first occurrence; false when the key was not chosen.
    bool RemoveNutrient(int nutrientKey) { return m_chosen.Remove(nutrientKey); }
    int IndexOf(int nutrientKey) const { return m_chosen.IndexOf(nutrientKey); }
    // No chosen keys, primary count 0.
    void Clear();
    // Appends, in the other selection's order, its keys this one lacks.
    void MergeFrom(const CNutrientSelection& other);
    // Every chosen key is in the nutrient map.
    bool IsValid() const;

    bool HasPrimarySection() const { return m_hasPrimarySection; }
    int GetPrimaryCount() const { return m_primaryCount; }
    // Ignored by a selection without a primary section.
    void SetPrimaryCount(int count);

    CNutrientInfo GetNutrientInfo(int nutrientKey) const { return m_available.GetNutrientInfo(nutrientKey); }
    int GetAvailableCount() const { return m_available.GetCount(); }
    CNutrientInfo GetAvailableNutrientInfoAt(int position) const
    {
        return m_available.GetNutrientInfoAt(position);
    }

    // The chosen keys as "k1,k2,...".
    std::string GetKeysText() const { return m_chosen.ToString(); }

    // The chosen keys in stored order without those of the exclusion list.
    CLongVector CopyNutrientKeys(const CLongVector* excluded) const;
    // Nothing when nothing is chosen; otherwise by category (GetKeysByCategory)
    // or in stored order (CopyNutrientKeys).
    CLongVector GetNutrientKeys(bool byCategory, const CLongVector* excluded) const;
    // The primary section in stored order, then the other chosen keys of the
    // available subset under their category headings (category keys), in
    // category order and stored order within a category. Keys of nutrients in
    // no category, and excluded keys, are left out; a category left empty
    // gets no heading.
    CLongVector GetKeysByCategory(const CLongVector* excluded) const;

private:
    CAvailableNutrientsSubset m_available;
    CLongVector m_chosen;
    bool m_hasPrimarySection = false;
    int m_primaryCount = 0;
};
