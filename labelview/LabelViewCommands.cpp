#include "labelview/LabelViewCommands.h"

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelView.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/Frames.h"

#include <QPrinter>
#include <QPrinterInfo>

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
    for (mfc::CView* view : document.GetViews()) {
        if (auto* labelView = dynamic_cast<CLabelProxyView*>(view)) {
            if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(labelView->GetParentFrame()))
                frame->ActivateFrame(true);
            return labelView;
        }
    }
    mfc::CDocTemplate& labelTemplate = RecipeLabelTemplate();
    mfc::CMDIChildWnd* frame = labelTemplate.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    labelTemplate.InitialUpdateFrame(frame, &document, true);
    for (mfc::CView* view : document.GetViews()) {
        if (auto* labelView = dynamic_cast<CLabelProxyView*>(view))
            return labelView;
    }
    return nullptr;
}

PrinterPageInfo GetLabelPrinterPageInfo()
{
    static std::optional<PrinterPageInfo> info;
    if (!info) {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull()) {
            QPrinter device(printer, QPrinter::HighResolution);
            gdi::CPrintDC dc(device);
            info = GetPrinterPageInfo(dc);
        }
        if (!info || info->dpiX <= 0 || info->physicalSize.cx <= 0) {
            PrinterPageInfo letter;
            letter.dpiX = letter.dpiY = 600;
            letter.physicalSize = SIZE{5100, 6600};
            letter.printingOffset = POINT{150, 150};
            letter.horzRes = 5100 - 300;
            letter.vertRes = 6600 - 300;
            info = letter;
        }
    }
    return *info;
}

void InstallLabelView(CUlvoApp& application)
{
    application.SetItemViewClass(18, KORVANA_RUNTIME_CLASS(CLabelReportView));
    application.AddCommandTarget(std::make_unique<CLabelViewCommands>());
    SetPrinterPageInfoSource(GetLabelPrinterPageInfo);
}
