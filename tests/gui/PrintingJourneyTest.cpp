// Printing on the real display, the windows a report's Print Preview and
// Print open driven on their own: the preview of a wide report, its
// printing with the progress dialog whose Cancel stops it, and the report
// viewer with its page navigation and zoom.

#include "GuiShots.h"

#include "app/ProgressDlg.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/reportengine/ReportViewer.h"
#include "platform/toolkit/IconTheme.h"
#include "printing/ReportPrintDemo.h"
#include "printing/ReportPrintJob.h"
#include "printing/TableReportSource.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Queues a left click on the button for the next time events are handled, so a caller can queue it
// and then enter a call that blocks. The click goes to the native window at the button's centre in
// window coordinates, so it takes the path of real input, window modality included, which a click
// sent straight to the widget would skip. The window must already have a native handle when the
// timer fires. The button is the timer's context, so if it is destroyed first the click is
// dropped.
void ClickLater(QWidget* button)
{
    QTimer::singleShot(0, button, [button] {
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(button->window(), button->rect().center()));
    });
}

TEST(PrintingJourney, PreviewAWideReportThenCancelItsPrintingHalfway)
{
    // The windows must really be exposed and photographed, so the test stops at once on any other
    // Qt platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    toolkit::InstallIconTheme();
    QTemporaryDir folder;
    CTableReportSource source("Nutrient Spreadsheet");
    CPreferences prefs;
    BuildDemoReport(source, prefs, folder.filePath(QStringLiteral("header.png")).toStdString());
    // Set before ScaleFromPreferences reads the preferences below; a later change would not reach
    // the scale passed to BeginPrintJob.
    prefs.PrintScale = 2;
    CReportsPrinter printer(&prefs);
    printer.BeginPrintJob(2, CReportsPrinter::ScaleFromPreferences(prefs), true, true, 1);
    printer.SetColumnGroup(4);

    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(folder.filePath(QStringLiteral("preview.pdf")));
    device.setPageSize(QPageSize(QPageSize::Letter));
    {
        // The preview works on the same source, printer and device as the print that follows. The
        // inner block destroys it before the device is pointed at another output file.
        auto preview = CreateReportPrintPreview(source, printer, device, nullptr);
        preview->resize(900, 1000);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        QTest::qWait(200);
        // Read after the wait, which gives the preview time to lay out its pages. Page numbers in
        // the preview widget start at 1, so page 2 is the second page.
        EXPECT_GT(pages->pageCount(), 5);
        pages->setCurrentPage(2);
        QTest::qWait(100);
        SaveShot(preview.get(), QStringLiteral("report-print-preview"));
        preview->close();
    }

    // Print: the print dialog answers OK; the progress dialog's Cancel,
    // confirmed, stops the job after its first pages.
    device.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    // Stands in for the print dialog: it answers OK without showing anything and leaves the
    // QPrinter alone, so the job keeps the PDF format and file name set above.
    mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDOK; });
    std::vector<std::string> asked;
    // Answers Yes to each message box and records its text in order. The handler holds a reference
    // to the local vector, so it has to be removed before the vector goes out of scope.
    mfc::SetMessageBoxHandler([&asked](mfc::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return mfc::IDYES;
    });
    // Starts as true, so the check for false below passes only if the print call itself returned
    // false.
    bool printed = true;
    {
        // The confirmed-cancel flag is set through a free function and not on the dialog, so it is
        // cleared here for a fresh start and again after the job, to keep this cancellation from
        // reaching a later print.
        SetCancelConfirmed(false);
        CProgressDlg progress("Printing");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
        auto* cancel = progress.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
        // Queued ahead of the click, so the picture is taken while the job is still running.
        // Neither timer fires here: both wait until the print call below handles events.
        QTimer::singleShot(0, &progress,
                           [&progress] { SaveShot(&progress, QStringLiteral("report-printing-progress")); });
        ClickLater(cancel);
        printed = PrintReportWithDialog(source, printer, device, nullptr, &progress);
    }
    mfc::SetMessageBoxHandler({});
    mfc::SetPrintDialogRunner({});
    SetCancelConfirmed(false);
    EXPECT_FALSE(printed);
    // The order matters: first the question that Cancel raises, then the notice once the job has
    // stopped. A second question, or a missing notice, fails the comparison.
    EXPECT_EQ(asked, (std::vector<std::string>{"Are you sure you want to cancel?",
                                               "Printing was cancelled. No file was written."}));
    // The cancelled job leaves no file behind.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("printed.pdf"))));
}

TEST(PrintingJourney, ReportViewerPagesAndZoomsThroughAReport)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    toolkit::InstallIconTheme();
    korvana::test::TestDatabase database(korvana::test::Backend::SQLite);
    ASSERT_TRUE(database.Available());
    database.LoadSchema();
    _ConnectionPtr connection = database.Connect();
    // Key 3 and owner 1 are the values given to the report's parameters below; with any others the
    // links would select no rows.
    connection->Execute(
        L"INSERT INTO ReportDocumentRecipe (ReportKey, OwnerId, Name, ServingSize) VALUES (3, 1, ?, ?)",
        {ado::Variant::FromUtf8("Vegetable Soup"), ado::Variant::FromUtf8("1 cup (245g)")});
    // Sixty rows make the detail long enough to need a second page. The percentage wraps after 39:
    // i = 45 gives "Nutrient 46", "135 mg" and "5%".
    for (int i = 0; i < 60; ++i) {
        connection->Execute(
            L"INSERT INTO ReportAnalysis (ReportKey, OwnerId, NutrientKey, Description, DisplayValue, "
            L"PercentRDI) VALUES (3, 1, ?, ?, ?, ?)",
            {ado::Variant::FromI4(i), ado::Variant::FromUtf8("Nutrient " + std::to_string(i + 1)),
             ado::Variant::FromUtf8(std::to_string(i * 3) + " mg"),
             ado::Variant::FromUtf8(std::to_string(i % 40) + "%")});
    }
    // Both tables are filtered by the same two parameters, and the fields refer to them by alias.
    // The Analysis table drives the detail section, one row each, in NutrientKey order. The page
    // header and the detail share their column edges at 0, 5000 and 7500, so a column moved in one
    // must be moved in the other.
    const char* definition = R"(<report name="Nutrient Analysis" margin="720">
      <parameter name="ReportKey"/><parameter name="OwnerId"/>
      <table name="ReportDocumentRecipe" alias="Document">
        <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
      </table>
      <table name="ReportAnalysis" alias="Analysis" detail="true" order="NutrientKey">
        <link column="ReportKey" parameter="ReportKey"/><link column="OwnerId" parameter="OwnerId"/>
      </table>
      <area kind="reportHeader"><section height="900">
        <field name="Name" field="Document.Name" left="0" top="0" width="10800" height="400" size="16" bold="true" align="center"/>
        <field name="Serving" field="Document.ServingSize" left="0" top="450" width="10800" height="300" align="center"/>
      </section></area>
      <area kind="pageHeader"><section height="400">
        <text name="HeaderText" left="0" top="0" width="5000" height="300" bold="true">Nutrient</text>
        <text name="AmountHeading" left="5000" top="0" width="2500" height="300" bold="true" align="right">Amount</text>
        <text name="PercentHeading" left="7500" top="0" width="2500" height="300" bold="true" align="right">% Daily Value</text>
        <line name="Rule" left="0" top="340" width="10800" height="0"/>
      </section></area>
      <area kind="detail"><section height="280">
        <field name="Description" field="Analysis.Description" left="0" top="0" width="5000" height="280"/>
        <field name="Value" field="Analysis.DisplayValue" left="5000" top="0" width="2500" height="280" align="right"/>
        <field name="Percent" field="Analysis.PercentRDI" left="7500" top="0" width="2500" height="280" align="right"/>
      </section></area>
      <area kind="pageFooter"><section height="300">
        <field name="DataDate" special="DataDate" left="0" top="0" width="3000" height="300"/>
        <field name="PageNofM" special="PageNofM" left="7800" top="0" width="3000" height="300" align="right"/>
      </section></area>
    </report>)";
    std::string error;
    auto report = reportengine::CReport::FromText(definition, "Nutrient Analysis.xml", error);
    ASSERT_TRUE(report) << error;
    // The connection and both parameter values have to be in place before ReadData, which runs the
    // linked tables against them.
    report->LogOnReportTables(connection);
    report->GetParameterByName("ReportKey")->AddCurrentValue(3);
    report->GetParameterByName("OwnerId")->AddCurrentValue(1);
    ASSERT_TRUE(report->ReadData(error)) << error;

    reportengine::CReportViewer viewer(*report);
    viewer.setWindowTitle(QStringLiteral("Nutrient Analysis"));
    viewer.resize(1000, 900);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    // Fatal, since the navigation below needs a second page to go to.
    ASSERT_GT(viewer.GetPageCount(), 1);
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("reportPageLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(viewer.GetPageCount()));
    SaveShot(&viewer, QStringLiteral("report-viewer"));
    ExpectControlsInside(&viewer);

    auto* next = viewer.findChild<QToolButton*>(QStringLiteral("reportNextPage"));
    auto* previous = viewer.findChild<QToolButton*>(QStringLiteral("reportPreviousPage"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(previous->isEnabled());
    // GetPage counts from 0 while the label counts from 1, so after one step the viewer reports 1
    // and the label reads "Page 2".
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(viewer.GetPage(), 1);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Page 2 of %1").arg(viewer.GetPageCount()));

    auto* page = viewer.findChild<QLabel*>(QStringLiteral("reportPage"));
    // Taken before the zoom changes, as the base for the comparison. A page 800 pixels wide should
    // become 1000 at 125 %, with two pixels allowed for rounding.
    const int width = page->pixmap().width();
    auto* zoom = viewer.findChild<QComboBox*>(QStringLiteral("reportZoom"));
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Down); // 125 %
    EXPECT_EQ(viewer.GetZoom(), 125);
    EXPECT_NEAR(page->pixmap().width(), width * 1.25, 2);
    QTest::qWait(100);
    SaveShot(&viewer, QStringLiteral("report-viewer-page2-zoomed"));
}

} // namespace
