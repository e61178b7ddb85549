// Proprietary blends kept in step with the recipe's sub-recipes: a blend of a
// sub-recipe the recipe no longer holds goes, a sub-recipe without items
// leaves its blend alone, ingredients follow the sub-recipe's items keeping
// their settings, and the generators' explicit update adds the ingredients a
// blend lacks.

#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Recipes are built in memory, blends keyed by their sub-recipes are put beside other elements in
// label options, and the tests check what a sync or an explicit update leaves. The fixture's two
// recipes are shared state: a test first adds items to subRecipe_, then moves it into recipe_,
// after which subRecipe_ is null. A blend is tied to its sub-recipe by food key. An ingredient is
// tied to a sub-recipe item by item key, or by food key while its item key is still -1.
constexpr int kSubRecipe = 2100010;
constexpr int kEmptySubRecipe = 2100020;
constexpr int kGoneSubRecipe = 2100030;

class BlendSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CApplicationServices& services = GetApplicationServices();
        // The lookup is program-wide and knows just key 8, the measure AddItem gives its amounts;
        // another key gets a default CMeasureInfo. TearDown has to empty it again or later tests
        // would inherit it.
        services.SetMeasureLookup([](int key) {
            return key == 8 ? CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g") : CMeasureInfo();
        });
        recipe_ = MakeRecipe(2100001);
        subRecipe_ = MakeRecipe(kSubRecipe);
        AddIngredient(*subRecipe_, 501, 2000301);
        AddIngredient(*subRecipe_, 502, 2000302);
    }
    void TearDown() override
    {
        // The recipes go before the lookup is emptied, so nothing done while they are destroyed
        // meets a missing measure.
        recipe_.reset();
        subRecipe_.reset();
        GetApplicationServices().SetMeasureLookup({});
    }

    static std::unique_ptr<CRecipe> MakeRecipe(int key)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        return recipe;
    }
    // The food is wrapped in a food list item, which the recipe then takes over: the pointer goes
    // in by reference and comes back null. A failed ASSERT here leaves this helper but not the
    // calling test, which runs on with an incomplete recipe.
    static void AddItem(CRecipe& recipe, int itemKey, std::unique_ptr<CBaseFoodInterface> food)
    {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        item->SetFoodlistItemKey(itemKey);
        item->SetAmount(CMeasuredQuantity(10, 8));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, 0));
        ASSERT_EQ(item, nullptr) << "item not taken";
    }
    static void AddIngredient(CRecipe& recipe, int itemKey, int foodKey)
    {
        AddItem(recipe, itemKey, std::make_unique<CIngredient>(foodKey, 1, 1));
    }
    // Puts the sub-recipes into the recipe (which then owns them).
    void AddSubRecipes()
    {
        // This empties subRecipe_, so a test that wants more ingredients in it must add them
        // before this call.
        AddItem(*recipe_, 600, std::move(subRecipe_));
        AddItem(*recipe_, 601, MakeRecipe(kEmptySubRecipe));
    }

    // The recipe item key lands in the nutrient part of the item key and the food key in its blend
    // part; the owning blend is a separate value set afterwards.
    static std::unique_ptr<CSupplementBlendItem> Ingredient(int recipeItemKey, int foodKey, int owner)
    {
        auto item = std::make_unique<CSupplementBlendItem>(recipeItemKey, foodKey);
        item->SetBlendKey(owner);
        return item;
    }
    // (recipe item key, food key) of the blend's ingredients.
    static std::vector<std::pair<int, int>> Ingredients(const CSupplementBlend& blend)
    {
        std::vector<std::pair<int, int>> keys;
        for (int i = 0; i < blend.GetItemCount(); ++i)
            keys.emplace_back(blend.GetItemAt(i)->GetItemKey().GetNutrientKey(),
                              blend.GetItemAt(i)->GetItemKey().GetBlendKey());
        return keys;
    }

    std::unique_ptr<CRecipe> recipe_;
    std::unique_ptr<CRecipe> subRecipe_;
};

using Keys = std::vector<std::pair<int, int>>;

TEST_F(BlendSync, BlendsFollowTheSubRecipes)
{
    // A new ingredient in the sub-recipe.
    AddIngredient(*subRecipe_, 504, 2000303);
    AddSubRecipes();

    CLabelOptionUSSupplementStandard options;
    // Elements 37 and 3001 stand around the blends to show that a sync leaves other kinds alone
    // and keeps their order.
    options.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 37, -1));
    auto blend = std::make_unique<CSupplementBlend>(kSubRecipe);
    blend->SetBlendNameOverride("Energy Blend");
    blend->SetSupplementLabelItemKey(2000800);
    auto kept = Ingredient(501, 2000301, kSubRecipe);
    kept->SetBlendNameOverride("Green Tea Extract");
    kept->SetSupplementLabelItemKey(2000801);
    kept->SetDescription(CSupplementLanguageDescription(1, 2000900, "(leaf)"));
    blend->AddBlendItem(std::move(kept));
    // Stored before it knew its recipe item: found by its food.
    auto unlinked = Ingredient(-1, 2000302, kSubRecipe);
    // Item key -1 forces the match by food: 2000302 is item 502 of the sub-recipe, so the pair
    // (-1, 2000302) has to come out as (502, 2000302) with this name intact.
    unlinked->SetBlendNameOverride("Guarana");
    blend->AddBlendItem(std::move(unlinked));
    // An ingredient the sub-recipe no longer has.
    blend->AddBlendItem(Ingredient(503, 2000399, kSubRecipe));
    options.AddSupplementElement(std::move(blend));
    auto empty = std::make_unique<CSupplementBlend>(kEmptySubRecipe);
    empty->AddBlendItem(Ingredient(701, 2000401, kEmptySubRecipe));
    options.AddSupplementElement(std::move(empty));
    options.AddSupplementElement(std::make_unique<CSupplementBlend>(kGoneSubRecipe));
    options.AddSupplementElement(CreateSupplementElement(kSupplementOther, 3001, -1));

    // Through the food model's view of the options, as a load calls it.
    static_cast<CLabelOption&>(options).SyncBlendsWithRecipe(*recipe_);

    // Five elements went in and the blend of 2100030 is the one dropped, so 3001 moves from index
    // 4 to index 3.
    ASSERT_EQ(options.GetSupplementElementCount(), 4);
    EXPECT_EQ(options.GetSupplementElement(0)->GetItemKey().GetNutrientKey(), 37);
    EXPECT_EQ(options.GetSupplementElement(3)->GetItemKey().GetNutrientKey(), 3001);
    const auto* synced = dynamic_cast<CSupplementBlend*>(options.GetSupplementElement(1));
    ASSERT_NE(synced, nullptr);
    EXPECT_EQ(synced->GetBlendFoodKey(), kSubRecipe);
    EXPECT_EQ(synced->GetBlendNameOverride(), "Energy Blend");
    EXPECT_EQ(synced->GetSupplementLabelItemKey(), 2000800);
    // 501 matched by item key, 502 by food, 503 was dropped for lack of an item, and 504 was
    // created.
    EXPECT_EQ(Ingredients(*synced), (Keys{{501, 2000301}, {502, 2000302}, {504, 2000303}}));
    const CSupplementBlendItem* first = synced->GetItemAt(0);
    EXPECT_EQ(first->GetBlendNameOverride(), "Green Tea Extract");
    EXPECT_EQ(first->GetSupplementLabelItemKey(), 2000801);
    EXPECT_EQ(first->GetDescriptionText(), "(leaf)");
    EXPECT_EQ(synced->GetItemAt(1)->GetBlendNameOverride(), "Guarana");
    // An ingredient made by the sync has no settings to inherit: its name is empty and its label
    // item key is -1, meaning not stored yet.
    EXPECT_EQ(synced->GetItemAt(2)->GetBlendNameOverride(), "");
    EXPECT_EQ(synced->GetItemAt(2)->GetSupplementLabelItemKey(), -1);
    // The created ingredient must get its owner too, since an item without one would make the
    // blend invalid.
    for (int i = 0; i < synced->GetItemCount(); ++i)
        EXPECT_EQ(synced->GetItemAt(i)->GetBlendKey(), kSubRecipe);
    EXPECT_TRUE(synced->IsValid());

    // The sub-recipe without items leaves its blend as it was.
    const auto* untouched = dynamic_cast<CSupplementBlend*>(options.GetSupplementElement(2));
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->GetBlendFoodKey(), kEmptySubRecipe);
    EXPECT_EQ(Ingredients(*untouched), (Keys{{701, 2000401}}));

    // A second pass changes nothing.
    options.SyncBlendsWithRecipe(*recipe_);
    EXPECT_EQ(Ingredients(*static_cast<CSupplementBlend*>(options.GetSupplementElement(1))),
              (Keys{{501, 2000301}, {502, 2000302}, {504, 2000303}}));
}

TEST_F(BlendSync, OnlyTopLevelSubRecipesCount)
{
    // The sub-recipe sits one level deeper: its blend goes.
    auto middle = MakeRecipe(2100040);
    AddItem(*middle, 650, std::move(subRecipe_));
    AddItem(*recipe_, 600, std::move(middle));
    CSupplementElementArray array;
    array.Add(std::make_unique<CSupplementBlend>(kSubRecipe));
    array.SyncBlendsWithRecipe(*recipe_);
    // Recipe 2100001 holds 2100040, which holds 2100010; the search does not descend, so the blend
    // finds no match and is removed.
    EXPECT_EQ(array.GetCount(), 0);
}

TEST_F(BlendSync, MissingIngredientsAddedAsAnExplicitUpdate)
{
    CSupplementBlend blend(kSubRecipe);
    blend.AddBlendItem(Ingredient(502, 2000302, kSubRecipe));
    blend.GetItemAt(0)->SetBlendNameOverride("Guarana");
    // The result is the number of ingredients added: 502 is already there, 501 is not, so 1.
    EXPECT_EQ(blend.AddMissingBlendItems(*subRecipe_), 1);
    // New ingredients go to the end: 501 follows 502 although the sub-recipe lists it first.
    EXPECT_EQ(Ingredients(blend), (Keys{{502, 2000302}, {501, 2000301}}));
    EXPECT_EQ(blend.GetItemAt(1)->GetBlendKey(), kSubRecipe);
    EXPECT_TRUE(blend.IsValid());
    EXPECT_EQ(blend.GetItemAt(0)->GetBlendNameOverride(), "Guarana");
    // With both items present there is nothing left to add, so repeating the update creates no
    // duplicates.
    EXPECT_EQ(blend.AddMissingBlendItems(*subRecipe_), 0);
}

} // namespace
