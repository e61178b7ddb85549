// The three component checks over ingredients and a recipe, as tables of
// foods with their grades, differences and estimates.

#include "editors/ComponentChecks.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using foodmodel_test::MeasureTableScope;

// An ingredient of the given weight whose list holds exactly these values.
std::unique_ptr<CBaseFoodInterface> Food(double grams, const std::map<int, double>& values)
{
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> food = factory.CreateNew(CIngredient::kDataType);
    food->SetName("Checked food");
    // The values below are amounts for this weight, not per 100 g.
    food->SetNutrientListWeight(grams);
    // A key left out of the map stays missing, which the checks report as -1, unlike a key stored
    // as 0.
    for (const auto& [key, value] : values)
        food->SetNutrientValue(key, value);
    return food;
}

TEST(ComponentCheckHelpers, DifferencesAndGrades)
{
    struct Case
    {
        // The tolerance is a fraction: 0.05 means 5 %.
        double estimated, actual, tolerance;
        double difference;
        // 1 passes, 0 is marginal and -1 fails.
        int grade;
    };
    // The difference is divided by the second value: 10.7 against 10 gives 0.7 / 10 = 0.07, which
    // is not below 0.05 but is below 0.10, so it is marginal. A missing second value counts as a
    // difference of 1: at 0.05 that is far beyond 0.10, at 0.6 it lies between 0.6 and 1.2.
    const std::vector<Case> cases{
        {-1, 10, 0.05, -1, -1},      // a missing estimate always fails
        {10, -1, 0.05, 1, -1},       // a missing actual value: 100 %
        {10, -1, 0.6, 1, 0},         // ... marginal above 50 %
        {0, 0, 0.05, 0, 1},          // nothing against nothing
        {5, 0, 0.05, 1, -1},         // something against nothing
        {10.0005, 10, 0, 0, 1},      // below 0.001 counts as no difference
        {10.04, 10, 0.05, 0.004, 1}, // within the tolerance
        {10.7, 10, 0.05, 0.07, 0},   // within twice it
        {11.1, 10, 0.05, 0.11, -1},  // beyond
        {9.5, 10, 0.05, 0.05, 0},    // the limit itself is outside ("strictly below")
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.estimated << " vs " << c.actual << " at " << c.tolerance);
        EXPECT_NEAR(RelativeComponentDifference(c.estimated, c.actual), c.difference, 1e-9);
        EXPECT_EQ(GradeComponentDifference(c.estimated, c.actual, c.tolerance), c.grade);
    }
    const double some[3] = {-1, 2, 3};
    const double none[2] = {-1, -1};
    EXPECT_TRUE(AnyComponentMissing(3, some));
    // some + 1 steps over the missing first entry and leaves 2 and 3.
    EXPECT_FALSE(AnyComponentMissing(2, some + 1));
    // The -1 is left out rather than added: 2 + 3 = 5, not 4.
    EXPECT_DOUBLE_EQ(SumPresentComponents(3, some), 5);
    // With nothing present the sum is itself missing, not 0, so an unknown total stays distinct
    // from a true zero.
    EXPECT_DOUBLE_EQ(SumPresentComponents(2, none), -1);
}

TEST(ComponentChecks, WeightCheck)
{
    MeasureTableScope measures;
    struct Case
    {
        const char* what;
        double grams;
        std::map<int, double> values;
        bool missingAsZero;
        double tolerance;
        int grade;
        double estimated;
        // Relative to the estimated weight here, unlike the fat check below, which divides by the
        // stored fat. For 107 g against 100 this is 7 / 100.
        double shownDifference;
    };
    // 10 + 5 + 20 + 0 + 60 + 5 = 100, the weight of the first case.
    const std::map<int, double> complete{{1, 10}, {17, 5}, {2, 20}, {111, 0}, {23, 60}, {24, 5}};
    // With components left missing, the sum is a lower bound of the weight. 60 g found in 100 g
    // therefore passes, although the difference is 40 / 60, as the missing ones may fill the gap.
    // 60 g found in 50 g cannot be explained that way, and 10 / 60 is beyond twice the tolerance.
    // Counting all as 0 gives an estimate of 0 and a difference of 1, which fails at 5 % and is
    // marginal at 60 %.
    const std::vector<Case> cases{
        {"all components present and summing up", 100, complete, false, 0.05, 1, 100, 0},
        {"all missing, missing values kept", 100, {}, false, 0.05, 1, -1, 1},
        {"all missing counted as 0, tolerance 5 %", 100, {}, true, 0.05, -1, 0, 1},
        {"all missing counted as 0, tolerance 60 %", 100, {}, true, 0.6, 0, 0, 1},
        {"some missing and the rest below the weight",
         100,
         {{1, 10}, {23, 50}},
         false,
         0.05,
         1,
         60,
         40.0 / 60},
        {"some missing but the rest above the weight",
         50,
         {{1, 10}, {23, 50}},
         false,
         0.05,
         -1,
         60,
         10.0 / 60},
        {"a marginal weight", 107, complete, false, 0.05, 0, 100, 0.07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = Food(c.grams, c.values);
        CWeightCheckResult result;
        EXPECT_EQ(CheckWeightComponents(*food, c.tolerance, c.missingAsZero, &result), c.grade);
        EXPECT_NEAR(result.estimatedWeight, c.estimated, 1e-9);
        EXPECT_NEAR(result.actualWeight, c.grams, 1e-9);
        EXPECT_NEAR(result.difference, c.shownDifference, 1e-9);
        EXPECT_EQ(result.name, "Checked food");
        // The result is optional; passing null must not change the grade.
        EXPECT_EQ(CheckWeightComponents(*food, c.tolerance, c.missingAsZero, nullptr), c.grade);
    }
}

TEST(ComponentChecks, FatCheck)
{
    MeasureTableScope measures;
    struct Case
    {
        const char* what;
        std::map<int, double> values;
        bool missingAsZero;
        int grade;
        double estimated;
        double difference;
        // One slot each for keys 18, 19, 20 and 21, in that order, with -1 for a value left
        // missing.
        double components[4];
    };
    // The two trans cases share their numbers: 4 + 3 + 1.5 = 8.5 against 10, a difference of 0.15.
    // Counted as 0, the missing acid leaves a real gap and the food fails; left missing, it may
    // account for the remaining 1.5 and the food passes. An excess is not excused by missing
    // values: 6 against 5 gives 0.2 and fails. The total fat stays missing even when missing acids
    // are zeroed, so the difference is 1.
    const std::vector<Case> cases{
        {"fatty acids summing to the fat",
         {{17, 10}, {18, 4}, {19, 3}, {20, 2}, {21, 1}},
         false,
         1,
         10,
         0,
         {4, 3, 2, 1}},
        {"missing trans counted as 0",
         {{17, 10}, {18, 4}, {19, 3}, {20, 1.5}},
         true,
         -1,
         8.5,
         0.15,
         {4, 3, 1.5, 0}},
        {"missing trans left missing",
         {{17, 10}, {18, 4}, {19, 3}, {20, 1.5}},
         false,
         1,
         8.5,
         0.15,
         {4, 3, 1.5, -1}},
        {"missing total fat is never zeroed", {{18, 4}}, true, -1, 4, 1, {4, 0, 0, 0}},
        {"components beyond the fat with some missing",
         {{17, 5}, {18, 6}},
         false,
         -1,
         6,
         0.2,
         {6, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = Food(100, c.values);
        CComponentCheckResult result;
        EXPECT_EQ(CheckFatComponents(*food, 0.05, c.missingAsZero, &result), c.grade);
        EXPECT_NEAR(result.estimatedValue, c.estimated, 1e-9);
        EXPECT_NEAR(result.difference, c.difference, 1e-9);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(result.components[i], c.components[i], 1e-9) << i;
    }
}

TEST(ComponentChecks, CalorieCheck)
{
    MeasureTableScope measures;
    struct Case
    {
        const char* what;
        std::map<int, double> values;
        bool missingAsZero;
        int grade;
        double estimated;
        // Energy from keys 1, 2, 17 and 111 in that order, already multiplied by the factors, not
        // grams.
        double components[4];
    };
    // In the first case 10 x 4 + 20 x 4 + 5 x 9 + 3 x 7 = 40 + 80 + 45 + 21 = 186. Without alcohol
    // the estimate is 165 either way; the flag changes only whether the last slot holds 0 or -1.
    // In the last case 165 against 100 is a difference of 0.65, far beyond the tolerance.
    const std::vector<Case> cases{
        {"4-4-9-7", {{0, 186}, {1, 10}, {2, 20}, {17, 5}, {111, 3}}, false, 1, 186, {40, 80, 45, 21}},
        {"no alcohol, counted as 0", {{0, 165}, {1, 10}, {2, 20}, {17, 5}}, true, 1, 165, {40, 80, 45, 0}},
        {"no alcohol, left missing", {{0, 165}, {1, 10}, {2, 20}, {17, 5}}, false, 1, 165, {40, 80, 45, -1}},
        {"zero fat stays zero",
         {{0, 120}, {1, 10}, {2, 20}, {17, 0}, {111, 0}},
         false,
         1,
         120,
         {40, 80, 0, 0}},
        {"energy far below the estimate",
         {{0, 100}, {1, 10}, {2, 20}, {17, 5}, {111, 0}},
         false,
         -1,
         165,
         {40, 80, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = Food(100, c.values);
        CComponentCheckResult result;
        EXPECT_EQ(CheckCalorieComponents(*food, 0.05, c.missingAsZero, &result), c.grade);
        EXPECT_NEAR(result.estimatedValue, c.estimated, 1e-9);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(result.components[i], c.components[i], 1e-9) << i;
    }
}

TEST(ComponentChecks, IngredientsAreCheckedForTheirWholeStoredAmount)
{
    MeasureTableScope measures;
    // Values stored for 30 g: the check sees 30 g of weight and the values
    // as stored, not per 100 g.
    auto food = Food(30, {{1, 3}, {17, 1.5}, {2, 6}, {111, 0}, {23, 18}, {24, 1.5}});
    CWeightCheckResult result;
    // 3 + 1.5 + 6 + 0 + 18 + 1.5 = 30, so weight and estimate agree. Scaling just one of them to
    // 100 g would break the match.
    EXPECT_EQ(CheckWeightComponents(*food, 0.05, false, &result), 1);
    EXPECT_NEAR(result.actualWeight, 30, 1e-9);
    EXPECT_NEAR(result.estimatedWeight, 30, 1e-9);
}

TEST(ComponentChecks, RecipesAreCheckedPerServing)
{
    MeasureTableScope measures;
    // 60 g of a food of 10 % protein and 90 % water, in servings of 30 g.
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
    // The factory returns the base type, so ownership moves to a pointer of the recipe type; the
    // cast gives null for any other type, which the next line catches.
    auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
    ASSERT_NE(recipe, nullptr);
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe->AddProperty(yield);
    recipe->AddMeasure(CBaseFoodMeasure(1, 31, 30, true, true));
    std::unique_ptr<CFoodlistItem> item =
        recipe->CreateFoodlistItem(Food(100, {{1, 10}, {23, 90}, {17, 0}, {2, 0}, {111, 0}, {24, 0}}));
    // The ingredient's values are given for 100 g; this amount makes the recipe hold 60 g of it,
    // that is 6 g of protein and 54 g of water.
    item->SetAmount(CMeasuredQuantity(60, 6));
    ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    CWeightCheckResult result;
    // One serving is half of the 60 g: 3 g of protein and 27 g of water add up to its 30 g. A
    // check of the whole recipe would also pass, so the three values below are what prove the
    // serving was used.
    EXPECT_EQ(CheckWeightComponents(*recipe, 0.05, false, &result), kCheckPassed);
    EXPECT_NEAR(result.actualWeight, 30, 1e-9);
    EXPECT_NEAR(result.protein, 3, 1e-9);
    EXPECT_NEAR(result.water, 27, 1e-9);
}

} // namespace
