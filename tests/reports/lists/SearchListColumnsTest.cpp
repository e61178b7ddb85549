// The column families of the search and selection lists: colours of shipped
// and own items by kind, the cell texts of search results, exported fields
// and nutrient conditions.

#include "reports/lists/SearchListColumns.h"
#include "foodmodel/ProxyBaseFood.h"
#include "search/NutrientSearchCriterion.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace reports_test;

namespace {

// Makes the least a colour check needs. The key separates shipped items from own ones and the type
// gives the kind; tests add further fields themselves.
CProxyBaseFood Row(int key, int dataType)
{
    CProxyBaseFood row;
    row.SetItemKey(CItemKey(key, 1, dataType));
    row.SetName("Oat flakes");
    return row;
}

TEST(SearchListColumns, ShippedAndOwnItemsOfEachKindShowTheirColourPairs)
{
    // The columns are not given any colours when they are made. They read them from the
    // preferences held by this scope, so it must live as long as the cells are being made.
    ReportPreferencesScope scope;
    CPreferences& p = scope.preferences;
    // Distinct colours, so that a wrong pair shows.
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
    const struct
    {
        // Own items start at key 2'000'000, so 1'999'999 is the last shipped one, and both sides
        // of that border are tried. Type 7 takes the meal pair for either sort of key. Type 18 has
        // no pair of its own and falls back to black on white.
        int key, dataType;
        ReportColor text, back;
    } cases[] = {{123, 1, 0x000001, 0x000002},       {1'999'999, 1, 0x000001, 0x000002},
                 {2'000'000, 1, 0x000003, 0x000004}, {2'000'001, 1, 0x000003, 0x000004},
                 {123, 2, 0x000005, 0x000006},       {2'000'001, 2, 0x000007, 0x000008},
                 {123, 7, 0x000009, 0x00000A},       {2'000'001, 7, 0x000009, 0x00000A},
                 {2'000'001, 8, 0x00000B, 0x00000C}, {2'000'001, 18, kReportBlack, kReportWhite}};
    const CBaseFoodlistItemNameColumnProperties column;
    for (const auto& c : cases) {
        const CProxyBaseFood row = Row(c.key, c.dataType);
        // The caller owns the cell that CreateItemProperties returns, hence the unique_ptr.
        std::unique_ptr<CBaseFoodlistColumnItemProperties> cell(column.CreateItemProperties(row));
        EXPECT_EQ(cell->GetTextColor(), c.text) << c.key << " of type " << c.dataType;
        EXPECT_EQ(cell->GetBackColor(), c.back) << c.key << " of type " << c.dataType;
    }
    // A filled record item carries the text and the pair.
    CBaseFoodlistItemNameColumnProperties name;
    CXTPReportRecordItemText item;
    name.FillRecordItem(Row(2'000'001, 2), &item);
    EXPECT_EQ(item.GetValue(), QStringLiteral("Oat flakes"));
    // Key 2'000'001 with type 2 is an own recipe, so this is the same pair as in the table, now
    // converted to QColor.
    EXPECT_EQ(item.GetTextColor(), ToQColor(0x000007));
    EXPECT_EQ(item.GetBackgroundColor(), ToQColor(0x000008));
}

// Asks each column for its text of one and the same row, which is changed between the checks. The
// order of the steps matters: the weight is cleared only after 12.5 has been seen, and the yield
// is chosen only after the plain name has.
TEST(SearchListColumns, SearchResultCellsShowWhatTheRowHolds)
{
    ReportPreferencesScope scope; // one decimal
    CProxyBaseFood row = Row(2'000'001, 1);
    row.SetUserCode("U-7");
    row.SetProductName("Morning");
    row.SetSupplierName("Mill & Co");
    // Code 0 means that there is none: the Ulvo cell comes out empty, while 8120 below shows its
    // digits.
    row.SetUlvoCode(0);
    row.SetUSDACode(8120);
    row.SetGramWeight(12.5);
    row.AddNutrientValue(17, 6.52);
    // A stored -1 shows an empty cell, just like nutrient 1 below, for which nothing was added at
    // all.
    row.AddNutrientValue(60, -1);
    EXPECT_EQ(CBaseFoodlistItemNameColumnProperties().GetCellText(row), "Oat flakes");
    EXPECT_EQ(CBaseFoodlistUserCodeColumnProperties().GetCellText(row), "U-7");
    EXPECT_EQ(CBaseFoodlistGramWeightColumnProperties().GetCellText(row), "12.5");
    // The key finds the value and the text given here is only the header. 6.52 becomes 6.5 at one
    // decimal.
    EXPECT_EQ(CBaseFoodlistNutrientColumnProperties("Fat", 17).GetCellText(row), "6.5");
    EXPECT_EQ(CBaseFoodlistNutrientColumnProperties("Sodium", 60).GetCellText(row), "");
    EXPECT_EQ(CBaseFoodlistNutrientColumnProperties("Protein", 1).GetCellText(row), "");
    EXPECT_EQ(CBaseFoodlistUlvoCodeColumnProperties().GetCellText(row), "");
    EXPECT_EQ(CBaseFoodlistUSDACodeColumnProperties().GetCellText(row), "8120");
    EXPECT_EQ(CBaseFoodlistProductColumnProperties().GetCellText(row), "Morning");
    EXPECT_EQ(CBaseFoodlistSupplierColumnProperties().GetCellText(row), "Mill & Co");
    // A weight of 0 leaves the cell empty instead of showing 0.
    row.SetGramWeight(0);
    EXPECT_EQ(CBaseFoodlistGramWeightColumnProperties().GetCellText(row), "");
    // A chosen yield shows under its own name.
    CYieldInfo cooked;
    cooked.SetName("Oat flakes, cooked");
    row.AddYield(cooked);
    // Index 0 is the yield just added. The row's own name is still Oat flakes, yet the cell now
    // takes the name of the yield.
    row.SetSelectedYieldIndex(0);
    EXPECT_EQ(CBaseFoodlistItemNameColumnProperties().GetCellText(row), "Oat flakes, cooked");
    // Captions are the texts before the width in the column entries.
    const std::vector<std::string> captions = {CBaseFoodlistItemNameColumnProperties().GetCaption(),
                                               CBaseFoodlistUserCodeColumnProperties().GetCaption(),
                                               CBaseFoodlistUlvoCodeColumnProperties().GetCaption(),
                                               CBaseFoodlistUSDACodeColumnProperties().GetCaption(),
                                               CBaseFoodlistProductColumnProperties().GetCaption(),
                                               CBaseFoodlistSupplierColumnProperties().GetCaption()};
    EXPECT_EQ(captions, (std::vector<std::string>{"Item Name", "User Code", "Ulvo Code", "Gov. Code",
                                                  "Product", "Supplier"}));
}

TEST(SearchListColumns, ExportedFieldsAndNutrientConditions)
{
    // One exported record; each column picks its text by its field number, counted from 0. Column
    // 2 reads U-7, and column 5 lies past the three fields and gives an empty text.
    const std::vector<std::string> fields = {"Oat flakes", "8120", "U-7"};
    CExportFileFieldsColumnProperties first(0, "Name", 120);
    CExportFileFieldsColumnProperties third(2, "Code", 60);
    CExportFileFieldsColumnProperties missing(5, "Other", 60);
    // Field 0 makes the tree column; the column of field 2 is a plain one.
    EXPECT_TRUE(first.IsTreeColumn());
    EXPECT_FALSE(third.IsTreeColumn());
    EXPECT_EQ(third.GetCellText(fields), "U-7");
    EXPECT_EQ(missing.GetCellText(fields), "");
    CXTPReportRecordItemText item;
    first.FillRecordItem(fields, &item);
    EXPECT_EQ(item.GetValue(), QStringLiteral("Oat flakes"));

    const struct
    {
        // Operator 0 is "=", 1 ">", 2 "<", 3 ">=" and 4 "<=". A number outside these, such as 7,
        // also shows "=".
        int op;
        // Zero is a real value and shows as 0, while -1 shows nothing. The other rows show that
        // large numbers lose their decimals and small ones keep more of them.
        double value;
        const char* opText;
        const char* valueText;
    } cases[] = {{0, 0.000123, "=", "0.00012"},
                 {1, 1234.5678, ">", "1234.57"},
                 {4, 2.5, "<=", "2.5"},
                 {3, 12345678.9, ">=", "12345679"},
                 {7, 0, "=", "0"},
                 {2, -1, "<", ""}};
    CNutrientSearchOperatorColumnProperties op;
    CNutrientSearchValueColumnProperties value;
    for (const auto& c : cases) {
        const CNutrientSearchCriterion criterion(17, c.op, c.value);
        EXPECT_EQ(op.GetCellText(criterion), c.opText) << c.op;
        EXPECT_EQ(value.GetCellText(criterion), c.valueText) << c.value;
    }
    // The value is typed in place; a condition without a nutrient has no name.
    CXTPReportRecordItemText typed;
    value.FillRecordItem(CNutrientSearchCriterion(17, 1, 2.5), &typed);
    // Nothing else in this test makes the item editable, so the mark must come from FillRecordItem
    // of the value column.
    EXPECT_TRUE(typed.IsEditable());
    EXPECT_EQ(typed.GetValue(), QStringLiteral("2.5"));
    // Names of real nutrients come from the database, which this test does not open; a condition
    // made without arguments needs no lookup result.
    EXPECT_EQ(CNutrientSearchNameColumnProperties().GetCellText(CNutrientSearchCriterion()), "");
}

} // namespace
