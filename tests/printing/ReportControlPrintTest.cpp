/*
 * Builds small report controls in memory, wraps each in a CReportControlPrintSource and has
 * CReportsPrinter print page 1 onto a CRecordingDC, whose recorded texts and origins are then
 * checked. Each pass follows the same order: begin the job, prepare the DC, take the print
 * rectangle from it, print the page. The screen resolution is global state that turns column
 * pixels into printed inches, so both tests set it to 96 first and put the former value back at
 * the end.
 */
#include "platform/toolkit/ReportControl.h"
#include "printing/RecordingDC.h"
#include "printing/ReportControlPrintSource.h"
#include "printing/ReportsPrinter.h"
#include "settings/Preferences.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using reportengine::RecordedText;

namespace {

// A report control prints its visible columns in screen order and its
// displayed rows; with the selection chosen, only the selected rows.
TEST(ReportControlPrint, PrintsVisibleColumnsAndChosenRows)
{
    const int savedDpi = gdi::SetScreenDpi(96);
    CXTPReportControl control;
    control.setWindowTitle(QStringLiteral("Select"));
    control.AddColumn(new CXTPReportColumn(0, "Name", 192, false));
    // The records still carry an item for this column, "secret" at index 1, so a print that paired
    // visible columns with items by position alone would show "secret" under Code.
    control.AddColumn(new CXTPReportColumn(1, "Hidden", 96, false, -1, true, false));
    control.AddColumn(new CXTPReportColumn(2, "Code", 96, false));
    // Keeps the widths at the 192 and 96 pixels given, which the distance check below relies on.
    control.GetReportHeader()->SetAutoColumnSizing(false);
    for (int i = 0; i < 6; ++i) {
        auto* record = new CXTPReportRecord;
        record->AddItem(new CXTPReportRecordItemText(QStringLiteral("Food %1").arg(i)));
        record->AddItem(new CXTPReportRecordItemText(QStringLiteral("secret")));
        record->AddItem(new CXTPReportRecordItemText(QStringLiteral("K%1").arg(i)));
        control.AddRecord(record);
    }
    // The rows are built from the records here, so this has to come before any row is fetched for
    // the selection.
    control.Populate();
    // Rows 1 and 4 are not adjacent, so printing the first two rows or an unbroken range would not
    // pass.
    control.GetSelectedRows()->Add(control.GetRows()->GetAt(1));
    control.GetSelectedRows()->Add(control.GetRows()->GetAt(4));

    CReportControlPrintSource source(control);
    ASSERT_EQ(source.GetColumnCount(), 2);
    CPreferences prefs;
    // The two rows stay selected in both passes; the first shows that they do not limit the print
    // unless the printer is told so.
    for (bool selection : {false, true}) {
        CReportsPrinter printer(&prefs);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        printer.SetPrintSelection(selection);
        // At 100 units per inch, the 192 pixel column measures 192 / 96 * 100 = 200 units.
        CRecordingDC dc(8.5, 11, 100);
        printer.OnPrepareDC(dc);
        bool finished = false;
        printer.PrintPage(source, dc, printer.GetPrintRect(dc), 1, finished);
        EXPECT_TRUE(finished);
        std::vector<QString> names;
        // If neither heading is recorded, both stay at -1 and their distance of 0 fails the check
        // for 200.
        double nameX = -1, codeX = -1;
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            EXPECT_NE(text.text, "secret");
            if (text.text.startsWith(QStringLiteral("Food ")))
                names.push_back(text.text);
            if (text.text == "Name")
                nameX = text.origin.x();
            if (text.text == "Code")
                codeX = text.origin.x();
        }
        EXPECT_EQ(names.size(), selection ? 2u : 6u);
        if (selection) {
            EXPECT_EQ(names, (std::vector<QString>{"Food 1", "Food 4"}));
        }
        // 192 screen pixels at 96 per inch print two inches wide.
        EXPECT_NEAR(codeX - nameX, 200, 2);
        EXPECT_EQ(source.GetTitle(), "Select");
    }
    gdi::SetScreenDpi(savedDpi);
}

// A control laid out right to left prints mirrored: its first column at the
// right, its cells' texts at their right.
TEST(ReportControlPrint, RightToLeftControlPrintsItsFirstColumnAtTheRight)
{
    const int savedDpi = gdi::SetScreenDpi(96);
    CXTPReportControl control;
    control.AddColumn(new CXTPReportColumn(0, "Name", 192, false));
    control.AddColumn(new CXTPReportColumn(1, "Code", 96, false));
    control.GetReportHeader()->SetAutoColumnSizing(false);
    auto* record = new CXTPReportRecord;
    record->AddItem(new CXTPReportRecordItemText(QStringLiteral("Food")));
    record->AddItem(new CXTPReportRecordItemText(QStringLiteral("K1")));
    control.AddRecord(record);
    control.Populate();
    CPreferences prefs;
    // Index 0 holds the positions of the left-to-right print, index 1 those of the mirrored one.
    double nameX[2] = {-1, -1}, codeX[2] = {-1, -1}, foodX[2] = {-1, -1};
    RECT page{};
    for (int rtl : {0, 1}) {
        control.setLayoutDirection(rtl == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        CReportControlPrintSource source(control);
        EXPECT_EQ(source.IsLayoutRightToLeft(), rtl == 1);
        CReportsPrinter printer(&prefs);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        printer.OnPrepareDC(dc);
        // Kept outside the loop for the checks after it; both passes use the same paper and
        // settings.
        page = printer.GetPrintRect(dc);
        bool finished = false;
        printer.PrintPage(source, dc, page, 1, finished);
        EXPECT_TRUE(finished);
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            if (text.text == "Name")
                nameX[rtl] = text.origin.x();
            if (text.text == "Code")
                codeX[rtl] = text.origin.x();
            if (text.text == "Food")
                foodX[rtl] = text.origin.x();
        }
    }
    const double centre = (page.left + page.right) / 2.0;
    EXPECT_LT(nameX[0], codeX[0]);
    EXPECT_LT(foodX[0], centre);
    EXPECT_GT(nameX[1], codeX[1]);
    // The two-inch first column ends at the right edge; its text stands at
    // the column's right.
    EXPECT_GT(foodX[1], page.right - 60);
    // Together with the check above, this confines the origin to the last 60 of the column's 200
    // units; text still starting at the column's left would lie near page.right - 200.
    EXPECT_LT(foodX[1], page.right);
    gdi::SetScreenDpi(savedDpi);
}

} // namespace
