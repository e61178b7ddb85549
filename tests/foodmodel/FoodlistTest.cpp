#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace foodlist_test;

namespace {

StoredFood Food(const std::string& name, double grams, std::map<int, double> values)
{
    StoredFood food;
    food.name = name;
    food.grams = grams;
    food.values = std::move(values);
    return food;
}

// Appends an item of grams of a food made from the stored data.
CFoodlistItem* Add(CFoodlist& list, int key, const StoredFood& stored, double grams)
{
    std::unique_ptr<CFoodlistItem> item = MakeItem(MakeIngredient(key, stored), grams, kGram);
    CFoodlistItem* raw = item.get();
    EXPECT_TRUE(list.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    return item ? nullptr : raw;
}

double Value(CFoodlist& list, int key, double grams, int valueSource, bool* incomplete = nullptr,
             bool* stored = nullptr)
{
    CNutrientFormatOption request(grams, kGram, 6, valueSource);
    request.Incomplete = true; // the computation starts afresh
    const double value = list.GetNutrientValue(key, request);
    if (incomplete != nullptr)
        *incomplete = request.Incomplete;
    if (stored != nullptr)
        *stored = request.IsStoredValue();
    return value;
}

std::vector<std::string> Names(const CFoodlist& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i)
        names.push_back(list.GetFoodlistItem(i)->GetName());
    return names;
}

} // namespace

TEST(Foodlist, ValueSources)
{
    FoodlistKindsScope kinds;
    auto list = MakeFoodlist();
    Add(*list, 2'000'001, Food("A", 100, {{kProtein, 6}, {kFat, 2}}), 100);
    Add(*list, 2'000'002, Food("B", 100, {{kProtein, 4}}), 100);
    list->SetNutrientValue(kProtein, 0); // stored protein: 0 per 100 g

    struct Case
    {
        int key;
        int valueSource;
        double expected;
        bool stored;
    };
    const std::vector<Case> cases = {
        {kProtein, 1, 0, true},   // stored values win, also when they are 0
        {kProtein, 2, 0, true},   // stored only
        {kProtein, 4, 10, false}, // the sum of the items at 200 g, asked for 200 g
        {kFat, 1, 2, false},      // nothing stored: the sum
        {kFat, 2, -1, true},      // nothing stored, stored only
        {kFat, 3, -1, false},     // no such source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from source " + std::to_string(c.valueSource));
        bool stored = !c.stored;
        EXPECT_DOUBLE_EQ(Value(*list, c.key, 200, c.valueSource, nullptr, &stored), c.expected);
        EXPECT_EQ(stored, c.stored);
    }
    // The average per included item: 2 g fat over two items.
    EXPECT_DOUBLE_EQ(list->GetAverageNutrientValue(kFat, 1), 1);
    EXPECT_EQ(list->GetAverageNutrientValue(1012, 1), -1);
    list->SetNutrientValue(kFat, 3);
    EXPECT_DOUBLE_EQ(Value(*list, kFat, 50, 2), 1.5); // 3 per 100 g
}

TEST(Foodlist, WeightAndIncompleteSums)
{
    FoodlistKindsScope kinds;
    auto empty = MakeFoodlist(2'000'300);
    CNutrientFormatOption whole(1, kWholeItem, 6, 1);
    EXPECT_DOUBLE_EQ(empty->GetWeight(whole), 0);
    bool incomplete = true;
    EXPECT_EQ(Value(*empty, kProtein, 100, 4, &incomplete), -1);
    EXPECT_FALSE(incomplete);

    auto list = MakeFoodlist();
    Add(*list, 2'000'001, Food("A", 100, {{kProtein, 6}}), 100);
    CFoodlistItem* excluded = Add(*list, 2'000'002, Food("B", 100, {{kFat, 1}}), 50);
    excluded->SetIncludedInAnalysis(false);
    // Every item weighs in, included or not.
    EXPECT_DOUBLE_EQ(list->GetWeight(whole), 150);
    // The excluded item lacks protein but marks nothing.
    EXPECT_DOUBLE_EQ(Value(*list, kProtein, 150, 4, &incomplete), 6);
    EXPECT_FALSE(incomplete);

    // An included empty sub-foodlist without the value marks nothing either.
    std::unique_ptr<CFoodlistItem> sub = MakeItem(MakeFoodlist(2'000'301), 1, kWholeItem);
    ASSERT_TRUE(list->AddFoodlistItem(sub, CFoodlist::kAppend, -1));
    EXPECT_DOUBLE_EQ(Value(*list, kProtein, 150, 4, &incomplete), 6);
    EXPECT_FALSE(incomplete);

    // An included item without the value does.
    excluded->SetIncludedInAnalysis(true);
    EXPECT_DOUBLE_EQ(Value(*list, kProtein, 150, 4, &incomplete), 6);
    EXPECT_TRUE(incomplete);
    EXPECT_FALSE(Value(*list, kFat, 150, 4, &incomplete) < 0);
    EXPECT_TRUE(incomplete);
}

TEST(Foodlist, SumsAreScaledByTheCookedWholeWeight)
{
    FoodlistKindsScope kinds;
    auto list = MakeFoodlist();
    list->GetPropertyByYieldKey(1)->SetCookedYield(CCookedYield(50, 0));
    Add(*list, 2'000'001, Food("A", 100, {{kProtein, 5}}), 120);
    Add(*list, 2'000'002, Food("B", 100, {{kProtein, 5}}), 80);
    // 200 g raw holding 10 g protein cook down to 100 g: 100 g of the list
    // hold all 10 g, 50 g hold 5 g.
    CNutrientFormatOption whole(1, kWholeItem, 6, 1);
    EXPECT_DOUBLE_EQ(list->GetWeight(whole), 100);
    for (const auto& [grams, protein] :
         std::vector<std::pair<double, double>>{{100, 10}, {50, 5}, {-1, 10}}) {
        CNutrientFormatOption request(1, kWholeItem, 6, 4);
        EXPECT_NEAR(list->GetNutrientValueForWeight(kProtein, grams, request), protein, 1e-9) << grams;
    }
    // Asking for 100 g of the list by amount applies the cooked yield to the
    // amount as well: 50 g.
    EXPECT_NEAR(Value(*list, kProtein, 100, 4), 5, 1e-9);

    // Scaling to an amount scales every item by target / raw total.
    list->ScaleToAmount(CMeasuredQuantity(400, kGram));
    EXPECT_DOUBLE_EQ(list->GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 240);
    EXPECT_DOUBLE_EQ(list->GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 160);
    list->ScaleBy(0);
    EXPECT_DOUBLE_EQ(list->GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 240);
}

TEST(Foodlist, AddModesRenumberAndRefuseInvalidItems)
{
    FoodlistKindsScope kinds;
    struct Case
    {
        const char* what;
        int mode;
        int index;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"append", 0, 0, {"A", "B", "C", "N"}},
        {"insert at 0", 1, 0, {"N", "A", "B", "C"}},
        {"insert at 2", 1, 2, {"A", "B", "N", "C"}},
        {"insert at the count appends", 1, 3, {"A", "B", "C", "N"}},
        {"insert at -1 appends", 1, -1, {"A", "B", "C", "N"}},
        {"an unknown mode adds nothing", 7, 0, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = MakeFoodlist();
        for (const char* name : {"A", "B", "C"})
            Add(*list, 2'000'001, Food(name, 100, {}), 10);
        std::unique_ptr<CFoodlistItem> item =
            MakeItem(MakeIngredient(2'000'002, Food("N", 100, {})), 5, kGram);
        EXPECT_TRUE(list->AddFoodlistItem(item, c.mode, c.index));
        EXPECT_EQ(Names(*list), c.expected);
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i) {
            EXPECT_EQ(list->GetFoodlistItem(i)->GetDisplayOrder(), i);
            EXPECT_EQ(list->GetFoodlistItem(i)->GetParentKey(), list->GetKey());
        }
    }

    auto list = MakeFoodlist();
    std::unique_ptr<CFoodlistItem> first = MakeItem(MakeIngredient(2'000'001, Food("A", 100, {})), 5, kGram);
    std::unique_ptr<CFoodlistItem> insert = MakeItem(MakeIngredient(2'000'001, Food("B", 100, {})), 5, kGram);
    EXPECT_TRUE(list->AddFoodlistItem(insert, CFoodlist::kInsert, 0)); // on an empty list: appended
    EXPECT_EQ(Names(*list), std::vector<std::string>{"B"});
    const int key = list->GetFoodlistItem(0)->GetFoodlistItemKey();
    list->AddFoodlistItem(first, CFoodlist::kAppend, 0);

    // Replace: the item of the same foodlist item key takes its place.
    std::unique_ptr<CFoodlistItem> replacement =
        MakeItem(MakeIngredient(2'000'009, Food("R", 100, {})), 5, kGram);
    replacement->SetFoodlistItemKey(key);
    EXPECT_TRUE(list->AddFoodlistItem(replacement, CFoodlist::kReplace, 0));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"R", "A"}));
    EXPECT_EQ(replacement, nullptr);
    // No item of that key: nothing is added and the caller keeps the item.
    std::unique_ptr<CFoodlistItem> stray = MakeItem(MakeIngredient(2'000'009, Food("S", 100, {})), 5, kGram);
    EXPECT_TRUE(list->AddFoodlistItem(stray, CFoodlist::kReplace, 0));
    EXPECT_NE(stray, nullptr);
    EXPECT_EQ(list->GetFoodlistItemCount(), 2);

    // An invalid item (no amount) is not taken, and the answer is still true.
    std::unique_ptr<CFoodlistItem> invalid = std::make_unique<CTestItem>(2'000'001, 1, 1);
    EXPECT_TRUE(list->AddFoodlistItem(invalid, CFoodlist::kAppend, 0));
    EXPECT_NE(invalid, nullptr);
    std::unique_ptr<CFoodlistItem> none;
    EXPECT_TRUE(list->AddFoodlistItem(none, CFoodlist::kAppend, 0));
    EXPECT_EQ(list->GetFoodlistItemCount(), 2);
}

TEST(Foodlist, CircularReferencesAreRefused)
{
    FoodlistKindsScope kinds;
    auto outer = MakeFoodlist(2'000'100);
    Add(*outer, 2'000'001, Food("A", 100, {}), 10);

    // The list itself as an item.
    std::unique_ptr<CBaseFoodInterface> self = outer->Clone();
    ASSERT_NE(self, nullptr);
    std::unique_ptr<CFoodlistItem> item = MakeItem(std::move(self), 1, kWholeItem);
    EXPECT_FALSE(outer->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    EXPECT_NE(item, nullptr);

    // A recipe that holds this recipe two levels down.
    auto middle = MakeFoodlist(2'000'200);
    auto inner = MakeFoodlist(2'000'300);
    std::unique_ptr<CFoodlistItem> again = MakeItem(outer->Clone(), 1, kWholeItem);
    // The inner list does not know the outer one, so it takes the copy.
    ASSERT_TRUE(inner->AddFoodlistItem(again, CFoodlist::kAppend, -1));
    ASSERT_EQ(again, nullptr);
    std::unique_ptr<CFoodlistItem> innerItem = MakeItem(std::move(inner), 1, kWholeItem);
    ASSERT_TRUE(middle->AddFoodlistItem(innerItem, CFoodlist::kAppend, -1));
    std::unique_ptr<CFoodlistItem> middleItem = MakeItem(std::move(middle), 1, kWholeItem);
    EXPECT_FALSE(outer->AddFoodlistItem(middleItem, CFoodlist::kAppend, -1));
    EXPECT_EQ(outer->GetFoodlistItemCount(), 1);

    // A sub-recipe without the outer one is fine.
    std::unique_ptr<CFoodlistItem> plain = MakeItem(MakeFoodlist(2'000'400), 1, kWholeItem);
    EXPECT_TRUE(outer->AddFoodlistItem(plain, CFoodlist::kAppend, -1));
    EXPECT_EQ(outer->GetFoodlistItemCount(), 2);
}

TEST(Foodlist, CopyKeysAndFinding)
{
    FoodlistKindsScope kinds;
    auto five = MakeFoodlist(2'000'100);
    for (const char* name : {"A", "B", "C", "D", "E"})
        Add(*five, 2'000'001, Food(name, 100, {}), 10);
    auto two = MakeFoodlist(2'000'200);
    Add(*two, 2'000'002, Food("X", 100, {}), 10);
    // A sub-recipe whose item keys must survive re-keying.
    auto sub = MakeFoodlist(2'000'300);
    Add(*sub, 2'000'003, Food("S", 100, {}), 10);
    const int subKey = sub->GetFoodlistItem(0)->GetFoodlistItemKey();
    std::unique_ptr<CFoodlistItem> subItem = MakeItem(std::move(sub), 1, kWholeItem);
    ASSERT_TRUE(two->AddFoodlistItem(subItem, CFoodlist::kAppend, -1));

    ASSERT_TRUE(five->CopyFrom(*two));
    EXPECT_EQ(five->GetFoodlistItemCount(), 2);
    EXPECT_EQ(Names(*five), Names(*two));

    int index = -1;
    EXPECT_NE(two->FindFoodlistItem(subKey, index, true), nullptr);
    EXPECT_EQ(index, 0); // inside the sub-recipe
    EXPECT_EQ(two->FindFoodlistItem(subKey, index, false), nullptr);
    EXPECT_EQ(index, -1);
    int position = 0;
    EXPECT_NE(two->FindFoodlistItemByFoodKey(2'000'002, position, false), nullptr);
    std::vector<CFoodlistItem*> found;
    EXPECT_EQ(five->FindAllFoodlistItemsByFoodKey(2'000'002, found, false), 1);

    const int firstKey = two->GetFoodlistItem(0)->GetFoodlistItemKey();
    two->AssignNewKeys();
    EXPECT_NE(two->GetFoodlistItem(0)->GetFoodlistItemKey(), firstKey);
    EXPECT_EQ(two->GetFoodlistItem(1)->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey(), subKey);

    EXPECT_EQ(two->RemoveFoodlistItem(subKey, true), 0);
    EXPECT_EQ(two->GetFoodlistItem(1)->GetFoodlist()->GetFoodlistItemCount(), 0);
    EXPECT_EQ(two->RemoveFoodlistItemAt(5), -1);
    EXPECT_EQ(two->RemoveFoodlistItemAt(0), 0);
    EXPECT_EQ(two->GetFoodlistItemCount(), 1);
}

TEST(Foodlist, CaloriePercents)
{
    FoodlistKindsScope kinds;
    auto list = MakeFoodlist();
    Add(*list, 2'000'001,
        Food("A", 100,
             {{kEnergy, 130}, {kProtein, 10}, {2, 0}, {kFat, 10}, {18, 4}, {19, 3}, {20, 1}, {21, 0}}),
        100);
    double protein = 0, carbohydrate = 0, fat = 0, alcohol = 0;
    list->GetCaloriePercents(protein, carbohydrate, fat, alcohol);
    EXPECT_NEAR(protein, 30.8, 0.05);
    EXPECT_NEAR(fat, 69.2, 0.05);
    EXPECT_DOUBLE_EQ(carbohydrate, 0);
    EXPECT_DOUBLE_EQ(alcohol, 0);
    EXPECT_NEAR(protein + fat, 100, 1e-9);

    double saturated = 0, mono = 0, poly = 0, trans = 0, other = 0;
    list->GetFatCaloriePercents(saturated, mono, poly, trans, other);
    EXPECT_NEAR(saturated, fat * 0.4, 1e-9);
    EXPECT_NEAR(mono, fat * 0.3, 1e-9);
    EXPECT_NEAR(poly, fat * 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(trans, 0);
    EXPECT_NEAR(other, fat * 0.2, 1e-9);
}

TEST(Foodlist, GlycemicIndexFromItemsAndReEntering)
{
    FoodlistKindsScope kinds;
    auto list = MakeFoodlist();
    // Available carbohydrate 20 g with index 50: load 10.
    StoredFood food = Food("A", 100, {{2, 25}, {3, 5}});
    auto ingredient = MakeIngredient(2'000'001, food);
    ingredient->SetGlycemicIndex(50);
    std::unique_ptr<CFoodlistItem> item = MakeItem(std::move(ingredient), 100, kGram);
    ASSERT_TRUE(list->AddFoodlistItem(item, CFoodlist::kAppend, -1));

    bool stored = true;
    EXPECT_NEAR(list->GetGlycemicIndex(1, &stored), 50, 1e-9);
    EXPECT_FALSE(stored);
    EXPECT_NEAR(list->GetGlycemicLoad(), 10, 1e-9);

    // The index the items give is not stored; another one is, and entering
    // it again keeps it.
    list->SetGlycemicIndex(50.4);
    EXPECT_EQ(list->GetGlycemicIndex(2, &stored), -1);
    list->SetGlycemicIndex(70);
    list->SetGlycemicIndex(70);
    EXPECT_EQ(list->GetGlycemicIndex(1, &stored), 70);
    EXPECT_TRUE(stored);

    auto empty = MakeFoodlist(2'000'300);
    empty->SetGlycemicIndex(55);
    empty->SetGlycemicIndex(55);
    EXPECT_EQ(empty->GetGlycemicIndex(2, nullptr), 55);
}

TEST(Foodlist, SortsAreStable)
{
    FoodlistKindsScope kinds;
    auto list = MakeFoodlist();
    struct Row
    {
        const char* name;
        int order;
        double grams;
        int mealType;
        SYSTEMTIME created;
    };
    const std::vector<Row> rows = {
        {"A", 2, 30, 3, foodmodel_test::Utc(2020, 5, 2, 18)},
        {"B", -1, 10, 1, foodmodel_test::Utc(2020, 5, 1, 9)},
        {"C", 2, 30, 2, foodmodel_test::Utc(2020, 5, 2, 6)},
        {"D", 0, 20, 1, foodmodel_test::Utc(2019, 1, 1)},
    };
    for (const Row& row : rows) {
        StoredFood food = Food(row.name, 100, {});
        food.created = row.created;
        CFoodlistItem* item = Add(*list, 2'000'001, food, row.grams);
        ASSERT_NE(item, nullptr);
        static_cast<CTestItem*>(item)->mealType = row.mealType;
    }
    for (int i = 0; i < 4; ++i)
        list->GetFoodlistItem(i)->SetDisplayOrder(rows[static_cast<std::size_t>(i)].order);

    list->SortByDisplayOrder(true);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"B", "D", "A", "C"}));
    // Display orders are left as they were.
    EXPECT_EQ(list->GetFoodlistItem(0)->GetDisplayOrder(), -1);

    list->SortByNutrientValue(1001, false); // by gram weight, heaviest first
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"A", "C", "D", "B"}));

    // Same day, different hours: equal, so A stays before C.
    list->SortByCreateDate(true);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"D", "B", "A", "C"}));

    // A key no item has: all equal, nothing moves.
    list->SortByNutrientValue(-1, true);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"D", "B", "A", "C"}));

    // The meal-type order sorts by increasing type only with the flag cleared;
    // with it set nothing moves.
    list->SortByMealType(true);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"D", "B", "A", "C"}));
    list->SortByMealType(false);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"D", "B", "C", "A"}));

    auto empty = MakeFoodlist(2'000'300);
    empty->SortByDisplayOrder(true);
    EXPECT_EQ(empty->GetFoodlistItemCount(), 0);
}
