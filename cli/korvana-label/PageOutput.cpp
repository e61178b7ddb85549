/*
 * Draws a label's whole page through one report handler and writes it as a PNG, a PDF or plain
 * text, with an optional check that reports faults on the error output. RenderLabelPage first puts
 * a fixed page description and a message handler in place, then sees that the label has a layout,
 * and then fills the handler with the page's objects. The check, the text, the picture and the PDF
 * follow in that order, each on a device context of its own but sharing that handler, so whatever
 * one step changes in it must be put back for the next.
 */
#include "cli/korvana-label/PageOutput.h"

#include "cli/korvana-label/LabelToolCommand.h"
#include "cli/korvana-label/ToolOutput.h"
#include "foodmodel/BaseFoodInterface.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelgen/core/PanelTexts.h"
#include "labelgen/core/PanelValues.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelNutritionFacts.h"
#include "labelview/LabelReportHandler.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/MessageBox.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace korvana::label {

namespace {

// US Letter at 600 dots per inch with a quarter inch the printer cannot
// reach on every side: the page every run draws, whatever printer the
// machine has.
PrinterPageInfo LetterPage()
{
    PrinterPageInfo info;
    // The values must agree with one another: 5100 by 6600 dots at 600 per inch are 8.5 by 11
    // inches, and 4800 by 6300 are what is left after 150 dots on either side. WritePagePdf works
    // out its right and bottom margins from them, so changing one alone shifts those margins.
    info.dpiX = info.dpiY = 600;
    info.physicalSize = SIZE{5100, 6600};
    info.printingOffset = POINT{150, 150};
    info.horzRes = 4800;
    info.vertRes = 6300;
    return info;
}

// The label as a label view shows it.
class PageOwner : public ILabelDisplayObj
{
public:
    // The label and the item are borrowed and must outlive the owner; the name is kept as a copy.
    PageOwner(CLabelInterface& label, CBaseFoodInterface* item, std::string name)
        : m_label(label), m_item(item), m_name(std::move(name))
    {
    }
    mfc::CDocument* GetDisplayOwner() override { return nullptr; }
    CLabelInterface* GetLabelInterface() override { return &m_label; }
    CBaseFoodInterface* GetDisplayItem() override { return m_item; }
    std::string GetDisplayItemName() override { return m_name; }

private:
    CLabelInterface& m_label;
    CBaseFoodInterface* m_item;
    std::string m_name;
};

// Restores what the page's drawing changes program-wide.
struct PageScope
{
    PageScope()
    {
        // The setter hands back the source that was in force, which the destructor needs to put it
        // back.
        previousSource = SetPrinterPageInfoSource(LetterPage);
        // The label view's message boxes go to the error output: there is
        // no one to click them away.
        mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest& request) {
            std::fprintf(stderr, "korvana-label: %s\n", request.text.c_str());
            // Answering OK lets the code that asked carry on as if the button had been clicked.
            return mfc::IDOK;
        });
    }
    // Doing this in a destructor covers the early return of RenderLabelPage as well as its normal
    // end.
    ~PageScope()
    {
        mfc::SetMessageBoxHandler({});
        SetPrinterPageInfoSource(std::move(previousSource));
    }
    // A copy would put the settings back twice, the first time while the page is still being
    // drawn.
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;
    PrinterPageInfoSource previousSource;
};

int WritePagePdf(CLabelViewBaseReportHandler& handler, const std::string& title, const std::string& path)
{
    const PrinterPageInfo page = LetterPage();
    // The cast comes before the division: 5100 / 600 in whole numbers would give 8 inches instead
    // of 8.5.
    const double paperWidth = static_cast<double>(page.physicalSize.cx) / page.dpiX;
    const double paperHeight = static_cast<double>(page.physicalSize.cy) / page.dpiY;
    const double left = static_cast<double>(page.printingOffset.x) / page.dpiX;
    const double top = static_cast<double>(page.printingOffset.y) / page.dpiY;
    // What the left margin and the printable width leave over: 8.5 - 0.25 - 8 = 0.25 inch. The
    // bottom is 11 - 0.25 - 10.5 = 0.25 inch in the same way.
    const double right = paperWidth - left - static_cast<double>(page.horzRes) / page.dpiX;
    const double bottom = paperHeight - top - static_cast<double>(page.vertRes) / page.dpiY;
    const QPageLayout layout(QPageSize(QSizeF(paperWidth, paperHeight), QPageSize::Inch),
                             QPageLayout::Portrait, QMarginsF(left, top, right, bottom), QPageLayout::Inch);
    // The drawing goes to the name handed to the callback, not to path. False from the callback
    // tells that no complete document came of it, and EndDoc has a say in that too, so a failure
    // at the very end still counts.
    return WritePdfWhole(path, [&](const std::string& written) {
        gdi::CPdfDC dc(written, 600, layout);
        if (dc.StartDoc(title) <= 0 || dc.StartPage() <= 0)
            return false;
        handler.PrintPage(dc);
        dc.EndPage();
        return dc.EndDoc() > 0;
    });
}

int WritePagePng(CLabelViewBaseReportHandler& handler, int dpi, const std::string& path)
{
    // The page as the label view shows it, at the resolution asked for.
    const double zoom = dpi / 96.0;
    // Zoom 1 stands for 96 dots per inch, so 300 gives 3.125. The handler and the mapping get the
    // same factor; with two different ones the objects and the page would be scaled apart.
    handler.SetZoom(zoom);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.SetupMapping(dc, zoom);
    const SIZE size = handler.GetPageSizeWithMargins();
    gdi::CBitmap bitmap;
    if (size.cx <= 0 || size.cy <= 0 || !bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy))
        return ReportFailure("cannot make a picture of the page");
    dc.SelectObject(&bitmap);
    // The whole picture starts white, the margins round the page as well:
    // its size is in pixels, so it is filled without the page's mapping.
    const int saved = dc.SaveDC();
    dc.SetMapMode(gdi::MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 255, 255));
    // Brings back the page's mapping, which DrawAll needs, after the fill in plain pixels.
    dc.RestoreDC(saved);
    handler.DrawAll(dc, nullptr);
    // The bitmap is taken out of the device context before its pixels are read.
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    // The handler is used again for the PDF, which must not inherit the picture's zoom.
    handler.SetZoom(1.0);
    QImage image = bitmap.GetImage();
    // An inch is 0.0254 metre, so 300 dots per inch become 11811 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return SavePng(image, path);
}

// Each object the page prints, top to bottom: its kind, then its text line
// by line (the panel's lines as drawn).
void PrintPageText(CLabelViewBaseReportHandler& handler)
{
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    handler.SetupMapping(dc, 1.0);
    handler.ArrangePage(dc);
    struct Shown
    {
        RECT rect;
        CLabelViewObject* object;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < handler.GetObjectCount(); ++i) {
        CLabelViewObject* object = handler.GetObjectAt(i);
        if (object == nullptr || object->IsHidden() || object->IsEmpty())
            continue;
        RECT rect{};
        // Drawing is how an object's place is learned: the rectangle goes in zeroed, and the sort
        // below relies on what Draw leaves in it.
        object->Draw(dc, rect);
        shown.push_back({rect, object});
    }
    // Objects at the same height go left to right: (top 100, left 50), then (100, 400), then (120,
    // 10). Those with the same corner keep the handler's order.
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });
    for (const Shown& s : shown) {
        std::printf("[%s]\n", GetObjectTypeName(s.object->GetObjectType()).c_str());
        if (auto* panel = dynamic_cast<CLabelNutritionFacts*>(s.object)) {
            // A panel without a root prints its kind and no lines.
            if (CElement* root = panel->GetPanel().GetRoot())
                for (const std::string& line : GetPanelTextLines(dc, *root))
                    std::printf("%s\n", line.c_str());
            continue;
        }
        std::printf("%s\n", s.object->GetText().c_str());
    }
}

} // namespace

int RenderLabelPage(CLabelInterface& label, CBaseFoodInterface* item, int viewKind,
                    const PageRequest& request)
{
    // Declared first and so destroyed last: the handler and its owner are gone before the page
    // source is put back.
    PageScope scope;
    if (label.GetPageLayoutList() == nullptr && item != nullptr) {
        // A label without a stored layout prints the default layout of its
        // panel's kind.
        auto layout = std::make_unique<CLabelPageLayoutList>();
        layout->CreateDefaultLayout(label.GetLabelElementType());
        // The item takes the layout over. The label is asked again below, since the list has to be
        // visible through it; without an item there was nothing to hang a layout on.
        item->SetPageLayoutList(layout.release());
    }
    if (label.GetPageLayoutList() == nullptr)
        return ReportRefusal("the label has no page layout");
    PageOwner owner(label, item, request.title);
    CLabelViewBaseReportHandler handler;
    gdi::CDC screen;
    screen.CreateCompatibleDC(nullptr);
    handler.Initialize(screen, &owner, viewKind);
    handler.RecreateObjects(&screen);
    handler.UpdateAll(&screen, -1);

    int result = 0;
    if (request.check) {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.SetupMapping(dc, 1.0);
        for (const std::string& fault : handler.ArrangePage(dc)) {
            std::fprintf(stderr, "korvana-label: page: %s\n", fault.c_str());
            result = kExitPanelFault;
        }
        for (const std::string& fault : handler.CheckUnshownRecipes()) {
            std::fprintf(stderr, "korvana-label: page: %s\n", fault.c_str());
            result = kExitPanelFault;
        }
        // What the page's panels say, besides where they say it.
        for (int i = 0; i < handler.GetObjectCount(); ++i) {
            auto* facts = dynamic_cast<CLabelNutritionFacts*>(handler.GetObjectAt(i));
            CElement* root = facts != nullptr ? facts->GetPanel().GetRoot() : nullptr;
            // A null facts leaves root null as well, so the test of root also guards the call to
            // IsHidden.
            if (root == nullptr || facts->IsHidden())
                continue;
            for (const std::string& fault : CheckServingCaptions(label, *root)) {
                std::fprintf(stderr, "korvana-label: page: %s\n", fault.c_str());
                result = kExitPanelFault;
            }
            for (const std::string& fault : CheckPanelValues(label, facts->GetPanel())) {
                std::fprintf(stderr, "korvana-label: value: %s\n", fault.c_str());
                result = kExitPanelFault;
            }
        }
        // Three checks are gathered into one list because their faults share the same prefix.
        std::vector<std::string> statements = handler.CheckStatementNames();
        for (std::string& fault : handler.CheckAllergenStatements())
            statements.push_back(std::move(fault));
        for (std::string& fault : handler.CheckUndecidedAllergens())
            statements.push_back(std::move(fault));
        for (const std::string& fault : statements) {
            std::fprintf(stderr, "korvana-label: statement: %s\n", fault.c_str());
            result = kExitPanelFault;
        }
    }
    if (request.text)
        PrintPageText(handler);
    std::fflush(stdout);
    // A page that fails the check is still written: its picture shows the
    // faults the check names.
    if (!request.png.empty())
        result = std::max(result, WritePagePng(handler, request.dpi, request.png));
    // Both files are tried whatever happened before, and the larger code wins: a check fault (1)
    // followed by a file that cannot be written (4) ends as 4.
    if (!request.pdf.empty())
        result = std::max(result, WritePagePdf(handler, request.title, request.pdf));
    return result;
}

} // namespace korvana::label
