#include "platform/mfc/AppPrinter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <memory>

namespace mfc {
namespace {

std::unique_ptr<QPrinter>& Held()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

std::unique_ptr<QPrinter> MakeAppPrinter()
{
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (!system.isNull())
        return std::make_unique<QPrinter>(system, QPrinter::HighResolution);
    // Without a printer the job is a PDF file. Its paper is the US Letter
    // the label formats and the report layouts are made for, with the
    // quarter-inch edge a desk printer cannot reach.
    auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdf->setOutputFormat(QPrinter::PdfFormat);
    pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                   QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    return pdf;
}

} // namespace

QPrinter& AppPrinter()
{
    if (!Held())
        Held() = MakeAppPrinter();
    return *Held();
}

void ResetAppPrinter()
{
    Held().reset();
}

bool HasInstalledPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void CopyPrinterSetup(const QPrinter& from, QPrinter& to)
{
    if (&from == &to)
        return;
    if (from.outputFormat() == QPrinter::PdfFormat) {
        to.setOutputFormat(QPrinter::PdfFormat);
        // A file named once is offered again; none is not a file to write.
        if (!from.outputFileName().isEmpty())
            to.setOutputFileName(from.outputFileName());
    } else {
        to.setOutputFormat(QPrinter::NativeFormat);
        to.setPrinterName(from.printerName());
    }
    to.setFullPage(from.fullPage());
    to.setPageLayout(from.pageLayout());
}

void UseAppPrinter(QPrinter& job)
{
    CopyPrinterSetup(AppPrinter(), job);
}

} // namespace mfc
