/*
 * Exercises a single foodlist item and the factories that make such items, with no database
 * connection. An item holds a reference (key, yield, data type), an amount and optionally a food.
 * The tests build items with and without a food and check how questions about weight, nutrients,
 * cost and names are answered from the food or, when there is none, with fallback values.
 * Measures, yields and food kinds are program-wide, so each test opens the scope objects it needs
 * before it builds items; being declared first, they are destroyed last.
 */
#include "foodmodel/ApplicationDisplayOption.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "refdata/lookups/LookupLists.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace foodlist_test;

namespace {

// Puts yield 3 ("cooked") into the program-wide yield list and restores the
// list afterwards.
class YieldListScope
{
public:
    // Copies every entry by value before clearing, because the list is shared by the whole program
    // and the destructor has only this copy to rebuild it from. Afterwards exactly two yields
    // exist, 1 and 3, so any other key looks up nothing.
    YieldListScope()
    {
        for (int i = 0; i < vdk::GetYieldInfoCount(); ++i)
            saved_.push_back(vdk::GetYieldInfoAt(i));
        vdk::ClearYieldInfoList();
        vdk::AddYieldInfo(CYieldInfo(1, "as purchased"));
        vdk::AddYieldInfo(CYieldInfo(3, "cooked"));
    }
    // Clears the two test entries first; otherwise the saved ones would be added behind them. The
    // saved entries go back in their old order.
    ~YieldListScope()
    {
        vdk::ClearYieldInfoList();
        for (const CYieldInfo& info : saved_)
            vdk::AddYieldInfo(info);
    }
    // A copy would hold the same saved entries and rewrite the shared list a second time when it
    // was destroyed, so copying is forbidden.
    YieldListScope(const YieldListScope&) = delete;
    YieldListScope& operator=(const YieldListScope&) = delete;

private:
    std::vector<CYieldInfo> saved_;
};

// A food of a chosen data type.
class CTypedFood : public foodmodel_test::CTestFood
{
public:
    // The type goes to the base constructor and is also kept here, because the override below
    // answers from type_.
    CTypedFood(int key, int dataType) : CTestFood(key, 1, dataType), type_(dataType) {}
    int GetDataType() const override { return type_; }

private:
    int type_;
};

// The values apply to `grams`, so protein is 10 g per 100 g. A serving of 1.5 cups weighs 120 g,
// which makes a cup 80 g. That pair is the food's only link between volume and weight: cups and
// tablespoons can be converted through it, slices cannot.
StoredFood Oats()
{
    StoredFood food;
    food.name = "Oats";
    food.grams = 100;
    food.values = {{kProtein, 10}, {kFat, 5}};
    food.servingMeasure = kCup;
    food.servingQuantity = 1.5;
    food.servingGrams = 120;
    return food;
}

} // namespace

TEST(FoodlistItem, NewItemAndItemWithoutFood)
{
    foodmodel_test::MeasureTableScope measures;
    CTestItem item(2'000'500, 1, 1);
    EXPECT_EQ(item.GetName(), "Item Undefined");
    EXPECT_EQ(item.GetDisplayOrder(), -1);
    EXPECT_TRUE(item.IsIncludedInAnalysis());
    EXPECT_EQ(item.GetIngredientStatementStyle(), 2);
    EXPECT_GE(item.GetFoodlistItemKey(), 2'000'000);
    EXPECT_FALSE(item.HasData());

    CNutrientFormatOption request(1, kGram, 6, 1);
    // Without a food the numeric answers are -1, not 0, so a caller can tell "unknown" from a real
    // zero and must test for it before adding values up.
    EXPECT_EQ(item.GetWeight(request), -1);
    EXPECT_EQ(item.GetNutrientValue(kProtein, request), -1);
    EXPECT_EQ(item.GetCookedYieldPercent(), -1);
    EXPECT_EQ(item.CalculateCost(), -1);
    EXPECT_TRUE(item.GetItemKey().IsEqual(CItemKey(2'000'500, 1, 1)));
    // The texts follow the same idea: the "NO DATA:  " prefix is written even when nothing comes
    // after it, while the statement info and the allergen groups each have a wording of their own.
    std::string text;
    item.GetIngredientStatementText(text, 1, false, false, false, false);
    EXPECT_EQ(text, "NO DATA:  ");
    item.GetAllergenStatementText(text, 1, false, false);
    EXPECT_EQ(text, "NO DATA:  ");
    EXPECT_EQ(item.GetIngredientStatementInfo().GetStatementText(1), "Ingredient Statement Not Available");
    EXPECT_EQ(item.GetAllergenGroupsStatement(1, true, false), "Unknown");
    ASSERT_NE(item.GetPropertyList(), nullptr);
    EXPECT_NE(item.GetPropertyList()->GetByYieldKey(1), nullptr);

    std::string error;
    // The connection is null here, and the failure comes back as status 1 with a message that
    // names the item. Saving the whole item gives the same status.
    EXPECT_EQ(item.SaveGroups(nullptr, error), 1);
    EXPECT_EQ(error, "Database error for: Item Undefined");
    EXPECT_EQ(item.SaveToDB(nullptr, error), 1);

    // Claims are never forwarded, not even with a food.
    item.SetFood(MakeIngredient(2'000'501, Oats()));
    item.GetNutrientContentClaimsText(text);
    EXPECT_EQ(text, "NO DATA:  ");
    EXPECT_EQ(item.GetName(), "Oats");
    // The item was built with key 2'000'500, yet it now answers 2'000'501: once a food is set, its
    // key replaces the one from the constructor.
    EXPECT_EQ(item.GetKey(), 2'000'501);
}

TEST(FoodlistItem, WeighsItsAmountAsTheFoodIsAnalysed)
{
    foodmodel_test::MeasureTableScope measures;
    StoredFood stored = Oats();
    // The yield halves the weight: 40 g of the item count as 40 * 50 / 100 = 20 g.
    stored.cookedYieldPercent = 50;
    auto item = MakeItem(MakeIngredient(2'000'501, stored), 40, kGram);

    CNutrientFormatOption plain(40, kGram, 1, 1);
    // Differs from the plain request only in the third argument, 6 instead of 1. Both must give
    // the same 20 g, so the yield is applied once in either case.
    CNutrientFormatOption analysed(40, kGram, 6, 1);
    EXPECT_DOUBLE_EQ(item->GetWeight(plain), 20);
    EXPECT_DOUBLE_EQ(item->GetWeight(analysed), 20);
    EXPECT_DOUBLE_EQ(item->GetAmountWeight(1), 20);
    // Values pass the request through: 40 g of a food with 10 g protein per 100 g.
    EXPECT_DOUBLE_EQ(item->GetDefaultNutrientValue(kProtein, 1, nullptr, nullptr), 2);
}

TEST(FoodlistItem, SetAmountConvertsServingsAndDropsFoodsThatCannotTakeTheMeasure)
{
    foodmodel_test::MeasureTableScope measures;
    struct Case
    {
        const char* what;
        CMeasuredQuantity amount;
        bool answer;
        bool hasFood;
        double quantity;
        int measure;
    };
    // Servings are turned into the food's own serving measure: 2 * 1.5 cups are stored as 3 cups.
    // A measure the food cannot convert is still stored, but the food is dropped and the answer is
    // false. A negative amount changes nothing and still answers true.
    const std::vector<Case> cases = {
        {"two servings of 1.5 cups", CMeasuredQuantity(2, kServing), true, true, 3, kCup},
        {"grams", CMeasuredQuantity(30, kGram), true, true, 30, kGram},
        {"a cup (the food has one)", CMeasuredQuantity(1, kCup), true, true, 1, kCup},
        {"a tablespoon (through the cup)", CMeasuredQuantity(2, kTablespoon), true, true, 2, kTablespoon},
        {"a slice (the food has none)", CMeasuredQuantity(2, kSlice), false, false, 2, kSlice},
        {"an invalid amount keeps 50 g", CMeasuredQuantity(-1, kGram), true, true, 50, kGram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh item of 50 g, because a case may drop the food and the
        // last one relies on the 50 g still being there.
        auto item = MakeItem(MakeIngredient(2'000'501, Oats()), 50, kGram);
        CMeasuredQuantity taken;
        EXPECT_EQ(item->SetAmount(c.amount, taken), c.answer);
        EXPECT_EQ(item->HasData(), c.hasFood);
        EXPECT_DOUBLE_EQ(item->GetAmountQuantity().GetValue(), c.quantity);
        EXPECT_EQ(item->GetAmountMeasureKey(), c.measure);
        // The second argument reports the amount the item ended up with, not the one asked for: a
        // request in servings comes back in cups.
        EXPECT_EQ(taken.GetMeasureKey(), c.measure);
    }

    // Without a food the amount is still taken; the answer is false.
    CTestItem bare(2'000'501, 1, 1);
    // With no food there is no serving size to convert by, so the measure stays kServing instead
    // of becoming cups.
    EXPECT_FALSE(bare.SetAmount(CMeasuredQuantity(2, kServing)));
    EXPECT_EQ(bare.GetAmountMeasureKey(), kServing);
}

TEST(FoodlistItem, DisplayNames)
{
    foodmodel_test::MeasureTableScope measures;
    YieldListScope yields;
    struct Case
    {
        int yieldKey;
        bool withFood;
        const char* expected;
    };
    // Yield 1 is in the list as "as purchased" but adds nothing to the name, whereas yield 3 adds
    // " (cooked)". The prefix depends only on whether there is a food, so it can appear together
    // with a yield name.
    const std::vector<Case> cases = {
        {3, true, "Oats (cooked)"}, {3, false, "NO DATA:  Item Undefined (cooked)"},
        {1, true, "Oats"},          {-1, false, "NO DATA:  Item Undefined"},
        {7, true, "Oats"}, // a yield the list lacks has no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yieldKey);
        CTestItem item(2'000'501, c.yieldKey, 1);
        if (c.withFood) {
            auto food = MakeIngredient(2'000'501, Oats());
            // The food gets the same yield as the item's reference, so that the two agree before
            // the food is handed over.
            food->SetYieldKey(c.yieldKey);
            item.SetFood(std::move(food));
        }
        EXPECT_EQ(item.GetDisplayName(0), c.expected);
    }
    // Without a food the statement name is the display name.
    CTestItem item(2'000'501, 3, 1);
    std::string name;
    item.GetIngredientStatementName(name, true, 1);
    EXPECT_EQ(name, "NO DATA:  Item Undefined (cooked)");
}

TEST(FoodlistItem, ImportFields)
{
    foodmodel_test::MeasureTableScope measures;
    // The options take the address of this vector, so it has to be declared before them and
    // outlive them.
    const CLongVector fields;
    const CApplicationDisplayOption display(2, true, false, 0, '.', CMeasureInfo(6, 1, 1.0, "gram", "g"),
                                            false, false);
    const CDelimitedTextOptions options(2, "", ",", "\"", false, &fields, display, 1, "", 0, false, false,
                                        "");
    CTestItem item(2'000'501, 1, 1);
    std::string error;
    struct Case
    {
        long field;
        const char* text;
        bool answer;
    };
    const std::vector<Case> cases = {
        {12000, "\"Rolled oats\"", true},
        {12001, "x", true},
        {12011, "x", true},
        {12002, "1/2", true},
        {12003, "cup", true},
        {12005, "", true},
        {12010, "a note", true},
        {12018, "Oats", true},
        {12004, "anything", false},
        {11999, "x", false},
    };
    // All cases go into the same item, so the checks after the loop see the combined result. The
    // answer only says whether the field number is accepted, and 12001 and 12011 are accepted with
    // any text given here.
    for (const Case& c : cases)
        EXPECT_EQ(item.SetFieldFromText(c.field, c.text, options, error), c.answer) << c.field;
    EXPECT_EQ(item.GetName(), "Rolled oats");
    // "1/2" is read as a fraction, and "cup" is looked up by name to give a measure key.
    EXPECT_DOUBLE_EQ(item.GetAmountQuantity().GetValue(), 0.5);
    EXPECT_EQ(item.GetAmountMeasureKey(), kCup);
    EXPECT_EQ(item.GetUlvoCode(), -1);
    EXPECT_EQ(item.GetNote(), "a note");
    EXPECT_EQ(item.GetCommonName(), "Oats");

    item.SetFieldFromText(12005, "12", options, error);
    EXPECT_EQ(item.GetUlvoCode(), 12);
    // Unreadable text does not leave the previous value in place: the quantity goes from 0.5 to -1
    // and the measure from kCup to 0.
    item.SetFieldFromText(12002, "lots", options, error);
    EXPECT_EQ(item.GetAmountQuantity().GetValue(), -1);
    item.SetFieldFromText(12003, "no such measure", options, error);
    EXPECT_EQ(item.GetAmountMeasureKey(), 0);
}

TEST(FoodlistItem, ValidateChecksAmountReferenceKindAndKey)
{
    foodmodel_test::MeasureTableScope measures;
    struct Case
    {
        int itemType;
        int foodType;
        bool valid;
    };
    // Each item type accepts only certain food types. Type 9 takes 1 and 2 but not 7, type 11
    // takes 7 but not 1, and type 18 is refused even with food type 2, which 9, 10, 20 and 21
    // accept.
    const std::vector<Case> cases = {
        {9, 1, true},   {9, 2, true},   {9, 7, false},  {10, 2, true},  {11, 7, true},
        {11, 1, false}, {13, 8, true},  {13, 12, true}, {13, 7, false}, {20, 2, true},
        {21, 2, true},  {20, 1, false}, {18, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemType) + " holding " + std::to_string(c.foodType));
        auto food = std::make_unique<CTypedFood>(2'000'700, c.foodType);
        CTestItem item(2'000'700, 1, c.foodType, std::move(food), c.itemType);
        item.SetAmount(CMeasuredQuantity(1, kGram));
        EXPECT_EQ(item.Validate(), c.valid);
    }

    CTestItem item(2'000'700, 1, 1, std::make_unique<CTypedFood>(2'000'700, 1));
    item.SetAmount(CMeasuredQuantity(1, kGram));
    // Proves that the item is valid to begin with, so each refusal below can be put down to the
    // one thing changed before it.
    ASSERT_TRUE(item.Validate());
    item.SetFoodlistItemKey(0);
    EXPECT_FALSE(item.Validate());
    // A nonzero key goes back in first, so that key 0 cannot be the cause of the next refusal.
    item.SetFoodlistItemKey(5);
    item.GetFood()->SetYieldKey(2); // the food no longer matches the reference
    EXPECT_FALSE(item.Validate());

    CTestItem noAmount(2'000'700, 1, 1);
    EXPECT_FALSE(noAmount.Validate());
}

TEST(FoodlistItem, CopyFromClonesTheFoodOrChangesNothing)
{
    foodmodel_test::MeasureTableScope measures;
    foodmodel_test::TestKindScope kind;
    auto food = foodmodel_test::MakeFood(2'000'801);
    food->SetName("Source food");
    CTestItem source(2'000'801, 1, 1, std::move(food));
    source.SetAmount(CMeasuredQuantity(3, kGram));
    source.SetNote("note");
    source.SetDisplayOrder(4);
    source.SetIncludedInAnalysis(false);
    source.SetCommonName("not copied");

    CTestItem target(2'000'900, 1, 1, foodmodel_test::MakeFood(2'000'900));
    // Set while the target holds a food. It shows again once the food is removed further down,
    // which proves that CopyFrom left the item's own common name alone.
    target.SetCommonName("own common");
    ASSERT_TRUE(target.CopyFrom(source));
    ASSERT_NE(target.GetFood(), nullptr);
    // The pointers must differ: if both items held the same food, each would delete it.
    EXPECT_NE(target.GetFood(), source.GetFood());
    EXPECT_EQ(target.GetName(), "Source food");
    EXPECT_EQ(target.GetFoodlistItemKey(), source.GetFoodlistItemKey());
    EXPECT_EQ(target.GetNote(), "note");
    EXPECT_EQ(target.GetDisplayOrder(), 4);
    EXPECT_FALSE(target.IsIncludedInAnalysis());
    EXPECT_DOUBLE_EQ(target.GetAmountQuantity().GetValue(), 3);
    target.SetFood(nullptr);
    EXPECT_EQ(target.GetCommonName(), "own common");

    // The cast depends on MakeFood having produced a CTestFood. With the flag set, copying this
    // food fails, which is the one step of CopyFrom that can go wrong here.
    static_cast<foodmodel_test::CTestFood*>(source.GetFood())->failCopy = true;
    CTestItem unchanged(2'000'900, 1, 1, foodmodel_test::MakeFood(2'000'900));
    // Keeps the address, so the check below proves that the very same food is still held and not
    // an equal replacement.
    CBaseFoodInterface* held = unchanged.GetFood();
    EXPECT_FALSE(unchanged.CopyFrom(source));
    EXPECT_EQ(unchanged.GetFood(), held);
    EXPECT_NE(unchanged.GetNote(), "note");

    // Duplicating has to copy the food as well, so with the flag still set it gives null and not
    // an item without its food.
    auto copy = source.DuplicateWithNewKey();
    EXPECT_EQ(copy, nullptr);
}

TEST(FoodlistItem, ReplacingAFoodItDoesNotOwnLeavesItAlive)
{
    foodmodel_test::MeasureTableScope measures;
    auto owned = MakeIngredient(2'000'501, Oats());
    CTestItem item(2'000'501, 1, 1);
    // Ownership has to be given up before the food is set, because `owned` deletes the food
    // itself. The item is declared after it and so is destroyed first, while the food still
    // exists.
    item.SetOwnsFood(false);
    item.SetFood(owned.get());
    item.SetFood(nullptr);
    // Still usable: the item did not delete it.
    EXPECT_EQ(owned->GetName(), "Oats");
    item.SetFood(owned.get());
    // Releasing is the second way to part with the food, and it must leave the food alive just as
    // setting null does.
    item.ReleaseFood();
    EXPECT_EQ(owned->GetName(), "Oats");
}

TEST(FoodlistItem, CostOfTheAmount)
{
    FoodlistKindsScope kinds;
    StoredFood stored = Oats();
    auto ingredient = MakeIngredient(2'000'501, stored);
    CCost cost;
    // The price is 2.0 per 100 g, so 50 g cost 2.0 * 50 / 100 = 1.0.
    cost.Set(100, kGram, 2.0);
    ingredient->SetCost(cost);
    auto item = MakeItem(std::move(ingredient), 50, kGram);
    EXPECT_NEAR(item->CalculateCost(), 1.0, 1e-9);

    // A food whose cost record is "per whole item, not priced" works out its
    // own cost: a foodlist sums its items.
    auto list = MakeFoodlist(2'000'600);
    // AddFoodlistItem is given a named pointer of the base type, so the item is converted to one
    // before the call.
    std::unique_ptr<CFoodlistItem> inner = std::move(item);
    ASSERT_TRUE(list->AddFoodlistItem(inner, CFoodlist::kAppend, -1));
    // Read before the list is moved into the outer item, since `list` is empty after that. One
    // whole list then costs the same 1.0 as the single item inside it.
    const double listCost = list->CalculateCost();
    EXPECT_NEAR(listCost, 1.0, 1e-9);
    auto outer = MakeItem(std::move(list), 1, kWholeItem);
    EXPECT_NEAR(outer->CalculateCost(), listCost, 1e-9);
}

TEST(FoodlistItemFactory, MakesItemsOfItsDataTypeOnceTheKindIsEntered)
{
    FoodlistKindsScope kinds;
    CRecipeItemFactory recipeItems;
    EXPECT_EQ(recipeItems.GetItemDataType(), 9);
    std::unique_ptr<CFoodlistItem> item = recipeItems.CreateNewItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDataType(), 9);
    // On the factory, GetItemDataType gives 9, the kind of item it makes. On the new item the
    // method of the same name starts at 0, and 9 is found under GetDataType.
    EXPECT_EQ(item->GetItemDataType(), 0);
    EXPECT_EQ(item->GetYieldKey(), 1);

    CItemKey reference(2'000'501, 1, 1);
    item = recipeItems.CreateItem(reference);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKey(), 2'000'501);

    // Kinds not entered give nothing; a data type whose kind is not an item
    // gives nothing either.
    EXPECT_EQ(CLabelItemFactory().CreateNewItem(), nullptr);
    EXPECT_EQ(CPersonMealItemFactory().GetItemDataType(), 10);
    EXPECT_EQ(CPersonIntakeItemFactory().GetItemDataType(), 11);
    EXPECT_EQ(CPersonDietLogItemFactory().GetItemDataType(), 13);
    EXPECT_EQ(CLabelItemProxyFactory().GetItemDataType(), 21);
    CFoodlistItemFactory ingredients(1);
    EXPECT_EQ(ingredients.CreateNewItem(), nullptr);
}
