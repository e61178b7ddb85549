/*
 * Swaps a print job's printer for one that writes a PDF file, and puts the old one back.
 * PreparePDFPrint keeps a pointer to the caller's print info, so that info must stay alive until
 * RestorePrinter has run.
 */
#include "reports/framework/PDFPrinter.h"

#include "app/FileDialog.h"
#include "foundation/util/FileHelpers.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"

QPrinter& ReportJobPrinter()
{
    return mfc::AppPrinter();
}

CPDFPrinter::~CPDFPrinter() = default;

std::string CPDFPrinter::SuggestedFileName(const std::string& title)
{
    return MakeValidFileName(title, '-');
}

int CPDFPrinter::PreparePDFPrint(QWidget* view, mfc::CPrintInfo& info, const std::string& title)
{
    CFileDialog dialog(false, "pdf", SuggestedFileName(title), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       "PDF Files (*.pdf)|*.pdf||", view);
    dialog.RememberFolderOf(kPdfFileKind);
    if (dialog.DoModal() != mfc::IDOK)
        return 0;
    // A job still prepared is undone first. Otherwise the info could still hold the old PDF
    // printer, which would be noted as the previous one and then destroyed when m_pdf is replaced.
    RestorePrinter();
    QPrinter* previous = info.m_pPrinter != nullptr ? info.m_pPrinter : &ReportJobPrinter();
    m_path = dialog.GetPathName();
    m_pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pdf->setOutputFormat(QPrinter::PdfFormat);
    m_pdf->setOutputFileName(QString::fromStdString(m_path));
    // The paper, orientation and margins of the user's printer.
    m_pdf->setPageLayout(previous->pageLayout());
    m_pdf->setDocName(QString::fromStdString(title));
    m_previous = previous;
    m_info = &info;
    info.m_pPrinter = m_pdf.get();
    return 1;
}

void CPDFPrinter::RestorePrinter()
{
    if (m_info == nullptr)
        return;
    // A printer put into the info since then is kept.
    if (m_info->m_pPrinter == m_pdf.get())
        m_info->m_pPrinter = m_previous;
    m_info = nullptr;
    m_previous = nullptr;
}
