// The records of foodlist reports: nesting by the sub-recipe's display
// mode, the row numbering of a build, one row per food with a shared list of
// seen keys, and items left out of the analysis.

#include "reports/framework/FoodlistReport.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/framework/FoodlistRecords.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Runs its tests over a recipe that has been stored and read back: apples, milk and 30 g of a
// sub-recipe made of butter and sugar. A handler with a name and a quantity column and a control
// without a parent are prepared once per test. The tests then call the report's static functions
// on that pair directly and read the result back as indented names, so they check which records
// are built and how they nest, not how they are drawn.
class FoodlistReportRecords : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base class ends only the base's SetUp. Without this check the rest
        // would go on to connect to a backend the test has been skipped for.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        // The topping is saved first because its key is needed here. The minus sign marks the
        // entry as a stored recipe instead of a plain food. 200 + 120 + 30 = 350 g in servings of
        // 175 g make two servings.
        std::unique_ptr<CRecipe> recipe =
            stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}, {-savedTopping->GetKey(), 30}}, 175);
        loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        handler = std::make_unique<CFoodlistItemsReportHandler>(loaded.get());
        // The name has to stay the first column: Describe reads cell 0 of each record as its name.
        handler->SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnQuantity});
        control = std::make_unique<CReportControl>(nullptr);
        handler->UpdateColumns(control.get());
    }
    void TearDown() override
    {
        // The handler was built on a bare pointer to the recipe, so it goes before the recipe, and
        // the recipe goes before the store is closed. TearDown also runs after a skipped or failed
        // SetUp, when these pointers may still be null.
        control.reset();
        handler.reset();
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    CFoodlist& List() { return *loaded->GetFoodlist(); }
    // Index 2 is the third ingredient given in SetUp. Adding one before it there shifts this index
    // and the milk's index 1 used in the tests.
    CFoodlistItem& Topping() { return *List().GetFoodlistItem(2); }
    // Each record as its name, children indented by two blanks.
    static void Describe(CXTPReportRecords* records, const std::string& indent, std::vector<std::string>& out)
    {
        for (int i = 0; i < records->GetCount(); ++i) {
            CXTPReportRecord* record = records->GetAt(i);
            out.push_back(indent + record->GetItem(0)->GetCaption(nullptr).toStdString());
            // A record is written before its children, so the list reads like the expanded grid
            // from top to bottom.
            Describe(record->GetChilds(), indent + "  ", out);
        }
    }
    std::vector<std::string> Records()
    {
        std::vector<std::string> out;
        Describe(control->GetRecords(), "", out);
        return out;
    }
    // The numbers of the items by name, in row order.
    std::vector<std::pair<std::string, int>> Numbers(const CFoodlistReport::DisplayOrders& orders)
    {
        std::vector<std::pair<std::string, int>> numbers;
        for (const auto& [key, number] : orders) {
            int index = -1;
            // The lookup has to reach into the sub-recipe too, since the tests expect numbers for
            // its butter and sugar. A key that is not found shows up as "?" and fails the
            // comparison instead of crashing it.
            CFoodlistItem* item = List().FindFoodlistItem(key, index, true);
            numbers.emplace_back(item != nullptr ? item->GetName() : "?", number);
        }
        std::sort(numbers.begin(), numbers.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        return numbers;
    }

    // Members are destroyed in reverse order of declaration, control first and stored last, which
    // is the same order TearDown uses. Keep it so when adding a member.
    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
    std::unique_ptr<CFoodlistItemsReportHandler> handler;
    std::unique_ptr<CReportControl> control;
};

// Whole captions are compared, so these must match the names in the fixture database to the
// letter.
const std::string kApples = "Apples, raw, with skin";
const std::string kWholeMilk = "Milk, whole, 3.25% milkfat, with added vitamin D";
const std::string kSalted = "Butter, salted";
const std::string kGranulated = "Sugars, granulated";

TEST_P(FoodlistReportRecords, TheSubRecipesDisplayModeDecidesItsRowAndTheRowsAreNumberedInOrder)
{
    struct Case
    {
        int mode;
        std::vector<std::string> records;
        std::vector<std::pair<std::string, int>> numbers;
    };
    // Mode 0 gives the sub-recipe a row with its items nested below, 1 puts the items in its
    // place, and 2 keeps its row alone. Numbers run from 0 in reading order and without gaps: in
    // mode 1 the topping has no row and takes no number, so the butter gets 2 instead of 3.
    const std::vector<Case> cases = {
        {0,
         {kApples, kWholeMilk, "Butter topping", "  " + kSalted, "  " + kGranulated},
         {{kApples, 0}, {kWholeMilk, 1}, {"Butter topping", 2}, {kSalted, 3}, {kGranulated, 4}}},
        {1,
         {kApples, kWholeMilk, kSalted, kGranulated},
         {{kApples, 0}, {kWholeMilk, 1}, {kSalted, 2}, {kGranulated, 3}}},
        {2, {kApples, kWholeMilk, "Butter topping"}, {{kApples, 0}, {kWholeMilk, 1}, {"Butter topping", 2}}},
    };
    // Taken before the first build, to show at the end that the row numbers go into the map handed
    // to the report and not into the items.
    const std::vector<int> displayOrders = {List().GetFoodlistItem(0)->GetDisplayOrder(),
                                            List().GetFoodlistItem(1)->GetDisplayOrder()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Topping().GetFoodlist()->SetDisplayMode(c.mode);
        // Records() lists whatever the control holds, so the rows of the previous mode have to go
        // first. The map below is new in each round for the same reason.
        control->ResetContent(false);
        CFoodlistReport::DisplayOrders orders;
        ASSERT_TRUE(CFoodlistReport::AddFoodlistRows(*handler, control.get(), nullptr, List(), false, nullptr,
                                                     &orders));
        EXPECT_EQ(Records(), c.records);
        EXPECT_EQ(Numbers(orders), c.numbers);
        // The first cell carries the item's own key.
        EXPECT_EQ(control->GetRecords()->GetAt(0)->GetItem(0)->GetItemData(),
                  List().GetFoodlistItem(0)->GetFoodlistItemKey());
    }
    // Building the report leaves the items as they were.
    EXPECT_EQ(List().GetFoodlistItem(0)->GetDisplayOrder(), displayOrders[0]);
    EXPECT_EQ(List().GetFoodlistItem(1)->GetDisplayOrder(), displayOrders[1]);
}

// A sub-recipe that loses weight in cooking shows its items as its raw mix
// scaled to the grams of its row, which is not what makes the cooked row:
// its row says what they weigh and what raw weight the row takes; without a
// loss it says nothing.
TEST_P(FoodlistReportRecords, ASubRecipesRowSaysWhenItsItemsAreRawAmounts)
{
    auto* topping = dynamic_cast<CRecipe*>(Topping().GetFood());
    ASSERT_NE(topping, nullptr);
    const struct
    {
        // The case without a loss must come first: nothing takes the loss off again, so it stays
        // on the topping for the rest of the loop.
        double lost;
        std::string row;
    } cases[] = {
        {0, "Butter topping"},
        {10, "Butter topping (items below: 30 g of its raw mix; the row's 30 g cooked take 33.84 g raw)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        if (c.lost > 0) {
            // A result of 0 means the adjustment was accepted. The losses are calculated before
            // the rows are built because the text of the row names figures that rest on them.
            ASSERT_EQ(topping->SetYieldAdjustment(0, 0, c.lost, kGram, false), 0);
            topping->CalculateYieldLosses();
        }
        control->ResetContent(false);
        ASSERT_TRUE(CFoodlistReport::AddFoodlistRows(*handler, control.get(), nullptr, List(), false, nullptr,
                                                     nullptr));
        EXPECT_EQ(Records(),
                  (std::vector<std::string>{kApples, kWholeMilk, c.row, "  " + kSalted, "  " + kGranulated}));
        // The figures the row names: the items add up to the raw mix it
        // says, and that mix cooks to what it says the row takes.
        double items = 0;
        // The topping was made from 50 + 20 = 70 g, but the copy inside this recipe is scaled to
        // its row of 30 g: about 21.43 g of butter and 8.57 g of sugar.
        for (int i = 0; i < topping->GetFoodlistItemCount(); ++i)
            items += topping->GetFoodlistItem(i)->GetAmountWeight(CNutrientFormatOption::kPlain);
        const double row = Topping().GetAmountWeight(CNutrientFormatOption::kPlain);
        EXPECT_NEAR(items, 30, 1e-9);
        EXPECT_NEAR(row, 30, 1e-9);
        const double finished = topping->GetTotalWeight(CNutrientFormatOption::kApplyCookedYield |
                                                        CNutrientFormatOption::kApplyLosses);
        // With the loss, the 30 g of raw mix finish at about 26.6 g, so 30 g cooked take 30 * 30 /
        // 26.6, or about 33.84 g raw. Without a loss the mix finishes at 30 g and the result is
        // 30. The tolerance matches the two decimals shown in the row.
        EXPECT_NEAR(row * items / finished, c.lost > 0 ? 33.84 : 30, 0.005);
    }
    // Runs only when the variable names a folder. It comes after the loop, so the picture shows
    // the row with the loss.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
        control->Populate();
        control->ExpandAll();
        control->resize(700, 200);
        control->grab().save(shots + QStringLiteral("/recipe-grid-raw-sub-recipe.png"));
    }
}

TEST_P(FoodlistReportRecords, AnItemAsOneRecordOrAsItsRowsOnceEachWithSharedSeenKeys)
{
    control->ResetContent(false);
    // The first flag asks for the item as one record with its items as children. With it off, only
    // the rows of its items are added, and the second flag then limits them to one per food.
    CFoodlistReport::AddItem(*handler, control.get(), &Topping(), true, false, -1, nullptr);
    EXPECT_EQ(Records(), (std::vector<std::string>{"Butter topping", "  " + kSalted, "  " + kGranulated}));

    control->ResetContent(false);
    CLongVector seen;
    // The list holds food keys, not item keys. Sugar counts as seen from the start, so only butter
    // gets a row, and the call adds butter's key to the same list.
    seen.Add(kSugar);
    CFoodlistReport::AddItem(*handler, control.get(), &Topping(), false, true, -1, &seen);
    EXPECT_EQ(Records(), std::vector<std::string>{kSalted});
    EXPECT_TRUE(seen.HasKey(kButter));
    // The same list again: nothing more.
    CFoodlistReport::AddItem(*handler, control.get(), &Topping(), false, true, -1, &seen);
    // The control was not cleared before the second call, so a repeated butter would show here as
    // a second record.
    EXPECT_EQ(Records(), std::vector<std::string>{kSalted});
    // A plain item has no rows of its own.
    control->ResetContent(false);
    CFoodlistReport::AddItem(*handler, control.get(), List().GetFoodlistItem(0), false, false, -1, nullptr);
    EXPECT_TRUE(Records().empty());
}

TEST_P(FoodlistReportRecords, ItemsLeftOutOfTheAnalysisGetNoRow)
{
    // Item 1 is the milk. This build drops an item that does not count, while the rows of a
    // person's diet log keep uncounted days and foods.
    List().GetFoodlistItem(1)->SetIncludedInAnalysis(false);
    control->ResetContent(false);
    ASSERT_TRUE(CFoodlistReport::AddFoodlistRows(*handler, control.get(), nullptr, List(), false, nullptr));
    EXPECT_EQ(Records(),
              (std::vector<std::string>{kApples, "Butter topping", "  " + kSalted, "  " + kGranulated}));
    List().GetFoodlistItem(1)->SetIncludedInAnalysis(true);
}

// The TEST_P bodies above run only once their suite is instantiated, which happens here.
KORVANA_ON_BOTH_BACKENDS(FoodlistReportRecords);

} // namespace
