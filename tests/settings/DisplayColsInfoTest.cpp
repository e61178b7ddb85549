/*
 * Checks how column layouts are read from text and written back. A layout text gives column
 * numbers, a colon, one T or F flag per column and a semicolon; names and widths come from the
 * column table instead. CDisplayColsInfoSet strings together the primary layout, the clinical
 * layout and a plain list of nutrient keys.
 */
#include "settings/DisplayColsInfo.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayColsInfo, ParsesOrderAndFlagsAndTakesNamesFromTheColumnTable)
{
    CPrimaryDisplayColsInfo info;
    ASSERT_TRUE(info.FromString("0,2,1: T, F, T;"));
    EXPECT_EQ(info.GetOrder().GetItems(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(info.GetChecked(0), 1);
    EXPECT_EQ(info.GetChecked(1), 0);
    EXPECT_EQ(info.GetChecked(2), 1);
    EXPECT_EQ(info.GetName(0), "Item Name");
    EXPECT_EQ(info.GetWidth(0), 192);
    EXPECT_EQ(info.GetName(2), "Measure");
    EXPECT_EQ(info.GetStringId(1), IDS_COLUMN_QUANTITY);
    EXPECT_EQ(info.GetCheckedCount(), 2);
}

TEST(DisplayColsInfo, RejectsMalformedTexts)
{
    const char* bad[] = {"0,a,1: T, T, T;", "0,1,2: T, X, T;", "0,1,2: T, T;", "0,1 2: T, T, T;", ""};
    for (const char* text : bad) {
        CPrimaryDisplayColsInfo info;
        EXPECT_FALSE(info.FromString(text)) << text;
    }
    // More columns than the table has: the 23rd has no name.
    std::string tooMany = "0";
    std::string flags = " T";
    // Numbers and flags grow together, so the text is well formed and its 23 columns are the sole
    // reason to reject it.
    for (int i = 1; i < 23; ++i) {
        tooMany += "," + std::to_string(i);
        flags += ", T";
    }
    CPrimaryDisplayColsInfo info;
    EXPECT_FALSE(info.FromString(tooMany + ":" + flags + ";"));
}

TEST(DisplayColsInfo, TheMandatoryColumnIsAlwaysWrittenShown)
{
    CPrimaryDisplayColsInfo primary;
    ASSERT_TRUE(primary.FromString("1,0: F, T;"));
    // The first flag came in as F but is written as T; the clinical layout below forces nothing
    // and keeps F, F.
    EXPECT_EQ(primary.ToString(), "1,0: T, T;");
    CClinicalDisplayColsInfo clinical;
    ASSERT_TRUE(clinical.FromString("1,0: F, F;"));
    EXPECT_EQ(clinical.ToString(), "1,0: F, F;");
}

TEST(DisplayColsInfo, DefaultTextsParseAndRoundTrip)
{
    CPrimaryDisplayColsInfo primary;
    ASSERT_TRUE(primary.FromString(LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING)));
    EXPECT_EQ(primary.GetCount(), 22);
    EXPECT_EQ(primary.GetCheckedCount(), 3);
    // The default text ends without a semicolon, which the parser accepts, while ToString writes
    // one.
    EXPECT_EQ(primary.ToString(), LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING) + ";");
    EXPECT_EQ(primary.GetName(21), "Spanish Text");

    CClinicalDisplayColsInfo clinical;
    ASSERT_TRUE(clinical.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
    EXPECT_EQ(clinical.GetCount(), 28);
    EXPECT_EQ(clinical.GetName(27), "Creatinine (mg/dl)");
    EXPECT_EQ(clinical.GetWidth(5), 145);

    CDisplayColsInfoSet set;
    ASSERT_TRUE(set.FromString(LoadResourceString(IDS_DEFAULT_COLS_INFO_STRING)));
    EXPECT_EQ(set.Primary.GetChecked(4), 1);
    EXPECT_EQ(set.Clinical.GetCount(), 28);
    EXPECT_EQ(set.Nutrients.GetCount(), 0);

    CDisplayColsInfoSet withKeys;
    // The key list comes last and, unlike the two layouts, has no flags and no closing semicolon.
    ASSERT_TRUE(withKeys.FromString("0,1: T, F;1,0: T, T;203,204,0"));
    EXPECT_EQ(withKeys.Nutrients.ToString(), "203,204,0");
    EXPECT_EQ(withKeys.ToString(), "0,1: T, F;1,0: T, T;203,204,0");
}

TEST(DisplayColsOrderList, AppendsCommaSeparatedKeys)
{
    CDisplayColsOrderList list;
    list.FromString("208,203");
    list.FromString("204,");
    // The second call adds to the list instead of replacing it, and the empty piece after the
    // trailing comma counts as key 0. A wholly empty text adds nothing.
    EXPECT_EQ(list.ToString(), "208,203,204,0");
    CDisplayColsOrderList empty;
    empty.FromString("");
    EXPECT_EQ(empty.GetCount(), 0);
}

} // namespace
