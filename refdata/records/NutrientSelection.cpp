/*
 * Keeps the chosen nutrient keys in the user's order and hands them out as stored or grouped under
 * category headings. AddNutrient and InsertNutrient check a key against the nutrient map, while
 * MergeFrom takes over the other selection's keys without that check. The primary count matters
 * only for category order, where it splits the list into a leading part and a grouped rest.
 */
#include "refdata/records/NutrientSelection.h"

#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"

#include <algorithm>

CNutrientSelection::CNutrientSelection(bool hasPrimarySection) : m_hasPrimarySection(hasPrimarySection) {}

int CNutrientSelection::GetNutrientKey(int position) const
{
    if (position < 0 || position >= m_chosen.GetCount())
        return -1;
    return m_chosen.GetAt(position);
}

bool CNutrientSelection::AddNutrient(int nutrientKey)
{
    if (!vdk::IsNutrientKey(nutrientKey))
        return false;
    m_chosen.Add(nutrientKey);
    return true;
}

bool CNutrientSelection::InsertNutrient(int position, int nutrientKey)
{
    if (!vdk::IsNutrientKey(nutrientKey))
        return false;
    m_chosen.InsertAt(position, nutrientKey);
    return true;
}

// The available subset and the primary section flag stay as they are.
void CNutrientSelection::Clear()
{
    m_chosen.RemoveAll();
    m_primaryCount = 0;
}

void CNutrientSelection::MergeFrom(const CNutrientSelection& other)
{
    for (int i = 0; i < other.m_chosen.GetCount(); ++i) {
        const int key = other.m_chosen.GetAt(i);
        // The test also sees keys added earlier in this loop, so a key repeated in the other
        // selection is appended once: 1, 2 merged with 2, 3, 3 gives 1, 2, 3.
        if (!m_chosen.HasKey(key))
            m_chosen.Add(key);
    }
}

bool CNutrientSelection::IsValid() const
{
    for (int i = 0; i < m_chosen.GetCount(); ++i)
        if (!vdk::IsNutrientKey(m_chosen.GetAt(i)))
            return false;
    return true;
}

void CNutrientSelection::SetPrimaryCount(int count)
{
    // The count is stored without a range check; GetKeysByCategory limits it when it is used.
    if (m_hasPrimarySection)
        m_primaryCount = count;
}

CLongVector CNutrientSelection::CopyNutrientKeys(const CLongVector* excluded) const
{
    CLongVector keys;
    for (int i = 0; i < m_chosen.GetCount(); ++i) {
        const int key = m_chosen.GetAt(i);
        if (excluded == nullptr || !excluded->HasKey(key))
            keys.Add(key);
    }
    return keys;
}

CLongVector CNutrientSelection::GetNutrientKeys(bool byCategory, const CLongVector* excluded) const
{
    if (m_chosen.GetCount() == 0)
        return {};
    return byCategory ? GetKeysByCategory(excluded) : CopyNutrientKeys(excluded);
}

CLongVector CNutrientSelection::GetKeysByCategory(const CLongVector* excluded) const
{
    const int count = m_chosen.GetCount();
    // Removing a key does not lower the stored count, so it can exceed the list: a count of 5 with
    // 3 chosen keys is used as 3.
    const int primary = std::clamp(m_primaryCount, 0, count);

    CNutrientCategoryBuckets buckets;
    for (int i = primary; i < count; ++i) {
        // Only the grouped keys are looked up and dropped when their record is not valid; primary
        // keys are copied without a lookup.
        const CNutrientInfo info = GetNutrientInfo(m_chosen.GetAt(i));
        if (info.IsValid())
            buckets.InsertNutrient(info, false);
    }
    const CLongVector flat = buckets.Flatten(excluded, true);
    if (primary == 0)
        return flat;

    CLongVector keys;
    for (int i = 0; i < primary; ++i) {
        const int key = m_chosen.GetAt(i);
        if (excluded == nullptr || !excluded->HasKey(key))
            keys.Add(key);
    }
    keys.Append(flat, true);
    return keys;
}
