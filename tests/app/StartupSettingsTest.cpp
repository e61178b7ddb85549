// Starting on the database settings a user may hold: those of an earlier
// version (a server driver, its server and database names), an empty or
// unknown provider, a connection file that is missing, empty, of other bytes,
// of an earlier version or of keys the program does not know. Each start says
// what is wrong in words that name the setting, and ends (exit 1) or offers
// another connection file; none ends the program without a word. The real
// program is started on them too, so that an abort is a failed check here,
// not the end of the test program.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"

#include "app/DatabaseFileCheck.h"
#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "settings/KorvanaPreferences.h"
#include "settings/Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SettingsCase
{
    const char* name;
    // The [DatabaseConnection] keys; a connection file's bytes when the
    // settings name one (nullopt: the file is not there).
    std::map<std::string, std::string> ini;
    std::optional<QByteArray> connectionFile;
    // What the message (or the error report) says, each part.
    std::vector<std::string> says;
};

// A connection file as earlier versions wrote it: UTF-16 with every key on one line.
QByteArray EarlierConnectionFile()
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                        "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security "
                                        "Info=False;Initial Catalog=Korvana;Data Source=OFFICE-PC\r\n");
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

QByteArray RandomBytes()
{
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

std::vector<SettingsCase> Cases(const std::string& connectionFile)
{
    std::vector<SettingsCase> cases;
    // Every provider name earlier versions and their settings files hold.
    for (const char* provider : {"SQLOLEDB.1", "SQLOLEDB", "SQLNCLI11", "SQLNCLI10", "MSOLEDBSQL"})
        cases.push_back(
            {provider,
             {{"Provider", provider}, {"ServerName", "OFFICE-PC\\KORVANA"}, {"DatabaseName", "Korvana"}},
             std::nullopt,
             {"The program cannot start.", std::string("Provider=") + provider, "Microsoft SQL Server",
              "OFFICE-PC\\KORVANA", "\"Korvana\"", "KorvanaSQL.ini", "[DatabaseConnection]",
              "Provider=SQLite", "Provider=PostgreSQL"}});
    for (const char* provider : {"Oracle", "OraOLEDB.Oracle"})
        cases.push_back({provider,
                         {{"Provider", provider}, {"ServerName", "orahost"}, {"DatabaseName", "KORV"}},
                         std::nullopt,
                         {"The program cannot start.", std::string("Provider=") + provider,
                          "an Oracle driver", "Provider=SQLite"}});
    // A driver alone: the message names no server or database the file lacks.
    for (const char* provider : {"qwe#$%zz", "SQLOLEDB.1"})
        cases.push_back({provider,
                         {{"Provider", provider}},
                         std::nullopt,
                         {"The program cannot start.", std::string("Provider=") + provider}});
    // An empty provider is the default one: the database file is looked for.
    cases.push_back({"empty provider",
                     {{"Provider", ""}, {"DatabaseName", "Korvana"}},
                     std::nullopt,
                     {"The program cannot start.", "\"Korvana\" does not exist"}});
    cases.push_back({"unknown provider",
                     {{"Provider", "Microsoft.Jet.OLEDB.4.0"}, {"DatabaseName", "C:\\Data\\Korvana.mdb"}},
                     std::nullopt,
                     {"The program cannot start.", "Provider=Microsoft.Jet.OLEDB.4.0",
                      "a database driver Korvana does not know", "Provider=SQLite"}});
    const std::map<std::string, std::string> useFile{{"UsesUDLFileConnection", "1"},
                                                     {"UDLFilePathString", connectionFile}};
    cases.push_back({"connection file missing", useFile, std::nullopt, {connectionFile, "does not exist"}});
    cases.push_back({"connection file empty", useFile, QByteArray(), {connectionFile, "names no provider"}});
    cases.push_back(
        {"connection file of other bytes", useFile, RandomBytes(), {connectionFile, "names no provider"}});
    cases.push_back({"connection file of unknown keys",
                     useFile,
                     QByteArray("Colour=blue\nShape=round\n"),
                     {connectionFile, "names no provider"}});
    cases.push_back({"connection file of an earlier version",
                     useFile,
                     EarlierConnectionFile(),
                     {connectionFile, "Provider=SQLOLEDB.1", "Microsoft SQL Server", "Provider=SQLite"}});
    cases.push_back({"connection file of a server driver",
                     useFile,
                     QByteArray("Provider=SQLNCLI11\nData Source=OFFICE-PC\nInitial Catalog=Korvana\n"),
                     {connectionFile, "Provider=SQLNCLI11", "Microsoft SQL Server"}});
    return cases;
}

class StartupSettings : public ::testing::Test
{
protected:
    std::string ConnectionFile() const { return env.Path("database.udl"); }

    void Prepare(const SettingsCase& c) const
    {
        env.WriteIni(c.ini);
        QFile::remove(QString::fromStdString(ConnectionFile()));
        if (c.connectionFile) {
            QFile file(QString::fromStdString(ConnectionFile()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.connectionFile);
        }
    }

    QByteArray SettingsFile() const
    {
        QFile file(QString::fromStdString(env.IniPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A refused start leaves the settings file as it was, and names no default
    // (the server's, the database's) of a name the file does not hold.
    static void ExpectNothingAdded(const SettingsCase& c, const QByteArray& before, const QByteArray& after,
                                   const std::string& said)
    {
        EXPECT_EQ(after, before);
        if (c.ini.count("ServerName") == 0) {
            EXPECT_EQ(said.find("\\" + CPreferences::GetServerNameDefaultSuffix()), std::string::npos)
                << said;
        }
        if (c.ini.count("DatabaseName") == 0) {
            EXPECT_EQ(said.find("\"" + CKorvanaPreferences().GetDefaultDatabaseName() + "\""),
                      std::string::npos)
                << said;
        }
    }

    CAppEnvironment env;
};

std::string Said(const std::vector<std::string>& messages, const std::vector<CErrorMessage>& errors)
{
    std::string said;
    for (const std::string& message : messages)
        said += message + "\n";
    for (const CErrorMessage& error : errors)
        said += error.headline + "\n" + error.message + "\n";
    return said;
}

TEST_F(StartupSettings, EachSettingTheProgramCannotUseIsSaidAndTheStartEnds)
{
    int choices = 0;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog&) {
        ++choices;
        return mfc::IDCANCEL;
    });
    for (const SettingsCase& c : Cases(ConnectionFile())) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        env.messages.clear();
        env.errors.clear();
        choices = 0;
        const QByteArray before = SettingsFile();
        {
            CKorvanaApp app;
            EXPECT_FALSE(app.InitInstance());
            app.ExitInstance();
            EXPECT_EQ(app.GetStartupExitCode(), 1);
            EXPECT_EQ(app.GetMainWindow(), nullptr);
        }
        const std::string said = Said(env.messages, env.errors);
        ExpectNothingAdded(c, before, SettingsFile(), said);
        if (c.connectionFile || c.ini.count("UsesUDLFileConnection") != 0) {
            // A connection file that cannot be used leads to the choice of another.
            EXPECT_EQ(choices, 1);
        } else {
            ASSERT_EQ(env.messages.size(), 1u) << said;
            // Said as a setting, not as a server out of reach.
            EXPECT_EQ(said.find("cannot be reached"), std::string::npos) << said;
        }
        for (const std::string& part : c.says)
            EXPECT_NE(said.find(part), std::string::npos) << "\"" << part << "\" in:\n" << said;
    }
    SetFileDialogRunner({});
}

// Describing why a connection failed never throws, whatever the settings
// name: it runs while a failure is reported.
TEST(StartupSettingsText, DescribingTheConnectionOfAnyProviderDoesNotThrow)
{
    const std::wstring saved = daxLayer::GetConnectionString(0);
    for (const wchar_t* text : {L"Provider=SQLOLEDB.1;Data Source=OFFICE-PC;Initial Catalog=Korvana",
                                L"Provider=SQLNCLI11;Server=x", L"Provider=Oracle", L"Data Source=x", L"",
                                L"Provider=SQLite;Data Source=\"x"}) {
        SCOPED_TRACE(QString::fromWCharArray(text).toStdString());
        ASSERT_EQ(daxLayer::SetConnectionString(0, text), 1);
        std::string said;
        EXPECT_NO_THROW(said = daxLayer::DescribeDatabaseUnavailable(0));
        EXPECT_NE(said.find("SQLite"), std::string::npos) << said;
        EXPECT_EQ(said.find("open windows"), std::string::npos) << said;
        EXPECT_NO_THROW(EXPECT_FALSE(ado::IsServerConnectionString(text)));
    }
    daxLayer::SetConnectionString(0, saved);
    // Read, but never opened.
    const ado::ConnectionString earlier = ado::ConnectionString::Parse(L"Provider=SQLOLEDB.1;Data Source=x");
    EXPECT_EQ(earlier.GetProvider(), ado::Provider::Unsupported);
    EXPECT_NE(earlier.DescribeUnsupportedProvider().find(L"SQLOLEDB.1"), std::wstring::npos);
    _ConnectionPtr connection = ado::Connection::Create();
    EXPECT_THROW(connection->Open(L"Provider=SQLOLEDB.1;Data Source=x"), ado::ComError);
}

// The real program on the same settings, with nobody at the screen: it
// says what is wrong and ends with 1; an abort fails the check.
TEST_F(StartupSettings, TheProgramEndsWithAMessageNeverAnAbort)
{
    for (const SettingsCase& c : Cases(ConnectionFile())) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        const QByteArray before = SettingsFile();
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(korvana::test::ProgramPath()),
                      {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")});
        ASSERT_TRUE(program.waitForStarted(10000));
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        const std::string errors = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(program.exitCode(), 1) << errors;
        EXPECT_EQ(errors.find("terminate called"), std::string::npos) << errors;
        EXPECT_EQ(program.readAllStandardOutput().indexOf("started"), -1);
        ExpectNothingAdded(c, before, SettingsFile(), errors);
        // A connection file that is not there: said, then another is asked for.
        if (c.ini.count("UsesUDLFileConnection") != 0 && !c.connectionFile) {
            EXPECT_NE(errors.find("[dialog]"), std::string::npos) << errors;
        }
        for (const std::string& part : c.says)
            EXPECT_NE(errors.find(part), std::string::npos) << "\"" << part << "\" in:\n" << errors;
    }
}

// Messages of a start and an exit that go wrong, in words that fit when they
// come: before any window is open, and at the close.
TEST_F(StartupSettings, AServerDownAtTheStartIsSaidAsAStartNotAsLostWork)
{
    QFile file(QString::fromStdString(ConnectionFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Provider=PostgreSQL\nData Source=127.0.0.1\nPort=1\nInitial Catalog=kordata\n"
               "Integrated Security=SSPI\n");
    file.close();
    env.WriteIni({{"UsesUDLFileConnection", "1"}, {"UDLFilePathString", ConnectionFile()}});
    SetFileDialogRunner([](CFileDialog&, QFileDialog&) { return mfc::IDCANCEL; });
    {
        CKorvanaApp app;
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
    }
    SetFileDialogRunner({});
    ASSERT_EQ(env.errors.size(), 1u);
    const CErrorMessage& said = env.errors[0];
    EXPECT_EQ(said.headline.find("last operation"), std::string::npos) << said.headline;
    EXPECT_NE(said.headline.find("connect to the database"), std::string::npos) << said.headline;
    EXPECT_NE(said.message.find("\"127.0.0.1\" cannot be reached"), std::string::npos) << said.message;
    EXPECT_EQ(said.message.find("open windows"), std::string::npos) << said.message;
}

TEST_F(StartupSettings, ADefaultDatabaseThatCannotBeMadeIsSaidOnceWithWhyAndWhere)
{
    // Its folder cannot be made: a file stands where it would be.
    const QString folder = QString::fromStdString(env.Path("data") + "/Korvana");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(env.Path("data"))));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        CKorvanaApp app;
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
        EXPECT_EQ(app.GetStartupExitCode(), 1);
    }
    ASSERT_EQ(env.messages.size(), 1u) << env.messages.back();
    const std::string& said = env.messages[0];
    EXPECT_NE(said.find("The program cannot start."), std::string::npos) << said;
    EXPECT_NE(said.find("\"" + env.DefaultDatabase() + "\" could not be created: "), std::string::npos)
        << said;
    EXPECT_EQ(said.find("does not exist"), std::string::npos) << said;
    EXPECT_FALSE(env.messageDetails[0].empty()) << "the builder's own words are behind Details";

    // Why, in the words of each cause.
    const std::string full = DescribeDefaultDatabaseNotCreated(
        env.DefaultDatabase(), "Cannot write the database: database or disk is full");
    EXPECT_NE(full.find("the disk is full"), std::string::npos) << full;
    EXPECT_NE(full.find("Make room on it"), std::string::npos) << full;
}

// The placement of the main window is kept in the settings file when the
// database cannot take it at the close, and used at the next start; nothing
// is reported for it.
TEST_F(StartupSettings, ThePlacementIsKeptInTheSettingsFileWhenTheDatabaseIsGoneAtTheClose)
{
    {
        CKorvanaApp app;
        ASSERT_TRUE(app.InitInstance());
        QWidget* window = app.GetMainWidget();
        window->setGeometry(60, 70, 640, 530);
        // The database is out of reach from here on.
        const std::wstring working = daxLayer::GetConnectionString(0);
        ASSERT_EQ(
            daxLayer::SetConnectionString(0, L"Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=gone"),
            1);
        window->close();
        delete window;
        app.m_pMainWnd = nullptr;
        daxLayer::SetConnectionString(0, working);
        app.ExitInstance();
    }
    for (const CErrorMessage& error : env.errors)
        EXPECT_EQ(error.headline.find("placement"), std::string::npos) << error.headline << "\n"
                                                                       << error.details;
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    CKorvanaApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetMainWidget()->geometry().size(), QSize(640, 530));
    QWidget* window = app.GetMainWidget();
    window->close();
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// A settings file that can be neither read nor written (here a folder stands
// in its place): the run goes on, and at the end says once that nothing of its
// settings was kept.
TEST_F(StartupSettings, ASettingsFileThatCannotBeWrittenIsSaidOnce)
{
    CKorvanaApp app;
    ASSERT_TRUE(app.InitInstance());
    const QString settings = QString::fromStdString(app.GetPreferences()->GetFileName());
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings));
    env.messages.clear();
    QWidget* window = app.GetMainWidget();
    window->close();
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
    QDir(settings).removeRecursively();
    ASSERT_EQ(env.messages.size(), 1u) << env.messages.back();
    EXPECT_NE(env.messages[0].find("nothing of this session's settings was kept"), std::string::npos)
        << env.messages[0];
    EXPECT_NE(env.messages[0].find(settings.toStdString()), std::string::npos) << env.messages[0];
}

} // namespace
