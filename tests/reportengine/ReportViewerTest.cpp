/*
 * Exercises the on-screen report viewer and the renderer that prints a report, both fed by a
 * report parsed from XML text, so no database takes part. The viewer test is one long walk through
 * navigation, zoom, printing and refresh, in which a stage starts from the page the stage before
 * it left. The printer dialog and the message box are answered by handlers installed for the test
 * and emptied again, since their lambdas hold references to its locals. The renderer test prints
 * to a PDF file and lets pdfinfo report the page size and count.
 */
#include "platform/reportengine/ReportViewer.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace reportengine;

namespace {

// Three report header sections, each taller than half a page, make three
// pages without any data.
const char* const kThreePages = R"(<report name="Pages" pageWidth="12240" pageHeight="15840" margin="720">
  <area kind="detail">
    <section height="9000"><text name="One" left="0" top="0" width="3000" height="300">first</text></section>
    <section height="9000"><text name="Two" left="0" top="0" width="3000" height="300">second</text></section>
    <section height="9000"><text name="Three" left="0" top="0" width="3000" height="300">third</text></section>
  </area>
</report>)";

TEST(ReportViewer, NavigatesBetweenItsFirstAndLastPageAndZooms)
{
    // A page has 15840 - 2 * 720 = 14400 units between its margins. Two sections of 9000 would
    // need 18000, so each section starts a page of its own.
    std::string error;
    auto report = CReport::FromText(kThreePages, "Pages.xml", error);
    ASSERT_TRUE(report) << error;
    CReportViewer viewer(*report);
    viewer.resize(800, 600);
    viewer.show();
    ASSERT_EQ(viewer.GetPageCount(), 3);
    std::vector<int> shown;
    // Page numbers given to the handler count from zero, unlike the label, which shows page index
    // 2 as "Page 3 of 3".
    viewer.SetPageChangedHandler([&shown](int page) { shown.push_back(page); });
    auto* first = viewer.findChild<QToolButton*>(QStringLiteral("reportFirstPage"));
    auto* next = viewer.findChild<QToolButton*>(QStringLiteral("reportNextPage"));
    auto* last = viewer.findChild<QToolButton*>(QStringLiteral("reportLastPage"));
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("reportPageLabel"));
    ASSERT_TRUE(first && next && last && label);
    EXPECT_FALSE(first->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Page 3 of 3"));
    viewer.ShowPage(7); // beyond the end stays on the last page
    QTest::mouseClick(first, Qt::LeftButton);
    // Next gives 1, Last gives 2 and First gives 0. ShowPage(7) adds no entry, because it lands on
    // the page already shown: the handler hears changes of page, not calls.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));

    auto* page = viewer.findChild<QLabel*>(QStringLiteral("reportPage"));
    // The width is taken at the starting zoom. Doubling at 200 therefore also shows that the
    // viewer starts at 100 percent; the two pixels allow for rounding.
    const int width = page->pixmap().width();
    viewer.SetZoom(200);
    EXPECT_NEAR(page->pixmap().width(), 2 * width, 2);
    EXPECT_EQ(viewer.findChild<QComboBox*>(QStringLiteral("reportZoom"))->currentText(),
              QStringLiteral("200%"));

    // Print: the print dialog answers; every page is heard of, and the
    // handler can stop the job.
    QTemporaryDir folder;
    std::vector<int> printed;
    // Stands in for the user: it turns the printer into a PDF writer and answers OK.
    mfc::SetPrintDialogRunner([&folder](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder.filePath(QStringLiteral("viewer.pdf")));
        return mfc::IDOK;
    });
    // The return value says whether to go on. Pages 0 and 1 pass the test page < 2, page 2 does
    // not, so the handler still hears of the page it stops at.
    viewer.SetPrintProgressHandler([&printed](int page, int) {
        printed.push_back(page);
        return page < 2;
    });
    std::vector<std::string> said;
    mfc::SetMessageBoxHandler([&said](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        return mfc::IDOK;
    });
    EXPECT_FALSE(viewer.PrintReport());
    EXPECT_EQ(printed, (std::vector<int>{0, 1, 2}));
    // The stopped job wrote no file and says so.
    EXPECT_EQ(said, std::vector<std::string>{"Printing was cancelled. No file was written."});
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("viewer.pdf"))));
    mfc::SetMessageBoxHandler({});
    // A cancelled dialog ends PrintReport before a page is reached, so the progress handler, still
    // installed, records nothing.
    mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDCANCEL; });
    printed.clear();
    EXPECT_FALSE(viewer.PrintReport());
    EXPECT_TRUE(printed.empty());
    mfc::SetPrintDialogRunner({});

    // Fewer pages after a refresh: the viewer moves to the last one left.
    QTest::mouseClick(last, Qt::LeftButton);
    // The viewer works on this same report object, but its pages change only with Refresh. It
    // stands on index 2 when one of three pages goes, and so moves to index 1.
    report->FindArea(kDetailArea)->Sections[2]->Suppress = true;
    viewer.Refresh();
    EXPECT_EQ(viewer.GetPageCount(), 2);
    EXPECT_EQ(viewer.GetPage(), 1);
}

} // namespace

namespace {

// A landscape report printed on a printer (here one that writes a PDF file)
// gets pages turned to landscape, one per report page.
TEST(ReportRenderer, PrintsLandscapeReportsOnLandscapePages)
{
    // Checked first, so that a missing tool is named as such and does not show up as a failed wait
    // further down.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        FAIL() << "pdfinfo is not installed (tools/install-deps installs it)";
    std::string error;
    std::string xml = kThreePages;
    // 12 is the length of margin="720" with its quotes; the replacement puts the attribute back
    // and adds the orientation after it.
    xml.replace(xml.find("margin=\"720\""), 12, "margin=\"720\" orientation=\"landscape\"");
    auto report = CReport::FromText(xml, "Pages.xml", error);
    ASSERT_TRUE(report) << error;
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("landscape.pdf")));
    CReportRenderer renderer(*report);
    std::vector<int> pages;
    ASSERT_TRUE(renderer.Render(printer, [&pages](int page, int) {
        pages.push_back(page);
        return true;
    }));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {printer.outputFileName()});
    ASSERT_TRUE(info.waitForFinished(60000));
    // The report is 12240 x 15840 units, 1440 to the inch: 8.5 x 11 inches upright, and with the
    // sides exchanged the landscape page looked for.
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // 11 x 8.5 inches: 792 x 612 points.
    EXPECT_TRUE(text.contains(QStringLiteral("792 x 612"))) << text.toStdString();
    EXPECT_EQ(pages.size(), static_cast<std::size_t>(renderer.GetPageCount()));
    // The run of blanks is part of pdfinfo's column layout, so the text must match it exactly.
    EXPECT_TRUE(text.contains(QStringLiteral("Pages:           %1").arg(renderer.GetPageCount())));

    // Stopping at the second page leaves the job unfinished.
    printer.setOutputFileName(folder.filePath(QStringLiteral("stopped.pdf")));
    // Page 0 goes on (0 < 1), page 1 stops the job, and Render reports the stop as false.
    EXPECT_FALSE(renderer.Render(printer, [](int page, int) { return page < 1; }));
}

} // namespace
