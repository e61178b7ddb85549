// The preferences on a real display: with a recipe open, the user chooses
// Tools > Preferences..., looks through every page, picks a new report font
// and hides the Quantity column, and presses OK: the program's settings are
// the new ones at once and the open recipe is told to redraw with them; after
// the settings were written and read again (as at a restart) they still hold.
// A second visit that is cancelled changes nothing, and the sheet reopens on
// the page that was active at the last OK.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/support/SourceTree.h"

#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelpage/LabelPageLayout.h"
#include "platform/mfc/DocView.h"
#include "platform/toolkit/PropertyGrid.h"
#include "preferencesui/FoodlistEntryColsPage.h"
#include "preferencesui/PrefGeneral.h"
#include "preferencesui/PrefPrintingReports.h"
#include "preferencesui/PreferencesSheet.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/RecipeItemsReport.h"
#include "searchui/NutrientSelectionDialog.h"
#include "settings/KorvanaPreferences.h"
#include "settingsui/ObjectPropertiesPages.h"
#include "settingsui/ObjectPropertyRows.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A view that records the hints its document sends.
class CHintRecorder : public mfc::CView
{
public:
    void OnUpdate(mfc::CView*, long hint, mfc::CObject*) override { hints.push_back(hint); }
    std::vector<long> hints;
};

QAction* FindMenuAction(QMenuBar* bar, const QString& text, QMenu*& owner)
{
    for (QAction* top : bar->actions()) {
        if (QMenu* menu = top->menu()) {
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    owner = menu;
                    return action;
                }
            }
        }
    }
    return nullptr;
}

// Chooses Tools > Preferences... as the user does; the sheet is driven by the
// step and ended with the button.
void ChoosePreferences(CUlvoMainFrame* frame, CAppEnvironment& env,
                       const std::function<void(CPreferencesSheet&)>& step, int button)
{
    QMenu* tools = nullptr;
    QAction* preferences = FindMenuAction(frame->menuBar(), QStringLiteral("&Preferences..."), tools);
    ASSERT_NE(preferences, nullptr);
    tools->popup(frame->mapToGlobal(QPoint(40, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    EXPECT_TRUE(preferences->isEnabled());
    tools->close();
    env.dialogAction = [&](mfc::CDialog& dialog) {
        // The nutrient selection opened from the columns page: the first two
        // nutrients of the list (not category rows) are chosen.
        if (auto* nutrients = dynamic_cast<CNutrientSelectionDialog*>(&dialog)) {
            QListWidget* available = nutrients->GetAvailableList();
            int chosen = 0;
            for (int row = 0; row < available->count() && chosen < 2; ++row) {
                const int key = available->item(row)->data(Qt::UserRole).toInt();
                if (IsNutrientCategoryKey(key))
                    continue;
                nutrients->AddNutrient(key);
                ++chosen;
            }
            nutrients->FillSelectedList();
            QTest::qWait(50);
            SaveShot(nutrients, QStringLiteral("preferences-nutrient-selection"));
            nutrients->OnOK();
            return;
        }
        auto* sheet = dynamic_cast<CPreferencesSheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        sheet->resize(1000, 720);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        step(*sheet);
        QPushButton* end = sheet->GetButton(button);
        ASSERT_NE(end, nullptr);
        QTest::mouseClick(end, Qt::LeftButton);
    };
    preferences->trigger();
    env.dialogAction = {};
    QTest::qWait(100);
}

TEST(PreferencesJourney, ReportFontAndColumnFromTheToolsMenu)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    env.messageAnswer = mfc::IDYES;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CPreferencesCommands>(app));
    InstallRecipeItemsReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    _RecordsetPtr rs = connection->Execute(
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'", nullptr,
        0);
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t recipe = 0;
    rs->GetValue(L"N").ToInt64(recipe);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(static_cast<long>(recipe), 1, 2)}, 2), 1);
    std::vector<mfc::CDocument*> documents = app.GetOpenDocuments();
    ASSERT_EQ(documents.size(), 1u);
    CHintRecorder recorder;
    documents[0]->AddView(&recorder);
    QTest::qWait(100);
    auto* report = dynamic_cast<CRecipeItemsReportView*>(frame->GetActiveView());
    ASSERT_NE(report, nullptr) << "the recipe opens in its report";

    const CPreferences* before = app.GetPreferences();
    const CFontSetting oldFont = before->ReportFont;
    const int oldShowCost = before->ShowCost;
    std::vector<int> nutrientKeys;
    ChoosePreferences(
        frame, env,
        [&](CPreferencesSheet& sheet) {
            // Every page, as the user looks through them.
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                QTest::qWait(50);
                ExpectControlsInside(sheet.GetPage(i));
                SaveShot(&sheet, QStringLiteral("preferences-%1").arg(i));
            }
            // Show Cost turned over by the space bar on its row, as a press on its box does.
            ASSERT_TRUE(sheet.SetActivePage(0));
            auto* general = dynamic_cast<CPrefGeneral*>(sheet.GetPage(0));
            ASSERT_NE(general, nullptr);
            CXTPPropertyGridItem* showCost = general->GetGrid()->FindItem(CPrefGeneral::kShowCost);
            ASSERT_NE(showCost, nullptr);
            showCost->Select();
            QTreeView* flags = general->GetGrid()->GetView();
            flags->setFocus();
            QTest::keyClick(flags, Qt::Key_Space);
            QTest::qWait(50);
            EXPECT_EQ(showCost->GetCheckBoxState(), oldShowCost != 0 ? 0 : 1);
            // The size of new labels' panels, on the label-object defaults:
            // the program no longer sizes them, the logical width is typed.
            ASSERT_NE(sheet.GetDefaultsLabel(), nullptr);
            ASSERT_TRUE(sheet.SetActivePage(6));
            auto* objects = dynamic_cast<CLabelSettingsObjectPropertiesPreferenceXTP*>(sheet.GetPage(6));
            ASSERT_NE(objects, nullptr);
            CXTPPropertyGrid& grid = *objects->GetGrid();
            CXTPPropertyGridItem* panel = nullptr;
            for (int i = 0; i < grid.GetCategories()->GetCount(); ++i)
                if (grid.GetCategories()->GetAt(i)->GetID() == kLabelObjectLabel)
                    panel = grid.GetCategories()->GetAt(i);
            ASSERT_NE(panel, nullptr);
            CXTPPropertyGridItem* size = panel->GetChilds()->FindItem(objectrows::kCategorySize);
            ASSERT_NE(size, nullptr);
            auto* automatic = dynamic_cast<CXTPPropertyGridItemBool*>(
                size->GetChilds()->FindItem(objectrows::kRowAutoCalculateSize));
            ASSERT_NE(automatic, nullptr);
            automatic->OnValueChanged(automatic->GetValueText(false));
            CXTPPropertyGridItem* logicalWidth = size->GetChilds()->FindItem(objectrows::kRowLogicalWidth);
            ASSERT_NE(logicalWidth, nullptr);
            ASSERT_FALSE(logicalWidth->GetReadOnly());
            logicalWidth->OnValueChanged(QStringLiteral("2.75"));
            // The report font, through the font row's "..." button.
            ASSERT_TRUE(sheet.SetActivePage(2));
            auto* reports = dynamic_cast<CPrefPrintingReports*>(sheet.GetPage(2));
            ASSERT_NE(reports, nullptr);
            auto* font = reports->GetGrid()->FindItem(CPrefPrintingReports::kReportFont);
            ASSERT_NE(font, nullptr);
            const auto previous = CXTPPropertyGridItemFont::SetFontChooser([](QFont& chosen, QWidget*) {
                chosen = QFont(QStringLiteral("DejaVu Serif"), 13);
                return true;
            });
            font->OnInplaceButtonDown(font->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
            CXTPPropertyGridItemFont::SetFontChooser(previous);
            // Quantity hidden on the columns page; the user agrees to the warning.
            ASSERT_TRUE(sheet.SetActivePage(1));
            auto* columns = dynamic_cast<CFoodlistEntryColsPage*>(sheet.GetPage(1));
            ASSERT_NE(columns, nullptr);
            QListWidget* primary = columns->GetPrimaryList();
            ASSERT_EQ(primary->item(1)->text(), QStringLiteral("Quantity"));
            primary->item(1)->setCheckState(Qt::Unchecked);
            // Two nutrient columns through Edit...
            QTest::mouseClick(columns->findChild<QPushButton*>(QStringLiteral("IDC_PREF_EDIT_NUTRIENTS")),
                              Qt::LeftButton);
            QListWidget* nutrientColumns = columns->GetNutrientList();
            ASSERT_EQ(nutrientColumns->count(), 2);
            for (int row = 0; row < 2; ++row)
                nutrientKeys.push_back(nutrientColumns->item(row)->data(Qt::UserRole).toInt());
            QTest::qWait(50);
            SaveShot(&sheet, QStringLiteral("preferences-columns-changed"));
            ASSERT_TRUE(sheet.SetActivePage(2));
        },
        mfc::PSBTN_OK);

    // What is open follows at once: the new settings are in the program's one
    // settings object (which windows and panels hold, so it stays the same
    // object) and the recipe's views were told to redraw with them.
    const CPreferences* after = app.GetPreferences();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->ReportFont.FaceName, "DejaVu Serif");
    EXPECT_EQ(after->ReportFont.PointSize, 13);
    EXPECT_EQ(after->PrimaryDisplayColsInfo.GetChecked(1), 0);
    EXPECT_EQ(after->NutrientsDisplayColsInfo.GetItems(), nutrientKeys);
    ASSERT_FALSE(recorder.hints.empty());
    EXPECT_EQ(recorder.hints.back(), CUlvoApp::kPreferencesChangedHint);
    // The open recipe's report is drawn in the new font at once.
    const QFont shown = report->GetReportControl()->GetPaintManager()->GetTextFont();
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(shown.pointSize(), 13);
    EXPECT_EQ(app.GetPreferencesPage(), 2);
    EXPECT_EQ(after->LabelProgramCalculatesSize, 0);
    EXPECT_DOUBLE_EQ(after->LabelLogicalWidth, 2.75);
    EXPECT_EQ(after->ShowCost != 0, oldShowCost == 0);

    // A restart of the settings: written as at exit, read as at start-up.
    std::string error;
    const long owner = app.GetOwnerId(connection, false);
    ASSERT_EQ(app.GetPreferences()->SaveUserSettings(connection, owner, error), 1) << error;
    CKorvanaPreferences restarted;
    ASSERT_EQ(restarted.LoadUserSettings(connection, owner, error), 1) << error;
    EXPECT_EQ(restarted.ReportFont.FaceName, "DejaVu Serif");
    EXPECT_EQ(restarted.ReportFont.PointSize, 13);
    EXPECT_EQ(restarted.PrimaryDisplayColsInfo.GetChecked(1), 0);
    EXPECT_EQ(restarted.NutrientsDisplayColsInfo.GetItems(), nutrientKeys);
    EXPECT_FALSE(restarted.ReportFont == oldFont);
    EXPECT_DOUBLE_EQ(restarted.LabelLogicalWidth, 2.75);
    EXPECT_EQ(restarted.ShowCost != 0, oldShowCost == 0);

    // Cancel: nothing changes, nothing redraws; the sheet opened on the page
    // active at the last OK.
    const std::size_t hints = recorder.hints.size();
    const std::string noData = after->NoDataString;
    int firstPage = -1;
    ChoosePreferences(
        frame, env,
        [&](CPreferencesSheet& sheet) {
            firstPage = sheet.GetActiveIndex();
            ASSERT_TRUE(sheet.SetActivePage(0));
            auto* general = dynamic_cast<CPrefGeneral*>(sheet.GetPage(0));
            ASSERT_NE(general, nullptr);
            general->GetGrid()->FindItem(CPrefGeneral::kNoDataString)->OnValueChanged("changed");
        },
        mfc::PSBTN_CANCEL);
    EXPECT_EQ(firstPage, 2);
    EXPECT_EQ(app.GetPreferences(), after);
    EXPECT_EQ(app.GetPreferences()->NoDataString, noData);
    EXPECT_EQ(recorder.hints.size(), hints);

    documents[0]->RemoveView(&recorder);
    app.ExitInstance();
}

// The Label Object Properties page, whose captions are long: the user drags
// the divider to the left to give the values room, rests the mouse on a
// caption cut there and reads it whole in its tip, and presses OK. The next visit, and the next start of
// the program, open the page with the divider where it was put. On the way
// the General page's Reset rows show their buttons and the Colors page's
// selected row stays readable.
TEST(PreferencesJourney, TheDividerTheUserDraggedIsThereNextTimeAndAfterARestart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    env.messageAnswer = mfc::IDYES;
    constexpr int kObjectsPage = 6;
    double dragged = 0;
    const auto objectsGrid = [](CPreferencesSheet& sheet) -> CXTPPropertyGrid* {
        if (!sheet.SetActivePage(kObjectsPage))
            return nullptr;
        QTest::qWait(100);
        auto* page = dynamic_cast<CLabelSettingsObjectPropertiesPreferenceXTP*>(sheet.GetPage(kObjectsPage));
        return page != nullptr ? page->GetGrid() : nullptr;
    };
    const auto captionShare = [](CXTPPropertyGrid& grid) {
        return static_cast<double>(grid.GetView()->header()->sectionSize(0)) /
               grid.GetView()->viewport()->width();
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "after a restart");
        CKorvanaApp app;
        app.AddCommandTarget(std::make_unique<CPreferencesCommands>(app));
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        if (start == 0) {
            ChoosePreferences(
                frame, env,
                [&](CPreferencesSheet& sheet) {
                    // The Reset rows of the General page.
                    ASSERT_TRUE(sheet.SetActivePage(0));
                    auto* general = dynamic_cast<CPrefGeneral*>(sheet.GetPage(0));
                    ASSERT_NE(general, nullptr);
                    general->GetGrid()->GetView()->scrollToBottom();
                    QTest::qWait(100);
                    SaveShot(&sheet, QStringLiteral("preferences-general-reset-rows"));
                    // A selected row of the Colors page.
                    ASSERT_TRUE(sheet.SetActivePage(7));
                    auto* tree = sheet.GetPage(7)->findChild<QTreeWidget*>();
                    ASSERT_NE(tree, nullptr);
                    QTreeWidgetItem* recipe = tree->topLevelItem(0);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                      tree->visualItemRect(recipe->child(0)).center());
                    QTest::qWait(100);
                    SaveShot(&sheet, QStringLiteral("preferences-colors-selected"));

                    CXTPPropertyGrid* grid = objectsGrid(sheet);
                    ASSERT_NE(grid, nullptr);
                    QTreeView* view = grid->GetView();
                    QWidget* viewport = view->viewport();
                    // Every object opened, as the user looks through them.
                    for (QModelIndex index = view->model()->index(0, 0); index.isValid();
                         index = view->indexBelow(index)) {
                        if (!view->isExpanded(index) && view->model()->hasChildren(index))
                            view->expand(index);
                    }
                    QTest::qWait(100);
                    // The divider dragged to three tenths of the width: the
                    // values get the room, long captions are cut.
                    const int y = view->visualRect(view->model()->index(0, 0)).center().y();
                    const int from = view->header()->sectionSize(0);
                    const int to = viewport->width() * 3 / 10;
                    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(from, y));
                    QTest::mouseMove(viewport, QPoint((from + to) / 2, y));
                    QTest::mouseMove(viewport, QPoint(to, y));
                    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(to, y));
                    QTest::qWait(100);
                    dragged = captionShare(*grid);
                    EXPECT_NEAR(dragged, 0.3, 0.02);
                    // A cut caption is read whole in its tip.
                    QModelIndex cut;
                    for (QModelIndex index = view->model()->index(0, 0); index.isValid() && !cut.isValid();
                         index = view->indexBelow(index)) {
                        if (index.parent().isValid() && view->visualRect(index).top() >= 0 &&
                            view->visualRect(index).bottom() < viewport->height() &&
                            view->fontMetrics().horizontalAdvance(index.data().toString()) >
                                view->visualRect(index).width())
                            cut = index;
                    }
                    ASSERT_TRUE(cut.isValid()) << "a caption longer than its column";
                    const QPoint on = view->visualRect(cut).center();
                    QTest::mouseMove(viewport, on);
                    QHelpEvent help(QEvent::ToolTip, on, viewport->mapToGlobal(on));
                    QApplication::sendEvent(viewport, &help);
                    QTest::qWait(200);
                    EXPECT_EQ(QToolTip::text(), cut.data().toString());
                    SaveShot(&sheet, QStringLiteral("preferences-objects-tooltip"));
                    QToolTip::hideText();
                    SaveShot(&sheet, QStringLiteral("preferences-objects-divider"));
                },
                mfc::PSBTN_OK);
        }
        // The next visit opens at the dragged divider.
        ChoosePreferences(
            frame, env,
            [&](CPreferencesSheet& sheet) {
                CXTPPropertyGrid* grid = objectsGrid(sheet);
                ASSERT_NE(grid, nullptr);
                EXPECT_NEAR(captionShare(*grid), dragged, 0.02);
            },
            mfc::PSBTN_CANCEL);
        if (QWidget* window = app.GetMainWidget()) {
            window->close();
            QTest::qWait(50);
            delete window;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }
    EXPECT_GT(dragged, 0.2);
}

} // namespace
