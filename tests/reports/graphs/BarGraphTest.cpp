// The bar drawer's geometry on a picture, the source-of-calories shares and
// the recipe bar graph's rows against the recipe's own analysis.

#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "reports/graphs/BarGraphDrawer.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/CaloriesAndFatsBarGraph.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/SourceOfCalories.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace reports_test;
using korvana::test::BackendTest;

// A bar cell of a fixed value and colour.
class FixedBar : public IBarGraphColumnItemProperties
{
public:
    // The same percent comes back on every call and the nutrient key is 0 throughout, so what a
    // test draws depends only on the drawer's scale and the rectangle it is given.
    explicit FixedBar(double percent) : m_percent(percent) {}
    double GetBarPercent() const override { return m_percent; }
    // 0xC6 is 198, so this is kBlue's colour with the blue in the high byte. Tests that go through
    // DrawCell pass no colour and still look for kBlue, so the two must change together.
    std::pair<ReportColor, int> GetBarColor() const override { return {0xC60000, 4}; }
    int GetNutrientKey() const override { return 0; }

private:
    double m_percent;
};

const QColor kBlue(0, 0, 198);

// A drawer on the 0-120 scale whose grid runs from x 20 to x 120: 100
// pixels for 120 percent.
CBarGraphReportColItemBarDrawer HundredPixelScale()
{
    // The grid is set by hand in place of drawing a header, so the x positions are known exactly.
    // The maximum over the interval count gives the step, 120 / 6 = 20.
    CBarGraphReportColItemBarDrawer drawer;
    drawer.SetMaximum(120);
    drawer.SetIntervalCount(6);
    // Seven lines bound six intervals, so the loop runs through 6. Multiplying before the integer
    // division puts the lines at 20, 36, 53, 70, 86, 103 and 120. Dividing first would give steps
    // of 16 and end the scale at 116.
    for (int i = 0; i <= 6; ++i)
        drawer.SetGridX(i, 20 + i * 100 / 6);
    return drawer;
}

// Each percent is checked by the rectangle GetBarRect computes and by the pixels DrawBar paints,
// with the same cell for both. A length is percent * 100 / 120 pixels, so 60 gives 50 and 120
// gives the full 100; anything above stays at 100 and gains the arrow.
TEST(BarGraphDrawer, BarLengthsFollowTheScaleWithAnArrowPastItsEnd)
{
    CBarGraphReportColItemBarDrawer drawer = HundredPixelScale();
    EXPECT_EQ(drawer.GetStep(), 20);
    const struct
    {
        double percent;
        int length; // -1: no bar
        bool arrow;
    } cases[] = {{0.5, -1, false}, // 0.42 pixels round to none
                 {1, 1, false},    // 0.83 pixels, but 1 percent always shows
                 {60, 50, false},  {120, 100, false}, {120.01, 100, true}, {300, 100, true}, {-1, -1, false}};
    for (const auto& c : cases) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter ends with this inner block, so the drawing is finished before the pixels
            // are read.
            QPainter painter(&image);
            FixedBar bar(c.percent);
            // The cell runs to x 199, well past the scale's end at 120, which leaves the arrow
            // room to show.
            drawer.DrawBar(&painter, 0, bar, QRect(20, 10, 180, 20), kBlue, 4);
        }
        QRect rect;
        EXPECT_EQ(drawer.GetBarRect(c.percent, QRect(20, 10, 180, 20), rect), c.length > 0) << c.percent;
        if (c.length < 0) {
            // Row 20 runs through the middle of the cell, where a bar would show. ASSERT stops at
            // the first stray pixel instead of reporting up to 200 of them.
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, 20), QColor(Qt::white)) << c.percent << " x " << x;
            continue;
        }
        EXPECT_EQ(rect.width(), c.length) << c.percent;
        // The cell is 20 pixels high from y 10; the bar keeps 2 pixels free above and below, hence
        // y 12 and height 16.
        EXPECT_EQ(rect, QRect(20, 12, c.length, 16)) << c.percent;
        // Very short bars are left out: for a length of 1, the probes at x 22 and x 19 would both
        // lie outside the bar.
        if (c.length > 4) {
            // Filled inside the bevel up to the bar's end.
            EXPECT_EQ(image.pixelColor(22, 20), kBlue) << c.percent;
            EXPECT_EQ(image.pixelColor(20 + c.length - 2, 20), kBlue) << c.percent;
        }
        // The arrow reaches 9 pixels past the bar's end, only beyond the scale.
        EXPECT_EQ(image.pixelColor(20 + c.length + 5, 20) == kBlue, c.arrow) << c.percent;
        // For a full bar the two probes are x 125, inside the arrow, and x 132, past its tip. For
        // a shorter bar neither may be blue, so nothing spills out to its right.
        EXPECT_EQ(image.pixelColor(20 + c.length + 12, 20), QColor(Qt::white)) << c.percent;
    }
}

// With a step of 20 the fifth grid line is 100 percent, at x 103. Percent 0 shows that line in an
// empty cell; 110 covers it with a bar ending near x 112, and the line must still be black on top.
TEST(BarGraphDrawer, TheHundredLineIsDrawnOverTheBarAndNoGreyLineAtIt)
{
    CBarGraphReportColItemBarDrawer drawer = HundredPixelScale();
    const int hundred = drawer.GetGridX(5);
    for (const double percent : {0.0, 110.0}) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        FixedBar bar(percent);
        CXTPReportColumn column(0, QStringLiteral("bars"), 180);
        CXTPReportRecordItemText item;
        // The item data is an integer holding a raw address. The cast to the interface comes first
        // because a pointer rebuilt from an integer is valid only as the type it was made from.
        // The bar is a local of this loop and has to live until DrawCell returns.
        item.SetItemData(reinterpret_cast<std::intptr_t>(static_cast<IBarGraphColumnItemProperties*>(&bar)));
        {
            QPainter painter(&image);
            XTP_REPORTRECORDITEM_DRAWARGS args;
            args.painter = &painter;
            args.column = &column;
            args.item = &item;
            args.rect = QRect(0, 0, 200, 40);
            drawer.DrawCell(args);
        }
        EXPECT_EQ(image.pixelColor(hundred, 20), QColor(Qt::black)) << percent;
        EXPECT_EQ(image.pixelColor(drawer.GetGridX(1), 2), QColor(215, 215, 215));
        // Three pixels right of the line is x 106, which lies inside the 110 percent bar. This
        // proves that the black pixel was drawn over a bar and not beside one.
        EXPECT_EQ(image.pixelColor(hundred + 3, 20) == kBlue, percent > 100) << percent;
    }
}

// The cell starts at x 100, while the drawer has either no grid or one spread from x 2 to x 62.
// DrawCell has to lay the grid out anew from the cell's rectangle; on the old one the bar would
// start left of the cell, over other columns.
TEST(BarGraphDrawer, ACellPaintedBeforeItsHeaderDrawsInsideItself)
{
    // No header drawn yet (no grid), or the grid of a column elsewhere.
    for (const bool laidOutElsewhere : {false, true}) {
        SCOPED_TRACE(laidOutElsewhere);
        CBarGraphReportColItemBarDrawer drawer;
        drawer.SetMaximum(120);
        drawer.SetIntervalCount(6);
        if (laidOutElsewhere) {
            for (int i = 0; i <= 6; ++i)
                drawer.SetGridX(i, 2 + i * 10);
        }
        QImage image(320, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        FixedBar bar(300); // past the scale: the arrow too
        CXTPReportColumn column(0, QStringLiteral("bars"), 200);
        CXTPReportRecordItemText item;
        item.SetItemData(reinterpret_cast<std::intptr_t>(static_cast<IBarGraphColumnItemProperties*>(&bar)));
        {
            QPainter painter(&image);
            XTP_REPORTRECORDITEM_DRAWARGS args;
            args.painter = &painter;
            args.column = &column;
            args.item = &item;
            args.rect = QRect(100, 0, 200, 40);
            drawer.DrawCell(args);
        }
        // Everything left of the cell is read on each of the 40 rows, since a stray bar or arrow
        // could sit at any height.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
        }
        // DrawCell leaves its new grid in the drawer, so the bounds are read from there.
        EXPECT_GT(drawer.GetGridX(0), 100);
        EXPECT_LT(drawer.GetGridX(6), 300);
        EXPECT_EQ(image.pixelColor(drawer.GetGridX(0) + 20, 20), kBlue);
    }
}

TEST(BarGraphDrawer, TheScaleSpansTheHeaderAndSaysRdaAiAfterHundredWhereItFits)
{
    QImage image(900, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    // The margin is measured in the same font that DrawScale is handed, so the expected positions
    // hold for whatever face the machine supplies.
    painter.setFont(font);
    const int margin = painter.fontMetrics().horizontalAdvance(QLatin1Char('X'));
    const struct
    {
        int width;
        bool referenceShown;
    } cases[] = {{700, true}, {120, false}};
    for (const auto& c : cases) {
        CBarGraphReportViewColItemBarDrawer drawer;
        drawer.SetMaximum(120);
        drawer.SetIntervalCount(6);
        const QRect header(10, 0, c.width, 30);
        drawer.DrawScale(&painter, header, font, true);
        EXPECT_EQ(drawer.GetGridX(0), 10 + margin);
        EXPECT_EQ(drawer.GetGridX(6), 10 + c.width - 2 * margin);
        const int interval = (c.width - 3 * margin) / 6;
        // Only the inner lines follow the rounded interval; the last one is fixed by the right
        // margin, so the loop stops short of 6.
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(drawer.GetGridX(i), 10 + margin + i * interval) << c.width;
        // A negative left position means the text was left out, as it is in the narrow header.
        EXPECT_EQ(drawer.GetReferenceTextLeft() >= 0, c.referenceShown) << c.width;
    }
}

// Grams become energy at 4 per gram of protein and carbohydrate, 9 of fat and 7 of alcohol, and
// each is divided by their sum. The first case gives 40 + 80 + 45 = 165, so protein is 40 / 165 =
// 24.24 percent. The calories passed in act as a switch: 0 makes the shares 0 though the grams are
// the same.
TEST(SourceOfCalories, SharesOfTotalCaloriesAndOfCaloriesFromFat)
{
    const struct
    {
        double calories, protein, carbohydrate, fat, alcohol;
        SourceOfTotalCalories expected;
    } totals[] = {{165, 10, 20, 5, 0, {24.2424, 48.4848, 27.2727, 0}},
                  // The energy only has to be above 0: the shares are normalised.
                  {1, 10, 20, 5, 0, {24.2424, 48.4848, 27.2727, 0}},
                  {98, 0, 0, 0, 14, {0, 0, 0, 100}},
                  {0, 10, 20, 5, 0, {0, 0, 0, 0}},
                  {45, 0, 0, 5, 0, {0, 0, 100, 0}}};
    for (const auto& c : totals) {
        const SourceOfTotalCalories s =
            ComputeSourceOfTotalCalories(c.calories, c.protein, c.carbohydrate, c.fat, c.alcohol);
        EXPECT_NEAR(s.protein, c.expected.protein, 1e-3) << c.calories;
        EXPECT_NEAR(s.carbohydrate, c.expected.carbohydrate, 1e-3) << c.calories;
        EXPECT_NEAR(s.fat, c.expected.fat, 1e-3) << c.calories;
        EXPECT_NEAR(s.alcohol, c.expected.alcohol, 1e-3) << c.calories;
    }
    // This is the fat share of the first case above, 45 / 165, the whole that the next function
    // splits among the kinds of fat.
    const double fatShare = 300.0 / 11.0; // 27.27
    // Each kind takes fatShare times its grams over the fat grams: 2 of 5 gives 10.909. The first
    // case's kinds make 4.5 of 5 grams, which leaves 0.5 grams, or 2.727, as the remainder. With
    // no fat grams there is nothing to divide by, and the whole share goes to the remainder.
    const struct
    {
        double fat, saturated, mono, poly, trans;
        SourceOfCaloriesFromFat expected;
    } fats[] = {{5, 2, 1.5, 1, 0, {10.909, 8.182, 5.455, 0, 2.727}},
                // Types above the fat amount leave no remainder, never a negative one.
                {5, 4, 2, 1, 0.5, {21.818, 10.909, 5.455, 2.727, 0}},
                {0, 2, 1, 1, 0, {0, 0, 0, 0, fatShare}}};
    for (const auto& c : fats) {
        const SourceOfCaloriesFromFat s =
            ComputeSourceOfCaloriesFromFat(fatShare, c.fat, c.saturated, c.mono, c.poly, c.trans);
        EXPECT_NEAR(s.saturated, c.expected.saturated, 1e-3) << c.saturated;
        EXPECT_NEAR(s.monounsaturated, c.expected.monounsaturated, 1e-3) << c.saturated;
        EXPECT_NEAR(s.polyunsaturated, c.expected.polyunsaturated, 1e-3) << c.saturated;
        EXPECT_NEAR(s.trans, c.expected.trans, 1e-3) << c.saturated;
        EXPECT_NEAR(s.other, c.expected.other, 1e-3) << c.saturated;
    }
    // A null food is valid input and answers a fat share of 0.
    EXPECT_EQ(GetSourceOfTotalCalories(nullptr).fat, 0);
}

// ---------------------------------------------------------------- the recipe's bar graph

class RecipeBarGraph : public BackendTest
{
protected:
    // The recipe is made in memory from the fixture's foods and handed to a document, from which
    // the handlers read it. 200 g of apples and 20 g of butter in servings of 110 g make two
    // servings.
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class returns only from the base class's function; without this check
        // the rest of the setup would still run.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        lookups = InstallCompareValueLookups();
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 200}, {kButter, 20}}, 110);
        ASSERT_NE(recipe, nullptr);
        recipe->SetCompareProfile(CItemKey(800, 1, 5));
        // The kind switches the comparison on; WithoutAComparisonThereAreNoBars sets it to 0 and
        // the bars drop to 0.
        recipe->SetCompareKind(1);
        document = std::make_unique<CRecipeDoc>();
        // In MFC a document with auto-delete on destroys itself when its last view is removed. The
        // unique_ptr owns this one, so that would delete it twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
    }
    void TearDown() override
    {
        // The handler works on the document it was attached to, so it goes first; the database is
        // closed after both.
        handler.reset();
        document.reset();
        prefs.reset();
        if (opened())
            SetCompareValueLookups(lookups);
        stored.Close();
        BackendTest::TearDown();
    }
    bool opened() const { return prefs != nullptr; }
    CBaseFoodInterface* Recipe() const { return document->GetBaseFood(); }
    // Makes a new handler on each call, so a test can change the preferences or the recipe and
    // then attach again.
    void Attach()
    {
        handler = std::make_unique<CRecipeBarGraphReportHandler>();
        handler->Attach(&control, document.get(), nullptr);
        handler->RefreshReport(&control, kUpdateColumnsHint);
    }

    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    CReportControl control{nullptr};
    std::unique_ptr<CRecipeBarGraphReportHandler> handler;
};

// Compares the recipe's own analysis, the handler's figures and the bar in the row's last cell.
// Rows follow the order of NutrientKeys(), so row and key share one index.
TEST_P(RecipeBarGraph, EachRowsValueAndBarAreTheRecipesAnalysisAgainstItsProfile)
{
    ASSERT_TRUE(RecipeHasCompare(Recipe()));
    Attach();
    ASSERT_EQ(handler->GetColumnCount(), 5);
    const std::vector<int> keys = CBarGraphReportHandler::NutrientKeys();
    ASSERT_EQ(control.GetRecords()->GetCount(), static_cast<int>(keys.size()));
    CFoodlist* foodlist = Recipe()->GetFoodlist();
    int bars = 0;
    for (std::size_t row = 0; row < keys.size(); ++row) {
        const int key = keys[row];
        // This flag hides the fixture's member of the same name inside the loop.
        bool stored = false, incomplete = false;
        const double value = Recipe()->GetDefaultNutrientValue(key, 1, &stored, &incomplete);
        // A nutrient the profile gives no amount has no bar.
        const double reference = foodlist->GetCompareValue(key);
        ASSERT_GT(value, 0) << key;
        EXPECT_DOUBLE_EQ(handler->GetDefaultNutrientValue(key, stored), value) << key;
        EXPECT_DOUBLE_EQ(handler->GetRecommendation(key), reference) << key;
        CXTPReportRecord* record = control.GetRecords()->GetAt(static_cast<int>(row));
        IBarGraphColumnItemProperties* bar = GetBarItem(record->GetItem(4));
        ASSERT_NE(bar, nullptr) << key;
        EXPECT_EQ(bar->GetNutrientKey(), key);
        EXPECT_DOUBLE_EQ(bar->GetBarPercent(), reference > 0 ? value / reference * 100 : 0.0) << key;
        EXPECT_EQ(bar->GetBarColor().second, 4) << "a recipe has no diet adequacy";
        EXPECT_FALSE(record->GetItem(1)->GetCaption(nullptr).isEmpty()) << key;
        bars += reference > 0 ? 1 : 0;
    }
    // Guards against a hollow pass: if every reference were 0, each check in the loop would still
    // hold.
    EXPECT_GE(bars, 3);
}

// In each case there are two columns plus one for each preference that is on, so 1, 0, 0 gives 3.
// The same control is used throughout, so its count also shows that the former columns are gone.
TEST_P(RecipeBarGraph, TheColumnPreferencesLeaveOutTheirColumnsAndTheBarsStayLast)
{
    const struct
    {
        int value, rcmd, percent;
        int columns;
    } cases[] = {{1, 1, 1, 5}, {0, 1, 1, 4}, {1, 0, 0, 3}, {0, 0, 0, 2}};
    for (const auto& c : cases) {
        prefs->preferences.ShowValueCol = c.value;
        prefs->preferences.ShowRcmdCol = c.rcmd;
        prefs->preferences.ShowPercentRcmdCol = c.percent;
        Attach();
        ASSERT_EQ(handler->GetColumnCount(), c.columns);
        EXPECT_EQ(control.GetColumns()->GetCount(), c.columns);
        EXPECT_NE(
            dynamic_cast<CDietAdequacyBarGraphColumnProperties*>(handler->GetColumnProperties(c.columns - 1)),
            nullptr);
        CXTPReportRecord* record = control.GetRecords()->GetAt(0);
        EXPECT_NE(GetBarItem(record->GetItem(c.columns - 1)), nullptr);
    }
}

TEST_P(RecipeBarGraph, WithoutAComparisonThereAreNoBars)
{
    dynamic_cast<CRecipe*>(Recipe())->SetCompareKind(0);
    EXPECT_FALSE(RecipeHasCompare(Recipe()));
    Attach();
    CXTPReportRecord* record = control.GetRecords()->GetAt(0);
    IBarGraphColumnItemProperties* bar = GetBarItem(record->GetItem(4));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetBarPercent(), 0);
}

// The left side is columns 0 to 2 and the right side 4 to 6, with the bars in 2 and 6. The left
// has four sources and the right five rows of fat, so the fifth row is half empty.
TEST_P(RecipeBarGraph, CaloriesAndFatsRowsAreTheRecipesSourcesOfCalories)
{
    CRecipeCaloriesAndFatsBarGraphReportHandler graph;
    CReportControl graphControl{nullptr};
    graph.Attach(&graphControl, document.get(), nullptr);
    graph.RefreshReport(&graphControl, kUpdateColumnsHint);
    ASSERT_EQ(graph.GetColumnCount(), 7);
    ASSERT_EQ(graphControl.GetRecords()->GetCount(), 5);
    EXPECT_EQ(graph.GetTotalCaloriesDrawer().GetStep(), 10);
    EXPECT_EQ(graph.GetFatDrawer().GetStep(), 6);

    // The recipe's energy by source, each share of their sum.
    const auto grams = [&](int key) {
        // A negative value counts as 0; otherwise it would lower the sum and raise the other
        // shares.
        return std::max(0.0, Recipe()->GetDefaultNutrientValue(key, 1, nullptr, nullptr));
    };
    const double energy[] = {grams(1) * 4, grams(2) * 4, grams(17) * 9, grams(111) * 7};
    const double sum = energy[0] + energy[1] + energy[2] + energy[3];
    ASSERT_GT(sum, 0);
    double fatShares = 0;
    for (int row = 0; row < 5; ++row) {
        CXTPReportRecord* record = graphControl.GetRecords()->GetAt(row);
        IBarGraphColumnItemProperties* total = GetBarItem(record->GetItem(2));
        IBarGraphColumnItemProperties* fat = GetBarItem(record->GetItem(6));
        ASSERT_NE(total, nullptr);
        ASSERT_NE(fat, nullptr);
        if (row < 4) {
            EXPECT_NEAR(total->GetBarPercent(), energy[row] / sum * 100, 1e-9) << row;
            EXPECT_FALSE(record->GetItem(1)->GetCaption(nullptr).isEmpty()) << row;
            EXPECT_EQ(total->GetBarColor().second, row);
        } else {
            // The left side of the remaining-fat row is empty.
            EXPECT_TRUE(record->GetItem(0)->GetCaption(nullptr).isEmpty());
            // For -1 the drawer paints no bar, as the bar length test shows.
            EXPECT_EQ(total->GetBarPercent(), -1);
        }
        EXPECT_GE(fat->GetBarPercent(), 0) << row;
        EXPECT_EQ(fat->GetBarColor().second, row);
        fatShares += fat->GetBarPercent();
    }
    // The fat types and the remainder add up to the fat's share.
    EXPECT_NEAR(fatShares, energy[2] / sum * 100, 1e-9);
}

// The fat side's last row holds the fat left after the four kinds above it;
// it is named so, not after all the fat, in the combined graph, in its fat
// half and in their text, while the left side's fat row keeps the fat's name.
TEST_P(RecipeBarGraph, TheFatSidesLastRowIsNamedForTheFatLeftOver)
{
    CRecipeCaloriesAndFatsBarGraphReportHandler graph;
    CReportControl graphControl{nullptr};
    graph.Attach(&graphControl, document.get(), nullptr);
    graph.RefreshReport(&graphControl, kUpdateColumnsHint);
    CRecipeSourceOfCaloriesFromFatBarGraphReportHandler half;
    CReportControl halfControl{nullptr};
    half.Attach(&halfControl, document.get(), nullptr);
    half.RefreshReport(&halfControl, kUpdateColumnsHint);
    ASSERT_EQ(graphControl.GetRecords()->GetCount(), 5);
    ASSERT_EQ(halfControl.GetRecords()->GetCount(), 5);
    ASSERT_EQ(half.GetColumnCount(), 3);

    // Key 17 is asked of the left side here, where it means all the fat. The right side uses the
    // same key for its last row, the remainder, so key and name don't go together one to one.
    const double fat = graph.GetSourceOfTotalCaloriesPercent(17);
    double kinds = 0;
    for (const int key : {18, 19, 20, 21})
        kinds += graph.GetSourceOfCaloriesFromFatPercent(key);
    ASSERT_GT(fat - kinds, 0) << "the recipe's fat is more than its four kinds";

    const QString fatName = graphControl.GetRecords()->GetAt(2)->GetItem(0)->GetCaption(nullptr);
    EXPECT_FALSE(fatName.isEmpty());
    EXPECT_NE(fatName, QStringLiteral("Other Fat")) << "the left side's fat row is all the fat";
    // name and share are the columns of the fat side's label and bar. The half starts at its own
    // column 0, so the combined graph's 4 and 6 become 0 and 2.
    const struct
    {
        const char* what;
        CReportControl& control;
        int name, share;
    } sides[] = {{"combined graph", graphControl, 4, 6}, {"fat half", halfControl, 0, 2}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.what);
        CXTPReportRecord* last = side.control.GetRecords()->GetAt(4);
        EXPECT_EQ(last->GetItem(side.name)->GetCaption(nullptr), QStringLiteral("Other Fat"));
        IBarGraphColumnItemProperties* bar = GetBarItem(last->GetItem(side.share));
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(bar->GetBarPercent(), fat - kinds, 1e-9);
        for (int row = 0; row < 4; ++row)
            EXPECT_NE(side.control.GetRecords()->GetAt(row)->GetItem(side.name)->GetCaption(nullptr),
                      QStringLiteral("Other Fat"))
                << row;
    }
    const std::string text = graph.GetReportText('\t');
    // In the combined text the left side's cells come before the name, so a tab precedes it; in
    // the half the name is the first cell of its line.
    EXPECT_NE(text.find("\tOther Fat\t"), std::string::npos) << text;
    EXPECT_NE(half.GetReportText('\t').find("Other Fat\t"), std::string::npos);
}

TEST_P(RecipeBarGraph, ThePieChartsShowTheSameSharesAsTheBars)
{
    // This handler is only attached and never refreshed: the shares are asked of it by nutrient
    // key, without any rows.
    CRecipeCaloriesAndFatsBarGraphReportHandler bars;
    CReportControl barsControl{nullptr};
    bars.Attach(&barsControl, document.get(), nullptr);
    CRecipeCaloriesAndFatsPieChartView view;
    document->AddView(&view);
    view.OnUpdate(nullptr, 0, nullptr);
    const std::vector<PieSlice>& calories = view.GetCaloriesGraph()->GetSlices();
    const std::vector<PieSlice>& fats = view.GetFatsGraph()->GetSlices();
    ASSERT_EQ(calories.size(), 4u);
    ASSERT_EQ(fats.size(), 5u);
    const int totalKeys[] = {1, 2, 17, 111};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(calories[i].value, bars.GetSourceOfTotalCaloriesPercent(totalKeys[i])) << i;
    // The slices follow the order of the bar rows; 17 comes last and answers the remainder, not
    // all the fat.
    const int fatKeys[] = {18, 19, 20, 21, 17};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(fats[i].value, bars.GetSourceOfCaloriesFromFatPercent(fatKeys[i])) << i;
    EXPECT_TRUE(fats[0].label.endsWith(QStringLiteral(" (7-10%)")));
    EXPECT_EQ(fats[4].label, QStringLiteral("Other"));
    EXPECT_NE(view.GetGraphsText('\t').find("Source of Calories from Fat\r\n"), std::string::npos);
    // The view lives on the stack and dies with this test, while the document lasts until
    // TearDown, so it must not keep the view's address.
    document->RemoveView(&view);
}

KORVANA_ON_BOTH_BACKENDS(RecipeBarGraph);

} // namespace
