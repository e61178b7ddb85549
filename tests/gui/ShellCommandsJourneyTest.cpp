// The shell's commands the user's way on a real display, on both database
// engines. Database > Delete > Recipe... from the main window's menu bar
// opens the delete dialog with the user's recipes; both are selected and
// deleted with one confirmation, and neither is left in any table the
// program keeps a recipe in. Nutrients to View > Modify... takes the nutrient
// file chosen in its dialog. The dialogs' pictures are saved.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/Frames.h"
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

#include <memory>
#include <string>
#include <vector>

namespace {

using korvana::test::Backend;

class CJourneyApp : public CKorvanaApp
{
public:
    std::wstring connection;

    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// The entry of the menu whose text is the caption.
QAction* Entry(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

// Opens the menu at the screen and clicks the entry, as the user does.
void ClickEntry(QMenu* menu, QAction* action)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(50);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

class ShellCommandsJourney : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CJourneyApp>();
        app_->connection = Database().ConnectionString();
        app_->AddCommandTarget(std::make_unique<CSearchCommands>());
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        // The user's two recipes.
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        env_->messages.clear();
    }
    void TearDown() override
    {
        if (app_ != nullptr) {
            if (frame_ != nullptr) {
                mfc::RouteCommand(frame_, shell::ID_APP_EXIT);
                delete frame_;
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    long Count(const std::wstring& sql, long key)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(conn_, sql, ado::adLockReadOnly,
                                                     {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        std::int64_t value = -1;
        if (rs != nullptr && !rs->GetEndOfFile())
            rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }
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

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CJourneyApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
};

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
    for (const long key : recipes)
        ASSERT_GT(Count(tables[2], key), 0) << "the fixture's recipes have items";

    env_->messageAnswer = mfc::IDYES;
    int rowsShown = -1;
    int rowsAfter = -1;
    // The delete dialog as it comes up on the screen.
    env_->dialogAction = [&](mfc::CDialog& shown) {
        auto* dialog = dynamic_cast<CDeleteDocumentDlg*>(&shown);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete Recipes"));
        CSelectBaseFoodTreeReportControl* tree = dialog->GetTreeControl();
        rowsShown = tree->GetRowCount();
        // Both recipes chosen.
        for (int i = 0; i < tree->GetRowCount(); ++i) {
            CXTPReportRow* row = tree->GetRows()->GetAt(i);
            if (row->GetTreeDepth() == 0)
                tree->GetSelectedRows()->Add(row);
        }
        tree->viewport()->update();
        QTest::qWait(150);
        ExpectControlsInside(dialog);
        SaveShot(dialog, QStringLiteral("delete-recipes-chosen"));
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Delete"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(150);
        rowsAfter = tree->GetRowCount();
        SaveShot(dialog, QStringLiteral("delete-recipes-done"));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
    };
    // Database > Delete > Recipe..., clicked in the menus.
    QMenu* database = nullptr;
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
    ClickEntry(database, deleteEntry);
    QMenu* deleteMenu = deleteEntry->menu();
    ASSERT_NE(deleteMenu, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(deleteMenu->isVisible(), 3000);
    SaveShot(frame_, QStringLiteral("delete-menu"));
    QAction* recipeEntry = Entry(deleteMenu, QStringLiteral("&Recipe..."));
    ASSERT_NE(recipeEntry, nullptr);
    ASSERT_TRUE(recipeEntry->isEnabled());
    ClickEntry(deleteMenu, recipeEntry);
    QTRY_VERIFY_WITH_TIMEOUT(rowsAfter >= 0, 30000);
    env_->dialogAction = {};
    QTest::qWait(100);

    EXPECT_EQ(rowsShown, 2);
    EXPECT_EQ(rowsAfter, 0);
    ASSERT_EQ(env_->messages.size(), 1u) << "one confirmation for both";
    EXPECT_EQ(env_->messages.front(), "This will permanently remove the items from the database.\nAre you "
                                      "sure want to delete these items?");
    EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().headline << " " << env_->errors.front().details;
    EXPECT_TRUE(UserRecipes().empty());
    for (const long key : recipes) {
        for (const std::wstring& sql : tables)
            EXPECT_EQ(Count(sql, key), 0) << key << " " << std::string(sql.begin(), sql.end());
    }
}

TEST_P(ShellCommandsJourney, CancellingTheProgressLeavesTheItemsNotYetDeleted)
{
    const std::vector<long> recipes = UserRecipes();
    ASSERT_EQ(recipes.size(), 2u);
    std::vector<std::string> messages;
    bool cancelled = false;
    // The first item is in use elsewhere: while the user reads that, they
    // press Cancel on the progress window.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        if (request.text.rfind("This record is in use by another user", 0) == 0) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* progress = dynamic_cast<CProgressDlg*>(window);
                    progress != nullptr && progress->isVisible()) {
                    EXPECT_EQ(progress->GetStatusText().rfind("Deleting record 1 of 2", 0), 0u)
                        << progress->GetStatusText();
                    SaveShot(progress, QStringLiteral("delete-progress"));
                    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL")),
                                      Qt::LeftButton);
                    cancelled = progress->WasCancelled();
                }
            }
        }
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
        first = tree->GetSelectedItemData(0)->GetKey();
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, ?, ?, 2)",
            {ado::Variant::FromI4(static_cast<std::int32_t>(first)),
             ado::Variant::FromString(L"someone else"), ado::Variant::FromString(L"elsewhere")});
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        QTest::qWait(100);
        rowsAfter = tree->GetRowCount();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    };
    mfc::RouteCommand(frame_, shell::ID_DELETE_RECIPE);
    env_->dialogAction = {};
    // The environment's recorder again.
    mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
        env_->messages.push_back(request.text);
        return env_->messageAnswer;
    });

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("This will permanently remove the items", 0), 0u);
    EXPECT_TRUE(cancelled);
    // Neither went: the first is in use, the second was not reached.
    EXPECT_EQ(UserRecipes(), recipes);
    EXPECT_EQ(rowsAfter, 2);
    EXPECT_GT(first, 0);
}

TEST_P(ShellCommandsJourney, NutrientsToViewModifyTakesTheChosenFile)
{
    const std::string file = env_->Path("two.nut");
    {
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

TEST_P(ShellCommandsJourney, ExportReportFromTheToolbarWritesTheRecipesReport)
{
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        conn_, L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 2 AND Description = ?", ado::adLockReadOnly,
        {ado::Variant::FromString(L"Apple butter")});
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t key = 0;
    rs->GetValue(L"PrimaryKey").ToInt64(key);
    ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)), nullptr);
    QTest::qWait(100);

    const QString chosen = QString::fromStdString(env_->Path("apple.report"));
    bool shown = false;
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
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 3000);
    // The button's own part, left of its arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    SetFileDialogRunner({});

    QFile written(QString::fromStdString(env_->Path("apple.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("Recipe: Apple butter"));
    EXPECT_EQ(env_->messages, std::vector<std::string>{"Export completed successfully"});
}

INSTANTIATE_TEST_SUITE_P(Backends, ShellCommandsJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// A start whose connection file is missing: the user picks one in the
// "Select UDL File" dialog, is told the connection changed, and the program
// runs on that database.
class ConnectionFileJourney : public korvana::test::BackendTest
{
};

TEST_P(ConnectionFileJourney, AMissingConnectionFileIsChosenAtStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    _ConnectionPtr connection = Connect();
    korvana::db::BuildDatabase(connection, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    CAppEnvironment env;
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    const std::string file = env.Path("chosen.udl");
    {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QTextStream text(&out);
        if (GetParam() == Backend::SQLite) {
            text << "Provider=SQLite\nData Source="
                 << QString::fromStdWString(test.GetOr(L"data source", L"")) << "\n";
        } else {
            text << "Provider=PostgreSQL\nData Source=" << QString::fromStdWString(test.GetOr(L"server", L""))
                 << "\nPort=" << QString::fromStdWString(test.GetOr(L"port", L""))
                 << "\nInitial Catalog=" << QString::fromStdWString(test.GetOr(L"database", L""))
                 << "\nUser ID=" << QString::fromStdWString(test.GetOr(L"user id", L"")) << "\n";
        }
    }
    env.WriteIni({{"UsesUDLFileConnection", "1"}, {"UDLFilePathString", env.Path("gone.udl")}});
    const std::string password = QString::fromStdWString(test.GetOr(L"password", L"")).toStdString();
    env.dialogAction = [&](mfc::CDialog& dialog) {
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
    const bool started = app.InitInstance();
    SetFileDialogRunner({});
    EXPECT_TRUE(shown);
    ASSERT_TRUE(started) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_EQ(app.IsConnected(), 1);
    EXPECT_EQ(env.messages, std::vector<std::string>{"The database connection has been changed."});
    EXPECT_EQ(app.GetPreferences()->UDLFilePathString, file);
    if (QWidget* window = app.GetMainWidget()) {
        mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
        delete window;
        app.m_pMainWnd = nullptr;
    }
    app.ExitInstance();
    // Written with the machine settings at the end of the session.
    QFile ini(QString::fromStdString(env.IniPath()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("chosen.udl"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionFileJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
