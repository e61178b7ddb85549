#include "printing/ReportPrintJob.h"

#include "foundation/services/ProgressDisplay.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "printing/PrintProgress.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

bool PrintReportWithDialog(IReportPrintSource& source, CReportsPrinter& printer, QPrinter& device,
                           QWidget* parent, CIProgressDisplay* progress)
{
    unsigned flags =
        mfc::PD_ALLPAGES | mfc::PD_USEDEVMODECOPIESANDCOLLATE | mfc::PD_NOPAGENUMS | mfc::PD_HIDEPRINTTOFILE;
    if (!source.HasSelectedRows())
        flags |= mfc::PD_NOSELECTION;
    mfc::CPrintDialog dialog(false, flags, parent);
    if (dialog.DoModal(&device) != mfc::IDOK)
        return false;
    printer.SetPrintSelection(dialog.PrintSelection());
    printer.SetMonochrome(device.colorMode() == QPrinter::GrayScale);
    if (!device.isValid()) {
        mfc::AfxMessageBox("Could not start print job.", mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    const bool printed = printer.PrintReport(source, device, progress);
    // A cancelled job leaves no half-written file behind.
    if (!printed)
        RemoveUnfinishedPdf(device);
    return printed;
}

std::unique_ptr<QPrintPreviewDialog> CreateReportPrintPreview(IReportPrintSource& source,
                                                              CReportsPrinter& printer, QPrinter& device,
                                                              QWidget* parent)
{
    auto preview = std::make_unique<QPrintPreviewDialog>(&device, parent);
    preview->setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, preview.get(),
                     [&source, &printer](QPrinter* target) {
                         printer.SetMonochrome(target->colorMode() == QPrinter::GrayScale);
                         printer.PrintReport(source, *target, nullptr);
                     });
    return preview;
}
