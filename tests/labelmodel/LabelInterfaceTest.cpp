// The label face: item values rounded and worded by each country's options,
// the display items of each label type, the displayed-row walks and the
// column split, insignificance, the composed serving lines and sentences in
// every language, the option forwards, the change of country and label type,
// and the footnote box.

#include "labelmodel/options/DisplayRules.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using label_test::CServingRecipe;
using label_test::CTestLabel;
using label_test::MakeRecipe;

namespace {

constexpr int kUS = 0;
constexpr int kCanada = 1;
constexpr int kMexico = 3;

std::unique_ptr<CTestLabel> MakeLabel(int country, int labelType = 1)
{
    return std::make_unique<CTestLabel>(CreateLabelOption(country, labelType));
}

class LabelInterface : public testing::Test
{
protected:
    // The framework builds a new fixture object for each test and destroys it after the test body,
    // so this scope outlives the labels and recipes declared there.
    foodlist_test::FoodlistKindsScope kinds_;
};

TEST_F(LabelInterface, ValuesOfAnItemAreRoundedAndWordedByTheCountry)
{
    // Amounts of one serving as the recipe gives them; nullptr skips a text.
    const struct
    {
        int country;
        int key;
        const char* amountText;
        const char* percentText;
        double rounded;
    } cases[] = {
        {kUS, 0, "120", nullptr, 120},     // 123.4 kcal to 10
        {kUS, 17, "5", "8", 5},            // 4.75 g to 0.5 g
        {kUS, 60, "140", "6", 140},        // 141 mg to 10 mg
        {kUS, 2, "21", "7", 21},           // 20.6 g to 1 g
        {kUS, 18, "0", "0", 0},            // 0.45 g below 0.5 g
        {kCanada, 0, "120", nullptr, 120}, // to 10 above 50
        {kCanada, 17, "5", "8", 5},
        {kCanada, 60, "140", "6", 140},
        {kCanada, 18, "0.5", "3", 0.5}, // to 0.1 below 0.5 g; 2.5 % up
        {kMexico, 17, "5", nullptr, 5},
        {kMexico, 60, "140", nullptr, 140},
        // Energy from the rounded fat (5 g), protein (5 g) and carbohydrate
        // (21 g): 45 + 20 + 84 kcal, 185 + 85 + 357 kJ.
        {kMexico, 0, "149", nullptr, 149},
        {kMexico, 129, "627", nullptr, 627},
    };
    // Key 1 has no case of its own: its 5.4 g rounds to 5 g and supplies 20 of Mexico's 149 kcal,
    // where the 123.4 given for key 0 is not used. The percentages come from the rounded amounts:
    // 5 g of 65 g is 7.7, shown as 8, while the unrounded 4.75 g would give 7.
    const std::map<int, double> perServing = {{0, 123.4}, {17, 4.75}, {18, 0.45},
                                              {60, 141},  {2, 20.6},  {1, 5.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "country " << c.country << " key " << c.key);
        auto label = MakeLabel(c.country);
        label->AddRecipe(MakeRecipe("Soup", perServing));
        std::string amountText;
        std::string percentText;
        label->FormatNutrient(c.key, 0, amountText, percentText);
        // Each case needs an amount text, since a std::string must not be compared with a null
        // pointer; only the percentage may be left out.
        EXPECT_EQ(amountText, c.amountText);
        if (c.percentText != nullptr) {
            EXPECT_EQ(percentText, c.percentText);
        }
        EXPECT_EQ(label->GetRoundedNutrientValue(c.key, 0), c.rounded);
    }
}

TEST_F(LabelInterface, ValuesFollowTheItemsAmountAndMissingItemsGiveNoValue)
{
    auto label = MakeLabel(kUS);
    CLabelItem& item = label->AddRecipe(MakeRecipe("Soup", {{17, 2.5}, {18, 2}}));
    EXPECT_EQ(label->GetNutrientValue(17, 0), 2.5);
    // An item that overrides the recipe shows its own amount: two servings.
    item.SetOverrideRecipeSettings(true);
    item.SetAmountQuantity(2);
    EXPECT_EQ(label->GetNutrientValue(17, 0), 5);
    // Saturated fat 2 g times two servings is 4. The recipe has no trans fat (key 21), and the
    // missing value adds nothing instead of entering the sum as -1.
    EXPECT_EQ(label->GetItemSatPlusTransFat(0), 4);

    // An index outside the items answers -1, the same as a missing value, and not a 0 that could
    // pass for a measured amount.
    EXPECT_EQ(label->GetNutrientValue(17, 1), -1);
    EXPECT_EQ(label->GetNutrientValue(17, -1), -1);
    EXPECT_EQ(label->GetItemSatPlusTransFat(3), -1);
    std::string amountText;
    std::string percentText;
    // The recipe has no key 60, so its -1 is worded as the no-data text.
    label->FormatNutrient(60, 0, amountText, percentText);
    EXPECT_EQ(amountText, "--");
    // Takes the value directly instead of from an item: 4.75 g rounds to 5 g, which is 7.7 % of
    // the 65 g below.
    label->FormatNutrientValue(17, 4.75, amountText, percentText);
    EXPECT_EQ(amountText, "5");
    EXPECT_EQ(percentText, "8");
    EXPECT_EQ(label->GetDailyValue(17), 65);
    EXPECT_EQ(label->GetDailyValue(6), -1);
}

TEST_F(LabelInterface, CombinedSaturatedAndTransFatForCanada)
{
    auto label = MakeLabel(kCanada);
    // Both amounts lie just above a rounding midpoint: 1.26 goes up to 1.5 in steps of 0.5, and
    // 0.26 to 0.3 in steps of 0.1. Rounding first gives 1.8 / 20 = 9 %; the raw sum gives 1.52 /
    // 20 = 7.6 %, shown as 8, so the two paths cannot be confused.
    label->AddRecipe(MakeRecipe("Soup", {{18, 1.26}, {21, 0.26}}));
    std::string percentText;
    // Rounded 1.5 g + 0.3 g = 1.8 g of 20 g.
    label->FormatSatPlusTransFat(0, percentText);
    EXPECT_EQ(percentText, "9");
    // From the unrounded values with option 500: 1.52 g.
    label->SetCalcPercentDVFromRaw(true);
    label->FormatSatPlusTransFat(0, percentText);
    EXPECT_EQ(percentText, "8");
}

TEST_F(LabelInterface, DisplayItemCountByLabelType)
{
    // Type 6 shows two items at most, types 5 and 9 show the three they hold, and type 1 shows one
    // even when it holds three. Without items both limited types give 0.
    const struct
    {
        int labelType;
        int items;
        int displayed;
    } cases[] = {{6, 3, 2}, {6, 1, 1}, {5, 3, 3}, {9, 3, 3}, {1, 3, 1}, {1, 0, 0}, {6, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.labelType << " items " << c.items);
        auto label = MakeLabel(kUS, c.labelType);
        for (int i = 0; i < c.items; ++i)
            label->AddRecipe(MakeRecipe("Soup", {}));
        EXPECT_EQ(label->GetDisplayItemCount(), c.displayed);
    }
}

TEST_F(LabelInterface, ItemsAreAddedInOrderAndCopied)
{
    auto label = MakeLabel(kUS, 5);
    CLabelItem& first = label->AddRecipe(MakeRecipe("First", {{17, 1}}));
    CLabelItem& second = label->AddRecipe(MakeRecipe("Second", {{17, 2}}, 100, 2'000'200));
    // The display order counts from 1, whereas item indexes count from 0.
    EXPECT_EQ(first.GetDisplayOrder(), 1);
    EXPECT_EQ(second.GetDisplayOrder(), 2);
    second.SetServingSize("1 bowl", 1);
    EXPECT_EQ(label->GetLabelItem(2), nullptr);
    EXPECT_EQ(label->GetLabelItem(-1), nullptr);

    std::unique_ptr<CLabelInterface> copy = label->CloneLabel();
    ASSERT_EQ(copy->GetLabelItemCount(), 2);
    EXPECT_EQ(copy->GetLabelItem(1)->GetHeading(1), "Second");
    EXPECT_EQ(copy->GetLabelItem(1)->GetServingSizeText(1), "1 bowl");
    EXPECT_EQ(copy->GetNutrientValue(17, 1), 2);
    // The clone has its own recipe object; if both labels held the same one, each would try to
    // delete it.
    EXPECT_NE(copy->GetLabelItem(0)->GetFood(), first.GetFood());

    const int before = first.GetFoodlistItemKey();
    // Gives new keys to the items already in the label; first still refers to the same object, and
    // its new key lies at 2,000,000 or above.
    label->AssignNewItemKeys();
    EXPECT_NE(first.GetFoodlistItemKey(), before);
    EXPECT_GE(first.GetFoodlistItemKey(), 2'000'000);

    // This deletes the item behind first, so the reference must not be used afterwards. Second
    // moves from index 1 to 0, and removing index 5 changes nothing.
    label->RemoveLabelItem(0);
    label->RemoveLabelItem(5);
    ASSERT_EQ(label->GetLabelItemCount(), 1);
    EXPECT_EQ(label->GetLabelItem(0)->GetHeading(1), "Second");
    label->RemoveAllLabelItems();
    EXPECT_EQ(label->GetLabelItemCount(), 0);
}

TEST_F(LabelInterface, AFoodShownAsALabelStaysItsHolders)
{
    bool destroyed = false;
    auto recipe = MakeRecipe("Held", {{17, 3}});
    recipe->destroyed = &destroyed;
    {
        auto label = MakeLabel(kUS);
        // Passed by reference, so the test keeps ownership; the label wraps the food in a proxy
        // item.
        ASSERT_TRUE(label->AddFoodItem(*recipe));
        CLabelItemInterface* item = label->GetLabelItem(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetDataType(), CLabelItemProxy::kDataType);
        EXPECT_EQ(item->GetFood(), recipe.get());
        EXPECT_EQ(label->GetNutrientValue(17, 0), 3);
        label->RemoveLabelItem(0);
        EXPECT_FALSE(destroyed);
        // Added again so that the label is destroyed with the proxy still in it, which tests the
        // destructor as well as RemoveLabelItem.
        label->AddFoodItem(*recipe);
    }
    EXPECT_FALSE(destroyed);
    // Shows that the flag does work; otherwise the two checks for false could pass without meaning
    // anything.
    recipe.reset();
    EXPECT_TRUE(destroyed);

    // A stored item owns its recipe.
    destroyed = false;
    auto owned = MakeRecipe("Owned", {});
    owned->destroyed = &destroyed;
    auto label = MakeLabel(kUS);
    label->AddRecipe(std::move(owned));
    label->RemoveLabelItem(0);
    EXPECT_TRUE(destroyed);
}

TEST_F(LabelInterface, FindsTheIngredientsOfTheDisplayedRecipes)
{
    auto label = MakeLabel(kUS, 5);
    for (int i = 0; i < 2; ++i) {
        auto recipe = MakeRecipe("Recipe " + std::to_string(i), {}, 100, 2'000'100 + i);
        for (int key : {2'000'010 + i, 2'000'020}) {
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
                foodlist_test::MakeIngredient(key, foodlist_test::StoredFood{"food", 100, {{1001, 100}}}));
            line->SetAmountQuantity(10.0 * (i + 1));
            line->SetAmountMeasureKey(foodlist_test::kGram);
            recipe->AddFoodlistItem(line, CFoodlist::kAppend, 0);
        }
        label->AddRecipe(std::move(recipe));
    }
    std::vector<CFoodlistItem*> found;
    // The third argument picks one item by index, with -1 for the whole label; a last argument of
    // true yields one match where false yields two.
    EXPECT_EQ(label->FindFoodInItems(2'000'020, found, -1, false), 2);
    found.clear();
    EXPECT_EQ(label->FindFoodInItems(2'000'020, found, -1, true), 1);
    found.clear();
    EXPECT_EQ(label->FindFoodInItems(2'000'011, found, 0, false), 0);
    EXPECT_EQ(label->FindFoodInItems(2'000'011, found, 1, false), 1);
    EXPECT_EQ(label->FindIngredientByKey(2'000'099), nullptr);
    CFoodlistItem* line = label->FindIngredientByKey(2'000'011);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetKey(), 2'000'011);
    // Compares addresses: looking up the line's own food has to lead back to the very same line.
    EXPECT_EQ(label->FindFoodItem(*line->GetFood()), line);
}

// ---- displayed rows ----

std::vector<int> Walk(CLabelInterface& label, int mode, int flag)
{
    std::vector<int> keys;
    // The position of the walk is kept in the label, so without this reset a second walk would go
    // on where the last one stopped.
    label.ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (label.GetNextRow(row, mode, flag))
        keys.push_back(row.nutrientKey);
    return keys;
}

TEST_F(LabelInterface, DisplayedRowWalks)
{
    auto label = MakeLabel(kUS);
    label->AddRecipe(MakeRecipe("Soup", {{17, 0},
                                         {18, 0.2},
                                         {21, 0.2},
                                         {22, 1},
                                         {60, 200},
                                         {2, 10},
                                         {3, 0.4},
                                         {6, 3},
                                         {1, 5},
                                         {25, 10},
                                         {37, 0},
                                         {47, 300},
                                         {53, 9}}));
    label->RebuildNutrientRows();
    // The expected order is that of the label's rows, not the order of the keys or of the recipe's
    // map.
    const std::vector<int> nutrients = {17, 18, 21, 22, 60, 2, 3, 6, 1};
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagNutrientGroup), nutrients);
    // Neither key has a value in the recipe, and both rows are still listed: here a missing amount
    // does not hide a row.
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagCalorieGroup), (std::vector<int>{0, 1004}));
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagVitaminMineralGroup),
              (std::vector<int>{25, 37, 47, 53}));
    EXPECT_EQ(Walk(*label, 2, 0), std::vector<int>{});

    // Rows the options cannot show are left out of mode 1 only.
    label->SetOption3014(true);
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagNutrientGroup),
              (std::vector<int>{17, 18, 22, 60, 2, 3, 6, 1}));
    EXPECT_EQ(Walk(*label, CLabelInterface::kAnyRow, kRowFlagNutrientGroup), nutrients);
    // Switched back so that the next walks show the effect of the style format alone.
    label->SetOption3014(false);

    // The simplified format shows significant nutrients and the rows always declared.
    label->SetStyleFormat(1);
    // Key 17 stays at 0 because it is always declared, while 18 and 21 (0.2 g), 22 (1) and 3 (0.4)
    // count as insignificant and drop out.
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagNutrientGroup),
              (std::vector<int>{17, 60, 2, 6, 1}));
    EXPECT_EQ(Walk(*label, CLabelInterface::kShownRow, kRowFlagVitaminMineralGroup),
              (std::vector<int>{47, 53}));

    // Fills the stored list that is read below. Insignificance is judged apart from display: key
    // 17 is in the list although its row is still shown. Of the vitamins and minerals, 25 with 10
    // and 37 with 0 are listed, 47 with 300 and 53 with 9 are not.
    label->UpdateInsignificantNutrients();
    std::vector<int> insignificant;
    for (int i = 0; i < label->GetInsignificantNutrientCount(); ++i)
        insignificant.push_back(label->GetInsignificantNutrientAt(i));
    // Calories from fat have no value, so they are not judged.
    EXPECT_EQ(insignificant, (std::vector<int>{17, 18, 21, 22, 3, 25, 37}));

    CLabelNutrientRow row;
    EXPECT_TRUE(label->GetNutrientRow(row, 60));
    EXPECT_EQ(row.GetName(1), "Sodium");
    EXPECT_EQ(row.GetName(3), "Sodio");
    EXPECT_FALSE(label->GetNutrientRow(row, 38));
    EXPECT_TRUE(label->GetDisplayedRowAt(row, 0));
    EXPECT_EQ(row.nutrientKey, 0);
    EXPECT_FALSE(label->GetDisplayedRowAt(row, label->GetDisplayedRowCount()));

    // A voluntary nutrient joins the displayed rows.
    EXPECT_FALSE(label->IsVoluntaryNutrient(38));
    // Takes effect on the displayed rows at once; no RebuildNutrientRows is needed before the
    // lookup below.
    label->SetVoluntaryNutrient(38, true);
    EXPECT_TRUE(label->IsVoluntaryNutrient(38));
    EXPECT_TRUE(label->GetNutrientRow(row, 38));
    EXPECT_TRUE(label->IsVoluntaryRow(38));
    EXPECT_FALSE(label->IsVoluntaryRow(17));
    EXPECT_TRUE(label->IsMandatoryNutrient(17));
    EXPECT_TRUE(label->IsAlwaysDeclaredRow(17));
    EXPECT_TRUE(label->IsCalorieRow(1004));
    EXPECT_TRUE(label->IsVitaminMineralRow(38));
    EXPECT_EQ(label->GetNutrientRowDepth(6), 1);
    SNutrientRow tableRow;
    // Reads the nutrient table instead of the displayed rows, where 60 has its daily value of
    // 2400; an unknown key answers false.
    EXPECT_TRUE(label->GetNutrientTableRow(tableRow, 60));
    EXPECT_EQ(tableRow.dailyValue, 2400);
    EXPECT_FALSE(label->GetNutrientTableRow(tableRow, 9999));
    EXPECT_TRUE(label->GetNutrientRowAt(tableRow, 0));
    EXPECT_EQ(tableRow.nutrientKey, 0);
}

TEST_F(LabelInterface, NutrientRowsInColumns)
{
    // Nutrient rows of the US table, with the indents the case asks for.
    const int keys[] = {17, 22, 60, 58, 2, 3, 6, 116, 16, 1, 20};
    // Six rows stay in one column, seven already take two. The split falls after the larger half
    // and then moves past indented rows, so that a second column does not begin with one. Nine
    // rows split after 5; with positions 5 and 6 indented the split moves to 7. With seven rows
    // and 4, 5 and 6 indented it also reaches 7, so the second column is empty though two columns
    // are still reported.
    const struct
    {
        int rows;
        std::vector<int> indented; // positions, from 0
        int columns;
        // Number of rows in the first column, and so the index of the row that starts the second.
        int first;
    } cases[] = {
        {6, {}, 1, 6}, {9, {}, 2, 5}, {9, {5, 6}, 2, 7}, {7, {4, 5, 6}, 2, 7}, {10, {5}, 2, 6}, {0, {}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows");
        auto label = MakeLabel(kUS);
        CLabelOptionStore& options = *label->GetLabelOption();
        // Drops the rows the options came with, so that the split sees only the rows built here.
        options.ClearDisplayedRows();
        for (int i = 0; i < c.rows; ++i) {
            auto row = std::make_unique<CLabelNutrientRow>();
            row->nutrientKey = keys[i];
            for (int position : c.indented) {
                if (position == i)
                    row->SetIndentLevel(1);
            }
            options.AddDisplayedRow(std::move(row));
        }
        std::vector<CLabelNutrientRow> rows;
        // -1 is not a valid answer, so the case without rows shows that both numbers are really
        // set, to 1 and 0.
        int columns = -1;
        int first = -1;
        label->GetNutrientRowsInColumns(rows, columns, first);
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(first, c.first);
    }
}

TEST_F(LabelInterface, InsignificanceByCountry)
{
    // In Mexico 18 and 21 are not insignificant even at 0, but 37 at 1 is. The US judges each fat
    // by itself: 0.2 g counts as insignificant although the other one holds 3 g, and 0.6 g does
    // not. In the Canadian pair, 0.3 g of one keeps the other significant at 0.
    const struct
    {
        int country;
        int key;
        std::map<int, double> values;
        bool insignificant;
    } cases[] = {
        {kMexico, 18, {{18, 0}, {21, 0}}, false},
        {kMexico, 21, {{18, 0}, {21, 0}}, false},
        {kMexico, 37, {{37, 1}}, true},
        {kUS, 18, {{18, 0.2}, {21, 3}}, true},
        {kUS, 21, {{18, 3}, {21, 0.2}}, true},
        {kUS, 18, {{18, 0.6}}, false},
        // Canada judges saturated and trans fat as a pair.
        {kCanada, 18, {{18, 0}, {21, 0}}, true},
        {kCanada, 18, {{18, 0}, {21, 0.3}}, false},
        {kCanada, 21, {{18, 0.3}, {21, 0}}, false},
        {kCanada, 60, {{60, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "country " << c.country << " key " << c.key);
        auto label = MakeLabel(c.country);
        label->AddRecipe(MakeRecipe("Soup", c.values));
        EXPECT_EQ(label->IsInsignificant(c.key), c.insignificant);
    }
    // Without items nothing is insignificant.
    EXPECT_FALSE(MakeLabel(kUS)->IsInsignificant(18));
}

// ---- composed texts ----

TEST_F(LabelInterface, ServingSizeLinesInEachLanguage)
{
    // The layout differs by country: the US writes 240g in brackets without a space, Canada puts a
    // space before the unit, and Mexico leaves out the brackets.
    const struct
    {
        int country;
        const char* primaryText;
        const char* secondaryText;
        const char* line;
        const char* primaryPart; // the text before the break
    } cases[] = {
        {kUS, "1 cup", "1 taza", "Serving Size 1 cup (240g) / Tamaño por Ración 1 taza (240g)",
         "Serving Size 1 cup (240g)"},
        {kCanada, "1 cup", "1 tasse", "Serving Size 1 cup (240 g) / Portion 1 tasse (240 g)",
         "Serving Size 1 cup (240 g)"},
        {kMexico, "1 taza", "1 cup", "Tamaño de la Porción 1 taza 240g / Serving Size 1 cup 240g",
         "Tamaño de la Porción 1 taza 240g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "country " << c.country);
        auto label = MakeLabel(c.country);
        label->SetBilingual(true);
        CLabelItem& item = label->AddRecipe(MakeRecipe("Soup", {}, 240));
        // The language comes from the label because Mexico's primary text is Spanish; fixed
        // numbers would put the two texts the wrong way round there.
        item.SetServingSize(c.primaryText, label->GetPrimaryLanguage());
        item.SetServingSize(c.secondaryText, label->GetSecondaryLanguage());
        const CLabelTextBuilder line = label->BuildServingSizeText(0);
        EXPECT_EQ(line.GetText(), c.line);
        // The position counts bytes, not letters: the ñ and ó of the Mexican text take two bytes
        // each in UTF-8, so its 32 characters give 34.
        EXPECT_EQ(line.GetBreakPosition(), static_cast<int>(std::string(c.primaryPart).size()));
        // A negative index counts as item 0.
        EXPECT_EQ(label->BuildServingSizeText(-1).GetText(), c.line);

        // Monolingual: no break.
        label->SetBilingual(false);
        EXPECT_EQ(label->BuildServingSizeText(0).GetText(), c.primaryPart);
        EXPECT_EQ(label->BuildServingSizeText(0).GetBreakPosition(), -1);
    }
}

TEST_F(LabelInterface, ServingSizeLineTextsGramWeightAndNewLine)
{
    auto label = MakeLabel(kUS);
    label->SetBilingual(true);
    CLabelItem& item = label->AddRecipe(MakeRecipe("Soup", {}, 28.35));
    item.SetServingSize("1 oz", 1);
    item.SetServingSize("\r\n1 onza", 3);
    // The secondary part starts a new line; there is no break position.
    CLabelTextBuilder line = label->BuildServingSizeText(0);
    // The leading \r\n of the secondary text moves to the front of that whole part as a single \n
    // and replaces the slash.
    EXPECT_EQ(line.GetText(), "Serving Size 1 oz (28g)\nTamaño por Ración 1 onza (28g)");
    EXPECT_EQ(line.GetBreakPosition(), -1);

    // The label's own texts come first, language by language.
    label->SetServingSize("2 oz", 1);
    item.SetServingSize("1 onza", 3);
    // The label has a text for language 1 only, so that part reads 2 oz and the Spanish part falls
    // back to the item.
    EXPECT_EQ(label->BuildServingSizeText(0).GetText(),
              "Serving Size 2 oz (28g) / Tamaño por Ración 1 onza (28g)");

    // Option 501 hides the secondary gram weight; the primary follows the item
    // (and its recipe's options, which do not hide it).
    label->SetHideGramWeight(true);
    EXPECT_EQ(label->BuildServingSizeText(0).GetText(), "Serving Size 2 oz (28g) / Tamaño por Ración 1 onza");
    label->SetHideGramWeight(false);
    // The item's own switch works the other way round: it drops the primary weight and leaves the
    // secondary one.
    item.SetHideServingSizeGramWeight(true);
    EXPECT_EQ(label->BuildServingSizeText(0).GetText(), "Serving Size 2 oz / Tamaño por Ración 1 onza (28g)");

    // A serving that cannot be weighed shows the no-data text, not 0 g.
    item.SetHideServingSizeGramWeight(false);
    // The cast holds because MakeRecipe built the food. A negative serving weight makes GetWeight
    // answer -1, which is worded as missing.
    static_cast<CServingRecipe*>(item.GetFood())->servingGrams = -1;
    EXPECT_EQ(label->FormatItemGramWeight(0, true), "(--)");
    EXPECT_EQ(label->BuildServingSizeText(0).GetText(),
              "Serving Size 2 oz (--) / Tamaño por Ración 1 onza (--)");

    // A label without items has no gram weight and no item texts.
    auto empty = MakeLabel(kUS);
    EXPECT_EQ(empty->BuildServingSizeText(0).GetText(), "Serving Size");
    EXPECT_EQ(empty->FormatItemGramWeight(0, true), "");
}

TEST_F(LabelInterface, ServingsPerContainerLines)
{
    auto label = MakeLabel(kCanada);
    label->SetBilingual(false);
    CLabelItem& item = label->AddRecipe(MakeRecipe("Soup", {}));
    // The label and the item get different texts so that the result shows which of them was used:
    // index -1 takes the label's 4, index 0 the item's 2.
    label->SetServingsPerContainer("4", 1);
    label->SetServingsPerContainer("quatre", 2);
    item.SetServingsPerContainer("2", 1);
    EXPECT_EQ(label->BuildServingsPerContainerText(-1), "Servings Per Container 4");
    EXPECT_EQ(label->BuildServingsPerContainerText(0), "Servings Per Container 2");
    label->SetBilingual(true);
    // These lines are joined by a double slash; the simple lines at the end of the test use a
    // single one.
    EXPECT_EQ(label->BuildServingsPerContainerText(-1),
              "Servings Per Container 4 // Portions par contenant quatre");
    // The item falls back to its recipe's options, which have no text.
    EXPECT_EQ(label->BuildServingsPerContainerText(0), "Servings Per Container 2 // Portions par contenant ");
    label->SetServingsPerContainer("\r\nquatre", 2);
    EXPECT_EQ(label->BuildServingsPerContainerText(-1),
              "Servings Per Container 4\nPortions par contenant quatre");

    // The simple lines of the label.
    EXPECT_EQ(label->GetServingsPerContainerLine(1), "Servings Per Container 4");
    const CLabelTextBuilder both = label->GetBilingualServingsPerContainerLine();
    // The simple line copies the text as it stands, so the \r\n stays inside the line instead of
    // replacing the separator.
    EXPECT_EQ(both.GetText(), "Servings Per Container 4 / Portions par contenant \r\nquatre");
    EXPECT_EQ(both.GetBreakPosition(), 24);
    label->SetHideServingsPerContainer(true);
    EXPECT_EQ(label->GetServingsPerContainerLine(1), "");
    EXPECT_EQ(label->GetBilingualServingsPerContainerLine().GetText(), "");
}

TEST_F(LabelInterface, ItemTextsAndHeadings)
{
    auto label = MakeLabel(kUS);
    label->SetBilingual(true);
    CLabelItem& item = label->AddRecipe(MakeRecipe("Tomato Soup", {}, 245));
    item.SetServingSize("1 cup", 1);
    EXPECT_EQ(label->GetItemServingSizeText(1, 0), "1 cup (245g)");
    // The secondary part only when the item has a secondary text.
    CLabelTextBuilder text = label->GetBilingualItemServingSizeText(0);
    EXPECT_EQ(text.GetText(), "1 cup (245g)");
    EXPECT_EQ(text.GetBreakPosition(), -1);
    item.SetServingSize("1 taza", 3);
    text = label->GetBilingualItemServingSizeText(0);
    EXPECT_EQ(text.GetText(), "1 cup (245g) / 1 taza (245g)");
    EXPECT_EQ(text.GetBreakPosition(), 12);

    item.SetAlternateHeading("Sopa de Tomate", 3);
    // The recipe's name serves as the English heading; the item's alternate heading supplies the
    // Spanish one.
    text = label->GetItemHeading(0);
    EXPECT_EQ(text.GetText(), "Tomato Soup / Sopa de Tomate");
    EXPECT_EQ(text.GetBreakPosition(), 11);
    EXPECT_EQ(label->GetItemHeading(4).GetText(), "");

    item.SetServingsPerContainer("about 2", 1);
    EXPECT_EQ(label->GetBilingualItemServingsPerContainerText(0).GetText(), "about 2");
    item.SetServingsPerContainer("aprox. 2", 3);
    EXPECT_EQ(label->GetBilingualItemServingsPerContainerText(0).GetText(), "about 2 / aprox. 2");

    label->SetServingSize("1 cup", 1);
    label->SetServingSize("1 taza", 3);
    EXPECT_EQ(label->GetServingSizeLine(1), "Serving Size 1 cup");
    const CLabelTextBuilder line = label->GetBilingualServingSizeLine();
    EXPECT_EQ(line.GetText(), "Serving Size 1 cup / Tamaño por Ración 1 taza");
    EXPECT_EQ(line.GetBreakPosition(), 18);
}

TEST_F(LabelInterface, NotASignificantSourceSentence)
{
    auto label = MakeLabel(kUS);
    // The sentence takes its names from the displayed rows and leaves out nutrients without one,
    // so the rows have to be built first.
    label->RebuildNutrientRows();
    label->AddInsignificantNutrient(25);
    label->AddInsignificantNutrient(37);
    label->AddInsignificantNutrient(47);
    EXPECT_EQ(label->BuildNotASignificantSourceText(1),
              "Not a significant source of Vitamin A, Vitamin C and Calcium.");
    EXPECT_EQ(label->BuildNotASignificantSourceText(3),
              "No es una fuente importante de Vitamina A, Vitamina C y Calcio.");

    // Calories are always declared and a nutrient without a displayed row is left out.
    label->ClearInsignificantNutrients();
    for (int key : {0, 25, 38, 53})
        label->AddInsignificantNutrient(key);
    // Of the four keys, 0 and 38 drop out, and the two that are left are joined by the word alone,
    // without a comma.
    EXPECT_EQ(label->BuildNotASignificantSourceText(1), "Not a significant source of Vitamin A and Iron.");
    label->ClearInsignificantNutrients();
    label->AddInsignificantNutrient(53);
    EXPECT_EQ(label->BuildNotASignificantSourceText(1), "Not a significant source of Iron.");
    label->ClearInsignificantNutrients();
    label->AddInsignificantNutrient(0);
    // With no name left to list, the result is empty and not a sentence cut short.
    EXPECT_EQ(label->BuildNotASignificantSourceText(1), "");
    label->ClearInsignificantNutrients();
    EXPECT_EQ(label->BuildNotASignificantSourceText(1), "");

    // Canada joins with its own "or" in English and "et" in French.
    auto canada = MakeLabel(kCanada);
    canada->RebuildNutrientRows();
    // Canada's rows use key 26 for vitamin A, where the US label uses 25.
    for (int key : {26, 37})
        canada->AddInsignificantNutrient(key);
    CLabelNutrientRow vitaminA;
    CLabelNutrientRow vitaminC;
    ASSERT_TRUE(canada->GetNutrientRow(vitaminA, 26));
    ASSERT_TRUE(canada->GetNutrientRow(vitaminC, 37));
    EXPECT_EQ(canada->BuildNotASignificantSourceText(1),
              "Not a significant source of " + vitaminA.GetName(1) + " or " + vitaminC.GetName(1) + ".");
    EXPECT_EQ(canada->BuildNotASignificantSourceText(2),
              "Source négligeable de " + vitaminA.GetName(2) + " et " + vitaminC.GetName(2) + ".");
}

TEST_F(LabelInterface, BilingualHeadingsOfEachCountry)
{
    const struct
    {
        int country;
        const char* nutritionFacts;
        const char* percentDailyValue;
        // Length in bytes: Información Nutrimental has 23 characters, but its ó takes two bytes in
        // UTF-8, which gives 24.
        std::size_t primaryLength;
    } cases[] = {
        {kUS, "Nutrition Facts / Datos de Nutrición", "% Daily Value / % Valor Diario", 15},
        {kCanada, "Nutrition Facts / Valeur nutritive", "% Daily Value / % valeur quotidienne", 15},
        {kMexico, "Información Nutrimental / Nutrition Facts", "% Valor Diario / % Daily Value", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "country " << c.country);
        auto label = MakeLabel(c.country);
        label->SetBilingual(true);
        EXPECT_EQ(label->GetNutritionFactsHeading(), c.nutritionFacts);
        EXPECT_EQ(label->GetPercentDailyValueHeading(false), c.percentDailyValue);
        label->AddRecipe(MakeRecipe("Soup", {}));
        const CLabelTextBuilder heading = label->GetItemHeading(0);
        // Without an alternate heading the recipe's name stands in for the second language, unlike
        // the item's serving size text, whose secondary part is left out when none was set.
        EXPECT_EQ(heading.GetText(), "Soup / Soup");
        EXPECT_EQ(heading.GetBreakPosition(), 4);
        label->SetBilingual(false);
        EXPECT_EQ(label->GetNutritionFactsHeading(),
                  std::string(c.nutritionFacts).substr(0, c.primaryLength));
    }
}

TEST_F(LabelInterface, HeadingsAndFixedTexts)
{
    auto label = MakeLabel(kUS);
    EXPECT_EQ(label->GetNutritionFactsHeading(), "Nutrition Facts");
    label->SetBilingual(true);
    EXPECT_EQ(label->GetNutritionFactsHeading(), "Nutrition Facts / Datos de Nutrición");
    EXPECT_EQ(label->GetAmountPerServingHeading(true), "Amount / Serving / Cantidad / Ración");
    EXPECT_EQ(label->GetPercentDailyValueHeading(false), "% Daily Value / % Valor Diario");
    EXPECT_EQ(label->GetBilingualNotASignificantSourceOfProteinText(),
              "not a significant source of protein / no es una fuente importante de proteínas");
    // From here on the second part is French on a US label; the first stays English.
    label->SetLanguage(2, 2, 0);
    EXPECT_EQ(label->GetNutritionFactsHeading(), "Nutrition Facts / Valeur nutritive");
    EXPECT_EQ(label->GetServingSizeText(2), "Portion");
    EXPECT_EQ(label->GetAndText(3), "y");

    EXPECT_EQ(label->GetDailyValueAbbreviation(1), "DV");
    EXPECT_EQ(label->GetDailyValueAbbreviation(2), "VQ");
    EXPECT_EQ(label->GetDailyValueAbbreviation(3), "VD");
    EXPECT_EQ(label->GetDailyValueAbbreviation(0), "Undefined Abbreviated DV");
    EXPECT_EQ(CLabelOptionStore::GetContributesAdditionalText(1), " contributes an additional");
    EXPECT_EQ(CLabelOptionStore::GetContributesAdditionalText(2), " fournit en plus");
    EXPECT_EQ(CLabelOptionStore::GetContributesAdditionalText(3), " aporta adicionalmente");
    EXPECT_EQ(CLabelOptionStore::GetContributesAdditionalText(4), "");
    EXPECT_EQ(label->GetLabelOption()->GetFootnoteSymbol(1), "**");
    EXPECT_EQ(label->GetLabelOption()->GetFootnoteSymbol(0), "*");

    // Dual-recommendation headings.
    EXPECT_EQ(label->GetHeadingText(3026), "% Daily Value for Adults and Children 4 or More Years of Age");
    // Option 1021 selects the group named in heading 3026 and option 1020 the one in 3025. Value 1
    // stands for infants and 2 for children under 4.
    label->SetEnumOption(1021, 1);
    EXPECT_EQ(label->GetHeadingText(3026), "% Daily Value for Infants up to 12 Months of Age");
    label->SetEnumOption(1020, 2);
    EXPECT_EQ(label->GetHeadingText(3025), "% Daily Value for Children Under 4 Years of Age");
    // A text stored under the heading's own number wins over the one chosen by option 1020.
    label->SetStringOption(3025, "For Toddlers");
    EXPECT_EQ(label->GetHeadingText(3025), "For Toddlers");
    EXPECT_EQ(label->GetHeadingText(3040), "");
    EXPECT_EQ(CLabelInterface::GetHeadingEnumOption(3024), -1);
    EXPECT_EQ(CLabelInterface::GetHeadingEnumOption(3031), 1021);
    EXPECT_EQ(CLabelInterface::GetHeadingEnumOption(3029), 1020);
    EXPECT_EQ(CLabelInterface::GetDualRecommendationHeading(7),
              "Enum value not supported for Dual Recommendations");
}

TEST_F(LabelInterface, PercentWordingAndDailyValueNotEstablished)
{
    auto label = MakeLabel(kUS);
    EXPECT_EQ(label->GetLabelOption()->GetPercentDailyValueWording(), "% Daily Value");
    EXPECT_EQ(label->GetDailyValueNotEstablishedText(1), "");

    auto rules = CreateDisplayRules(kRuleKeyUS, "United States");
    auto wording = CreateDisplayOption(1024, kLODataTypeEnumeration, -1, "wording");
    auto* choices = dynamic_cast<CLabelDisplayOptionEnum*>(wording.get());
    // A failure here leaves the test before anything is added to the shared rules, so there is
    // nothing to clear.
    ASSERT_NE(choices, nullptr);
    choices->AddEnum(CreateDisplayEnum(1, "% Daily Value"));
    choices->AddEnum(CreateDisplayEnum(2, "% DV*"));
    rules->AddOption(std::move(wording));
    GetAllDisplayRules().Add(std::move(rules));

    // The answers are collected in strings first and checked after Clear, because the rules are
    // shared by the whole program and would otherwise reach later tests. Clear empties the whole
    // set, so rules that were there before would go too.
    label->SetEnumOption(1024, 2);
    const std::string wordingTwo = label->GetLabelOption()->GetPercentDailyValueWording();
    const std::string englishTwo = label->GetDailyValueNotEstablishedText(1);
    label->SetEnumOption(1024, 1);
    const std::string englishOne = label->GetDailyValueNotEstablishedText(1);
    const std::string french = label->GetDailyValueNotEstablishedText(2);
    const std::string spanish = label->GetDailyValueNotEstablishedText(3);
    const std::string other = label->GetDailyValueNotEstablishedText(4);
    // No entry with value 3 was added, so there is no wording to match and the sentence is empty.
    label->SetEnumOption(1024, 3);
    const std::string unknown = label->GetDailyValueNotEstablishedText(1);
    GetAllDisplayRules().Clear();

    EXPECT_EQ(wordingTwo, "% DV*");
    EXPECT_EQ(englishTwo, "Daily Value (DV) not established.");
    EXPECT_EQ(englishOne, "Daily Value not established.");
    EXPECT_EQ(french, "Valeur quotidienne non établie.");
    EXPECT_EQ(spanish, "Valores Diarios no están establecidos.");
    EXPECT_EQ(other, "");
    EXPECT_EQ(unknown, "");
}

// ---- options ----

TEST_F(LabelInterface, OptionsAreForwarded)
{
    auto label = MakeLabel(kUS);
    // Refers to the label's own options object, so what the setters change can be read here
    // directly. It holds as long as the options are not replaced.
    CLabelOptionStore& options = *label->GetLabelOption();
    label->SetHideGramWeight(true);
    label->SetUseAbbreviations(true);
    label->SetVitMinPercentInColumn(true);
    label->SetShowStandardFootnote(false);
    label->SetHide449Footnote(true);
    label->SetSpacingWidth(3.5);
    label->SetFootnoteOrientation(2);
    label->SetIntegerOption(511, 1);
    EXPECT_TRUE(options.GetHideGramWeight());
    EXPECT_TRUE(options.GetUseAbbreviations());
    EXPECT_TRUE(options.GetVitMinPercentInColumn());
    EXPECT_FALSE(options.GetShowStandardFootnote());
    EXPECT_TRUE(options.GetHide449Footnote());
    EXPECT_EQ(options.GetSpacingWidth(), 3.5);
    EXPECT_EQ(label->GetFootnoteOrientation(), 2);
    EXPECT_EQ(label->GetLabelElementType(), 1);
    EXPECT_EQ(label->GetPrimaryLanguage(), 1);
    EXPECT_EQ(label->GetSecondaryLanguage(), 3);
    EXPECT_EQ(label->GetCountry(), kUS);
    EXPECT_EQ(label->GetLabelType(), 1);
    label->SetMarkerFlag(true);
    EXPECT_TRUE(options.GetMarkerFlag());

    // The protein-quality footnote needs the protein %DV, a low score and option 3015.
    label->SetShowProteinPercentDV(true);
    // 0.1 counts as a low score and 0.9 as a high one. The three checks change one condition at a
    // time: option 3015 off, then on, then the score raised.
    options.SetProteinQualityScore(0.1);
    EXPECT_FALSE(label->UsesProteinQualityFootnote());
    options.SetOption3015(true);
    EXPECT_TRUE(label->UsesProteinQualityFootnote());
    options.SetProteinQualityScore(0.9);
    EXPECT_FALSE(label->UsesProteinQualityFootnote());
}

TEST_F(LabelInterface, ChangingCountryAndLabelType)
{
    auto label = MakeLabel(kUS);
    label->SetServingSize("1 cup", 1);
    // Set to a value other than the one a new options object has, so that its return to true below
    // shows that the options were replaced.
    label->SetProgramCalculatesLabelSize(false);
    // Country and type are unchanged, so the options object must survive along with its settings.
    label->SetCountryAndLabelType(kUS, 1);
    EXPECT_EQ(label->optionReplacements, 0);
    EXPECT_FALSE(label->GetProgramCalculatesLabelSize());

    // The serving size text is carried to the new options, while the switch for the label size
    // calculation is back at true.
    label->SetCountryAndLabelType(kCanada, 1);
    EXPECT_EQ(label->optionReplacements, 1);
    ASSERT_NE(dynamic_cast<CLabelOptionCanada*>(label->GetLabelOption()), nullptr);
    EXPECT_EQ(label->GetCountry(), kCanada);
    EXPECT_EQ(label->GetFootnoteOrientation(), 1);
    EXPECT_TRUE(label->GetProgramCalculatesLabelSize());
    EXPECT_EQ(label->GetServingSize(1), "1 cup");
    EXPECT_EQ(label->GetSecondaryLanguage(), 2);

    label->SetCountryAndLabelType(kCanada, 6);
    EXPECT_EQ(label->optionReplacements, 2);
    EXPECT_EQ(label->GetLabelType(), 6);
    label->SetCountryAndLabelType(kMexico, 1);
    EXPECT_EQ(label->GetCountry(), kMexico);
    EXPECT_EQ(label->GetServingSize(1), "1 cup");
}

TEST_F(LabelInterface, FootnoteBox)
{
    auto label = MakeLabel(kUS);
    EXPECT_EQ(label->GetFootnoteBoxWidth(), 0);
    EXPECT_EQ(label->GetFootnoteBoxHeight(), 0);
    label->SetFootnoteBoxWidth(2880 + 180);
    label->SetFootnoteBoxHeight(1440);
    EXPECT_EQ(label->GetFootnoteBoxWidth(), 3060);
    EXPECT_EQ(label->GetFootnoteBoxHeight(), 1440);
    // The box belongs to the label face, not to its options.
    label->SetCountryAndLabelType(kCanada, 1);
    EXPECT_EQ(label->GetFootnoteBoxWidth(), 3060);
}

TEST(LabelInterfaceWithoutOptions, AnswersDefaultsAndChangesNothing)
{
    // The destructor still calls RemoveAllLabelItems, so that too has to work without options.
    CTestLabel label(nullptr);
    EXPECT_EQ(label.GetCountry(), 0);
    EXPECT_FALSE(label.IsBilingual());
    EXPECT_EQ(label.GetNutritionFactsHeading(), "");
    EXPECT_EQ(label.GetDisplayedRowCount(), 0);
    CLabelNutrientRow row;
    EXPECT_FALSE(label.GetNextNutrientRow(row, 0));
    label.SetBilingual(true);
    // Empty altogether, whereas a label with options but no items still shows its Serving Size
    // heading.
    EXPECT_EQ(label.BuildServingSizeText(0).GetText(), "");
}

} // namespace
