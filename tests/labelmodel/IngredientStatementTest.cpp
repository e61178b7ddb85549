// The dynamic ingredient statement of recipes built in memory: merging,
// order by weight, the four sub-recipe styles, nested brackets, the
// gathering of minor ingredients, headings and capitals.

#include "labelmodel/statements/IngredientStatement.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace foodlist_test;

namespace {

class IngredientStatementTest : public ::testing::Test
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
    // An ingredient of the given grams; a statement key above 0 gives it a
    // stored statement with that alternate name and text in English.
    static CFoodlistItem& AddIngredient(CRecipe& recipe, int key, const std::string& name, double grams,
                                        long statementKey = -1, const std::string& altName = "",
                                        const std::string& statement = "")
    {
        StoredFood stored;
        stored.name = name;
        auto food = MakeIngredient(key, stored);
        if (statementKey > 0) {
            CIngredientStatementInfo info;
            info.SetKey(statementKey);
            info.SetAltName(altName, 1);
            info.SetText(statement, 1);
            food->SetIngredientStatementInfo(info);
        }
        return Append(recipe, std::move(food), grams);
    }
    static CFoodlistItem& AddRecipe(CRecipe& recipe, std::unique_ptr<CRecipe> sub, double grams, int style)
    {
        CFoodlistItem& item = Append(recipe, std::move(sub), grams);
        item.SetIngredientStatementStyle(style);
        return item;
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
    static std::string Statement(CRecipe& recipe, int language = 1, bool upperCase = false,
                                 bool gather = true, bool prefix = true)
    {
        CIngredientStatement statement;
        statement.Build(recipe, language, upperCase);
        std::string text;
        statement.GetIngredientStatementDynamicText(text, language, upperCase, gather, prefix);
        return text;
    }

    foodmodel_test::MeasureTableScope measures_;
};

TEST_F(IngredientStatementTest, EqualIngredientsMergeAndTheHeaviestComeFirst)
{
    auto recipe = MakeRecipe("Bread", 2'100'000);
    AddIngredient(*recipe, 2'000'001, "Water", 30);
    AddIngredient(*recipe, 2'000'002, "Flour", 50);
    AddIngredient(*recipe, 2'000'001, "Water", 25); // the same food
    AddIngredient(*recipe, 2'000'003, "salt", 4);
    AddIngredient(*recipe, 2'000'004, "Salt", 4); // the same name ignoring case
    AddIngredient(*recipe, 2'000'005, "Yeast", 3, 2'000'900, "Yeast", "");
    AddIngredient(*recipe, 2'000'006, "Dry yeast", 3, 2'000'900, "Yeast", ""); // the same statement
    EXPECT_EQ(Statement(*recipe), "INGREDIENTS: Water, Flour, salt, Yeast.");

    CIngredientStatement statement;
    statement.Build(*recipe, 1, false);
    const CISItemRecipe* root = statement.GetTree(1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetText(1), "Bread");
    EXPECT_DOUBLE_EQ(root->GetNodeWeight(CISItem::kFinishedWeight), 119);
    ASSERT_EQ(root->GetChildCount(), 4);
    EXPECT_DOUBLE_EQ(root->GetChildAt(0)->GetNodeWeight(CISItem::kFinishedWeight), 55);
    EXPECT_EQ(statement.GetTree(2), nullptr);
    EXPECT_EQ(statement.GetTree(4), nullptr);

    // Equal weights keep the order of the recipe, every time.
    auto even = MakeRecipe("Even", 2'100'001);
    AddIngredient(*even, 2'000'011, "Oats", 10);
    AddIngredient(*even, 2'000'012, "Barley", 10);
    AddIngredient(*even, 2'000'013, "Rye", 10);
    EXPECT_EQ(Statement(*even, 1, false, false, false), "Oats, Barley, Rye.");
}

TEST_F(IngredientStatementTest, SubRecipeStyles)
{
    const auto dough = [] {
        auto sub = MakeRecipe("Dough", 2'100'010);
        AddIngredient(*sub, 2'000'002, "Flour", 30);
        AddIngredient(*sub, 2'000'001, "Water", 20);
        return sub;
    };
    struct StyleCase
    {
        int style;
        const char* text;
    };
    const std::vector<StyleCase> cases = {
        {1, "Dough, Flour, Butter."},
        // Mixed in: the dough's flour merges with the recipe's own.
        {2, "Flour, Water, Butter."},
        {3, "Dough (Flour, Water), Flour, Butter."},
        // Without a stored statement the name stands alone.
        {4, "Dough, Flour, Butter."},
        {5, "Flour, Butter."},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        auto recipe = MakeRecipe("Pie", 2'100'000);
        AddRecipe(*recipe, dough(), 50, c.style);
        AddIngredient(*recipe, 2'000'002, "Flour", 40);
        AddIngredient(*recipe, 2'000'020, "Butter", 10);
        EXPECT_EQ(Statement(*recipe, 1, false, false, false), c.text);
    }

    // Style 4 quotes the sub-recipe's stored statement, in capitals when asked.
    auto recipe = MakeRecipe("Pie", 2'100'000);
    auto sub = dough();
    CIngredientStatementInfo stored;
    stored.SetKey(2'000'901);
    stored.SetText("wheat flour, water", 1);
    sub->SetIngredientStatementInfo(stored);
    AddRecipe(*recipe, std::move(sub), 50, 4);
    AddIngredient(*recipe, 2'000'020, "Butter", 10);
    EXPECT_EQ(Statement(*recipe, 1, false, false, false), "Dough (wheat flour, water), Butter.");
    CIngredientStatement statement;
    statement.Build(*recipe, 1, true);
    std::string text;
    statement.GetIngredientStatementDynamicText(text, 1, false, false, false);
    EXPECT_EQ(text, "Dough (WHEAT FLOUR, WATER), Butter.");
}

TEST_F(IngredientStatementTest, NestedSubRecipesAlternateParenthesesAndBrackets)
{
    auto syrup = MakeRecipe("Syrup", 2'100'030);
    AddIngredient(*syrup, 2'000'031, "Glucose", 3);
    AddIngredient(*syrup, 2'000'001, "Water", 2);
    auto sauce = MakeRecipe("Sauce", 2'100'020);
    AddIngredient(*sauce, 2'000'032, "Sugar", 10);
    AddRecipe(*sauce, std::move(syrup), 5, 3);
    auto filling = MakeRecipe("Filling", 2'100'010);
    AddIngredient(*filling, 2'000'033, "Apples", 60);
    AddRecipe(*filling, std::move(sauce), 15, 3);
    auto pie = MakeRecipe("Pie", 2'100'000);
    AddRecipe(*pie, std::move(filling), 75, 3);
    AddIngredient(*pie, 2'000'034, "Crust", 25);
    EXPECT_EQ(Statement(*pie, 1, false, false, true),
              "INGREDIENTS: Filling (Apples, Sauce [Sugar, Syrup (Glucose, Water)]), Crust.");
}

TEST_F(IngredientStatementTest, IngredientsBelowTwoPercentAreGatheredAtTheEnd)
{
    auto recipe = MakeRecipe("Soup", 2'100'000);
    AddIngredient(*recipe, 2'000'041, "A", 60);
    AddIngredient(*recipe, 2'000'042, "B", 39);
    AddIngredient(*recipe, 2'000'043, "C", 1);
    EXPECT_EQ(Statement(*recipe), "INGREDIENTS: A, B, Contains less than 2% of C.");
    EXPECT_EQ(Statement(*recipe, 1, false, false, true), "INGREDIENTS: A, B, C.");

    // Exactly 2 % stays; the gathered ones are listed alphabetically.
    auto exact = MakeRecipe("Stew", 2'100'001);
    AddIngredient(*exact, 2'000'041, "Beef", 600);
    AddIngredient(*exact, 2'000'042, "Carrots", 370);
    AddIngredient(*exact, 2'000'043, "Onion", 20);
    AddIngredient(*exact, 2'000'044, "salt", 5);
    AddIngredient(*exact, 2'000'045, "Pepper", 5);
    EXPECT_EQ(Statement(*exact, 1, false, true, false),
              "Beef, Carrots, Onion, Contains less than 2% of Pepper, salt.");

    // The share is of the finished recipe: a sub-recipe's ingredients count by
    // their part of the whole.
    auto sub = MakeRecipe("Spice mix", 2'100'010);
    AddIngredient(*sub, 2'000'046, "Paprika", 50);
    AddIngredient(*sub, 2'000'047, "Cumin", 50);
    auto chili = MakeRecipe("Chili", 2'100'002);
    AddIngredient(*chili, 2'000'048, "Beans", 97);
    AddRecipe(*chili, std::move(sub), 3, 3);
    EXPECT_EQ(Statement(*chili, 1, false, true, false), "Beans, Spice mix (Paprika, Cumin).");
}

TEST_F(IngredientStatementTest, EmptyRecipesHeadingsLanguagesAndCapitals)
{
    auto empty = MakeRecipe("Nothing", 2'100'000);
    EXPECT_EQ(Statement(*empty, 1, false, true, false), ".");
    EXPECT_EQ(Statement(*empty, 1, false, true, true), "INGREDIENTS: .");
    EXPECT_EQ(Statement(*empty, 2, false, true, true), "INGRÉDIENTS: .");
    EXPECT_EQ(Statement(*empty, 3, false, true, true), "INGREDIENTES: .");
    EXPECT_EQ(Statement(*empty, 4, false, true, true), "GetIngredientStatementDynamicText Error");
    EXPECT_EQ(CIngredientStatement::GetIngredientsPrefix(0), "");

    CIngredientStatement unbuilt;
    std::string text = "old";
    unbuilt.GetIngredientStatementDynamicText(text, 1, false, false, true);
    EXPECT_EQ(text, "");

    auto recipe = MakeRecipe("Tart", 2'100'001);
    AddIngredient(*recipe, 2'000'051, "Crème fraîche", 60);
    AddIngredient(*recipe, 2'000'052, "Weißbrot", 40);
    EXPECT_EQ(Statement(*recipe, 2, true, true, true), "INGRÉDIENTS: CRÈME FRAÎCHE, WEISSBROT.");

    // An ingredient's own stored statement follows its name.
    auto sandwich = MakeRecipe("Sandwich", 2'100'002);
    AddIngredient(*sandwich, 2'000'053, "Margarine", 20, 2'000'902, "Margarine",
                  "(soybean oil, water, salt)");
    AddIngredient(*sandwich, 2'000'054, "Ham", 30);
    EXPECT_EQ(Statement(*sandwich, 1, false, false, false), "Ham, Margarine (soybean oil, water, salt).");
}

TEST_F(IngredientStatementTest, RecipesAskTheInstalledBuilder)
{
    const CRecipe::IngredientStatementBuilder previous = InstallIngredientStatementBuilder();
    auto recipe = MakeRecipe("Soup", 2'100'000);
    AddIngredient(*recipe, 2'000'041, "Leeks", 60);
    AddIngredient(*recipe, 2'000'042, "Potatoes", 39);
    AddIngredient(*recipe, 2'000'043, "Chives", 1);
    std::string text;
    recipe->GetIngredientStatementText(text, 1, true, true, false, true);
    EXPECT_EQ(text, "INGREDIENTS: LEEKS, POTATOES, CONTAINS LESS THAN 2% OF CHIVES.");
    recipe->GetIngredientStatementText(text, 1, false, false, false, false);
    EXPECT_EQ(text, "Leeks, Potatoes, Chives.");
    CRecipe::InstallIngredientStatementBuilder(previous);
}

} // namespace
