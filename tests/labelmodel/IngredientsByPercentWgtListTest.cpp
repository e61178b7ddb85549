// The ingredients of a recipe by their share of its weight: the statement's
// order and nesting, shares of the whole recipe, merged names, capitals and
// the empty entry past the end.

#include "labelmodel/statements/IngredientsByPercentWgtList.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace foodlist_test;

namespace {

class IngredientsByPercentWgtListTest : public ::testing::Test
{
protected:
    static std::unique_ptr<CRecipe> MakeRecipe(const std::string& name, int key)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName(name);
        return recipe;
    }
    static CFoodlistItem& Append(CRecipe& recipe, std::unique_ptr<CBaseFoodInterface> food, double grams)
    {
        auto item = recipe.CreateFoodlistItem(std::move(food));
        CMeasuredQuantity taken;
        item->SetAmount(CMeasuredQuantity(grams, kGram), taken);
        CFoodlistItem* raw = item.get();
        EXPECT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
        return *raw;
    }
    static void AddIngredient(CRecipe& recipe, int key, const std::string& name, double grams)
    {
        StoredFood stored;
        stored.name = name;
        Append(recipe, MakeIngredient(key, stored), grams);
    }
    // (name text with indent, value text with indent) of every entry.
    static std::vector<std::pair<std::string, std::string>> Rows(const CIngredientsByPercentWgtList& list)
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.emplace_back(list.GetEntry(i).GetNameText(true), list.GetEntry(i).GetValueText(true, 6));
        return rows;
    }
    using Rows_t = std::vector<std::pair<std::string, std::string>>;

    foodmodel_test::MeasureTableScope measures_;
};

TEST_F(IngredientsByPercentWgtListTest, TwoIngredientsAreThreeQuartersAndOneQuarter)
{
    auto recipe = MakeRecipe("Batter", 2'100'000);
    AddIngredient(*recipe, 2'000'002, "Milk", 100);
    AddIngredient(*recipe, 2'000'001, "Flour", 300);
    const CIngredientsByPercentWgtList list(*recipe, 1, false);
    EXPECT_EQ(Rows(list), (Rows_t{{"Flour", "75.000000"}, {"Milk", "25.000000"}}));
    EXPECT_DOUBLE_EQ(list.GetEntry(0).GetPercent(), 0.75);
    EXPECT_EQ(list.GetEntry(1).GetIndentText(), "");
    EXPECT_EQ(list.GetEntry(1).GetNameText(false), "Milk");

    // Past either end: the empty entry, no name and no number.
    for (const int index : {-1, 2, 99}) {
        const CIngredientsByPercentWgtEntry empty = list.GetEntry(index);
        EXPECT_EQ(empty.GetPercent(), -1.0);
        EXPECT_EQ(empty.GetNameText(true), "");
        EXPECT_EQ(empty.GetValueText(true, 6), "");
    }

    // Capitals when the statement is forced to upper case.
    const CIngredientsByPercentWgtList upper(*recipe, 1, true);
    EXPECT_EQ(Rows(upper), (Rows_t{{"FLOUR", "75.000000"}, {"MILK", "25.000000"}}));
}

TEST_F(IngredientsByPercentWgtListTest, AGroupsMembersFollowItIndentedWithSharesOfTheWholeRecipe)
{
    auto dough = MakeRecipe("Dough", 2'100'010);
    AddIngredient(*dough, 2'000'002, "Flour", 30);
    AddIngredient(*dough, 2'000'001, "Water", 10);
    auto filling = MakeRecipe("Filling", 2'100'011);
    AddIngredient(*filling, 2'000'003, "Apple", 45);
    AddIngredient(*filling, 2'000'004, "Sugar", 5);

    auto pie = MakeRecipe("Pie", 2'100'000);
    // Named with its ingredients: a group.
    Append(*pie, std::move(dough), 40).SetIngredientStatementStyle(3);
    Append(*pie, std::move(filling), 50).SetIngredientStatementStyle(3);
    AddIngredient(*pie, 2'000'020, "Butter", 6);
    // Two items of one statement name merge, their weights added.
    AddIngredient(*pie, 2'000'021, "Cinnamon", 2);
    AddIngredient(*pie, 2'000'022, "cinnamon", 2);

    const CIngredientsByPercentWgtList list(*pie, 1, false);
    EXPECT_EQ(Rows(list), (Rows_t{{"Filling", "50.000000"},
                                  {"     Apple", "     45.000000"},
                                  {"     Sugar", "     5.000000"},
                                  {"Dough", "40.000000"},
                                  {"     Flour", "     30.000000"},
                                  {"     Water", "     10.000000"},
                                  {"Butter", "6.000000"},
                                  {"Cinnamon", "4.000000"}}));
}

// A sub-recipe whose items weigh more than the amount the recipe uses (they
// are its raw mix, and it loses water in cooking): its ingredients, merged
// into the recipe's list or listed under its name, share what the
// sub-recipe weighs in the recipe, and every level adds up to its whole.
TEST_F(IngredientsByPercentWgtListTest, ACookedSubRecipesIngredientsShareItsWeightInTheRecipe)
{
    const struct
    {
        int style;
        Rows_t rows;
    } cases[] = {
        {2, {{"Water", "37.681159"}, {"Butter", "33.333333"}, {"Flour", "28.985507"}}},
        {3,
         {{"Dough", "66.666667"},
          {"     Water", "     37.681159"},
          {"     Flour", "     28.985507"},
          {"Butter", "33.333333"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto dough = MakeRecipe("Dough", 2'100'010);
        AddIngredient(*dough, 2'000'002, "Flour", 100);
        AddIngredient(*dough, 2'000'001, "Water", 130);
        ASSERT_EQ(dough->SetYieldAdjustment(0, 0, 30, kGram, false), 0);
        dough->CalculateYieldLosses();
        auto pie = MakeRecipe("Pie", 2'100'000);
        Append(*pie, std::move(dough), 100).SetIngredientStatementStyle(c.style);
        AddIngredient(*pie, 2'000'020, "Butter", 50);
        const CIngredientsByPercentWgtList list(*pie, 1, false);
        EXPECT_EQ(Rows(list), c.rows);
        // The parts add up to the whole at every level.
        double top = 0;
        double group = -1;
        double members = 0;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CIngredientsByPercentWgtEntry entry = list.GetEntry(i);
            if (!entry.GetIndentText().empty()) {
                members += entry.GetPercent();
                continue;
            }
            top += entry.GetPercent();
            if (entry.GetNameText(false) == "Dough")
                group = entry.GetPercent();
        }
        EXPECT_NEAR(top, 1.0, 1e-9);
        if (c.style == 3) {
            EXPECT_NEAR(members, group, 1e-9);
        }
    }
}

TEST_F(IngredientsByPercentWgtListTest, ARecipeWithoutItemsHasAnEmptyList)
{
    auto recipe = MakeRecipe("Nothing", 2'100'000);
    const CIngredientsByPercentWgtList list(*recipe, 1, false);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetEntry(0).GetValueText(false, 6), "");
}

} // namespace
