// The item rows of a recipe as its sub-recipes' display modes place them,
// the values the nutrient-list reports ask of a recipe and of an ingredient,
// and the label option's row questions the label-rounded amounts rest on.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/framework/NutrientListProviders.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using korvana::test::BackendTest;
using namespace reports_test;

namespace {

constexpr int kEnergy = 0;
constexpr int kSodium = 60;
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

class FoodlistRowsOverStoredRecipe : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        ASSERT_NE(topping, nullptr);
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        // 465 g in servings of 155 g: three servings.
        std::unique_ptr<CRecipe> recipe = stored.Make(
            "Apple bowl",
            {{kApple, 200}, {kMilk, 120}, {kWater, 100}, {kAlmonds, 15}, {-savedTopping->GetKey(), 30}}, 155);
        ASSERT_NE(recipe, nullptr);
        loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetFoodlist()->GetFoodlistItemCount(), 5);
    }
    void TearDown() override
    {
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
};

std::vector<std::string> Names(CXTPReportRecords* records)
{
    std::vector<std::string> names;
    for (int i = 0; i < records->GetCount(); ++i)
        names.push_back(records->GetAt(i)->GetItem(0)->GetCaption(nullptr).toStdString());
    return names;
}

TEST_P(FoodlistRowsOverStoredRecipe, SubRecipeDisplayModesPlaceItsItems)
{
    const std::vector<std::string> top = {"Apples, raw, with skin",
                                          "Milk, whole, 3.25% milkfat, with added vitamin D",
                                          "Water, bottled, generic", "Nuts, almonds"};
    const struct
    {
        int mode;
        int records;  // top-level records
        int children; // child records of the sub-recipe's own row, -1 without one
        int rows;
    } cases[] = {
        {0, 5, 2, 7}, {kFoodlistShowItemsOnly, 6, -1, 6}, {kFoodlistShowRowOnly, 5, 0, 5}, {3, 5, 2, 7}};
    CFoodlist* topping = loaded->GetFoodlist()->GetFoodlistItem(4)->GetFoodlist();
    ASSERT_NE(topping, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        topping->SetDisplayMode(c.mode);
        CXTPReportControl control;
        CFoodlistItemsReportHandler handler(loaded.get());
        handler.SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnTotalWeight});
        handler.Attach(&control, nullptr, nullptr);
        ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);
        std::vector<std::string> names = Names(control.GetRecords());
        ASSERT_EQ(static_cast<int>(names.size()), c.records);
        for (std::size_t i = 0; i < top.size(); ++i)
            EXPECT_EQ(names[i].substr(0, 6), top[i].substr(0, 6));
        if (c.children < 0) {
            EXPECT_EQ(names[4], "Butter, salted");
            EXPECT_EQ(names[5].substr(0, 6), "Sugars");
        } else {
            EXPECT_EQ(names[4], "Butter topping");
            EXPECT_EQ(control.GetRecords()->GetAt(4)->GetChilds()->GetCount(), c.children);
        }
        EXPECT_EQ(control.GetRows()->GetCount(), c.rows);
    }
    topping->SetDisplayMode(0);
}

TEST_P(FoodlistRowsOverStoredRecipe, RecipeIsOneServingAgainstItsComparisonAndAnIngredientTheWholeItem)
{
    CRecipeNutrientListReport recipe(loaded.get());
    CNutrientFormatOption hundred(100, kGram, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double energy100 = loaded->GetNutrientValue(kEnergy, hundred);
    ASSERT_GT(energy100, 0);
    bool storedMark = true;
    bool incomplete = true;
    // One serving of 155 g.
    EXPECT_NEAR(recipe.GetNutrientValue(kEnergy, storedMark, incomplete), energy100 * 1.55, 1e-9 * energy100);
    EXPECT_FALSE(storedMark);
    EXPECT_NEAR(recipe.GetDefaultNutrientValue(kEnergy, storedMark), energy100 * 1.55, 1e-9 * energy100);
    EXPECT_EQ(recipe.GetRecommendation(kSodium), -1);

    std::unique_ptr<CBaseFoodInterface> apples = stored.Load(kApple, 1);
    ASSERT_NE(apples, nullptr);
    CNutrientFormatOption appleHundred(100, kGram, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double apples100 = apples->GetNutrientValue(kEnergy, appleHundred);
    // An ingredient as its document holds it: the whole item of 100 g.
    CIngredientNutrientListReport ingredient(apples.get());
    EXPECT_NEAR(ingredient.GetNutrientValue(kEnergy, storedMark, incomplete), apples100, 1e-9 * apples100);
    EXPECT_FALSE(incomplete);
    EXPECT_EQ(ingredient.GetRecommendation(kSodium), -1);

    CIngredientNutrientListReport none(nullptr);
    EXPECT_EQ(none.GetNutrientValue(kEnergy, storedMark, incomplete), -1);
    EXPECT_EQ(none.GetDefaultNutrientValue(kEnergy, storedMark), -1);
}

KORVANA_ON_BOTH_BACKENDS(FoodlistRowsOverStoredRecipe);

TEST(LabelNutrientRows, RowFlagsAndPlainRowsOfTheAdultTable)
{
    CLabelOptionUSAdult adult;
    const struct
    {
        int key;
        bool mandatory;      // a row with flag 1
        bool vitaminMineral; // a row with flag 1024
        bool plain;          // a row without flag 1
    } cases[] = {{kSodium, true, false, false},
                 {58, false, false, true},
                 {25, true, true, false},
                 {999, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(adult.HasNutrientRowFlag(c.key, 1), c.mandatory);
        EXPECT_EQ(adult.HasNutrientRowFlag(c.key, 1024), c.vitaminMineral);
        EXPECT_EQ(adult.IsPlainNutrientRow(c.key), c.plain);
    }
}

} // namespace
