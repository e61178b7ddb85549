// The application's database and maintenance commands against a started
// application on a fixture database on both backends: deleting an item in a
// transaction of its own, Close All, choosing another connection file and
// the report-sections text export.

#include "tests/app/AppEnvironment.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/app/StartedApp.h"
#include "tests/support/TestDatabase.h"

#include "app/ExportFileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/ServerWaitWindow.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ServerWait.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvana::test::Backend;

TEST(ReportSectionsExportPath, ReplacesTheExtensionOfTheFileNameOnly)
{
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/d/report.final", "/d/report.txt"},
        {"/d/report", "/d/report.txt"},
        {"/d/report.txt", "/d/report.txt"},
        {"/d/a.b.c", "/d/a.b.txt"},
        // The dots of a folder are no extension.
        {"/my.dir/report", "/my.dir/report.txt"},
        // A name that only starts with a dot keeps it.
        {"/d/.profile", "/d/.profile.txt"},
        {"report.csv", "report.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CExportFileDialog::SectionsExportPath(c.chosen), c.written) << c.chosen;
}

using DatabaseCommands = korvana::test::StartedApp;

TEST_P(DatabaseCommands, DeleteDocumentRemovesTheWholeItemOrNothingOfIt)
{
    const long pasta = RecipeKey(L"Pasta, Large");
    const long appleButter = RecipeKey(L"Apple butter");
    ASSERT_GT(pasta, 0);
    ASSERT_GT(appleButter, 0);
    const std::vector<long> before = RecipeRows(appleButter);
    ASSERT_GT(before[2], 0) << "the recipe has items";

    // The name row refuses to go: the items deleted before it come back.
    const std::wstring guard = std::to_wstring(appleButter);
    if (GetParam() == Backend::SQLite) {
        conn_->Execute(L"CREATE TRIGGER KeepName BEFORE DELETE ON BaseFoodName WHEN OLD.PrimaryKey = " +
                           guard + L" BEGIN SELECT RAISE(ABORT, 'kept by the test'); END",
                       nullptr, 0);
    } else {
        conn_->Execute(L"CREATE FUNCTION KeepName() RETURNS trigger AS $$ BEGIN IF OLD.PrimaryKey = " +
                           guard +
                           L" THEN RAISE EXCEPTION 'kept by the test'; END IF; RETURN OLD; END $$ "
                           L"LANGUAGE plpgsql",
                       nullptr, 0);
        conn_->Execute(L"CREATE TRIGGER KeepName BEFORE DELETE ON BaseFoodName FOR EACH ROW EXECUTE "
                       L"FUNCTION KeepName()",
                       nullptr, 0);
    }
    _ConnectionPtr connection = app_->OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    EXPECT_FALSE(app_->DeleteDocument(connection, CItemKey(static_cast<int>(appleButter), 1, 2)));
    EXPECT_EQ(RecipeRows(appleButter), before);
    ASSERT_EQ(env_->errors.size(), 1u);
    EXPECT_EQ(env_->errors.front().headline, "Failed to Delete document");
    EXPECT_NE(env_->errors.front().details.find("kept by the test"), std::string::npos)
        << env_->errors.front().details;

    // The next item goes whole on the same connection.
    env_->errors.clear();
    EXPECT_TRUE(app_->DeleteDocument(connection, CItemKey(static_cast<int>(pasta), 1, 2)));
    EXPECT_EQ(RecipeRows(pasta), std::vector<long>(5, 0));
    EXPECT_TRUE(env_->errors.empty());

    // A kind that cannot be deleted deletes nothing and says so; no connection does nothing.
    EXPECT_FALSE(app_->DeleteDocument(connection, CItemKey(static_cast<int>(appleButter), 1, 7)));
    EXPECT_EQ(env_->errors.size(), 1u);
    EXPECT_FALSE(app_->DeleteDocument(nullptr, CItemKey(static_cast<int>(appleButter), 1, 2)));
    EXPECT_EQ(env_->errors.size(), 1u);
    EXPECT_EQ(RecipeRows(appleButter), before);
}

TEST_P(DatabaseCommands, CloseAllWhoseQuestionWasCancelledClosesNothing)
{
    CBaseFoodDocument* pasta = OpenRecipe(RecipeKey(L"Pasta, Large"));
    CBaseFoodDocument* appleButter = OpenRecipe(RecipeKey(L"Apple butter"));
    ASSERT_NE(pasta, nullptr);
    ASSERT_NE(appleButter, nullptr);
    const long butterKey =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 1001");
    ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(butterKey), 1, 1)), nullptr);
    ASSERT_EQ(app_->CountOpenDocuments(), 3);

    appleButter->SetModifiedFlag(true);
    env_->messageAnswer = mfc::IDCANCEL;
    app_->OnCmdMsg(shell::ID_CLOSE_ALL, mfc::CmdMsg::Execute, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One question, for the one changed document; Cancel keeps every window.
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_NE(env_->messages.front().find("Save changes to Recipe: Apple butter?"), std::string::npos);
    EXPECT_EQ(app_->CountOpenDocuments(), 3);
    EXPECT_TRUE(appleButter->IsModified());
    EXPECT_EQ(app_->GetMainWindow()->GetChildFrames().size(), 3u);

    // Answered No this time, it closes without being saved.
    env_->messages.clear();
    env_->messageAnswer = mfc::IDNO;
    EXPECT_EQ(app_->CloseAllDocuments(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app_->CountOpenDocuments(), 0);
    EXPECT_TRUE(app_->GetMainWindow()->GetChildFrames().empty());
    EXPECT_EQ(env_->messages.size(), 1u);
}

TEST_P(DatabaseCommands, AnotherConnectionFileIsKeptOnlyOnceItConnects)
{
    // A connection file of the test database, and one that names nothing.
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    const std::string good = env_->Path("good.udl");
    const std::string bad = env_->Path("bad.udl");
    {
        QFile file(QString::fromStdString(good));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QTextStream out(&file);
        if (GetParam() == Backend::SQLite) {
            // A file the connection file names is looked at first, as it is
            // on the disk: a database of this version.
            _ConnectionPtr connection = Connect();
            connection->Execute(L"INSERT INTO UDatabaseVersion (StructureVersion) VALUES ('9.4.0')");
            connection->Execute(L"PRAGMA wal_checkpoint(TRUNCATE)");
            out << "Provider=SQLite\nData Source=" << QString::fromStdWString(test.GetOr(L"data source", L""))
                << "\n";
        } else {
            out << "Provider=PostgreSQL\nData Source=" << QString::fromStdWString(test.GetOr(L"server", L""))
                << "\nPort=" << QString::fromStdWString(test.GetOr(L"port", L""))
                << "\nInitial Catalog=" << QString::fromStdWString(test.GetOr(L"database", L""))
                << "\nUser ID=" << QString::fromStdWString(test.GetOr(L"user id", L"")) << "\n";
        }
        QFile other(QString::fromStdString(bad));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("; no provider here\n");
    }
    CPreferences& preferences = *app_->GetPreferences();
    preferences.UDLFilePathString = env_->Path("start.udl");
    // The login the file leaves out is entered when asked.
    const std::string password = QString::fromStdWString(test.GetOr(L"password", L"")).toStdString();
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_UDL_PASSWORD, password);
        dialog.OnOK();
    };

    // Cancel: nothing changes.
    std::vector<std::string> titles;
    std::vector<QString> shownFiles;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& dialog) {
        titles.push_back(dialog.windowTitle().toStdString());
        shownFiles.push_back(dialog.selectedFiles().value(0));
        return mfc::IDCANCEL;
    });
    EXPECT_EQ(app_->ChangeConnectionFile(), 0);
    EXPECT_EQ(preferences.UDLFilePathString, env_->Path("start.udl"));
    ASSERT_EQ(titles, std::vector<std::string>{"Select UDL File"});
    EXPECT_EQ(shownFiles.front().toStdString(), env_->Path("start.udl"));

    // A file that does not connect brings the dialog back, starting there.
    std::vector<std::string> chosen{bad, good};
    shownFiles.clear();
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_TRUE(dialog.IsOpenDialog());
        EXPECT_EQ(shown.labelText(QFileDialog::Accept), QStringLiteral("Select"));
        shownFiles.push_back(shown.selectedFiles().value(0));
        if (shownFiles.size() > chosen.size())
            return mfc::IDCANCEL;
        shown.selectFile(QString::fromStdString(chosen[shownFiles.size() - 1]));
        return mfc::IDOK;
    });
    EXPECT_EQ(app_->ChangeConnectionFile(), 1);
    ASSERT_EQ(shownFiles.size(), 2u);
    EXPECT_EQ(shownFiles[1].toStdString(), bad);
    ASSERT_EQ(env_->errors.size(), 1u) << "the bad file is reported";
    EXPECT_EQ(env_->errors.front().headline, "Failed to open the connection file");
    // What is wrong with it is the message, naming it.
    EXPECT_EQ(env_->errors.front().message.rfind("The connection file \"" + bad + "\" names no provider", 0),
              0u)
        << env_->errors.front().message;
    EXPECT_EQ(env_->messages, std::vector<std::string>{"The database connection has been changed."});
    EXPECT_EQ(preferences.UDLFilePathString, good);
    EXPECT_EQ(preferences.UsesUDLFileConnection, 1);
    EXPECT_EQ(app_->IsConnected(), 1);
    // The INI file gets it with the machine settings at exit, not now.
    QFile ini(QString::fromStdString(env_->IniPath()));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("good.udl"));
}

TEST_P(DatabaseCommands, ReportSectionsGoToTheTextFileNamedAfterTheChoice)
{
    CBaseFoodDocument* document = OpenRecipe(RecipeKey(L"Apple butter"));
    ASSERT_NE(document, nullptr);
    CUlvoView* view = app_->FindReportView(document, 2);
    ASSERT_NE(view, nullptr);
    std::string expected;
    view->AppendExportText(expected, 0);
    ASSERT_FALSE(expected.empty());
    expected += "\r\n";

    const QString folder = QString::fromStdString(env_->Path("export.d"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QString> chosen{folder + "/report.final", folder + "/report.final", folder + "/second"};
    std::size_t shown = 0;
    std::vector<std::string> initialNames;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& qtDialog) {
        EXPECT_FALSE(dialog.IsOpenDialog());
        EXPECT_EQ(qtDialog.windowTitle(), QStringLiteral("Export Report Sections"));
        initialNames.push_back(QFileInfo(qtDialog.selectedFiles().value(0)).fileName().toStdString());
        if (shown >= chosen.size())
            return mfc::IDCANCEL;
        qtDialog.selectFile(chosen.at(shown++));
        return mfc::IDOK;
    });
    // The toolbar's Export Report, with the recipe's main view in front.
    app_->OnCmdMsg(shell::ID_EXPORT_REPORT, mfc::CmdMsg::Execute, nullptr);
    QFile written(folder + "/report.txt");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), expected);
    written.close();
    EXPECT_FALSE(QFile::exists(folder + "/report.final.txt"));
    EXPECT_EQ(env_->messages, std::vector<std::string>{"Export completed successfully"});
    EXPECT_EQ(initialNames.front(), "Apple butter");

    // The file that would be replaced is the one asked about; No shows the dialog again.
    env_->messages.clear();
    env_->messageAnswer = mfc::IDNO;
    EXPECT_EQ(app_->ExportReportText(document), CExportFileDialog::kExportToFile);
    ASSERT_EQ(env_->messages.size(), 2u);
    EXPECT_EQ(env_->messages[0],
              (folder + "/report.txt").toStdString() + " already exists.\nDo you want to replace it?");
    EXPECT_TRUE(QFile::exists(folder + "/second.txt"));

    // A file that cannot be written is told, and no success.
    env_->messages.clear();
    env_->messageAnswer = mfc::IDYES;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& qtDialog) {
        qtDialog.selectFile(folder + "/taken.x");
        return mfc::IDOK;
    });
    // A folder stands where the file would go.
    ASSERT_TRUE(QDir().mkpath(folder + "/taken.txt"));
    EXPECT_EQ(app_->ExportReportText(document), 0);
    ASSERT_EQ(env_->messages.size(), 2u);
    EXPECT_EQ(env_->messages[1], "Could not write data to " + (folder + "/taken.txt").toStdString() + ".\n" +
                                     (folder + "/taken.txt").toStdString() +
                                     " could not be written: a folder has its name.");

    // Cancel writes nothing; a document of no report kind is left alone.
    env_->messages.clear();
    SetFileDialogRunner([](CFileDialog&, QFileDialog&) { return mfc::IDCANCEL; });
    EXPECT_EQ(app_->ExportReportText(document), 0);
    EXPECT_EQ(app_->ExportReportText(nullptr), 0);
    EXPECT_TRUE(env_->messages.empty());
}

TEST_P(DatabaseCommands, ExportReportsDropDownCopiesTheActiveViewsText)
{
    CBaseFoodDocument* document = OpenRecipe(RecipeKey(L"Pasta, Large"));
    ASSERT_NE(document, nullptr);
    std::string expected;
    app_->FindReportView(document, 2)->AppendExportText(expected, 0);
    QClipboard* clipboard = QApplication::clipboard();
    const QString saved = clipboard->text();
    clipboard->setText(QStringLiteral("before"));
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_EXPORT_REPORT_TO_CLIPBOARD_MENU);
    const QString copied = clipboard->text();
    clipboard->setText(saved);
    EXPECT_EQ(copied.toStdString(), expected);
    EXPECT_NE(expected.find("Pasta, Large"), std::string::npos);
}

KORVANA_ON_BOTH_BACKENDS(DatabaseCommands);

// Deletes whose statements wait one second at most for what another holds,
// waited on as the program waits (off its thread, the holder looked at).
class ShortWaitDeleting : public DatabaseCommands
{
protected:
    void SetUp() override
    {
        ado::SetWaitLimits({kept_.connectSeconds, 1, kept_.graceSeconds});
        wait_.emplace();
        DatabaseCommands::SetUp();
    }
    void TearDown() override
    {
        LetGo();
        DatabaseCommands::TearDown();
        wait_.reset();
        ado::SetWaitLimits(kept_);
    }
    // Another connection, on a thread of its own (connections of one thread
    // to one database share their session), holds the item's row (SELECT
    // ... FOR UPDATE in an open transaction) on a server, the database file
    // for writing on SQLite, until LetGo.
    void Hold(long key)
    {
        const bool server = GetParam() == Backend::PostgreSQL;
        holding_ = false;
        release_ = false;
        holder_ = std::thread([this, server, key, text = Database().ConnectionString()] {
            try {
                _ConnectionPtr other = ado::Connection::Create();
                other->Open(text);
                if (server) {
                    _RecordsetPtr pid = other->Query(L"SELECT pg_backend_pid() AS N");
                    std::int64_t n = 0;
                    pid->GetValue(L"N").ToInt64(n);
                    holderPid_ = static_cast<long>(n);
                    other->BeginTrans();
                    other
                        ->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? FOR UPDATE",
                                {ado::Variant::FromI4(static_cast<std::int32_t>(key))})
                        ->Close();
                } else {
                    other->Execute(L"BEGIN EXCLUSIVE", nullptr, 0);
                }
                holding_ = true;
                while (!release_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (server)
                    other->CommitTrans();
                else
                    other->Execute(L"COMMIT", nullptr, 0);
                other->Close();
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
            holding_ = true;
        });
        while (!holding_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void LetGo()
    {
        release_ = true;
        if (holder_.joinable())
            holder_.join();
    }

    const ado::WaitLimits kept_ = ado::GetWaitLimits();
    std::optional<CServerWaitInstallation> wait_;
    std::atomic<bool> holding_ = false;
    std::atomic<bool> release_ = false;
    std::atomic<long> holderPid_ = 0;
    std::thread holder_;
};

// A delete that waited on what another holds (the item's row, which another
// session keeps with SELECT ... FOR UPDATE; the database file, which another
// program keeps with BEGIN EXCLUSIVE) until its limit says who held it and
// the limit in one sentence, the database's words once in the details, and
// no layer's names; the command's progress box is out of the way while the
// refusal is up. Before: the reason was "to delete", the details "dax
// DeleteFromTable : Unknown error CPersist::DeleteBaseFood ...", and the
// progress box stayed over the refusal.
TEST_P(ShortWaitDeleting, ADeleteThatWaitedOnAHolderSaysWhoHeldItAndTheLimit)
{
    const long appleButter = RecipeKey(L"Apple butter");
    ASSERT_GT(appleButter, 0);
    const std::vector<long> before = RecipeRows(appleButter);
    const bool server = GetParam() == Backend::PostgreSQL;
    Hold(appleButter);

    // Whether the progress box of the command was up when the refusal was.
    bool progressOverRefusal = false;
    GetApplicationServices().GetErrorHandler().SetDisplay([&](const CErrorMessage& message) {
        env_->errors.push_back(message);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CProgressDlg*>(window) != nullptr && window->isVisible())
                progressOverRefusal = true;
    });
    _ConnectionPtr connection = app_->OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    app_->BeginProgress("Deleting")->SetText("Deleting record 1 of 1\nApple butter");
    const bool deleted =
        app_->DeleteDocument(connection, CItemKey(static_cast<int>(appleButter), 1, 2), "Apple butter");
    app_->EndProgress();
    GetApplicationServices().GetErrorHandler().SetDisplay(
        [this](const CErrorMessage& message) { env_->errors.push_back(message); });
    EXPECT_FALSE(deleted);
    LetGo();
    EXPECT_FALSE(progressOverRefusal);
    ASSERT_EQ(env_->errors.size(), 1u);
    const CErrorMessage& shown = env_->errors.front();
    EXPECT_EQ(shown.headline, "Failed to Delete document");
    const std::string login = app_->GetCurrentUserName(conn_);
    if (server) {
        EXPECT_EQ(shown.message.rfind("Recipe \"Apple butter\" was not deleted: the session of the login \"" +
                                          login + "\" (",
                                      0),
                  0u)
            << shown.message;
        EXPECT_NE(shown.message.find("process " + std::to_string(holderPid_) +
                                     ") held the item for longer than the delete may wait (1 s). Delete it "
                                     "again once it has let go.\nNothing of it was deleted."),
                  std::string::npos)
            << shown.message;
    } else {
        EXPECT_EQ(shown.message, "Recipe \"Apple butter\" was not deleted: another program held the database "
                                 "file for longer than the delete may wait. Delete it again in a "
                                 "moment.\nNothing of it was deleted.");
    }
    // The database's words are the details, once.
    const std::string words = server ? "statement timeout" : "database is locked";
    EXPECT_EQ(shown.message.find(words), std::string::npos) << shown.message;
    const std::size_t first = shown.details.find(words);
    EXPECT_NE(first, std::string::npos) << shown.details;
    if (first != std::string::npos) {
        EXPECT_EQ(shown.details.find(words, first + 1), std::string::npos) << shown.details;
    }
    for (const std::string& text : {shown.message, shown.details})
        for (const char* layer :
             {"dax ", "CPersist", "::", "ADO Errors", "-2147467259", "to delete", "DeleteFromTable"})
            EXPECT_EQ(text.find(layer), std::string::npos) << layer << " in: " << text;
    // The item is whole.
    EXPECT_EQ(RecipeRows(appleButter), before);
}

// A replacing import of a recipe whose row another holds says who held it
// and the limit, as a failed save does; the stored recipe stays whole.
// Before: "Error: unable to delete existing item." and no more.
TEST_P(ShortWaitDeleting, AReplacingTextImportOfAHeldRecipeSaysWhoHeldItAndTheLimit)
{
    const long appleButter = RecipeKey(L"Apple butter");
    ASSERT_GT(appleButter, 0);
    const std::vector<long> before = RecipeRows(appleButter);
    const bool server = GetParam() == Backend::PostgreSQL;
    _ConnectionPtr connection = app_->OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    Hold(appleButter);
    std::vector<std::string> log;
    ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                   kImportReplace, true, nullptr, nullptr, &log);
    LetGo();
    const std::string login = app_->GetCurrentUserName(conn_);
    const std::string said =
        server ? "Error: the item was not imported: the session of the login \"" + login + "\" ("
               : "Error: the item was not imported: another program held the database file for longer than "
                 "the import may wait. Import it again in a moment.";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(said) != std::string::npos;
    })) << ::testing::PrintToString(log);
    if (server) {
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find("process " + std::to_string(holderPid_) +
                             ") held it for longer than the import may wait (1 s). "
                             "Import it again once it has let go.") != std::string::npos;
        })) << ::testing::PrintToString(log);
    }
    for (const std::string& line : log)
        for (const char* unsaid :
             {"unable to delete existing item.", "Errors during import", "timeout", "locked"})
            EXPECT_EQ(line.find(unsaid), std::string::npos) << line;
    EXPECT_EQ(RecipeRows(appleButter), before);
}

KORVANA_ON_BOTH_BACKENDS(ShortWaitDeleting);

} // namespace
