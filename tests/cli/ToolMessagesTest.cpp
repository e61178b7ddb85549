// What the program and the tools say at a command line: help and the version
// print and exit 0; a misused option is one line and where the usage is;
// each tool's usage gives every command's exit statuses; create names the
// file it made; a server that cannot be reached, refuses the login or has no
// such database is said in the program's sentence, the server's own words on
// the line after it.

#include "tests/cli/RenderToolSupport.h"
#include "tests/support/SourceTree.h"

#include "platform/ado/ConnectionString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The lines a tool wrote of its own (the toolkit may add its warnings).
std::vector<std::string> OwnLines(const std::string& text)
{
    std::vector<std::string> own;
    for (const std::string& line : LinesOf(text))
        if (line.rfind("QStandardPaths:", 0) != 0)
            own.push_back(line);
    return own;
}

QString Db()
{
    return QString::fromStdString(korvana::test::DbToolPath());
}

QString Label()
{
    return QString::fromStdString(korvana::test::LabelToolPath());
}

TEST(ToolMessages, HelpAndVersionPrintAndExit)
{
    const struct
    {
        QString program;
        QStringList args;
        std::vector<const char*> says;
    } cases[] = {
        {QString::fromStdString(korvana::test::ProgramPath()), {"--help"}, {"Usage: korvana", "--version"}},
        {QString::fromStdString(korvana::test::ProgramPath()), {"--version"}, {"Korvana 9."}},
        // Every command's exit statuses, export's of a database without items among them.
        {Db(),
         {"help"},
         {"Exit status:", "  create  ", "  import  ", "  export  ",
          "no file was written: the database holds no", "  help  ", "2 the command line is wrong"}},
        {Db(), {"--help"}, {"Exit status:"}},
        {Db(), {"import", "--help"}, {"Exit status:", "korvana-db import FILE DATABASE"}},
        {Db(), {"export", "k.db", "x.qvx", "-h"}, {"Exit status:"}},
        {Label(), {"help"}, {"Exit status:", "  barcode  ", "  render  ", "  help  "}},
        {Label(), {"--help"}, {"Exit status:"}},
        {Label(), {"help", "render"}, {"Exit status:", "  4  a file, the database"}},
        {Label(), {"barcode", "--help"}, {"Exit status: 0 written"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + " " + c.args.join(' ')).toStdString());
        // Without a display: help needs none.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(c.program, c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const std::string out = process.readAllStandardOutput().toStdString();
        for (const char* said : c.says)
            EXPECT_NE(out.find(said), std::string::npos) << said << " in\n" << out;
    }
}

TEST(ToolMessages, AMisusedOptionIsOneLineAndWhereTheUsageIs)
{
    const char* const kDbUsage = "Run \"korvana-db help\" for the usage.";
    const struct
    {
        QString program;
        QStringList args;
        const char* problem;
        const char* where;
    } cases[] = {
        {Db(), {}, "no command given", "Run \"korvana-db help\" for the usage."},
        {Db(), {"crate", "x.db"}, "unknown command \"crate\"", "Run \"korvana-db help\" for the usage."},
        {Db(),
         {"export", "x.db", "out.qvx", "--policy", "leave"},
         "unknown option --policy",
         "Run \"korvana-db help\" for the usage."},
        {Db(),
         {"import", "in.qvx"},
         "import needs FILE and DATABASE",
         "Run \"korvana-db help\" for the usage."},
        // An empty operand (an unset shell variable) is named as the one it is.
        {Db(), {"export", "", "x.qvx"}, "export needs the DATABASE: it is empty", kDbUsage},
        {Db(), {"export", "k2.db", ""}, "export needs the FILE to write: it is empty", kDbUsage},
        {Db(), {"import", "", "k2.db"}, "import needs the FILE to import: it is empty", kDbUsage},
        {Db(), {"create", ""}, "create needs the database to create: it is empty", kDbUsage},
        // A connection string the syntax does not allow, a key nobody reads and
        // a password: refused by name, never dropped or taken.
        {Db(),
         {"export", "Provider=PostgreSQL;Initial Catalog=x'; DROP TABLE t; --;User ID=postgres", "x.qvx"},
         "The connection string cannot be read: the part \"DROP TABLE t\" is no key=value pair",
         kDbUsage},
        {Db(),
         {"create", "Provider=PostgreSQL;Database=k;Bogus=1"},
         "The connection string cannot be read: the key \"Bogus\" is not one Korvana reads",
         kDbUsage},
        {Db(),
         {"import", "in.qvx", "Provider=PostgreSQL;Database=k;Password=secret"},
         "The connection string gives a password (Password=).",
         kDbUsage},
        {Label(),
         {"render", "--database", "Provider=PostgreSQL;Database=k;PWD=secret", "--recipe", "1", "--png",
          "x.png"},
         "The connection string gives a password (Password=).",
         "Run \"korvana-label help render\" for the usage."},
        // A port, a provider and an empty database name no database can be
        // opened with are written wrong as well; the keys read include the
        // connection files' Initial Catalog.
        {Db(),
         {"export", "Provider=PostgreSQL;Server=127.0.0.1;Port=abc;Database=k", "x.qvx"},
         "the port \"abc\" is not a port number (a number from 1 to 65535)",
         kDbUsage},
        // The port after the server's name is a port as well (before, it
        // was taken and the create failed: exit 1).
        {Db(),
         {"create", "k", "--provider", "postgresql", "--server", "127.0.0.1:abc"},
         "the port \"abc\" is not a port number (a number from 1 to 65535)",
         kDbUsage},
        {Db(),
         {"export", "Provider=PostgreSQL;Server=localhost:0;Database=k", "x.qvx"},
         "the port \"0\" is not a port number",
         kDbUsage},
        {Db(),
         {"create", "k", "--provider", "postgresql", "--port", "0"},
         "the port \"0\" is not a port number",
         kDbUsage},
        {Db(),
         {"export", "Provider=MSDASQL;Data Source=k", "x.qvx"},
         "The provider \"MSDASQL\" is not supported (SQLite or PostgreSQL).",
         kDbUsage},
        {Db(),
         {"export", "Provider=PostgreSQL;Server=127.0.0.1;Initial Catalog=;", "x.qvx"},
         "the connection string names no database: its Database (or Initial Catalog) is empty",
         kDbUsage},
        {Db(),
         {"export", "Provider=PostgreSQL;Database=k;Catalog=x", "x.qvx"},
         "The connection string cannot be read: the key \"Catalog\" is not one Korvana reads (Provider, Data "
         "Source, Mode, Server, Port, Database or Initial Catalog, User ID, Integrated Security).",
         kDbUsage},
        {Label(),
         {"render", "--database", "Provider=PostgreSQL;Server=127.0.0.1;Port=99999;Database=k", "--recipe",
          "1", "--png", "x.png"},
         "the port \"99999\" is not a port number",
         "Run \"korvana-label help render\" for the usage."},
        {Label(),
         {"render", "--database", "Provider=MSDASQL;Data Source=k", "--recipe", "1", "--png", "x.png"},
         "The provider \"MSDASQL\" is not supported",
         "Run \"korvana-label help render\" for the usage."},
        // Said before anything starts, with no display to start on.
        {QString::fromStdString(korvana::test::ProgramPath()),
         {"--bogus"},
         "unknown option \"--bogus\"",
         "Run \"korvana --help\" for the usage."},
        {QString::fromStdString(korvana::test::ProgramPath()),
         {"--unattended", "stray"},
         "unexpected argument \"stray\"",
         "Run \"korvana --help\" for the usage."},
        {Label(), {}, "no command given", "Run \"korvana-label help\" for the usage."},
        {Label(), {"draw"}, "unknown command \"draw\"", "Run \"korvana-label help\" for the usage."},
        {Label(),
         {"render", "--bogus"},
         "unknown option \"--bogus\"",
         "Run \"korvana-label help render\" for the usage."},
        {Label(), {"barcode"}, "no code given", "Run \"korvana-label help barcode\" for the usage."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + " " + c.args.join(' ')).toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(c.program, c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        const std::string err = process.readAllStandardError().toStdString();
        const std::string tool = QFileInfo(c.program).fileName().toStdString();
        const std::vector<std::string> lines = OwnLines(err);
        ASSERT_EQ(lines.size(), 2u) << err;
        // The problem as it begins (a refusal goes on to say what to do).
        EXPECT_EQ(lines[0].rfind(tool + ": " + c.problem, 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], c.where);
        EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    }
}

TEST(ToolMessages, CreateNamesTheFileItMade)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("made.db"));
    // The fixture's foods keep the build short; the tool reads them where
    // the program's data would be.
    const ToolRun run = RunProgram(Db(), {"create", "Provider=SQLite;Data Source=" + path}, 300000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Created the database file \"" + path.toStdString() + "\"."), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Provider="), std::string::npos) << run.out;
}

// A tool started under a file-size limit (a shell's `ulimit -f`) says that
// the file it writes could not be written, and why, and ends with the exit
// status of a failed write; before, the system ended it without a word.
TEST(ToolMessages, AFileSizeLimitIsSaidAsAFailedWrite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath("code.png");
    const QString database = folder.filePath("new.db");
    struct Case
    {
        QString program;
        QStringList args;
        QString written;
        std::string said;
        int exitCode;
    };
    const Case cases[] = {
        {Label(),
         {"barcode", "036000291452", "--png", picture, "--dpi", "600"},
         picture,
         picture.toStdString() + " could not be written: the file is larger than the system allows",
         kFailed},
        // The new file's header is its first write.
        {Db(),
         {"create", database},
         database,
         "korvana-db: the database file \"" + database.toStdString() + "\" was not created: ",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess process;
        process.setChildProcessModifier([] {
            // As a shell leaves them: the limit set, the signal's default action.
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit size{};
            ::getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        process.start(c.program, c.args);
        ASSERT_TRUE(process.waitForFinished(120000));
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(process.exitCode(), c.exitCode) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_FALSE(QFileInfo::exists(c.written));
    }
}

// A server that cannot be reached needs no server: a port nothing listens on.
// The others ask the tests' server, when there is one.
TEST(ToolMessages, ServerFailuresAreSaidInTheProgramsSentencesWithTheServersWordsAfter)
{
    struct Case
    {
        std::string connection;
        const char* sentence;
        const char* serverWords;
    };
    std::vector<Case> cases = {
        {"Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=kordata;User ID=nobody",
         "The database server \"127.0.0.1:1\" cannot be reached: it is not running, or the server name or "
         "port "
         "is wrong.",
         "Connection refused"},
    };
    const QByteArray tests = qgetenv("KORVANA_TEST_PG");
    EXPECT_FALSE(tests.isEmpty())
        << "KORVANA_TEST_PG is not set: the cases of a server that answers cannot run";
    if (!tests.isEmpty()) {
        const ado::ConnectionString server =
            ado::ConnectionString::Parse(QString::fromUtf8(tests).toStdWString());
        const std::string host = QString::fromStdWString(server.GetOr(L"server", L"")).toStdString();
        const std::string port = QString::fromStdWString(server.GetOr(L"port", L"")).toStdString();
        const std::string user = QString::fromStdWString(server.GetOr(L"user id", L"")).toStdString();
        const std::string at = "Provider=PostgreSQL;Server=" + host + ";Port=" + port;
        cases.push_back({at + ";Database=korvana_no_such_database;User ID=" + user,
                         "has no database named \"korvana_no_such_database\"", "does not exist"});
        cases.push_back({at + ";Database=postgres;User ID=korvana_no_such_login",
                         "refused the login for the user \"korvana_no_such_login\"",
                         "role \"korvana_no_such_login\" does not exist"});
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("in.qvx"));
    {
        QFile exchange(file);
        ASSERT_TRUE(exchange.open(QIODevice::WriteOnly));
        exchange.write("<?xml version=\"1.0\"?><data program=\"korvana\"></data>\n");
    }
    for (const Case& c : cases) {
        for (const QStringList& args :
             {QStringList{"import", file, QString::fromStdString(c.connection), "--policy", "leave"},
              QStringList{"export", QString::fromStdString(c.connection), folder.filePath("out.qvx")}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const ToolRun run = RunProgram(Db(), args, 60000);
            EXPECT_EQ(run.exitCode, 1);
            const std::vector<std::string> lines = OwnLines(run.err);
            ASSERT_GE(lines.size(), 2u) << run.err;
            EXPECT_EQ(lines[0].rfind("korvana-db: Failed to connect to the database ", 0), 0u) << run.err;
            EXPECT_NE(lines[0].find(c.sentence), std::string::npos) << run.err;
            // The server's words on a line of their own, after the sentence.
            EXPECT_EQ(lines[0].find(c.serverWords), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.serverWords, run.err.find('\n')), std::string::npos) << run.err;
        }
    }
}

// A start killed outright (a SIGKILL, a power cut) while it builds its first
// database leaves the build's hidden files beside where the database goes;
// the next start clears them and builds the database whole.
TEST(ToolMessages, AStartKilledWhileItBuildsItsDatabaseIsClearedByTheNext)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("KORVANA_DATABASE_DIR"),
                       QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/database")));
    const QDir folder(home.filePath(QStringLiteral("data/Korvana")));
    const auto building = [&folder] {
        return folder.entryList({QStringLiteral(".Korvana.db.building-*")}, QDir::Files | QDir::Hidden);
    };
    const QStringList start{QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")};
    QProcess killed;
    killed.setProcessEnvironment(environment);
    killed.start(QString::fromStdString(korvana::test::ProgramPath()), start);
    ASSERT_TRUE(killed.waitForStarted(10000));
    QElapsedTimer waiting;
    waiting.start();
    while (building().isEmpty() && killed.state() != QProcess::NotRunning && waiting.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_FALSE(building().isEmpty()) << killed.readAllStandardError().toStdString();
    killed.kill();
    killed.waitForFinished();
    ASSERT_FALSE(building().isEmpty()) << "the kill came after the build";
    ASSERT_FALSE(folder.exists(QStringLiteral("Korvana.db")));

    QProcess next;
    next.setProcessEnvironment(environment);
    next.start(QString::fromStdString(korvana::test::ProgramPath()), start);
    ASSERT_TRUE(next.waitForFinished(120000));
    const std::string err = next.readAllStandardError().toStdString();
    EXPECT_EQ(next.exitCode(), 0) << err;
    EXPECT_TRUE(folder.exists(QStringLiteral("Korvana.db"))) << err;
    EXPECT_TRUE(building().isEmpty()) << building().join(QLatin1Char(' ')).toStdString();
}

} // namespace
