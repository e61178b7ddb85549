/*
 * Checks the fixed report lists that the application type passed to the constructor selects, and
 * the text form of their flags. Indexes outside a list are tolerated by reads and writes alike.
 */
#include "settings/ReportInfoList.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportInfoListTest, ListsOfTheApplicationTypes)
{
    const CReportInfoList product(1);
    ASSERT_EQ(product.GetCount(), 11);
    EXPECT_EQ(product.GetName(0), "Recipe");
    EXPECT_EQ(product.GetName(7), "Label");
    EXPECT_EQ(product.GetName(10), "Spreadsheet (Label Rounded)");
    EXPECT_EQ(product.GetRecipeCommand(2), 10055);
    EXPECT_EQ(CReportInfoList(2).GetCount(), 13);
    EXPECT_EQ(CReportInfoList(2).GetPersonCommand(0), 10068);
    EXPECT_EQ(CReportInfoList(0).GetCount(), 0);
    // Outside the list: an empty entry, and nothing is set.
    EXPECT_EQ(product.GetName(11), "Undefined");
    EXPECT_EQ(product.GetEntry(-1).kind, -1);
    // The flags form three groups, 0 to 2, so group 3 does not exist and reads as false.
    EXPECT_FALSE(product.GetFlag(0, 3));
}

TEST(ReportInfoListTest, TextFormRoundTripsAndRejectsMalformedTexts)
{
    CReportInfoList list(1);
    list.SetFlag(0, 0, true);
    list.SetFlag(10, 2, true);
    list.SetFlag(11, 0, true);      // ignored
    list.SetEntryValue(3, 5, true); // ignored
    const std::string text = list.ToText();
    // Three groups of eleven values, each closed by a semicolon. Entry 0 of group 0 is the first
    // value and entry 10 of group 2 the last.
    EXPECT_EQ(text,
              " T, F, F, F, F, F, F, F, F, F, F; F, F, F, F, F, F, F, F, F, F, F; F, F, F, F, F, F, F, F, F, "
              "F, T;");
    CReportInfoList read(1);
    ASSERT_TRUE(read.FromText(text));
    EXPECT_EQ(read.ToText(), text);

    // A bad value stops the parse; the flags read before it stay set.
    CReportInfoList partial(1);
    EXPECT_FALSE(partial.FromText(" T, T, X, T"));
    EXPECT_TRUE(partial.GetFlag(0, 0) && partial.GetFlag(1, 0));
    EXPECT_FALSE(partial.GetFlag(3, 0));
    // The group is closed after two of its eleven values.
    EXPECT_FALSE(CReportInfoList(1).FromText(" T, F;"));
    EXPECT_FALSE(CReportInfoList(1).FromText(""));
    partial.ClearFlags();
    EXPECT_FALSE(partial.GetFlag(0, 0));
}

} // namespace
