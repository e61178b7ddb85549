#include "foodmodel/ItemCosts.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"

namespace {

constexpr int kOtherMeasureType = 3;

// A cost record "per whole item" without a price: the cost is worked out
// from the items.
bool IsCalculated(const CCost& cost)
{
    return cost.GetMeasureType() == kOtherMeasureType && cost.GetCost() < 0;
}

} // namespace

std::vector<std::string> GetItemsWithoutCost(CFoodlist& list)
{
    std::vector<std::string> names;
    CCost own;
    list.GetCost(own);
    if (!IsCalculated(own))
        return names;
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = list.GetFoodlistItem(i);
        if (item == nullptr || !item->IsIncludedInAnalysis())
            continue;
        const std::string name = item->GetName();
        if (item->CalculateCost() < 0) {
            names.push_back(name);
            continue;
        }
        // A sub-recipe with a cost of some of its items only.
        CBaseFoodInterface* food = item->GetFood();
        CFoodlist* inner = food != nullptr ? food->GetFoodlist() : nullptr;
        CCost itemCost;
        item->GetCost(itemCost);
        if (inner == nullptr || !IsCalculated(itemCost))
            continue;
        for (const std::string& left : GetItemsWithoutCost(*inner))
            names.push_back(name + ": " + left);
    }
    return names;
}
