/*
 * Answers a recipe line's weight, nutrient and cost questions by passing them to the food it
 * holds. When that food is itself a recipe, the question runs on through its own items. The
 * request travels along by reference, so its flags reach the food unchanged.
 */
#include "foodmodel/RecipeItem.h"

#include "foodmodel/Recipe.h"
#include "foundation/types/RandomKey.h"

CRecipeItem::CRecipeItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food)
    : CFoodlistItem(key, yieldKey, dataType, std::move(food))
{
}

CRecipeItem::~CRecipeItem() = default;

double CRecipeItem::GetWeight(CNutrientFormatOption& request)
{
    if (!HasData())
        return 0;
    return GetFood()->GetWeight(request);
}

double CRecipeItem::GetNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    if (!HasData())
        return -1;
    return GetFood()->GetNutrientValue(nutrientKey, request);
}

bool CRecipeItem::SetFieldFromText(long fieldKey, const std::string& text,
                                   const CDelimitedTextOptions& options, std::string& error)
{
    return CFoodlistItem::SetFieldFromText(fieldKey, text, options, error);
}

double CRecipeItem::CalculateCostForYield(int yieldKey)
{
    if (!HasData())
        return -1;
    auto* recipe = dynamic_cast<CRecipe*>(GetFood());
    if (recipe == nullptr)
        return CFoodlistItem::CalculateCostForYield(yieldKey);
    // The line's own amount, without yield or loss flags, is what the sub-recipe prices.
    CNutrientFormatOption request(GetAmount(), CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    return recipe->GetCostForAmount(request);
}

double CRecipeItem::GetItemWeight(CNutrientFormatOption& request)
{
    // This overwrites the amount in the caller's request, which keeps it afterwards.
    request.SetAmount(GetAmount());
    return GetWeight(request);
}

std::unique_ptr<CFoodlistItem> CRecipeItem::DuplicateWithNewKey() const
{
    std::unique_ptr<CBaseFoodInterface> clone = Clone();
    auto* copy = dynamic_cast<CFoodlistItem*>(clone.get());
    if (copy == nullptr)
        return nullptr;
    // Ownership passes to the item only after the cast has succeeded; on the early return the
    // clone still frees itself.
    clone.release();
    std::unique_ptr<CFoodlistItem> item(copy);
    item->SetFoodlistItemKey(ulvo::CRandomKey().NextKey());
    if (CFoodlist* list = item->GetFoodlist())
        list->AssignNewKeys();
    return item;
}
