// The single-nutrient report: each item's share of one serving's amount of
// the chosen nutrient, the whole recipe's Total row, the bars on the 0 to 100
// scale, and the list that picks the nutrient.

#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/graphs/SingleNutrientReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
const QColor kRed(255, 0, 0);

} // namespace

class SingleNutrient : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 200}, {kButter, 20}}, 110);
        ASSERT_NE(recipe, nullptr);
        document = std::make_unique<CRecipeDoc>();
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
        handler.Attach(&control, document.get(), nullptr);
    }
    void TearDown() override
    {
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }
    // The bar cell of a row.
    IBarGraphColumnItemProperties* Bar(CXTPReportRecord* record) { return GetBarItem(record->GetItem(5)); }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    CReportControl control{nullptr};
    CRecipeSingleNutrientReportHandler handler;
};

TEST_P(SingleNutrient, WithoutANutrientTheReportIsEmpty)
{
    handler.RefreshForNutrient(&control, -1, kUpdateColumnsHint);
    EXPECT_EQ(control.GetColumns()->GetCount(), 0);
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);
}

TEST_P(SingleNutrient, EachItemsShareOfTheServingAddsUpToTheWhole)
{
    const struct
    {
        int key;
        bool butterBringsMost;
    } cases[] = {{kFat, true}, {kProtein, false}, {kEnergy, true}};
    for (const auto& c : cases) {
        handler.RefreshForNutrient(&control, c.key, kUpdateColumnsHint);
        ASSERT_EQ(handler.GetColumnCount(), 6);
        EXPECT_TRUE(control.GetColumns()->GetAt(5)->IsAutoSize());
        ASSERT_EQ(control.GetRecords()->GetCount(), 2) << "the serving's tree and the Total row";
        CXTPReportRecord* serving = control.GetRecords()->GetAt(0);
        ASSERT_EQ(serving->GetChilds()->GetCount(), 2);
        EXPECT_TRUE(serving->IsExpanded());
        const double total = handler.GetTotalNutrientValue(c.key);
        ASSERT_GT(total, 0) << c.key;
        EXPECT_NEAR(Bar(serving)->GetBarPercent(), 100, 1e-6) << c.key;
        const double apple = Bar(serving->GetChilds()->GetAt(0))->GetBarPercent();
        const double butter = Bar(serving->GetChilds()->GetAt(1))->GetBarPercent();
        EXPECT_NEAR(apple + butter, 100, 1e-6) << c.key;
        EXPECT_EQ(butter > apple, c.butterBringsMost) << c.key;
        // The whole recipe's amount is its servings' worth of the serving's,
        // and its row says it is the whole recipe's, not the rows' sum.
        CXTPReportRecord* totalRow = control.GetRecords()->GetAt(1);
        EXPECT_EQ(totalRow->GetItem(0)->GetCaption(nullptr), QStringLiteral("Total (Whole Recipe)"));
        EXPECT_TRUE(totalRow->GetItem(4)->GetCaption(nullptr).isEmpty());
        EXPECT_EQ(GetBarItem(totalRow->GetItem(5)), nullptr);
        EXPECT_GT(totalRow->GetItem(0)->GetSortPriority(), serving->GetItem(0)->GetSortPriority());
        EXPECT_FALSE(totalRow->GetItem(3)->GetCaption(nullptr).isEmpty()) << c.key;
    }
}

// An ingredient that weighs less cooked (apples at 80 % of their raw weight):
// the serving's row reads what its rows add up to, on the one basis its
// rows are in, not the serving's raw grams taken at the cooked density.
TEST_P(SingleNutrient, TheServingsRowIsTheSumOfItsRows)
{
    CFoodlistItem* apples = Recipe().GetFoodlistItem(0);
    ASSERT_NE(apples->GetFood(), nullptr);
    ASSERT_NE(apples->GetFood()->GetCurrentProperty(), nullptr);
    apples->GetFood()->GetCurrentProperty()->SetCookedYield(CCookedYield(80, 0));
    for (const int key : {kFat, kProtein, kEnergy}) {
        SCOPED_TRACE(key);
        handler.RefreshForNutrient(&control, key, kUpdateColumnsHint);
        ASSERT_EQ(control.GetRecords()->GetCount(), 2);
        CXTPReportRecord* serving = control.GetRecords()->GetAt(0);
        ASSERT_EQ(serving->GetChilds()->GetCount(), 2);
        const auto amount = [](CXTPReportRecord* row) {
            return row->GetItem(3)->GetCaption(nullptr).toDouble();
        };
        const double rows = amount(serving->GetChilds()->GetAt(0)) + amount(serving->GetChilds()->GetAt(1));
        ASSERT_GT(rows, 0);
        // Each cell is rounded as it is shown.
        EXPECT_NEAR(amount(serving), rows, 0.11) << serving->GetItem(3)->GetCaption(nullptr).toStdString();
        EXPECT_NEAR(amount(serving), handler.GetTotalNutrientValue(key), 0.06 + rows * 1e-3);
        // The rows' shares of it make the whole.
        EXPECT_NEAR(Bar(serving->GetChilds()->GetAt(0))->GetBarPercent() +
                        Bar(serving->GetChilds()->GetAt(1))->GetBarPercent(),
                    100, 1e-6);
    }
}

// A sub-recipe that loses moisture in cooking: its row's share is of the
// amount its row reads (its cooked grams carry more of its raw mix), so the
// rows' shares are their amounts over the serving's and add up to 100 %. The
// share was taken without the loss (50.78 % beside a row reading 51.04 %).
TEST_P(SingleNutrient, ASubRecipeThatLosesMoistureSharesWhatItsRowReads)
{
    std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
    ASSERT_NE(topping, nullptr);
    std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
    ASSERT_NE(savedTopping, nullptr);
    std::unique_ptr<CRecipe> bowl =
        stored.Make("Apple bowl", {{kApple, 200}, {-savedTopping->GetKey(), 30}}, 230);
    ASSERT_NE(bowl, nullptr);
    auto* cooked = dynamic_cast<CRecipe*>(bowl->GetFoodlistItem(1)->GetFood());
    ASSERT_NE(cooked, nullptr);
    ASSERT_EQ(cooked->SetYieldAdjustment(0, 0, 10, kGram, false), 0);
    cooked->CalculateYieldLosses();
    CRecipeDoc bowlDocument;
    bowlDocument.m_bAutoDelete = false;
    bowlDocument.SetBaseFood(std::move(bowl));
    CReportControl bowlControl{nullptr};
    CRecipeSingleNutrientReportHandler bowlHandler;
    bowlHandler.Attach(&bowlControl, &bowlDocument, nullptr);
    const auto number = [](CXTPReportRecord* row, int column) {
        return row->GetItem(column)->GetCaption(nullptr).remove(QLatin1Char('%')).toDouble();
    };
    for (const int key : {kFat, kEnergy}) {
        SCOPED_TRACE(key);
        bowlHandler.RefreshForNutrient(&bowlControl, key, kUpdateColumnsHint);
        ASSERT_GE(bowlControl.GetRecords()->GetCount(), 1);
        CXTPReportRecord* serving = bowlControl.GetRecords()->GetAt(0);
        ASSERT_EQ(serving->GetChilds()->GetCount(), 2);
        const double whole = number(serving, 3);
        ASSERT_GT(whole, 0);
        double shares = 0;
        int subRecipes = 0;
        for (int i = 0; i < 2; ++i) {
            CXTPReportRecord* row = serving->GetChilds()->GetAt(i);
            const double share = Bar(row)->GetBarPercent();
            // Within what the cells' rounding (to a tenth) leaves.
            const double amount = number(row, 3);
            EXPECT_NEAR(share, amount / whole * 100, 0.05 * (1 + amount / whole) / whole * 100 + 1e-9) << i;
            EXPECT_NEAR(number(row, 4), share, 0.05 + 1e-9) << i;
            shares += share;
            // The cooked sub-recipe's own rows stand on its row's basis:
            // their shares, and the amounts they are of, add up to its row's
            // (they read their raw amounts, 46.35 + 18.26 + ... = 72.0 %
            // beside a row of 82.47 %).
            CXTPReportRecords* own = row->GetChilds();
            if (own == nullptr || own->GetCount() == 0)
                continue;
            ++subRecipes;
            double ownShares = 0;
            double ownAmounts = 0;
            for (int j = 0; j < own->GetCount(); ++j) {
                CXTPReportRecord* child = own->GetAt(j);
                const double childShare = Bar(child)->GetBarPercent();
                EXPECT_NEAR(number(child, 4), childShare, 0.05 + 1e-9) << i << " " << j;
                ownShares += childShare;
                ownAmounts += number(child, 3);
            }
            EXPECT_NEAR(ownShares, share, 1e-6) << i;
            EXPECT_NEAR(ownAmounts, amount, 0.05 * own->GetCount() + 1e-9) << i;
        }
        EXPECT_NEAR(shares, 100, 1e-6);
        EXPECT_EQ(subRecipes, 1);
    }
}

TEST_P(SingleNutrient, YieldAdjustmentsAreLeftOutAndTheTotalSaysSo)
{
    handler.RefreshForNutrient(&control, kFat, kUpdateColumnsHint);
    const double before = Bar(control.GetRecords()->GetAt(0)->GetChilds()->GetAt(1))->GetBarPercent();
    ASSERT_EQ(Recipe().SetYieldAdjustment(0, 0, 10, CYield::kPercentMeasure, false), 0);
    ASSERT_TRUE(Recipe().HasYieldAdjustments());
    handler.RefreshForNutrient(&control, kFat, kUpdateColumnsHint);
    EXPECT_EQ(control.GetRecords()->GetAt(1)->GetItem(0)->GetCaption(nullptr),
              QStringLiteral("Total (Whole Recipe; Recipe Yield Adjustments are not applied)"));
    EXPECT_DOUBLE_EQ(Bar(control.GetRecords()->GetAt(0)->GetChilds()->GetAt(1))->GetBarPercent(), before);
}

TEST_P(SingleNutrient, BarsAreDrawnOnTheHundredScaleInRed)
{
    handler.RefreshForNutrient(&control, kFat, kUpdateColumnsHint);
    EXPECT_EQ(handler.GetDrawer().GetStep(), 25);
    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CXTPReportColumn* bars = control.GetColumns()->GetAt(5);
    bars->SetWidth(500);
    handler.DrawColumnHeader(&painter, bars, QRect(50, 0, 500, 30), *control.GetPaintManager());
    const int zero = handler.GetDrawer().GetGridX(0);
    const int hundred = handler.GetDrawer().GetGridX(4);
    ASSERT_GT(hundred - zero, 300);
    CXTPReportRecord* butterRow = control.GetRecords()->GetAt(0)->GetChilds()->GetAt(1);
    const double percent = Bar(butterRow)->GetBarPercent();
    XTP_REPORTRECORDITEM_DRAWARGS args;
    args.painter = &painter;
    args.column = bars;
    args.item = butterRow->GetItem(5);
    args.rect = QRect(50, 30, 500, 30);
    XTP_REPORTRECORDITEM_METRICS metrics;
    ASSERT_TRUE(handler.DrawItemCaption(args, metrics));
    painter.end();
    const int end = zero + static_cast<int>(percent / 100 * (hundred - zero) + 0.5);
    EXPECT_EQ(image.pixelColor(zero + 3, 45), kRed);
    EXPECT_EQ(image.pixelColor(end - 3, 45), kRed) << percent;
    EXPECT_NE(image.pixelColor(end + 3, 45), kRed) << percent;
    // Other columns are the control's to draw.
    args.column = control.GetColumns()->GetAt(4);
    EXPECT_FALSE(handler.DrawItemCaption(args, metrics));
}

TEST_P(SingleNutrient, TheListPicksTheNutrientAndRebuildsTheReport)
{
    CRecipeSingleNutrientReportView view;
    document->AddView(&view);
    CSingleNutrientReportFormView form;
    form.SetReportView(&view);
    view.SetFormView(&form);
    view.OnInitialUpdate();
    form.OnInitialUpdate();
    QListWidget* list = form.GetList();
    ASSERT_GE(list->count(), 2);
    // The first nutrient to view is shown at first.
    const int first = list->item(0)->data(Qt::UserRole).toInt();
    EXPECT_EQ(view.GetReportHandler()->GetNutrientKey(), first);
    EXPECT_EQ(GetSingleNutrientKey(document.get()), first);
    // The user closes the serving's row: it stays closed for the next nutrient.
    CReportControl* control = view.GetReportControl();
    ASSERT_GT(control->GetRows()->GetCount(), 3);
    control->GetRows()->GetAt(0)->SetExpanded(false);
    ASSERT_EQ(control->GetRows()->GetCount(), 2);
    const int second = list->item(1)->data(Qt::UserRole).toInt();
    list->setCurrentRow(1);
    EXPECT_EQ(control->GetRows()->GetCount(), 2) << "the serving's row stays closed";
    EXPECT_EQ(form.GetSelectedNutrient(), second);
    EXPECT_EQ(view.GetReportHandler()->GetNutrientKey(), second);
    EXPECT_EQ(GetSingleNutrientKey(document.get()), second);
    EXPECT_EQ(view.GetReportControl()->GetColumns()->GetCount(), 6);
    EXPECT_NE(view.GetReportText('\t').find("Total"), std::string::npos);
    // Every name reads whole in its column of the list, the long ones too.
    int longest = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        longest = std::max(longest, static_cast<int>(item->text().size()));
        EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()), list->gridSize().width())
            << item->text().toStdString();
    }
    EXPECT_GE(longest, 15) << "the list holds names of several words";
    document->RemoveView(&view);
}

KORVANA_ON_BOTH_BACKENDS(SingleNutrient);
