#include "foodmodel/BaseFoodProperty.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

using foodmodel_test::MeasureTableScope;

namespace {

constexpr int kGram = 6, kOunce = 8, kCup = 2, kTablespoon = 3, kPortion = 4, kServingSize = 5, kSlice = 20,
              kPiece = 21, kWholeItem = 99;

TEST(Measures, ConvertingAmountsToGramsInOneYield)
{
    MeasureTableScope measures;
    CBaseFoodProperty withMeasures;
    withMeasures.Initialize(1);
    ASSERT_TRUE(withMeasures.AddMeasure(1, kCup, 240, false, false));
    ASSERT_TRUE(withMeasures.AddMeasure(1, kSlice, 28, false, false));
    CBaseFoodProperty missingWeight;
    missingWeight.Initialize(2);
    ASSERT_TRUE(missingWeight.AddMeasure(1, kSlice, -1, false, false));
    const CBaseFoodProperty bare;

    const double tablespoon = 14.78676478125, cup = 236.5882365;
    struct Case
    {
        const CBaseFoodProperty* yield;
        double quantity;
        int measureKey;
        double grams;
    };
    const Case cases[] = {
        {&bare, 100, kGram, 100},                                    // weights need no food measure
        {&bare, 3, kOunce, 3 * 28.349523125},                        // by the ounce's factor
        {&withMeasures, 2, kSlice, 56},                              // household measure scaled
        {&withMeasures, 2, kPiece, -1},                              // no piece measure in the yield
        {&withMeasures, 1, kCup, 240},                               // its own volume measure
        {&withMeasures, 2, kTablespoon, 2 * tablespoon * 240 / cup}, // through the cup
        {&bare, 1, kTablespoon, -1},                                 // no volume measure at all
        {&missingWeight, 2, kSlice, -1},                             // gram weight -1 stays missing
        {&withMeasures, -1, kSlice, -1},                             // quantity not set
        {&withMeasures, 2, 0, -1},                                   // no measure
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.yield->ConvertToGrams(CMeasuredQuantity(c.quantity, c.measureKey)), c.grams, 1e-9)
            << c.quantity << " of measure " << c.measureKey;
    }
}

TEST(Measures, TwoMissingValuesNeverMakeAWeight)
{
    MeasureTableScope measures;
    // A volume measure without its weight and an amount without a quantity:
    // the product of the two -1s must not become a positive weight.
    const CBaseFoodMeasure cupWithoutWeight(1, kCup, -1, false, false);
    EXPECT_EQ(cupWithoutWeight.ConvertToGrams(CMeasuredQuantity(-1, kTablespoon)), -1);
    EXPECT_EQ(cupWithoutWeight.ConvertToGrams(CMeasuredQuantity(2, kTablespoon)), -1);
    const CBaseFoodMeasure sliceWithoutQuantity(-1, kSlice, -1, false, false);
    EXPECT_EQ(sliceWithoutQuantity.ConvertToGrams(CMeasuredQuantity(-1, kSlice)), -1);
    EXPECT_EQ(sliceWithoutQuantity.GetGramsPerUnit(), -1);
}

TEST(Measures, AddingReplacesByTypeForWeightAndVolumeAndByKeyOtherwise)
{
    MeasureTableScope measures;
    CBaseFoodProperty yield;
    yield.Initialize(1);
    ASSERT_TRUE(yield.AddMeasure(1, kCup, 240, false, false));
    ASSERT_TRUE(yield.AddMeasure(1, kSlice, 28, false, false));
    ASSERT_TRUE(yield.AddMeasure(1, kTablespoon, 15, true, false)); // replaces the cup in place
    ASSERT_EQ(yield.GetMeasureCount(), 2);
    EXPECT_EQ(yield.GetMeasureAt(0).GetMeasureKey(), kTablespoon);
    EXPECT_EQ(yield.GetMeasureAt(0).GetGramWeight(), 15);
    EXPECT_TRUE(yield.GetMeasureAt(0).IsUserAdded());

    ASSERT_TRUE(yield.AddMeasure(2, kSlice, 50, false, false)); // same key: replaced
    ASSERT_TRUE(yield.AddMeasure(1, kPiece, 40, false, false)); // other key: appended
    ASSERT_TRUE(yield.AddMeasure(1, kGram, 1, false, false));
    ASSERT_TRUE(yield.AddMeasure(1, kOunce, 28, false, false)); // replaces the gram measure
    ASSERT_EQ(yield.GetMeasureCount(), 4);
    EXPECT_EQ(yield.GetMeasureAt(1).GetQuantity(), 2);
    EXPECT_EQ(yield.GetMeasureAt(2).GetMeasureKey(), kPiece);
    EXPECT_EQ(yield.GetMeasureAt(3).GetMeasureKey(), kOunce);

    // Weight and volume measures need their weight; household measures may lack it.
    EXPECT_FALSE(yield.AddMeasure(1, kCup, -1, false, false));
    EXPECT_FALSE(yield.AddMeasure(1, kOunce, -1, false, false));
    EXPECT_TRUE(yield.AddMeasure(1, kPortion, -1, false, false));
    EXPECT_TRUE(yield.IsMissingGramWeight(kPortion));
    EXPECT_FALSE(yield.IsMissingGramWeight(kSlice));
    EXPECT_EQ(yield.GetMeasureCount(), 5);

    yield.RemoveMeasure(CBaseFoodMeasure(1, kCup, 1, false, false)); // removes the volume measure
    EXPECT_EQ(yield.GetMeasureCount(), 4);
    CBaseFoodMeasure found;
    EXPECT_FALSE(yield.FindVolumeMeasure(found));
    EXPECT_EQ(found.GetGramWeight(), -1); // a finder that finds nothing resets its out measure
}

TEST(Measures, FindersMatchersAndServingMeasure)
{
    MeasureTableScope measures;
    CBaseFoodProperty yield;
    yield.Initialize(1);
    yield.AddMeasure(1, kCup, 240, false, false);
    yield.AddMeasure(1, kPortion, 100, false, true);
    CBaseFoodMeasure found;
    EXPECT_TRUE(yield.GetServingMeasure(found)); // no key 5: key 4
    EXPECT_EQ(found.GetMeasureKey(), kPortion);
    yield.AddMeasure(1, kServingSize, 80, false, false);
    EXPECT_TRUE(yield.GetServingMeasure(found));
    EXPECT_EQ(found.GetMeasureKey(), kServingSize);
    EXPECT_TRUE(yield.GetMeasureList().FindServingSize(found));
    EXPECT_EQ(found.GetMeasureKey(), kPortion);

    EXPECT_TRUE(yield.FindMeasure(kTablespoon, found)); // any volume measure serves a volume
    EXPECT_EQ(found.GetMeasureKey(), kCup);
    EXPECT_TRUE(yield.HasMeasure(kTablespoon));
    EXPECT_TRUE(yield.HasMeasure(kWholeItem)); // household measures stand for the whole item
    EXPECT_FALSE(yield.HasMeasure(kSlice));
    EXPECT_FALSE(yield.HasMeasure(kGram)); // no weight measure held
}

TEST(Measures, EffectiveYieldPercents)
{
    struct Case
    {
        double cooked, refuse, effective;
        bool valid;
    };
    const Case cases[] = {
        {80, 10, 72, true}, {80, 120, 80, false}, {-1, 10, 90, false}, {100, 0, 100, true}, {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        const CCookedYield yield(c.cooked, c.refuse);
        EXPECT_NEAR(yield.GetEffectiveYieldPercent(), c.effective, 1e-12) << c.cooked << "/" << c.refuse;
        EXPECT_EQ(yield.IsValid(), c.valid) << c.cooked << "/" << c.refuse;
    }
    EXPECT_TRUE(CCookedYield().IsDefault());
    EXPECT_FALSE(CCookedYield(100, 1).IsDefault());
}

TEST(Measures, CostsAndYieldValidity)
{
    MeasureTableScope measures;
    CCost cost;
    EXPECT_FALSE(cost.HasCost());
    cost.Set(1, kOunce, -1);
    EXPECT_FALSE(cost.HasCost()); // -1 is no cost
    cost.Set(1, kOunce, 0);
    EXPECT_TRUE(cost.HasCost());
    EXPECT_TRUE(cost.IsValid());
    EXPECT_TRUE(cost.IsUserAdded());
    cost.Set(-1, kOunce, 2.5);
    EXPECT_FALSE(cost.HasCost()); // no quantity

    CBaseFoodProperty yield;
    EXPECT_FALSE(yield.IsValid()); // yield key -1
    yield.Initialize(3);
    EXPECT_TRUE(yield.IsValid());
    yield.SetCookedYield(CCookedYield(80, 150));
    EXPECT_FALSE(yield.IsValid());
    yield.SetCookedYield(CCookedYield(80, 10));
    EXPECT_TRUE(yield.IsValid());
    CCost pricedInGrams;
    pricedInGrams.Set(100, kGram, 1.25);
    yield.SetCost(pricedInGrams);
    EXPECT_TRUE(yield.HasCost());
    EXPECT_TRUE(yield.IsValid());
    yield.Initialize(4); // keeps cost and measures, resets the cooked yield
    EXPECT_TRUE(yield.GetCookedYield().IsDefault());
    EXPECT_EQ(yield.GetCost().GetCost(), 1.25);
}

TEST(Measures, PropertyListOwnershipAndCopies)
{
    MeasureTableScope measures;
    CBaseFoodPropertyList list;
    auto first = std::make_unique<CBaseFoodProperty>();
    first->Initialize(1);
    first->AddMeasure(1, kSlice, 28, false, false);
    EXPECT_TRUE(list.AddOrReplace(first));
    EXPECT_EQ(first, nullptr); // the list took it

    auto same = std::make_unique<CBaseFoodProperty>();
    same->Initialize(1);
    same->SetCookedYield(CCookedYield(75, 0));
    EXPECT_FALSE(list.AddOrReplace(same));
    ASSERT_NE(same, nullptr); // the caller keeps its object
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetByYieldKey(1)->GetCookedYield().GetCookedYieldPercent(), 75);
    EXPECT_EQ(list.GetByYieldKey(1)->GetMeasureCount(), 0); // took every value of the given one

    auto second = std::make_unique<CBaseFoodProperty>();
    second->Initialize(2);
    second->AddMeasure(1, kCup, 240, false, false);
    list.AddOrReplace(second);

    std::unique_ptr<CBaseFoodPropertyList> copy = list.Clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetAt(1), list.GetAt(1));
    copy->GetAt(1)->AddMeasure(1, kSlice, 30, false, false);
    EXPECT_EQ(list.GetAt(1)->GetMeasureCount(), 1); // deep copy
    EXPECT_TRUE(list.HasMeasure(CMeasuredQuantity(1, kTablespoon).GetMeasureInfo(), 2));
    EXPECT_FALSE(list.HasMeasure(CMeasuredQuantity(1, kTablespoon).GetMeasureInfo(), 1));

    list.RemoveAt(5);
    EXPECT_EQ(list.GetAt(5), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.RemoveByYieldKey(9));
    EXPECT_TRUE(list.RemoveByYieldKey(1));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetYieldKey(), 2);
}

} // namespace
