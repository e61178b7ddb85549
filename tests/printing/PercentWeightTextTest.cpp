// The Ingredients by Percent Weight text block against a text worked out by
// hand: each line the indent, the name, a tab and the share of the whole
// recipe with six decimals (CR LF line breaks).

#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "printing/export/ReportTextExport.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace foodlist_test;

namespace {

std::unique_ptr<CRecipe> MakeRecipe(const std::string& name, int key)
{
    auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
    recipe->CreateLists();
    recipe->MakeUserItem();
    recipe->SetName(name);
    return recipe;
}

CFoodlistItem& Append(CRecipe& recipe, std::unique_ptr<CBaseFoodInterface> food, double grams)
{
    auto item = recipe.CreateFoodlistItem(std::move(food));
    CMeasuredQuantity taken;
    item->SetAmount(CMeasuredQuantity(grams, kGram), taken);
    CFoodlistItem* raw = item.get();
    EXPECT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    return *raw;
}

void AddIngredient(CRecipe& recipe, int key, const std::string& name, double grams)
{
    StoredFood stored;
    stored.name = name;
    Append(recipe, MakeIngredient(key, stored), grams);
}

TEST(PercentWeightText, EachIngredientWithItsShareOfTheWholeRecipe)
{
    foodmodel_test::MeasureTableScope measures;
    auto crust = MakeRecipe("Crust", 2'100'010);
    AddIngredient(*crust, 2'000'001, "Flour", 60);
    AddIngredient(*crust, 2'000'002, "Water", 20);
    auto pie = MakeRecipe("Apple pie", 2'100'000);
    AddIngredient(*pie, 2'000'003, "Apples", 120);
    // Named with its ingredients: a group in the statement.
    Append(*pie, std::move(crust), 80).SetIngredientStatementStyle(3);

    CPreferences prefs;
    prefs.IngredientStmtForceUpperCase = 0;
    EXPECT_EQ(CExportRecipeReport(*pie, &prefs).GetIngredientsByPercentWeightText('\t'),
              "Ingredients By Percent Weight\r\n"
              "Apples\t60.000000\r\n"
              "Crust\t40.000000\r\n"
              "     Flour\t30.000000\r\n"
              "     Water\t10.000000\r\n"
              "\r\n\r\n");
    prefs.IngredientStmtForceUpperCase = 1;
    EXPECT_EQ(
        CExportRecipeReport(*pie, &prefs).GetIngredientsByPercentWeightText(','),
        "Ingredients By Percent Weight\r\nAPPLES,60.000000\r\nCRUST,40.000000\r\n     FLOUR,30.000000\r\n"
        "     WATER,10.000000\r\n\r\n\r\n");

    // An item without items: the title alone.
    auto empty = MakeRecipe("Nothing", 2'100'020);
    EXPECT_EQ(CExportRecipeReport(*empty, &prefs).GetIngredientsByPercentWeightText('\t'),
              "Ingredients By Percent Weight\r\n\r\n\r\n");
}

} // namespace
