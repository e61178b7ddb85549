#include "platform/mfc/PrintPreview.h"

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/DocView.h"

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
    info.m_bPreview = true;
    QPrinter printer(QPrinter::ScreenResolution);
    // The preview shows the paper the job will print on.
    printer.setPageLayout(AppPrinter().pageLayout());
    if (view->GetDocument() != nullptr) {
        printer.setDocName(QString::fromStdString(view->GetDocument()->GetTitle()));
    }
    if (Runner()) {
        const PrintPreviewRunner runner = Runner();
        return runner(view, &printer, info);
    }
    bool prepared = true;
    QPrintPreviewDialog dialog(&printer, view->window());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [view, &info, &prepared](QPrinter* p) {
                         CPrintInfo pass = info;
                         prepared = PrintView(view, p, pass);
                     });
    dialog.exec();
    return prepared;
}

} // namespace mfc
