// The foodlist columns over a recipe of the fixture's foods, stored and
// loaded back, on both backends: row colours by item kind, the item columns'
// texts, the nutrient columns' amounts, marks and colours as the model
// computes them, and the foodlist report filled with a sub-recipe's items
// below it, keeping the column widths the user set across a rebuild.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/NutrientListColumns.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using korvana::test::BackendTest;
using namespace reports_test;

namespace {

// The nutrient keys used throughout these tests. The model answers with a negative number when a
// food has no value for a key, so tests check the sign before relying on a value.
constexpr int kEnergy = 0;
constexpr int kFat = 17;
constexpr int kSodium = 60;
constexpr int kGramWeight = 1001;
// The expected amounts must be asked for with the same flags the amount columns use, or the texts
// compared below would differ. The percent columns need a different request, built in their own
// test.
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

// Runs one column over one item and returns the cell's text. Pass a cell as into when its colours,
// item data or bar are to be checked afterwards; without one a temporary cell is used and dropped
// on return.
std::string Fill(CFoodlistColumnProperties& column, CFoodlistItem& item, bool keepCaptions = false,
                 CXTPReportRecordItemText* into = nullptr)
{
    CXTPReportRecordItemText local;
    CXTPReportRecordItemText& cell = into != nullptr ? *into : local;
    column.FillRecordItem(item, &cell, keepCaptions);
    return cell.GetValue().toStdString();
}

// Asks the model directly for the value a column should show, for the item's own amount. The
// expected texts are formatted from this number, so the tests follow the fixture's data rather
// than fixed figures.
double ModelValue(CFoodlistItem& item, int key, bool* stored = nullptr, bool* incomplete = nullptr)
{
    // The request is also an output: GetNutrientValue notes in it whether the value was stored and
    // whether parts were missing. Both can be read only after that call, and a fresh request is
    // built for each value.
    CNutrientFormatOption request(item.GetAmount(), kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double value = item.GetNutrientValue(key, request);
    if (stored != nullptr) {
        *stored = request.IsStoredValue();
    }
    if (incomplete != nullptr) {
        *incomplete = request.Incomplete;
    }
    return value;
}

class FoodlistColumnsOverStoredRecipe : public BackendTest
{
protected:
    // Stores a sub-recipe, then a recipe that uses it, and keeps the copy loaded back from the
    // database as the subject of the tests. A failed ASSERT leaves SetUp at once, which guards the
    // pointers dereferenced further down.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // A sub-recipe of butter and sugar, then the recipe: apples, milk,
        // water, almonds and 30 g of the sub-recipe.
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        ASSERT_NE(topping, nullptr);
        // The topping has to be saved first, because the bowl refers to it by the key of its
        // stored copy. The minus sign sets that entry apart from the plain food keys before it.
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        // The weights add up to 200 + 120 + 100 + 15 + 30 = 465 g, which makes three servings of
        // 155 g. The percent-weight and per-serving checks rest on these figures, so changing an
        // amount here changes their expected texts.
        std::unique_ptr<CRecipe> recipe = stored.Make(
            "Apple bowl",
            {{kApple, 200}, {kMilk, 120}, {kWater, 100}, {kAlmonds, 15}, {-savedTopping->GetKey(), 30}}, 155);
        ASSERT_NE(recipe, nullptr);
        loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetFoodlist(), nullptr);
        ASSERT_EQ(loaded->GetFoodlist()->GetFoodlistItemCount(), 5);
    }
    // Drops the loaded recipe and the preferences before the store is closed and the base class
    // cleans up. After a skipped SetUp both pointers are null and the resets do nothing.
    void TearDown() override
    {
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    // Items keep the order given in SetUp: 0 apples, 1 milk, 2 water, 3 almonds, 4 topping. The
    // reference is to the recipe's own item, so a test that changes it for one case must put it
    // back before the next.
    CFoodlistItem& Item(int index) { return *loaded->GetFoodlist()->GetFoodlistItem(index); }
    // A standalone item of a stored food, outside the recipe.
    std::unique_ptr<CFoodlistItem> Standalone(int key, int dataType)
    {
        return loaded->GetFoodlist()->CreateFoodlistItem(stored.Load(key, dataType));
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
};

// Gives each item kind its own pair of colours and checks which pair the name column picks. The
// kind comes from the item's data type and, for ingredients and recipes, from whether the key
// reaches 2'000'000.
TEST_P(FoodlistColumnsOverStoredRecipe, RowsAreColouredByTheKindOfTheirItem)
{
    CPreferences& p = prefs->preferences;
    // Twelve different values, so that swapping two preferences, or a text colour with a
    // background, makes a case fail.
    p.UlvoIngredientTextColor = 0x000001;
    p.UlvoIngredientBackgroundColor = 0x000002;
    p.UserIngredientTextColor = 0x000003;
    p.UserIngredientBackgroundColor = 0x000004;
    p.UlvoRecipeTextColor = 0x000005;
    p.UlvoRecipeBackgroundColor = 0x000006;
    p.UserRecipeTextColor = 0x000007;
    p.UserRecipeBackgroundColor = 0x000008;
    p.MealTextColor = 0x000009;
    p.MealBackgroundColor = 0x00000A;
    p.IntakeTextColor = 0x00000B;
    p.IntakeBackgroundColor = 0x00000C;

    // This key lies in the user range, yet the case below expects neither user colour: missing
    // data is decided before the key is looked at, and its colours do not come from the
    // preferences.
    std::unique_ptr<CFoodlistItem> noData = loaded->GetFoodlist()->CreateNewFoodlistItem();
    noData->SetItemKey(2'500'000, 1, 1);
    // The cases at 2'000'000 and 1'999'999 pin the limit from both sides: the first counts as the
    // user's, the second as shipped. Data types 7 and 8 have their own colours, while 4 falls
    // through to black on white.
    const struct
    {
        const char* name;
        CFoodlistItem* item;
        int key;      // the key the item's food is given, 0 to keep its own
        int dataType; // the data type it is given, 0 to keep its own
        ReportColor text;
        ReportColor back;
    } cases[] = {
        {"shipped ingredient", &Item(0), 0, 0, 0x000001, 0x000002},
        {"user sub-recipe", &Item(4), 0, 0, 0x000007, 0x000008},
        {"ingredient at the first user key", &Item(1), 2'000'000, 0, 0x000003, 0x000004},
        {"ingredient just below it", &Item(1), 1'999'999, 0, 0x000001, 0x000002},
        {"recipe below the first user key", &Item(4), 1'999'999, 0, 0x000005, 0x000006},
        {"meal", &Item(2), 0, 7, 0x000009, 0x00000A},
        {"intake", &Item(2), 0, 8, 0x00000B, 0x00000C},
        {"menu plan", &Item(2), 0, 4, 0x000000, 0xFFFFFF},
        {"item without data", noData.get(), 0, 0, 0x000000, 0xBEBEDC},
    };
    CFoodlistItemNameColumnProperties name;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, not a reference, so the original key survives the change made next.
        const CItemKey own = c.item->GetItemKey();
        c.item->SetItemKey(c.key != 0 ? c.key : own.GetKey(), own.GetYieldKey(),
                           c.dataType != 0 ? c.dataType : own.GetDataType());
        CXTPReportRecordItemText cell;
        Fill(name, *c.item, false, &cell);
        // The key is restored before the checks because the same items serve several cases;
        // Item(1) and Item(2) come up again with other keys. The item data checked below is the
        // foodlist item's key, which is separate from the food key swapped here.
        c.item->SetItemKey(own.GetKey(), own.GetYieldKey(), own.GetDataType());
        EXPECT_EQ(FromQColor(cell.GetTextColor()), c.text);
        EXPECT_EQ(FromQColor(cell.GetBackgroundColor()), c.back);
        EXPECT_EQ(cell.GetItemData(), c.item->GetFoodlistItemKey());
    }
    EXPECT_EQ(Fill(name, *noData), "NO DATA:  " + noData->GetNameOfKind(0));
}

TEST_P(FoodlistColumnsOverStoredRecipe, ItemColumnsShowTheItemsFields)
{
    CFoodlistItem& apples = Item(0);
    CFoodlistItem& topping = Item(4);
    const std::string grams = GetMeasureName(kGram);
    // An empty measure name would equal an empty cell, and the Measure case would then pass
    // without showing anything.
    ASSERT_FALSE(grams.empty());
    // Weights are shown with one decimal, a quantity without one when it is whole. The topping's
    // share is 30 * 100 / 465 = 6.45, shown as 6.5.
    const struct
    {
        int entry;
        CFoodlistItem* item;
        std::string text;
    } cases[] = {
        {kFoodlistColumnItemName, &apples, "Apples, raw, with skin"},
        {kFoodlistColumnItemName, &topping, "Butter topping"},
        {kFoodlistColumnQuantity, &apples, "200"},
        {kFoodlistColumnMeasure, &apples, grams},
        {kFoodlistColumnUlvoCode, &apples, std::to_string(apples.GetUlvoCode())},
        {kFoodlistColumnUlvoCode, &topping, ""},
        {kFoodlistColumnTotalWeight, &apples, "200.0"},
        {kFoodlistColumnTotalWeight, &topping, "30.0"},
        {kFoodlistColumnYieldWeight, &topping, FormatNumberText(ModelValue(topping, kGramWeight), 1, false)},
        // No cost is known for these foods.
        {kFoodlistColumnCost, &apples, ""},
        // Shipped items show no dates; the user's sub-recipe its own.
        {kFoodlistColumnCreateDate, &apples, ""},
        {kFoodlistColumnModifyDate, &topping, FormatDate(topping.GetModifyDate(true), "%m/%d/%Y")},
        // 200 g of the 465 g of the recipe.
        {kFoodlistColumnPercentWeight, &apples, "43.0"},
        {kFoodlistColumnPercentWeight, &topping, "6.5"},
    };
    // A food without a code shows an empty cell, as the topping does, so the apples must have a
    // real one for their case to mean something.
    ASSERT_GT(apples.GetUlvoCode(), 0);
    for (const auto& c : cases) {
        // The factory returns a raw pointer that the caller owns, and null for an entry it does
        // not know, hence the check before the column is used.
        std::unique_ptr<CFoodlistColumnProperties> column(CreateFoodlistDisplayColumn(c.entry, loaded.get()));
        ASSERT_NE(column, nullptr);
        SCOPED_TRACE(column->GetCaption());
        EXPECT_EQ(Fill(*column, *c.item), c.text);
    }

    // The captions and widths of the display-column entries.
    const struct
    {
        int entry;
        const char* caption;
        int width;
        int alignment;
    } headers[] = {
        {kFoodlistColumnItemName, "Item Name", 192, 0},
        {kFoodlistColumnQuantity, "Quantity", 70, 2},
        {kFoodlistColumnTotalWeight, "Total Weight (g)", 70, 2},
        {kFoodlistColumnProduct, "Product", 150, 0},
        {kFoodlistColumnFrenchName, "French Name", 140, 0},
        {kFoodlistColumnSpanishText, "Spanish Text", 140, 0},
    };
    for (const auto& h : headers) {
        // Caption, width and alignment do not depend on a recipe, so null is enough here.
        std::unique_ptr<CFoodlistColumnProperties> column(CreateFoodlistDisplayColumn(h.entry, nullptr));
        EXPECT_EQ(column->GetCaption(), h.caption);
        EXPECT_EQ(column->GetWidth(), h.width);
        EXPECT_EQ(column->GetAlignment(), h.alignment);
    }
    // An unsupported language still gives a usable column with a telling caption, whereas an
    // unknown display entry gives no column at all.
    EXPECT_EQ(CFoodlistItemLanguageNameColumnProperties(4).GetCaption(), "Language not supported");
    EXPECT_EQ(CreateFoodlistDisplayColumn(22, nullptr), nullptr);

    // A whole item shows neither quantity nor measure.
    std::unique_ptr<CFoodlistItem> whole = Standalone(kApple, 1);
    // Measure 99 is what makes the item whole. The same food measured in grams, Item(0), shows
    // both its quantity and its measure.
    whole->SetAmount(CMeasuredQuantity(1, 99));
    CFoodlistItemQuantityColumnProperties quantity;
    CFoodlistItemMeasureColumnProperties measure;
    EXPECT_EQ(Fill(quantity, *whole), "");
    EXPECT_EQ(Fill(measure, *whole), "");
}

// Compares the plain check box column with the intake one. The plain box stays unticked even for
// an included item; the intake column gives a box to data type 8 alone and ticks it from the
// item's included-in-analysis flag.
TEST_P(FoodlistColumnsOverStoredRecipe, CheckBoxColumnsShowTheirBoxesInTheRowColours)
{
    prefs->preferences.IntakeBackgroundColor = 0x00FF00;
    CFoodlistItem& milk = Item(1);
    CFoodlistItem& water = Item(2);
    const CItemKey own = water.GetItemKey();
    water.SetItemKey(own.GetKey(), own.GetYieldKey(), 8); // an intake
    CFoodlistItemCheckBoxColumnProperties plain;
    CIntakeItemCheckBoxColumnProperties intake;
    const struct
    {
        const char* name;
        CFoodlistItemCheckBoxColumnProperties* column;
        CFoodlistItem* item;
        bool included;
        bool hasBox;
        bool checked;
    } cases[] = {
        {"plain box", &plain, &milk, true, true, false},
        {"intake counted", &intake, &water, true, true, true},
        {"intake left out", &intake, &water, false, true, false},
        {"not an intake", &intake, &milk, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.item->SetIncludedInAnalysis(c.included);
        // Both settings of the keep-captions argument must give the same cell: the old text is
        // cleared and the box is set either way.
        for (bool keep : {false, true}) {
            CXTPReportRecordItemText cell(QStringLiteral("old"));
            c.column->FillRecordItem(*c.item, &cell, keep);
            EXPECT_EQ(cell.GetValue(), QString());
            EXPECT_EQ(cell.HasCheckbox(), c.hasBox);
            EXPECT_EQ(cell.IsChecked(), c.checked);
            EXPECT_EQ(cell.GetItemData(), c.item->GetFoodlistItemKey());
        }
        // Milk and water each serve two cases, so the flag goes back to included before the next
        // one.
        c.item->SetIncludedInAnalysis(true);
    }
    CXTPReportRecordItemText intakeCell;
    intake.FillRecordItem(water, &intakeCell, true);
    EXPECT_EQ(FromQColor(intakeCell.GetBackgroundColor()), 0x00FF00u);
    water.SetItemKey(own.GetKey(), own.GetYieldKey(), own.GetDataType());

    // An allergen group's column: ticked by the food's own group flag, the
    // box centred and editable.
    constexpr int kMilkAllergen = 401;
    // The flag is set on the food, and the next line confirms that the item passes it on, since
    // the column is filled from the item.
    milk.GetFood()->SetGroupFlag(kMilkAllergen, true);
    ASSERT_TRUE(milk.GetGroupFlag(kMilkAllergen));
    CAllergenStmtFoodlistItemCheckBoxColumnProperties allergen("Milk", kMilkAllergen);
    EXPECT_EQ(allergen.GetCaption(), "Milk");
    EXPECT_EQ(allergen.GetWidth(), 60);
    std::unique_ptr<CFoodlistItem> noData = loaded->GetFoodlist()->CreateNewFoodlistItem();
    // One flagged item, one unflagged and one without data. The last must still show an editable
    // box, unticked; HasData is tested first so that the group flag is not asked of an item that
    // has no data.
    for (CFoodlistItem* item : {&milk, &Item(0), noData.get()}) {
        CXTPReportRecordItemText cell;
        allergen.FillRecordItem(*item, &cell, false);
        EXPECT_EQ(cell.IsChecked(), item->HasData() && item->GetGroupFlag(kMilkAllergen));
        EXPECT_TRUE(cell.HasCheckbox());
        EXPECT_TRUE(cell.IsEditable());
        EXPECT_EQ(cell.GetAlignment(), toolkit::kAlignIconCenter);
    }
}

// Compares the amount columns with the model's own numbers, then goes through the special
// displays: the "> " mark on incomplete sums, "--" for a missing value, the flagged colour for
// stored values and the starred caption.
TEST_P(FoodlistColumnsOverStoredRecipe, NutrientAmountsAreTheModelsWithTheirMarksAndColours)
{
    CFoodlistItem& apples = Item(0);
    CFoodlistItem& topping = Item(4);
    prefs->preferences.UlvoIngredientTextColor = 0x123456;
    CFoodlistNutrientAmtColumnProperties energy(kEnergy, false, true);
    EXPECT_EQ(energy.GetCaption(), GetNutrientCaption(kEnergy, true));
    EXPECT_FALSE(energy.GetCaption().empty());
    // 200 g of apples at 52 kcal per 100 g.
    CXTPReportRecordItemText cell;
    EXPECT_EQ(Fill(energy, apples, false, &cell), "104.0");
    EXPECT_EQ(FromQColor(cell.GetTextColor()), 0x123456u);
    for (int i = 0; i < loaded->GetFoodlist()->GetFoodlistItemCount(); ++i) {
        for (int key : {kEnergy, kFat, kSodium}) {
            CFoodlistNutrientAmtColumnProperties column(key, false, true);
            EXPECT_EQ(Fill(column, Item(i)), FormatNutrientValueText(ModelValue(Item(i), key), 1, false));
        }
    }

    // A nutrient the water lacks: the bowl's value is at least the one shown.
    int lacking = -1;
    // Looks for the first key that the water lacks, the apples have, and the bowl reports as
    // incomplete. A candidate failing the last test sets lacking back to -1, which lets the loop
    // go on to the next key.
    for (int key = 1; key < 200 && lacking < 0; ++key) {
        bool incomplete = false;
        if (ModelValue(Item(2), key) < 0 && ModelValue(apples, key) >= 0) {
            std::unique_ptr<CFoodlistItem> bowl = Standalone(loaded->GetKey(), CRecipe::kDataType);
            // ModelValue asks for the item's own amount, so the amount has to be set before the
            // call.
            bowl->SetAmount(CMeasuredQuantity(100, kGram));
            ModelValue(*bowl, key, nullptr, &incomplete);
            lacking = incomplete ? key : -1;
        }
    }
    ASSERT_GE(lacking, 0) << "the fixture's water lacks no nutrient the apples have";
    std::unique_ptr<CFoodlistItem> bowl = Standalone(loaded->GetKey(), CRecipe::kDataType);
    bowl->SetAmount(CMeasuredQuantity(100, kGram));
    CFoodlistNutrientAmtColumnProperties column(lacking, false, true);
    // The expected text is taken from the model, which knows nothing of the mark, so the two fills
    // below differ from each other only by the "> " prefix.
    const std::string plain = FormatNutrientValueText(ModelValue(*bowl, lacking), 1, false);
    prefs->preferences.FlagMissingValues = 1;
    EXPECT_EQ(Fill(column, *bowl), "> " + plain);
    prefs->preferences.FlagMissingValues = 0;
    EXPECT_EQ(Fill(column, *bowl), plain);
    // The water itself shows the no-data text, in the flagged colour.
    CXTPReportRecordItemText missing;
    // The missing-value preference is 0 at this point, so the flagged colour for "--" does not
    // depend on it.
    EXPECT_EQ(Fill(column, Item(2), false, &missing), "--");
    EXPECT_EQ(FromQColor(missing.GetTextColor()), kFlaggedTextColor);

    // A sub-recipe's own stored value is drawn in the flagged colour.
    auto* toppingRecipe = dynamic_cast<CRecipe*>(topping.GetFood());
    ASSERT_NE(toppingRecipe, nullptr);
    // The request prefers a stored value over a computed one, so putting one in is enough to
    // switch the topping to it. The check on isStored confirms this before the colour is examined.
    toppingRecipe->PutStoredNutrientValue(kSodium, 400);
    bool isStored = false;
    ModelValue(topping, kSodium, &isStored);
    ASSERT_TRUE(isStored);
    CFoodlistNutrientAmtColumnProperties sodium(kSodium, false, true);
    CXTPReportRecordItemText storedCell;
    Fill(sodium, topping, false, &storedCell);
    EXPECT_EQ(FromQColor(storedCell.GetTextColor()), kFlaggedTextColor);
    // The apples' cell still holds the ordinary ingredient colour. If both colours were the same,
    // the check above could not tell a stored value from a computed one.
    EXPECT_NE(FromQColor(storedCell.GetTextColor()), FromQColor(cell.GetTextColor()));

    // Label rounding marks a nutrient the label does not show, unless only
    // label nutrients are shown.
    prefs->preferences.ShowLabelNutrientsOnly = 0;
    // A new column is built after each change of the preference, so the test does not depend on
    // when a column reads it.
    EXPECT_EQ(CFoodlistNutrientAmtColumnProperties(kFat, true, false).GetCaption(),
              GetNutrientCaption(kFat, true) + "*");
    prefs->preferences.ShowLabelNutrientsOnly = 1;
    EXPECT_EQ(CFoodlistNutrientAmtColumnProperties(kFat, true, false).GetCaption(),
              GetNutrientCaption(kFat, true));
}

// Follows the three ways a label-rounded column can show an amount, and the fallback when no label
// options are found. The expected texts come from the option's own RoundNutrient.
TEST_P(FoodlistColumnsOverStoredRecipe, LabelRoundedAmountsAreTheLabelsTexts)
{
    CFoodlistItem& apples = Item(0);
    // The apples must have no label options of their own, or the unrounded text expected before
    // SetLabelFood would not hold.
    ASSERT_EQ(apples.GetFood()->GetLabelOption(), nullptr);
    // The column's label food: a recipe with United States label options.
    std::unique_ptr<CRecipe> labelFood = stored.Make("Label", {}, 100);
    std::unique_ptr<CLabelOptionStore> owned = CreateLabelOption(0, 1);
    ASSERT_NE(owned, nullptr);
    // Ownership passes to the label food on the next line, so this plain pointer is kept for the
    // checks and is valid as long as labelFood is.
    const CLabelOptionStore* option = owned.get();
    labelFood->SetLabelOption(owned.release());
    constexpr int kCalcium = 47;
    constexpr int kMoisture = 23;
    // These checks tie the case table to the option's rows: a row without flag 1024 gives the
    // label's wording, a row with it gives the rounded number, and a nutrient without a row keeps
    // its value.
    ASSERT_TRUE(option->HasNutrientRow(kFat));
    ASSERT_FALSE(option->RowHasFlag(kFat, 1024));
    ASSERT_TRUE(option->RowHasFlag(kCalcium, 1024));
    ASSERT_FALSE(option->HasNutrientRow(kMoisture));
    const struct
    {
        int key;
        bool amountText; // the label's wording, else the rounded number
        bool unrounded;  // no rounding rule: the value itself
    } cases[] = {
        {kFat, true, false}, {kSodium, true, false}, {kCalcium, false, false}, {kMoisture, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const double value = ModelValue(apples, c.key);
        ASSERT_GE(value, 0);
        const SRoundedNutrient rounded = option->RoundNutrient(c.key, value);
        CFoodlistNutrientAmtColumnProperties column(c.key, true, true);
        // Without a label option anywhere the value stays unrounded.
        EXPECT_EQ(Fill(column, apples), FormatNutrientValueText(value, 1, false));
        // The column is given a bare pointer, so the label food has to outlive it; here the column
        // ends with each pass of the loop.
        column.SetLabelFood(labelFood.get());
        EXPECT_EQ(Fill(column, apples), c.unrounded    ? FormatNutrientValueText(value, 1, false)
                                        : c.amountText ? rounded.amountText
                                                       : FormatNutrientValueText(rounded.rounded, 1, false));
    }
}

TEST_P(FoodlistColumnsOverStoredRecipe, PercentsAndPercentBarsOfATotal)
{
    CFoodlistItem& apples = Item(0);
    // The percent columns work on computed values with the cooked yield applied, but without the
    // losses flag. Using kAnalysed here could give another value and so another share.
    CNutrientFormatOption request(apples.GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                  CNutrientFormatOption::kComputedOnly);
    const double value = apples.GetNutrientValue(kEnergy, request);
    ASSERT_GT(value, 0);
    const double total = value * 4;
    // The total is four times the value, so the share is 25.0%. Three times that total gives 100 /
    // 12 = 8.33, shown as 8% without decimals. A total of 0 leaves the bare percent sign instead
    // of dividing by it.
    CFoodlistNutrientPercentColumnProperties withDecimals(kEnergy, total, true);
    CFoodlistNutrientPercentColumnProperties whole(kEnergy, total * 3, false);
    CFoodlistNutrientPercentColumnProperties noTotal(kEnergy, 0, true);
    EXPECT_EQ(Fill(withDecimals, apples), "25.0%");
    EXPECT_EQ(Fill(whole, apples), "8%");
    EXPECT_EQ(Fill(noTotal, apples), "%");

    CFoodlistNutrientPercentBarGraphColumnProperties bars(kEnergy, total);
    EXPECT_EQ(bars.GetWidth(), 300);
    EXPECT_EQ(bars.GetAlignment(), -1);
    CXTPReportRecordItemText kept;
    // With captions kept, the bar column adds no bar and leaves the item data at 0. The second
    // fill, without that setting, creates the one bar that is then read back through the cell.
    Fill(bars, apples, true, &kept);
    EXPECT_EQ(bars.GetBars().GetBarCount(), 0);
    EXPECT_EQ(kept.GetItemData(), 0);
    CXTPReportRecordItemText barCell;
    EXPECT_EQ(Fill(bars, apples, false, &barCell), "");
    ASSERT_EQ(bars.GetBars().GetBarCount(), 1);
    IBarGraphColumnItemProperties* bar = GetBarItem(&barCell);
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->GetBarPercent(), 25.0);
    EXPECT_EQ(bar->GetBarColor(), std::make_pair(ReportColor{0x0000FF}, 5));
    EXPECT_EQ(bar->GetNutrientKey(), kEnergy);
}

// Drives the whole report through its handler: set the columns and nutrients, attach the control,
// refresh with a hint, then read the control's columns, records and rows.
TEST_P(FoodlistColumnsOverStoredRecipe, ReportShowsTheSubRecipesItemsBelowItAndKeepsDraggedWidths)
{
    CXTPReportControl control;
    // Automatic sizing would fit the columns to the control and disturb the exact widths compared
    // later.
    control.GetReportHeader()->SetAutoColumnSizing(false);
    CFoodlistItemsReportHandler handler(loaded.get());
    handler.SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure,
                               kFoodlistColumnTotalWeight});
    // Key 60001 is a nutrient category, not a nutrient, and gets no column: four display columns
    // and three nutrients make the seven counted below.
    handler.SetNutrientKeys({kEnergy, 60001, kFat, kSodium});
    handler.Attach(&control, nullptr, nullptr);
    ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);

    ASSERT_EQ(control.GetColumns()->GetCount(), 7);
    EXPECT_TRUE(control.GetColumns()->GetAt(0)->IsTreeColumn());
    EXPECT_EQ(control.GetColumns()->GetAt(0)->GetHeaderAlignment(), 17);
    // The first 27 characters cover three captions and their tabs: 9 + 1 + 8 + 1 + 7 + 1.
    EXPECT_EQ(handler.GetColumnHandler()->GetCaptionLine('\t').substr(0, 27),
              "Item Name\tQuantity\tMeasure\t");
    ASSERT_EQ(control.GetRecords()->GetCount(), 5);
    CXTPReportRecord* toppingRecord = control.GetRecords()->GetAt(4);
    ASSERT_EQ(toppingRecord->GetChilds()->GetCount(), 2);
    EXPECT_EQ(toppingRecord->GetChilds()->GetAt(0)->GetItem(0)->GetCaption(nullptr), "Butter, salted");
    // Five items plus the topping's two, butter and sugar, whose rows count because the topping is
    // shown expanded.
    EXPECT_EQ(control.GetRows()->GetCount(), 7);
    EXPECT_EQ(control.GetRecords()->GetAt(0)->GetItem(4)->GetCaption(nullptr), "104.0");

    // The user drags two columns; a settings change rebuilds the columns.
    control.GetColumns()->GetAt(0)->SetWidth(260);
    // Index 4 is the energy column both before and after the rebuild, since the four display
    // columns come first. That makes its width comparable although two nutrient columns disappear.
    control.GetColumns()->GetAt(4)->SetWidth(95);
    handler.SetNutrientKeys({kEnergy});
    ASSERT_EQ(handler.RefreshReport(&control, kUpdateColumnsHint), 1);
    ASSERT_EQ(control.GetColumns()->GetCount(), 5);
    EXPECT_EQ(control.GetColumns()->GetAt(0)->GetWidth(), 260);
    EXPECT_EQ(control.GetColumns()->GetAt(4)->GetWidth(), 95);
    EXPECT_EQ(handler.GetColumnWidthToken(), -1);
    // An item edit rebuilds the records only.
    control.GetColumns()->GetAt(1)->SetWidth(33);
    // The column bits are masked out of the edit hint, so this refresh cannot pass by rebuilding
    // the columns and restoring their widths.
    ASSERT_EQ(handler.RefreshReport(&control, kFoodlistItemEditHint & ~kUpdateColumnsHint), 1);
    EXPECT_EQ(control.GetColumns()->GetAt(1)->GetWidth(), 33);
    EXPECT_EQ(control.GetRows()->GetCount(), 7);
}

// The recipe as a nutrient report sees it: values per serving from the model.
class RecipeServingReport : public INutrientListRecommendationReport, public ISourceOfCaloriesReport
{
public:
    // Keeps a reference, not a copy, so the food must outlive the report.
    explicit RecipeServingReport(CBaseFoodInterface& food) : m_food(food) {}
    double GetNutrientValue(int key, bool& stored, bool& incomplete) override
    {
        // Asks for one serving, which is why the 100 g column needs the food itself besides this
        // report.
        CNutrientFormatOption request(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
        const double value = m_food.GetNutrientValue(key, request);
        stored = request.IsStoredValue();
        incomplete = request.Incomplete;
        return value;
    }
    double GetDefaultNutrientValue(int key, bool& stored) override
    {
        bool incomplete = false;
        return GetNutrientValue(key, stored, incomplete);
    }
    // A negative number stands for no recommendation, in the same way as for missing nutrient
    // values.
    double GetRecommendation(int) override { return -1; }
    // Each source's share of the energy from the 4-4-9-7 factors.
    double GetSourceOfTotalCaloriesPercent(int key) override
    {
        // Fat counts 9 per gram, key 111 counts 7 and the others 4. With 10 g of fat and an energy
        // of 200 the share is 9 * 10 * 100 / 200 = 45 percent. The recipe must have energy, as it
        // is the divisor.
        const double factor = key == kFat ? 9 : key == 111 ? 7 : 4;
        bool stored = false;
        return factor * GetDefaultNutrientValue(key, stored) * 100 / GetDefaultNutrientValue(kEnergy, stored);
    }
    double GetSourceOfCaloriesFromFatPercent(int) override { return -1; }
    // The key is returned as the second half of the pair, so a test can tell which nutrient a
    // bar's colour was asked for.
    std::pair<ReportColor, int> GetSourceOfTotalCaloriesColor(int key) override { return {0x0000FF, key}; }
    std::pair<ReportColor, int> GetSourceOfCaloriesFromFatColor(int) override { return {0, 0}; }

private:
    CBaseFoodInterface& m_food;
};

// Fills the nutrient list columns by nutrient key instead of by foodlist item. Key -1 stands for a
// blank row and 60001 for a category heading, and the columns must cope with both.
TEST_P(FoodlistColumnsOverStoredRecipe, NutrientListColumnsShowTheRecipesNamesAndValues)
{
    RecipeServingReport report(*loaded);
    prefs->preferences.FlagMissingValues = 1;
    CNutrientListNameColumnProperties plain(0);
    CNutrientListNameColumnProperties withUnit(1);
    CNutrientListPerServingColumnProperties serving(report);
    CNutrientListPer100gColumnProperties per100g(loaded.get(), report);
    CNutrientListSourceOfTotalCalsPercentColumnProperties share(report);
    CSourceOfTotalCalsPercentBarGraphColumnProperties shareBars(report);
    EXPECT_EQ(plain.GetCaption(), "Nutrients");
    EXPECT_EQ(serving.GetCaption(), "Per Serving");
    EXPECT_EQ(per100g.GetCaption(), "Per 100g");

    const auto fill = [](CNutrientListColumnProperties& column, int key) {
        CXTPReportRecordItemText cell;
        column.FillRecordItem(key, &cell, false);
        return cell.GetValue().toStdString();
    };
    const CNutrientInfo fat = vdk::GetNutrientInfo(kFat);
    ASSERT_FALSE(fat.GetName().empty());
    EXPECT_EQ(fill(plain, kFat), fat.GetName());
    EXPECT_EQ(fill(withUnit, kFat), fat.GetName() + " (" + fat.GetUnitOfMeasure() + ")");
    EXPECT_EQ(fill(plain, -1), "");
    EXPECT_EQ(fill(plain, 60001), vdk::GetNutrientCategoryInfo(60001).GetName());
    EXPECT_FALSE(fill(plain, 60001).empty());

    // 465 g of recipe in three servings of 155 g.
    CNutrientFormatOption hundred(100, kGram, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double energy100 = loaded->GetNutrientValue(kEnergy, hundred);
    CNutrientFormatOption one(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double energyServing = loaded->GetNutrientValue(kEnergy, one);
    // A serving of 155 g holds 1.55 times what 100 g does. The tolerance grows with the value, as
    // the two results come from separate floating-point calculations.
    EXPECT_NEAR(energyServing, energy100 * 1.55, 1e-9 * energy100);
    EXPECT_EQ(fill(per100g, kEnergy), FormatNutrientValueText(energy100, 1, false));
    EXPECT_EQ(fill(serving, kEnergy), FormatNutrientValueText(energyServing, 1, false));

    const double fatShare = report.GetSourceOfTotalCaloriesPercent(kFat);
    EXPECT_EQ(fill(share, kFat), FormatNumberText(fatShare, 1, false) + "%");
    EXPECT_EQ(fill(share, -1), "");
    CXTPReportRecordItemText barCell;
    shareBars.FillRecordItem(kFat, &barCell, false);
    ASSERT_NE(GetBarItem(&barCell), nullptr);
    EXPECT_DOUBLE_EQ(GetBarItem(&barCell)->GetBarPercent(), fatShare);
    EXPECT_EQ(GetBarItem(&barCell)->GetBarColor(), std::make_pair(ReportColor{0x0000FF}, kFat));
    CXTPReportRecordItemText none;
    // A blank row still gets a bar item, so reading it is valid; a percent of -1 and white with -1
    // mark it as having nothing to draw.
    shareBars.FillRecordItem(-1, &none, false);
    EXPECT_EQ(GetBarItem(&none)->GetBarPercent(), -1);
    EXPECT_EQ(GetBarItem(&none)->GetBarColor(), std::make_pair(ReportColor{0xFFFFFF}, -1));
}

// Parameterised tests run only once they are instantiated, which this line does for the fixture.
KORVANA_ON_BOTH_BACKENDS(FoodlistColumnsOverStoredRecipe);

} // namespace
