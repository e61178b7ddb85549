// The application object's start-up and shut-down: the database version
// check, the connection failures the user sees, the default database made on
// first use, the main window with every command of its menus and bars, the
// active nutrient file, connection files and the single running copy.

#include "tests/app/AppEnvironment.h"
#include "tests/support/TestDatabase.h"

#include "app/ConnectionFile.h"
#include "app/DBVersion.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/NutrientFile.h"
#include "app/SQLDMOUtility.h"
#include "app/SingleInstance.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SqlDialect.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/NutrientSelection.h"
#include "resources/resource.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTest>
#include <QTextStream>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using korvana::test::Backend;

namespace {

// ---- Version check --------------------------------------------------------------

TEST(DatabaseVersion, StartUpAcceptsFrom940UpToButNotIncluding950)
{
    const struct
    {
        const char* version;
        bool accepted;
    } cases[] = {{"9.4", true},     {"9.4.0", true},   {"9.4.7", true},  {"9.4.999", true},
                 {"9.4.0.7", true}, {"9.5", false},    {"9.5.0", false}, {"9.10.0", false},
                 {"10.0.0", false}, {"9.3.99", false}, {"", false},      {"0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDatabaseVersionSupported(c.version, "9.4.0", "9.5.0"), c.accepted) << c.version;
    // An unchecked bound lets any version past it.
    EXPECT_TRUE(IsDatabaseVersionSupported("9.5.0", "9.4.0", "9.5.0", true, false));
    EXPECT_TRUE(IsDatabaseVersionSupported("9.3.0", "9.4.0", "9.5.0", false, true));
}

TEST(DatabaseVersion, PartsAndComparisons)
{
    const struct
    {
        const char* text;
        int major, minor, patch;
    } parts[] = {
        {"9.4.0", 9, 4, 0}, {"9", 9, 0, 0}, {"9.4.0.7", 9, 4, 7}, {"letters", 0, 0, 0}, {"9.04.0", 9, 4, 0}};
    for (const auto& p : parts) {
        EXPECT_EQ(CDBVersion::GetMajorPart(p.text), p.major) << p.text;
        EXPECT_EQ(CDBVersion::GetMinorPart(p.text), p.minor) << p.text;
        EXPECT_EQ(CDBVersion::GetPatchPart(p.text), p.patch) << p.text;
    }
    EXPECT_EQ(CDBVersion::CompareVersionTexts("9.10.0", "9.9.9"), 1);
    EXPECT_EQ(CDBVersion::CompareVersionTexts("9.9.9", "9.10.0"), -1);
    EXPECT_EQ(CDBVersion::CompareVersionTexts("9.4.0", "9.4.0"), 0);
    EXPECT_EQ(CDBVersion::CompareVersionTexts("9.04.0", "9.4.0"), 0);
    EXPECT_EQ(CDBVersion::CompareVersionTexts("letters", "0.0.0"), 0);
}

class DatabaseVersionRecord : public korvana::test::SchemaTest
{
};

TEST_P(DatabaseVersionRecord, ReadsTheFirstRowAndFailsOnAnEmptyTable)
{
    CDBVersion empty;
    EXPECT_EQ(empty.LoadFromDB(conn_), 1);
    EXPECT_EQ(empty.GetStructureVersion(), "0");
    EXPECT_FALSE(IsDatabaseVersionSupported(empty.GetStructureVersion(), "9.4.0", "9.5.0"));

    conn_->Execute(L"INSERT INTO UDatabaseVersion (StructureVersion, NutrientVersion) VALUES (NULL, '28')");
    CDBVersion nullVersion;
    EXPECT_EQ(nullVersion.LoadFromDB(conn_), 0);
    EXPECT_EQ(nullVersion.GetStructureVersion(), "");
    EXPECT_EQ(nullVersion.GetStructureVersionNumber(), 0u);

    conn_->Execute(L"UPDATE UDatabaseVersion SET StructureVersion = '8.0.1'");
    CDBVersion record;
    ASSERT_EQ(record.LoadFromDB(conn_), 0);
    EXPECT_EQ(record.GetStructureVersion(), "8.0.1");
    EXPECT_EQ(record.GetNutrientVersion(), "28");
    EXPECT_TRUE(record.IsStructureVersionAbove("8.0"));
    EXPECT_FALSE(record.IsStructureVersionAbove("8.0.1"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseVersionRecord,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// ---- Nutrient files ----------------------------------------------------------------

std::vector<int> Keys(const CNutrientSelection& selection)
{
    std::vector<int> keys;
    for (int i = 0; i < selection.GetCount(); ++i)
        keys.push_back(selection.GetNutrientKey(i));
    return keys;
}

class NutrientFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const int key : {0, 1, 203, 204, 205, 208, 1001}) {
            CNutrientInfo info;
            info.SetNutrientKey(key);
            vdk::AddNutrientInfo(info);
        }
    }
    void TearDown() override { vdk::ClearNutrientInfoList(); }

    std::string Write(const char* text)
    {
        const std::string path = folder_.filePath(QStringLiteral("list.nut")).toStdString();
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(NutrientFile, ReadsKeysAndThePrimaryCountSkippingBlankAndUnknownLines)
{
    const struct
    {
        const char* text;
        std::vector<int> keys;
        int primary;
    } cases[] = {
        {"[3]\n208\n203\n204\n205\n", {208, 203, 204, 205}, 3},
        {"208\n203\n", {208, 203}, 0},
        // A blank line is no key (key 0 is calories); unknown keys are dropped.
        {"208\n\n  \n9999\nabc\n0\n", {208, 0}, 0},
        // The line after the bracket line is a key even when it starts with "[".
        {"[2]\n[7]\n203\n", {203}, 2},
        {"1001\r\n1\r\n", {1001, 1}, 0},
    };
    for (const auto& c : cases) {
        CNutrientSelection selection(true);
        selection.AddNutrient(1);
        ASSERT_EQ(ReadNutrientFile(selection, Write(c.text)), 1) << c.text;
        EXPECT_EQ(Keys(selection), c.keys) << c.text;
        EXPECT_EQ(selection.GetPrimaryCount(), c.primary) << c.text;
    }
    CNutrientSelection unchanged(true);
    unchanged.AddNutrient(208);
    EXPECT_EQ(ReadNutrientFile(unchanged, folder_.filePath(QStringLiteral("none.nut")).toStdString()), 0);
    EXPECT_EQ(unchanged.GetCount(), 1);
}

TEST_F(NutrientFile, WritesWhatItReadsAndMakesItsFolder)
{
    CNutrientSelection selection(true);
    for (const int key : {1001, 0, 203, 205})
        selection.AddNutrient(key);
    selection.SetPrimaryCount(2);
    const std::string path = folder_.filePath(QStringLiteral("NutrientFiles/own.nut")).toStdString();
    ASSERT_EQ(WriteNutrientFile(selection, path), 1);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[2]\n1001\n0\n203\n205\n"));

    CNutrientSelection read(true);
    ASSERT_EQ(ReadNutrientFile(read, path), 1);
    EXPECT_EQ(Keys(read), Keys(selection));
    EXPECT_EQ(read.GetPrimaryCount(), 2);

    // No bracket line for a selection without a primary section.
    CNutrientSelection plain(false);
    plain.AddNutrient(208);
    ASSERT_EQ(WriteNutrientFile(plain, path), 1);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("208\n"));
}

// ---- Connection files -----------------------------------------------------------------

TEST(ConnectionFile, ReadsTheKeysAndComposesAStringNoValueCanAddKeysTo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("server.udl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[oledb]\n; a comment\nProvider=PostgreSQL\nData Source='db;example'\nPort=5433\n"
               "Initial Catalog=kordata;User ID=\"ann\"\nPersist Security Info=False\n");
    file.close();
    CConnectionFileSettings settings;
    std::string error;
    ASSERT_TRUE(LoadConnectionFile(path.toStdString(), settings, error)) << error;
    EXPECT_EQ(settings.DataSource, "db;example");
    EXPECT_EQ(settings.Catalog, "kordata");
    EXPECT_EQ(settings.UserId, "ann");
    EXPECT_FALSE(settings.Integrated);
    // The password entered at the login stays one value.
    settings.Password = "a;Integrated Security=SSPI;x=\"y";
    const ado::ConnectionString parsed = ado::ConnectionString::Parse(settings.ComposeConnectionString());
    EXPECT_EQ(parsed.GetOr(L"password", L""), L"a;Integrated Security=SSPI;x=\"y");
    EXPECT_FALSE(parsed.Get(L"integrated security").has_value());
    EXPECT_EQ(parsed.GetOr(L"user id", L""), L"ann");
    EXPECT_EQ(parsed.GetOr(L"port", L""), L"5433");
    // Messages show the string without its password.
    EXPECT_EQ(parsed.Redacted().find(L"a;Integrated"), std::wstring::npos);
    EXPECT_FALSE(
        LoadConnectionFile(folder.filePath(QStringLiteral("none.udl")).toStdString(), settings, error));
}

// What a connection string cannot hold refuses the file by name, as the
// tools refuse it on a command line; before, a part without "=" dropped the
// keys after it, an unknown key was ignored and a password was taken.
TEST(ConnectionFile, RefusesWhatAConnectionStringCannotHoldByName)
{
    const struct
    {
        const char* lines;
        const char* said;
    } cases[] = {
        {"Initial Catalog=kordata\n", "names no provider or no data source"},
        {"Provider=PostgreSQL\nData Source=h\nInitial Catalog=x'; DROP TABLE t; --;User ID=postgres\n",
         "\"DROP TABLE t\""},
        {"Provider=PostgreSQL\nData Source=h\nBogus=1\n", "the key \"Bogus\" is not one Korvana reads"},
        {"Provider=PostgreSQL\nData Source=h\nUser ID=ann\nPassword=secret\n", "PGPASSWORD"},
        {"Provider=PostgreSQL;Data Source=h;PWD=secret\n", "~/.pgpass"},
        {"Provider=PostgreSQL\nData Source=\"h\n", "not closed"},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("server.udl"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.lines);
        file.close();
        CConnectionFileSettings settings;
        std::string error;
        EXPECT_FALSE(LoadConnectionFile(path.toStdString(), settings, error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        // What to do is said once.
        EXPECT_EQ(error.find("eave it out"), error.rfind("eave it out")) << error;
    }
}

TEST(ConnectionFile, SettingsOfAPathWithSeparatorsStayOnePath)
{
    const std::wstring text =
        ComposeSettingsConnectionString("SQLite", "host\\ULVO", "/data/a;Mode=Create.db");
    const ado::ConnectionString parsed = ado::ConnectionString::Parse(text);
    EXPECT_EQ(parsed.GetProvider(), ado::Provider::SQLite);
    EXPECT_EQ(parsed.GetOr(L"data source", L""), L"/data/a;Mode=Create.db");
    EXPECT_FALSE(parsed.Get(L"mode").has_value());
}

// ---- Server start ------------------------------------------------------------------------

TEST(ServerStart, RunsTheConfiguredCommandAndWaitsUntilTheServerAnswers)
{
    QTemporaryDir folder;
    const std::string marker = folder.filePath(QStringLiteral("started")).toStdString();
    const std::string command = "printf '%s' \"$KORVANA_SERVER_NAME\" > '" + marker + "'";
    int probes = 0;
    CSQLDMOUtility started(command, [&] {
        ++probes;
        return QFileInfo::exists(QString::fromStdString(marker)) && probes >= 2;
    });
    started.m_pollMs = 10;
    EXPECT_EQ(started.StartServer("db.example"), 1) << started.GetLastError();
    QFile file(QString::fromStdString(marker));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("db.example"));

    CSQLDMOUtility silent("true", [] { return false; });
    silent.m_timeoutMs = 200;
    silent.m_pollMs = 20;
    EXPECT_EQ(silent.StartServer("db.example"), 0);
    EXPECT_EQ(silent.GetLastError(), "The database server was started but does not answer.");

    CSQLDMOUtility failing("echo no cluster here; exit 3", [] { return true; });
    EXPECT_EQ(failing.StartServer("db.example"), 0);
    EXPECT_NE(failing.GetLastError().find("no cluster here"), std::string::npos);

    CSQLDMOUtility unconfigured("", [] { return true; });
    EXPECT_EQ(unconfigured.StartServer("db.example"), 0);
}

// ---- Single instance ------------------------------------------------------------------------

TEST(SingleInstance, ASecondCopyFindsTheFirstAndAsksItToComeForward)
{
    const QString className = QStringLiteral("KorvanaTestClass%1").arg(::getpid());
    CSingleInstance first(className);
    // Nobody listens yet.
    EXPECT_FALSE(CSingleInstance(className).ActivateRunningInstance(200));
    int activations = 0;
    ASSERT_TRUE(first.Listen([&] { ++activations; }));

    std::atomic<int> answered{-1};
    std::thread second([&] { answered = CSingleInstance(className).ActivateRunningInstance(5000) ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(answered != -1, 10000);
    second.join();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(activations, 1);

    first.Close();
    EXPECT_FALSE(CSingleInstance(className).ActivateRunningInstance(200));
}

// ---- Start-up of the application object -------------------------------------------------------

class AppStartup : public ::testing::Test
{
protected:
    // Every report made at start-up and at exit says what failed and why.
    void TearDown() override
    {
        for (const CErrorMessage& report : env.incomplete)
            ADD_FAILURE() << "a report without headline or reason: \"" << report.headline << "\" / \""
                          << report.message << "\" / " << report.details;
    }

    // The start ends in the main window, or not; either way the application
    // object shuts down.
    bool Start(CKorvanaApp& app)
    {
        const bool started = app.InitInstance();
        if (!started)
            app.ExitInstance();
        return started;
    }
    static void Close(CKorvanaApp& app)
    {
        if (QWidget* window = app.GetMainWidget()) {
            window->close();
            delete window;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }

    CAppEnvironment env;
};

TEST_F(AppStartup, FirstStartMakesTheDefaultDatabaseAndShowsTheMainWindow)
{
    CKorvanaApp app;
    ASSERT_TRUE(Start(app)) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << ": " << env.errors.front().details;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(env.DefaultDatabase())));
    EXPECT_EQ(app.IsConnected(), 1);
    EXPECT_EQ(app.GetDatabaseVersion().rfind("9.4.", 0), 0u);
    // The reference tables are loaded and the food model finds the measures.
    EXPECT_GT(vdk::GetMeasureInfoCount(), 0);
    EXPECT_GT(vdk::GetNutrientInfoCount(), 0);
    const CMeasureInfo first = vdk::GetMeasureInfoAt(0);
    EXPECT_EQ(GetApplicationServices().GetMeasureInfo(first.GetKey()).GetKey(), first.GetKey());
    // The active nutrients: the default file, written to the user's data
    // folder; the program's folder is not the user's to write.
    const std::string nutrientFile = env.Path("data") + "/Korvana/NutrientFiles/KorvanaSQL.nut";
    EXPECT_EQ(app.GetPreferences()->SelectedNutrientsToViewFileName, nutrientFile);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(nutrientFile)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(env.Path("program") + "/NutrientFiles")));
    EXPECT_GT(app.GetNutrientsToView().GetCount(), 0);
    EXPECT_EQ(app.GetNutrientsToView().GetNutrientKey(0), 1001);

    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    Close(app);
}

TEST_F(AppStartup, ANutrientFileBesideTheProgramIsReadWhereItIsAndTheLastSessionsListIsRemoved)
{
    // An earlier version's default file, and the unsaved lists of a last
    // session in both places such a list was kept.
    const QString program = QString::fromStdString(env.Path("program"));
    const QString userData = QString::fromStdString(env.Path("data") + "/Korvana/");
    ASSERT_TRUE(QDir().mkpath(program + "/NutrientFiles"));
    ASSERT_TRUE(QDir().mkpath(userData));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(program + "/NutrientFiles/KorvanaSQL.nut", "[1]\r\n203\r\n204\r\n");
    write(program + "/TempNutrientList.nut", "203\r\n");
    write(userData + "TempNutrientList.nut", "203\r\n");

    CKorvanaApp app;
    ASSERT_TRUE(Start(app)) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_EQ(app.GetPreferences()->SelectedNutrientsToViewFileName,
              env.Path("program") + "/NutrientFiles/KorvanaSQL.nut");
    ASSERT_EQ(app.GetNutrientsToView().GetCount(), 2);
    EXPECT_EQ(app.GetNutrientsToView().GetNutrientKey(0), 203);
    EXPECT_EQ(app.GetNutrientsToView().GetNutrientKey(1), 204);
    EXPECT_FALSE(QFileInfo::exists(userData + "NutrientFiles")) << "nothing written beside a file that reads";
    EXPECT_FALSE(QFileInfo::exists(program + "/TempNutrientList.nut"));
    EXPECT_FALSE(QFileInfo::exists(userData + "TempNutrientList.nut"));
    Close(app);
}

TEST_F(AppStartup, TheMainWindowOffersEveryCommandAndGreysThoseNoInstalledPartHandles)
{
    CKorvanaApp app;
    ASSERT_TRUE(Start(app));
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    CXTPCommandBars* bars = frame->GetCommandBars();
    ASSERT_NE(bars, nullptr);

    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    // The recipe's commands stand in the recipe window's own menu.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Database", "&Nutrients to View", "&Tools", "&Window",
                                   "&Help"}));
    bars->UpdateCommandBars();
    // The application alone, none of the other parts installed.
    const std::vector<int> others = CKorvanaApp::CommandsHandledElsewhere();
    for (const int id : shell::MainWindowCommands()) {
        CXTPControl* control = bars->FindControl(0, id);
        ASSERT_NE(control, nullptr) << id;
        // The state as a popup computes it when it opens.
        mfc::CCmdUI ui(id);
        ui.m_bForMenu = true;
        mfc::UpdateCommandUI(frame, ui);
        const bool otherPart = std::find(others.begin(), others.end(), id) != others.end();
        // Close, Close All, Export Report and the recent files wait for a
        // window and a first opened item.
        const bool needsADocument = id == shell::ID_CLOSE_DOCUMENT || id == shell::ID_CLOSE_ALL ||
                                    id == shell::ID_FILE_MRU_FIRST || id == shell::ID_EXPORT_REPORT;
        EXPECT_EQ(ui.IsEnabled(), !otherPart && !needsADocument)
            << id << " " << control->GetCaption().toStdString();
    }
    for (const int id : {shell::ID_APP_EXIT, shell::ID_APP_ABOUT, shell::ID_CLOSE_ALL, shell::ID_FILE_NEW})
        EXPECT_TRUE(std::find(others.begin(), others.end(), id) == others.end()) << id;

    // The two toolbars side by side, every button with a caption and an icon.
    CXTPCommandBar* standard = bars->GetToolBar(IDR_MAINFRAME);
    CXTPCommandBar* document = bars->GetToolBar(IDR_DOCUMENT_TOOLBAR);
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(standard->GetTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(document->GetTitle(), QStringLiteral("Document"));
    for (CXTPCommandBar* bar : {standard, document}) {
        for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
            CXTPControl* control = bar->GetControls()->GetAt(i);
            EXPECT_FALSE(control->GetCaption().isEmpty()) << control->GetID();
            EXPECT_TRUE(bars->GetImageManager()->HasIcon(control->GetID())) << control->GetID();
        }
    }
    EXPECT_EQ(bars->FindControl(0, shell::ID_FILE_NEW)->GetType(), toolkit::xtpControlSplitButtonPopup);

    // The status bar, and the task panel docked at the left with its Open links.
    ASSERT_NE(frame->GetStatusBarWidget(), nullptr);
    EXPECT_FALSE(frame->GetStatusBarWidget()->isHidden());
    ASSERT_NE(frame->GetTaskPanelBar(), nullptr);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetTaskPanelBar()), Qt::LeftDockWidgetArea);
    CXTPTaskPanelGroup* open = frame->GetTaskPanel()->FindGroup(CTaskPanel::kOpenGroup);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetCaption(), QStringLiteral("Open"));
    ASSERT_EQ(open->GetItemCount(), 3);
    EXPECT_EQ(open->GetAt(0)->GetCaption(), QStringLiteral("Recipe/Formula"));
    EXPECT_EQ(frame->GetTaskPanel()->FindGroup(CTaskPanel::kDocumentsGroup), nullptr);

    // Exit closes the main window the way its close box does.
    mfc::RouteCommand(frame, shell::ID_APP_EXIT);
    EXPECT_FALSE(frame->isVisible());
    Close(app);
}

TEST_F(AppStartup, PlacementAndBarsAreStoredAtCloseAndRestoredAtTheNextStart)
{
    {
        CKorvanaApp app;
        ASSERT_TRUE(Start(app));
        QWidget* window = app.GetMainWidget();
        // A placement inside the screen (one beyond it is brought inside).
        window->setGeometry(60, 70, 620, 510);
        auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        frame->GetStatusBarWidget()->hide();
        Close(app);
    }
    CKorvanaApp app;
    ASSERT_TRUE(Start(app));
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    EXPECT_EQ(frame->geometry().size(), QSize(620, 510));
    EXPECT_TRUE(frame->GetStatusBarWidget()->isHidden());
    EXPECT_EQ(app.GetPreferences()->StatusBarIsVisible, 0);
    Close(app);
}

// What the windows keep in the application's profile (a property grid's
// divider, a window's placement) is in the user's settings file, so the next
// start finds it; before the start the profile is the application object's
// alone.
TEST_F(AppStartup, TheProfileIsKeptInTheUsersSettingsFileForTheNextStart)
{
    std::string settings;
    {
        CKorvanaApp app;
        app.WriteProfileString("Property Grids", "Page 13105", "0.9000");
        ASSERT_TRUE(Start(app));
        EXPECT_EQ(app.GetProfileString("Property Grids", "Page 13105"), "") << "not the started one's";
        EXPECT_TRUE(app.WriteProfileString("Property Grids", "Page 13105", "0.4000"));
        EXPECT_EQ(app.GetProfileInt("Property Grids", "Missing", 7), 7);
        settings = app.GetPreferences()->GetFileName();
        Close(app);
    }
    EXPECT_EQ(settings.rfind(GetUserConfigFolder(), 0), 0u) << settings;
    QFile file(QString::fromStdString(settings));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Property Grids]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 13105=0.4000"))) << text.toStdString();
    CKorvanaApp app;
    ASSERT_TRUE(Start(app));
    EXPECT_EQ(app.GetProfileString("Property Grids", "Page 13105"), "0.4000");
    Close(app);
}

TEST_F(AppStartup, AConfiguredDatabaseFileThatIsMissingEndsTheStartWithAMessage)
{
    const std::string missing = env.Path("elsewhere/Korvana.db");
    env.WriteIni({{"Provider", "SQLite"}, {"DatabaseName", missing}});
    CKorvanaApp app;
    EXPECT_FALSE(Start(app));
    EXPECT_EQ(app.GetStartupExitCode(), 1);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0],
              "The program cannot start.  The database file \"" + missing + "\" does not exist.");
    // Only the default database is made on first use.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
}

// Damage that shows while the program works (a page a statement meets): said
// once, naming the file; nothing more goes into it, not even at exit.
TEST_F(AppStartup, ADatabaseFoundDamagedWhileWorkingIsSaidOnceAndLeftAlone)
{
    const std::string path = env.Path("working.db");
    std::string error;
    ASSERT_TRUE(korvana::db::CreateDatabase(path, ado::Provider::SQLite, {}, error)) << error;
    env.WriteIni({{"Provider", "SQLite"}, {"DatabaseName", path}});
    CKorvanaApp app;
    ASSERT_TRUE(Start(app)) << (env.messages.empty() ? "" : env.messages.front());
    env.messages.clear();
    EXPECT_FALSE(app.IsDatabaseFileDamaged());
    // What the data-access layer does when SQLite reports the file malformed.
    const std::wstring file = QString::fromStdString(path).toStdWString();
    EXPECT_TRUE(ado::MarkDatabaseFileDamaged(file, L"database disk image is malformed"));
    EXPECT_FALSE(ado::MarkDatabaseFileDamaged(file, L"database disk image is malformed"));
    QApplication::processEvents();
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0], "The database file \"" + path +
                                   "\" is damaged: pages inside it cannot be read. Korvana writes nothing "
                                   "more to it: changes made from now on cannot be saved. Restore the file "
                                   "from a backup, or set another database in the settings.");
    EXPECT_EQ(env.messageDetails[0], "database disk image is malformed") << "SQLite's words behind Details";
    EXPECT_TRUE(app.IsDatabaseFileDamaged());
    QFile database(QString::fromStdString(path));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray before = database.readAll();
    database.close();
    env.errors.clear();
    Close(app);
    // The exit's writes (settings, report tables) were left out, without a failure reported.
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << ": " << env.errors.front().details;
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), before);
    ado::ForgetDamagedDatabaseFile(file);
}

TEST_F(AppStartup, ADatabaseOfAnotherVersionAsksAndGoesOnOnlyOnYes)
{
    const std::string path = env.Path("other.db");
    std::string error;
    ASSERT_TRUE(korvana::db::CreateDatabase(path, ado::Provider::SQLite, {}, error)) << error;
    {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(ComposeSettingsConnectionString("SQLite", "", path));
        connection->Execute(L"UPDATE UDatabaseVersion SET StructureVersion = '9.5.0'");
        connection->Close();
    }
    env.WriteIni({{"Provider", "SQLite"}, {"DatabaseName", path}});
    // Answered by its buttons, or by the keys of their mnemonics.
    const struct
    {
        int answer;
        bool starts;
        Qt::Key altKey;
    } cases[] = {{mfc::IDNO, false, Qt::Key_unknown},
                 {2 /* Escape */, false, Qt::Key_unknown},
                 {mfc::IDYES, true, Qt::Key_unknown},
                 {mfc::IDNO, false, Qt::Key_N},
                 {mfc::IDYES, true, Qt::Key_Y}};
    for (const auto& c : cases) {
        env.dialogs.clear();
        std::string shownMessage;
        env.dialogAction = [&](mfc::CDialog& dialog) {
            shownMessage = dialog.GetDlgItemText(IDC_VERSION_MESSAGE);
            EXPECT_EQ(dialog.GetDlgItemText(IDC_DATABASE_VERSION_CURRENT), "9.5.0");
            EXPECT_EQ(dialog.GetDlgItemText(IDC_DATABASE_VERSION_EXPECTED), "9.4.0");
            // The program's version in three parts, like the database's.
            EXPECT_EQ(dialog.GetDlgItemText(IDC_APPLICATION_VERSION), GetAppVersionString(2));
            dialog.grab().save(QStringLiteral("/tmp/korvana-version-dialog.png"));
            if (c.altKey != Qt::Key_unknown) {
                // A mnemonic clicks its button a moment after the key.
                bool clicked = false;
                for (QPushButton* button : dialog.findChildren<QPushButton*>())
                    QObject::connect(button, &QPushButton::clicked, &dialog, [&clicked] { clicked = true; });
                QTest::keyClick(&dialog, c.altKey, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&clicked] { return clicked; }, 2000));
            } else
                dialog.EndDialog(c.answer);
        };
        CKorvanaApp app;
        EXPECT_EQ(Start(app), c.starts) << c.answer;
        EXPECT_EQ(env.dialogs, std::vector<int>{IDD_INCORRECT_DATABASE_VERSION});
        EXPECT_EQ(shownMessage,
                  "This application version (" + GetAppVersionString(2) +
                      ") is not compatible with the current database "
                      "structure version (9.5.0). Continuing to open the application may cause errors.");
        if (c.starts) {
            // Accepted: the database is used in full, not half-connected.
            EXPECT_EQ(app.IsConnected(), 1);
            EXPECT_GT(vdk::GetMeasureInfoCount(), 0);
            Close(app);
        } else {
            EXPECT_EQ(app.GetMainWindow(), nullptr);
            EXPECT_EQ(app.GetStartupExitCode(), 1);
        }
    }
}

TEST_F(AppStartup, AServerThatIsDownIsStartedOnceThenTheStartEndsWithAMessage)
{
    const std::string marker = env.Path("start-asked");
    env.WriteIni({{"Provider", "PostgreSQL"},
                  {"ServerName", "127.0.0.1:1"},
                  {"DatabaseName", "kordata"},
                  {"ServerStartCommand", "echo $KORVANA_SERVER_NAME > '" + marker + "'; exit 4"}});
    CKorvanaApp app;
    EXPECT_FALSE(Start(app));
    EXPECT_EQ(app.GetStartupExitCode(), 1);
    QFile asked(QString::fromStdString(marker));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll().trimmed(), QByteArray("127.0.0.1:1"));
    ASSERT_EQ(env.messages.size(), 1u);
    const std::string& message = env.messages[0];
    EXPECT_EQ(message.rfind("The program cannot start.  Failed to connect to the database \"kordata\" on the "
                            "server \"127.0.0.1:1\".",
                            0),
              0u)
        << message;
    // The server's own words are behind Details; the connection's settings
    // nowhere (the message names the server and the database).
    const std::string& details = env.messageDetails[0];
    EXPECT_EQ(message.find("integrated security=SSPI"), std::string::npos) << message;
    EXPECT_EQ(details.find("integrated security=SSPI"), std::string::npos) << details;
    EXPECT_NE(details.find("The server start command failed"), std::string::npos) << details;
}

// ---- Connection files on both backends -----------------------------------------------------------

class AppConnectionFile : public korvana::test::BackendTest
{
protected:
    // A connection file that reaches the test's PostgreSQL database as the
    // login, with the further lines after it.
    static bool WritePostgresFile(const QString& path, const ado::ConnectionString& test,
                                  const std::wstring& login, const QString& further = {})
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QTextStream(&file) << "Provider=PostgreSQL\nData Source="
                           << QString::fromStdWString(test.GetOr(L"server", L""))
                           << "\nPort=" << QString::fromStdWString(test.GetOr(L"port", L""))
                           << "\nInitial Catalog=" << QString::fromStdWString(test.GetOr(L"database", L""))
                           << "\nUser ID=" << QString::fromStdWString(login) << "\n"
                           << further;
        return true;
    }

    // A login of the test server (a random name after prefix) that may
    // connect to the test's database, with the further clause of CREATE ROLE
    // ("PASSWORD ..."); dropped with what it owns when the test ends.
    struct ScopedLogin
    {
        ScopedLogin(_ConnectionPtr server, const std::wstring& databaseName, const std::wstring& prefix,
                    const std::wstring& further)
            : admin(std::move(server)), database(ado::sql::QuoteIdentifier(databaseName)),
              name(prefix + std::to_wstring(QRandomGenerator::global()->bounded(100000, 999999)))
        {
            admin->Execute(L"CREATE ROLE " + name + L" LOGIN" + further);
            admin->Execute(L"GRANT CONNECT ON DATABASE " + database + L" TO " + name);
        }
        ~ScopedLogin()
        {
            admin->Execute(L"DROP OWNED BY " + name);
            admin->Execute(L"REVOKE CONNECT ON DATABASE " + database + L" FROM " + name);
            admin->Execute(L"DROP ROLE " + name);
        }
        ScopedLogin(const ScopedLogin&) = delete;
        ScopedLogin& operator=(const ScopedLogin&) = delete;

        _ConnectionPtr admin;
        std::wstring database;
        std::wstring name;
    };
};

TEST_P(AppConnectionFile, AskedLoginIsUsedForTheSessionAndNeverWritten)
{
    CAppEnvironment env;
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    const QString udl = QString::fromStdString(env.Path("db.udl"));
    QFile file(udl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QTextStream out(&file);
    std::wstring password;
    if (GetParam() == Backend::SQLite) {
        // A file the connection file names is looked at first, as it is on
        // the disk: a database of this version.
        _ConnectionPtr connection = Connect();
        connection->Execute(L"CREATE TABLE UDatabaseVersion (StructureVersion TEXT)");
        connection->Execute(L"INSERT INTO UDatabaseVersion (StructureVersion) VALUES ('9.4.0')");
        connection->Execute(L"PRAGMA wal_checkpoint(TRUNCATE)");
        out << "Provider=SQLite\nData Source=" << QString::fromStdWString(test.GetOr(L"data source", L""))
            << "\n";
    } else {
        password = test.GetOr(L"password", L"");
        out << "Provider=PostgreSQL\nData Source=" << QString::fromStdWString(test.GetOr(L"server", L""))
            << "\nPort=" << QString::fromStdWString(test.GetOr(L"port", L""))
            << "\nInitial Catalog=" << QString::fromStdWString(test.GetOr(L"database", L""))
            << "\nUser ID=" << QString::fromStdWString(test.GetOr(L"user id", L"")) << "\n";
    }
    out.flush();
    file.close();
    const QByteArray written = [&] {
        QFile f(udl);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    std::string shownUser;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        shownUser = dialog.GetDlgItemText(IDC_UDL_USER_NAME);
        dialog.SetDlgItemText(IDC_UDL_PASSWORD, QString::fromStdWString(password).toStdString());
        dialog.OnOK();
    };
    CKorvanaApp app;
    int answer = mfc::IDOK;
    ASSERT_EQ(app.ConnectWithConnectionFile(udl.toStdString(), false, answer), 1)
        << (env.errors.empty() ? "" : env.errors.front().details);
    EXPECT_EQ(answer, mfc::IDOK);
    if (GetParam() == Backend::PostgreSQL) {
        // The file has a user but no password: the login is asked, with the user filled in.
        EXPECT_EQ(env.dialogs, std::vector<int>{IDD_UDL_USER_PASSWORD});
        EXPECT_EQ(shownUser, QString::fromStdWString(test.GetOr(L"user id", L"")).toStdString());
        // A second connection in the session does not ask again.
        env.dialogs.clear();
        EXPECT_EQ(app.ConnectWithConnectionFile(udl.toStdString(), false, answer), 1);
        EXPECT_TRUE(env.dialogs.empty());
    } else {
        EXPECT_TRUE(env.dialogs.empty());
    }
    QFile after(udl);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), written);
}

// A database file has no logins: these cases are a server's.
class AppConnectionFileOnAServer : public AppConnectionFile
{
};
KORVANA_ON_SERVER_ONLY(AppConnectionFileOnAServer);

// A password the server refuses is forgotten and the login asked for again
// (never tried again by itself); Cancel on that question ends the attempt.
TEST_P(AppConnectionFileOnAServer, ARefusedPasswordIsAskedForAgain)
{
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    _ConnectionPtr admin = Connect();
    // The test server asks members of this role for their password.
    try {
        admin->Execute(L"CREATE ROLE korvana_password_logins NOLOGIN");
    } catch (const ado::ComError&) {
        // made by an earlier test
    }
    const ScopedLogin scoped(admin, test.GetOr(L"database", L""), L"kvpw",
                             L" PASSWORD 'right' IN ROLE korvana_password_logins");
    const std::wstring& login = scoped.name;

    CAppEnvironment env;
    const QString udl = QString::fromStdString(env.Path("db.udl"));
    ASSERT_TRUE(WritePostgresFile(udl, test, login));
    const struct
    {
        std::vector<std::string> answers; // the passwords typed; empty: Cancel
        int connected;
        int answer;
    } cases[] = {
        {{"wrong", "right"}, 1, mfc::IDOK},
        {{"wrong", ""}, 0, mfc::IDCANCEL},
    };
    for (const auto& c : cases) {
        env.dialogs.clear();
        env.errors.clear();
        std::vector<std::string> shownPasswords;
        std::size_t asked = 0;
        env.dialogAction = [&](mfc::CDialog& dialog) {
            shownPasswords.push_back(dialog.GetDlgItemText(IDC_UDL_PASSWORD));
            const std::string typed = asked < c.answers.size() ? c.answers[asked] : std::string();
            ++asked;
            if (typed.empty()) {
                dialog.OnCancel();
                return;
            }
            dialog.SetDlgItemText(IDC_UDL_PASSWORD, typed);
            dialog.OnOK();
        };
        CKorvanaApp app;
        int answer = mfc::IDOK;
        EXPECT_EQ(app.ConnectWithConnectionFile(udl.toStdString(), false, answer), c.connected);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(env.dialogs, (std::vector<int>{IDD_UDL_USER_PASSWORD, IDD_UDL_USER_PASSWORD}));
        EXPECT_EQ(shownPasswords, (std::vector<std::string>{"", ""}));
        ASSERT_EQ(env.errors.size(), 1u);
        EXPECT_NE(env.errors[0].message.find("refused the login"), std::string::npos)
            << env.errors[0].message;
        // A server that answered and refused is not also said to be out of reach.
        EXPECT_EQ(env.errors[0].message.find("cannot be reached"), std::string::npos)
            << env.errors[0].message;
        EXPECT_EQ(env.errors[0].details.find("wrong"), std::string::npos) << env.errors[0].details;
    }
}

// A login without the program's role, or with reading only, is told once at
// start which rights it lacks, instead of meeting them as a damaged version
// record and failing locks.
TEST_P(AppConnectionFileOnAServer, ALoginWithoutTheRightsIsToldWhichItLacks)
{
    Database().LoadSchema();
    const ado::ConnectionString test = ado::ConnectionString::Parse(Database().ConnectionString());
    _ConnectionPtr admin = Connect();
    admin->Execute(L"INSERT INTO UDatabaseVersion (StructureVersion) VALUES ('9.4.0')");
    const ScopedLogin scoped(admin, test.GetOr(L"database", L""), L"kvro", L"");
    const std::wstring& login = scoped.name;

    CAppEnvironment env;
    const QString udl = QString::fromStdString(env.Path("db.udl"));
    ASSERT_TRUE(WritePostgresFile(udl, test, login));
    // The file gives no password (none is taken from one): the login dialog
    // is answered with one the test server does not check.
    env.dialogAction = [](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_UDL_PASSWORD, "unused");
        dialog.OnOK();
    };
    const std::string named = "The program cannot start.  The login \"" + win::WideToUtf8(login) +
                              "\" lacks the rights Korvana needs on the database \"" +
                              win::WideToUtf8(test.GetOr(L"database", L"")) + " on server " +
                              win::WideToUtf8(test.GetOr(L"server", L"")) + "\": it may not ";
    const std::string change = "change them (INSERT, UPDATE and DELETE on BaseFoodName, Locking)";
    const struct
    {
        const wchar_t* grant; // besides CONNECT
        std::string lacking;
    } cases[] = {
        {nullptr, "read its tables (SELECT on UDatabaseVersion, BaseFoodName), nor " + change},
        {L"GRANT SELECT ON ALL TABLES IN SCHEMA public TO ", change},
    };
    for (const auto& c : cases) {
        if (c.grant != nullptr)
            admin->Execute(c.grant + login);
        env.messages.clear();
        CKorvanaApp app;
        int answer = mfc::IDOK;
        ASSERT_EQ(app.ConnectWithConnectionFile(udl.toStdString(), false, answer), 1);
        std::string version;
        EXPECT_FALSE(app.CheckDatabaseVersion(version, true, true));
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages[0].rfind(named + c.lacking + ". ", 0), 0u) << env.messages[0];
        // The menu that gives them, by the name it has.
        EXPECT_NE(env.messages[0].find("by making the login a user of this database (Database > Users and "
                                       "Roles)."),
                  std::string::npos)
            << env.messages[0];
    }
    // With the rights, nothing is said.
    admin->Execute(L"GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + login);
    env.messages.clear();
    CKorvanaApp app;
    int answer = mfc::IDOK;
    ASSERT_EQ(app.ConnectWithConnectionFile(udl.toStdString(), false, answer), 1);
    std::string version;
    EXPECT_TRUE(app.CheckDatabaseVersion(version, true, true));
    EXPECT_EQ(version, "9.4.0");
    EXPECT_TRUE(env.messages.empty());
    // The recent files of this database are told from those of another
    // server on the same host by the port the file gives.
    EXPECT_EQ(app.RecentFileDatabase("Apple butter"), "PostgreSQL " +
                                                          win::WideToUtf8(test.GetOr(L"server", L"")) + ":" +
                                                          win::WideToUtf8(test.GetOr(L"port", L"")) + "/" +
                                                          win::WideToUtf8(test.GetOr(L"database", L"")));
}

INSTANTIATE_TEST_SUITE_P(Backends, AppConnectionFile, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace

namespace {

// ---- Services of the application object ------------------------------------------------------------

class AppPermission : public korvana::test::SchemaTest
{
};

TEST_P(AppPermission, ARequestTheDatabaseCannotAnswerGrantsNothing)
{
    CAppEnvironment env;
    CKorvanaApp app;
    CPersist::RegisterDatabaseProcedures();
    EXPECT_FALSE(app.IsSecurityEnabled(nullptr));
    EXPECT_EQ(app.GetItemPermission(nullptr, 2000001, "ann"), -1);
    conn_->Close();
    // The failure is shown, and the answer is "no permission", never full access.
    EXPECT_EQ(app.GetItemPermission(conn_, 2000001, "ann"), -1);
    EXPECT_EQ(env.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, AppPermission, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

TEST(AppServices, TheProgressDialogLivesFromTheFirstBeginToTheLastEnd)
{
    CAppEnvironment env;
    CKorvanaApp app;
    CIProgressDisplay* outer = app.BeginProgress("Importing");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(app.BeginProgress("Reading"), outer);
    EXPECT_EQ(app.GetProgressNesting(), 2);
    app.EndProgress();
    EXPECT_EQ(app.GetProgressNesting(), 1);
    EXPECT_EQ(app.BeginProgress("Writing"), outer);
    app.EndProgress();
    app.EndProgress();
    EXPECT_EQ(app.GetProgressNesting(), 0);
    // A new series gets a new dialog; an extra end changes nothing.
    app.EndProgress();
    EXPECT_EQ(app.GetProgressNesting(), 0);
    EXPECT_NE(app.BeginProgress("Again"), nullptr);
    app.EndProgress();
}

TEST(AppServices, FeaturesFollowTheProductsFlags)
{
    CKorvanaApp app;
    // This product's flags are 1: features 1 to 6, 8, 9 and 11.
    std::vector<int> available;
    for (int feature = 0; feature <= 13; ++feature) {
        if (app.IsFeatureAvailable(feature))
            available.push_back(feature);
    }
    EXPECT_EQ(available, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 11}));
}

} // namespace
