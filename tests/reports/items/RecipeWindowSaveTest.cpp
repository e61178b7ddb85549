// What the recipe's Edit Recipe sheet and its Label > Yield Adjustments take
// is what a save of its window stores: each page a user changes there, by
// each kind of control it has (a check-box tree by a press and by the space
// bar, a check box both ways, a list to choose from, a number, a text), OK
// pressed, then the window saved by Save As, File > Save (the command of
// Ctrl+S and the toolbar too) and the question of Close answered Yes. Each is
// read back through a connection of the test's own, and the dialog shows it
// again, before and after the window is opened again. The profile compared
// with is the window's and the user's default, not the recipe's row: a save
// keeps it in the window, and a window opened again shows the default.

#include "tests/app/AppEnvironment.h"
#include "tests/app/SaveSweepSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/ControlHelpers.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "database/DatabaseBuilder.h"
#include "editors/FoodEditorSheets.h"
#include "editors/NutrientsPage.h"
#include "editors/YieldsPages.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/Yield.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labeldialogs/StatementCommands.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/analysis/RecipeReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace recipe_window_save {

constexpr int kRecipe = 2;
constexpr int kWholeItem = 99;
constexpr int kServing = 31;
constexpr int kGrams = 8;
constexpr int kPrimaryYield = 1;
constexpr int kProtein = 1;
// The company's own HACCP points below a heading of its own.
constexpr int kCookPoint = 2100011;
constexpr int kCoolPoint = 2100012;

using korvana::test::CSweptApp;
using korvana::test::EndApp;
using korvana::test::Press;
using korvana::test::ShowPage;

// The sheet's page in front when it is of the kind; null otherwise. (The
// pages declare no meta-object of their own, so a search by kind among the
// sheet's children cannot tell them apart.)
template <class Page>
Page* ActivePage(mfc::CDialog& sheet)
{
    auto* pages = dynamic_cast<mfc::CPropertySheet*>(&sheet);
    return pages != nullptr ? dynamic_cast<Page*>(pages->GetActivePage()) : nullptr;
}

// Presses the key's row of the tree, on its box or by the space bar.
bool PressKey(CCheckBoxTreeCtrl* tree, int key, bool space)
{
    QTreeWidgetItem* item = tree != nullptr ? tree->FindItemByKey(key) : nullptr;
    if (item == nullptr)
        return false;
    tree->scrollToItem(item);
    if (space) {
        tree->setFocus();
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Space);
    } else {
        const QRect row = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
    }
    return true;
}

std::string HACCPPoints(const CRecipe& recipe)
{
    std::string text;
    for (const int key : {kCookPoint, kCoolPoint})
        text += std::to_string(key) + (recipe.GetSelectedHACCPsList().HasKey(key) ? ":1 " : ":0 ");
    return text;
}

std::string Comparison(const CRecipe& recipe)
{
    int kind = 0;
    if (!recipe.GetCompareType(kind))
        return "not compared";
    return "compared, kind " + std::to_string(kind) + ", profile " +
           std::to_string(recipe.GetCompare().GetCompareProfile().key);
}

std::string Servings(CRecipe& recipe)
{
    CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 6, 1);
    return QString::number(recipe.GetNumberOfServings(whole)).toStdString();
}

// The serving's weight in grams, as the Recipe page gives it in its measure.
std::string ServingWeightShown(mfc::CDialog& sheet)
{
    auto* weighs = sheet.findChild<QRadioButton*>(QStringLiteral("IDC_RECIPE_INFO_WEIGHS"));
    auto* weight = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"));
    auto* measure = sheet.findChild<QComboBox*>(QStringLiteral("IDC_RECIPE_INFO_MEASURE"));
    if (weighs == nullptr || weight == nullptr || measure == nullptr)
        return "<no field>";
    const double grams =
        CMeasuredQuantity(weight->text().toDouble(), GetSelectedComboData(measure)).GetGrams();
    return std::string(weighs->isChecked() ? "weighs " : "makes ") + QString::number(grams).toStdString() +
           " g";
}

std::string ProcessingLoss(CRecipe& recipe)
{
    CYield processing(CYield::kProcessing, -1, -1, -1);
    recipe.GetYieldAdjustment(processing);
    return QString::number(processing.AdjustmentValue).toStdString() + " in " +
           std::to_string(processing.AdjustmentMeasure);
}

// A moisture or fat adjustment as the recipe holds it: a loss or a target,
// its amount and the key of its unit.
std::string Adjustment(const CRecipe& recipe, int type)
{
    CYield yield(type, -1, -1, -1);
    recipe.GetYieldAdjustment(yield);
    return std::string(yield.AdjustmentClass == CYield::kTargetPercent ? "target " : "loss ") +
           QString::number(yield.AdjustmentValue).toStdString() + " in " +
           std::to_string(yield.AdjustmentMeasure);
}

// The recipe's own value of the nutrient for one serving, its override.
std::string Override(CRecipe& recipe, int nutrientKey)
{
    if (!recipe.HasStoredNutrientValue(nutrientKey))
        return "none";
    CNutrientFormatOption serving(
        1.0, kServing, CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredOnly);
    return QString::number(recipe.GetNutrientValue(nutrientKey, serving)).toStdString();
}

// The nutrient's cell of the column on the Nutrients page, as a number.
std::string NutrientCell(mfc::CDialog& sheet, int nutrientKey, bool percent)
{
    auto* page = ActivePage<CRecipeNutrientsPageXTP>(sheet);
    CNutrientsListReportCtrlXTP* list = page != nullptr ? page->GetList() : nullptr;
    const int column = list == nullptr ? -1
                       : percent       ? list->GetPercentDVColumn()
                                       : list->GetOverrideColumn();
    CXTPReportRow* row = column >= 0 ? list->FindRow(nutrientKey) : nullptr;
    if (row == nullptr)
        return "<no cell>";
    const QString text = row->GetRecord()->GetItem(column)->GetCaption(nullptr);
    return text.isEmpty() ? std::string("none") : QString::number(text.toDouble()).toStdString();
}

// The measure of the key of the recipe's own yield, as the Measures page writes it.
std::string PrimaryMeasure(CBaseFoodInterface& food, int measureKey)
{
    CBaseFoodProperty* yield = food.GetPropertyCount() > 0 ? food.GetPropertyAt(0) : nullptr;
    CBaseFoodMeasure measure;
    if (yield == nullptr || !yield->FindMeasure(measureKey, measure))
        return "none";
    return GetMeasureText(measure.GetQuantity(), GetMeasureName(measureKey), measure.GetGramWeight());
}

// The recipe's cost as the Cost page gives it: entered or calculated.
std::string StoredCost(CRecipe& recipe)
{
    CCost cost;
    recipe.GetCostForYield(cost, CNutrientFormatOption::kStoredOnly, kPrimaryYield);
    if (!cost.HasCost())
        return "calculated";
    return QString::number(cost.GetCost()).toStdString() + " per " +
           QString::number(cost.GetQuantity()).toStdString() + " " + GetMeasureName(cost.GetMeasureKey());
}

std::string CostShown(mfc::CDialog& sheet)
{
    auto* list = sheet.findChild<QTreeWidget*>(QStringLiteral("IDC_COST_LIST"));
    QTreeWidgetItem* row = list != nullptr ? list->topLevelItem(0) : nullptr;
    if (row == nullptr)
        return "<no row>";
    if (row->text(0).startsWith(QStringLiteral("Calculated")))
        return "calculated";
    return QString::number(row->text(1).toDouble()).toStdString() + " per " +
           QString::number(row->text(2).toDouble()).toStdString() + " " + row->text(3).toStdString();
}

// Down a list from its first entry to the entry of the data, as a user's keys.
bool ChooseByKeys(QComboBox* combo, int data)
{
    const int index = combo->findData(data);
    if (index < 0)
        return false;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    return combo->currentIndex() == index;
}

class RecipeWindowSave : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        conn_->ExecuteScript(LR"(
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100001, 'Cooking');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100002, 'Simmer until thick');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100003, 'Cool below 5 C within two hours');
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100010, TRUE, 1, 2100001);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100011, FALSE, 1, 2100002);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100012, FALSE, 1, 2100003);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100011);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100012);
        )");
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CSweptApp>();
        app_->connection = Database().ConnectionString();
        InstallItemEditors(*app_);
        InstallRecipeReport(*app_);
        // The recipe's Label menu, on the recipe in front as in the program.
        app_->AddCommandTarget(std::make_unique<CLabelContentCommands>());
        CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        // The recipes of the text fixture, stored with the program's lists read.
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        key_ = QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                         L"Description = 'Apple butter'");
        ASSERT_GT(key_, 0);
        app_->SetSaveAsDialogRunner([this](CBaseFoodDocument&, std::string& name, int&, int&, long& newKey) {
            name = saveAsName_;
            newKey = -1;
            return mfc::IDOK;
        });
        env_->messages.clear();
        env_->errors.clear();
    }

    void TearDown() override
    {
        if (env_ != nullptr)
            EndApp(app_, *env_);
        CStatementCommands::SetActiveRecipeSource({});
        ForgetLastActivePages();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    mfc::CMDIFrameWnd* Frame() const { return dynamic_cast<mfc::CMDIFrameWnd*>(app_->GetMainWindow()); }

    CBaseFoodDocument* Document() const
    {
        for (mfc::CDocument* document : app_->GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                return item;
        return nullptr;
    }

    // The recipe's window, opened when it is not; null when it does not open.
    CBaseFoodDocument* Window()
    {
        if (Document() == nullptr && app_->OpenSelectedItems({CItemKey(key_, 1, kRecipe)}, kRecipe) != 1)
            return nullptr;
        return Document();
    }

    // The window's command that opens the dialog: Edit Recipe on the page of
    // the caption, or another of the recipe's dialogs. Its controls are
    // handed to work, then OK is pressed (Cancel when ok is false). Dialogs
    // the work opens go to inner_. False when the dialog or its page did not
    // show.
    bool Edit(int command, const std::string& caption, const std::function<void(mfc::CDialog&)>& work,
              bool ok)
    {
        bool shown = false;
        bool opened = false;
        env_->dialogAction = [&](mfc::CDialog& dialog) {
            auto* sheet = dynamic_cast<mfc::CPropertySheet*>(&dialog);
            if (opened || (command == ID_EDIT_RECIPE && sheet == nullptr)) {
                if (inner_)
                    inner_(dialog);
                return;
            }
            opened = true;
            dialog.show();
            static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            if (sheet != nullptr && ShowPage(*sheet, caption) == nullptr) {
                sheet->PressButton(mfc::PSBTN_CANCEL);
                return;
            }
            shown = true;
            work(dialog);
            if (sheet != nullptr) {
                sheet->PressButton(ok ? mfc::PSBTN_OK : mfc::PSBTN_CANCEL);
            } else if (auto* button =
                           dialog.findChild<QPushButton*>(QString::fromLatin1(ok ? "IDOK" : "IDCANCEL"))) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        };
        mfc::RouteCommand(Frame(), command);
        env_->dialogAction = {};
        inner_ = {};
        QApplication::processEvents();
        return shown;
    }

    long QueryLong(const std::wstring& sql) const { return korvana::test::QueryLong(conn_, sql); }

    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CSweptApp> app_;
    _ConnectionPtr conn_;
    std::function<void(mfc::CDialog&)> inner_;
    std::string saveAsName_;
    long key_ = -1;
};

// One change of the sheet: the page it is made on, how it is made (what the
// sheet then holds, empty when it could not be made), how the sheet shows it
// and what a recipe loaded from the database holds of it. A choice the
// window holds and the recipe's row does not (the profile compared with) has
// no stored part: a reopened window shows what the user's default gives.
struct SheetChange
{
    const char* name;
    std::string page;
    std::function<std::string(RecipeWindowSave&, mfc::CDialog&, int step)> make;
    std::function<std::string(mfc::CDialog&)> shown;
    std::function<std::string(CRecipe&)> stored;
    std::function<std::string(RecipeWindowSave&)> reopened = {};
    // The window's command that opens the page's dialog.
    int command = ID_EDIT_RECIPE;
    // Saved by Save As alone: a row above stores the same field by another
    // control through every save path, and Save As, which writes the whole
    // recipe anew, is where a field of one control kind could be left out.
    bool saveAsOnly = false;
    // Times through the save paths: a row that undoes a change and makes it
    // again by turns goes twice, so that each path stores the undoing.
    int passes = 1;
};

// Every page of the Edit Recipe sheet a user changes, and Yield Adjustments,
// by each kind of control they have, saved by every way the recipe's window
// has, Save As too: what the dialog took is what the database holds and what
// it shows when opened again.
TEST_P(RecipeWindowSave, EverySheetChangeIsStoredByEverySavePathAndShownWhenOpenedAgain)
{
    // Edit HACCP from the HACCP page: the point of the key pressed (none
    // when it is 0), then OK (Cancel when ok is false); the points as its tree
    // showed them, empty when it did not open.
    const auto editHACCP = [this](mfc::CDialog& sheet, int key, bool space, bool ok) {
        auto* edit = sheet.findChild<QPushButton*>(QStringLiteral("IDC_HACCP_PAGE_EDIT"));
        if (edit == nullptr)
            return std::string();
        std::string ticks;
        inner_ = [&](mfc::CDialog& dialog) {
            auto* tree = dialog.findChild<CCheckBoxTreeCtrl*>(QStringLiteral("IDC_EDIT_HACCP_TREE"));
            if (tree == nullptr)
                return;
            dialog.show();
            static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
            if (key == 0 || PressKey(tree, key, space)) {
                for (const int point : {kCookPoint, kCoolPoint})
                    ticks += std::to_string(point) + (tree->IsKeyChecked(point) ? ":1 " : ":0 ");
            }
            if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(ok ? "IDOK" : "IDCANCEL")))
                QTest::mouseClick(button, Qt::LeftButton);
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        return ticks;
    };
    const auto haccpShown = [editHACCP](mfc::CDialog& sheet) { return editHACCP(sheet, 0, false, false); };
    const auto haccp = [editHACCP](bool space) {
        return [editHACCP, space](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
            return editHACCP(sheet, step % 2 == 0 ? kCoolPoint : kCookPoint, space, true);
        };
    };
    const auto compareShown = [](mfc::CDialog& sheet) {
        auto* check = sheet.findChild<QCheckBox*>(QStringLiteral("IDC_COMPARE_CHECK"));
        auto* profiles = sheet.findChild<QComboBox*>(QStringLiteral("IDC_COMPARE_PROFILES"));
        auto* generic = sheet.findChild<QRadioButton*>(QStringLiteral("IDC_COMPARE_GENERIC"));
        if (check == nullptr || profiles == nullptr || generic == nullptr)
            return std::string("<no field>");
        if (!check->isChecked())
            return std::string("not compared");
        return "compared, kind " + std::string(generic->isChecked() ? "1" : "2") + ", profile " +
               std::to_string(profiles->currentData().toInt());
    };
    const auto compareCheck = [compareShown](bool space) {
        return [compareShown, space](RecipeWindowSave&, mfc::CDialog& sheet, int) {
            auto* check = sheet.findChild<QCheckBox*>(QStringLiteral("IDC_COMPARE_CHECK"));
            if (check == nullptr)
                return std::string();
            const bool before = check->isChecked();
            if (space) {
                check->setFocus();
                QTest::keyClick(check, Qt::Key_Space);
            } else {
                // On its box, as a user's press.
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
            }
            return check->isChecked() != before ? compareShown(sheet) : std::string();
        };
    };
    // The processing loss as the Yield Adjustments dialog shows it: its
    // amount and the key of its unit.
    const auto processingShown = [](mfc::CDialog& dialog) {
        auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_YA_PROCESSING_AMOUNT"));
        auto* units = dialog.findChild<QComboBox*>(QStringLiteral("IDC_YA_PROCESSING_UNITS"));
        if (amount == nullptr || units == nullptr)
            return std::string("<no field>");
        return QString::number(amount->text().toDouble()).toStdString() + " in " +
               std::to_string(units->currentData().toInt());
    };
    const auto processing = [processingShown](bool unit) {
        return [processingShown, unit](RecipeWindowSave&, mfc::CDialog& dialog, int step) {
            auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_YA_PROCESSING_AMOUNT"));
            auto* units = dialog.findChild<QComboBox*>(QStringLiteral("IDC_YA_PROCESSING_UNITS"));
            if (amount == nullptr || units == nullptr || units->count() < 2)
                return std::string();
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QString::number(unit ? 2 : 1 + step));
            // Percent first, then the first weight measure, by turns.
            units->setFocus();
            QTest::keyClick(units, Qt::Key_Home);
            if (unit && step % 2 == 0)
                QTest::keyClick(units, Qt::Key_Down);
            return processingShown(dialog);
        };
    };
    // The adjustment of the kind, moisture or fat, as the Yield Adjustments
    // dialog shows it: a loss or a target, its amount and the key of its unit.
    const auto adjustmentShown = [](int type) {
        return [type](mfc::CDialog& dialog) {
            const QString row =
                QString::fromLatin1(type == CYield::kMoisture ? "IDC_YA_MOISTURE_" : "IDC_YA_FAT_");
            auto* target = dialog.findChild<QRadioButton*>(row + QStringLiteral("TARGET"));
            auto* amount = dialog.findChild<QLineEdit*>(row + QStringLiteral("AMOUNT"));
            auto* units = dialog.findChild<QComboBox*>(row + QStringLiteral("UNITS"));
            if (target == nullptr || amount == nullptr || units == nullptr)
                return std::string("<no field>");
            return std::string(target->isChecked() ? "target " : "loss ") +
                   QString::number(amount->text().toDouble()).toStdString() + " in " +
                   std::to_string(units->currentData().toInt());
        };
    };
    // A loss of the kind typed: its amount in percent, or two of a unit
    // chosen from its list (percent and grams by turns).
    const auto adjust = [adjustmentShown](int type, bool unit) {
        return
            [type, unit, shown = adjustmentShown(type)](RecipeWindowSave&, mfc::CDialog& dialog, int step) {
                const QString row =
                    QString::fromLatin1(type == CYield::kMoisture ? "IDC_YA_MOISTURE_" : "IDC_YA_FAT_");
                auto* loss = dialog.findChild<QRadioButton*>(row + QStringLiteral("LOSS"));
                auto* amount = dialog.findChild<QLineEdit*>(row + QStringLiteral("AMOUNT"));
                auto* units = dialog.findChild<QComboBox*>(row + QStringLiteral("UNITS"));
                if (loss == nullptr || amount == nullptr || units == nullptr)
                    return std::string();
                // A target takes a percent alone: the loss is pressed first.
                if (!loss->isChecked())
                    QTest::mouseClick(loss, Qt::LeftButton, {}, QPoint(6, loss->height() / 2));
                amount->setFocus();
                amount->selectAll();
                QTest::keyClicks(amount, QString::number(unit ? 2 : 1 + step % 20));
                if (!ChooseByKeys(units, unit && step % 2 == 0 ? kGrams : kPercentMeasureData))
                    return std::string();
                return shown(dialog);
            };
    };
    // Loss and Target of the kind swapped, by a press or by the space bar,
    // with an amount the choice takes: a target lies below the share the
    // recipe holds now (about 80 % water, 7 % fat).
    const auto lossOrTarget = [adjustmentShown](int type, bool space) {
        return [type, space, shown = adjustmentShown(type)](RecipeWindowSave&, mfc::CDialog& dialog,
                                                            int step) {
            const QString row =
                QString::fromLatin1(type == CYield::kMoisture ? "IDC_YA_MOISTURE_" : "IDC_YA_FAT_");
            auto* loss = dialog.findChild<QRadioButton*>(row + QStringLiteral("LOSS"));
            auto* target = dialog.findChild<QRadioButton*>(row + QStringLiteral("TARGET"));
            auto* amount = dialog.findChild<QLineEdit*>(row + QStringLiteral("AMOUNT"));
            auto* units = dialog.findChild<QComboBox*>(row + QStringLiteral("UNITS"));
            auto* moistureLoss = dialog.findChild<QRadioButton*>(QStringLiteral("IDC_YA_MOISTURE_LOSS"));
            if (loss == nullptr || target == nullptr || amount == nullptr || units == nullptr ||
                moistureLoss == nullptr)
                return std::string();
            // One target at a time: the moisture's goes back to a loss.
            if (type == CYield::kFat && !moistureLoss->isChecked())
                QTest::mouseClick(moistureLoss, Qt::LeftButton, {}, QPoint(6, moistureLoss->height() / 2));
            QRadioButton* other = loss->isChecked() ? target : loss;
            if (space) {
                other->setFocus();
                QTest::keyClick(other, Qt::Key_Space);
            } else {
                QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
            }
            if (!other->isChecked())
                return std::string();
            const int percent = other == loss               ? 1 + step % 20
                                : type == CYield::kMoisture ? 40 + step % 10
                                                            : 1 + step % 3;
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QString::number(percent));
            if (!ChooseByKeys(units, kPercentMeasureData))
                return std::string();
            return shown(dialog);
        };
    };
    // Protein's override typed in its cell of the Nutrients page, in grams
    // or as a percent of its daily value; committed by Enter, or left open
    // when OK is pressed.
    double proteinDaily = -1;
    const auto override = [&proteinDaily](bool percent, bool enter) {
        return [&proteinDaily, percent, enter](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
            auto* page = ActivePage<CRecipeNutrientsPageXTP>(sheet);
            CNutrientsListReportCtrlXTP* list = page != nullptr ? page->GetList() : nullptr;
            const int column = list == nullptr ? -1
                               : percent       ? list->GetPercentDVColumn()
                                               : list->GetOverrideColumn();
            CXTPReportRow* row = column >= 0 ? list->FindRow(kProtein) : nullptr;
            if (row == nullptr || !list->StartEdit(row, list->GetColumns()->GetAt(column)))
                return std::string();
            QList<QLineEdit*> edits = list->viewport()->findChildren<QLineEdit*>();
            edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
            if (edits.size() != 1)
                return std::string();
            proteinDaily = page->GetDailyValue(kProtein);
            const QString typed = QString::number(10 + step);
            edits.front()->selectAll();
            QTest::keyClicks(edits.front(), typed);
            if (enter) {
                QTest::keyClick(edits.front(), Qt::Key_Return);
                QApplication::processEvents();
                QApplication::processEvents();
            }
            return typed.toStdString();
        };
    };
    // The measure the Measures rows add and change, read back by its key.
    int measureKey = -1;
    const auto measureShown = [&measureKey](mfc::CDialog& sheet) {
        auto* page = ActivePage<CRecipeYieldsPageXTP>(sheet);
        CPropertiesTreeReportCtrl* tree = page != nullptr ? page->GetTree() : nullptr;
        QTreeWidgetItem* primary = tree != nullptr ? tree->topLevelItem(0) : nullptr;
        for (int i = 0; primary != nullptr && i < primary->childCount(); ++i) {
            const auto index = static_cast<std::size_t>(primary->child(i)->data(0, Qt::UserRole).toInt());
            if (index < tree->GetRecords().size() && tree->GetRecords()[index].measureKey == measureKey)
                return primary->child(i)->text(0).toStdString();
        }
        return std::string("none");
    };
    // Edit Measures on the recipe's yield; the dialogs it opens go to work.
    const auto editMeasures = [](RecipeWindowSave& test, mfc::CDialog& sheet,
                                 const std::function<void(mfc::CDialog&)>& work) {
        auto* page = ActivePage<CRecipeYieldsPageXTP>(sheet);
        auto* edit = sheet.findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_EDIT"));
        if (page == nullptr || edit == nullptr || page->GetTree()->topLevelItemCount() == 0)
            return false;
        CPropertiesTreeReportCtrl* tree = page->GetTree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        // A measure of the kind is there from the second step on: the
        // question whether to replace it is answered Yes.
        test.env_->messageAnswer = mfc::IDYES;
        test.inner_ = work;
        QTest::mouseClick(edit, Qt::LeftButton);
        test.inner_ = {};
        return true;
    };
    // Add in Edit Measures: one of the first measure of the list, weighing
    // what the step gives.
    const auto addMeasure = [&measureKey, editMeasures](RecipeWindowSave& test, mfc::CDialog& sheet,
                                                        int step) {
        const QString grams = QString::number(20 + step) + QStringLiteral(".5");
        std::string chosen;
        const bool edited = editMeasures(test, sheet, [&](mfc::CDialog& dialog) {
            if (dialog.findChild<QPushButton*>(QStringLiteral("IDC_MEASURES_ADD")) != nullptr) {
                Press(dialog, "IDC_MEASURES_ADD");
                Press(dialog, "IDOK");
                return;
            }
            auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_QUANTITY"));
            auto* measure = dialog.findChild<QComboBox*>(QStringLiteral("IDC_MEASURE_MEASURE"));
            auto* weight = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_WEIGHT"));
            if (quantity == nullptr || measure == nullptr || weight == nullptr)
                return;
            quantity->setFocus();
            QTest::keyClicks(quantity, QStringLiteral("1"));
            measure->setFocus();
            QTest::keyClick(measure, Qt::Key_Home);
            measureKey = GetSelectedComboData(measure);
            chosen = GetMeasureName(measureKey);
            weight->setFocus();
            QTest::keyClicks(weight, grams);
            Press(dialog, "IDOK");
        });
        if (!edited || chosen.empty())
            return std::string();
        return GetMeasureText(1, chosen, grams.toDouble());
    };
    // Edit Cost on the recipe's yield: a price for two of a measure chosen
    // from its list (the first and the second by turns).
    const auto editCost = [](RecipeWindowSave& test, mfc::CDialog& sheet, int step) {
        auto* edit = sheet.findChild<QPushButton*>(QStringLiteral("IDC_COST_EDIT"));
        if (edit == nullptr || !edit->isEnabled())
            return std::string();
        const QString price = QString::number(step) + QStringLiteral(".5");
        std::string measureName;
        test.inner_ = [&](mfc::CDialog& dialog) {
            auto* cost = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_PRICE"));
            auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_AMOUNT"));
            auto* measure = dialog.findChild<QComboBox*>(QStringLiteral("IDC_EDIT_COST_MEASURE"));
            if (cost == nullptr || amount == nullptr || measure == nullptr || measure->count() < 2)
                return;
            cost->setFocus();
            cost->selectAll();
            QTest::keyClicks(cost, price);
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QStringLiteral("2"));
            measure->setFocus();
            QTest::keyClick(measure, Qt::Key_Home);
            if (step % 2 == 0)
                QTest::keyClick(measure, Qt::Key_Down);
            measureName = measure->currentText().toStdString();
            Press(dialog, "IDOK");
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        test.inner_ = {};
        if (measureName.empty())
            return std::string();
        return price.toStdString() + " per 2 " + measureName;
    };
    // What a window opened again compares with: the user's default, if any.
    const auto byDefault = [](RecipeWindowSave& test) {
        const CItemKey key = test.app_->GetPreferences()->CompareToProfileObjectKey;
        if (!key.IsValid() || key.GetKey() < 0)
            return std::string("not compared");
        return "compared, kind 1, profile " + std::to_string(key.GetKey());
    };
    const auto textIn = [](const char* field) {
        return [field](mfc::CDialog& sheet) {
            auto* edit = sheet.findChild<QPlainTextEdit*>(QString::fromLatin1(field));
            return edit != nullptr ? edit->toPlainText().toStdString() : std::string("<no field>");
        };
    };
    const auto typeIn = [](const char* field, const char* words) {
        return [field, words](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
            auto* edit = sheet.findChild<QPlainTextEdit*>(QString::fromLatin1(field));
            if (edit == nullptr)
                return std::string();
            edit->setFocus();
            edit->selectAll();
            const QString text = QString::fromLatin1(words).arg(step);
            QTest::keyClicks(edit, text);
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("\u00e9"),
                                Qt::NoModifier);
            return (text + QStringLiteral("\u00e9")).toStdString();
        };
    };
    const SheetChange changes[] = {
        {"HACCP, a point pressed in Edit HACCP", "HACCP", haccp(false), haccpShown,
         [](CRecipe& recipe) { return HACCPPoints(recipe); }},
        {"HACCP, a point by the space bar in Edit HACCP", "HACCP", haccp(true), haccpShown,
         [](CRecipe& recipe) { return HACCPPoints(recipe); }},
        {"Compare To, the check box pressed", "Compare To", compareCheck(false), compareShown, {}, byDefault},
        {"Compare To, the check box by the space bar",
         "Compare To",
         compareCheck(true),
         compareShown,
         {},
         byDefault},
        {"Compare To, a profile chosen from its list",
         "Compare To",
         [compareShown](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
             auto* check = sheet.findChild<QCheckBox*>(QStringLiteral("IDC_COMPARE_CHECK"));
             auto* profiles = sheet.findChild<QComboBox*>(QStringLiteral("IDC_COMPARE_PROFILES"));
             if (check == nullptr || profiles == nullptr || profiles->count() < 2)
                 return std::string();
             if (!check->isChecked())
                 QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
             // The first and the second profile by turns, each a change.
             profiles->setFocus();
             QTest::keyClick(profiles, Qt::Key_Home);
             if (step % 2 == 0)
                 QTest::keyClick(profiles, Qt::Key_Down);
             return compareShown(sheet);
         },
         compareShown,
         {},
         byDefault},
        // Set as Default: a window opened again compares with what was set.
        {"Compare To, a profile chosen and set as the default",
         "Compare To",
         [compareShown](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
             auto* check = sheet.findChild<QCheckBox*>(QStringLiteral("IDC_COMPARE_CHECK"));
             auto* profiles = sheet.findChild<QComboBox*>(QStringLiteral("IDC_COMPARE_PROFILES"));
             auto* setDefault = sheet.findChild<QPushButton*>(QStringLiteral("IDC_COMPARE_SET_DEFAULT"));
             if (check == nullptr || profiles == nullptr || setDefault == nullptr || profiles->count() < 3)
                 return std::string();
             if (!check->isChecked())
                 QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
             profiles->setFocus();
             QTest::keyClick(profiles, Qt::Key_Home);
             QTest::keyClick(profiles, Qt::Key_Down);
             if (step % 2 == 0)
                 QTest::keyClick(profiles, Qt::Key_Down);
             QTest::mouseClick(setDefault, Qt::LeftButton);
             return compareShown(sheet);
         },
         compareShown,
         {},
         {}},
        {"Notes, typed", "Notes", typeIn("IDC_FOOD_NOTES_TEXT", "Keep cold, batch %1 "),
         textIn("IDC_FOOD_NOTES_TEXT"), [](CRecipe& recipe) { return recipe.GetNotes(); }},
        {"Preparation Method, typed", "Preparation Method",
         typeIn("IDC_METHOD_INSTRUCTIONS", "Simmer %1 minutes "), textIn("IDC_METHOD_INSTRUCTIONS"),
         [](CRecipe& recipe) { return recipe.GetPreparationInstructions(); }},
        {"Recipe, the number of servings typed", "Recipe",
         [](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
             auto* makes = sheet.findChild<QRadioButton*>(QStringLiteral("IDC_RECIPE_INFO_MAKES"));
             auto* servings = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_RECIPE_INFO_SERVINGS"));
             if (makes == nullptr || servings == nullptr)
                 return std::string();
             QTest::mouseClick(makes, Qt::LeftButton);
             servings->setFocus();
             servings->selectAll();
             QTest::keyClicks(servings, QString::number(2 + step));
             return QString::number(2 + step).toStdString();
         },
         [](mfc::CDialog& sheet) {
             auto* servings = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_RECIPE_INFO_SERVINGS"));
             return servings != nullptr ? QString::number(servings->text().toDouble()).toStdString()
                                        : std::string("<no field>");
         },
         Servings},
        {"Recipe, the serving's weight in a measure chosen from its list", "Recipe",
         [](RecipeWindowSave&, mfc::CDialog& sheet, int step) {
             auto* weighs = sheet.findChild<QRadioButton*>(QStringLiteral("IDC_RECIPE_INFO_WEIGHS"));
             auto* weight = sheet.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"));
             auto* measure = sheet.findChild<QComboBox*>(QStringLiteral("IDC_RECIPE_INFO_MEASURE"));
             if (weighs == nullptr || weight == nullptr || measure == nullptr || measure->count() < 2)
                 return std::string();
             QTest::mouseClick(weighs, Qt::LeftButton, {}, QPoint(6, weighs->height() / 2));
             weight->setFocus();
             weight->selectAll();
             QTest::keyClicks(weight, QString::number(40 + step));
             // The first weight measure and the next by turns.
             measure->setFocus();
             QTest::keyClick(measure, Qt::Key_Home);
             if (step % 2 == 0)
                 QTest::keyClick(measure, Qt::Key_Down);
             return ServingWeightShown(sheet);
         },
         ServingWeightShown,
         [](CRecipe& recipe) {
             return std::string(recipe.GetServingSizeType() == 2 ? "weighs " : "makes ") +
                    QString::number(recipe.GetServingWeight(6)).toStdString() + " g";
         }},
        {"Nutrients, an override typed in its cell and Enter pressed", "Nutrients", override(false, true),
         [](mfc::CDialog& sheet) { return NutrientCell(sheet, kProtein, false); },
         [](CRecipe& recipe) { return Override(recipe, kProtein); }},
        {"Nutrients, a percent of the daily value typed, its cell still open at OK",
         "Nutrients",
         override(true, false),
         [](mfc::CDialog& sheet) { return NutrientCell(sheet, kProtein, true); },
         [&proteinDaily](CRecipe& recipe) {
             const std::string grams = Override(recipe, kProtein);
             if (grams == "none" || !(proteinDaily > 0))
                 return grams;
             return QString::number(QString::fromStdString(grams).toDouble() / proteinDaily * 100)
                 .toStdString();
         },
         {},
         ID_EDIT_RECIPE,
         true},
        {"Measures, a measure added by Edit Measures", "Measures", addMeasure, measureShown,
         [&measureKey](CRecipe& recipe) { return PrimaryMeasure(recipe, measureKey); }},
        {"Measures, a measure's weight changed by Edit in a unit chosen from its list",
         "Measures",
         [&measureKey, editMeasures](RecipeWindowSave& test, mfc::CDialog& sheet, int step) {
             std::string changed;
             const bool edited = editMeasures(test, sheet, [&](mfc::CDialog& dialog) {
                 if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("IDC_MEASURES_LIST"))) {
                     // The measure the row above added, chosen in the list.
                     for (int i = 0; i < list->count(); ++i)
                         if (list->item(i)->data(Qt::UserRole).toInt() == measureKey)
                             list->setCurrentRow(i);
                     Press(dialog, "IDC_MEASURES_EDIT");
                     Press(dialog, "IDOK");
                     return;
                 }
                 auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_QUANTITY"));
                 auto* weight = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_WEIGHT"));
                 auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("IDC_MEASURE_WEIGHT_UNIT"));
                 if (quantity == nullptr || weight == nullptr || unit == nullptr || unit->count() < 2 ||
                     GetSelectedComboData(
                         dialog.findChild<QComboBox*>(QStringLiteral("IDC_MEASURE_MEASURE"))) != measureKey)
                     return;
                 weight->setFocus();
                 weight->selectAll();
                 QTest::keyClicks(weight, QString::number(1 + step % 3));
                 // The first weight measure and the next by turns.
                 unit->setFocus();
                 QTest::keyClick(unit, Qt::Key_Home);
                 if (step % 2 == 0)
                     QTest::keyClick(unit, Qt::Key_Down);
                 changed = GetMeasureText(
                     quantity->text().toDouble(), GetMeasureName(measureKey),
                     CMeasuredQuantity(weight->text().toDouble(), GetSelectedComboData(unit)).GetGrams());
                 Press(dialog, "IDOK");
             });
             return edited ? changed : std::string();
         },
         measureShown,
         [&measureKey](CRecipe& recipe) { return PrimaryMeasure(recipe, measureKey); },
         {},
         ID_EDIT_RECIPE,
         true},
        // A removed measure stays removed; where it is gone already, it is
        // added again instead, so each step changes it.
        {"Measures, a measure removed by Edit Measures (added again by turns)",
         "Measures",
         [&measureKey, editMeasures, addMeasure, measureShown](RecipeWindowSave& test, mfc::CDialog& sheet,
                                                               int step) {
             if (measureShown(sheet) == "none")
                 return addMeasure(test, sheet, step);
             bool removed = false;
             editMeasures(test, sheet, [&](mfc::CDialog& dialog) {
                 auto* list = dialog.findChild<QListWidget*>(QStringLiteral("IDC_MEASURES_LIST"));
                 if (list == nullptr)
                     return;
                 for (int i = 0; i < list->count(); ++i)
                     if (list->item(i)->data(Qt::UserRole).toInt() == measureKey)
                         list->setCurrentRow(i);
                 if (list->currentItem() == nullptr ||
                     list->currentItem()->data(Qt::UserRole).toInt() != measureKey)
                     return;
                 Press(dialog, "IDC_MEASURES_REMOVE");
                 removed = true;
                 for (int i = 0; i < list->count(); ++i)
                     removed = removed && list->item(i)->data(Qt::UserRole).toInt() != measureKey;
                 Press(dialog, "IDOK");
             });
             return removed ? std::string("none") : std::string();
         },
         measureShown,
         [&measureKey](CRecipe& recipe) { return PrimaryMeasure(recipe, measureKey); },
         {},
         ID_EDIT_RECIPE,
         false,
         2},
        {"Cost, Edit Cost's number and measure", "Cost", editCost, CostShown, StoredCost},
        // Remove brings back the calculated cost; where it is calculated
        // already, a price is entered instead, so each step changes it.
        {"Cost, Remove (a price entered by turns)",
         "Cost",
         [editCost](RecipeWindowSave& test, mfc::CDialog& sheet, int step) {
             if (CostShown(sheet) == "calculated")
                 return editCost(test, sheet, step);
             auto* remove = sheet.findChild<QPushButton*>(QStringLiteral("IDC_COST_REMOVE"));
             if (remove == nullptr || !remove->isEnabled())
                 return std::string();
             QTest::mouseClick(remove, Qt::LeftButton);
             return CostShown(sheet);
         },
         CostShown,
         StoredCost,
         {},
         ID_EDIT_RECIPE,
         false,
         2},
        {"Yield Adjustments, the processing loss typed",
         "",
         processing(false),
         processingShown,
         ProcessingLoss,
         {},
         ID_YIELD_ADJUSTMENTS},
        {"Yield Adjustments, the processing loss's unit chosen from its list",
         "",
         processing(true),
         processingShown,
         ProcessingLoss,
         {},
         ID_YIELD_ADJUSTMENTS},
        {"Yield Adjustments, the moisture loss typed",
         "",
         adjust(CYield::kMoisture, false),
         adjustmentShown(CYield::kMoisture),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kMoisture); },
         {},
         ID_YIELD_ADJUSTMENTS},
        {"Yield Adjustments, the moisture loss's unit chosen from its list",
         "",
         adjust(CYield::kMoisture, true),
         adjustmentShown(CYield::kMoisture),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kMoisture); },
         {},
         ID_YIELD_ADJUSTMENTS,
         true},
        {"Yield Adjustments, the moisture Loss or Target pressed",
         "",
         lossOrTarget(CYield::kMoisture, false),
         adjustmentShown(CYield::kMoisture),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kMoisture); },
         {},
         ID_YIELD_ADJUSTMENTS},
        {"Yield Adjustments, the moisture Loss or Target by the space bar",
         "",
         lossOrTarget(CYield::kMoisture, true),
         adjustmentShown(CYield::kMoisture),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kMoisture); },
         {},
         ID_YIELD_ADJUSTMENTS,
         true},
        {"Yield Adjustments, the fat loss typed",
         "",
         adjust(CYield::kFat, false),
         adjustmentShown(CYield::kFat),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kFat); },
         {},
         ID_YIELD_ADJUSTMENTS},
        {"Yield Adjustments, the fat loss's unit chosen from its list",
         "",
         adjust(CYield::kFat, true),
         adjustmentShown(CYield::kFat),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kFat); },
         {},
         ID_YIELD_ADJUSTMENTS,
         true},
        {"Yield Adjustments, the fat Loss or Target pressed",
         "",
         lossOrTarget(CYield::kFat, false),
         adjustmentShown(CYield::kFat),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kFat); },
         {},
         ID_YIELD_ADJUSTMENTS,
         true},
        {"Yield Adjustments, the fat Loss or Target by the space bar",
         "",
         lossOrTarget(CYield::kFat, true),
         adjustmentShown(CYield::kFat),
         [](CRecipe& recipe) { return Adjustment(recipe, CYield::kFat); },
         {},
         ID_YIELD_ADJUSTMENTS,
         true},
    };
    struct Path
    {
        const char* name;
        std::function<void(RecipeWindowSave&)> save;
        bool closes = false;
        bool savesAs = false;
    };
    const Path paths[] = {
        {"Save As", [](RecipeWindowSave& test) { mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE_AS); },
         false, true},
        {"File > Save", [](RecipeWindowSave& test) { mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE); }},
        {"Close, Yes", [](RecipeWindowSave& test) { test.Frame()->MDIGetActive()->close(); }, true},
    };
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // What the sheet shows of the change, read on its page and then cancelled.
    const auto shownAgain = [this](const SheetChange& change) {
        std::string shown = "<no sheet>";
        Edit(
            change.command, change.page, [&](mfc::CDialog& sheet) { shown = change.shown(sheet); }, false);
        return shown;
    };
    int step = 0;
    for (const SheetChange& change : changes) {
        const int pathCount = static_cast<int>(std::size(paths));
        for (int pass = 0; pass < change.passes * pathCount; ++pass) {
            const Path& path = paths[pass % pathCount];
            if (change.saveAsOnly && !path.savesAs)
                continue;
            SCOPED_TRACE(std::string(change.name) + " / " + path.name +
                         (pass >= pathCount ? " (again)" : ""));
            ++step;
            CBaseFoodDocument* document = Window();
            ASSERT_NE(document, nullptr);
            std::string shown;
            ASSERT_TRUE(Edit(
                change.command, change.page,
                [&](mfc::CDialog& sheet) { shown = change.make(*this, sheet, step); }, true));
            ASSERT_FALSE(shown.empty());
            ASSERT_TRUE(document->IsModified());
            env_->messages.clear();
            env_->messageAnswer = mfc::IDYES;
            saveAsName_ = "Apple butter " + std::to_string(step);
            path.save(*this);
            settle();
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            env_->errors.clear();
            if (path.closes) {
                EXPECT_EQ(Document(), nullptr);
            } else {
                ASSERT_NE(Document(), nullptr);
                EXPECT_FALSE(Document()->IsModified());
                if (path.savesAs) {
                    const long copy = Document()->GetBaseFood()->GetKey();
                    EXPECT_NE(copy, key_);
                    key_ = copy;
                }
                // The sheet still shows what the window stored.
                EXPECT_EQ(shownAgain(change), shown);
            }

            if (change.stored) {
                CBaseFoodInterfaceFactory factory;
                int status = -1;
                std::unique_ptr<CBaseFoodInterface> food =
                    factory.AllocAndLoadFromDB(CItemKey(key_, 1, kRecipe), false, conn_, status, nullptr);
                auto* recipe = dynamic_cast<CRecipe*>(food.get());
                ASSERT_NE(recipe, nullptr) << factory.GetErrorText();
                EXPECT_EQ(change.stored(*recipe), shown);
            }

            // Opened again, the sheet shows it once more.
            if (Document() != nullptr) {
                env_->messageAnswer = mfc::IDNO;
                Frame()->MDIGetActive()->close();
                settle();
                ASSERT_EQ(Document(), nullptr);
            }
            ASSERT_NE(Window(), nullptr);
            EXPECT_EQ(shownAgain(change), change.reopened ? change.reopened(*this) : shown);
        }
    }
    app_->GetPreferences()->CompareToProfileObjectKey.SetEmpty();
}

KORVANA_ON_BOTH_BACKENDS(RecipeWindowSave);

} // namespace recipe_window_save
