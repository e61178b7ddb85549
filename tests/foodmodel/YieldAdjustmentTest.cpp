/*
 * Tests yield adjustments from the single entry up to the database. A set with one slot each for
 * moisture (0), fat (1) and processing (2) is checked for its codes, losses and scaling; the
 * calculator then turns such a set and a recipe's values into the fraction lost per nutrient key.
 * With builds the sets, RecipeGrams weighs amounts the way a recipe does, and RecipeValues
 * supplies the calculator's input. A measure table must be in place before an amount in grams or
 * another measure is set, because unknown measures are refused.
 */
#include "foodmodel/YieldAdjustment.h"
#include "foodmodel/YieldLossCalculator.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using foodmodel_test::MeasureTableScope;
using korvana::test::SchemaTest;

namespace {

// The fixture's measure table: 6 gram, 8 ounce, 2 cup (volume), 20 slice.
constexpr int kGram = 6;
constexpr int kOunce = 8;
constexpr int kCup = 2;
constexpr int kSlice = 20;
constexpr int kPercent = CYield::kPercentMeasure;
// The exact international ounce, so the ounce case compares to the last digits.
constexpr double kOunceGrams = 28.349523125;

// A recipe whose cup weighs 240 g and which has no slice measure.
double RecipeGrams(const CMeasuredQuantity& amount)
{
    // The recipe's own weight for a cup comes first: 1 cup is 240 g.
    if (amount.GetMeasureKey() == kCup)
        return amount.GetQuantityValue() * 240;
    // Other measures use their general weight. A slice has none, which the slice cases rely on.
    return amount.GetGrams();
}

// Builds a set through SetAdjustment and reports an entry that is refused. Types not listed stay
// inactive. The check is not fatal because the function returns a value.
CYieldAdjustment With(std::initializer_list<CYield> adjustments)
{
    CYieldAdjustment result;
    for (const CYield& yield : adjustments) {
        EXPECT_EQ(result.SetAdjustment(yield.AdjustmentType, yield.AdjustmentClass, yield.AdjustmentValue,
                                       yield.AdjustmentMeasure),
                  0)
            << yield.AdjustmentType;
    }
    return result;
}

TEST(Yield, KindsAndTheNutrientsTheyChange)
{
    // A new entry has value -1, which makes it neither active nor valid until it is set.
    for (int type : {0, 1, 2}) {
        std::unique_ptr<CYield> yield = CreateYieldOfType(type);
        ASSERT_TRUE(yield);
        EXPECT_EQ(yield->AdjustmentType, type);
        EXPECT_EQ(yield->AdjustmentClass, 0);
        EXPECT_EQ(yield->AdjustmentValue, -1);
        EXPECT_EQ(yield->AdjustmentMeasure, kPercent);
        EXPECT_FALSE(yield->IsActive());
        EXPECT_FALSE(yield->IsValid());
    }
    // Types outside 0 to 2 give a null pointer.
    EXPECT_FALSE(CreateYieldOfType(-1));
    EXPECT_FALSE(CreateYieldOfType(3));

    const CMoistureYield moisture;
    const CFatYield fat;
    const CProcessingYield processing;
    // The plain base class stands for no kind at all: it affects no nutrient and answers -1
    // instead of a change.
    const CYield none(0, 0, 5, kPercent);
    // Expected changes for a loss of 5 g. Moisture touches water (23) and the total weight (1001).
    // Fat takes 9 kcal per gram from the energy keys, so 5 g give -45, and gram for gram from the
    // others it changes. Processing returns the loss itself.
    const struct
    {
        int key;
        double moisture, fat, processing;
    } cases[] = {
        {23, -5, 0, -5},    {1001, -5, -5, -5}, {0, 0, -45, -5}, {1004, 0, -45, -5}, {1005, 0, -45, -5},
        {1015, 0, -45, -5}, {17, 0, -5, -5},    {18, 0, -5, -5}, {21, 0, -5, -5},    {22, 0, 0, -5},
        {62, 0, 0, -5},     {1000, 0, 0, -5},   {203, 0, 0, -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moisture.GetNutrientChange(-5, c.key, 100), c.moisture) << c.key;
        EXPECT_EQ(fat.GetNutrientChange(-5, c.key, 100), c.fat) << c.key;
        EXPECT_EQ(processing.GetNutrientChange(-5, c.key, 100), c.processing) << c.key;
        EXPECT_EQ(none.GetNutrientChange(-5, c.key, 100), -1) << c.key;
        EXPECT_FALSE(none.AffectsNutrient(c.key));
    }
    EXPECT_TRUE(moisture.AffectsNutrient(23));
    EXPECT_TRUE(moisture.AffectsNutrient(1001));
    EXPECT_FALSE(moisture.AffectsNutrient(17));
    // Key 22 counts as affected by fat although its change above is 0.
    for (int key : {0, 17, 18, 19, 20, 21, 22, 1001, 1004, 1005, 1015})
        EXPECT_TRUE(fat.AffectsNutrient(key)) << key;
    for (int key : {16, 23, 62, 1000, 1006})
        EXPECT_FALSE(fat.AffectsNutrient(key)) << key;
    EXPECT_TRUE(processing.AffectsNutrient(23));
    EXPECT_TRUE(processing.AffectsNutrient(1001));
    // Processing returned -5 for key 1000 above, yet does not affect it. Callers have to ask
    // AffectsNutrient and not rely on the change alone.
    EXPECT_FALSE(processing.AffectsNutrient(1000));
}

// SetAdjustment returns 0 when it accepts an entry, 2 for a processing adjustment that is not an
// amount lost, and 4 for a type, class, value or measure out of range. Accepted does not mean
// active: an entry with value 0 or measure 0 is stored but does nothing.
TEST(Yield, SetAdjustmentCodes)
{
    MeasureTableScope measures;
    const struct
    {
        int type, adjustmentClass;
        double value;
        int measure;
        int code;
        bool active; // afterwards
    } cases[] = {
        {0, 0, 10, kPercent, 0, true},
        {0, 0, 100, kPercent, 0, true},    // all the water may go
        {0, 0, 100.5, kPercent, 4, false}, // a percentage above 100
        {1, 1, 99.9, kPercent, 0, true},
        {1, 1, 100, kPercent, 4, false}, // a target of 100 % cannot be reached
        {0, 0, 12, kGram, 0, true},
        {0, 0, 12, -5, 4, false},       // no such measure
        {0, 3, 10, kPercent, 4, false}, // class out of range
        {1, 2, 10, kPercent, 0, true},  // in range, though it takes nothing away
        {2, 1, 10, kPercent, 2, false}, // processing is always an amount lost
        {2, 0, 250, kGram, 0, true},
        {3, 0, 10, kPercent, 4, false}, // no kind of that type
        {-1, 0, 10, kPercent, 4, false},
        {0, 0, 0, kPercent, 0, false}, // value 0: inactive, stored as such
        {1, 0, 10, 0, 0, false},       // measure 0: inactive
    };
    // Each row starts with an empty set. The set is valid even after a refusal, because a refused
    // entry is not stored.
    for (const auto& c : cases) {
        CYieldAdjustment adjustments;
        EXPECT_EQ(adjustments.SetAdjustment(c.type, c.adjustmentClass, c.value, c.measure), c.code)
            << c.type << " " << c.adjustmentClass << " " << c.value << " " << c.measure;
        EXPECT_EQ(adjustments.IsAdjustmentActive(c.type), c.active) << c.type << " " << c.value;
        EXPECT_TRUE(adjustments.IsValid());
    }

    // A refused adjustment leaves the previous one; an inactive one clears it.
    CYieldAdjustment adjustments = With({{0, 0, 10, kPercent}, {1, 0, 5, kGram}});
    EXPECT_EQ(adjustments.CountActiveAdjustments(), 2);
    // 150 % is refused, and the 10 % set before must still be there.
    EXPECT_EQ(adjustments.SetAdjustment(0, 0, 150, kPercent), 4);
    int adjustmentClass = 0, measure = 0;
    double value = 0;
    ASSERT_TRUE(adjustments.GetAdjustment(0, adjustmentClass, value, measure));
    EXPECT_EQ(value, 10);
    EXPECT_EQ(measure, kPercent);
    EXPECT_TRUE(adjustments.IsAdjustmentOfClass(1, 0));
    EXPECT_FALSE(adjustments.IsAdjustmentOfClass(1, 1));
    // A negative value is the way to switch an adjustment off: accepted with 0 and no longer
    // counted.
    EXPECT_EQ(adjustments.SetAdjustment(1, 0, -1, kGram), 0);
    EXPECT_FALSE(adjustments.IsAdjustmentActive(1));
    EXPECT_EQ(adjustments.CountActiveAdjustments(), 1);
    EXPECT_FALSE(adjustments.GetAdjustment(3, adjustmentClass, value, measure));

    adjustments.ResetAll();
    EXPECT_FALSE(adjustments.HasActiveAdjustment());
    // A reset slot loses even its type, which becomes -1. The slot number still tells which kind
    // belongs there.
    EXPECT_EQ(adjustments.GetYield(2)->AdjustmentType, -1);
    // A reset slot takes a new adjustment of its own type again.
    EXPECT_EQ(adjustments.SetAdjustment(2, 0, 5, kPercent), 0);
    EXPECT_EQ(adjustments.GetYield(2)->AdjustmentType, 2);
    EXPECT_TRUE(adjustments.IsAdjustmentActive(2));
}

TEST(Yield, ValidationReportsWithoutDroppingTheEntry)
{
    // Values that came from elsewhere (a stored row, a copy) and are out of
    // range: never applied, reported, and still there to be corrected.
    CYieldAdjustment adjustments;
    // Writes into the slot directly, past the checks of SetAdjustment, as loaded or copied data
    // would.
    adjustments.GetYield(0)->Set(0, 150, kPercent);
    // The entry alone counts as active since it has a value and a measure. The set also asks for
    // validity and says no, so ask the set before applying an adjustment.
    EXPECT_TRUE(adjustments.GetYield(0)->IsActive());
    EXPECT_FALSE(adjustments.IsValid());
    EXPECT_FALSE(adjustments.IsAdjustmentActive(0));
    EXPECT_EQ(adjustments.GetYield(0)->GetStatus(), 4);
    // An invalid entry takes nothing away: 150 % of 400 g gives 0, not 600 or a capped 400.
    EXPECT_EQ(adjustments.GetLoss(0, 400, 1000), 0);
    EXPECT_EQ(adjustments.GetYield(0)->AdjustmentValue, 150);
    EXPECT_EQ(adjustments.GetYield(0)->AdjustmentType, 0);

    CYieldAdjustment processing;
    processing.GetYield(2)->Set(1, 10, kPercent);
    // Status 2 is the same code SetAdjustment returns for a processing target.
    EXPECT_EQ(processing.GetYield(2)->GetStatus(), 2);
    EXPECT_FALSE(processing.IsValid());
    EXPECT_EQ(processing.GetYield(2)->AdjustmentClass, 1);
}

// Losses are negative and limited to the amount present. A target t solves (amount - loss) /
// (weight - loss) = t, so the loss is (amount - t * weight) / (1 - t). For 500 g in 1000 g and 20
// % that is 300 / 0.8 = 375, which leaves 125 g in 625 g.
TEST(Yield, LossFormulas)
{
    MeasureTableScope measures;
    const CYieldAdjustment::GramsOfAmount recipe = RecipeGrams;
    // With a recipe weight of 0 the target formula gives 100 / 0.9, about 111 g, and the limit
    // brings it down to the 100 g present. A target above the present share would come out as a
    // gain and gives 0.
    const struct
    {
        const char* what;
        CYield yield;
        double amount, weight;
        bool withRecipeMeasures;
        double change;
    } cases[] = {
        {"10 % of 400 g water", {0, 0, 10, kPercent}, 400, 1000, false, -40},
        {"all the water", {0, 0, 100, kPercent}, 400, 1000, false, -400},
        {"12 g of water", {0, 0, 12, kGram}, 400, 1000, false, -12},
        {"2 oz of water", {0, 0, 2, kOunce}, 400, 1000, false, -2 * kOunceGrams},
        {"more grams than there are", {0, 0, 500, kGram}, 400, 1000, false, -400},
        {"a negative amount", {0, 0, 10, kPercent}, -1, 1000, false, 0},
        {"target 20 % of 500 g water in 1000 g", {0, 1, 20, kPercent}, 500, 1000, false, -375},
        {"target 20 % of 400 g water in 950 g", {0, 1, 20, kPercent}, 400, 950, false, -262.5},
        {"target above the present share", {0, 1, 50, kPercent}, 200, 1000, false, 0},
        {"target equal to the present share", {1, 1, 10, kPercent}, 100, 1000, false, 0},
        {"target of 0 g recipe", {1, 1, 10, kPercent}, 100, 0, false, -100},
        {"a target in grams does nothing", {1, 1, 10, kGram}, 100, 1000, false, 0},
        {"class 2 does nothing", {1, 2, 10, kPercent}, 100, 1000, false, 0},
        {"processing 5 %", {2, 0, 5, kPercent}, 1000, 1000, false, -50},
        {"a cup without the recipe's measures", {2, 0, 1, kCup}, 1000, 1000, false, 0},
        {"a cup of the recipe (240 g)", {2, 0, 1, kCup}, 1000, 1000, true, -240},
        {"a slice the recipe does not have", {2, 0, 1, kSlice}, 1000, 1000, true, 0},
    };
    for (const auto& c : cases) {
        const CYieldAdjustment adjustments = With({c.yield});
        // Without a conversion function the general measure table is used, in which a cup has no
        // weight, so the loss is 0.
        const CYieldAdjustment::GramsOfAmount toGrams = c.withRecipeMeasures ? recipe : nullptr;
        EXPECT_DOUBLE_EQ(adjustments.GetLoss(c.yield.AdjustmentType, c.amount, c.weight, toGrams), c.change)
            << c.what;
    }

    // The change of one nutrient: 5 g of fat drained take 45 kcal.
    const CYieldAdjustment fat = With({{1, 0, 5, kGram}});
    // Key 0 is energy: 5 g at 9 kcal per gram.
    EXPECT_EQ(fat.GetNutrientChange(1, 0, 50, 1000), -45);
    EXPECT_EQ(fat.GetNutrientChange(1, 17, 50, 1000), -5);
    EXPECT_EQ(fat.GetNutrientChange(1, 23, 50, 1000), 0);
    EXPECT_EQ(fat.GetNutrientChange(0, 23, 50, 1000), 0); // no moisture adjustment
    // A type that does not exist gives 0 like an inactive one, not an error.
    EXPECT_EQ(fat.GetNutrientChange(7, 23, 50, 1000), 0);

    // The share of the base amount, with the grams.
    const CYieldAdjustment moisture = With({{0, 0, 10, kPercent}});
    // Starts at a value no result can have, so the test sees that the grams are written.
    double grams = -1;
    // Unlike GetLoss this returns positive numbers: 40 g of 400 g is a share of 0.1.
    EXPECT_DOUBLE_EQ(moisture.GetAdjustmentLoss(0, 400, 1000, grams), 0.1);
    EXPECT_DOUBLE_EQ(grams, 40);
    // An amount of 0 must not lead to a division by zero: the share and the grams are both 0.
    EXPECT_EQ(moisture.GetAdjustmentLoss(0, 0, 1000, grams), 0);
    EXPECT_EQ(grams, 0);
    EXPECT_EQ(moisture.GetAdjustmentLoss(1, 50, 1000, grams), 0);
    // The grams are written in the inactive case too, so a caller does not keep those of an
    // earlier call.
    EXPECT_EQ(CYieldAdjustment().GetAdjustmentLoss(0, 400, 1000, grams), 0);
    EXPECT_EQ(grams, 0);
}

// GetLoss quietly limits a loss or returns 0 where an entry makes no sense; CheckAdjustment names
// the reason. Both have to convert with the same function, or a check could pass for an amount
// that the loss then weighs differently.
TEST(Yield, ChecksAgainstTheRecipeUseTheSameGramsAsTheLoss)
{
    MeasureTableScope measures;
    const CYieldAdjustment::GramsOfAmount recipe = RecipeGrams;
    // The rows mark the borders: 5 % of a 5 % recipe and 400 g of 400 g pass. Two cups are 480 g
    // and too much for 400 g, one cup is 240 g and passes. A measure without a weight gets its own
    // message.
    const struct
    {
        const char* what;
        CYield yield;
        double actual, weight;
        bool withRecipeMeasures;
        const char* message; // null: passes
    } cases[] = {
        {"target fat 10 % of a 5 % recipe",
         {1, 1, 10, kPercent},
         50,
         1000,
         false,
         CYieldAdjustment::kTargetTooHighText},
        {"target equal to the actual share", {1, 1, 5, kPercent}, 50, 1000, false, nullptr},
        {"target of a recipe without weight",
         {0, 1, 5, kPercent},
         50,
         0,
         false,
         CYieldAdjustment::kTargetTooHighText},
        {"10 % lost", {0, 0, 10, kPercent}, 0, 1000, false, nullptr},
        {"500 g of 400 g water", {0, 0, 500, kGram}, 400, 1000, false, CYieldAdjustment::kMoreThanWeightText},
        {"400 g of 400 g water", {0, 0, 400, kGram}, 400, 1000, false, nullptr},
        {"2 cups of 400 g", {2, 0, 2, kCup}, 400, 400, true, CYieldAdjustment::kMoreThanWeightText},
        {"1 cup of 400 g", {2, 0, 1, kCup}, 400, 400, true, nullptr},
        {"a cup without the recipe's measures",
         {2, 0, 1, kCup},
         400,
         400,
         false,
         CYieldAdjustment::kNoGramsText},
        {"a slice the recipe does not have",
         {2, 0, 1, kSlice},
         400,
         400,
         true,
         CYieldAdjustment::kNoGramsText},
    };
    for (const auto& c : cases) {
        const CYieldAdjustment adjustments = With({c.yield});
        const CYieldAdjustment::GramsOfAmount toGrams = c.withRecipeMeasures ? recipe : nullptr;
        // A check that passes must leave the caller's text alone, and one that fails replaces it.
        std::string message = "before";
        EXPECT_EQ(adjustments.CheckAdjustment(c.yield.AdjustmentType, c.actual, c.weight, message, toGrams),
                  c.message == nullptr)
            << c.what;
        EXPECT_EQ(message, c.message == nullptr ? "before" : c.message) << c.what;
    }
    std::string message;
    // Nothing to check is no failure, whether the slot is inactive or the type does not exist.
    EXPECT_TRUE(CYieldAdjustment().CheckAdjustment(0, 0, 0, message));
    EXPECT_TRUE(CYieldAdjustment().CheckAdjustment(5, 0, 0, message));
    EXPECT_EQ(message, "");
}

TEST(Yield, ScalingChangesOnlyAmountsInAMeasure)
{
    MeasureTableScope measures;
    CYieldAdjustment adjustments = With({{0, 0, 10, kPercent}, {1, 0, 5, kGram}, {2, 0, 1, kCup}});
    // Only entries in a measure grow with the recipe: 5 g become 12.5 g and 1 cup becomes 2.5. 10
    // % stays 10 % because it already follows the size.
    adjustments.ScaleBy(2.5);
    EXPECT_EQ(adjustments.GetYield(0)->AdjustmentValue, 10);
    EXPECT_EQ(adjustments.GetYield(1)->AdjustmentValue, 12.5);
    EXPECT_EQ(adjustments.GetYield(2)->AdjustmentValue, 2.5);
    // A negative factor is ignored.
    adjustments.ScaleBy(-1);
    EXPECT_EQ(adjustments.GetYield(1)->AdjustmentValue, 12.5);
    CYieldAdjustment copy = adjustments;
    // Factor 0 brings the amounts to 0 and so switches them off, while the percentage stays
    // active. The original must not notice, since the copy has its own entries.
    copy.ScaleBy(0);
    EXPECT_FALSE(copy.IsAdjustmentActive(1));
    EXPECT_TRUE(adjustments.IsAdjustmentActive(1));
    EXPECT_TRUE(copy.IsAdjustmentActive(0));

    // A target percentage is never scaled.
    CYieldAdjustment target = With({{1, 1, 10, kPercent}});
    target.ScaleBy(3);
    EXPECT_EQ(target.GetYield(1)->AdjustmentValue, 10);
}

// A recipe's values as the loss calculation reads them.
struct RecipeValues
{
    // The maps are taken by value and moved. In the initializers the inner name is the parameter,
    // the outer one the member.
    RecipeValues(double weight, std::map<int, double> values, std::map<int, bool> stored = {})
        : weight(weight), values(std::move(values)), stored(std::move(stored))
    {
    }

    double weight;
    std::map<int, double> values;
    // Keys marked true here have a stored value, which the calculator must not reduce.
    std::map<int, bool> stored;

    // The returned basis reads the map through this object, so the object must outlive the
    // calculation. The weight, by contrast, is copied when Basis is called.
    CYieldLossBasis Basis() const
    {
        CYieldLossBasis basis;
        basis.totalWeight = weight;
        basis.nutrientValue = [this](int key) {
            // A key that is not in the map keeps the default amount of Value.
            CYieldLossBasis::Value value;
            const auto it = values.find(key);
            if (it != values.end())
                value.amount = it->second;
            // The count comes first because at throws for a key that is missing.
            value.stored = stored.count(key) != 0 && stored.at(key);
            return value;
        };
        basis.toGrams = RecipeGrams;
        return basis;
    }
};

// Processing is taken first, then moisture and fat, and the shares add up. With 5 % processing,
// 400 g of water become 380 g; 10 % of that is 38 g, or 0.095 of the original 400 g, plus 0.05 for
// processing. An amount in grams does not shrink this way: 40 g stay 0.1.
TEST(YieldLossCalculator, FractionsOfTheRecipeCases)
{
    MeasureTableScope measures;
    // The base recipe: 1000 g with 400 g of water (23), 50 g of fat (17) and 900 kcal (0).
    // Draining 5 g of fat takes 0.1 of the fat, 0.005 of the weight and 45 / 900 = 0.05 of the
    // energy.
    const RecipeValues recipe{
        1000, {{23, 400}, {17, 50}, {18, 10}, {21, 2}, {0, 900}, {1004, 450}, {1005, 90}, {1015, 18}}};
    // Targets see the weight the other loss left. After 50 g of water, 5 % fat of 950 g needs (100
    // - 47.5) / 0.95, about 55.26 g. The other way round, 20 % water of 950 g needs (500 - 190) /
    // 0.8 = 387.5 g, or 0.775 of 500 g. If the energy loss exceeds the energy present, 45 of 30
    // kcal, its share is 0.
    const struct
    {
        const char* what;
        std::vector<CYield> adjustments;
        RecipeValues recipe;
        std::map<int, double> fractions; // GetLossFraction per key
    } cases[] = {
        {"moisture 10 % of 400 g water", {{0, 0, 10, kPercent}}, recipe, {{23, 0.1}, {1001, 0.04}, {17, 0}}},
        {"moisture 10 % after 5 % processing",
         {{0, 0, 10, kPercent}, {2, 0, 5, kPercent}},
         recipe,
         {{23, 0.095 + 0.05}, {1001, 0.038 + 0.05}, {17, 0.05}, {203, 0.05}, {1000, 0}}},
        {"moisture 40 g after 5 % processing: grams stay grams",
         {{0, 0, 40, kGram}, {2, 0, 5, kPercent}},
         recipe,
         {{23, 0.1 + 0.05}, {1001, 0.04 + 0.05}}},
        {"target moisture 20 % of 500 g water in 1000 g",
         {{0, 1, 20, kPercent}},
         {1000, {{23, 500}}},
         {{23, 0.75}, {1001, 0.375}}},
        {"5 g of fat drained",
         {{1, 0, 5, kGram}},
         recipe,
         {{17, 0.1},
          {18, 0.1},
          {19, 0.1},
          {20, 0.1},
          {21, 0.1},
          {62, 0.1},
          {92, 0.1},
          {22, 0},
          {93, 0},
          {23, 0},
          {1001, 0.005},
          {0, 0.05},
          {1004, 0.1},
          {1005, 0.1},
          {1015, 0.1}}},
        {"fat loss taking more energy than there is",
         {{1, 0, 5, kGram}},
         {1000, {{17, 50}, {0, 30}}},
         {{17, 0.1}, {0, 0}}},
        {"a fat target sees the weight the moisture loss left",
         {{0, 0, 10, kPercent}, {1, 1, 5, kPercent}},
         {1000, {{23, 500}, {17, 100}}},
         {{23, 0.1}, {17, 5250.0 / 95 / 100}, {1001, 0.05 + 5250.0 / 95 / 1000}}},
        {"a moisture target sees the weight the fat loss left",
         {{0, 1, 20, kPercent}, {1, 0, 50, kGram}},
         {1000, {{23, 500}, {17, 100}}},
         {{23, 0.775}, {17, 0.5}, {1001, 0.4375}}},
        {"a stored moisture value is not reduced",
         {{0, 0, 10, kPercent}},
         {1000, {{23, 400}}, {{23, true}}},
         {{23, 0}, {1001, 0}}},
        {"no water", {{0, 0, 10, kPercent}}, {1000, {{23, 0}}}, {{23, 0}, {1001, 0}}},
        {"no weight", {{0, 0, 10, kPercent}, {2, 0, 5, kPercent}}, {0, {{23, 400}}}, {{23, 0}, {1001, 0}}},
        {"processing by the recipe's cup", {{2, 0, 1, kCup}}, recipe, {{1001, 0.24}, {23, 0.24}, {1000, 0}}},
        {"processing by a slice it does not have", {{2, 0, 1, kSlice}}, recipe, {{1001, 0}, {23, 0}}},
    };
    for (const auto& c : cases) {
        CYieldAdjustment adjustments;
        for (const CYield& yield : c.adjustments)
            adjustments.SetAdjustment(yield.AdjustmentType, yield.AdjustmentClass, yield.AdjustmentValue,
                                      yield.AdjustmentMeasure);
        CYieldLossCalculator calculator;
        calculator.Calculate(adjustments, c.recipe.Basis());
        // Sums of shares carry rounding errors, hence a tolerance instead of equality.
        for (const auto& [key, fraction] : c.fractions)
            EXPECT_NEAR(calculator.GetLossFraction(key), fraction, 1e-15) << c.what << ", key " << key;
    }
}

// Looks at the separate shares behind the total, at what a new calculation forgets, and at the
// limit for their sum.
TEST(YieldLossCalculator, MapsDefaultsAndTheRangeRule)
{
    MeasureTableScope measures;
    // An energy of -1 means the value is missing.
    RecipeValues recipe{1000, {{23, 400}, {17, 50}, {0, -1}}};
    CYieldAdjustment adjustments = With({{0, 0, 10, kPercent}, {1, 0, 5, kGram}, {2, 0, 5, kPercent}});
    CYieldLossCalculator calculator;
    calculator.Calculate(adjustments, recipe.Basis());
    EXPECT_DOUBLE_EQ(calculator.GetMoistureLoss(23), 0.095);
    EXPECT_EQ(calculator.GetMoistureLoss(17), 0);
    EXPECT_DOUBLE_EQ(calculator.GetFatLoss(17), 0.1);
    EXPECT_EQ(calculator.GetFatLoss(0), 0); // missing energy: no share to lose
    EXPECT_EQ(calculator.GetProcessingLoss(1000), 0);
    // Key 208 is not among the recipe's values. It still gets the default processing share, which
    // holds for keys without an entry of their own; 1000 above is exempt.
    EXPECT_DOUBLE_EQ(calculator.GetProcessingLoss(208), 0.05);
    EXPECT_DOUBLE_EQ(calculator.GetDefaultProcessingLoss(), 0.05);
    // Weight lost: 38 g of water, 5 g of fat and 50 g in processing, out of 1000 g.
    EXPECT_DOUBLE_EQ(calculator.GetLossFraction(1001), 0.038 + 0.005 + 0.05);

    CYieldLossCalculator copy;
    copy.CopyFrom(calculator);
    EXPECT_DOUBLE_EQ(copy.GetLossFraction(23), 0.145);

    // Recalculating after the adjustments changed forgets the old fractions.
    adjustments.ResetAdjustment(0);
    // With the moisture entry gone, water loses only the 0.05 of processing.
    calculator.Calculate(adjustments, recipe.Basis());
    EXPECT_DOUBLE_EQ(calculator.GetLossFraction(23), 0.05);

    // A sum above 1 is no share: every nutrient of a recipe that loses it all.
    recipe.values[23] = 1000;
    // The recipe is now all water. Processing takes 100 g and moisture the remaining 900 g, so the
    // shares add up to exactly 1, which is still accepted.
    calculator.Calculate(With({{0, 0, 100, kPercent}, {2, 0, 10, kPercent}}), recipe.Basis());
    EXPECT_DOUBLE_EQ(calculator.GetMoistureLoss(23), 0.9);
    EXPECT_DOUBLE_EQ(calculator.GetLossFraction(23), 1.0);
    // 10 g and 999 g make 1.009. The separate shares keep their values, but a sum above 1 is
    // reported as 0.
    calculator.Calculate(With({{0, 0, 10, kGram}, {2, 0, 999, kGram}}), recipe.Basis());
    EXPECT_DOUBLE_EQ(calculator.GetMoistureLoss(23), 0.01);
    EXPECT_DOUBLE_EQ(calculator.GetProcessingLoss(23), 0.999);
    EXPECT_EQ(calculator.GetLossFraction(23), 0);

    calculator.Clear();
    EXPECT_EQ(calculator.GetLossFraction(1001), 0);
    EXPECT_EQ(calculator.GetDefaultProcessingLoss(), 0);
}

// Gives each database test two base food rows. The second recipe is a control: saving the first
// must not touch its adjustments.
class YieldAdjustmentDb : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base class only ends the base SetUp, so this one has to stop by itself
        // before it runs SQL.
        if (IsSkipped())
            return;
        for (long key : {kRecipe, kOther})
            daxLayer::ExecuteSQLnoResults(
                conn_, L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, ?)",
                {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromString(L"Stew")});
    }

    // Counts in the table itself, so a save is checked without going through the load under test.
    int RowCount(long key)
    {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            conn_, L"SELECT COUNT(*) AS N FROM RecipeYieldAdjustment WHERE PrimaryKey = ?",
            {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        long count = 0;
        daxLayer::GetField(rs, L"N", count, 0L);
        return static_cast<int>(count);
    }

    static constexpr long kRecipe = 2'000'020;
    static constexpr long kOther = 2'000'021;
    MeasureTableScope measures_;
};

TEST_P(YieldAdjustmentDb, RoundTripOfTheActiveAdjustments)
{
    // 12.75 is exact in binary, so the loaded value can be compared with EXPECT_EQ.
    CYieldAdjustment saved = With({{0, 1, 20, kPercent}, {2, 0, 12.75, kOunce}});
    std::string error;
    ASSERT_EQ(saved.SaveToDB(conn_, kRecipe, error), 0) << error;
    EXPECT_EQ(RowCount(kRecipe), 2); // the inactive fat adjustment has no row
    ASSERT_EQ(With({{1, 0, 3, kGram}}).SaveToDB(conn_, kOther, error), 0) << error;

    CYieldAdjustment loaded;
    ASSERT_EQ(loaded.LoadFromDB2(conn_, kRecipe, error), 0) << error;
    // Includes the fat slot, which has no row: the fresh set's defaults must equal the defaults
    // that were saved.
    for (int type : {0, 1, 2}) {
        const CYield& a = *saved.GetYield(type);
        const CYield& b = *loaded.GetYield(type);
        EXPECT_EQ(b.AdjustmentType, a.AdjustmentType) << type;
        EXPECT_EQ(b.AdjustmentClass, a.AdjustmentClass) << type;
        EXPECT_EQ(b.AdjustmentValue, a.AdjustmentValue) << type;
        EXPECT_EQ(b.AdjustmentMeasure, a.AdjustmentMeasure) << type;
    }
    EXPECT_EQ(loaded.CountActiveAdjustments(), 2);

    // A second save replaces the rows; a cleared recipe keeps none.
    ASSERT_EQ(With({{1, 0, 7, kGram}}).SaveToDB(conn_, kRecipe, error), 0) << error;
    CYieldAdjustment again;
    ASSERT_EQ(again.LoadFromDB2(conn_, kRecipe, error), 0);
    EXPECT_FALSE(again.IsAdjustmentActive(0));
    EXPECT_EQ(again.GetYield(1)->AdjustmentValue, 7);
    ASSERT_EQ(CYieldAdjustment().SaveToDB(conn_, kRecipe, error), 0);
    EXPECT_EQ(RowCount(kRecipe), 0);
    // Clearing one recipe leaves the other's single row.
    EXPECT_EQ(RowCount(kOther), 1);
    EXPECT_EQ(error, "");
}

// Loading overwrites only the slots that have a row. To get exactly what is stored, a caller has
// to load into a fresh set.
TEST_P(YieldAdjustmentDb, LoadingKeepsWhatHasNoRowAndReadsNullsAsMissing)
{
    // A row for fat whose other columns are NULL. It has to replace the 5 g held in memory, with
    // -1 in each field, and so end up inactive.
    daxLayer::ExecuteSQLnoResults(
        conn_,
        L"INSERT INTO RecipeYieldAdjustment (PrimaryKey, AdjustmentType, AdjustmentClass, AdjustmentMeasure, "
        L"AdjustmentValue) VALUES (?, 1, NULL, NULL, NULL)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(kRecipe))});
    daxLayer::ExecuteSQLnoResults(
        conn_,
        L"INSERT INTO RecipeYieldAdjustment (PrimaryKey, AdjustmentType, AdjustmentClass, AdjustmentMeasure, "
        L"AdjustmentValue) VALUES (?, 2, 0, -2, 7.5)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(kRecipe))});

    // Held before the load: moisture has no row and stays; the reset
    // processing slot takes its row as a processing adjustment again.
    CYieldAdjustment adjustments = With({{0, 0, 10, kPercent}, {1, 0, 5, kGram}});
    // The slot's type is -1 now, so the load must identify the kind by the row and not by what the
    // slot holds.
    adjustments.ResetAdjustment(2);
    std::string error;
    ASSERT_EQ(adjustments.LoadFromDB2(conn_, kRecipe, error), 0) << error;
    EXPECT_EQ(adjustments.GetYield(0)->AdjustmentValue, 10);
    EXPECT_EQ(adjustments.GetYield(1)->AdjustmentClass, -1);
    EXPECT_EQ(adjustments.GetYield(1)->AdjustmentMeasure, -1);
    EXPECT_EQ(adjustments.GetYield(1)->AdjustmentValue, -1);
    EXPECT_FALSE(adjustments.IsAdjustmentActive(1));
    EXPECT_EQ(adjustments.GetYield(2)->AdjustmentType, 2);
    EXPECT_EQ(adjustments.GetYield(2)->AdjustmentValue, 7.5);
    EXPECT_TRUE(adjustments.IsAdjustmentActive(2));
    EXPECT_EQ(error, "");
}

TEST_P(YieldAdjustmentDb, FailuresNameTheOperation)
{
    // Without the table both directions fail, which gives the error path of save and load.
    daxLayer::ExecuteSQLnoResults(conn_, L"DROP TABLE RecipeYieldAdjustment");
    CYieldAdjustment adjustments = With({{0, 0, 10, kPercent}});
    // Errors are added behind the caller's text, so an earlier message must still lead.
    std::string error = "before.";
    EXPECT_EQ(adjustments.SaveToDB(conn_, kRecipe, error), 1);
    EXPECT_EQ(error.rfind("before.", 0), 0u);
    // Longer than the prefix and the operation name together, so something about the cause must be
    // in it too.
    EXPECT_GT(error.size(),
              std::string("before.").size() + std::string(" CYieldAdjustment::SaveToDB ").size());
    EXPECT_NE(error.find(" CYieldAdjustment::SaveToDB "), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(adjustments.LoadFromDB2(conn_, kRecipe, error), 1);
    EXPECT_NE(error.find(" CYieldAdjustment::LoadFromDB2 "), std::string::npos) << error;
    // A failed load leaves the adjustments as they were.
    EXPECT_EQ(adjustments.GetYield(0)->AdjustmentValue, 10);
}

// Supplies the parameters for the TEST_P cases above, which would not run without it.
KORVANA_ON_BOTH_BACKENDS(YieldAdjustmentDb);

} // namespace
