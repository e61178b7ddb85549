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
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "database/ToolDatabase.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "settings/KorvanaPreferences.h"
#include "settings/Preferences.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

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
    // The details are the driver's words alone: before, they began with the
    // data layer's "dax GetConnection :".
    EXPECT_EQ(
        said.details.rfind("connection to server at \"127.0.0.1\", port 1 failed: Connection refused", 0), 0u)
        << said.details;
    for (const char* layer : {"dax", "GetConnection", "ADO Errors", "ntegrated", "rovider="})
        EXPECT_EQ(said.details.find(layer), std::string::npos) << said.details;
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
    // How much the build takes beside how much is free, not the disk's size.
    EXPECT_NE(full.find("a new database takes about "), std::string::npos) << full;
    EXPECT_NE(full.find(" are free on "), std::string::npos) << full;
    EXPECT_EQ(full.find("bytes free"), std::string::npos) << full;
    EXPECT_GT(korvana::db::EstimateBuildSpace(), 0u);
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

// A placement the database took at the close leaves no entry of its own in
// the settings file, and a file that held one (from a close without the
// database) loses it once the database holds the placement again.
TEST_F(StartupSettings, APlacementStoredInTheDatabaseLeavesTheSettingsFileWithoutOne)
{
    const auto runOnce = [](const QRect& geometry) {
        CKorvanaApp app;
        ASSERT_TRUE(app.InitInstance());
        QWidget* window = app.GetMainWidget();
        window->setGeometry(geometry);
        window->close();
        delete window;
        app.m_pMainWnd = nullptr;
        app.ExitInstance();
    };
    runOnce(QRect(60, 70, 640, 530));
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray first = SettingsFile();
    EXPECT_FALSE(first.contains("Placement")) << first.toStdString();
    runOnce(QRect(80, 90, 700, 560));
    EXPECT_EQ(SettingsFile(), first) << "a placement that moved changed only the database";

    const QByteArray held =
        first + "\n[MainFrame]\nCUlvoMainFramePlacement=0 44 -1 -1 -1 -1 60 70 700 600 1\n";
    QFile file(QString::fromStdString(env.IniPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(held);
    file.close();
    runOnce(QRect(80, 90, 700, 560));
    EXPECT_FALSE(SettingsFile().contains("Placement=0 44")) << SettingsFile().toStdString();
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
}

// A settings file that can be neither read nor written (here a folder stands
// in its place): the run goes on, and at the end says once what was not kept
// and why.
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
    EXPECT_NE(env.messages[0].find("could not keep all of this session's settings"), std::string::npos)
        << env.messages[0];
    EXPECT_NE(env.messages[0].find("could not be written: a folder has its name."), std::string::npos)
        << env.messages[0];
    EXPECT_NE(env.messages[0].find(settings.toStdString()), std::string::npos) << env.messages[0];
}

// The real program started and closed on a settings file of each encoding a
// user may hold (as Windows programs write theirs: UTF-16 with its mark, lines
// ended by a carriage return too; Windows-1252 without any mark): it reads the
// database the file names, writes back in the file's encoding, and a second
// start and exit that change nothing leave every byte. A file that is no text
// of its encoding is said and left as it was.
struct ProgramRun
{
    int exitCode = -1;
    bool started = false;
    std::string errors;
};

// The program started with nobody at the screen; with whileRunning, it is
// not closed after the start but runs that, then gets the signals (SIGTERM),
// one right after the other.
ProgramRun RunProgram(const std::function<void()>& whileRunning = {},
                      const std::map<QString, QString>& variables = {},
                      const std::function<void()>& inChild = {},
                      const std::vector<int>& endSignals = {SIGTERM})
{
    ProgramRun run;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    program.setProcessEnvironment(environment);
    if (inChild)
        program.setChildProcessModifier(inChild);
    QStringList arguments{QStringLiteral("--unattended")};
    if (!whileRunning)
        arguments << QStringLiteral("--quit-after-start");
    program.start(QString::fromStdString(korvana::test::ProgramPath()), arguments);
    if (program.waitForStarted(10000) && whileRunning) {
        QByteArray said;
        while (!said.contains("started") && program.state() == QProcess::Running &&
               program.waitForReadyRead(60000))
            said += program.readAllStandardOutput();
        if (said.contains("started")) {
            whileRunning();
            for (const int signal : endSignals)
                ::kill(static_cast<pid_t>(program.processId()), signal);
        }
        run.started = said.contains("started");
    }
    if (program.state() == QProcess::NotRunning || !program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        run.errors = "the program did not end";
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.started = run.started || program.readAllStandardOutput().contains("started");
    run.errors = program.readAllStandardError().toStdString();
    return run;
}

QByteArray Encoded(const QString& text, const char* encoding)
{
    const QByteArray name(encoding);
    if (name == "Windows-1252")
        return text.toLatin1(); // the texts here hold no character where the two differ
    if (name == "UTF-8")
        return text.toUtf8();
    if (name == "UTF-8 BOM")
        return "\xEF\xBB\xBF" + text.toUtf8();
    QStringEncoder encoder(name == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return (name == "UTF-16LE" ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) +
           QByteArray(encoder.encode(text));
}

QString Decoded(const QByteArray& bytes, const char* encoding)
{
    const QByteArray name(encoding);
    if (name == "Windows-1252")
        return QString::fromLatin1(bytes);
    if (name == "UTF-8")
        return QString::fromUtf8(bytes);
    if (name == "UTF-8 BOM")
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder decoder(name == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return decoder.decode(bytes.mid(2));
}

TEST_F(StartupSettings, ASettingsFileOfEachEncodingIsReadAndWrittenBackInIt)
{
    // A database of the user's, under a name that is not ASCII; the default
    // database is not there, so a start that missed the file's setting would
    // build it.
    {
        const ProgramRun first = RunProgram();
        ASSERT_EQ(first.exitCode, 0) << first.errors;
    }
    const QString database = QString::fromStdString(env.Path("Crème.db"));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(env.DefaultDatabase()), database));
    QFile::remove(QString::fromStdString(env.IniPath()));
    const QString settings = QStringLiteral("; written on Windows\r\n[DatabaseConnection]\r\nProvider=%1\r\n"
                                            "DatabaseName=%2\r\n");
    for (const char* encoding : {"UTF-8", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "Windows-1252"}) {
        SCOPED_TRACE(encoding);
        QFile file(QString::fromStdString(env.IniPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray written = Encoded(settings.arg(QStringLiteral("SQLite"), database), encoding);
        file.write(written);
        file.close();

        const ProgramRun run = RunProgram();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(run.started) << run.errors;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(env.DefaultDatabase())));
        // The file is of one encoding, what it held first; what the exit
        // added ends its lines as the file did.
        const QByteArray after = SettingsFile();
        const QString text = Decoded(after, encoding);
        EXPECT_EQ(Encoded(text, encoding), after);
        EXPECT_TRUE(text.startsWith(settings.arg(QStringLiteral("SQLite"), database))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n[Application]\r\n"))) << text.toStdString();
        EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n"))) << text.toStdString();

        const ProgramRun again = RunProgram();
        EXPECT_EQ(again.exitCode, 0) << again.errors;
        EXPECT_EQ(SettingsFile(), after) << "a start and an exit that changed nothing";

        // A driver of an earlier version is said as what it is, in any encoding.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray earlier = Encoded(settings.arg(QStringLiteral("SQLOLEDB.1"), database), encoding);
        file.write(earlier);
        file.close();
        const ProgramRun refused = RunProgram();
        EXPECT_EQ(refused.exitCode, 1) << refused.errors;
        EXPECT_NE(refused.errors.find("Provider=SQLOLEDB.1"), std::string::npos) << refused.errors;
        EXPECT_NE(refused.errors.find("Microsoft SQL Server"), std::string::npos) << refused.errors;
        EXPECT_EQ(SettingsFile(), earlier);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(env.DefaultDatabase())));
    }
    // Bytes that are no text of the encoding their mark names.
    const QByteArray utf16 = Encoded(settings.arg(QStringLiteral("SQLite"), database), "UTF-16LE");
    for (const QByteArray& bytes : {utf16 + "x", QByteArray("\xEF\xBB\xBF[DatabaseConnection]\nName=\xC3(\n"),
                                    utf16 + QByteArray("\x00\xD8\x41\x00", 4)}) {
        SCOPED_TRACE(bytes.toHex().right(16).toStdString());
        QFile file(QString::fromStdString(env.IniPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const ProgramRun run = RunProgram();
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_FALSE(run.started);
        EXPECT_NE(run.errors.find("\"" + env.IniPath() + "\" cannot be read as text"), std::string::npos)
            << run.errors;
        EXPECT_EQ(SettingsFile(), bytes);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(env.DefaultDatabase())));
    }
}

// A connection file of each encoding a user may hold opens the database it
// names, as the settings file does; bytes that are UTF-8 but for one byte
// (a value typed in another editor) are said as such, with the line, before
// any path of the file is used, in a settings file and in a connection file.
TEST_F(StartupSettings, AConnectionFileOfEachEncodingIsReadAsTheSettingsFileIs)
{
    {
        const ProgramRun first = RunProgram();
        ASSERT_EQ(first.exitCode, 0) << first.errors;
    }
    const QString folder = QString::fromStdString(env.Path("Crème ü ñ"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString database = folder + QStringLiteral("/Crème.db");
    ASSERT_TRUE(QFile::rename(QString::fromStdString(env.DefaultDatabase()), database));
    const QString connection = folder + QStringLiteral("/Crème.udl");
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const QByteArray settings =
        "[DatabaseConnection]\r\nUsesUDLFileConnection=1\r\nUDLFilePathString=" + connection.toUtf8() +
        "\r\n";
    const QString named = QStringLiteral("[oledb]\r\nProvider=SQLite\r\nData Source=%1\r\n").arg(database);
    for (const char* encoding : {"UTF-8", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "Windows-1252"}) {
        SCOPED_TRACE(encoding);
        ASSERT_NO_FATAL_FAILURE(write(QString::fromStdString(env.IniPath()), settings));
        const QByteArray file = Encoded(named, encoding);
        ASSERT_NO_FATAL_FAILURE(write(connection, file));
        const ProgramRun run = RunProgram();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(run.started) << run.errors;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(env.DefaultDatabase())));
        QFile read(connection);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), file) << "the connection file is the user's";
    }
    // One byte of Windows-1252 in a UTF-8 file, on its fourth line.
    const QByteArray mixed = "[DatabaseConnection]\nProvider=SQLite\nDatabaseName=" + database.toUtf8() +
                             "\nGlobalSettingsOwnerName=Ren\xE9\n";
    struct Mixed
    {
        const char* what;
        QString path;
        QByteArray settings;
        QByteArray connection;
    };
    const Mixed cases[] = {
        {"settings file", QString::fromStdString(env.IniPath()), mixed, Encoded(named, "UTF-8")},
        {"connection file", connection, settings, Encoded(named, "UTF-8") + "; Ren\xE9\r\n"},
    };
    for (const Mixed& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(write(QString::fromStdString(env.IniPath()), c.settings));
        ASSERT_NO_FATAL_FAILURE(write(connection, c.connection));
        const ProgramRun run = RunProgram();
        EXPECT_FALSE(run.started) << run.errors;
        EXPECT_NE(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find("\"" + c.path.toStdString() +
                                  "\" cannot be read as text: it is neither UTF-8 "
                                  "nor plainly Windows-1252"),
                  std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("line 4 holds a byte (0xE9)"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("does not exist"), std::string::npos) << run.errors;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(env.DefaultDatabase())));
        QFile read(c.path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), c.path == connection ? c.connection : c.settings) << "left as it was";
    }
}

// The program run without a screen (the offscreen platform, as a scripted
// check runs it) keeps no window placement: a later start on a screen would
// open its window where nobody had put it.
TEST_F(StartupSettings, ARunWithoutAScreenKeepsNoWindowPlacement)
{
    for (int run = 0; run < 2; ++run) {
        const ProgramRun done = RunProgram();
        ASSERT_EQ(done.exitCode, 0) << done.errors;
    }
    EXPECT_FALSE(SettingsFile().contains("Placement=")) << SettingsFile().toStdString();
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(L"Provider=SQLite;Data Source=" +
                     QString::fromStdString(env.DefaultDatabase()).toStdWString());
    _RecordsetPtr rows = connection->Execute(
        L"SELECT PreferenceName FROM UPreferences WHERE PreferenceName LIKE '%Placement%'", nullptr, 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->GetEndOfFile())
        << QString::fromStdWString(rows->GetValue(L"PreferenceName").String()).toStdString();
    rows = nullptr;
    connection->Close();
}

// A signal (a logout, a kill, Ctrl+C) ends the program as File > Exit does,
// the session's settings written, with the status 128 and the signal's
// number, as --help and the README give it: not the 0 of an end the user
// chose. Before, every signal's end exited 0. A second signal ends the
// program at once, without waiting for the close, with the status of the
// first: the end it was on (before, the second one's: HUP then TERM exited
// 143). The pairs are sent lower number first, the order in which the
// system hands over two signals that are pending together.
TEST_F(StartupSettings, ASignalEndsTheProgramAsExitDoesWithTheSignalsStatus)
{
    ASSERT_EQ(RunProgram().exitCode, 0);
    const struct
    {
        std::vector<int> sent;
        int status;
    } rows[] = {{{SIGTERM}, 143},         {{SIGHUP}, 129},          {{SIGINT}, 130},
                {{SIGINT, SIGTERM}, 130}, {{SIGHUP, SIGTERM}, 129}, {{SIGHUP, SIGINT}, 129}};
    for (const auto& row : rows) {
        SCOPED_TRACE("signals " + std::to_string(row.sent.front()) + " (" + std::to_string(row.sent.size()) +
                     ")");
        QFile::remove(QString::fromStdString(env.IniPath()));
        const ProgramRun run = RunProgram([] {}, {}, {}, row.sent);
        EXPECT_TRUE(run.started) << run.errors;
        EXPECT_EQ(run.exitCode, row.status) << run.errors;
        if (row.sent.size() == 1) {
            EXPECT_TRUE(SettingsFile().contains("[Application]")) << SettingsFile().toStdString();
            EXPECT_EQ(run.errors.find("[message]"), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
        } else {
            EXPECT_NE(run.errors.find("Korvana: ended at once on a second request to end."),
                      std::string::npos)
                << run.errors;
        }
    }
}

// With leak detection on, as the sanitizer build runs it under its default
// options, the program's start and close on an X display exit with the
// program's own status and report no leak: the libraries' own (the 1,032
// bytes of the session bus connection) are suppressed in the program itself.
// Before, every such end exited 1 with a leak report of libdbus. (Built
// without the sanitizer, nothing is checked for leaks and the status is the
// program's as well.)
TEST_F(StartupSettings, ALeakCheckedEndExitsWithTheProgramsStatusAndNoThirdPartyLeak)
{
    ASSERT_EQ(RunProgram().exitCode, 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("ASAN_OPTIONS"));
    environment.remove(QStringLiteral("LSAN_OPTIONS"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(korvana::test::SourcePath("/tests/support/on-xvfb")),
                  {QString::fromStdString(korvana::test::ProgramPath()), QStringLiteral("--unattended"),
                   QStringLiteral("--quit-after-start")});
    ASSERT_TRUE(program.waitForFinished(120000));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
    EXPECT_NE(program.readAllStandardOutput().toStdString().find("started."), std::string::npos) << errors;
}

// CommandTimeout is taken from 1 to 3600 seconds; a value of none of them
// (0, -1, no number, 99999) leaves the documented default of 20 seconds for
// every wait, and is said once, naming its line. Before, such values were
// taken in silence and the waits fell back to 30 seconds (or 99999 stood).
TEST_F(StartupSettings, ACommandTimeoutOutOfItsRangeIsSaidOnceNamingItsLine)
{
    ASSERT_EQ(RunProgram().exitCode, 0);
    const ado::WaitLimits before = ado::GetWaitLimits();
    struct Restore
    {
        ado::WaitLimits limits;
        ~Restore() { ado::SetWaitLimits(limits); }
    } restore{before};
    const struct
    {
        const char* value;
        long seconds;
    } rows[] = {{"45", 45}, {"1", 1},    {"3600", 3600}, {"0", 20},
                {"-1", 20}, {"abc", 20}, {"99999", 20},  {"", 20}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("CommandTimeout=") + row.value);
        {
            QFile file(QString::fromStdString(env.IniPath()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[DatabaseConnection]\nProvider=SQLite\nCommandTimeout=") + row.value +
                       "\n");
        }
        ado::SetWaitLimits({10, 30, 3});
        const std::string problem = korvana::db::ApplyToolWaitLimits();
        EXPECT_EQ(ado::GetWaitLimits().commandSeconds, row.seconds);
        // The connection waits as long as the statements (before, 10
        // seconds whatever the setting); libpq's least is 2.
        EXPECT_EQ(ado::GetWaitLimits().connectSeconds, std::max(2L, row.seconds));
        const bool refused = row.seconds == 20 && *row.value != '\0';
        const std::string expected =
            "The setting CommandTimeout=" + std::string(row.value) + " (line 3 of \"" + env.IniPath() +
            "\") is not a number of seconds from 1 to 3600: each wait on the database "
            "is limited to the default, 20 seconds.";
        EXPECT_EQ(problem, refused ? expected : "");
        if (!refused || std::string(row.value) != "abc")
            continue;
        // The program says it once, and starts.
        const ProgramRun run = RunProgram();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(QString::fromStdString(run.errors).count(QString::fromStdString(expected)), 1)
            << run.errors;
    }
}

// What the command line asks is answered before anything starts: an option
// the program does not know is refused with its usage (exit 2) whatever else
// is asked (before, "--bogus --version" printed the version and exited 0);
// without a display to open its window on (over ssh, DISPLAY unset) the
// program says which it needs and exits 1, and so does a display that is set
// but cannot be opened (an X server that does not answer, a window system
// this installation lacks): before, the toolkit aborted it (exit 134 and a
// core). What needs no window is answered without one.
TEST(ProgramCommandLine, IsAnsweredBeforeAnythingStarts)
{
    const struct
    {
        QStringList arguments;
        bool display;
        int status;
        const char* says;              // on the error stream, or for status 0 on the output
        const char* setting = nullptr; // NAME=value set for the run
    } rows[] = {
        {{"--bogus", "--version"}, true, 2, "korvana: unknown option \"--bogus\"\nRun \"korvana --help\""},
        {{"--version", "--bogus"}, true, 2, "unknown option \"--bogus\""},
        {{"--version", "stray"}, false, 2, "unexpected argument \"stray\""},
        {{"--version"}, false, 0, "Korvana "},
        {{"--help"}, false, 0, "143 SIGTERM, 129 SIGHUP, 130 SIGINT"},
        {{"--quit-after-start"},
         false,
         1,
         "korvana: there is no display to open its window on: DISPLAY is not set"},
        {{"-platform", "xcb", "--quit-after-start"}, false, 1, "QT_QPA_PLATFORM=offscreen"},
        // A display that is set but cannot be opened: each says the one it
        // tried and what to set (before, the toolkit aborted: exit 134).
        {{"--quit-after-start"}, false, 1, "no X server answers at DISPLAY=:99", "DISPLAY=:99"},
        {{"--quit-after-start"}, false, 1, "no X server answers at DISPLAY=nohost:0", "DISPLAY=nohost:0"},
        {{"-display", ":98", "--quit-after-start"}, false, 1, "no X server answers at DISPLAY=:98"},
        {{"--quit-after-start"},
         false,
         1,
         "Wayland (WAYLAND_DISPLAY=wayland-9) cannot be used",
         "WAYLAND_DISPLAY=wayland-9"},
        {{"--quit-after-start"},
         false,
         1,
         "Wayland, which QT_QPA_PLATFORM=wayland asks for, cannot be used",
         "QT_QPA_PLATFORM=wayland"},
        {{"--quit-after-start"},
         false,
         1,
         "QT_QPA_PLATFORM=bogus names the window system \"bogus\", which this installation does not have. "
         "Unset QT_QPA_PLATFORM",
         "QT_QPA_PLATFORM=bogus"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString() + (row.display ? "" : ", no display") +
                     (row.setting != nullptr ? std::string(", ") + row.setting : std::string()));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (row.display)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            environment.remove(QStringLiteral("DISPLAY"));
        if (row.setting != nullptr) {
            const QString setting = QString::fromUtf8(row.setting);
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        }
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(korvana::test::ProgramPath()), row.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        const std::string output = program.readAllStandardOutput().toStdString();
        const std::string errors = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(program.exitCode(), row.status) << output << errors;
        EXPECT_NE((row.status == 0 ? output : errors).find(row.says), std::string::npos) << output << errors;
        if (row.status != 0) {
            EXPECT_EQ(output, "");
            // Said in the program's words, once, not in the toolkit's.
            EXPECT_EQ(errors.find("Reinstalling the application"), std::string::npos) << errors;
            EXPECT_EQ(errors.find("qt.qpa"), std::string::npos) << errors;
            if (row.status == 1) {
                EXPECT_NE(errors.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << errors;
            }
        }
    }
}

// A disk that fills while the program runs: its close says once that the
// disk is full and what was not kept, and every file keeps its bytes. A small
// file system of its own is mounted for it (root only).
TEST_F(StartupSettings, AFullDiskAtTheCloseIsSaidOnceAsAFullDisk)
{
    const QString disk = QString::fromStdString(env.Path("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_EQ(::geteuid(), 0u) << "a small file system of the test's own is mounted by the superuser only";
    ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                 QStringLiteral("size=24m"), QStringLiteral("tmpfs"), disk}),
              0)
        << "mount -t tmpfs failed: no small file system can be mounted here";
    const struct Unmount
    {
        QString disk;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {disk}); }
    } unmount{disk};
    const std::map<QString, QString> onDisk{
        {QStringLiteral("XDG_CONFIG_HOME"), disk + QStringLiteral("/config")},
        {QStringLiteral("XDG_DATA_HOME"), disk + QStringLiteral("/data")}};
    const ProgramRun first = RunProgram({}, onDisk);
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    const QString settings = disk + QStringLiteral("/config/Korvana/KorvanaSQL.ini");
    const QString database = disk + QStringLiteral("/data/Korvana/Korvana.db");
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray settingsBefore = bytes(settings);
    const QString filler = disk + QStringLiteral("/filler");
    QByteArray databaseBefore;
    const ProgramRun run = RunProgram(
        [&] {
            databaseBefore = bytes(database);
            QFile fill(filler);
            if (fill.open(QIODevice::WriteOnly)) {
                const QByteArray block(1 << 20, '\0');
                while (fill.write(block) == block.size() && fill.flush()) {
                }
            }
        },
        onDisk);
    EXPECT_TRUE(run.started) << run.errors;
    EXPECT_EQ(run.exitCode, 143) << run.errors;
    QFile::remove(filler);
    const QString said = QString::fromStdString(run.errors);
    EXPECT_EQ(said.count(QStringLiteral("[message]")), 1) << run.errors;
    EXPECT_EQ(said.count(QStringLiteral("[error]")), 0) << run.errors;
    EXPECT_TRUE(
        said.contains(QStringLiteral("The disk is full: Korvana could not keep this session's settings.")))
        << run.errors;
    EXPECT_TRUE(said.contains(QStringLiteral("your preferences"))) << run.errors;
    // Only what was not kept: the database choice did not change, and a run
    // without a screen keeps no placement, so nothing of the settings file
    // was lost and it is not named.
    EXPECT_FALSE(said.contains(QStringLiteral("the database to use"))) << run.errors;
    EXPECT_FALSE(said.contains(QStringLiteral("size and place"))) << run.errors;
    EXPECT_EQ(said.count(settings), 0) << run.errors;
    EXPECT_FALSE(said.contains(QStringLiteral("writable"))) << run.errors;
    EXPECT_FALSE(said.contains(QStringLiteral("SaveUserSettings"))) << run.errors;
    EXPECT_EQ(bytes(settings), settingsBefore);
    EXPECT_EQ(bytes(database), databaseBefore);
}

// A file-size limit the program was started under (a shell's `ulimit -f`)
// fails the settings file's write as a full disk does: the close says so
// once, names the file, ends as a close does and leaves the file whole.
// Before, the system ended the program in the middle of the write.
// Started under a file-size limit of nothing, the program cannot read its
// database (SQLite cannot make its working files): the message names the
// limit, ends as a sentence, and a second start while the first still shows
// it says that a copy is running and waits for an answer.
// A first start under a file-size limit of nothing cannot build the default
// database: it names the limit (before: "could not be written there... Check
// the folder" with a disk I/O error) and leaves no file of the database.
TEST_F(StartupSettings, AFirstStartUnderAFileSizeLimitNamesItAndLeavesNothing)
{
    const QString database = QString::fromStdString(env.DefaultDatabase());
    const QFileInfo where(database);
    const ProgramRun run = RunProgram({}, {}, [] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(
        run.errors.find("The default database \"" + database.toStdString() +
                        "\" could not be created: Korvana was started under a limit on the size of the "
                        "files it writes (0 bytes, as a shell's \"ulimit -f\" sets), and a new database "
                        "takes about "),
        std::string::npos)
        << run.errors;
    EXPECT_NE(
        run.errors.find("while it is built. Start Korvana without the limit; or set an existing database "
                        "in the settings."),
        std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Check the folder"), std::string::npos) << run.errors;
    const QStringList left =
        QDir(where.absolutePath())
            .entryList({where.fileName() + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

TEST_F(StartupSettings, AStartUnderAFileSizeLimitNamesItAndASecondStartSaysTheFirstWaits)
{
    ASSERT_EQ(RunProgram().exitCode, 0);
    const auto limited = [] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &size);
    };
    const ProgramRun run = RunProgram({}, {}, limited);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot be read: disk I/O error. Korvana was started under a limit on the size "
                              "of the files it writes (0 bytes, as a shell's \"ulimit -f\" sets), and the "
                              "database's working files need more room than that: start Korvana without the "
                              "limit."),
              std::string::npos)
        << run.errors;
    // The first copy with its message on the screen, nobody answering it.
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(environment);
    first.setChildProcessModifier(limited);
    first.start(QString::fromStdString(korvana::test::ProgramPath()), QStringList());
    ASSERT_TRUE(first.waitForStarted(10000));
    std::string said;
    for (int attempt = 0; attempt < 50 && said.find("already running") == std::string::npos; ++attempt) {
        QThread::msleep(100);
        said = RunProgram().errors;
    }
    first.kill();
    first.waitForFinished();
    EXPECT_NE(said.find("Korvana is already running: the copy started before is waiting for an answer in "
                        "its window"),
              std::string::npos)
        << said;
}

TEST_F(StartupSettings, AFileSizeLimitAtTheCloseIsSaidAndLeavesTheSettingsFileWhole)
{
    ASSERT_EQ(RunProgram().exitCode, 0);
    // Room for the database and its log, none for a settings file longer
    // than the limit, and one the close must write: it lacks the
    // [Application] section.
    const qint64 limit = QFileInfo(QString::fromStdString(env.DefaultDatabase())).size() + (1 << 20);
    QByteArray text = "[DatabaseConnection]\nProvider=SQLite\nDatabaseName=" +
                      QByteArray::fromStdString(env.DefaultDatabase()) + "\n\n[Notes]\n";
    for (int line = 0; text.size() <= limit; ++line)
        text += "Note" + QByteArray::number(line) + "=a line of a long settings file\n";
    {
        QFile file(QString::fromStdString(env.IniPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }
    const ProgramRun run = RunProgram({}, {}, [limit] {
        // As a shell leaves them: the limit set, the signal's default action.
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    EXPECT_TRUE(run.started) << run.errors;
    // Unattended, a close that lost something says so in its status too.
    EXPECT_EQ(run.exitCode, CUlvoApp::kCloseLostSomethingExitCode) << run.errors;
    const QString said = QString::fromStdString(run.errors);
    EXPECT_EQ(said.count(QStringLiteral("[message]")), 1) << run.errors;
    EXPECT_TRUE(said.contains(QStringLiteral("could not keep"))) << run.errors;
    EXPECT_TRUE(said.contains(QStringLiteral("the file is larger than the system allows"))) << run.errors;
    EXPECT_TRUE(said.contains(QString::fromStdString(env.IniPath()))) << run.errors;
    EXPECT_EQ(SettingsFile(), text);
}

// A database that cannot store the preferences at the close (their table is
// gone, as on a damaged or foreign database) is said in the user's words:
// the database's failure, which names the routine that failed, is for the
// details only.
TEST_F(StartupSettings, ADatabaseThatCannotStoreThePreferencesIsSaidInWordsAtTheClose)
{
    CKorvanaApp app;
    ASSERT_TRUE(app.InitInstance());
    {
        _ConnectionPtr connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
        connection->Execute(L"DROP TABLE UPreferences", nullptr, 0);
    }
    env.messages.clear();
    QWidget* window = app.GetMainWidget();
    window->close();
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
    ASSERT_EQ(env.messages.size(), 1u) << env.messages.back();
    const std::string& said = env.messages[0];
    EXPECT_NE(said.find("Not kept: "), std::string::npos) << said;
    EXPECT_NE(said.find("your preferences (in the database)"), std::string::npos) << said;
    EXPECT_NE(said.find(" could not store what it was to keep."), std::string::npos) << said;
    EXPECT_EQ(said.find("::"), std::string::npos) << said;
    ASSERT_EQ(env.messageDetails.size(), 1u);
    EXPECT_NE(env.messageDetails[0].find("no such table: UPreferences"), std::string::npos)
        << env.messageDetails[0];
}

} // namespace
