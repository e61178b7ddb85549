/*
 * Checks the lookups behind two printed features with tables of inputs and expected results:
 * calorie patterns with their daily food-group amounts, and the numbered report sections of each
 * document type. The section tests go from single ids, through the default lists and the parsing
 * of stored id texts, to the entry list that loads, saves and validates them. The cases sit mostly
 * on the edges of ranges, where a shifted bound would show. No test shares state with another.
 */
#include "printing/MyPyramidInfo.h"
#include "printing/ReportSectionCatalogue.h"

#include <gtest/gtest.h>

namespace {

// Pattern i is named after 1000 + 200 * i calories and takes levels from 100 below that up to, but
// not including, 100 above: 2000 and 2099.99 give index 5, 2100 gives 6. Levels outside the table
// fall to the first or last pattern.
TEST(MyPyramidInfo, CalorieLevelsFallIntoTheirPatterns)
{
    struct Case
    {
        double level;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {-5, 0, "1000 Calories Pattern"},      {1099.9, 0, "1000 Calories Pattern"},
        {1100, 1, "1200 Calories Pattern"},    {2000, 5, "2000 Calories Pattern"},
        {2099.99, 5, "2000 Calories Pattern"}, {2100, 6, "2200 Calories Pattern"},
        {2800, 9, "2800 Calories Pattern"},    {2900, 10, "3000 Calories Pattern"},
        {3099, 10, "3000 Calories Pattern"},   {3100, 11, "3200 Calories Pattern"},
        {5000, 11, "3200 Calories Pattern"},
    };
    for (const Case& c : cases) {
        // Starts with other text to show that the call replaces the name and does not append to
        // it.
        std::string name = "left over";
        EXPECT_EQ(CMyPyramidInfo::GetCaloriePattern(c.level, name), c.index) << c.level;
        EXPECT_EQ(name, c.name) << c.level;
    }
}

TEST(MyPyramidInfo, DailyAmountsFollowThePublishedPatterns)
{
    // (pattern, grains, vegetables, fruits, dairy, protein foods); the 1200
    // and 1400 patterns give 2.5 cups of dairy.
    const double table[][6] = {
        {0, 3, 1, 1, 2, 2},     {1, 4, 1.5, 1, 2.5, 3},  {2, 5, 1.5, 1.5, 2.5, 4}, {3, 5, 2, 1.5, 3, 5},
        {5, 6, 2.5, 2, 3, 5.5}, {9, 10, 3.5, 2.5, 3, 7}, {11, 10, 4, 2.5, 3, 7},
    };
    for (const auto& row : table) {
        // Column 0 holds the pattern index, so the group number is also the column of its amount.
        for (int group = 1; group <= 5; ++group)
            EXPECT_DOUBLE_EQ(CMyPyramidInfo::GetPatternAmount(group, static_cast<int>(row[0])), row[group])
                << "pattern " << row[0] << " group " << group;
    }
    // Groups run from 1 to 5 and patterns from 0 to 11; one step outside either range gives 0.
    EXPECT_EQ(CMyPyramidInfo::GetPatternAmount(0, 5), 0.0);
    EXPECT_EQ(CMyPyramidInfo::GetPatternAmount(6, 5), 0.0);
    EXPECT_EQ(CMyPyramidInfo::GetPatternAmount(1, 12), 0.0);
    EXPECT_EQ(CMyPyramidInfo::GetPatternAmount(1, -1), 0.0);
}

// Type 1 owns ids 71 to 79, type 2 owns 31 to 56 and type 3 owns 2 to 21. An id of another type is
// refused, as 71 is for type 2, and types 0 and 4 accept neither id tried.
TEST(ReportSectionCatalogue, IdsAreValidOnlyInTheirDocumentTypesRange)
{
    struct Case
    {
        int type;
        int id;
        bool valid;
    };
    const Case cases[] = {{1, 70, false}, {1, 71, true},  {1, 79, true},  {1, 80, false}, {2, 30, false},
                          {2, 31, true},  {2, 56, true},  {2, 57, false}, {3, 1, false},  {3, 2, true},
                          {3, 21, true},  {3, 22, false}, {2, 71, false}, {4, 31, false}, {0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidReportSectionId(c.type, c.id), c.valid) << c.type << "/" << c.id;
}

TEST(ReportSectionCatalogue, DefaultListsOfEachDocumentType)
{
    struct Case
    {
        // Both bounds lie outside the ids produced: 1 and 22 give 2 to 21.
        int type, first, end;
        const char* ordered;
        const char* selected;
    };
    const Case cases[] = {
        {3, 1, 22, "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", "4,5,6,8,9,10,11"},
        {2, 30, 57, "31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56",
         "31,32,34,39"},
        {1, 70, 80, "71,72,73,74,75,76,77,78,79", "71,72,73,74,75,76,77,78"},
    };
    for (const Case& c : cases) {
        std::string ordered, selected;
        BuildDefaultReportSectionLists(c.type, c.first, c.end, ordered, selected);
        EXPECT_EQ(ordered, c.ordered);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(ReportSectionCatalogue, StoredTextsAreCheckedBeforeTheyAreUsed)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Spaces after a comma and an empty text are accepted, but one bad item refuses the whole
    // text.
    const Case cases[] = {{"", true},        {"31", true},      {"31, 32,56", true}, {"31,999", false},
                          {"31,,32", false}, {"31,abc", false}, {"30", false},       {"31;32", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseReportSectionIds(2, c.text), c.valid) << c.text;

    // A selection that holds an id of no recipe section is replaced whole by
    // the default one; unknown ordered ids are skipped.
    CReportSectionEntryList list(2);
    // The unknown 999 and the second 31 drop out of the order, while 47 keeps its first place. The
    // 999 in the selection brings in the default 31,32,34,39, so 47 ends unselected, and Load
    // still returns true.
    EXPECT_TRUE(list.Load("47,31,999,32,34,39,31", "31,999"));
    std::string ordered, selected;
    list.Save(ordered, selected);
    EXPECT_EQ(ordered, "47,31,32,34,39");
    EXPECT_EQ(selected, "31,32,34,39");

    // Loading again replaces the earlier entries and selection.
    EXPECT_TRUE(list.Load("47,31,32", "47"));
    list.Save(ordered, selected);
    EXPECT_EQ(selected, "47");
    CReportSectionEntry entry;
    ASSERT_TRUE(list.FindById(47, entry));
    EXPECT_EQ(entry.GetName(), "Spreadsheet");
}

TEST(ReportSectionCatalogue, ListKeepsOneEntryPerIdAndReportsWhatIsMissing)
{
    CReportSectionEntryList list(1);
    list.AddUnique(CReportSectionEntry(74, true, "Costs"));
    // The first entry for an id wins: neither the flag nor the name of the second is taken over.
    list.AddUnique(CReportSectionEntry(74, false, "Other"));
    ASSERT_EQ(list.GetCount(), 1);
    CReportSectionEntry entry;
    ASSERT_TRUE(list.GetAt(0, entry));
    EXPECT_TRUE(entry.IsSelected());
    EXPECT_EQ(entry.GetName(), "Costs");
    // A failed lookup must leave entry as it was, since the hidden-section checks below still use
    // it as 74.
    EXPECT_FALSE(list.GetAt(1, entry));
    EXPECT_FALSE(list.SetById(75, entry));
    EXPECT_TRUE(list.IsValid());

    // Costs is never offered while costs are hidden, though it stays stored.
    EXPECT_TRUE(IsHiddenReportSection(entry, false));
    EXPECT_FALSE(IsHiddenReportSection(entry, true));
    // These stay hidden even with costs shown.
    for (int hidden : {19, 20, 33, 38, 54, 55})
        EXPECT_TRUE(IsHiddenReportSection(CReportSectionEntry(hidden, true, "x"), true)) << hidden;

    // AddUnique does not check the id against the list's type; IsValid does that afterwards.
    list.AddUnique(CReportSectionEntry(31, true, "Recipe Info"));
    EXPECT_FALSE(list.IsValid()); // a recipe id in an ingredient list
    EXPECT_FALSE(CReportSectionEntry().IsValid());
    EXPECT_EQ(ReportSectionId2Text(2, 57), "missing id = 57 in ReportSectionId2Text");
    EXPECT_EQ(ReportSectionId2Text(5, 1), "missing object type in ReportSectionId2Text");
}

} // namespace
