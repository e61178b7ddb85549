/*
 * Builds lists of nutrient keys, sorted by name or grouped under category headings, from a subset
 * or from the whole nutrient map. GetSortedNutrientKeys walks the source once, leaves out invalid
 * and already chosen nutrients, and either inserts each key at its place by name or collects it in
 * a category bucket for Flatten to join. Headings are category keys in the same list as the
 * nutrient keys; their key range tells them apart, which GetNutrientDisplayName relies on.
 */
#include "refdata/records/NutrientListOrder.h"

#include "foundation/text/ClassicLocale.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/LookupRecords.h"

#include <algorithm>
#include <ctype.h>

bool IsNutrientCategoryKey(int key)
{
    return CNutrientCategoryInfo::IsCategoryKey(key);
}

// ---------------------------------------------------------------------------
// CNutrientKeySource

int CNutrientKeySource::GetCount() const
{
    return m_selection != nullptr ? m_selection->GetAvailableCount() : vdk::GetNutrientInfoCount();
}

// Positions count within the same set that GetCount measures, because both choose by m_selection.
CNutrientInfo CNutrientKeySource::GetNutrientInfoAt(int position) const
{
    return m_selection != nullptr ? m_selection->GetAvailableNutrientInfoAt(position)
                                  : vdk::GetNutrientInfoAt(position);
}

CNutrientInfo CNutrientKeySource::GetNutrientInfo(int nutrientKey) const
{
    return m_selection != nullptr ? m_selection->GetNutrientInfo(nutrientKey)
                                  : vdk::GetNutrientInfo(nutrientKey);
}

// An explicit key list wins over the chosen keys of the selection. With neither, nothing counts as
// chosen.
bool CNutrientKeySource::IsChosen(int nutrientKey) const
{
    if (m_chosenKeys != nullptr)
        return m_chosenKeys->HasKey(nutrientKey);
    if (m_selection != nullptr)
        return m_selection->GetChosenKeys().HasKey(nutrientKey);
    return false;
}

// ---------------------------------------------------------------------------
// CNutrientCategoryBuckets

int CNutrientCategoryBuckets::BucketIndex(int categoryKey)
{
    constexpr int kFirst = CNutrientCategoryInfo::kFirstCategory;
    constexpr int kWithoutBucket = 60010;
    if (!IsNutrientCategoryKey(categoryKey) || categoryKey == kWithoutBucket)
        return -1;
    // Key 60010 has no bucket, so the keys above it move down by one to leave no gap: 60001 gives
    // 0, 60009 gives 8, 60011 gives 9 and 60014 gives 12.
    return categoryKey < kWithoutBucket ? categoryKey - kFirst : categoryKey - kFirst - 1;
}

CLongVector* CNutrientCategoryBuckets::GetBucket(int categoryKey)
{
    const int index = BucketIndex(categoryKey);
    return index < 0 ? nullptr : &m_buckets[static_cast<std::size_t>(index)];
}

const CLongVector* CNutrientCategoryBuckets::GetBucket(int categoryKey) const
{
    const int index = BucketIndex(categoryKey);
    return index < 0 ? nullptr : &m_buckets[static_cast<std::size_t>(index)];
}

// A nutrient whose primary group has no bucket, such as 60000, is dropped and does not appear in a
// list by category. Sorted insertion stops at the first strictly greater secondary group, so equal
// ones keep their order of arrival: a 2 put into 1, 2, 3 lands between 2 and 3.
void CNutrientCategoryBuckets::InsertNutrient(const CNutrientInfo& nutrient, bool bySecondaryGroup)
{
    CLongVector* bucket = GetBucket(nutrient.GetPrimaryGroup());
    if (bucket == nullptr)
        return;
    if (bySecondaryGroup) {
        for (int i = 0; i < bucket->GetCount(); ++i) {
            if (vdk::GetNutrientInfo(bucket->GetAt(i)).GetSecondaryGroup() > nutrient.GetSecondaryGroup()) {
                bucket->InsertAt(i, nutrient.GetNutrientKey());
                return;
            }
        }
    }
    bucket->Add(nutrient.GetNutrientKey());
}

CLongVector CNutrientCategoryBuckets::Flatten(const CLongVector* excluded, bool withHeadings) const
{
    CLongVector keys;
    const int categories = vdk::GetNutrientCategoryCount();
    for (int c = 0; c < categories; ++c) {
        const int categoryKey = vdk::GetNutrientCategoryInfoAt(c).GetKey();
        const CLongVector* bucket = GetBucket(categoryKey);
        if (bucket == nullptr || bucket->GetCount() == 0)
            continue;
        if (withHeadings)
            keys.Add(categoryKey);
        bool anyListed = false;
        for (int i = 0; i < bucket->GetCount(); ++i) {
            const int key = bucket->GetAt(i);
            if (excluded == nullptr || !excluded->HasKey(key)) {
                keys.Add(key);
                anyListed = true;
            }
        }
        // Every key of this bucket was excluded, so the last entry is still the heading added
        // above; it is taken out so that no heading stands without nutrients.
        if (withHeadings && !anyListed)
            keys.RemoveAt(keys.GetCount() - 1);
    }
    return keys;
}

// ---------------------------------------------------------------------------
// Ordering

int CompareNutrientNames(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Lowered by the "C" rules, then compared as signed 8-bit values.
        const auto x = static_cast<signed char>(tolower_l(static_cast<unsigned char>(a[i]), ClassicLocale()));
        const auto y = static_cast<signed char>(tolower_l(static_cast<unsigned char>(b[i]), ClassicLocale()));
        // Bytes from 0x80 up are negative here and sort before the ASCII letters: 0xE9 becomes
        // -23, while "a" is 97.
        if (x != y)
            return x - y;
    }
    // The shared part is equal, so the shorter name comes first: "Iron" before "Iron, total".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// keys must already be in the given order, since the scan stops at the first entry that belongs
// after the new one. Names that compare equal keep their order of arrival in both directions. In
// descending order, "Copper" put into "Iron", "Calcium" passes "Iron" and lands before "Calcium".
void InsertNutrientByName(const CNutrientInfo& nutrient, CLongVector& keys, CNutrientListOrder order,
                          const CNutrientKeySource* source)
{
    const std::string name = nutrient.GetName();
    for (int i = 0; i < keys.GetCount(); ++i) {
        const int key = keys.GetAt(i);
        const std::string other =
            (source != nullptr ? source->GetNutrientInfo(key) : vdk::GetNutrientInfo(key)).GetName();
        const int difference = CompareNutrientNames(other, name);
        if (order.IsAscendingNames() ? difference > 0 : difference < 0) {
            keys.InsertAt(i, nutrient.GetNutrientKey());
            return;
        }
    }
    keys.Add(nutrient.GetNutrientKey());
}

CLongVector GetSortedNutrientKeys(CNutrientListOrder order, const CNutrientKeySource* source,
                                  const CLongVector* excluded)
{
    CLongVector keys;
    CNutrientCategoryBuckets buckets;
    const int count = source != nullptr ? source->GetCount() : vdk::GetNutrientInfoCount();
    for (int position = 0; position < count; ++position) {
        const CNutrientInfo nutrient =
            source != nullptr ? source->GetNutrientInfoAt(position) : vdk::GetNutrientInfoAt(position);
        // A key of the subset that the nutrient map lacks has nothing to show.
        if (!nutrient.IsValid())
            continue;
        if (source != nullptr && source->IsChosen(nutrient.GetNutrientKey()))
            continue;
        // By category, excluded keys still go into the buckets, and Flatten drops them together
        // with a heading left empty. By name they are skipped here.
        if (order.IsByCategory())
            buckets.InsertNutrient(nutrient, true);
        else if (excluded == nullptr || !excluded->HasKey(nutrient.GetNutrientKey()))
            InsertNutrientByName(nutrient, keys, order, source);
    }
    return order.IsByCategory() ? buckets.Flatten(excluded, true) : keys;
}

namespace vdk {

// A category key returns before nutrient is written, so the caller's record keeps its old content,
// and withUnit has no effect.
std::string GetNutrientDisplayName(int key, bool withUnit, CNutrientInfo* nutrient)
{
    if (IsNutrientCategoryKey(key))
        return GetNutrientCategoryInfo(key).GetName();
    const CNutrientInfo info = GetNutrientInfo(key);
    if (nutrient != nullptr)
        *nutrient = info;
    return withUnit ? info.GetNameWithUnit() : info.GetName();
}

} // namespace vdk
