/*
 * Runs a report through the printer in two ways: straight after a print dialog, or from a preview
 * window that asks for its pages again whenever it must paint. Both take the colour mode from the
 * device just before printing, and both keep file output apart from the old file until the job has
 * succeeded. The source and printer belong to the caller.
 */
#include "printing/ReportPrintJob.h"

#include "foundation/services/ProgressDisplay.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

bool PrintReportWithDialog(IReportPrintSource& source, CReportsPrinter& printer, QPrinter& device,
                           QWidget* parent, CIProgressDisplay* progress)
{
    unsigned flags =
        mfc::PD_ALLPAGES | mfc::PD_USEDEVMODECOPIESANDCOLLATE | mfc::PD_NOPAGENUMS | mfc::PD_HIDEPRINTTOFILE;
    // Without selected rows the dialog's selection choice is disabled, so PrintSelection cannot
    // ask for an empty set.
    if (!source.HasSelectedRows())
        flags |= mfc::PD_NOSELECTION;
    mfc::CPrintDialog dialog(false, flags, parent);
    if (dialog.DoModal(&device) != mfc::IDOK)
        return false;
    // Read after the dialog closes, since the user's choices there decide both the rows and the
    // colour mode.
    printer.SetPrintSelection(dialog.PrintSelection());
    printer.SetMonochrome(device.colorMode() == QPrinter::GrayScale);
    if (!device.isValid()) {
        mfc::AfxMessageBox("Could not start print job.", mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    // A PDF file is written beside the one it replaces: a cancelled job
    // leaves the old file as it was.
    mfc::CPrintFile file(device);
    if (!file.IsReady())
        return file.ReportError(parent);
    if (!printer.PrintReport(source, device, progress)) {
        // The unfinished output is dropped before the message appears; a job sent to a real
        // printer gets no message here.
        file.Discard();
        if (file.IsFile())
            mfc::AfxMessageBox(file.CancelledText(), mfc::MB_OK | mfc::MB_ICONINFORMATION, parent);
        return false;
    }
    // ReportError runs only when Commit fails, and its answer then becomes the result.
    return file.Commit() || file.ReportError(parent);
}

std::unique_ptr<QPrintPreviewDialog> CreateReportPrintPreview(IReportPrintSource& source,
                                                              CReportsPrinter& printer, QPrinter& device,
                                                              QWidget* parent)
{
    // Its Print offers the file in the folder the last one was written to.
    mfc::OfferPdfFileInLastFolder(device);
    auto preview = std::make_unique<QPrintPreviewDialog>(&device, parent);
    preview->setWindowTitle(QStringLiteral("Print Preview"));
    // The handler keeps references to the source and printer, and the preview keeps a pointer to
    // the device, so these three must outlive the returned window.
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, preview.get(),
                     [&source, &printer, parent](QPrinter* target) {
                         printer.SetMonochrome(target->colorMode() == QPrinter::GrayScale);
                         // The same signal serves the screen pages and the window's Print button;
                         // a preview pass draws straight to the target and writes no file.
                         if (mfc::IsPreviewPass(*target)) {
                             printer.PrintReport(source, *target, nullptr);
                             return;
                         }
                         // The preview's Print: its file is written whole or not at all.
                         mfc::PrintIntoFile(*target, parent,
                                            [&] { return printer.PrintReport(source, *target, nullptr); });
                     });
    return preview;
}
