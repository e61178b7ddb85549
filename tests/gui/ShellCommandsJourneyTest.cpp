// The shell's commands the user's way on a real display, on both database
// engines. Database > Delete > Recipe... from the main window's menu bar
// opens the delete dialog with the user's recipes; both are selected and
// deleted with one confirmation, and neither is left in any table the
// program keeps a recipe in. Nutrients to View > Modify... takes the nutrient
// file chosen in its dialog. The dialogs' pictures are saved.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Recordsets.h"
#include "labelview/LabelViewCommands.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/Frames.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/RecipeCardView.h"
#include "resources/resource.h"
#include "searchui/NutrientsToViewDialog.h"
#include "searchui/SearchCommands.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvana::test::Backend;

// Sends the start-up's connection step to the database the fixture built: InitInstance runs the
// program's own code, but the connection string comes from the member below and no splash screen
// is drawn.
class CJourneyApp : public CKorvanaApp
{
public:
    // Set by SetUp before InitInstance; left empty, ConnectToDatabase would try to connect with an
    // empty string.
    std::wstring connection;

    void ShowSplashScreen() override {}
    // The bool argument is ignored, and any result of ConnectWithString other than 1 counts as not
    // connected.
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// The entry of the menu whose text is the caption.
QAction* Entry(QMenu* menu, const QString& caption)
{
    // The text is compared whole, so the caption has to carry the mnemonic's ampersand and any
    // trailing dots, as in "&Recipe...". Without a match the result is nullptr, which the callers
    // assert on before they click.
    for (QAction* action : menu->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

// Opens the menu at the screen and clicks the entry, as the user does.
void ClickEntry(QMenu* menu, QAction* action)
{
    // The menu must already be open or opening. A failed ASSERT here leaves this helper alone; the
    // caller goes on and meets the failure at its own next check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(50);
    // actionGeometry gives the entry's rectangle in the menu's own coordinates, so its centre can
    // be passed straight to mouseClick on the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Runs the program inside the test on a freshly built database. conn_ is the test's own
// connection: what the program wrote is checked through it and not through the program's objects.
// Boxes and dialogs the program opens are answered by env_, through its messageAnswer and
// dialogAction.
class ShellCommandsJourney : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        // A skip in the base SetUp returns from that function alone, so this one has to ask
        // IsSkipped and stop as well. TearDown runs even then, with app_ and frame_ still null.
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        conn_ = Connect();
        // The tables must exist before the program connects, so the database is built before the
        // application object is made.
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CJourneyApp>();
        // The connection and the command targets are in place before InitInstance, which connects
        // and creates the main window.
        app_->connection = Database().ConnectionString();
        app_->AddCommandTarget(std::make_unique<CSearchCommands>());
        // A virtual call, so a derived fixture adds its windows here: app_ already exists and
        // InitInstance has not yet run.
        InstallWindows();
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        // frame_ is set only once InitInstance has succeeded; after a failed start it stays null
        // and TearDown leaves out the window's part.
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        // The user's two recipes.
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        // Drops what start-up and the import said, so that a test can compare the whole list of
        // messages, as in "exactly one confirmation".
        env_->messages.clear();
    }
    void TearDown() override
    {
        // Reached after an early end of SetUp too, so both pointers are checked: app_ is null
        // after a skip, and frame_ is null when the start failed.
        if (app_ != nullptr) {
            if (frame_ != nullptr) {
                // The exit command comes first, while the window still exists; then the window is
                // deleted and m_pMainWnd cleared, so that ExitInstance does not find a pointer to
                // a deleted window. After a test that has itself chosen Exit the frame is hidden
                // but still there, and takes the same path.
                mfc::RouteCommand(frame_, shell::ID_APP_EXIT);
                delete frame_;
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        // The application goes before the environment whose handlers answer it, and the test's
        // connection is released before the base class ends its work with the database.
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // The windows the program of the journey offers besides its own.
    virtual void InstallWindows() {}

    // The statement must name its result N, as in "SELECT COUNT(*) AS N".
    long QueryCount(const std::wstring& sql)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(conn_, sql, ado::adLockReadOnly, {});
        // Stays -1 when there is no recordset or no row, so a query that gave nothing cannot pass
        // for an expected count of 0.
        std::int64_t value = -1;
        if (rs != nullptr && !rs->GetEndOfFile())
            rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }

    // The same reading of N as QueryCount, with the key bound to the statement's single question
    // mark. -1 again means that no number was read.
    long Count(const std::wstring& sql, long key)
    {
        // The key is narrowed to 32 bits for the parameter, so it has to fit that range.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(conn_, sql, ado::adLockReadOnly,
                                                     {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        std::int64_t value = -1;
        if (rs != nullptr && !rs->GetEndOfFile())
            rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }
    // Type 2 marks the recipes in BaseFoodName. The order by key makes two calls comparable as
    // vectors, which the cancelled deletion uses to show that nothing went.
    std::vector<long> UserRecipes()
    {
        std::vector<long> keys;
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 2 ORDER BY PrimaryKey",
            ado::adLockReadOnly, {});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            rs->GetValue(L"PrimaryKey").ToInt64(key);
            keys.push_back(static_cast<long>(key));
        }
        return keys;
    }

    // TearDown releases these in the reverse of the order SetUp fills them, application first and
    // connection last.
    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CJourneyApp> app_;
    // Not owned through a smart pointer: TearDown deletes it by hand, between the exit command and
    // ExitInstance.
    CUlvoMainFrame* frame_ = nullptr;
};

// The dialog is modal, so its part of the test is put into dialogAction beforehand and runs while
// the dialog is up. It leaves its findings in local variables, which are checked after the menus
// have been clicked through and the dialog is closed.
TEST_P(ShellCommandsJourney, TwoRecipesGoThroughTheDatabaseMenuWithOneConfirmation)
{
    const std::vector<long> recipes = UserRecipes();
    ASSERT_EQ(recipes.size(), 2u);
    // Every table that holds a part of a recipe, by the column naming it.
    const std::vector<std::wstring> tables = {
        L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM Recipe WHERE RecipeKey = ?",
        L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = ?",
        L"SELECT COUNT(*) AS N FROM BaseFoodMeasure WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM BaseFoodUserCode WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM BaseFoodMemo WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData WHERE NutrientRefNum = ?",
        L"SELECT COUNT(*) AS N FROM LabelOption WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM LabelPageLayout WHERE PrimaryKey = ?",
        L"SELECT COUNT(*) AS N FROM DocumentAuditTrail WHERE PrimaryKey = ?",
    };
    // Index 2 is the RecipeItem query. Without items at the start, a count of 0 after the deletion
    // would prove nothing.
    for (const long key : recipes)
        ASSERT_GT(Count(tables[2], key), 0) << "the fixture's recipes have items";

    // The answer env_ gives to the confirmation; with a No nothing would be deleted.
    env_->messageAnswer = mfc::IDYES;
    int rowsShown = -1;
    // -1 means that the deletion has not been reached yet. The wait after the menu click ends when
    // this becomes 0 or more.
    int rowsAfter = -1;
    // The delete dialog as it comes up on the screen.
    env_->dialogAction = [&](mfc::CDialog& shown) {
        // An ASSERT inside the lambda returns from the lambda alone. If the wrong dialog comes up,
        // rowsAfter stays -1 and the wait at the end runs out.
        auto* dialog = dynamic_cast<CDeleteDocumentDlg*>(&shown);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete Recipes"));
        CSelectBaseFoodTreeReportControl* tree = dialog->GetTreeControl();
        rowsShown = tree->GetRowCount();
        // Both recipes chosen.
        for (int i = 0; i < tree->GetRowCount(); ++i) {
            // Depth 0 is the row of an item itself; rows nested under it are left out of the
            // selection.
            CXTPReportRow* row = tree->GetRows()->GetAt(i);
            if (row->GetTreeDepth() == 0)
                tree->GetSelectedRows()->Add(row);
        }
        // The rows were added to the selection directly and not by clicks, so a repaint is asked
        // for and given time before the picture is taken.
        tree->viewport()->update();
        QTest::qWait(150);
        ExpectControlsInside(dialog);
        SaveShot(dialog, QStringLiteral("delete-recipes-chosen"));
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Delete"));
        // The confirmation comes up during this click and is answered with messageAnswer.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(150);
        // Read while the dialog is still open: Delete leaves it up with the shortened list, and
        // after Close the tree may no longer be used.
        rowsAfter = tree->GetRowCount();
        SaveShot(dialog, QStringLiteral("delete-recipes-done"));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
    };
    // Database > Delete > Recipe..., clicked in the menus.
    QMenu* database = nullptr;
    // Goes by the caption on the menu bar, ampersand included. The menu's own action then gives
    // the place to click, so the menu opens as it would under the user's mouse.
    for (QAction* action : frame_->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Database"))
            database = action->menu();
    }
    ASSERT_NE(database, nullptr);
    QTest::mouseClick(frame_->menuBar(), Qt::LeftButton, {},
                      frame_->menuBar()->actionGeometry(database->menuAction()).center());
    QTRY_VERIFY_WITH_TIMEOUT(database->isVisible(), 3000);
    QAction* deleteEntry = Entry(database, QStringLiteral("&Delete"));
    ASSERT_NE(deleteEntry, nullptr);
    // A click on an entry that has a submenu opens the submenu, which the next lines wait for.
    ClickEntry(database, deleteEntry);
    QMenu* deleteMenu = deleteEntry->menu();
    ASSERT_NE(deleteMenu, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(deleteMenu->isVisible(), 3000);
    SaveShot(frame_, QStringLiteral("delete-menu"));
    QAction* recipeEntry = Entry(deleteMenu, QStringLiteral("&Recipe..."));
    ASSERT_NE(recipeEntry, nullptr);
    ASSERT_TRUE(recipeEntry->isEnabled());
    ClickEntry(deleteMenu, recipeEntry);
    // Waits for the dialog's part to get past the deletion, with a generous limit.
    QTRY_VERIFY_WITH_TIMEOUT(rowsAfter >= 0, 30000);
    // The lambda refers to this test's local variables, so it is taken away before they go out of
    // scope; TearDown still runs the program after that.
    env_->dialogAction = {};
    QTest::qWait(100);

    EXPECT_EQ(rowsShown, 2);
    EXPECT_EQ(rowsAfter, 0);
    // SetUp emptied the list, so this counts the deletion's own messages: two would mean that each
    // recipe was confirmed separately.
    ASSERT_EQ(env_->messages.size(), 1u) << "one confirmation for both";
    EXPECT_EQ(env_->messages.front(), "This will permanently remove the items from the database.\nAre you "
                                      "sure you want to delete these items?");
    EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().headline << " " << env_->errors.front().details;
    EXPECT_TRUE(UserRecipes().empty());
    // Two recipes against eleven statements make 22 counts. A statement that could not be read
    // gives -1 and fails here as well.
    for (const long key : recipes) {
        for (const std::wstring& sql : tables)
            EXPECT_EQ(Count(sql, key), 0) << key << " " << std::string(sql.begin(), sql.end());
    }
}

// The test puts another user's lock on the first recipe, so the deletion stops at a message. The
// handler uses that moment to press Cancel on the progress window, and the second recipe must then
// be left alone. The command is routed directly, since the way through the menus has its own test
// above.
TEST_P(ShellCommandsJourney, CancellingTheProgressLeavesTheItemsNotYetDeleted)
{
    const std::vector<long> recipes = UserRecipes();
    ASSERT_EQ(recipes.size(), 2u);
    std::vector<std::string> messages;
    bool cancelled = false;
    // The first item is in use elsewhere: while the user reads that, they
    // press Cancel on the progress window.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        // Takes the place of env_'s recorder for this test, so the confirmation and the in-use
        // message land in this vector and not in env_->messages.
        messages.push_back(request.text);
        // rfind with position 0 tests whether the text begins so; the rest of the message is left
        // open.
        if (request.text.rfind("This record is in use by another user", 0) == 0) {
            // The program creates the progress window itself and hands out no pointer to it, so it
            // is looked up among the application's top-level windows.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* progress = dynamic_cast<CProgressDlg*>(window);
                    progress != nullptr && progress->isVisible()) {
                    EXPECT_EQ(progress->GetStatusText().rfind("Deleting record 1 of 2", 0), 0u)
                        << progress->GetStatusText();
                    SaveShot(progress, QStringLiteral("delete-progress"));
                    // The click falls inside the message about record 1, before record 2 is begun.
                    // That is the moment at which Cancel can still spare the second recipe.
                    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL")),
                                      Qt::LeftButton);
                    cancelled = progress->WasCancelled();
                }
            }
        }
        // Yes lets the confirmation through; the in-use message gets the same answer.
        return mfc::IDYES;
    });
    long first = -1;
    int rowsAfter = -1;
    env_->dialogAction = [&](mfc::CDialog& shown) {
        auto* dialog = dynamic_cast<CDeleteDocumentDlg*>(&shown);
        ASSERT_NE(dialog, nullptr);
        CSelectBaseFoodTreeReportControl* tree = dialog->GetTreeControl();
        for (int i = 0; i < tree->GetRowCount(); ++i)
            tree->GetSelectedRows()->Add(tree->GetRows()->GetAt(i));
        // The lock has to be on the item the deletion takes first. Were it on the second, the
        // first would be gone before the message, and with it the chance to press Cancel, came up.
        first = tree->GetSelectedItemData(0)->GetKey();
        // The user and workstation names differ from the program's own, so the row reads as
        // somebody else's lock. It is written through the test's connection while the dialog is
        // open.
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, ?, ?, 2)",
            {ado::Variant::FromI4(static_cast<std::int32_t>(first)),
             ado::Variant::FromString(L"someone else"), ado::Variant::FromString(L"elsewhere")});
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        QTest::qWait(100);
        rowsAfter = tree->GetRowCount();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    };
    // The test counts on this call returning after the dialog has closed: dialogAction is cleared
    // on the next line and no wait follows.
    mfc::RouteCommand(frame_, shell::ID_DELETE_RECIPE);
    env_->dialogAction = {};
    // The environment's recorder again.
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        // From here on boxes are recorded in env_ again. The handler before this one refers to
        // local variables of the test and must not outlive them, as TearDown still sends the exit
        // command.
        env_->messages.push_back(request.text);
        return env_->messageAnswer;
    });

    // The confirmation and the in-use message. A third would mean that the deletion went on after
    // Cancel.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("This will permanently remove the items", 0), 0u);
    EXPECT_TRUE(cancelled);
    // Neither went: the first is in use, the second was not reached.
    EXPECT_EQ(UserRecipes(), recipes);
    // The list in the dialog agrees with the database: both rows are still there.
    EXPECT_EQ(rowsAfter, 2);
    EXPECT_GT(first, 0);
}

// Follows one small file from the dialog to the program: the file's name must reach the
// preferences, and its content must become the current nutrient selection.
TEST_P(ShellCommandsJourney, NutrientsToViewModifyTakesTheChosenFile)
{
    const std::string file = env_->Path("two.nut");
    {
        // The block closes the file at its end, so the content is on the disk before the dialog
        // reads it.
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[1]\r\n0\r\n17\r\n");
    }
    bool shown = false;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* nutrients = dynamic_cast<CNutrientsToViewDialog*>(&dialog);
        ASSERT_NE(nutrients, nullptr);
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nutrients));
        QTest::qWait(150);
        ExpectControlsInside(nutrients);
        SaveShot(nutrients, QStringLiteral("nutrients-to-view"));
        // The file is handed to the dialog directly, without going through a file chooser; the
        // click on OK then makes it the program's choice.
        nutrients->SetCurrentFile(file);
        auto* ok = nutrients->findChild<QPushButton*>(QStringLiteral("IDC_NTV_OK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    QMenu* menu = nullptr;
    for (QAction* action : frame_->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Nutrients to View"))
            menu = action->menu();
    }
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(frame_->menuBar(), Qt::LeftButton, {},
                      frame_->menuBar()->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 3000);
    QAction* modify = Entry(menu, QStringLiteral("&Modify..."));
    ASSERT_NE(modify, nullptr);
    ASSERT_TRUE(modify->isEnabled());
    ClickEntry(menu, modify);
    // shown is set as soon as the dialog's part begins, so this tells a menu entry that opens
    // nothing from a dialog with a wrong result.
    QTRY_VERIFY_WITH_TIMEOUT(shown, 10000);
    env_->dialogAction = {};
    QTest::qWait(100);

    EXPECT_EQ(app_->GetPreferences()->SelectedNutrientsToViewFileName, file);
    const CNutrientSelection& selection = app_->GetNutrientsToView();
    ASSERT_EQ(selection.GetCount(), 2);
    EXPECT_EQ(selection.GetNutrientKey(0), 0);
    EXPECT_EQ(selection.GetNutrientKey(1), 17);
    EXPECT_EQ(selection.GetPrimaryCount(), 1);
}

// Opens a recipe so that the export has a document to work on, clicks the toolbar button, and
// answers the file dialog through a runner. The file written and the closing message are then
// checked.
TEST_P(ShellCommandsJourney, ExportReportFromTheToolbarWritesTheRecipesReport)
{
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        conn_, L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 2 AND Description = ?", ado::adLockReadOnly,
        {ado::Variant::FromString(L"Apple butter")});
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t key = 0;
    rs->GetValue(L"PrimaryKey").ToInt64(key);
    // The key is made of the primary key, yield key 1 and data type 2, the type the query above
    // asks for.
    ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)), nullptr);
    QTest::qWait(100);

    const QString chosen = QString::fromStdString(env_->Path("apple.report"));
    bool shown = false;
    // Stands in for the file dialog's modal loop: it shows the dialog for the picture, selects the
    // file, and returns what the loop would have returned. The program then reads the chosen file
    // from the dialog itself.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
        shown = true;
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(150);
        SaveShot(&dialog, QStringLiteral("export-report-sections"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Report Sections"));
        dialog.selectFile(chosen);
        dialog.hide();
        return mfc::IDOK;
    });
    auto* button =
        frame_->findChild<QToolButton*>(QStringLiteral("CommandBarButton%1").arg(shell::ID_EXPORT_REPORT));
    ASSERT_NE(button, nullptr);
    // The button may still be disabled just after the recipe has opened, and a click on a disabled
    // button would do nothing.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 3000);
    // The button's own part, left of its arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    // The runner refers to local variables of the test, so it is removed once it has been used.
    SetFileDialogRunner({});

    // The name chosen was apple.report, but the text report is looked for under apple.txt: the
    // base name is kept and the extension is that of the text format.
    QFile written(QString::fromStdString(env_->Path("apple.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("Recipe: Apple butter"));
    EXPECT_EQ(env_->messages, std::vector<std::string>{"Export completed successfully"});
}

// Runs the four tests above on both engines, eight runs in all. Tests of a fixture derived from
// this one belong to a suite of their own and are not covered here.
INSTANTIATE_TEST_SUITE_P(Backends, ShellCommandsJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// File > Exit and Close All with modified and unchanged documents and their
// report windows open: every save question comes before any window closes;
// Cancel at any of them, or a save that fails, ends the command with every
// window open and every change kept; No leaves that document's changes
// unsaved; Yes saves it.
class ExitAndCloseAllJourney : public ShellCommandsJourney
{
protected:
    // Called from the base SetUp, before InitInstance. These are the commands and report windows
    // that OpenReports later looks for in the Reports menu.
    void InstallWindows() override
    {
        app_->AddCommandTarget(std::make_unique<CRecipeCardCommands>());
        app_->AddCommandTarget(std::make_unique<CGraphReportCommands>());
        InstallRecipeReport(*app_);
        InstallIngredientReport(*app_);
        InstallLabelView(*app_);
        InstallAdditionalReports(*app_);
    }

    // Finds the food by type and exact description, 2 for a recipe and 1 for an ingredient, and
    // opens it as a selection dialog's result would be opened. It returns nullptr when there is no
    // such food or when the count of opened items is not 1.
    CBaseFoodDocument* Open(int type, const std::wstring& name)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = ? AND Description = ?",
            ado::adLockReadOnly, {ado::Variant::FromI4(type), ado::Variant::FromString(name)});
        std::int64_t key = 0;
        if (rs == nullptr || rs->GetEndOfFile())
            return nullptr;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        if (app_->OpenSelectedItems({CItemKey(static_cast<int>(key), 1, type)}, type) != 1)
            return nullptr;
        QTest::qWait(100);
        // The document just opened is taken to be the active one, so nothing else may be activated
        // between the opening and this line.
        return dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    }

    // Report windows of the active recipe, from its Reports menu.
    void OpenReports(int count)
    {
        QMenu* reports = nullptr;
        for (QAction* action : frame_->menuBar()->actions()) {
            if (action->text() == QStringLiteral("Re&ports"))
                reports = action->menu();
        }
        ASSERT_NE(reports, nullptr);
        // As opening it shows it.
        emit reports->aboutToShow();
        // Kept because a report window that opens becomes the active one in its place.
        mfc::CMDIChildWnd* recipe = frame_->MDIGetActive();
        int opened = 0;
        for (QAction* action : reports->actions()) {
            if (opened == count)
                break;
            // Entries ending in dots ask for something first and would stop the test at a dialog;
            // separators, disabled entries and submenus open no window by themselves.
            if (action->isSeparator() || !action->isEnabled() ||
                action->text().endsWith(QStringLiteral("...")) || action->menu() != nullptr)
                continue;
            // An entry counts when it raises the number of visible windows. One that opens nothing
            // is passed over and the next is tried.
            const std::size_t before = Windows();
            // A report is made for the active recipe, so the recipe is brought back to the front
            // before the entry is triggered.
            recipe->ActivateFrame(true);
            QApplication::processEvents();
            action->trigger();
            QTest::qWait(150);
            if (Windows() > before)
                ++opened;
        }
        ASSERT_EQ(opened, count) << "the recipe's Reports menu opened fewer windows";
        recipe->ActivateFrame(true);
    }

    // Counts the child windows on view; one that has been hidden but not yet deleted is left out.
    std::size_t Windows() const
    {
        std::size_t shown = 0;
        for (mfc::CMDIChildWnd* child : frame_->GetChildFrames())
            shown += child->isVisible() ? 1 : 0;
        return shown;
    }

    // Alt+F and the entry, by the keyboard.
    void FileCommand(const QString& entry)
    {
        // A failure in a helper would otherwise leave just the helper. The macro carries it out of
        // this function, and the callers use it again to end the test.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        Press(Qt::Key_F, Qt::AltModifier);
        ASSERT_NO_FATAL_FAILURE(ChooseByArrows(entry));
        QTest::qWait(100);
        // Objects given to deleteLater wait for the outer event loop, which a test body does not
        // return to. Sending these events here really deletes the closed windows and documents
        // before anything is counted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads the notes from the database and not from the open document, so unsaved text does not
    // show. A missing or null memo gives an empty string.
    std::wstring SavedNotes(const std::wstring& recipe)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_,
            L"SELECT m.Memo AS Notes FROM BaseFoodMemo m JOIN BaseFoodName n ON n.PrimaryKey = m.PrimaryKey "
            L"WHERE n.Type = 2 AND n.Description = ?",
            ado::adLockReadOnly, {ado::Variant::FromString(recipe)});
        std::wstring notes;
        if (rs != nullptr && !rs->GetEndOfFile() && !rs->GetValue(L"Notes").IsEmptyOrNull())
            notes = rs->GetValue(L"Notes").String();
        return notes;
    }
};

// One long journey, because the steps build on each other: six cancelled commands must leave all
// as it was, then a failed save ends Exit halfway, then Close All finishes what is left, and a
// last Exit ends the program.
TEST_P(ExitAndCloseAllJourney, CancelAtAnySaveQuestionClosesNothingAndNoOrYesDecideOnlyTheirOwnDocument)
{
    CBaseFoodDocument* appleButter = Open(2, L"Apple butter");
    ASSERT_NE(appleButter, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenReports(3));
    CBaseFoodDocument* pasta = Open(2, L"Pasta, Large");
    ASSERT_NE(pasta, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenReports(2));
    ASSERT_NE(Open(1, L"Butter, salted"), nullptr);
    CBaseFoodDocument* apples = Open(1, L"Apples, raw, with skin");
    ASSERT_NE(apples, nullptr);
    // Three changed documents, asked about in the order they were opened;
    // the butter stays unchanged.
    appleButter->GetBaseFood()->SetNotes("Stir well");
    // The notes were changed on the food itself and not through a window, so the document is
    // marked as modified by hand.
    appleButter->SetModifiedFlag(true);
    pasta->GetBaseFood()->SetNotes("Salt the water");
    pasta->SetModifiedFlag(true);
    apples->GetBaseFood()->SetUserCode("APL");
    apples->SetModifiedFlag(true);
    const std::size_t windows = Windows();
    // Apple butter with three reports, the pasta with two, and the two ingredients: 4 + 3 + 1 + 1
    // = 9.
    ASSERT_EQ(windows, 9u);
    // In the order of opening. The butter was opened before the apples but is unchanged, so no
    // question stands for it.
    const std::string questions[] = {"Save changes to Recipe: Apple butter?",
                                     "Save changes to Recipe: Pasta, Large?",
                                     "Save changes to Ingredient: Apples, raw, with skin?"};

    // The handler takes one answer from the front for each save question, so the order here is the
    // order of the questions.
    std::deque<int> answers;
    std::vector<std::string> asked;
    // Runs parallel to asked: entry i is the number of windows on view when question i came up.
    std::vector<std::size_t> windowsWhenAsked;
    // The environment's recorder again when the journey ends, however it ends.
    struct Recorder
    {
        CAppEnvironment& env;
        // Runs on the way out of the test, after a failed ASSERT too, and so before TearDown sends
        // the exit command. By then the handler below, which refers to this test's local
        // variables, has been replaced.
        ~Recorder()
        {
            // env is a reference, so &env is the address of the environment and not of this
            // short-lived object; the new handler stays valid after the Recorder is gone.
            mfc::SetMessageBoxHandler([recorded = &env](mfc::MessageBoxRequest& request) {
                recorded->messages.push_back(request.text);
                return recorded->messageAnswer;
            });
        }
    } recorder{*env_};
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        // Boxes other than save questions go to env_->messages, where the failed save is looked
        // for later.
        if (request.text.rfind("Save changes to", 0) != 0) {
            env_->messages.push_back(request.text);
            return mfc::IDOK;
        }
        asked.push_back(request.text);
        windowsWhenAsked.push_back(Windows());
        if (answers.empty()) {
            // A question too many is reported and answered with Cancel, so the command stops and
            // does not go on closing windows.
            ADD_FAILURE() << "unexpected question " << request.text;
            return mfc::IDCANCEL;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    const struct
    {
        const char* entry;
        // The length of the list is also the number of questions expected. With No, No, Cancel the
        // command has to stop at question 3, and with Cancel alone at question 1.
        std::vector<int> answers;
    } cancelled[] = {
        // Cancel at the first, the second and the last question.
        {"E&xit", {mfc::IDCANCEL}},
        {"Close A&ll", {mfc::IDNO, mfc::IDCANCEL}},
        {"E&xit", {mfc::IDNO, mfc::IDNO, mfc::IDCANCEL}},
        {"Close A&ll", {mfc::IDCANCEL}},
        {"E&xit", {mfc::IDNO, mfc::IDCANCEL}},
        {"Close A&ll", {mfc::IDNO, mfc::IDNO, mfc::IDCANCEL}},
    };
    for (const auto& step : cancelled) {
        SCOPED_TRACE(std::string(step.entry) + " cancelled at question " +
                     std::to_string(step.answers.size()));
        answers.assign(step.answers.begin(), step.answers.end());
        asked.clear();
        windowsWhenAsked.clear();
        ASSERT_NO_FATAL_FAILURE(FileCommand(QString::fromLatin1(step.entry)));
        ASSERT_EQ(asked.size(), step.answers.size()) << "Cancel did not end the command at once";
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i], questions[i]);
            // Still 9 at the later questions as well: a No to the first document must not close
            // its windows while the others are yet to be asked about.
            EXPECT_EQ(windowsWhenAsked[i], windows) << "a window closed before question " << i + 1;
        }
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_EQ(Windows(), windows);
        EXPECT_EQ(app_->CountOpenDocuments(), 4);
        // A No followed by Cancel discards nothing: the documents already answered No are still
        // modified, which lets the next round ask the same questions again.
        EXPECT_TRUE(appleButter->IsModified() && pasta->IsModified() && apples->IsModified());
    }
    EXPECT_NE(SavedNotes(L"Apple butter"), L"Stir well");

    // Yes saves the first; the pasta's save fails (its user code is the
    // apple butter's): the command stops there with every window open.
    pasta->GetBaseFood()->SetUserCode("AB1");
    // Two answers for three modified documents: the pasta's save fails, so the question about the
    // apples must not come.
    answers = {mfc::IDYES, mfc::IDYES};
    asked.clear();
    windowsWhenAsked.clear();
    env_->messages.clear();
    ASSERT_NO_FATAL_FAILURE(FileCommand(QStringLiteral("E&xit")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(windowsWhenAsked, std::vector<std::size_t>(2, windows));
    EXPECT_TRUE(std::any_of(env_->messages.begin(), env_->messages.end(), [](const std::string& text) {
        return text.rfind("The user code 'AB1' is already in use", 0) == 0;
    })) << "the failed save said nothing";
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(Windows(), windows);
    // The save that succeeded stands, although the command as a whole was stopped by the next
    // document.
    EXPECT_FALSE(appleButter->IsModified());
    EXPECT_EQ(SavedNotes(L"Apple butter"), L"Stir well");
    EXPECT_TRUE(pasta->IsModified());
    EXPECT_TRUE(apples->IsModified());

    // No to both that are left: Close All closes every window; nothing of
    // theirs was saved.
    answers = {mfc::IDNO, mfc::IDNO};
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(FileCommand(QStringLiteral("Close A&ll")));
    // Starts at the second question: the apple butter was saved in the step before and is no
    // longer asked about.
    EXPECT_EQ(asked, std::vector<std::string>(std::begin(questions) + 1, std::end(questions)));
    EXPECT_EQ(Windows(), 0u);
    EXPECT_EQ(app_->CountOpenDocuments(), 0);
    EXPECT_NE(SavedNotes(L"Pasta, Large"), L"Salt the water");
    // The apples' changed code would show up here had No saved it after all.
    EXPECT_EQ(QueryCount(L"SELECT COUNT(*) AS N FROM BaseFoodUserCode WHERE UserCode = 'APL'"), 0);

    // A changed document answered No at Exit: the program ends.
    CBaseFoodDocument* again = Open(2, L"Apple butter");
    ASSERT_NE(again, nullptr);
    // The flag alone is enough to bring up the question; the content need not differ.
    again->SetModifiedFlag(true);
    answers = {mfc::IDNO};
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(FileCommand(QStringLiteral("E&xit")));
    EXPECT_EQ(asked.size(), 1u);
    // The window is hidden, not deleted, so it can still be asked here, and TearDown deletes it.
    EXPECT_FALSE(frame_->isVisible());
}

// The derived fixture is a suite of its own for GoogleTest and needs its own instantiation. It
// runs its own test on both engines and does not repeat the base fixture's tests.
INSTANTIATE_TEST_SUITE_P(Backends, ExitAndCloseAllJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// A start whose connection file is missing: the user picks one in the
// "Select UDL File" dialog, is told the connection changed, and the program
// runs on that database.
class ConnectionFileJourney : public korvana::test::BackendTest
{
};

// Uses CKorvanaApp itself and not CJourneyApp, because the program's own way of finding its
// connection is what is tested. There is no shared fixture, so the settings, the answers and the
// closing down are done in the test.
TEST_P(ConnectionFileJourney, AMissingConnectionFileIsChosenAtStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    _ConnectionPtr connection = Connect();
    korvana::db::BuildDatabase(connection, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    // The start looks at a SQLite file as it is on the disk before opening it.
    if (GetParam() == Backend::SQLite)
        connection->Execute(L"PRAGMA wal_checkpoint(TRUNCATE)");
    CAppEnvironment env;
    // Taken apart so that the same database can be described again under the key names of the
    // connection file.
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    const std::string file = env.Path("chosen.udl");
    {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Declared after the file, so it is destroyed first and writes out its buffer while the
        // file is still open.
        QTextStream text(&out);
        if (GetParam() == Backend::SQLite) {
            text << "Provider=SQLite\nData Source="
                 << QString::fromStdWString(test.GetOr(L"data source", L"")) << "\n";
        } else {
            // The parsed server, database and user id become Data Source, Initial Catalog and User
            // ID. The password is left out on purpose of the test: it is typed into the dialog
            // further down.
            text << "Provider=PostgreSQL\nData Source=" << QString::fromStdWString(test.GetOr(L"server", L""))
                 << "\nPort=" << QString::fromStdWString(test.GetOr(L"port", L""))
                 << "\nInitial Catalog=" << QString::fromStdWString(test.GetOr(L"database", L""))
                 << "\nUser ID=" << QString::fromStdWString(test.GetOr(L"user id", L"")) << "\n";
        }
    }
    // gone.udl is not created anywhere in the test, so the start has to report it and ask for
    // another file.
    env.WriteIni({{"UsesUDLFileConnection", "1"}, {"UDLFilePathString", env.Path("gone.udl")}});
    const std::string password = QString::fromStdWString(test.GetOr(L"password", L"")).toStdString();
    env.dialogAction = [&](mfc::CDialog& dialog) {
        // Answers the password dialog if one comes up. OnOK is called directly, without a click.
        dialog.SetDlgItemText(IDC_UDL_PASSWORD, password);
        dialog.OnOK();
    };
    bool shown = false;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
        shown = true;
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(150);
        SaveShot(&dialog, QStringLiteral("select-udl-file"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select UDL File"));
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Select"));
        dialog.selectFile(QString::fromStdString(file));
        dialog.hide();
        return mfc::IDOK;
    });
    CKorvanaApp app;
    // The result is kept, so that the runner, which refers to local variables, is removed before
    // the ASSERT on it can end the test.
    const bool started = app.InitInstance();
    SetFileDialogRunner({});
    EXPECT_TRUE(shown);
    ASSERT_TRUE(started) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_EQ(app.IsConnected(), 1);
    // The missing file is said before another is asked for, then the change.
    ASSERT_EQ(env.messages.size(), 2u);
    EXPECT_NE(env.messages.front().find("\"" + env.Path("gone.udl") + "\", which does not exist"),
              std::string::npos)
        << env.messages.front();
    EXPECT_EQ(env.messages.back(), "The database connection has been changed.");
    EXPECT_EQ(app.GetPreferences()->UDLFilePathString, file);
    if (QWidget* window = app.GetMainWidget()) {
        // The same order as the fixture's TearDown above: exit command, delete the window, clear
        // the pointer, and after that ExitInstance.
        mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
        delete window;
        app.m_pMainWnd = nullptr;
    }
    app.ExitInstance();
    // Written with the machine settings at the end of the session.
    QFile ini(QString::fromStdString(env.IniPath()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Looks for the file name alone, so the way the ini file writes the path does not matter.
    EXPECT_TRUE(ini.readAll().contains("chosen.udl"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionFileJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
