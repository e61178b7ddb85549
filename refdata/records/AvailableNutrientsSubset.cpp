/*
 * Narrows the program-wide nutrient map to a list of keys, storing only the keys and fetching
 * records from the map on each call. An empty list means no narrowing, so each lookup first tests
 * for it and then asks the map directly.
 */
#include "refdata/records/AvailableNutrientsSubset.h"

#include "refdata/lookups/NutrientMap.h"

CAvailableNutrientsSubset::CAvailableNutrientsSubset(const CLongVector* keys, bool flag) : m_flag(flag)
{
    if (keys != nullptr)
        m_keys.Assign(*keys);
}

CNutrientInfo CAvailableNutrientsSubset::GetNutrientInfo(int nutrientKey) const
{
    if (m_keys.GetCount() == 0 || m_keys.HasKey(nutrientKey))
        return vdk::GetNutrientInfo(nutrientKey);
    return CNutrientInfo();
}

int CAvailableNutrientsSubset::GetCount() const
{
    return m_keys.GetCount() == 0 ? vdk::GetNutrientInfoCount() : m_keys.GetCount();
}

CNutrientInfo CAvailableNutrientsSubset::GetNutrientInfoAt(int position) const
{
    if (m_keys.GetCount() == 0)
        return vdk::GetNutrientInfoAt(position);
    // With keys 5, 9 and 12, position 2 gives the record of 12 and position 3 the default record.
    if (position < 0 || position >= m_keys.GetCount())
        return CNutrientInfo();
    return vdk::GetNutrientInfo(m_keys.GetAt(position));
}

bool CAvailableNutrientsSubset::HasKey(int nutrientKey) const
{
    return m_keys.GetCount() == 0 ? vdk::IsNutrientKey(nutrientKey) : m_keys.HasKey(nutrientKey);
}

void CAvailableNutrientsSubset::Assign(const CAvailableNutrientsSubset& other)
{
    m_keys.Assign(other.m_keys);
    m_flag = other.m_flag;
}
