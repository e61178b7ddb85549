// The foodlist section's columns: the visible display columns in the user's
// order (the list's first entry drawing the tree), then one amount column
// per nutrient that is not a category, with the widths kept across the
// rebuild; updates of the section go to the whole document report.

#include "platform/mfc/MessageBox.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/FoodlistDocumentReportControlHandler.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSectionList.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

// Stands in for the document's report so that a section can be tested alone. It creates no
// sections and only records each update hint it is sent, in order, which lets a test see what the
// section passed on and how often.
class CountingDocumentHandler : public CDocumentReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &document; }
    CReportSection* CreateSection(int) override { return nullptr; }
    void Update(std::uint32_t hint) override { hints.push_back(hint); }
    CReportDocumentHandler document;
    std::vector<std::uint32_t> hints;
};

// Leaves the records alone, so the tests can rebuild columns without any foodlist behind them.
class SectionHandler : public CFoodlistDocumentReportControlHandler
{
public:
    using CFoodlistDocumentReportControlHandler::CFoodlistDocumentReportControlHandler;
    void UpdateRecords(CXTPReportControl*) override {}
};

std::string CaptionOf(int displayId)
{
    // Builds a throwaway column just to ask for its caption, which the tests use to recognise a
    // column. The pointer returned is owned here, and an id without a column gives "?".
    std::unique_ptr<CFoodlistColumnProperties> column(CreateFoodlistDisplayColumn(displayId, nullptr));
    return column ? column->GetCaption() : std::string("?");
}

} // namespace

TEST(FoodlistSectionColumns, DisplayColumnsInTheUsersOrderThenNutrientAmounts)
{
    struct Case
    {
        const char* list;
        std::vector<int> nutrients;
        std::vector<int> expectedIds; // display ids of the leading columns
        int nutrientColumns;
        bool firstIsTree;
    };
    // Flags belong to the column ids; the order is the user's.
    const std::vector<Case> cases = {
        {"3,0,1,2: T, T, F, T;", {203, 60001, 204}, {3, 0, 1}, 2, true},
        // The first entry hidden: no column draws the tree.
        {"3,0,1,2: T, T, F, F;", {}, {0, 1}, 0, false},
        {"0,1,2,3: T, F, F, F;", {60014, 208}, {0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new scope in each round keeps the column settings of one case out of the next.
        ReportPreferencesScope prefs;
        ASSERT_TRUE(prefs.preferences.PrimaryDisplayColsInfo.FromString(c.list));
        prefs.preferences.NutrientsDisplayColsInfo.AssignFrom(c.nutrients);
        CountingDocumentHandler document;
        SectionHandler handler(&document, nullptr);
        CXTPReportControl control;
        handler.UpdateColumns(&control);
        const int expected = static_cast<int>(c.expectedIds.size()) + c.nutrientColumns;
        // The section's own list and the control's columns are built in step and must agree in
        // number, since both are addressed by the same index.
        ASSERT_EQ(handler.GetColumnHandler()->GetCount(), expected);
        ASSERT_EQ(control.GetColumns()->GetCount(), expected);
        for (std::size_t i = 0; i < c.expectedIds.size(); ++i) {
            IColumnProperties* column = handler.GetColumnHandler()->GetAt(static_cast<int>(i));
            EXPECT_EQ(column->GetCaption(), CaptionOf(c.expectedIds[i])) << i;
            // The tree goes with the first entry of the user's list, not with the first visible
            // column. When id 3 is hidden, id 0 moves to the front but does not take the tree
            // over.
            EXPECT_EQ(column->IsTreeColumn(), i == 0 && c.firstIsTree) << i;
        }
        for (int i = static_cast<int>(c.expectedIds.size()); i < expected; ++i) {
            EXPECT_NE(
                dynamic_cast<CFoodlistNutrientAmtColumnProperties*>(handler.GetColumnHandler()->GetAt(i)),
                nullptr)
                << i;
        }
    }
}

TEST(FoodlistSectionColumns, WidthsAreKeptAcrossARebuildAndUpdatesGoToTheDocument)
{
    ReportPreferencesScope prefs;
    ASSERT_TRUE(prefs.preferences.PrimaryDisplayColsInfo.FromString("0,1,2: T, T, T;"));
    CountingDocumentHandler document;
    SectionHandler handler(&document, nullptr);
    CXTPReportControl control;
    handler.UpdateColumns(&control);
    ASSERT_EQ(control.GetColumns()->GetCount(), 3);
    control.GetColumns()->GetAt(0)->SetWidth(321);
    control.GetColumns()->GetAt(2)->SetWidth(77);
    // One column fewer after the rebuild: the leading widths come back.
    ASSERT_TRUE(prefs.preferences.PrimaryDisplayColsInfo.FromString("0,1,2: T, F, T;"));
    // The rebuild replaces the columns, so a width set on the control survives only because it is
    // read before and put back after.
    handler.UpdateColumns(&control);
    ASSERT_EQ(control.GetColumns()->GetCount(), 2);
    EXPECT_EQ(control.GetColumns()->GetAt(0)->GetWidth(), 321);
    EXPECT_EQ(handler.GetColumnWidthToken(), -1);

    handler.Update(kFoodlistItemEditHint);
    // Exactly one hint, unchanged: the section forwards the update once, and the two column
    // rebuilds above sent none.
    EXPECT_EQ(document.hints, std::vector<std::uint32_t>{kFoodlistItemEditHint});
    EXPECT_EQ(handler.GetDocumentReportHandler(), &document);
}

TEST(FoodlistSectionColumns, TheSelectedRowPositionComesBack)
{
    CXTPReportControl control;
    control.AddColumn(new CXTPReportColumn(0, QStringLiteral("Item"), 100));
    // An empty control answers 0, the same as when the first row is selected, so 0 alone does not
    // prove that there is a row.
    EXPECT_EQ(CFoodlistDocumentReportControlHandler::GetSelectedRowIndex(&control), 0);
    CFoodlistDocumentReportControlHandler::SelectRowAt(&control, 3); // no rows: nothing
    for (int i = 0; i < 4; ++i)
        control.AddRecord(new CXTPReportRecord)->AddItem(new CXTPReportRecordItemText(QString::number(i)));
    control.Populate();
    EXPECT_EQ(CFoodlistDocumentReportControlHandler::GetSelectedRowIndex(&control), 0);
    // A position outside the rows is moved to the nearest one: with four rows, 9 gives the last,
    // 3, and -4 gives the first, 0.
    for (const auto& [asked, selected] : std::vector<std::pair<int, int>>{{2, 2}, {9, 3}, {-4, 0}}) {
        CFoodlistDocumentReportControlHandler::SelectRowAt(&control, asked);
        // The new selection replaces the old one instead of adding to it, and the focus moves
        // along with it.
        ASSERT_EQ(control.GetSelectedRows()->GetCount(), 1);
        EXPECT_EQ(CFoodlistDocumentReportControlHandler::GetSelectedRowIndex(&control), selected) << asked;
        EXPECT_EQ(control.GetFocusedRow(), control.GetRows()->GetAt(selected));
    }
}

TEST(FoodlistSectionColumns, AColumnThatCannotBeMadeSaysSoAndKeepsTheColumnsBefore)
{
    ReportPreferencesScope prefs;
    std::vector<std::string> messages;
    // Catches the message in place of a real box, which would wait for a user. The handler refers
    // to the local list above, so it has to be removed before the test ends.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        EXPECT_EQ(request.style & mfc::MB_ICONERROR, static_cast<unsigned>(mfc::MB_ICONERROR));
        return mfc::IDOK;
    });
    CountingDocumentHandler document;
    SectionHandler handler(&document, nullptr);
    CXTPReportControl control;
    // A rebuild that works comes first: it shows that success is silent, and it leaves a column
    // whose width the failing rebuild must keep.
    EXPECT_TRUE(RebuildColumns(handler, &control, {CreateFoodlistDisplayColumn(0, nullptr)}, true));
    EXPECT_TRUE(messages.empty());
    control.GetColumns()->GetAt(0)->SetWidth(222);
    // The second column could not be made: the third is not added.
    EXPECT_FALSE(RebuildColumns(
        handler, &control,
        {CreateFoodlistDisplayColumn(0, nullptr), nullptr, CreateFoodlistDisplayColumn(1, nullptr)}, true));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Failed to update report columns because memory allocation failed."});
    // Stopping at the null entry leaves the first column in place, and it still gets its old width
    // back although the rebuild reports failure.
    EXPECT_EQ(control.GetColumns()->GetCount(), 1);
    EXPECT_EQ(control.GetColumns()->GetAt(0)->GetWidth(), 222);
    // An id the section does not know gives no column, after the message.
    EXPECT_EQ(handler.CreateColumnProperties(prefs.preferences.PrimaryDisplayColsInfo, 40), nullptr);
    // The list still holds the message of the failed rebuild, so the unknown id added exactly one
    // more.
    EXPECT_EQ(messages.size(), 2U);
    mfc::SetMessageBoxHandler({});
}
