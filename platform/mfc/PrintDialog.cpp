#include "platform/mfc/PrintDialog.h"

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/PrintSetupWindow.h"

#include <QPrintDialog>
#include <QPrinter>

namespace mfc {
namespace {

PrintDialogRunner& Runner()
{
    static PrintDialogRunner runner;
    return runner;
}

} // namespace

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    Runner() = std::move(runner);
}

CPrintDialog::CPrintDialog(bool printSetupOnly, unsigned flags, QWidget* parent)
    : m_bPrintSetupOnly(printSetupOnly), m_pParentWnd(parent)
{
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0u);
}

CPrintDialog::~CPrintDialog() = default;

std::unique_ptr<CPrintDialog> CPrintDialog::Clone() const
{
    return std::make_unique<CPrintDialog>(*this);
}

void CPrintDialog::ConfigureDialog(QPrintDialog& dialog) const
{
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if ((m_pd.Flags & PD_NOSELECTION) == 0) {
        options |= QAbstractPrintDialog::PrintSelection;
    }
    if ((m_pd.Flags & PD_NOPAGENUMS) == 0) {
        options |= QAbstractPrintDialog::PrintPageRange;
    }
    // With no printer installed, or a PDF file chosen in Print Setup, a file
    // is where the job goes, so the dialog offers it whatever the flags say.
    const bool pdf = dialog.printer() != nullptr && dialog.printer()->outputFormat() == QPrinter::PdfFormat;
    if ((m_pd.Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)) == 0 || pdf || !HasInstalledPrinter()) {
        options |= QAbstractPrintDialog::PrintToFile;
    }
    if ((m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) != 0) {
        options |= QAbstractPrintDialog::PrintCollateCopies;
    }
    dialog.setMinMax(static_cast<int>(m_pd.nMinPage), static_cast<int>(m_pd.nMaxPage));
    if ((m_pd.Flags & PD_PAGENUMS) != 0) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        dialog.setFromTo(static_cast<int>(m_pd.nFromPage), static_cast<int>(m_pd.nToPage));
    } else if ((m_pd.Flags & PD_SELECTION) != 0) {
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    } else {
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    }
    // Last: setting the page limits turns the page range option on.
    dialog.setOptions(options);
}

void CPrintDialog::ReadDialog(const QPrintDialog& dialog)
{
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::PageRange:
        m_pd.Flags |= PD_PAGENUMS;
        m_pd.nFromPage = static_cast<unsigned>(dialog.fromPage());
        m_pd.nToPage = static_cast<unsigned>(dialog.toPage());
        break;
    case QAbstractPrintDialog::Selection:
        m_pd.Flags |= PD_SELECTION;
        break;
    default:
        break;
    }
    if (const QPrinter* printer = dialog.printer()) {
        m_pd.nCopies = static_cast<unsigned>(printer->copyCount());
        if (printer->collateCopies()) {
            m_pd.Flags |= PD_COLLATE;
        }
        if (printer->outputFormat() == QPrinter::PdfFormat) {
            m_pd.Flags |= PD_PRINTTOFILE;
        }
    }
}

int CPrintDialog::DoModal(QPrinter* printer)
{
    if (printer == nullptr) {
        return IDCANCEL;
    }
    // A PDF file is offered where the last one was written whole, not in the
    // home folder.
    if (!m_bPrintSetupOnly) {
        OfferPdfFileInLastFolder(*printer);
    }
    if (Runner()) {
        const PrintDialogRunner runner = Runner();
        return runner(*this, printer);
    }
    if (m_bPrintSetupOnly) {
        CPrintSetupWindow dialog(*printer, m_pParentWnd);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    QPrintDialog dialog(printer, m_pParentWnd);
    ConfigureDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return IDCANCEL;
    }
    ReadDialog(dialog);
    return IDOK;
}

} // namespace mfc
