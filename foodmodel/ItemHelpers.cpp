/*
 * Turns foods and food lists into recipe items, copies a food into a user ingredient, and filters
 * group keys and resets label options. Both item builders go through ScaleItem, which attaches the
 * caller's food without owning it, so the food must outlive the item. CreateIngredientFromFood
 * instead returns a separate food filled from its source. The maker of label options is held in
 * one static: InstallDefaultLabelOptionMaker sets it and ResetLabelOptions calls it.
 */
#include "foodmodel/ItemHelpers.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/LabelOption.h"
#include "foundation/types/Codes.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/BasicNutrientList.h"
#include "refdata/records/TreeItemInfo.h"

#include <utility>

namespace {

constexpr int kIngredientType = 1;
constexpr int kAllergenRoot = 600000;
constexpr int kMakerIngredientGroup = 10;
constexpr int kUserIngredientGroup = 12;

// Created on first use, so a maker can be installed even while other statics are still being set
// up.
DefaultLabelOptionMaker& HeldMaker()
{
    static DefaultLabelOptionMaker maker;
    return maker;
}

void ScaleItem(CFoodlistItem& item, CBaseFoodInterface& food, const CMeasuredQuantity& amount)
{
    // The caller's food: the item refers to it and never deletes it.
    item.SetOwnsFood(false);
    // Attached only after ownership is given up, so the item at no time counts the caller's food
    // as its own. The yield losses come last, when food and amount are both in place.
    item.SetFood(&food);
    item.SetAmount(amount);
    item.ScaleToAmount(amount);
    item.CalculateYieldLosses();
}

} // namespace

std::unique_ptr<CFoodlistItem> CreateRecipeItemForFood(double quantity, int measureKey,
                                                       CBaseFoodInterface& food)
{
    const CMeasuredQuantity amount(quantity, measureKey);
    CRecipeItemFactory factory;
    CItemKey key = food.GetItemKey();
    std::unique_ptr<CFoodlistItem> item = factory.CreateItem(key);
    if (item == nullptr)
        return nullptr;
    ScaleItem(*item, food, amount);
    return item;
}

std::unique_ptr<CFoodlistItem> CreateListItemForFoodlist(double quantity, int measureKey, CFoodlist& foodlist)
{
    CItemKey key = foodlist.GetItemKey();
    if (key.GetDataType() == ulvo::kDataDietLog) {
        key.SetDataType(ulvo::kDataIntake);
        // The new type is written back into the caller's list, not just into the local key, and it
        // stays there even if no item can be created.
        foodlist.SetItemKey(key.GetKey(), key.GetYieldKey(), key.GetDataType());
    }
    CRecipeItemFactory factory;
    std::unique_ptr<CFoodlistItem> item = factory.CreateItem(key);
    if (item == nullptr)
        return nullptr;
    ScaleItem(*item, foodlist, CMeasuredQuantity(quantity, measureKey));
    item->SetFoodlistItemKey(key.GetKey());
    return item;
}

std::unique_ptr<CBaseFoodInterface> CreateIngredientFromFood(double quantity, int measureKey,
                                                             CBaseFoodInterface* source,
                                                             bool minorIngredients, bool withName)
{
    if (source == nullptr)
        return nullptr;
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> copy = factory.CreateNew(kIngredientType);
    if (copy == nullptr)
        return nullptr;
    // Read before the copy and put back after it, so the new ingredient keeps its own identity
    // whatever CopyFrom brings along.
    const CItemKey ownKey = copy->GetItemKey();
    if (!copy->CopyFrom(*source))
        return nullptr;
    copy->SetItemKey(ownKey.GetKey(), ownKey.GetYieldKey(), ownKey.GetDataType());
    copy->MakeUserItem();
    copy->SetName(source->GetNameOfKind(0) + "(Copy)");

    // The source's values for the amount, as the copy's own.
    if (CNutrientList* list = copy->GetNutrientList())
        list->Clear();
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        // Built anew for each nutrient because the call can change the request, for instance its
        // stored flag.
        CNutrientFormatOption request(quantity, measureKey, CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
        // Unknown values and calculated nutrients are not stored. As the list was cleared first,
        // they do not linger there with the source's old numbers either.
        const double value = source->GetNutrientValue(info.GetNutrientKey(), request);
        if (value >= 0 && !info.IsCalculated())
            copy->SetNutrientValue(info.GetNutrientKey(), value);
    }

    // Starts from the source's statement data and replaces the three texts with the ones the
    // source produces now.
    CIngredientStatementInfo statement = source->GetIngredientStatementInfo();
    for (int language = 1; language <= 3; ++language) {
        std::string text;
        source->GetIngredientStatementText(text, language, false, minorIngredients, withName, false);
        statement.SetText(text, language);
    }
    copy->SetIngredientStatementInfo(statement);

    // Set after CopyFrom, so these two memberships hold whatever groups the source had.
    copy->SetInGroup(kMakerIngredientGroup, false);
    copy->SetInGroup(kUserIngredientGroup, true);
    // The allergens the source declares, as its Allergen Statement decides
    // them: a recipe's own row says little (it is stored free of the major
    // allergens), the foods of its items bring theirs.
    vdk::CTreeItemPointers allergens;
    vdk::GetAllergenGroupItems(allergens, kAllergenRoot);
    for (const CTreeItemInfo* allergen : allergens) {
        // Copies a cleared flag as well as a set one, so a flag that came with CopyFrom cannot
        // outlast the source's decision.
        if (allergen != nullptr)
            copy->SetGroupFlag(allergen->GetKey(), source->GetGroupFlag(allergen->GetKey()));
    }
    return copy;
}

bool IsReservedGroupKey(long groupKey)
{
    // 9, 11, 14 and 199 are reserved; 10, 12, 13 and 200 are not, so the user group 12 survives
    // RemoveReservedGroups.
    return (groupKey >= 1 && groupKey <= 9) || groupKey == 11 || (groupKey >= 14 && groupKey <= 199);
}

void RemoveReservedGroups(CBaseFoodInterface* food)
{
    if (food == nullptr || food->IsUlvoItem())
        return;
    CLongVector groups;
    food->GetGroups(groups);
    CLongVector kept;
    bool removed = false;
    for (int i = 0; i < groups.GetCount(); ++i) {
        if (IsReservedGroupKey(groups.GetAt(i)))
            removed = true;
        else
            kept.Add(groups.GetAt(i));
    }
    // Groups 5, 12, 150 and 600 become 12 and 600, in the same order. With nothing removed the
    // food is not touched at all.
    if (removed)
        food->SetGroups(kept);
}

// A different range from IsReservedGroupKey: RemoveReservedGroups does not ask this function and
// keeps 401 to 408.
bool IsGroupKeyInReservedRange(long groupKey)
{
    return groupKey >= 401 && groupKey <= 408;
}

bool IsNotType3Or4(int type)
{
    return type != 3 && type != 4;
}

DefaultLabelOptionMaker InstallDefaultLabelOptionMaker(DefaultLabelOptionMaker maker)
{
    // Returns the previous maker so that the caller can put it back later. Installing an empty one
    // turns ResetLabelOptions into a no-op.
    return std::exchange(HeldMaker(), std::move(maker));
}

void ResetLabelOptions(CBaseFoodInterface* food, int format)
{
    if (food == nullptr || !food->HasLabelOption() || !HeldMaker())
        return;
    // The country carries over from the present option, which is why a food without one is left
    // alone.
    const int country = food->GetLabelOption()->GetCountry();
    // When the maker returns null the present option stays; otherwise release gives up ownership
    // here and leaves the new option to the food.
    if (std::unique_ptr<CLabelOption> option = HeldMaker()(country, format))
        food->SetLabelOption(option.release());
}
