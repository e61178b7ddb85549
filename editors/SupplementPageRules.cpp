/*
 * Turns nutrient selections and button presses into changes on a label's supplement items, without
 * touching any window. The key lists near the top feed the two subset builders, so what one page
 * offers by default is what the other leaves out. The functions that change items share one
 * pattern: copy the items of certain kinds into a work array, edit that copy, then merge it back
 * under the same kind mask. Copy and merge must name the same kinds, or items of other kinds would
 * be affected.
 */
#include "editors/SupplementPageRules.h"

#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"

#include <memory>

namespace {

// The MyPlate food-pattern keys.
constexpr int kMyPlateFirst = 510;
constexpr int kMyPlateLast = 526;

bool IsOtherIngredient(int typeFlag)
{
    return typeFlag == kSupplementOther || typeFlag == kSupplementLegacyOther;
}

} // namespace

std::vector<int> GetStandardSupplementNutrientKeys()
{
    return CLabelOptionUSSupplement::GetSupplementNutrientOrder();
}

const std::vector<int>& GetExchangeListNutrientKeys()
{
    // Not one unbroken range: 551 to 553 are not in it, so these keys are written out instead of
    // looped over like the MyPlate ones.
    static const std::vector<int> keys = {550, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564, 565};
    return keys;
}

const std::vector<int>& GetSupplementSystemNutrientKeys()
{
    // The gram weight first, then the two keys the program keeps for itself.
    static const std::vector<int> keys = {1001, 1000, 1014};
    return keys;
}

CAvailableNutrientsSubset BuildStandardSupplementSubset()
{
    CLongVector keys;
    for (int key : GetStandardSupplementNutrientKeys())
        keys.Add(key);
    return CAvailableNutrientsSubset(&keys);
}

CAvailableNutrientsSubset BuildOtherSupplementSubset()
{
    CLongVector excluded;
    // Only keys that pass the nutrient check reach the exclusion list, so the callers below can
    // hand over whole ranges without checking each number.
    auto exclude = [&excluded](int key) {
        if (vdk::IsNutrientKey(key))
            excluded.Add(key);
    };
    for (int key : GetStandardSupplementNutrientKeys())
        exclude(key);
    for (int key : GetExchangeListNutrientKeys())
        exclude(key);
    for (int key = kMyPlateFirst; key <= kMyPlateLast; ++key)
        exclude(key);
    for (int key : GetSupplementSystemNutrientKeys())
        exclude(key);
    const CLongVector keys = GetSortedNutrientKeys(CNutrientListOrder(false, true), nullptr, &excluded);
    return CAvailableNutrientsSubset(&keys);
}

void ApplyStandardNutrientSelection(CSupplementElementArray& items, const CLongVector& keys)
{
    CSupplementElementArray work;
    items.CopyElements(work, kSupplementStandard);
    // Runs from the end so that a removal does not shift the items still to be visited.
    for (int i = work.GetCount() - 1; i >= 0; --i) {
        if (!keys.HasKey(work.GetAt(i)->GetItemKey().GetNutrientKey()))
            work.RemoveAt(i);
    }
    // Walks both lists in step, which needs the kept items to stand in the same order as the keys.
    // With keys 10, 20, 30 and stored items 10, 30, 40, the loop above drops 40; here 10 matches,
    // 20 is inserted at index 1 and 30 then matches at index 2.
    for (int j = 0; j < keys.GetCount(); ++j) {
        const int key = keys.GetAt(j);
        if (j >= work.GetCount())
            work.Add(CreateSupplementElement(kSupplementStandard, key, key));
        else if (work.GetAt(j)->GetItemKey().GetNutrientKey() != key)
            work.InsertAt(j, CreateSupplementElement(kSupplementStandard, key, key));
    }
    items.Merge(work, kSupplementStandard);
}

void ApplyOtherNutrientSelection(CSupplementElementArray& items, const CLongVector& keys)
{
    CSupplementElementArray work;
    items.CopyElements(work, kSupplementOtherKindsMask);
    // Holds the keys still without an item. With keys 20, 30 and stored items 10, 20, item 10
    // goes, 20 is crossed off and 30 is left over to be appended.
    CLongVector left(keys);
    for (int i = work.GetCount() - 1; i >= 0; --i) {
        const CSupplementElement* item = work.GetAt(i);
        if (!IsOtherIngredient(item->GetSupplementTypeFlag()))
            continue;
        if (!left.Remove(item->GetItemKey().GetNutrientKey()))
            work.RemoveAt(i);
    }
    for (int j = 0; j < left.GetCount(); ++j)
        work.Add(CreateSupplementElement(kSupplementOther, left.GetAt(j), left.GetAt(j)));
    items.Merge(work, kSupplementOtherKindsMask);
}

ELinearOverrideAction DecideLinearOverride(bool reset, bool changed, const std::string& text,
                                           const std::string& defaultText)
{
    // A copy of the default is no override: the text then follows the
    // blend's items when they change.
    if (reset || text.empty() || text == defaultText)
        return ELinearOverrideAction::Clear;
    return changed ? ELinearOverrideAction::Store : ELinearOverrideAction::Keep;
}

SMoveButtonState GetMoveButtonState(int rowId, int lastRowId)
{
    SMoveButtonState state;
    // Both flags stay false below 2000. A lone item has row 2000 as first and last row, so it gets
    // neither button.
    if (rowId < kSupplementItemRowBase)
        return state;
    state.up = rowId != kSupplementItemRowBase;
    state.down = rowId != lastRowId;
    return state;
}

bool MoveSupplementItem(CSupplementElementArray& items, int index, int direction)
{
    CSupplementElementArray work;
    items.CopyElements(work, kSupplementOtherKindsMask);
    const int target = index + direction;
    if (index < 0 || index >= work.GetCount() || target < 0 || target >= work.GetCount())
        return false;
    const int order = work.GetAt(index)->GetNutrientOrder();
    std::unique_ptr<CSupplementElement> neighbour = work.GetAt(target)->Clone();
    neighbour->SetNutrientOrder(order);
    // The moved item's number is its own plus the direction, which is the neighbour's old number
    // when the two are consecutive.
    work.GetAt(index)->SetNutrientOrder(order + direction);
    // Removing the neighbour and putting it back at the old index works both ways. Moving index 2
    // down removes 3 and inserts at 2; moving index 3 up removes 2, which shifts the item to 2,
    // and inserts at 3.
    work.RemoveAt(target);
    work.InsertAt(index, std::move(neighbour));
    items.Merge(work, kSupplementOtherKindsMask);
    return true;
}
