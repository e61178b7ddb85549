// The preferences sheet accepted, and then everything that reads or writes
// the program's settings, on a real display: with a recipe open, the user
// opens the sheet from the item list's right-click menu (Display Columns...)
// and presses OK, then changes the task panel's reports (Configure..., MyPlate
// put in More), opens each report the panel offers and scrolls it, uses the
// More... popup, and does it all again after the sheet was opened from Tools >
// Preferences. Every window keeps working on the settings the sheet made and
// what the panel's Configure stores is what the program keeps (a program that
// kept the settings from before the sheet crashed here or lost the choice).

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/TaskPanel.h"
#include "preferencesui/FoodlistEntryColsPage.h"
#include "preferencesui/PreferencesSheet.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/SpreadsheetWindows.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportHandler.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/items/RecipeCardView.h"
#include "reports/lists/ListReportCommands.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class PreferencesLifetimeJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app.AddCommandTarget(std::make_unique<CPreferencesCommands>(app));
        app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
        app.AddCommandTarget(std::make_unique<CRecipeCardCommands>());
        app.AddCommandTarget(std::make_unique<CListReportCommands>());
        app.AddCommandTarget(std::make_unique<CSpreadsheetCommands>());
        InstallItemEditors(app);
        InstallRecipeReport(app);
        InstallAdditionalReports(app);
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        connection = app.OpenDatabaseConnection(0);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection, kImportReplace, true, nullptr));
        env.messages.clear();
    }

    void TearDown() override
    {
        CUlvoMainFrame::SetPopupRunner({});
        CUlvoMainFrame::SetAdditionalReportRunner({});
        connection.reset();
        if (frame != nullptr) {
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
        // Nothing on the way failed, and nothing was reported without words.
        for (const CErrorMessage& report : env.errors)
            ADD_FAILURE() << report.headline << " / " << report.message << " / " << report.details;
        EXPECT_TRUE(env.incomplete.empty());
    }

    CXTPTaskPanelGroup* Group(int id) const { return frame->GetTaskPanel()->FindGroup(id); }

    std::vector<QString> Captions(int groupId) const
    {
        std::vector<QString> captions;
        if (CXTPTaskPanelGroup* group = Group(groupId)) {
            for (int i = 0; i < group->GetItemCount(); ++i)
                captions.push_back(group->GetAt(i)->GetCaption());
        }
        return captions;
    }

    void ClickTaskPanel(int groupId, const QString& caption)
    {
        CXTPTaskPanelGroup* group = Group(groupId);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption() == caption) {
                frame->GetTaskPanel()->ClickItem(group->GetAt(i));
                QTest::qWait(150);
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString() << " is not in the task panel";
    }

    // Ends the preferences sheet with OK after hiding or showing one of the
    // recipe items' columns, so that the sheet changed something.
    std::function<void(mfc::CDialog&)> SheetTogglingAColumn(bool& before, bool& shown)
    {
        return [&before, &shown](mfc::CDialog& dialog) {
            auto* sheet = dynamic_cast<CPreferencesSheet*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            ASSERT_TRUE(sheet->SetActivePage(1));
            auto* columns = dynamic_cast<CFoodlistEntryColsPage*>(sheet->GetPage(1));
            ASSERT_NE(columns, nullptr);
            // The Comments column, which the user may show or hide.
            QListWidgetItem* column = nullptr;
            for (int row = 0; row < columns->GetPrimaryList()->count(); ++row) {
                QListWidgetItem* item = columns->GetPrimaryList()->item(row);
                if (item->text() == QStringLiteral("Comments") &&
                    (item->flags() & Qt::ItemIsUserCheckable) != 0)
                    column = item;
            }
            QStringList texts;
            for (int row = 0; row < columns->GetPrimaryList()->count(); ++row)
                texts << columns->GetPrimaryList()->item(row)->text();
            ASSERT_NE(column, nullptr) << texts.join(u'|').toStdString();
            before = column->checkState() == Qt::Checked;
            column->setCheckState(column->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            shown = column->checkState() == Qt::Checked;
            QTest::mouseClick(sheet->GetButton(mfc::PSBTN_OK), Qt::LeftButton);
        };
    }

    // Configure... of the Reports group: MyPlate goes to More when it is
    // shown, back to Show when it is in More.
    void ConfigureMyPlate()
    {
        env.dialogAction = [](mfc::CDialog& dialog) {
            ASSERT_EQ(dialog.GetDialogTemplateId(), IDD_SELECT_TASK_PANEL_ITEMS);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* show = dialog.findChild<QListWidget*>(QStringLiteral("IDC_TASK_PANEL_SHOW_LIST"));
            auto* more = dialog.findChild<QListWidget*>(QStringLiteral("IDC_TASK_PANEL_MORE_LIST"));
            ASSERT_NE(show, nullptr);
            ASSERT_NE(more, nullptr);
            const bool shown = !show->findItems(QStringLiteral("MyPlate"), Qt::MatchExactly).isEmpty();
            QListWidget* from = shown ? show : more;
            const QList<QListWidgetItem*> plate =
                from->findItems(QStringLiteral("MyPlate"), Qt::MatchExactly);
            ASSERT_EQ(plate.size(), 1);
            from->setCurrentItem(plate.front());
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(
                                  shown ? "IDC_TASK_PANEL_PUT_IN_MORE" : "IDC_TASK_PANEL_PUT_IN_SHOW")),
                              Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        };
        ClickTaskPanel(CTaskPanel::kReportsGroup, QStringLiteral("Configure..."));
        env.dialogAction = {};
    }

    // The additional reports' Configure..., accepted as it opens.
    void ConfigureAdditionalUnchanged()
    {
        env.dialogAction = [](mfc::CDialog& dialog) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        };
        ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Configure..."));
        env.dialogAction = {};
    }

    // Every report of the Reports group opened from the panel, each scrolled
    // to its end and back, and closed again.
    void OpenAndScrollEveryReport()
    {
        mfc::CMDIChildWnd* recipe = frame->MDIGetActive();
        // A report that asks first (the nutrients of a graph, a plan's
        // calories) is answered with its defaults.
        env.dialogAction = [](mfc::CDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK")))
                QTest::mouseClick(ok, Qt::LeftButton);
        };
        for (const QString& caption : Captions(CTaskPanel::kReportsGroup)) {
            if (caption == QStringLiteral("More...") || caption == QStringLiteral("Configure..."))
                continue;
            SCOPED_TRACE(caption.toStdString());
            frame->MDIActivate(recipe);
            QTest::qWait(100);
            const std::size_t before = frame->GetChildFrames().size();
            ClickTaskPanel(CTaskPanel::kReportsGroup, caption);
            QTest::qWait(200);
            EXPECT_EQ(frame->GetChildFrames().size(), before + 1) << "the report opens in a window";
            mfc::CMDIChildWnd* opened = frame->MDIGetActive();
            ASSERT_NE(opened, nullptr);
            ScrollEveryList(opened);
            if (opened != recipe) {
                opened->close();
                QTest::qWait(100);
            }
        }
        frame->MDIActivate(recipe);
        QTest::qWait(100);
        env.dialogAction = {};
    }

    static void ScrollEveryList(QWidget* window)
    {
        for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
            if (!list->isVisible())
                continue;
            QScrollBar* bar = list->verticalScrollBar();
            for (int value : {bar->maximum(), bar->minimum()}) {
                bar->setValue(value);
                list->viewport()->repaint();
            }
            QTest::mouseMove(list->viewport(), list->viewport()->rect().center());
            QTest::qWait(30);
        }
    }

    // The More... popup, looked at and left without a choice.
    void LookAtMore(int& entries)
    {
        CUlvoMainFrame::SetPopupRunner([&entries](QMenu& menu) -> QAction* {
            entries = static_cast<int>(menu.actions().size());
            return nullptr;
        });
        ClickTaskPanel(CTaskPanel::kReportsGroup, QStringLiteral("More..."));
        CUlvoMainFrame::SetPopupRunner({});
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

QAction* ToolsPreferences(QMenuBar* bar)
{
    for (QAction* top : bar->actions()) {
        if (QMenu* menu = top->menu()) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("&Preferences..."))
                    return action;
            }
        }
    }
    return nullptr;
}

TEST_F(PreferencesLifetimeJourney, SettingsChangedInTheSheetThenTheTaskPanelReportsAndEveryReport)
{
    const long key =
        QueryKey(connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                             L"'Apple butter'");
    ASSERT_GT(key, 0);
    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    // Compared with a profile, so that the graph reports open without asking for one.
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    recipe->SetCompareProfile(CItemKey(100, 1, 5));
    recipe->SetCompareKind(1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CReportControlView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr) << "the recipe opens in its report";
    CReportControl* items = view->GetReportControl();
    ASSERT_NE(items, nullptr);
    ASSERT_NE(Captions(CTaskPanel::kReportsGroup).size(), 0u);

    // First way in: the item list's right-click menu, Display Columns....
    // The sheet turns a column over, whichever way it stands.
    bool columnAtStart = false;
    bool columnShown = false;
    env.dialogAction = SheetTogglingAColumn(columnAtStart, columnShown);
    bool offered = false;
    CReportControl::SetContextMenuRunner([&offered](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == ID_RECIPE_DISPLAY_COLUMNS) {
                offered = action->isEnabled();
                return action;
            }
        }
        return nullptr;
    });
    items->ShowContextMenu({10, 10});
    CReportControl::SetContextMenuRunner({});
    env.dialogAction = {};
    ASSERT_TRUE(offered);
    ASSERT_NE(columnShown, columnAtStart) << "the sheet ran";

    // Then the task panel's reports: MyPlate put in More is what is stored
    // and what the panel and the More... popup show.
    ConfigureMyPlate();
    std::vector<QString> shown = Captions(CTaskPanel::kReportsGroup);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("MyPlate")), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("More...")), 1);
    const std::string stored = app.GetPreferences()->ShowRecipeReportsOriginalListString;
    EXPECT_NE(stored, "") << "the choice reaches the program's settings";
    int moreEntries = 0;
    LookAtMore(moreEntries);
    EXPECT_EQ(moreEntries, 1);
    ConfigureAdditionalUnchanged();
    OpenAndScrollEveryReport();
    ScrollEveryList(frame->MDIGetActive());
    SaveShot(frame, QStringLiteral("preferences-then-task-panel"));

    // Second way in: Tools > Preferences..., then the same again: MyPlate back.
    QAction* preferences = ToolsPreferences(frame->menuBar());
    ASSERT_NE(preferences, nullptr);
    // The sheet opens on what the first one accepted, and turns it back.
    bool columnBefore = columnAtStart;
    env.dialogAction = SheetTogglingAColumn(columnBefore, columnShown);
    preferences->trigger();
    env.dialogAction = {};
    QTest::qWait(100);
    EXPECT_NE(columnBefore, columnAtStart);
    EXPECT_EQ(columnShown, columnAtStart);
    EXPECT_EQ(app.GetPreferences()->ShowRecipeReportsOriginalListString, stored)
        << "the sheet keeps what the panel stored";
    ConfigureMyPlate();
    shown = Captions(CTaskPanel::kReportsGroup);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("MyPlate")), 1);
    EXPECT_NE(app.GetPreferences()->ShowRecipeReportsOriginalListString, stored);
    ConfigureAdditionalUnchanged();
    OpenAndScrollEveryReport();
    ScrollEveryList(frame->MDIGetActive());

    // The settings as they are written at exit hold the panel's last choice.
    std::string error;
    const long owner = app.GetOwnerId(connection, false);
    ASSERT_EQ(app.GetPreferences()->SaveUserSettings(connection, owner, error), 1) << error;
    CPreferences reread;
    ASSERT_EQ(reread.LoadUserSettings(connection, owner, error), 1) << error;
    EXPECT_EQ(reread.ShowRecipeReportsOriginalListString,
              app.GetPreferences()->ShowRecipeReportsOriginalListString);
}

} // namespace
