#include "labelview/LabelViewCommands.h"

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelView.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Frames.h"

#include <QPageLayout>
#include <QPrinter>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// The template of the recipe's label view: it only adds views to recipe
// documents already open, so it is not one of the application's templates.
mfc::CDocTemplate& RecipeLabelTemplate()
{
    static mfc::CMultiDocTemplate recipeLabel(
        134, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CChildFrame),
        KORVANA_RUNTIME_CLASS(CLabelProxyView));
    return recipeLabel;
}

} // namespace

CLabelViewCommands::CLabelViewCommands()
{
    BeginMessageMap();
    OnCommand(labelview::ID_VIEW_RECIPE_LABEL, [] {
        if (CRecipeDoc* document = ActiveRecipeDocument())
            OpenRecipeLabelView(*document);
    });
    OnUpdateCommandUI(labelview::ID_VIEW_RECIPE_LABEL,
                      [](mfc::CCmdUI* ui) { ui->Enable(ActiveRecipeDocument() != nullptr); });
}

CLabelProxyView* CLabelViewCommands::OpenRecipeLabelView(CRecipeDoc& document)
{
    return OpenOrActivateView<CLabelProxyView>(document, RecipeLabelTemplate());
}

PrinterPageInfo GetLabelPrinterPageInfo()
{
    // Measured once for each set-up of the application's printer: labels
    // are laid out on the paper the program prints on.
    struct Measured
    {
        QPrinter::OutputFormat format;
        QString printerName;
        QPageLayout layout;
        PrinterPageInfo info;
    };
    static std::optional<Measured> measured;
    const QPrinter& printer = mfc::AppPrinter();
    if (measured && measured->format == printer.outputFormat() &&
        measured->printerName == printer.printerName() && measured->layout == printer.pageLayout())
        return measured->info;
    PrinterPageInfo info;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPrinter device(QPrinter::HighResolution);
        mfc::CopyPrinterSetup(printer, device);
        gdi::CPrintDC dc(device);
        info = GetPrinterPageInfo(dc);
    }
    if (info.dpiX <= 0 || info.physicalSize.cx <= 0) {
        // A PDF file has no device of its own: its paper as it lies, at 600
        // dots per inch with the quarter-inch edge a desk printer keeps free.
        // Millimetres: the unit that holds both the inch and the ISO papers
        // exactly.
        const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size() / 25.4;
        info.dpiX = info.dpiY = 600;
        info.physicalSize = SIZE{static_cast<int>(std::lround(paper.width() * 600)),
                                 static_cast<int>(std::lround(paper.height() * 600))};
        info.printingOffset = POINT{150, 150};
        info.horzRes = info.physicalSize.cx - 300;
        info.vertRes = info.physicalSize.cy - 300;
    }
    measured = Measured{printer.outputFormat(), printer.printerName(), printer.pageLayout(), info};
    return info;
}

void InstallLabelView(CUlvoApp& application)
{
    application.SetItemViewClass(18, KORVANA_RUNTIME_CLASS(CLabelReportView));
    application.AddCommandTarget(std::make_unique<CLabelViewCommands>());
    SetPrinterPageInfoSource(GetLabelPrinterPageInfo);
}
