// The program's one printer set-up: what it is with no printer installed,
// how a job's printer takes it, the Print Setup window that changes it, and
// the print dialog that offers a PDF file when there is no printer.

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintSetupWindow.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

class PrintSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { mfc::ResetAppPrinter(); }
    void TearDown() override { mfc::ResetAppPrinter(); }
};

TEST_F(PrintSetupTest, WithoutAPrinterJobsGoToAPdfFileOnLetter)
{
    ASSERT_FALSE(mfc::HasInstalledPrinter()) << "a printer is installed, though the tests ask a print server "
                                                "that is not there (tests/support/TestMain.cpp)";
    const QPrinter& printer = mfc::AppPrinter();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // The same printer for every job of the session.
    EXPECT_EQ(&mfc::AppPrinter(), &printer);
}

TEST_F(PrintSetupTest, AJobTakesThePrinterPaperAndOrientationButKeepsItsResolution)
{
    const std::string file = testing::TempDir() + "/print-setup-copy.pdf";
    QPrinter& app = mfc::AppPrinter();
    app.setOutputFormat(QPrinter::PdfFormat);
    app.setOutputFileName(QString::fromStdString(file));
    app.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 12, 10, 12),
                                  QPageLayout::Millimeter));
    QPrinter job(QPrinter::ScreenResolution);
    const int resolution = job.resolution();
    mfc::UseAppPrinter(job);
    EXPECT_EQ(job.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(job.outputFileName().toStdString(), file);
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(job.pageLayout().margins(QPageLayout::Millimeter) == QMarginsF(10, 12, 10, 12));
    EXPECT_EQ(job.resolution(), resolution);
    // The application's printer is read, never changed, by a job.
    job.setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(app.pageLayout().orientation(), QPageLayout::Landscape);
}

// The window as the user works it: the paper from its list, the orientation
// by its button, then OK or Cancel.
TEST_F(PrintSetupTest, TheWindowChangesThePrinterOnlyWhenAccepted)
{
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        mfc::CPrintSetupWindow window(printer);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* printers = window.findChild<QComboBox*>(QStringLiteral("IDC_PRINT_SETUP_PRINTER"));
        auto* paper = window.findChild<QComboBox*>(QStringLiteral("IDC_PRINT_SETUP_PAPER"));
        auto* landscape = window.findChild<QRadioButton*>(QStringLiteral("IDC_PRINT_SETUP_LANDSCAPE"));
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(paper, nullptr);
        ASSERT_NE(landscape, nullptr);
        // The PDF file is always offered, and chosen for a PDF printer.
        EXPECT_EQ(printers->currentText(), mfc::CPrintSetupWindow::PdfFileEntry());
        if (!mfc::HasInstalledPrinter()) {
            EXPECT_EQ(printers->count(), 1);
        }
        EXPECT_EQ(paper->currentText(), QPageSize(QPageSize::Letter).name());
        const int a4 = paper->findText(QPageSize(QPageSize::A4).name());
        ASSERT_GE(a4, 0);
        // Down the list to A4 with the keyboard.
        paper->setFocus();
        while (paper->currentIndex() < a4)
            QTest::keyClick(paper, Qt::Key_Down);
        QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(4, landscape->height() / 2));
        EXPECT_TRUE(landscape->isChecked());
        auto* button =
            window.findChild<QPushButton*>(accept ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(window.result(), accept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), accept ? QPageSize::A4 : QPageSize::Letter);
        EXPECT_EQ(printer.pageLayout().orientation(),
                  accept ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

// With no printer the program's print dialog, which hides printing to a
// file, still has somewhere to print: the PDF file.
TEST_F(PrintSetupTest, WithoutAPrinterThePrintDialogOffersAPdfFile)
{
    ASSERT_FALSE(mfc::HasInstalledPrinter()) << "a printer is installed, though the tests ask a print server "
                                                "that is not there (tests/support/TestMain.cpp)";
    QPrinter printer(QPrinter::HighResolution);
    mfc::UseAppPrinter(printer);
    const mfc::CPrintDialog program(false);
    ASSERT_NE(program.m_pd.Flags & mfc::PD_HIDEPRINTTOFILE, 0U);
    QPrintDialog shown(&printer);
    program.ConfigureDialog(shown);
    EXPECT_TRUE(shown.testOption(QAbstractPrintDialog::PrintToFile));
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    auto* printers = shown.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    ASSERT_GE(printers->count(), 1) << "the dialog's printer list is empty";
    EXPECT_TRUE(printers->currentText().contains(QStringLiteral("PDF")))
        << printers->currentText().toStdString();
    shown.reject();
}

} // namespace
