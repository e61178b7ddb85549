// The print dialog's settings, their copy with the print information, and
// the preparation of a print job that asks them.

#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"

#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using mfc::CPrintDialog;

// The two dialogs share one printer and differ in their flags, so the first is the control: its
// three options are on, which shows that the ones found off in the second were turned off by its
// flags.
TEST(PrintDialogTest, FlagsChooseTheOptionsOfTheSystemDialog)
{
    QPrinter printer;
    const CPrintDialog plain(false, mfc::PD_ALLPAGES);
    QPrintDialog shownPlain(&printer);
    plain.ConfigureDialog(shownPlain);
    EXPECT_TRUE(shownPlain.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(shownPlain.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_TRUE(shownPlain.testOption(QAbstractPrintDialog::PrintToFile));

    CPrintDialog program(false, mfc::PD_NOSELECTION | mfc::PD_NOPAGENUMS |
                                    mfc::PD_USEDEVMODECOPIESANDCOLLATE | mfc::PD_HIDEPRINTTOFILE);
    // ConfigureDialog carries the page limits over as well as the flags; the upper one, 65535, is
    // read back below.
    program.m_pd.nMinPage = 1;
    program.m_pd.nMaxPage = 65535;
    QPrintDialog shown(&printer);
    program.ConfigureDialog(shown);
    EXPECT_FALSE(shown.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(shown.testOption(QAbstractPrintDialog::PrintSelection));
    // A printer of the system's hides the file; a PDF printer is a file.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        EXPECT_FALSE(shown.testOption(QAbstractPrintDialog::PrintToFile));
    }
    EXPECT_TRUE(shown.testOption(QAbstractPrintDialog::PrintCollateCopies));
    EXPECT_EQ(shown.maxPage(), 65535);

    // The way back: the range is set on the Qt dialog as a user would set it, and ReadDialog must
    // bring it into the settings, where PrintRange, GetFromPage and GetToPage find it.
    shown.setPrintRange(QAbstractPrintDialog::PageRange);
    shown.setFromTo(2, 3);
    program.ReadDialog(shown);
    EXPECT_TRUE(program.PrintRange());
    EXPECT_EQ(program.GetFromPage(), 2u);
    EXPECT_EQ(program.GetToPage(), 3u);
}

// Draws nothing and keeps the number of each page it is asked to print, in order, so a test can
// compare the pages with the range chosen.
class CountingView : public mfc::CView
{
public:
    void OnPrint(QPainter*, mfc::CPrintInfo* info) override { pages.push_back(info->m_nCurPage); }
    void OnPrepareDC(QPainter*, mfc::CPrintInfo*) override {}
    std::vector<unsigned> pages;
};

class PreparePrintingTest : public ::testing::Test
{
protected:
    // The runner outlives a test, and the ones set here capture locals by reference; clearing it,
    // even after a failed ASSERT, keeps a later dialog from calling into them.
    void TearDown() override { mfc::SetPrintDialogRunner({}); }
};

TEST_F(PreparePrintingTest, TheDialogDecidesWhetherAndWhichPagesPrint)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(testing::TempDir() + "/prepare-printing.pdf"));
    CountingView view;
    int shown = 0;
    // Stands in for the user: of pages 1 to 5 it picks 2 to 3, so the view must record exactly {2,
    // 3}.
    mfc::SetPrintDialogRunner([&](CPrintDialog& dialog, QPrinter* target) {
        ++shown;
        EXPECT_EQ(target, &printer);
        EXPECT_EQ(dialog.m_pd.nMaxPage, 5u) << "the dialog offers the info's pages";
        dialog.m_pd.Flags |= mfc::PD_PAGENUMS;
        dialog.m_pd.nFromPage = 2;
        dialog.m_pd.nToPage = 3;
        return mfc::IDOK;
    });
    mfc::CPrintInfo info;
    info.SetMaxPage(5);
    ASSERT_TRUE(mfc::PrintView(&view, &printer, info));
    EXPECT_EQ(view.pages, (std::vector<unsigned>{2, 3}));
    ASSERT_NE(info.m_pPD, nullptr) << "a default dialog was made";

    mfc::SetPrintDialogRunner([&](CPrintDialog&, QPrinter*) { return mfc::IDCANCEL; });
    mfc::CPrintInfo cancelled;
    // The view still holds 2 and 3 from the first job.
    view.pages.clear();
    EXPECT_FALSE(mfc::PrintView(&view, &printer, cancelled));
    EXPECT_TRUE(view.pages.empty());

    // The cancelling runner is still set, so a true result here means that the preview did not ask
    // it.
    mfc::CPrintInfo preview;
    preview.m_bPreview = true;
    preview.SetMaxPage(1);
    const int before = shown;
    EXPECT_TRUE(mfc::PrintView(&view, &printer, preview));
    EXPECT_EQ(shown, before) << "a preview asks nothing";
    std::remove((testing::TempDir() + "/prepare-printing.pdf").c_str());
}

TEST(PrintInfoTest, CopiesCarryTheirOwnDialog)
{
    mfc::CPrintInfo original;
    original.m_pPD = std::make_unique<CPrintDialog>(false, mfc::PD_NOPAGENUMS);
    original.m_nToPage = 7;
    // The dialog is held by a unique_ptr, so the copy has to make a dialog of its own with the
    // same flags; changing the copy's flags to 0 below must leave the original's alone.
    mfc::CPrintInfo copy = original;
    ASSERT_NE(copy.m_pPD, nullptr);
    EXPECT_NE(copy.m_pPD.get(), original.m_pPD.get());
    EXPECT_EQ(copy.m_pPD->m_pd.Flags, mfc::PD_NOPAGENUMS);
    EXPECT_EQ(copy.m_nToPage, 7u);
    copy.m_pPD->m_pd.Flags = 0;
    EXPECT_EQ(original.m_pPD->m_pd.Flags, mfc::PD_NOPAGENUMS);
}

} // namespace
