#pragma once
// One line of a recipe: an amount of an ingredient or of another recipe (a
// sub-recipe), with a note, a display order and an ingredient-statement
// style. Its row lives in RecipeItem; the recipe reads and writes the row.
// Unlike the plain item, a recipe item weighs its food with the flags the
// caller asked for, and an item without data weighs nothing.

#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"

#include <memory>

class CRecipeItem : public CFoodlistItem
{
public:
    static constexpr int kDataType = 9;

    CRecipeItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food = nullptr);
    ~CRecipeItem() override;

    // 0 without data; otherwise the food's weight for the request as it is.
    double GetWeight(CNutrientFormatOption& request) override;
    // -1 without data; otherwise the food's value for the request.
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    int GetDataType() const override { return kDataType; }
    bool SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                          std::string& error) override;
    // A sub-recipe prices the item's amount itself (the yield key is not
    // used); other foods as any item; -1 without data.
    double CalculateCostForYield(int yieldKey) override;
    // Sets the request's amount to the item's own amount, then weighs it.
    double GetItemWeight(CNutrientFormatOption& request) override;
    // A clone under a fresh item key; a foodlist food's items get new keys too.
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override;
    void SetMealKey(int) override {}
    int GetMealKey() const override { return -1; }
    void SetIntakeKey(int) override {}
    int GetIntakeKey() const override { return -1; }

private:
    CRecipeItemFactory m_ItemFactory;
};
