// Redrawing the label view's page (paper, printable area, nutrition-facts
// panel, statements, title, date and a UPC-A bar code) at 100 % and 200 %,
// as every frame of a drag redraws it, beside the floor of the same page
// drawn with plain QPainter calls from a picture of the panel made once and
// texts laid out by Qt. The goal is under 16 ms a frame. Run by hand:
//   build/release/bench/korvana_bench_labelview

#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelview/LabelNutritionFacts.h"
#include "labelview/LabelReportHandler.h"
#include "labelview/UPCABarcodeHandler.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// Times repeated redraws of one label page and, beside them, a plain QPainter version of that
// page. A single page object is built on first use: it fills a label with an item whose recipe
// gives fixed statement texts, then hands the label to the report handler through a small owner
// object. Both benchmarks share that page, so building it falls outside their timed loops. The
// handler benchmark sets the zoom before it reads the page size; the floor takes only the finished
// panel picture from the handler.
class CBenchRecipe : public label_test::CServingRecipe
{
public:
    using CServingRecipe::CServingRecipe;
    void GetIngredientStatementText(std::string& text, int, bool, bool, bool, bool) override
    {
        text = "Whole grain oats, honey, almonds, brown rice syrup, sunflower oil, sea salt, natural flavor.";
    }
    void GetAllergenStatementText(std::string& text, int, bool, bool) override
    {
        text = "Contains: almonds|Made in a facility that also processes peanuts.";
    }
};

// Ties the handler to one label: the same object answers as label and as displayed item, and there
// is no document. It keeps only a reference, so the label must outlive it.
class COwner : public ILabelDisplayObj
{
public:
    explicit COwner(CLabel& label) : m_label(label) {}
    mfc::CDocument* GetDisplayOwner() override { return nullptr; }
    CLabelInterface* GetLabelInterface() override { return &m_label; }
    CBaseFoodInterface* GetDisplayItem() override { return &m_label; }
    std::string GetDisplayItemName() override { return "Oat Bar"; }

private:
    CLabel& m_label;
};

// A sheet of 8.5 x 11 inches at 600 dots per inch (5100 / 600 and 6600 / 600). The offset of 150
// dots is a quarter inch on each side, which leaves 5100 - 2 * 150 = 4800 by 6600 - 2 * 150 = 6300
// printable dots.
PrinterPageInfo Letter()
{
    PrinterPageInfo info;
    info.dpiX = info.dpiY = 600;
    info.physicalSize = SIZE{5100, 6600};
    info.printingOffset = POINT{150, 150};
    info.horzRes = 4800;
    info.vertRes = 6300;
    return info;
}

// The label page of an oat bar with every object shown.
struct SBenchPage
{
    SBenchPage()
    {
        // The floor works out its sizes from 96 pixels per inch too, so both pages come out at the
        // same scale.
        gdi::SetScreenDpi(96);
        SetPrinterPageInfoSource(Letter);
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{0, "kcal"}, {1004, "kcal"}, {17, "g"},  {18, "g"},  {21, "g"},
                     {22, "mg"},  {60, "mg"},     {2, "g"},   {3, "g"},   {6, "g"},
                     {1, "g"},    {25, "IU"},     {37, "mg"}, {47, "mg"}, {53, "mg"}};
        // The keys are the same ones the recipe below has values for, so each value has a unit
        // registered before the rows are built.
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        label = std::make_unique<CLabel>(2'000'500, 0, CLabel::kDataType);
        label->CreateLists();
        label->SetName("Oat Bar");
        label->SetLabelOption(new CLabelOptionUSAdult);
        auto layout = std::make_unique<CLabelPageLayoutList>();
        layout->CreateDefaultLayout(0);
        // Has to run before release() below, which leaves the layout pointer null.
        for (int i = 0; i < layout->GetCount(); ++i)
            layout->GetAt(i)->SetHideLabelObjectFrame(false);
        label->SetPageLayoutList(layout.release());
        auto recipe = std::make_unique<CBenchRecipe>(2'000'100);
        recipe->CreateLists();
        recipe->SetName("oat bar");
        recipe->perServing = {{0, 250}, {1004, 110}, {17, 12}, {18, 3},   {21, 0},
                              {22, 30}, {60, 470},   {2, 31},  {3, 1},    {6, 5},
                              {1, 5},   {25, 200},   {37, 2},  {47, 200}, {53, 1.8}};
        recipe->servingGrams = 40;
        auto item = std::make_unique<CLabelItem>(2'000'100, 0, 2, std::move(recipe));
        item->CreateLists();
        label->AddLabelItem(std::move(item));
        label->RebuildNutrientRows();
        CBarcodeData code;
        std::string message;
        code.SetDefaults({});
        // The last digit is the UPC-A check digit: 3 * (0+6+0+2+1+5) + (3+0+0+9+4) = 58, and 2
        // more reach the next multiple of 10.
        CUPCABarcodeHandler::SetCodeFromDigits("036000291452", code, message);
        label->SetBarcodeData(code);
        owner = std::make_unique<COwner>(*label);
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        handler.Initialize(dc, owner.get(), 1);
        // Comes last, once the label is complete. The floor reads the panel's picture from the
        // handler without drawing the page first.
        handler.UpdateAll(&dc, -1);
    }
    ~SBenchPage() { vdk::ClearNutrientInfoList(); }

    // Members are destroyed in reverse order: the handler goes before the owner it was given, and
    // the owner before the label it refers to.
    foodlist_test::FoodlistKindsScope kinds;
    std::unique_ptr<CLabel> label;
    std::unique_ptr<COwner> owner;
    CLabelReportHandler handler;
};

// Built at the first call, which has to come after main has created the application object. Later
// runs get the same page with the zoom the previous run left, so a run that depends on the zoom
// sets it itself.
SBenchPage& Page()
{
    static SBenchPage page;
    return page;
}

void BM_RedrawLabelPage(benchmark::State& state)
{
    SBenchPage& page = Page();
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    page.handler.SetZoom(zoom);
    gdi::CDC measure;
    measure.CreateCompatibleDC(nullptr);
    page.handler.SetupMapping(measure, zoom);
    const SIZE size = page.handler.GetPageSizeWithMargins();
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    gdi::CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    dc.SelectObject(&bitmap);
    for (auto _ : state) {
        // Paints over the previous frame, so each pass pays for a whole redraw.
        dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(240, 240, 240));
        const RECT last = page.handler.DrawAll(dc, nullptr);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_RedrawLabelPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: the same page from a picture of the panel and Qt's own text
// layout, with no objects, mapping or page metrics in between.
void BM_RedrawFloor(benchmark::State& state)
{
    SBenchPage& page = Page();
    const double zoom = static_cast<double>(state.range(0)) / 100.0;
    const QImage panel = page.handler.FindPanel()->GetPanel().GetBitmap().GetImage();
    const int dpi = static_cast<int>(96 * zoom);
    // At 100 % this is 816 + 12 = 828 by 1056 + 12 = 1068 pixels: the sheet with a 6-pixel margin
    // on each side.
    QImage target(static_cast<int>(8.5 * dpi) + 12, 11 * dpi + 12, QImage::Format_RGB32);
    QFont font(QStringLiteral("Liberation Sans"));
    // 12 points in pixels: 16 at 96 pixels per inch, 32 at 192.
    font.setPixelSize(12 * dpi / 72);
    const QString statement = QStringLiteral(
        "Whole grain oats, honey, almonds, brown rice syrup, sunflower oil, sea salt, natural flavor.");
    for (auto _ : state) {
        // Made anew in each pass, so starting and ending the painter counts towards the frame.
        QPainter painter(&target);
        painter.fillRect(target.rect(), QColor(240, 240, 240));
        painter.fillRect(QRect(6, 6, static_cast<int>(8.5 * dpi), 11 * dpi), Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture has 720 pixels per inch, so at 100 % it shrinks 7.5 times; this scaling is
        // paid in each frame.
        painter.drawImage(
            QRectF(6 + 0.5 * dpi, 6 + 1.5 * dpi, panel.width() * dpi / 720.0, panel.height() * dpi / 720.0),
            panel);
        painter.setFont(font);
        painter.drawText(QRectF(6 + 4.5 * dpi, 6 + 1.5 * dpi, 3 * dpi, 2 * dpi), Qt::TextWordWrap, statement);
        painter.drawText(QRectF(6 + 0.5 * dpi, 6 + 0.5 * dpi, 4 * dpi, 0.5 * dpi), QStringLiteral("Oat Bar"));
        painter.drawText(QRectF(6 + 4.5 * dpi, 6 + 4 * dpi, 3 * dpi, 1 * dpi), Qt::TextWordWrap,
                         QStringLiteral("Contains: almonds"));
        for (int bar = 0; bar < 30; ++bar)
            painter.fillRect(QRectF(6 + 4.5 * dpi + bar * 0.04 * dpi, 6 + 6 * dpi, 0.013 * dpi, dpi),
                             Qt::black);
    }
}
BENCHMARK(BM_RedrawFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
