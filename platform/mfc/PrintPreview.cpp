#include "platform/mfc/PrintPreview.h"

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/PrintFile.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace mfc {
namespace {

PrintPreviewRunner& Runner()
{
    static PrintPreviewRunner runner;
    return runner;
}

} // namespace

void SetPrintPreviewRunner(PrintPreviewRunner runner)
{
    Runner() = std::move(runner);
}

bool RunPrintPreview(CView* view, CPrintInfo& info)
{
    if (view == nullptr) {
        return false;
    }
    // The preview shows what is stored, or the user was told the window is
    // behind it.
    if (CDocument* document = view->GetDocument();
        document != nullptr && !document->CatchUpForOutput("Preview", view)) {
        return false;
    }
    info.m_bPreview = true;
    QPrinter printer(QPrinter::ScreenResolution);
    // The preview shows the paper the job will print on, and its Print goes
    // to the program's printer (or PDF file, offered in the folder the last
    // one was written to).
    CopyPrinterSetup(AppPrinter(), printer);
    if (view->GetDocument() != nullptr) {
        printer.setDocName(QString::fromStdString(view->GetDocument()->GetTitle()));
    }
    OfferPdfFileInLastFolder(printer);
    if (Runner()) {
        const PrintPreviewRunner runner = Runner();
        return runner(view, &printer, info);
    }
    bool prepared = true;
    QPrintPreviewDialog dialog(&printer, view->window());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [view, &info, &prepared](QPrinter* p) {
                         CPrintInfo pass = info;
                         if (IsPreviewPass(*p)) {
                             prepared = PrintView(view, p, pass);
                             return;
                         }
                         // The preview's Print: its file is written whole or not at all.
                         PrintIntoFile(*p, view, [&] { return prepared = PrintView(view, p, pass); });
                     });
    dialog.exec();
    return prepared;
}

} // namespace mfc
