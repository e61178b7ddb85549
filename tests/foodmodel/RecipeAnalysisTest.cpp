// A recipe's weights, servings, nutrient values and costs in memory, with its
// cooked-yield percent, moisture, fat and processing losses and stored
// values; the guards against missing or zero amounts; the yield-adjustment
// and compare-profile operations of the recipe.

#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace foodlist_test;

namespace {

constexpr int kMoisture = 23;
constexpr int kCarbohydrate = 2;
constexpr int kFiber = 3;
constexpr int kSaturatedFat = 18;
constexpr int kCost = 1000;
constexpr int kGlycemicIndex = 1012;
constexpr int kUnknownMeasure = 77;

constexpr int kPlain = CNutrientFormatOption::kPlain;
constexpr int kLossesOnly = CNutrientFormatOption::kApplyLosses;
constexpr int kCookedOnly = CNutrientFormatOption::kApplyCookedYield;
constexpr int kAnalysed = kCookedOnly | kLossesOnly;
constexpr int kStoredElseComputed = CNutrientFormatOption::kStoredElseComputed;
constexpr int kComputedOnly = CNutrientFormatOption::kComputedOnly;

// Adjustment shorthands: (type, class, value, measure).
constexpr int kPercent = CYield::kPercentMeasure;

class RecipeAnalysisTest : public ::testing::Test
{
protected:
    static std::unique_ptr<CRecipe> EmptyRecipe(int key)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName("Dough");
        return recipe;
    }

    // A recipe of water and of a solid food, per 100 g: water 100 g; the
    // solid 10 g fat (4 g saturated), 10 g protein and the energy given (400
    // kcal unless told; none for -1, when water has none either).
    std::unique_ptr<CRecipe> MakeRecipe(double waterGrams, double solidGrams, double solidEnergy = 400,
                                        int key = 2'100'000)
    {
        auto recipe = EmptyRecipe(key);
        StoredFood water;
        water.name = "Water";
        water.values = {{kMoisture, 100}, {kProtein, 0}, {kFat, 0}, {kSaturatedFat, 0}};
        StoredFood solid;
        solid.name = "Solids";
        solid.values = {{kMoisture, 0}, {kFat, 10}, {kSaturatedFat, 4}, {kProtein, 10}};
        if (solidEnergy >= 0) {
            water.values[kEnergy] = 0;
            solid.values[kEnergy] = solidEnergy;
        }
        AddIngredient(*recipe, 2'000'010 + key % 1000, water, waterGrams, 1.0);
        AddIngredient(*recipe, 2'000'020 + key % 1000, solid, solidGrams, 0.5);
        return recipe;
    }

    // An item of the food at so many grams; its yield prices 100 g at the cost.
    static void AddIngredient(CRecipe& recipe, int key, const StoredFood& stored, double grams,
                              double costPer100g)
    {
        std::unique_ptr<CMemoryIngredient> food = MakeIngredient(key, stored);
        CCost cost;
        cost.Set(100, kGram, costPer100g);
        food->GetPropertyByYieldKey(1)->SetCost(cost);
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
        ASSERT_EQ(item, nullptr);
    }

    // The serving measure of yield 1: counted (grams -1) or with a gram weight.
    static void SetServing(CRecipe& recipe, double quantity, double grams)
    {
        recipe.GetPropertyByYieldKey(1)->AddMeasure(quantity, kServing, grams, false, false);
    }

    static void SetCookedYield(CRecipe& recipe, double percent)
    {
        recipe.GetPropertyByYieldKey(1)->SetCookedYield(CCookedYield(percent, 0));
    }

    static double Weight(CRecipe& recipe, double quantity, int measure, int flags,
                         int source = kStoredElseComputed)
    {
        CNutrientFormatOption request(quantity, measure, flags, source);
        return recipe.GetWeight(request);
    }

    static double Value(CRecipe& recipe, int key, double quantity, int measure, int flags,
                        int source = kStoredElseComputed)
    {
        CNutrientFormatOption request(quantity, measure, flags, source);
        return recipe.GetNutrientValue(key, request);
    }

    foodmodel_test::MeasureTableScope measures_;
};

// What a case asks of its recipe.
constexpr int kAskWeight = -1;
constexpr int kAskServings = -2;

struct AnalysisCase
{
    const char* name;
    double waterGrams;
    double solidGrams;
    std::function<void(CRecipe&)> setup;
    int ask; // a nutrient key, kAskWeight or kAskServings
    double quantity;
    int measure;
    int flags;
    int source;
    double expected;
};

TEST_F(RecipeAnalysisTest, TheNumericCasesOfTheLossesServingsAndStoredValues)
{
    auto moisture10 = [](CRecipe& r) { EXPECT_EQ(r.SetYieldAdjustment(0, 0, 10, kPercent, false), 0); };
    auto processing5ThenMoisture10 = [&](CRecipe& r) {
        moisture10(r);
        EXPECT_EQ(r.SetYieldAdjustment(2, 0, 5, kPercent, false), 0);
    };
    auto target20 = [](CRecipe& r) { EXPECT_EQ(r.SetYieldAdjustment(0, 1, 20, kPercent, false), 0); };
    auto fat5g = [](CRecipe& r) { EXPECT_EQ(r.SetYieldAdjustment(1, 0, 5, kGram, false), 0); };
    auto fourServings = [](CRecipe& r) { SetServing(r, 4, -1); };
    auto fourServingsLosing20 = [](CRecipe& r) {
        SetServing(r, 4, -1);
        EXPECT_EQ(r.SetYieldAdjustment(2, 0, 20, kPercent, false), 0);
    };
    auto cooked90 = [](CRecipe& r) { SetCookedYield(r, 90); };
    auto serving150 = [](CRecipe& r) { SetServing(r, 1, 150); };
    auto serving150Moisture10 = [&](CRecipe& r) {
        serving150(r);
        moisture10(r);
    };
    // A gram serving of a cooked recipe that loses moisture and stores its
    // own protein (5 g per 100 g of finished recipe).
    auto storedProtein = [&](CRecipe& r) {
        serving150Moisture10(r);
        SetCookedYield(r, 90);
        r.PutStoredNutrientValue(kProtein, 5);
    };
    auto storedProteinCounted = [&](CRecipe& r) {
        fourServings(r);
        moisture10(r);
        r.PutStoredNutrientValue(kProtein, 5);
    };
    auto computedProtein = [&](CRecipe& r) {
        serving150Moisture10(r);
        SetCookedYield(r, 90);
    };

    const AnalysisCase cases[] = {
        // Moisture 10 % of 400 g water in 1000 g: 40 g lost, water keeps 0.9.
        {"moisture 10 %: water", 400, 600, moisture10, kMoisture, 1, kWholeItem, kAnalysed, 1, 360},
        {"moisture 10 %: weight", 400, 600, moisture10, kAskWeight, 1, kWholeItem, kAnalysed, 1, 960},
        {"moisture 10 %: plain weight", 400, 600, moisture10, kAskWeight, 1, kWholeItem, kPlain, 1, 1000},
        {"moisture 10 %: protein unchanged", 400, 600, moisture10, kProtein, 1, kWholeItem, kAnalysed, 1, 60},
        // With 5 % processing first the moisture loss is 38 g.
        {"processing first: water", 400, 600, processing5ThenMoisture10, kMoisture, 1, kWholeItem, kAnalysed,
         1, 400 - 38 - 20},
        {"processing first: weight", 400, 600, processing5ThenMoisture10, kAskWeight, 1, kWholeItem,
         kAnalysed, 1, 1000 - 38 - 50},
        {"processing first: protein", 400, 600, processing5ThenMoisture10, kProtein, 1, kWholeItem, kAnalysed,
         1, 57},
        // Target moisture 20 % of 500 g water in 1000 g: 375 g removed.
        {"target 20 %: weight", 500, 500, target20, kAskWeight, 1, kWholeItem, kAnalysed, 1, 625},
        {"target 20 %: water", 500, 500, target20, kMoisture, 1, kWholeItem, kAnalysed, 1, 125},
        // A 5 g fat loss takes 45 kcal.
        {"fat 5 g: energy", 400, 600, fat5g, kEnergy, 1, kWholeItem, kAnalysed, 1, 2400 - 45},
        {"fat 5 g: fat", 400, 600, fat5g, kFat, 1, kWholeItem, kAnalysed, 1, 55},
        {"fat 5 g: saturated fat", 400, 600, fat5g, kSaturatedFat, 1, kWholeItem, kAnalysed, 1, 22},
        {"fat 5 g: weight", 400, 600, fat5g, kAskWeight, 1, kWholeItem, kAnalysed, 1, 995},
        // Counted servings.
        {"4 servings of 1000 g", 400, 600, fourServings, kAskWeight, 1, kServing, kPlain, 1, 250},
        {"4 servings, L = 0.2", 400, 600, fourServingsLosing20, kAskWeight, 1, kServing, kLossesOnly, 1, 200},
        {"4 servings counted", 400, 600, fourServingsLosing20, kAskServings, 1, kWholeItem, kAnalysed, 1, 4},
        {"cooked yield 90 %", 400, 600, cooked90, kAskWeight, 1, kWholeItem, kCookedOnly, 1, 900},
        {"cooked yield 90 %: protein", 400, 600, cooked90, kProtein, 1, kWholeItem, kCookedOnly, 1, 54},
        // Gram servings weigh their grams whatever the flags.
        {"2 servings of 150 g", 400, 600, serving150, kAskWeight, 2, kServing, kPlain, 1, 300},
        {"2 servings of 150 g, flags 6", 400, 600, serving150Moisture10, kAskWeight, 2, kServing, kAnalysed,
         1, 300},
        {"servings of 150 g", 400, 600, serving150, kAskServings, 1, kWholeItem, kPlain, 1, 1000.0 / 150},
        {"servings of 150 g after losses", 400, 600, serving150Moisture10, kAskServings, 1, kWholeItem,
         kAnalysed, 1, 960.0 / 150},
        // A serving by weight is 150 g of finished recipe, which held
        // 150 / 0.96 g before the moisture loss.
        {"computed protein per serving", 400, 600, computedProtein, kProtein, 1, kServing, kAnalysed, 1,
         60 * (150 / 0.96) / 900 * 0.9},
        // A stored value is per 100 g of finished recipe: neither the cooked
        // yield nor the losses touch it.
        {"stored protein per serving", 400, 600, storedProtein, kProtein, 1, kServing, kAnalysed, 1, 7.5},
        {"stored protein, plain", 400, 600, storedProtein, kProtein, 1, kServing, kPlain, 1, 7.5},
        {"stored protein, counted serving", 400, 600, storedProteinCounted, kProtein, 1, kServing, kAnalysed,
         1, 12.5},
        // Asked for computed values only, the stored one stands aside.
        {"computed only beside a stored value", 400, 600, storedProtein, kProtein, 1, kServing, kAnalysed,
         kComputedOnly, 60 * (150 / 0.96) / 900 * 0.9},
    };

    for (const AnalysisCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto recipe = MakeRecipe(c.waterGrams, c.solidGrams);
        c.setup(*recipe);
        recipe->CalculateYieldLosses();
        CNutrientFormatOption request(c.quantity, c.measure, c.flags, c.source);
        double answer = -1;
        if (c.ask == kAskWeight)
            answer = recipe->GetWeight(request);
        else if (c.ask == kAskServings)
            answer = recipe->GetNumberOfServings(request);
        else
            answer = recipe->GetNutrientValue(c.ask, request);
        EXPECT_NEAR(answer, c.expected, 1e-9);
    }
}

TEST_F(RecipeAnalysisTest, StoredValuesAndTheComputedValueBesideThem)
{
    auto recipe = MakeRecipe(400, 600);
    SetServing(*recipe, 1, 150);
    ASSERT_EQ(recipe->SetYieldAdjustment(0, 0, 10, kPercent, false), 0);
    recipe->CalculateYieldLosses();
    const double computed = Value(*recipe, kProtein, 1, kServing, kAnalysed);
    EXPECT_NEAR(computed, 60 * (150 / 0.96) / 1000, 1e-9);

    // Within the tolerance of the computed value nothing is stored.
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kProtein, computed, computed * 1.005, 150, 1, true));
    EXPECT_FALSE(recipe->HasStoredNutrientValue(kProtein));
    // Otherwise the value for 150 g is kept per 100 g, and answered as it stands.
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kProtein, computed, 15, 150, 1, true));
    EXPECT_DOUBLE_EQ(recipe->GetStoredNutrientValue(kProtein), 10);
    CNutrientFormatOption serving(1, kServing, kPlain, kStoredElseComputed);
    EXPECT_DOUBLE_EQ(recipe->GetNutrientValue(kProtein, serving), 15);
    EXPECT_TRUE(serving.IsStoredValue());
    // The computed value beside it, with flags 6; the stored value and the
    // request's flags are as they were afterwards.
    EXPECT_NEAR(recipe->GetComputedNutrientValue(kProtein, serving), computed, 1e-9);
    EXPECT_EQ(serving.GetFlags(), kPlain);
    EXPECT_DOUBLE_EQ(recipe->GetStoredNutrientValue(kProtein), 10);
    // Per gram of the serving.
    CNutrientFormatOption perGram(1, kServing, kAnalysed, kStoredElseComputed);
    EXPECT_DOUBLE_EQ(recipe->GetNutrientValuePerGram(kProtein, perGram), 0.1);
    // Back within the tolerance of the computed value: removed again.
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kProtein, computed, computed, 150, 1, true));
    EXPECT_FALSE(recipe->HasStoredNutrientValue(kProtein));

    // The cost is never stored, nor a value for no weight.
    EXPECT_FALSE(recipe->SetStoredNutrientValue(kCost, 1, 2, 150, 1, true));
    EXPECT_FALSE(recipe->SetStoredNutrientValue(kProtein, 1, 2, 0, 1, true));
    EXPECT_FALSE(recipe->HasStoredNutrientValue(kCost));
    // The glycemic index is the recipe's own.
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kGlycemicIndex, -1, 55, 0, 1, true));
    bool stored = false;
    EXPECT_DOUBLE_EQ(recipe->GetGlycemicIndex(kStoredElseComputed, &stored), 55);

    // A stored moisture value replaces the moisture loss when asked to.
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kMoisture, 1, 90, 150, 1, false));
    EXPECT_TRUE(recipe->IsYieldAdjustmentActive(0));
    EXPECT_TRUE(recipe->SetStoredNutrientValue(kMoisture, 1, 90, 150, 1, true));
    EXPECT_FALSE(recipe->IsYieldAdjustmentActive(0));
    EXPECT_DOUBLE_EQ(recipe->GetStoredNutrientValue(kMoisture), 60);
    // Scaling the stored values leaves missing ones missing.
    recipe->ScaleStoredNutrientValues(0.5);
    EXPECT_DOUBLE_EQ(recipe->GetStoredNutrientValue(kMoisture), 30);
    EXPECT_EQ(recipe->GetStoredNutrientValue(kFat), -1);
}

TEST_F(RecipeAnalysisTest, SetYieldAdjustmentCodes)
{
    auto recipe = MakeRecipe(400, 600);
    struct Code
    {
        int type, adjustmentClass;
        double value;
        int measure;
        bool removeStored;
        int expected;
    };
    const Code codes[] = {
        {0, 0, 10, kPercent, false, 0},  // moisture 10 %
        {2, 1, 10, kPercent, false, 2},  // processing must be an amount lost
        {0, 0, 150, kPercent, false, 4}, // above 100 %
        {1, 1, 100, kPercent, false, 4}, // a target of exactly 100 % has no finished recipe
        {7, 0, 10, kPercent, false, 4},  // no such type
        {1, 0, 5, kGram, false, 0},      // fat 5 g
    };
    for (const Code& c : codes) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        EXPECT_EQ(recipe->SetYieldAdjustment(c.type, c.adjustmentClass, c.value, c.measure, c.removeStored),
                  c.expected);
    }
    // The refused ones changed nothing.
    CYield moisture(0, -1, -1, -1);
    recipe->GetYieldAdjustment(moisture);
    EXPECT_EQ(moisture.AdjustmentValue, 10);
    EXPECT_TRUE(recipe->IsYieldAdjustmentPercent(0));
    EXPECT_FALSE(recipe->IsYieldAdjustmentPercent(1));
    EXPECT_TRUE(recipe->IsLossAdjustedNutrient(kMoisture));
    EXPECT_TRUE(recipe->IsLossAdjustedNutrient(kFat));
    EXPECT_FALSE(recipe->IsLossAdjustedNutrient(kProtein));

    // A stored moisture value stands in the way unless it may go; it goes
    // only when the new adjustment is taken.
    recipe->PutStoredNutrientValue(kMoisture, 35);
    EXPECT_EQ(recipe->SetYieldAdjustment(0, 0, 20, kPercent, false), 3);
    EXPECT_EQ(recipe->SetYieldAdjustment(0, 0, 120, kPercent, true), 4);
    EXPECT_TRUE(recipe->HasStoredNutrientValue(kMoisture));
    recipe->GetYieldAdjustment(moisture);
    EXPECT_EQ(moisture.AdjustmentValue, 10);
    EXPECT_EQ(recipe->SetYieldAdjustment(CYield(0, 0, 20, kPercent), true), 0);
    EXPECT_FALSE(recipe->HasStoredNutrientValue(kMoisture));
    recipe->GetYieldAdjustment(moisture);
    EXPECT_EQ(moisture.AdjustmentValue, 20);
    // A stored moisture value does not block the fat adjustment.
    recipe->PutStoredNutrientValue(kMoisture, 35);
    EXPECT_EQ(recipe->SetYieldAdjustment(1, 0, 4, kGram, false), 0);

    recipe->CalculateYieldLosses();
    EXPECT_GT(recipe->GetLossFraction(kFat), 0);
    recipe->ClearYieldAdjustments();
    EXPECT_FALSE(recipe->HasYieldAdjustments());
    EXPECT_EQ(recipe->GetLossFraction(kFat), 0);
    EXPECT_EQ(recipe->GetWeightLossFraction(), 0);
}

TEST_F(RecipeAnalysisTest, EachAdjustmentsValuesAndTheShareEachLossTakesOfANutrient)
{
    // 60 g of water and 40 g of solids: 60 g moisture, 4 g fat, 4 g
    // protein, 160 kcal.
    std::unique_ptr<CRecipe> recipe = MakeRecipe(60, 40);
    ASSERT_EQ(recipe->SetYieldAdjustment(2, 0, 5, kPercent, false), 0);
    ASSERT_EQ(recipe->SetYieldAdjustment(0, 0, 10, kPercent, false), 0);
    ASSERT_EQ(recipe->SetYieldAdjustment(1, 0, 1, kGram, false), 0);
    recipe->CalculateYieldLosses();

    const struct
    {
        int kind, type;
        double amount;
        int unit;
    } adjustments[] = {{0, 0, 10, kPercent}, {1, 0, 1, kGram}, {2, 0, 5, kPercent}};
    for (const auto& a : adjustments) {
        int type = -9;
        double amount = -9;
        int unit = -9;
        ASSERT_TRUE(recipe->GetYieldAdjustmentValues(a.kind, type, amount, unit)) << a.kind;
        EXPECT_EQ(type, a.type) << a.kind;
        EXPECT_EQ(amount, a.amount) << a.kind;
        EXPECT_EQ(unit, a.unit) << a.kind;
    }
    int type = -9;
    double amount = -9;
    int unit = -9;
    EXPECT_FALSE(recipe->GetYieldAdjustmentValues(3, type, amount, unit));
    EXPECT_EQ(type, -9);

    // Processing takes 5 % of everything; 10 % of the water goes from what
    // processing left (5.7 of 60 g); 1 g of the 4 g of fat goes with its
    // 9 kcal of 160.
    const struct
    {
        int key;
        double moisture, fat, processing;
    } shares[] = {{kMoisture, 0.095, 0, 0.05},
                  {kFat, 0, 0.25, 0.05},
                  {kEnergy, 0, 9.0 / 160, 0.05},
                  {kProtein, 0, 0, 0.05}};
    for (const auto& s : shares) {
        EXPECT_NEAR(recipe->GetMoistureLossFraction(s.key), s.moisture, 1e-9) << s.key;
        EXPECT_NEAR(recipe->GetFatLossFraction(s.key), s.fat, 1e-9) << s.key;
        EXPECT_NEAR(recipe->GetProcessingLossFraction(s.key), s.processing, 1e-9) << s.key;
    }

    // Cleared, the adjustments read as reset and take nothing.
    recipe->ClearYieldAdjustments();
    ASSERT_TRUE(recipe->GetYieldAdjustmentValues(0, type, amount, unit));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(recipe->GetMoistureLossFraction(kMoisture), 0);
    EXPECT_EQ(recipe->GetProcessingLossFraction(kProtein), 0);
}

TEST_F(RecipeAnalysisTest, GuardsAgainstMissingAndZeroAmounts)
{
    // Everything lost (L = 1): the finished recipe weighs nothing and holds
    // no value; nothing is divided by zero.
    {
        auto recipe = MakeRecipe(400, 600);
        SetServing(*recipe, 1, 150);
        ASSERT_EQ(recipe->SetYieldAdjustment(2, 0, 100, kPercent, false), 0);
        recipe->CalculateYieldLosses();
        EXPECT_EQ(recipe->GetWeightLossFraction(), 1);
        EXPECT_EQ(Weight(*recipe, 1, kWholeItem, kAnalysed), 0);
        EXPECT_EQ(Value(*recipe, kProtein, 1, kWholeItem, kAnalysed), -1);
        EXPECT_EQ(Value(*recipe, kProtein, 1, kServing, kAnalysed), -1);
        EXPECT_EQ(recipe->GetRawServingWeight(), 0);
        EXPECT_EQ(recipe->GetNumberOfServings(kAnalysed), -1);
        // The plain request still has its values.
        EXPECT_EQ(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 60);
    }
    // A fat loss on a recipe without energy leaves energy missing, and on one
    // whose energy is 0 leaves it 0: never a negative or infinite value.
    {
        auto recipe = MakeRecipe(400, 600, -1);
        ASSERT_EQ(recipe->SetYieldAdjustment(1, 0, 5, kGram, false), 0);
        recipe->CalculateYieldLosses();
        EXPECT_EQ(Value(*recipe, kEnergy, 1, kWholeItem, kAnalysed), -1);
        EXPECT_DOUBLE_EQ(Value(*recipe, kFat, 1, kWholeItem, kAnalysed), 55);
        auto noEnergy = MakeRecipe(400, 600, 0);
        ASSERT_EQ(noEnergy->SetYieldAdjustment(1, 0, 5, kGram, false), 0);
        noEnergy->CalculateYieldLosses();
        EXPECT_EQ(Value(*noEnergy, kEnergy, 1, kWholeItem, kAnalysed), 0);
        EXPECT_EQ(noEnergy->GetLossFraction(kEnergy), 0);
    }
    // A measure without a conversion factor has no serving size in it.
    {
        auto recipe = MakeRecipe(400, 600);
        SetServing(*recipe, 1, 150);
        EXPECT_EQ(recipe->GetServingSizeInMeasure(kPlain, kUnknownMeasure), -1);
        EXPECT_DOUBLE_EQ(recipe->GetServingSizeInMeasure(kPlain, kGram), 150);
        EXPECT_DOUBLE_EQ(recipe->GetServingSizeInMeasure(kPlain, kCup), 150 / 236.5882365);
    }
    // A serving with neither gram weight nor a positive count.
    {
        auto recipe = MakeRecipe(400, 600);
        SetServing(*recipe, 0, -1);
        EXPECT_EQ(recipe->GetNumberOfServings(kPlain), -1);
        EXPECT_EQ(Weight(*recipe, 1, kServing, kPlain), -1);
        EXPECT_EQ(Value(*recipe, kProtein, 1, kServing, kPlain), -1);
        EXPECT_EQ(recipe->GetCostPerServing(), -1);
    }
}

TEST_F(RecipeAnalysisTest, ALossByVolumeGoesThroughTheRecipesOwnVolumeMeasure)
{
    auto recipe = MakeRecipe(400, 600);
    ASSERT_EQ(recipe->SetYieldAdjustment(0, 0, 1, kCup, false), 0);
    recipe->CalculateYieldLosses();
    // Without a volume measure of its own the recipe cannot weigh a cup: the
    // check refuses it and the calculation takes nothing.
    std::string message;
    EXPECT_FALSE(recipe->CheckYieldAdjustment(0, message));
    EXPECT_EQ(message, CYieldAdjustment::kNoGramsText);
    EXPECT_FALSE(recipe->AreYieldAdjustmentsValid());
    EXPECT_EQ(recipe->GetLossFraction(kMoisture), 0);
    EXPECT_EQ(Weight(*recipe, 1, kWholeItem, kAnalysed), 1000);

    // A cup of this recipe weighs 240 g: both check and loss use that.
    recipe->GetPropertyByYieldKey(1)->AddMeasure(1, kCup, 240, true, false);
    message.clear();
    EXPECT_TRUE(recipe->CheckYieldAdjustment(0, message));
    EXPECT_TRUE(recipe->AreYieldAdjustmentsValid());
    recipe->CalculateYieldLosses();
    EXPECT_DOUBLE_EQ(recipe->GetLossFraction(kMoisture), 0.6);
    EXPECT_DOUBLE_EQ(Weight(*recipe, 1, kWholeItem, kAnalysed), 760);
    double grams = 0;
    EXPECT_DOUBLE_EQ(recipe->GetYieldAdjustmentLoss(0, 1000, grams), 0.6);
    EXPECT_DOUBLE_EQ(grams, 240);

    // Two cups are more water than the recipe holds.
    ASSERT_EQ(recipe->SetYieldAdjustment(0, 0, 2, kCup, false), 0);
    EXPECT_FALSE(recipe->CheckYieldAdjustment(0, message));
    EXPECT_EQ(message, CYieldAdjustment::kMoreThanWeightText);
    // A target above the present share of fat fails with its own message.
    ASSERT_EQ(recipe->SetYieldAdjustment(0, 0, 10, kPercent, false), 0);
    ASSERT_EQ(recipe->SetYieldAdjustment(1, 1, 10, kPercent, false), 0);
    EXPECT_FALSE(recipe->CheckYieldAdjustment(1, message));
    EXPECT_EQ(message, CYieldAdjustment::kTargetTooHighText);
}

TEST_F(RecipeAnalysisTest, CostsPerAmountPerServingAndOfSubRecipes)
{
    // Water 400 g at 1.00 per 100 g, solids 600 g at 0.50: 7.00 the recipe.
    auto recipe = MakeRecipe(400, 600);
    SetServing(*recipe, 4, -1);
    EXPECT_DOUBLE_EQ(recipe->CalculateCost(), 7);
    EXPECT_DOUBLE_EQ(recipe->GetCostPerServing(), 1.75);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 2, kServing, kAnalysed), 3.5);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 1, kWholeItem, kAnalysed), 7);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 2, kWholeItem, kAnalysed), 14);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 100, kGram, kPlain), 0.7);

    // Cost records by source.
    CCost cost;
    recipe->GetCostForYield(cost, 4, 1);
    EXPECT_EQ(cost.GetMeasureKey(), kServing);
    EXPECT_EQ(cost.GetCost(), -1);
    recipe->GetCostForYield(cost, 2, 1);
    EXPECT_FALSE(cost.HasCost());
    recipe->GetCostForYield(cost, 3, 1);
    EXPECT_EQ(cost.GetMeasureKey(), 0);
    CCost priced;
    priced.Set(1, kServing, 2);
    recipe->GetPropertyByYieldKey(1)->SetCost(priced);
    recipe->GetCostForYield(cost, 1, 1);
    EXPECT_EQ(cost.GetCost(), 2);
    recipe->GetCostForYield(cost, 1, 9);
    EXPECT_EQ(cost.GetMeasureKey(), kServing);
    EXPECT_EQ(cost.GetCost(), -1);
    // A price per serving prices the whole recipe by weight.
    EXPECT_DOUBLE_EQ(recipe->CalculateCost(), 8);
    recipe->GetPropertyByYieldKey(1)->SetCost(CCost());

    // A sub-recipe item prices its own amount through the sub-recipe.
    auto parent = EmptyRecipe(2'100'001);
    SetServing(*parent, 1, -1);
    CRecipe* sub = recipe.get();
    std::unique_ptr<CFoodlistItem> item = parent->CreateFoodlistItem(std::move(recipe));
    ASSERT_NE(dynamic_cast<CRecipeItem*>(item.get()), nullptr);
    item->SetAmount(CMeasuredQuantity(500, kGram));
    CFoodlistItem* held = item.get();
    ASSERT_TRUE(parent->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    EXPECT_DOUBLE_EQ(held->CalculateCost(), 3.5);
    EXPECT_DOUBLE_EQ(parent->CalculateCost(), 3.5);
    EXPECT_DOUBLE_EQ(Weight(*parent, 1, kWholeItem, kAnalysed), 500);
    EXPECT_DOUBLE_EQ(Value(*parent, kProtein, 100, kGram, kAnalysed), 6);
    held->SetAmount(CMeasuredQuantity(2, kServing));
    EXPECT_DOUBLE_EQ(held->CalculateCost(), 3.5);
    EXPECT_DOUBLE_EQ(Weight(*parent, 1, kWholeItem, kAnalysed), 500);
    // Two whole sub-recipes cost twice one.
    held->SetAmount(CMeasuredQuantity(2, kWholeItem));
    EXPECT_DOUBLE_EQ(held->CalculateCost(), 14);
    EXPECT_DOUBLE_EQ(sub->GetTotalWeight(kPlain), 1000);
}

TEST_F(RecipeAnalysisTest, CostsOfACookedRecipeAndOfItemsLeftOutOfTheAnalysis)
{
    // 7.00 of ingredients (1000 g raw) cooked to 800 g.
    auto recipe = MakeRecipe(400, 600);
    SetCookedYield(*recipe, 80);
    recipe->CalculateYieldLosses();

    // Counted servings: the recipe costs its items; 100 g of raw recipe are
    // 80 g of the cooked one, which holds 1000 / 800 as much.
    SetServing(*recipe, 4, -1);
    EXPECT_DOUBLE_EQ(recipe->CalculateCost(), 7);
    EXPECT_DOUBLE_EQ(recipe->GetCostPerServing(), 1.75);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 100, kGram, kPlain), 0.875);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 100, kGram, kAnalysed), 0.7);

    // A serving of 100 g of cooked recipe: the cooked recipe is priced, and
    // the servings are counted in the raw weight.
    SetServing(*recipe, 1, 100);
    EXPECT_DOUBLE_EQ(recipe->CalculateCost(), 8.75);
    EXPECT_DOUBLE_EQ(recipe->GetCostPerServing(), 0.875);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 100, kGram, kPlain), 0.875);
    EXPECT_DOUBLE_EQ(Value(*recipe, kCost, 2, kServing, kAnalysed), 1.75);

    // An item left out of the analysis costs nothing: the solids alone, 3.00.
    SetServing(*recipe, 4, -1);
    recipe->GetFoodlistItem(0)->SetIncludedInAnalysis(false);
    EXPECT_DOUBLE_EQ(recipe->CalculateCost(), 3);
    EXPECT_DOUBLE_EQ(recipe->GetCostPerServing(), 0.75);
}

TEST_F(RecipeAnalysisTest, PlainValuesOfACookedRecipeAreThoseOfItsItems)
{
    // The items hold 60 g protein; cooked to 90 %.
    auto recipe = MakeRecipe(400, 600);
    SetCookedYield(*recipe, 90);
    recipe->CalculateYieldLosses();
    EXPECT_NEAR(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 60, 1e-9);
    EXPECT_NEAR(Value(*recipe, kProtein, 100, kGram, kPlain), 6, 1e-9);
    EXPECT_NEAR(Value(*recipe, kProtein, 1, kWholeItem, kLossesOnly), 60, 1e-9);
    EXPECT_NEAR(Value(*recipe, kProtein, 1, kWholeItem, kAnalysed), 54, 1e-9);
    {
        CFoodlistAnalysisScope scope;
        EXPECT_NEAR(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 60, 1e-9);
        EXPECT_NEAR(Value(*recipe, kProtein, 1, kWholeItem, kAnalysed), 54, 1e-9);
    }

    // Oats of glycemic index 50 (50 g available carbohydrate per 100 g): the
    // recipe's load is the items' and its index theirs, whatever the cooked
    // yield or the losses do to amounts.
    auto oats = EmptyRecipe(2'100'003);
    StoredFood stored;
    stored.name = "Oats";
    stored.values = {{kMoisture, 10}, {kCarbohydrate, 60}, {kFiber, 10}, {kProtein, 13}};
    std::unique_ptr<CMemoryIngredient> food = MakeIngredient(2'000'040, stored);
    food->SetGlycemicIndex(50);
    std::unique_ptr<CFoodlistItem> item = oats->CreateFoodlistItem(std::move(food));
    item->SetAmount(CMeasuredQuantity(200, kGram));
    ASSERT_TRUE(oats->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    const double plainLoad = oats->GetGlycemicLoad();
    for (double percent : {100.0, 90.0}) {
        SCOPED_TRACE(percent);
        SetCookedYield(*oats, percent);
        ASSERT_EQ(oats->SetYieldAdjustment(0, 0, 10, kPercent, true), 0);
        oats->CalculateYieldLosses();
        EXPECT_NEAR(oats->GetGlycemicLoad(), plainLoad, 1e-9);
        EXPECT_NEAR(oats->GetGlycemicIndex(kStoredElseComputed, nullptr), 50, 1e-9);
        EXPECT_NEAR(Value(*oats, kGlycemicIndex, 1, kWholeItem, kAnalysed), 50, 1e-9);
        EXPECT_NEAR(Value(*oats, kGlycemicIndex, 1, kWholeItem, kPlain), 50, 1e-9);
    }
}

TEST_F(RecipeAnalysisTest, WholeItemsOfAnIngredientCountAsManyTimesOne)
{
    // One egg of 50 g, 6 g protein.
    StoredFood stored;
    stored.name = "Egg";
    stored.grams = 50;
    stored.values = {{kProtein, 6}, {kFat, 5}};
    std::unique_ptr<CMemoryIngredient> egg = MakeIngredient(2'000'050, stored);
    const struct
    {
        double quantity;
        double grams;
        double protein;
    } cases[] = {{1, 50, 6}, {2, 100, 12}, {0.5, 25, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        CNutrientFormatOption request(c.quantity, kWholeItem, kAnalysed, kStoredElseComputed);
        EXPECT_DOUBLE_EQ(egg->GetWeight(request), c.grams);
        EXPECT_DOUBLE_EQ(egg->GetNutrientValue(kProtein, request), c.protein);
    }
    // Scaled to two eggs, as an item loads it, the food is still one egg.
    egg->ScaleToAmount(CMeasuredQuantity(2, kWholeItem));
    CNutrientFormatOption two(2, kWholeItem, kAnalysed, kStoredElseComputed);
    EXPECT_DOUBLE_EQ(egg->GetWeight(two), 100);

    // Two eggs in a recipe weigh and count twice one, with or without a scope.
    auto recipe = EmptyRecipe(2'100'004);
    std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(egg));
    item->SetAmount(CMeasuredQuantity(2, kWholeItem));
    ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    EXPECT_DOUBLE_EQ(Weight(*recipe, 1, kWholeItem, kAnalysed), 100);
    EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kWholeItem, kAnalysed), 12);
    CFoodlistAnalysisScope scope;
    EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kWholeItem, kAnalysed), 12);
    EXPECT_DOUBLE_EQ(Value(*recipe, kFat, 1, kWholeItem, kPlain), 10);
}

TEST_F(RecipeAnalysisTest, NumbersThatAreNotFiniteAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double number : {inf, -inf, nan, 1e308, 1e10}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(CQuantity(number).IsValid());
        EXPECT_FALSE(CMeasuredQuantity(number, kGram).IsValid());
        EXPECT_FALSE(CBaseFoodMeasure(1, kCup, number, true, false).IsValid());
        CCost cost;
        cost.Set(1, kGram, number);
        EXPECT_FALSE(cost.IsValid());
        EXPECT_FALSE(CCookedYield(number, 0).IsValid());
    }
    EXPECT_TRUE(CQuantity(CQuantity::kMaxValue).IsValid());

    auto recipe = MakeRecipe(400, 600);
    SetServing(*recipe, 4, -1);
    CFoodlistItem* water = recipe->GetFoodlistItem(0);
    for (double number : {inf, nan, 1e308}) {
        SCOPED_TRACE(number);
        // An item keeps its amount.
        water->SetAmount(CMeasuredQuantity(number, kGram));
        EXPECT_EQ(water->GetAmountQuantity().GetValue(), 400);
        // A request of such an amount has no value: never the whole recipe's, nor NaN.
        for (int measure : {kWholeItem, kServing, kGram}) {
            SCOPED_TRACE(measure);
            EXPECT_EQ(Weight(*recipe, number, measure, kAnalysed), -1);
            EXPECT_EQ(Value(*recipe, kProtein, number, measure, kAnalysed), -1);
            EXPECT_EQ(Value(*recipe, kProtein, number, measure, kPlain), -1);
        }
        // Nor is it taken as a value of the recipe's own.
        EXPECT_FALSE(recipe->SetNutrientValue(kProtein, number));
        EXPECT_FALSE(recipe->HasStoredNutrientValue(kProtein));
        recipe->SetGlycemicIndex(number);
        EXPECT_EQ(recipe->GetGlycemicIndex(CNutrientFormatOption::kStoredOnly, nullptr), -1);
    }
    EXPECT_TRUE(recipe->SetNutrientValue(kProtein, 5));
    EXPECT_EQ(recipe->GetStoredNutrientValue(kProtein), 5);
}

TEST_F(RecipeAnalysisTest, RawServingWeightAndScaling)
{
    auto recipe = MakeRecipe(400, 600);
    SetServing(*recipe, 4, -1);
    SetCookedYield(*recipe, 80);
    ASSERT_EQ(recipe->SetYieldAdjustment(1, 0, 8, kGram, false), 0);
    recipe->CalculateYieldLosses();
    // Counted: a quarter of the finished recipe, made of a quarter of the raw one.
    EXPECT_NEAR(recipe->GetRawServingWeight(), 250, 1e-9);
    // By weight: 100 g of finished recipe.
    SetServing(*recipe, 1, 100);
    const double kept = 1 - recipe->GetWeightLossFraction();
    EXPECT_NEAR(recipe->GetRawServingWeight(), 100 * 1000 / 800.0 / kept, 1e-9);
    SetServing(*recipe, 4, -1);

    // Scaling to 500 g halves the items, the counted servings and an amount lost.
    recipe->ScaleToAmount(CMeasuredQuantity(500, kGram));
    EXPECT_DOUBLE_EQ(recipe->GetTotalWeight(kPlain), 500);
    EXPECT_DOUBLE_EQ(recipe->GetNumberOfServings(kPlain), 2);
    CYield fat(1, -1, -1, -1);
    recipe->GetYieldAdjustment(fat);
    EXPECT_DOUBLE_EQ(fat.AdjustmentValue, 4);
    // An amount without a weight changes nothing; nor does the whole recipe.
    recipe->ScaleToAmount(CMeasuredQuantity(1, kSlice));
    recipe->ScaleToAmount(CMeasuredQuantity(3, kWholeItem));
    recipe->ScaleBy(0);
    EXPECT_DOUBLE_EQ(recipe->GetTotalWeight(kPlain), 500);
    recipe->GetYieldAdjustment(fat);
    EXPECT_DOUBLE_EQ(fat.AdjustmentValue, 4);
    // Scaled to one of its two servings, the recipe weighs 250 g.
    recipe->ScaleToAmount(CMeasuredQuantity(1, kServing));
    EXPECT_DOUBLE_EQ(recipe->GetTotalWeight(kPlain), 250);
}

TEST_F(RecipeAnalysisTest, AnAnalysisScopeKeepsTheSumsUntilSomethingChanges)
{
    auto recipe = MakeRecipe(400, 600, -1);
    SetServing(*recipe, 4, -1);
    const double protein = Value(*recipe, kProtein, 1, kServing, kAnalysed);
    EXPECT_DOUBLE_EQ(protein, 15);
    {
        CFoodlistAnalysisScope scope;
        EXPECT_TRUE(CFoodlistAnalysisScope::IsOpen());
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(Value(*recipe, kProtein, 1, kServing, kAnalysed), protein);
            // A sum with a missing item stays incomplete when it is kept.
            CNutrientFormatOption energy(1, kWholeItem, kAnalysed, kStoredElseComputed);
            EXPECT_EQ(recipe->GetNutrientValue(kEnergy, energy), -1);
            EXPECT_TRUE(energy.Incomplete);
        }
        // A food changed inside the scope is seen at once (the water's 5 g
        // protein per 100 g is 20 g in 400 g, a quarter of it per serving).
        recipe->GetFoodlistItem(0)->GetFood()->SetNutrientValue(kProtein, 5);
        EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kServing, kAnalysed), protein + 5);
        // So are the list's own changes.
        recipe->ScaleBy(2);
        EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 2 * (20 + 60));
        ASSERT_EQ(recipe->RemoveFoodlistItemAt(1), 1);
        EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 40);
        EXPECT_DOUBLE_EQ(Weight(*recipe, 1, kWholeItem, kPlain), 800);
    }
    EXPECT_FALSE(CFoodlistAnalysisScope::IsOpen());
    // And after it.
    // (The water's list now refers to 200 g: 20 g protein there is 80 g in 800 g.)
    recipe->GetFoodlistItem(0)->GetFood()->SetNutrientValue(kProtein, 20);
    EXPECT_DOUBLE_EQ(Value(*recipe, kProtein, 1, kWholeItem, kPlain), 80);
}

// Outside a scope, amounts changed between two answers, inside a
// sub-recipe, are weighed again by the next answer.
TEST_F(RecipeAnalysisTest, OutsideAScopeEachAnswerWeighsTheSubRecipesAgain)
{
    auto sub = MakeRecipe(400, 600, 400, 2'100'400);
    CRecipe* inner = sub.get();
    auto parent = EmptyRecipe(2'100'401);
    SetServing(*parent, 4, -1);
    std::unique_ptr<CFoodlistItem> item = parent->CreateFoodlistItem(std::move(sub));
    item->SetAmount(CMeasuredQuantity(1, kWholeItem));
    ASSERT_TRUE(parent->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    struct Amounts
    {
        double water, solid;
    };
    for (const Amounts& a : {Amounts{400, 600}, Amounts{400, 300}, Amounts{100, 300}, Amounts{400, 600}}) {
        SCOPED_TRACE(std::to_string(a.water) + " g water, " + std::to_string(a.solid) + " g solids");
        inner->GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(a.water, kGram));
        inner->GetFoodlistItem(1)->SetAmount(CMeasuredQuantity(a.solid, kGram));
        const double protein = a.solid * 0.1; // the solids hold 10 g in 100 g
        EXPECT_DOUBLE_EQ(Weight(*parent, 1, kWholeItem, kPlain), a.water + a.solid);
        EXPECT_DOUBLE_EQ(Weight(*parent, 1, kServing, kPlain), (a.water + a.solid) / 4);
        EXPECT_DOUBLE_EQ(Value(*parent, kProtein, 1, kServing, kPlain), protein / 4);
        EXPECT_DOUBLE_EQ(Value(*parent, kProtein, 100, kGram, kPlain), protein * 100 / (a.water + a.solid));
    }
}

// Answers are kept from one question to the next, outside any scope, until
// something they were computed from changes: each change below, made between
// two rounds of questions by whatever way a caller makes it, is seen by the
// next round, which answers as a fresh copy of the changed recipe does (bit
// for bit) and otherwise than before the change.
TEST_F(RecipeAnalysisTest, AChangeBetweenTwoAnswersIsSeenByTheNext)
{
    StoredFood flour;
    flour.name = "Flour";
    flour.values = {{kEnergy, 364}, {kProtein, 10.3}, {kFat, 1}, {kMoisture, 11.9}, {2, 76.3}, {3, 2.7}};
    StoredFood butter;
    butter.name = "Butter";
    butter.grams = 14.2;
    butter.values = {{kEnergy, 102}, {kProtein, 0.12}, {kFat, 11.5}, {kSaturatedFat, 7.3}, {kMoisture, 2.2}};
    // A plain ingredient (the items whose values are kept in a table) or
    // the test's own kind (asked item by item).
    auto add = [](CRecipe& recipe, int key, const StoredFood& stored, const CMeasuredQuantity& amount,
                  bool plain) {
        std::unique_ptr<CBaseFoodInterface> food = MakeIngredient(key, stored);
        if (plain) {
            auto copy = std::make_unique<CIngredient>(key, 1, 1);
            ASSERT_TRUE(copy->CreateLists());
            ASSERT_TRUE(copy->CopyFrom(*food));
            food = std::move(copy);
        }
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        item->SetAmount(amount);
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    };
    // Top: flour, butter, water (the test's kind), and 1 serving of a
    // sub-recipe of butter and flour that itself holds 30 g of a third.
    auto build = [&] {
        auto third = EmptyRecipe(2'100'502);
        add(*third, 2'000'520, flour, CMeasuredQuantity(40, kGram), true);
        add(*third, 2'000'521, butter, CMeasuredQuantity(10, kGram), false);
        auto sub = EmptyRecipe(2'100'501);
        add(*sub, 2'000'510, butter, CMeasuredQuantity(30, kGram), true);
        add(*sub, 2'000'511, flour, CMeasuredQuantity(60, kGram), true);
        std::unique_ptr<CFoodlistItem> held = sub->CreateFoodlistItem(std::move(third));
        held->SetAmount(CMeasuredQuantity(30, kGram));
        EXPECT_TRUE(sub->AddFoodlistItem(held, CFoodlist::kAppend, -1));
        SetServing(*sub, 3, -1);
        auto top = EmptyRecipe(2'100'500);
        add(*top, 2'000'500, flour, CMeasuredQuantity(250, kGram), true);
        add(*top, 2'000'501, butter, CMeasuredQuantity(57, kGram), true);
        StoredFood water;
        water.name = "Water";
        water.values = {{kMoisture, 100}, {kProtein, 0}, {kFat, 0}, {kEnergy, 0}};
        add(*top, 2'000'502, water, CMeasuredQuantity(100, kGram), false);
        held = top->CreateFoodlistItem(std::move(sub));
        held->SetAmount(CMeasuredQuantity(1, kServing));
        EXPECT_TRUE(top->AddFoodlistItem(held, CFoodlist::kAppend, -1));
        SetServing(*top, 6, -1);
        return top;
    };
    auto foodOf = [](CFoodlist& list, int index) { return list.GetFoodlistItem(index)->GetFood(); };
    auto sub = [&](CRecipe& top) -> CRecipe& { return *dynamic_cast<CRecipe*>(foodOf(top, 3)); };
    auto third = [&](CRecipe& top) -> CRecipe& { return *dynamic_cast<CRecipe*>(foodOf(sub(top), 2)); };
    struct Change
    {
        const char* name;
        std::function<void(CRecipe&)> make;
    };
    const Change changes[] = {
        {"an item's amount",
         [](CRecipe& r) { r.GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(200, kGram)); }},
        {"an item's quantity", [](CRecipe& r) { r.GetFoodlistItem(1)->SetAmountQuantity(80); }},
        {"a sub-recipe's item's amount",
         [&](CRecipe& r) { sub(r).GetFoodlistItem(1)->SetAmount(CMeasuredQuantity(90, kGram)); }},
        {"an amount two levels down",
         [&](CRecipe& r) { third(r).GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(5, kGram)); }},
        {"a food's value", [&](CRecipe& r) { EXPECT_TRUE(foodOf(r, 0)->SetNutrientValue(kProtein, 20)); }},
        {"a value in a food's list",
         [&](CRecipe& r) { EXPECT_TRUE(foodOf(r, 1)->GetNutrientList()->SetNutrientValue(kFat, 50)); }},
        {"a value two levels down",
         [&](CRecipe& r) { EXPECT_TRUE(foodOf(third(r), 1)->SetNutrientValue(kProtein, 9)); }},
        {"a value removed", [&](CRecipe& r) { EXPECT_TRUE(foodOf(r, 0)->RemoveNutrientValue(kFat)); }},
        {"the weight a food's values refer to",
         [&](CRecipe& r) { EXPECT_TRUE(foodOf(r, 1)->SetNutrientListWeight(100)); }},
        {"a food's cooked yield",
         [&](CRecipe& r) { foodOf(r, 0)->GetPropertyByYieldKey(1)->SetCookedYield(CCookedYield(80, 0)); }},
        {"a food's yield key", [&](CRecipe& r) { foodOf(r, 0)->SetYieldKey(2); }},
        {"a food's glycemic index", [&](CRecipe& r) { foodOf(r, 0)->SetGlycemicIndex(70); }},
        {"an item left out", [](CRecipe& r) { r.GetFoodlistItem(1)->SetIncludedInAnalysis(false); }},
        {"an item's food replaced",
         [&](CRecipe& r) { r.GetFoodlistItem(2)->SetFood(MakeIngredient(2'000'503, butter)); }},
        {"a sub-recipe's servings", [&](CRecipe& r) { SetServing(sub(r), 2, -1); }},
        {"a sub-recipe's serving weighed", [&](CRecipe& r) { SetServing(sub(r), 1, 45); }},
        {"a sub-recipe's cooked yield", [&](CRecipe& r) { SetCookedYield(sub(r), 75); }},
        {"a sub-recipe's stored value",
         [&](CRecipe& r) { EXPECT_TRUE(sub(r).SetNutrientValue(kProtein, 4)); }},
        {"a sub-recipe's item removed", [&](CRecipe& r) { EXPECT_EQ(sub(r).RemoveFoodlistItemAt(0), 0); }},
        {"a sub-recipe's losses",
         [&](CRecipe& r) {
             EXPECT_EQ(sub(r).SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 20, kPercent, false),
                       0);
             sub(r).CalculateYieldLosses();
         }},
        {"the recipe's losses",
         [](CRecipe& r) {
             EXPECT_EQ(r.SetYieldAdjustment(CYield::kProcessing, CYield::kAmountLost, 5, kPercent, false), 0);
             r.CalculateYieldLosses();
         }},
        {"the recipe's servings", [](CRecipe& r) { SetServing(r, 4, -1); }},
        {"the recipe scaled", [](CRecipe& r) { r.ScaleBy(2); }},
        {"the recipe copied over", [&](CRecipe& r) {
             auto other = build();
             other->GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(10, kGram));
             EXPECT_TRUE(r.CopyFrom(*other));
         }}};
    const int keys[] = {kEnergy, kProtein, kFat, kMoisture, 1004, 1016, kGlycemicIndex, kCost};
    struct Asked
    {
        double quantity;
        int measure;
        int flags;
    };
    const Asked requests[] = {{1, kServing, kAnalysed}, {1, kWholeItem, kPlain}, {100, kGram, kCookedOnly}};
    // Two rounds: the first answers item by item, the second from the kept table.
    auto answers = [&](CRecipe& recipe) {
        std::vector<double> all;
        for (int round = 0; round < 2; ++round) {
            for (const Asked& asked : requests) {
                all.push_back(Weight(recipe, asked.quantity, asked.measure, asked.flags));
                for (int key : keys)
                    all.push_back(Value(recipe, key, asked.quantity, asked.measure, asked.flags));
            }
        }
        return all;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto recipe = build();
        const std::vector<double> before = answers(*recipe);
        change.make(*recipe);
        const std::vector<double> after = answers(*recipe);
        std::unique_ptr<CBaseFoodInterface> fresh = recipe->Clone();
        ASSERT_NE(fresh, nullptr);
        const std::vector<double> expected = answers(*dynamic_cast<CRecipe*>(fresh.get()));
        ASSERT_EQ(after.size(), expected.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], expected[i]) << "answer " << i;
        EXPECT_NE(after, before);
    }
}

// Plain ingredients (not the test's own kind) are the items whose values an
// open scope keeps in a table by nutrient: every key, request and computed
// key answers as without a scope, and what changes between scopes is seen.
TEST_F(RecipeAnalysisTest, AScopeAnswersPlainIngredientsAsWithoutOne)
{
    auto plainItem = [](CRecipe& recipe, int key, const StoredFood& stored, double grams) {
        std::unique_ptr<CMemoryIngredient> memory = MakeIngredient(key, stored);
        auto food = std::make_unique<CIngredient>(key, 1, 1);
        ASSERT_TRUE(food->CreateLists());
        ASSERT_TRUE(food->CopyFrom(*memory));
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    };
    StoredFood flour;
    flour.name = "Flour";
    flour.values = {{kEnergy, 364},    {kProtein, 10.3}, {kFat, 1}, {kSaturatedFat, 0.2},
                    {kMoisture, 11.9}, {2, 76.3},        {3, 2.7}};
    StoredFood butter;
    butter.name = "Butter";
    butter.grams = 14.2; // the values refer to one tablespoon
    butter.values = {{kEnergy, 102}, {kProtein, 0.12}, {kFat, 11.5}, {kSaturatedFat, 7.3}, {kMoisture, 2.2}};
    auto sub = EmptyRecipe(2'100'200);
    plainItem(*sub, 2'000'210, butter, 30);
    plainItem(*sub, 2'000'211, flour, 0);
    SetServing(*sub, 2, -1);
    auto recipe = EmptyRecipe(2'100'201);
    plainItem(*recipe, 2'000'212, flour, 250);
    plainItem(*recipe, 2'000'213, butter, 57);
    SetServing(*recipe, 6, -1);
    SetCookedYield(*recipe, 92);
    ASSERT_EQ(recipe->SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, kPercent, false), 0);
    {
        std::unique_ptr<CFoodlistItem> held = recipe->CreateFoodlistItem(std::move(sub));
        held->SetAmount(CMeasuredQuantity(45, kGram));
        ASSERT_TRUE(recipe->AddFoodlistItem(held, CFoodlist::kAppend, -1));
    }
    recipe->CalculateYieldLosses();

    // Energy, protein, fat, moisture, kJ, fat calories, available
    // carbohydrate (computed keys), a key no food holds, cost, glycemic index.
    const int keys[] = {kEnergy, kProtein, kFat, kMoisture, 129, 1004, 1016, 300, kCost, kGlycemicIndex, -5};
    struct Asked
    {
        double quantity;
        int measure;
        int flags;
    };
    const Asked requests[] = {{1, kServing, kAnalysed}, {1, kWholeItem, kPlain}, {100, kGram, kCookedOnly}};
    auto compare = [&](const char* when) {
        for (const Asked& asked : requests) {
            for (int key : keys) {
                CNutrientFormatOption plain(asked.quantity, asked.measure, asked.flags, kStoredElseComputed);
                const double expected = recipe->GetNutrientValue(key, plain);
                CFoodlistAnalysisScope scope;
                for (int pass = 0; pass < 2; ++pass) {
                    CNutrientFormatOption kept(asked.quantity, asked.measure, asked.flags,
                                               kStoredElseComputed);
                    EXPECT_EQ(recipe->GetNutrientValue(key, kept), expected)
                        << when << ": key " << key << ", measure " << asked.measure;
                    EXPECT_EQ(kept.Incomplete, plain.Incomplete) << when << ": key " << key;
                }
            }
        }
    };
    compare("as built");
    EXPECT_GT(Value(*recipe, 1004, 1, kServing, kAnalysed), 0);
    EXPECT_EQ(Value(*recipe, 300, 1, kServing, kAnalysed), -1);

    // Each change made between two scopes is seen by the next one.
    auto protein = [&] {
        CFoodlistAnalysisScope scope;
        return Value(*recipe, kProtein, 1, kServing, kAnalysed);
    };
    double before = protein();
    CFoodlistItem* flourItem = recipe->GetFoodlistItem(0);
    ASSERT_TRUE(flourItem->GetFood()->SetNutrientValue(kProtein, 13));
    EXPECT_NE(protein(), before);
    compare("a value changed");
    before = protein();
    flourItem->SetAmount(CMeasuredQuantity(300, kGram));
    EXPECT_NE(protein(), before);
    compare("an amount changed");
    before = protein();
    flourItem->GetFood()->GetPropertyByYieldKey(1)->SetCookedYield(CCookedYield(80, 0));
    EXPECT_NE(protein(), before);
    compare("a cooked yield changed");
    before = protein();
    flourItem->GetFood()->GetNutrientList()->SetGramWeight(50);
    EXPECT_NE(protein(), before);
    compare("the values' weight changed");
    auto* held = dynamic_cast<CRecipe*>(recipe->GetFoodlistItem(2)->GetFood());
    ASSERT_NE(held, nullptr);
    before = protein();
    // Its flour (0 g so far) changes what a gram of it holds.
    held->GetFoodlistItem(1)->SetAmount(CMeasuredQuantity(20, kGram));
    EXPECT_NE(protein(), before);
    compare("a sub-recipe's item changed");
    before = protein();
    ASSERT_TRUE(held->SetNutrientValue(kProtein, 7));
    EXPECT_NE(protein(), before);
    compare("a sub-recipe's stored value");
    before = protein();
    SetServing(*recipe, 3, -1);
    EXPECT_NE(protein(), before);
    compare("the servings changed");
    ASSERT_EQ(recipe->SetYieldAdjustment(CYield::kProcessing, CYield::kAmountLost, 5, kPercent, false), 0);
    recipe->CalculateYieldLosses();
    compare("a processing loss added");
    // An item removed inside a scope no longer counts there.
    {
        CFoodlistAnalysisScope scope;
        before = Value(*recipe, kProtein, 1, kWholeItem, kPlain);
        ASSERT_EQ(recipe->RemoveFoodlistItemAt(0), 0);
        const double after = Value(*recipe, kProtein, 1, kWholeItem, kPlain);
        EXPECT_LT(after, before);
        CFoodlistAnalysisScope inner;
        EXPECT_EQ(Value(*recipe, kProtein, 1, kWholeItem, kPlain), after);
    }
    compare("an item removed");
}

// Inside a scope a recipe also keeps its weights by amount, its whole
// weights and its cooked-yield percent. The same steps of the recipe's own
// operations are taken twice on equal recipes: once asked without a scope,
// once inside one scope open all along; every answer is the same, bit for bit.
TEST_F(RecipeAnalysisTest, AScopeSeesTheRecipesOwnLossAndListChanges)
{
    struct Asked
    {
        double quantity;
        int measure;
        int flags;
    };
    const Asked requests[] = {{1, kServing, kAnalysed}, {2, kServing, kAnalysed}, {1, kWholeItem, kAnalysed},
                              {1, kWholeItem, kPlain},  {150, kGram, kAnalysed},  {150, kGram, kCookedOnly}};
    const std::function<void(CRecipe&)> steps[] = {
        [](CRecipe&) {},
        // An adjustment set is not yet a loss; the calculation makes it one.
        [](CRecipe& r) {
            EXPECT_EQ(r.SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, kPercent, false), 0);
        },
        [](CRecipe& r) { r.CalculateYieldLosses(); },
        [](CRecipe& r) {
            EXPECT_EQ(r.SetYieldAdjustment(CYield::kProcessing, CYield::kAmountLost, 5, kPercent, false), 0);
            r.CalculateYieldLosses();
        },
        [](CRecipe& r) { r.ClearYieldAdjustments(); },
        [](CRecipe& r) { r.ScaleBy(1.5); },
        [](CRecipe& r) { EXPECT_EQ(r.RemoveFoodlistItemAt(0), 0); },
    };
    auto answers = [&](bool inScope) {
        auto recipe = MakeRecipe(400, 600, 400, inScope ? 2'100'300 : 2'100'301);
        SetServing(*recipe, 4, -1);
        SetCookedYield(*recipe, 90);
        std::optional<CFoodlistAnalysisScope> scope;
        if (inScope)
            scope.emplace();
        std::vector<double> all;
        for (const auto& step : steps) {
            step(*recipe);
            for (int pass = 0; pass < 2; ++pass) {
                for (const Asked& asked : requests) {
                    all.push_back(Weight(*recipe, asked.quantity, asked.measure, asked.flags));
                    for (int key : {kEnergy, kProtein, kFat, kMoisture, 1004})
                        all.push_back(Value(*recipe, key, asked.quantity, asked.measure, asked.flags));
                }
            }
        }
        return all;
    };
    const std::vector<double> plain = answers(false);
    const std::vector<double> kept = answers(true);
    ASSERT_EQ(kept.size(), plain.size());
    const std::size_t perStep = plain.size() / std::size(steps);
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(kept[i], plain[i]) << "step " << i / perStep << ", answer " << i % perStep;
    // The steps that change a value did.
    EXPECT_NE(plain[2 * perStep], plain[perStep]);
    EXPECT_NE(plain[4 * perStep], plain[3 * perStep]);
}

TEST_F(RecipeAnalysisTest, TheCompareProfileTravelsWithTheRecipe)
{
    auto recipe = MakeRecipe(400, 600);
    SetServing(*recipe, 4, -1);
    EXPECT_EQ(recipe->GetCompareName(), "Undefined");
    EXPECT_EQ(recipe->GetCompareValue(kEnergy), -1);
    recipe->SetCompareProfile(CItemKey(100, 1, 5));
    int kind = -1;
    EXPECT_TRUE(recipe->GetCompareType(kind));
    EXPECT_EQ(kind, CCompare::kStandardProfile);
    EXPECT_EQ(recipe->GetCompareName(), "US Label Adult");
    EXPECT_EQ(recipe->GetCompareItemKey().GetKey(), 100);
    EXPECT_TRUE(recipe->Validate()) << recipe->GetErrorText();

    auto copy = EmptyRecipe(2'100'002);
    ASSERT_TRUE(copy->CopyFrom(*recipe));
    EXPECT_EQ(copy->GetCompareName(), "US Label Adult");

    recipe->SetCompareKind(7);
    EXPECT_FALSE(recipe->Validate());
    EXPECT_EQ(recipe->GetErrorText(), "CCompare is invalid");
}

} // namespace
