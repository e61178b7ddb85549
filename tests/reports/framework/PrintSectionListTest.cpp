// The section check-list of the print dialog: which sections it offers and
// how they start ticked, for views with and without sections of their own.

#include "reports/framework/PrintReportDialog.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// (id, ticked) of the list's items in order.
std::vector<std::pair<int, bool>> Shown(const QListWidget& list)
{
    std::vector<std::pair<int, bool>> shown;
    for (int row = 0; row < list.count(); ++row)
        shown.emplace_back(SectionIdOfItem(&list, row), list.item(row)->checkState() == Qt::Checked);
    return shown;
}

} // namespace

// Passes no chosen sections, so the list is drawn from the stored order and its ticks from the
// stored selection. Only the cost switch differs between the two rounds.
TEST(PrintSectionList, WithoutChosenSectionsTheHiddenOnesNeverShowAndCostsFollowTheSwitch)
{
    for (const int showCost : {0, 1}) {
        SCOPED_TRACE(showCost);
        ReportPreferencesScope prefs;
        prefs.preferences.ShowCost = showCost;
        CReportSectionChoice choice;
        // Of these ids, 19, 20, 33, 38, 54 and 55 must not be offered at all; 33 is left out even
        // though it is selected below.
        choice.Ordered = Ids({31, 19, 20, 32, 33, 38, 54, 55, 74, 34});
        choice.Selected = Ids({31, 33, 74});
        prefs.preferences.SetReportSectionList(2, 1, choice);
        QListWidget list;
        FillPrintSectionList(&list, 2, nullptr);
        // The ticks follow Selected: 31 and 74 are in it, 32 and 34 are not. With costs on, 74
        // keeps its stored place between 32 and 34.
        std::vector<std::pair<int, bool>> expected = {{31, true}, {32, false}};
        if (showCost)
            expected.emplace_back(74, true);
        expected.emplace_back(34, false);
        EXPECT_EQ(Shown(list), expected);
    }
}

TEST(PrintSectionList, ChosenSectionsShowExactlyThemTickedByTheStatementSwitches)
{
    struct Case
    {
        int recipeItems, statement, byWeight;
    };
    // The second case reverses all three switches, so each is seen both on and off.
    for (const Case c : {Case{1, 0, 1}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.recipeItems);
        ReportPreferencesScope prefs;
        prefs.preferences.IncludeIngredientStmtRecipeItems = c.recipeItems;
        prefs.preferences.IncludeIngredientStmtIngredientStmt = c.statement;
        prefs.preferences.IncludeIngredientStmtIngredientsByWgt = c.byWeight;
        CReportSectionChoice choice;
        choice.Ordered = Ids({31, 32, 33, 42, 45, 34});
        // Neither selected id is among the chosen sections. They must not appear in the list, and
        // filling it drops them from the stored selection.
        choice.Selected = Ids({31, 32});
        prefs.preferences.SetReportSectionList(2, 1, choice);
        QListWidget list;
        const CLongVector chosen = Ids({45, 33, 42, 34});
        FillPrintSectionList(&list, 2, &chosen);
        // In the print list's order, not the chosen ids' order.
        const std::vector<std::pair<int, bool>> expected = {
            {33, c.recipeItems == 1}, {42, c.statement == 1}, {45, c.byWeight == 1}, {34, true}};
        EXPECT_EQ(Shown(list), expected);
        // The print list keeps only the ticked ones selected.
        CLongVector selected = prefs.preferences.GetReportSectionList(2, 1).Selected;
        std::vector<int> selectedIds;
        for (int i = 0; i < selected.GetCount(); ++i)
            selectedIds.push_back(selected.GetAt(i));
        // Filling the list has written the ticks back to the preferences: 33, 45 and 34 in the
        // first case, 42 and 34 in the second.
        std::vector<int> ticked;
        for (const auto& [id, on] : expected)
            if (on)
                ticked.push_back(id);
        // Both sides are sorted because only the set of selected ids matters here, not their
        // order.
        std::sort(selectedIds.begin(), selectedIds.end());
        std::sort(ticked.begin(), ticked.end());
        EXPECT_EQ(selectedIds, ticked);
    }
    // 31 follows none of the three statement switches and counts as ticked, as 34 did in the list
    // above.
    EXPECT_EQ(GetIngredientStatementCheck(31), 1);
}
