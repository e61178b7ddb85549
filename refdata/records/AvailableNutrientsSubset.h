#pragma once
// The nutrients from which a nutrient selection may be chosen: a list of
// nutrient keys, or, when the list is empty, every nutrient of the nutrient
// map. The flag is carried along for the owner of the subset; nothing here
// reads it.

#include "foundation/types/LongVector.h"
#include "refdata/records/NutrientInfo.h"

class CAvailableNutrientsSubset
{
public:
    // Copies the key list when one is given.
    explicit CAvailableNutrientsSubset(const CLongVector* keys = nullptr, bool flag = false);
    CAvailableNutrientsSubset(const CAvailableNutrientsSubset&) = default;
    CAvailableNutrientsSubset& operator=(const CAvailableNutrientsSubset&) = default;
    virtual ~CAvailableNutrientsSubset() = default;

    // The nutrient record of an available key; the default record (key -1)
    // for a key outside the subset.
    virtual CNutrientInfo GetNutrientInfo(int nutrientKey) const;

    int GetCount() const;
    // The record at a position of the subset (of the nutrient map in key order
    // when the list is empty); the default record for a bad position.
    CNutrientInfo GetNutrientInfoAt(int position) const;
    bool HasKey(int nutrientKey) const;
    // The position in the key list, -1 when absent (always -1 for an empty list).
    int IndexOf(int nutrientKey) const { return m_keys.IndexOf(nutrientKey); }

    const CLongVector& GetKeys() const { return m_keys; }
    bool GetFlag() const { return m_flag; }

    // Takes the key list and the flag of the other subset.
    void Assign(const CAvailableNutrientsSubset& other);

private:
    CLongVector m_keys;
    bool m_flag = false;
};
