// A recipe's items on the report control, filled by the report framework's
// handlers on the real display: a stored recipe of the fixture's foods with a
// sub-recipe, an item whose food is gone, the nutrient amounts with their
// marks, and a bar of each item's share of the energy drawn through the
// paint hook. The window is looked at in its picture.

#include "GuiShots.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace reports_test;

namespace {

// Builds a recipe with a nested recipe in a test database, lays its items out on a report control
// through a small handler, and checks both the captions and the pixels on the screen. The handler
// keeps the recipe pointer it is given, makes the columns and rows from it, and paints the last
// column itself. The test stores the sub-recipe before the recipe that refers to it, then shows
// the window before measuring cells, since the bar count and the grabbed picture depend on real
// painting.
constexpr int kEnergy = 0;

// The recipe's items with amounts and a bar of their share of the energy.
class ItemsWithEnergyBars : public CBargraphReportControlHandler
{
public:
    ItemsWithEnergyBars(CBaseFoodInterface* recipe, std::vector<int> nutrients)
        : m_recipe(recipe), m_nutrients(std::move(nutrients))
    {
    }
    void UpdateColumns(CXTPReportControl* control) override
    {
        std::vector<IColumnProperties*> columns =
            MakeFoodlistColumns({kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure,
                                 kFoodlistColumnPercentWeight},
                                m_nutrients, m_recipe);
        // The recipe's energy for its whole amount is the 100 percent against which each bar is
        // measured.
        CNutrientFormatOption request(m_recipe->GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                      CNutrientFormatOption::kComputedOnly);
        // The bar column has to stay last, because DrawItemCaption recognises it by position.
        columns.push_back(new CFoodlistNutrientPercentBarGraphColumnProperties(
            kEnergy, m_recipe->GetNutrientValue(kEnergy, request)));
        RebuildColumns(*this, control, columns, true);
    }
    void UpdateRecords(CXTPReportControl* control) override
    {
        // Old records are cleared first, so a second refresh does not add the same items again.
        control->ResetContent(false);
        CFoodlistReport::AddFoodlistRows(*this, control, nullptr, *m_recipe->GetFoodlist(), false, nullptr);
    }
    // The recipe came with the constructor, so the document passed here is ignored.
    int SetDocument(void*) override { return 1; }
    void DrawColumnHeader(QPainter*, CXTPReportColumn*, const QRect&, CXTPReportPaintManager&) override {}
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS&) override
    {
        // False means nothing was drawn here: the cell is outside the last column or its record
        // carries no bar item.
        if (args.column->GetIndex() != GetColumnCount() - 1 || GetBarItem(args.item) == nullptr) {
            return false;
        }
        DrawBarGraphCell(args.painter, args.rect, *GetBarItem(args.item));
        // Counts paints, not items: a repaint counts the same cell again, so the test can only ask
        // for more than zero.
        ++bars;
        return true;
    }
    int bars = 0;

private:
    // Borrowed: the test's unique_ptr owns the recipe.
    CBaseFoodInterface* m_recipe;
    std::vector<int> m_nutrients;
};

TEST(RecipeReportJourney, ItemsShowTheirColoursMarksAndEnergyBarsReadably)
{
    // The colour check reads the picture from the screen, so the test insists on the X11 platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    korvana::test::TestDatabase database(korvana::test::Backend::SQLite);
    StoredRecipes stored;
    stored.Open(database.Connect());
    ReportPreferencesScope prefs;
    // The "> " mark expected on the sub-recipe's amount depends on missing values being flagged.
    prefs.preferences.FlagMissingValues = 1;
    prefs.preferences.WordWrapText = 1;

    std::unique_ptr<CRecipe> topping =
        stored.Make("Sweet butter", {{kButter, 50}, {kSugar, 20}, {kWater, 30}}, 50);
    // Saved first because the outer recipe needs its key, passed negated below to tell a recipe
    // from a food.
    std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
    ASSERT_NE(savedTopping, nullptr);
    std::unique_ptr<CRecipe> recipe = stored.Make(
        "Apple crumble",
        {{kApple, 300}, {kFlour, 80}, {kAlmonds, 40}, {kMilk, 60}, {-savedTopping->GetKey(), 70}}, 110);
    std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
    ASSERT_NE(loaded, nullptr);
    // An item whose food is gone from the database.
    std::unique_ptr<CFoodlistItem> gone = loaded->GetFoodlist()->CreateNewFoodlistItem();
    // Added to the loaded copy after saving, so this item exists only in memory.
    gone->SetItemKey(2'900'000, 1, 1);
    gone->SetAmount(CMeasuredQuantity(25, kGram));
    ASSERT_TRUE(loaded->GetFoodlist()->AddFoodlistItem(gone, CFoodlist::kAppend, -1));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Apple crumble - items"));
    auto* layout = new QVBoxLayout(&window);
    // A nutrient the butter has and the water lacks.
    int lacking = -1;
    // A negative value means no data. The search stops at the first key that fits, and lacking
    // stays -1 if none does.
    for (int key = 1; key < 200 && lacking < 0; ++key) {
        CNutrientFormatOption request(100, kGram, CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
        const double water = stored.Load(kWater, 1)->GetNutrientValue(key, request);
        const double butter = stored.Load(kButter, 1)->GetNutrientValue(key, request);
        lacking = water < 0 && butter >= 0 ? key : -1;
    }
    ASSERT_GE(lacking, 0);
    // Four item columns take indexes 0 to 3, these nutrients 4 to 7 and the bar 8, so lacking is
    // column 7.
    ItemsWithEnergyBars handler(loaded.get(), {kEnergy, 17, 60, lacking});
    auto* control = new CReportControl(&handler, &window);
    control->GetReportHeader()->SetAutoColumnSizing(false);
    layout->addWidget(control);
    handler.Attach(control, loaded.get(), nullptr);
    ASSERT_EQ(handler.RefreshReport(control, kUpdateColumnsHint), 1);
    window.resize(1280, 330);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    // Five items, the sub-recipe's three below it.
    ASSERT_EQ(control->GetRows()->GetCount(), 9);
    EXPECT_GT(handler.bars, 0);
    const auto caption = [control](int row, int column) {
        return control->GetRows()
            ->GetAt(row)
            ->GetRecord()
            ->GetItem(column)
            ->GetCaption(nullptr)
            .toStdString();
    };
    // Rows 0 to 3 are plain foods, 4 is the sub-recipe, 5 to 7 its foods, and 8 the missing one.
    // Here rfind from position 0 tests for a prefix.
    EXPECT_EQ(caption(8, 0).rfind("NO DATA:  ", 0), 0u);
    // The sub-recipe lacks a value of its water: marked as at least.
    EXPECT_EQ(caption(4, 7).rfind("> ", 0), 0u) << caption(4, 7);

    // Every caption fits its cell (long names wrap): nothing is clipped.
    const QFontMetrics metrics(control->font());
    for (int row = 0; row < control->GetRows()->GetCount(); ++row) {
        const QRect name =
            control->GetCellRect(control->GetRows()->GetAt(row), control->GetColumns()->GetAt(0));
        const QRect needed = metrics.boundingRect(QRect(0, 0, name.width() - 8, 1000), Qt::TextWordWrap,
                                                  QString::fromStdString(caption(row, 0)));
        EXPECT_LE(needed.height(), name.height()) << "row " << row;
        // Column 0 may wrap and was measured by height; the last holds a bar, so both are left out
        // of the width check.
        for (int column = 1; column < control->GetColumns()->GetCount() - 1; ++column) {
            const QRect cell =
                control->GetCellRect(control->GetRows()->GetAt(row), control->GetColumns()->GetAt(column));
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(caption(row, column))),
                      cell.width() - 4)
                << "row " << row << " column " << column;
        }
    }
    EXPECT_GE(control->header()->height(), 2 * metrics.height()) << "the header's captions wrap";
    const QImage shot = GrabFromScreen(&window);
    const QRect bar = control->GetCellRect(control->GetRows()->GetAt(0), control->GetColumns()->GetAt(8));
    // Cell rectangles are in viewport coordinates while the picture covers the window, hence the
    // mapping. Six pixels from the left edge lands inside a bar that starts there.
    const QPoint inBar = control->viewport()->mapTo(&window, QPoint(bar.left() + 6, bar.center().y()));
    const QColor painted = shot.pixelColor(inBar);
    // A white background would have green at 255 and fail, so only a clearly red pixel passes.
    EXPECT_TRUE(painted.red() > 200 && painted.green() < 80) << "the first item's energy bar";
    SaveShot(&window, QStringLiteral("recipe-items-report"));
    ExpectControlsInside(&window);

    // The handler still points at the recipe, so the window closes before the recipe is freed, and
    // the store closes last.
    window.close();
    loaded.reset();
    stored.Close();
}

} // namespace
