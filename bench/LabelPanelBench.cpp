// Building and drawing one United States standard adult panel at 720 pixels
// per inch (the panel object's picture), beside the plain floor of drawing
// the same texts without a layout. Run by hand:
//   build/release/bench/korvana_bench_labelgen

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelTexts.h"
#include "labelpage/PrinterPageMetrics.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <vector>

namespace {

// The label of an oat bar with every line of the full panel.
struct SBenchLabel
{
    SBenchLabel()
    {
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{0, "kcal"}, {1004, "kcal"}, {17, "g"},  {18, "g"},  {21, "g"},
                     {22, "mg"},  {60, "mg"},     {2, "g"},   {3, "g"},   {6, "g"},
                     {1, "g"},    {25, "IU"},     {37, "mg"}, {47, "mg"}, {53, "mg"}};
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        label.AddRecipe(label_test::MakeRecipe("oat bar",
                                               {{0, 250},
                                                {1004, 110},
                                                {17, 12},
                                                {18, 3},
                                                {21, 0},
                                                {22, 30},
                                                {60, 470},
                                                {2, 31},
                                                {3, 1},
                                                {6, 5},
                                                {1, 5},
                                                {25, 200},
                                                {37, 2},
                                                {47, 200},
                                                {53, 1.8}},
                                               40));
        label.RebuildNutrientRows();
    }
    ~SBenchLabel() { vdk::ClearNutrientInfoList(); }

    foodlist_test::FoodlistKindsScope kinds;
    label_test::CTestLabel label;
};

// Build: generation of the element tree and rendering of the 720-dpi picture.
void BM_BuildUSStandardPanel(benchmark::State& state)
{
    gdi::SetScreenDpi(96);
    SBenchLabel fixture;
    for (auto _ : state) {
        CNutritionFactsPanel panel;
        benchmark::DoNotOptimize(panel.Build(nullptr, fixture.label, 1.0));
    }
}
BENCHMARK(BM_BuildUSStandardPanel)->Unit(benchmark::kMillisecond);

// Generation alone: the element tree, measured, without the picture.
void BM_GenerateUSStandardPanel(benchmark::State& state)
{
    gdi::SetScreenDpi(96);
    SBenchLabel fixture;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPrinterPageMetrics metrics;
    metrics.PrepareDC(dc, 1.0);
    for (auto _ : state) {
        CElementStyle style;
        style.SetStretch(true);
        style.SetFixedSize(2880, 0);
        std::unique_ptr<CElement> root = CreateLayoutElement(style, kElementTable);
        std::unique_ptr<CCompositeLabel> generator =
            CLabelGeneratorFactory::CreateLabelGenerator(fixture.label);
        generator->SetRoot(root.get());
        generator->SetLabel(&fixture.label);
        generator->Generate(dc, metrics);
        RECT extent;
        root->Measure(dc, extent);
        benchmark::DoNotOptimize(extent);
    }
}
BENCHMARK(BM_GenerateUSStandardPanel)->Unit(benchmark::kMillisecond);

// A United States aggregate panel of state.range(0) items, built without its
// picture (as korvana-label builds it): the layout's time must grow in step
// with the items, so the time per item (the counter) stays flat from 10 to
// 160 items.
void BM_BuildUSAggregatePanel(benchmark::State& state)
{
    gdi::SetScreenDpi(96);
    SBenchLabel fixture;
    fixture.label.SetCountryAndLabelType(0, 5);
    const int items = static_cast<int>(state.range(0));
    for (int i = 1; i < items; ++i)
        fixture.label.AddRecipe(label_test::MakeRecipe(
            "oat bar " + std::to_string(i), {{0, 250}, {17, 12}, {18, 3}, {60, 470}, {2, 31}, {1, 5}}, 40,
            2'000'100 + i));
    fixture.label.RebuildNutrientRows();
    for (auto _ : state) {
        CNutritionFactsPanel panel;
        benchmark::DoNotOptimize(panel.Build(nullptr, fixture.label, 1.0, false));
    }
    state.counters["per item"] =
        benchmark::Counter(static_cast<double>(items),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildUSAggregatePanel)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

// The floor: the same texts drawn where the panel put them, in one font, into
// a picture of the same size, without measuring or laying anything out.
void BM_DrawPanelTextsOnly(benchmark::State& state)
{
    gdi::SetScreenDpi(96);
    SBenchLabel fixture;
    CNutritionFactsPanel panel;
    panel.Build(nullptr, fixture.label, 1.0);
    gdi::CDC measure;
    measure.CreateCompatibleDC(nullptr);
    const std::vector<SPanelText> texts = CollectPanelTexts(measure, *panel.GetRoot());
    const SIZE size = panel.GetBitmapSize();
    for (auto _ : state) {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        gdi::CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(255, 255, 255));
        dc.SetMapMode(gdi::MM_ANISOTROPIC);
        dc.SetWindowExt(1440, 1440);
        dc.SetViewportExt(720, 720);
        LOGFONT lf;
        lf.lfHeight = -160;
        lf.lfWeight = 400;
        gdi::SetFaceName(lf, "Arial");
        gdi::CFont font;
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        for (const SPanelText& text : texts) {
            RECT r = text.rect;
            dc.DrawText(text.text, &r, gdi::DT_NOPREFIX);
        }
        dc.DeleteDC();
        benchmark::DoNotOptimize(bitmap.GetImage().bits());
    }
}
BENCHMARK(BM_DrawPanelTextsOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
