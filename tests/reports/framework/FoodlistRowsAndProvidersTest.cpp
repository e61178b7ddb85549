// The item rows of a recipe as its sub-recipes' display modes place them,
// the rows of a person's diet log as its days' and meals' display modes
// place them, the values the nutrient-list reports ask of a recipe, an
// ingredient and a person, and the label option's row questions the
// label-rounded amounts rest on.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/framework/NutrientListProviders.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using korvana::test::BackendTest;
using namespace reports_test;

namespace {

constexpr int kEnergy = 0;
constexpr int kSodium = 60;
// Joined as bits, so one request asks for amounts after both the cooked yield and the losses.
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

// Offers a stored recipe of five ingredients whose last one is a sub-recipe. One test reads it as
// rows under each display mode, the other as a single serving in the nutrient-list report, so the
// weights matter as much as the order of the ingredients.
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
        // The row test reaches the sub-recipe by index 4, so a recipe that came back with fewer
        // items has to stop here.
        ASSERT_EQ(loaded->GetFoodlist()->GetFoodlistItemCount(), 5);
    }
    void TearDown() override
    {
        // The recipe goes while the store it was loaded from is still open. After a skipped SetUp
        // the pointers are null and resetting them does nothing.
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
};

// Lists the top level only. Children are left out, so the size of the result is the number of
// top-level records.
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
    // Mode 3 has no named constant here and is expected to give the same rows as mode 0.
    const struct
    {
        int mode;
        int records;  // top-level records
        int children; // child records of the sub-recipe's own row, -1 without one
        // Rows count the children as well as the top-level records. Mode 0 has 5 + 2 = 7. With
        // items only, the topping's row gives way to its two items, 4 + 2 = 6. With the row only,
        // 5 remain.
        int rows;
    } cases[] = {
        {0, 5, 2, 7}, {kFoodlistShowItemsOnly, 6, -1, 6}, {kFoodlistShowRowOnly, 5, 0, 5}, {3, 5, 2, 7}};
    CFoodlist* topping = loaded->GetFoodlist()->GetFoodlistItem(4)->GetFoodlist();
    ASSERT_NE(topping, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        topping->SetDisplayMode(c.mode);
        CXTPReportControl control;
        // Declared after the control it is attached to, so it is destroyed first, while the
        // control still exists.
        CFoodlistItemsReportHandler handler(loaded.get());
        handler.SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnTotalWeight});
        handler.Attach(&control, nullptr, nullptr);
        // The control is new and has no columns yet, so the hint asks for them along with the
        // rows. A result of 1 means the refresh was done.
        ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);
        std::vector<std::string> names = Names(control.GetRecords());
        ASSERT_EQ(static_cast<int>(names.size()), c.records);
        // The first four ingredients must stay in place in each mode, and six letters are enough
        // to tell them apart.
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
    // Asks for the energy of 100 g, the base for the expected serving: 155 g is 1.55 times that.
    CNutrientFormatOption hundred(100, kGram, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double energy100 = loaded->GetNutrientValue(kEnergy, hundred);
    ASSERT_GT(energy100, 0);
    // Both start as true so that a false afterwards must have been written by the report.
    bool storedMark = true;
    bool incomplete = true;
    // One serving of 155 g.
    EXPECT_NEAR(recipe.GetNutrientValue(kEnergy, storedMark, incomplete), energy100 * 1.55, 1e-9 * energy100);
    EXPECT_FALSE(storedMark);
    EXPECT_NEAR(recipe.GetDefaultNutrientValue(kEnergy, storedMark), energy100 * 1.55, 1e-9 * energy100);
    // -1 stands for "no figure", which keeps it apart from a real amount of 0. Neither a recipe
    // nor an ingredient has a recommendation of its own.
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

    // A report without an ingredient must answer -1 instead of reaching through the null pointer.
    CIngredientNutrientListReport none(nullptr);
    EXPECT_EQ(none.GetNutrientValue(kEnergy, storedMark, incomplete), -1);
    EXPECT_EQ(none.GetDefaultNutrientValue(kEnergy, storedMark), -1);
}

KORVANA_ON_BOTH_BACKENDS(FoodlistRowsOverStoredRecipe);

// A person built in code whose diet log holds foods of the fixture database:
// Monday with a breakfast of apples and milk and a lunch of almonds,
// Tuesday with a breakfast of apples.
class PersonDietOverStoredFoods : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // Registering changes a table that outlives this test and hands back what was there
        // before. That is kept for TearDown and is done before the first day or meal item is
        // created.
        kinds = CPersonDietLog::RegisterKinds();
        person = std::make_unique<CPerson>(CItemKey(2'000'500, 1, CPerson::kDataType));
        // The lists have to exist before days and foods can be added to the person.
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Anna");
        person->GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
        monday = Day("Monday", 2);
        tuesday = Day("Tuesday", 3);
        ASSERT_NE(monday, nullptr);
        ASSERT_NE(tuesday, nullptr);
        // No meal is created by hand: the meal type given with each food decides which meal of the
        // day it falls under.
        Eat(monday, kApple, 200, kBreakfast);
        Eat(monday, kMilk, 120, kBreakfast);
        Eat(monday, kAlmonds, 15, kLunch);
        Eat(tuesday, kApple, 100, kBreakfast);
    }
    void TearDown() override
    {
        person.reset();
        // An empty map means SetUp stopped before registering, so there is nothing to put back.
        // The person is released first, while the kinds it was built with are still registered.
        if (!kinds.empty())
            CPersonDietLog::RestoreKinds(kinds);
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    static constexpr int kBreakfast = 1;
    static constexpr int kLunch = 3;

    CFoodlistItem* Day(const char* name, int dayOfMonth)
    {
        // The braces zero the fields that are not set below, such as the minutes and the day of
        // the week.
        SYSTEMTIME date{};
        date.wYear = 2025;
        date.wMonth = 6;
        date.wDay = static_cast<WORD>(dayOfMonth);
        date.wHour = 12;
        return person->AddDay(name, date);
    }
    void Eat(CFoodlistItem* day, int food, double grams, int mealType)
    {
        std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
        // A failed ASSERT in a helper leaves only the helper. SetUp would go on to the next food,
        // with the failure already recorded.
        ASSERT_NE(item, nullptr);
        item->SetItemKey(food, 1, 1);
        item->SetFood(stored.Load(food, 1));
        ASSERT_TRUE(item->SetAmount(CMeasuredQuantity(grams, kGram)));
        item->SetMealType(mealType);
        // The day's key ties the food to its day, and the meal type above to its meal. Both have
        // to be set before the item is handed to the person, who files it by them.
        item->SetIntakeKey(day->GetKey());
        ASSERT_TRUE(person->AddDietLogItem(item, 0, -1));
    }
    // The energy of grams of a food as the fixture stores it.
    double Energy(int food, double grams) const
    {
        // Loads the food afresh, so the expected energies never pass through the diet log under
        // test.
        std::unique_ptr<CBaseFoodInterface> loaded = stored.Load(food, 1);
        CNutrientFormatOption request(grams, kGram, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
        return loaded->GetNutrientValue(kEnergy, request);
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    std::unique_ptr<CPerson> person;
    // Not owned: the days belong to the person, and both pointers dangle once the person is reset.
    CFoodlistItem* monday = nullptr;
    CFoodlistItem* tuesday = nullptr;
};

// The rows as a tree of names (the column after the days' check boxes):
// "name[children]".
std::string Tree(CXTPReportRecords* records)
{
    std::string tree;
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        if (!tree.empty())
            tree += ",";
        // Cell 0 is the check box, so the name is in cell 1. Cut to six characters, "Milk,
        // whole..." becomes "Milk, " and "Nuts, almonds" becomes "Nuts, ", which is why the
        // expected trees hold a comma and a blank that belong to the name and do not separate
        // rows.
        tree += record->GetItem(1)->GetCaption(nullptr).toStdString().substr(0, 6);
        if (record->GetChilds()->GetCount() > 0)
            tree += "[" + Tree(record->GetChilds()) + "]";
    }
    return tree;
}

TEST_P(PersonDietOverStoredFoods, DaysMealsAndFoodsStandAsTheirDisplayModesPlaceThem)
{
    // Neither the uncounted day nor the uncounted milk loses its row.
    tuesday->SetIncludedInAnalysis(false);
    // Reads as first day, its first meal (breakfast), and the second food in it, the milk.
    person->GetIntake(0)->GetFoodlistItem(0)->GetFoodlist()->GetFoodlistItem(1)->SetIncludedInAnalysis(false);
    // A level that is switched off hands its children up to the level above. With days off and
    // meals on, the breakfasts of both days stand side by side and are not merged; with both off,
    // the foods form one flat list in day order, so apples appear twice.
    const struct
    {
        bool days;
        bool meals;
        const char* tree;
    } cases[] = {
        {true, true, "Monday[Breakf[Apples,Milk, ],Lunch[Nuts, ]],Tuesda[Breakf[Apples]]"},
        {true, false, "Monday[Apples,Milk, ,Nuts, ],Tuesda[Apples]"},
        {false, true, "Breakf[Apples,Milk, ],Lunch[Nuts, ],Breakf[Apples]"},
        {false, false, "Apples,Milk, ,Nuts, ,Apples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        person->SetDayDisplayMode(c.days);
        person->SetMealDisplayMode(c.meals);
        CXTPReportControl control;
        CFoodlistItemsReportHandler handler(person.get());
        handler.SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnTotalWeight});
        handler.SetNutrientKeys({kEnergy});
        handler.Attach(&control, nullptr, nullptr);
        ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);
        // Check box, name, total weight and energy. The box column comes first without being asked
        // for, which moves the name to 1, where the tree is drawn, and the energy to 3.
        ASSERT_EQ(control.GetColumns()->GetCount(), 4);
        EXPECT_TRUE(control.GetColumns()->GetAt(1)->IsTreeColumn());
        EXPECT_FALSE(control.GetColumns()->GetAt(0)->IsTreeColumn());
        EXPECT_EQ(Tree(control.GetRecords()), c.tree);
        // Without day rows the top-level records are meals or foods, and the checks below do not
        // apply to them.
        if (!c.days)
            continue;
        // Each day's row: its box says whether it counts, and its energy is
        // that of the foods eaten that day; no other row has a box.
        const struct
        {
            // Monday leaves out the milk, which was set not to count. Tuesday itself does not
            // count, yet its row still shows the energy of its 100 g of apples.
            bool counted;
            double energy;
        } days[] = {{true, Energy(kApple, 200) + Energy(kAlmonds, 15)}, {false, Energy(kApple, 100)}};
        for (int d = 0; d < 2; ++d) {
            CXTPReportRecord* day = control.GetRecords()->GetAt(d);
            EXPECT_TRUE(day->GetItem(0)->HasCheckbox()) << d;
            EXPECT_EQ(day->GetItem(0)->IsChecked(), days[d].counted) << d;
            // The figure is read back from the displayed text, so the tolerance allows for
            // rounding to one decimal, up to 0.05 off, plus a little slack.
            EXPECT_NEAR(std::stod(day->GetItem(3)->GetCaption(nullptr).toStdString()), days[d].energy, 0.051)
                << d;
            // This is a meal or a food depending on the meal mode, and neither may have a box.
            CXTPReportRecord* first = day->GetChilds()->GetAt(0);
            EXPECT_FALSE(first->GetItem(0)->HasCheckbox()) << d;
        }
    }
    person->SetDayDisplayMode(true);
    person->SetMealDisplayMode(true);
}

TEST_P(PersonDietOverStoredFoods, NutrientListValuesAreTheAverageOfTheDaysThatCount)
{
    const double mondayEnergy = Energy(kApple, 200) + Energy(kMilk, 120) + Energy(kAlmonds, 15);
    const double tuesdayEnergy = Energy(kApple, 100);
    ASSERT_GT(tuesdayEnergy, 0);
    CPersonNutrientListReport report(person.get());
    // The sum is divided by the days that count, not by the days in the log: with Tuesday left out
    // the result is Monday's full energy, not half of it. With no day counting there is nothing to
    // divide, and the answer is -1 instead of 0.
    const struct
    {
        bool monday;
        bool tuesday;
        double energy;
    } cases[] = {{true, true, (mondayEnergy + tuesdayEnergy) / 2},
                 {true, false, mondayEnergy},
                 {false, true, tuesdayEnergy},
                 {false, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        monday->SetIncludedInAnalysis(c.monday);
        tuesday->SetIncludedInAnalysis(c.tuesday);
        bool storedMark = true;
        bool incomplete = true;
        EXPECT_NEAR(report.GetNutrientValue(kEnergy, storedMark, incomplete), c.energy, 1e-9 * mondayEnergy);
        EXPECT_FALSE(storedMark);
        EXPECT_FALSE(incomplete);
        // The call before has just set this to false, so it is raised again to see the second
        // method write it too.
        storedMark = true;
        EXPECT_NEAR(report.GetDefaultNutrientValue(kEnergy, storedMark), c.energy, 1e-9 * mondayEnergy);
        EXPECT_FALSE(storedMark);
    }
    monday->SetIncludedInAnalysis(true);
    tuesday->SetIncludedInAnalysis(true);

    // The person's own figure: the user's override, else the calculated one.
    constexpr int kCarbohydrate = 2;
    // Read without regard to an override, so it can serve as the expected value both before one is
    // set and as proof that 300 is not simply the calculated figure.
    const double calculated = person->GetRecommendationValue(kCarbohydrate, CPerson::kCalculatedOnly);
    ASSERT_GT(calculated, 0);
    EXPECT_EQ(report.GetRecommendation(kCarbohydrate), calculated);
    ASSERT_TRUE(person->SetRecommendationOverride(kCarbohydrate, 300, 0));
    EXPECT_EQ(report.GetRecommendation(kCarbohydrate), 300);
    ASSERT_TRUE(person->RemoveRecommendationOverride(kCarbohydrate));

    // Without days, or without a person, there is nothing to show.
    CPerson empty(CItemKey(2'000'501, 1, CPerson::kDataType));
    ASSERT_TRUE(empty.CreateLists());
    bool storedMark = false;
    bool incomplete = false;
    // The cast is needed because a bare nullptr has a type of its own, and the list could not
    // settle on one element type.
    for (CPerson* who : {&empty, static_cast<CPerson*>(nullptr)}) {
        report.SetPerson(who);
        EXPECT_EQ(report.GetNutrientValue(kEnergy, storedMark, incomplete), -1);
        EXPECT_EQ(report.GetDefaultNutrientValue(kEnergy, storedMark), -1);
    }
    // The loop ended with the null person, so this asks for a recommendation when there is no
    // person at all. Changing the order of the loop would change what is tested here.
    EXPECT_EQ(report.GetRecommendation(kCarbohydrate), -1);
}

KORVANA_ON_BOTH_BACKENDS(PersonDietOverStoredFoods);

TEST(LabelNutrientRows, RowFlagsAndPlainRowsOfTheAdultTable)
{
    CLabelOptionUSAdult adult;
    // Flags 1 and 1024 are separate bits, and key 25 carries both. "Plain" is not just the
    // opposite of flag 1: key 58 has a row without the flag and is plain, while 999 has no row and
    // is neither.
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
