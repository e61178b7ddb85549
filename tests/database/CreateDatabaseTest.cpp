// Creating a database: a new file or server database, built completely or
// not at all, and never over an existing one.

#include "database/DatabaseBuilder.h"
#include "platform/ado/SqlDialect.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/ChildTest.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace korvana::db;
using korvana::test::Count;
using korvana::test::DataFolderCopy;
using korvana::test::Text;

namespace {

// directory_iterator returns entries in no set order, so the names are sorted and a test can
// compare the whole list with a literal vector. Dot files are listed too, so a hidden ".building-"
// file left by a build shows up here.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The path goes into the connection string as it is, without quoting, so callers pass paths free
// of ';'. The tests of names with separators look at the folder listing or the file's existence
// instead.
_ConnectionPtr OpenSqlite(const fs::path& file)
{
    _ConnectionPtr c = ado::Connection::Create();
    c->Open(L"Provider=SQLite;Data Source=" + win::Utf8ToWide(file.string()));
    return c;
}

// Sets an environment variable for the length of a test.
class ScopedEnv
{
public:
    // The old value is copied before setenv runs, because the pointer getenv returns need not
    // survive a change to the environment. A null value means the variable is to be absent during
    // the test.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back what the constructor found. Guards in one block are undone in reverse order, so
    // two of them on different variables can share a scope.
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Empty when the variable was not set at all. That differs from a variable set to an empty
    // string, which the destructor sets again rather than removing.
    std::optional<std::string> old_;
};

TEST(CreateSqliteDatabase, BuildsANewFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "Korvana.db";
    // Starts with text in it so that the check for an empty error below proves a successful create
    // clears the caller's string.
    std::string error = "stale";
    std::vector<std::string> steps;
    ASSERT_TRUE(CreateDatabase(
        file.string(), Provider::SQLite, [&](const std::string& s) { steps.push_back(s); }, error))
        << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(steps.empty());
    // Comparing the complete listing also catches hidden build files and SQLite's own -wal or
    // -journal files beside the database.
    EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"Korvana.db"});

    _ConnectionPtr c = OpenSqlite(file);
    EXPECT_EQ(Text(c->Query(L"SELECT StructureVersion FROM UDatabaseVersion")->GetValue(L"StructureVersion")),
              "9.4.0");
    // The version row alone would not show that the reference data was loaded. A count well above
    // zero does, without tying the test to the exact number of nutrients.
    EXPECT_GT(Count(c, L"UNutrientInfo"), 100);
}

TEST(CreateSqliteDatabase, AcceptsAConnectionStringNamingTheFile)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "named.db";
    std::string error;
    ASSERT_TRUE(CreateDatabase("Provider=SQLite;Data Source=" + file.string(), Provider::SQLite, {}, error))
        << error;
    EXPECT_TRUE(fs::exists(file));
}

TEST(CreateSqliteDatabase, NeverTouchesAnExistingFile)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "precious.db";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the create looks at the file.
    std::ofstream(file) << "not a database";
    std::string error;
    EXPECT_FALSE(CreateDatabase(file.string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    // The text must be unchanged and the file alone in its folder: a refusal may neither write to
    // the file nor leave a half-built one beside it.
    EXPECT_EQ(korvana::db::ReadTextFile(file), "not a database");
    EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"precious.db"});
}

TEST(CreateSqliteDatabase, ReportsAMissingFolder)
{
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::string error;
    // Two levels of the path are missing. The empty listing of base afterwards shows that the
    // create does not make the parent folders itself.
    EXPECT_FALSE(CreateDatabase((base / "no" / "such" / "x.db").string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries(base).empty());

    EXPECT_FALSE(CreateDatabase("", Provider::SQLite, {}, error));
    EXPECT_FALSE(error.empty());
}

// Shared by both ways of running the check: directly when the tests run as an ordinary user, and
// from the child test when they run as the superuser. The caller must already have taken write
// permission away from the folder.
void ExpectACreateRefusedIn(const fs::path& closed)
{
    std::string error;
    EXPECT_FALSE(CreateDatabase((closed / "x.db").string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("permission"), std::string::npos) << error;
}

// The create in a folder without write permission, in the copy that
// ReportsAFolderWithoutWritePermission starts as an ordinary user where the
// tests run as the superuser, whom file permissions do not bind.
KORVANA_CHILD_TEST(CreateSqliteDatabaseChild, CreatesInAFolderWithoutWritePermission)
{
    // The child is a process of its own, so the folder's path reaches it through the environment
    // that the parent test sets.
    const QString closed = qEnvironmentVariable("KORVANA_CLOSED_FOLDER");
    ASSERT_FALSE(closed.isEmpty()) << "KORVANA_CLOSED_FOLDER names no folder";
    // The superuser could write to the folder despite its mode, so a copy that kept those rights
    // would be testing nothing.
    ASSERT_NE(::geteuid(), 0u) << "the copy runs as the superuser";
    ExpectACreateRefusedIn(closed.toStdString());
}

TEST(CreateSqliteDatabase, ReportsAFolderWithoutWritePermission)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path base = dir.path().toStdString();
    const fs::path closed = base / "closed";
    fs::create_directory(closed);
    if (::geteuid() != 0) {
        // Read and execute without write: the folder can be entered and listed, but no file can be
        // made in it.
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
        ExpectACreateRefusedIn(closed);
    } else {
        // The folder is an ordinary user's own, without write permission for
        // him, and the create runs as him.
        const passwd* user = ::getpwnam("nobody");
        ASSERT_NE(user, nullptr) << "no user \"nobody\" to run the create as";
        // getpwnam returns a pointer to storage that a later lookup may overwrite, so the two
        // numbers are copied out. The lambda below then captures plain values.
        const uid_t uid = user->pw_uid;
        const gid_t gid = user->pw_gid;
        // QTemporaryDir makes its folder for the owner alone. The other user needs execute
        // permission on it to reach the closed folder by its path; he gets no right to list it.
        fs::permissions(base, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        // The folder has to belong to the user the create runs as, because the mode set next
        // grants its bits to the owner. Were it still the superuser's, that user would not even be
        // able to enter it.
        ASSERT_EQ(::chown(closed.c_str(), uid, gid), 0) << std::strerror(errno);
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
        const std::unique_ptr<QProcess> child = korvana::test::StartChildTest(
            QStringLiteral("CreateSqliteDatabaseChild.CreatesInAFolderWithoutWritePermission"),
            {{QStringLiteral("KORVANA_CLOSED_FOLDER"), QString::fromStdString(closed.string())},
             {QStringLiteral("HOME"), dir.path()}},
            [uid, gid] {
                // The order matters: dropping the extra groups and changing the group both need
                // the superuser's rights, which setuid gives up, so setuid comes last. If any step
                // fails the copy ends at once with 126 instead of going on with too many rights.
                // _exit skips the exit handlers and buffered output inherited from the parent.
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(126);
            });
        QString output;
        EXPECT_TRUE(korvana::test::ChildTestPassed(*child, output)) << output.toStdString();
        ASSERT_EQ(::chown(closed.c_str(), 0, 0), 0) << std::strerror(errno);
    }
    // Write permission comes back before the listing, so the temporary folder can be cleaned away
    // even if the create did leave a file inside.
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_TRUE(FolderEntries(closed).empty());
}

TEST(CreateSqliteDatabase, AFailedBuildLeavesNoFile)
{
    DataFolderCopy data;
    data.Write("refdata/UNutrientInfo.csv", "NutrientKey,Name\n1,Protein\n1,Protein again\n");
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "Korvana.db";
    std::string error;
    EXPECT_FALSE(CreateDatabase(file.string(), Provider::SQLite, {}, error, data.Path()));
    // The error must lead to the file and the line, not merely say that a key was rejected, so
    // that whoever edits the data can find the row.
    EXPECT_NE(error.find("UNutrientInfo.csv line 3"), std::string::npos) << error;
    // The streamed message is evaluated only when the check fails, that is when the folder has an
    // entry, so the index 0 is not taken from an empty vector.
    EXPECT_TRUE(FolderEntries(file.parent_path()).empty())
        << "left behind: " << FolderEntries(file.parent_path())[0];
}

// A file name holding ';' or '=' is a file name: it never becomes keys of
// the connection the database is built through.
TEST(CreateSqliteDatabase, AFileNameWithSeparatorsIsAPath)
{
    // Each name would go wrong in its own way if pasted into a connection string.
    // "a;Mode=ReadOnly.db", for one, would split into a file "a" and a key Mode with the value
    // "ReadOnly.db". The last name adds a double quote, which would upset simple quoting.
    for (const std::string name : {"semi;colon.db", "a;Mode=ReadOnly.db", "x=y.db", "q\"uote;d.db"}) {
        QTemporaryDir dir;
        const fs::path file = fs::path(dir.path().toStdString()) / name;
        std::string error;
        ASSERT_TRUE(CreateDatabase(file.string(), Provider::SQLite, {}, error)) << name << ": " << error;
        // The exact name is compared, so a database made under a cut-off name such as "semi" would
        // fail here even though the create reported success.
        EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{name});
    }
}

TEST(CreateSqliteDatabase, AFolderIsReportedAsAFolder)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    std::string error;
    EXPECT_FALSE(CreateDatabase(folder.string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries(folder).empty());
}

// The files of a build that was killed outright (its process is gone) are
// removed by the next create; those of a build still running are not.
TEST(CreateSqliteDatabase, TheNextCreateRemovesTheFilesOfAKilledBuild)
{
    // A child that ends at once supplies a process id that was real a moment ago and now belongs
    // to no running process, which is what a killed build leaves in its file names.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit and not exit: the child is a copy of the test program and must not run its exit
    // handlers or write its buffered output a second time.
    if (gone == 0)
        ::_exit(0);
    // Until it is waited for, an ended child stays in the process table as a zombie and its id
    // still counts as in use. Reaping it makes the id truly gone.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);

    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    // The id of the building process follows "building-", then a second number. With a child id of
    // 4321 the name is ".Korvana.db.building-4321-17".
    const std::string dead = ".Korvana.db.building-" + std::to_string(gone) + "-17";
    // The test's own id stands for a build still running, since this process is alive while the
    // create looks at the folder.
    const std::string alive = ".Korvana.db.building-" + std::to_string(::getpid()) + "-18";
    // A dead build can leave SQLite's write-ahead log and rollback journal as well as the database
    // file, so the cleaning has to cover the names with those suffixes too.
    for (const std::string& name : {dead, dead + "-wal", dead + "-journal", alive})
        std::ofstream(folder / name) << "half";
    std::string error;
    ASSERT_TRUE(CreateDatabase((folder / "Korvana.db").string(), Provider::SQLite, {}, error)) << error;
    // In the sorted listing '.' comes before 'K', so the hidden file of the live build is expected
    // first. The three dead files are gone.
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{alive, "Korvana.db"}));
}

TEST(DefaultDatabase, LivesInTheDataFolderOfTheUser)
{
    {
        // Each case has a block of its own, so the guard restores the environment before the next
        // case sets it.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/here");
        EXPECT_EQ(DefaultDatabasePath(), "/data/here/Korvana/Korvana.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/cook");
        EXPECT_EQ(DefaultDatabasePath(), "/home/cook/.local/share/Korvana/Korvana.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path"); // not absolute: ignored
        ScopedEnv home("HOME", "/home/cook");
        EXPECT_EQ(DefaultDatabasePath(), "/home/cook/.local/share/Korvana/Korvana.db");
    }
}

TEST(DefaultDatabase, IsCreatedOnFirstUseOnly)
{
    QTemporaryDir dir;
    // The byte array behind constData lives until the end of this statement, which is long enough
    // because setenv makes its own copy.
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().toUtf8().constData());
    bool created = false;
    std::string error;
    ASSERT_TRUE(EnsureDefaultDatabase({}, created, error)) << error;
    EXPECT_TRUE(created);
    const fs::path file = DefaultDatabasePath();
    ASSERT_TRUE(fs::exists(file));
    {
        _ConnectionPtr c = OpenSqlite(file);
        // A row of the test's own marks this database. If the second call rebuilt the file, the
        // row would be missing from the count at the end. The block closes the connection before
        // that call.
        c->Execute(
            L"INSERT INTO UPreferences (OwnerId, PreferenceName, PreferenceValue) VALUES (0, 'Kept', 'yes')");
    }
    // created still holds true from the first call, so the check after this one also shows that
    // the function sets it to false and does not leave it alone.
    ASSERT_TRUE(EnsureDefaultDatabase({}, created, error)) << error;
    EXPECT_FALSE(created);
    EXPECT_EQ(Count(OpenSqlite(file), L"UPreferences", L"PreferenceName = 'Kept'"), 1);
}

TEST(KorvanaDbTool, CreatesADatabaseAndRefusesToOverwriteIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tool.db"));
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::DbToolPath()), {QStringLiteral("create"), file});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));

    // The same QProcess is started again, which is possible because waitForFinished has returned.
    // The test separates the exit statuses: 0 for a database made, 1 for a create that was
    // refused, 2 for a command line without its operand.
    tool.start(QString::fromStdString(korvana::test::DbToolPath()), {QStringLiteral("create"), file});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("already exists"));

    tool.start(QString::fromStdString(korvana::test::DbToolPath()), {QStringLiteral("create")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 2); // usage
}

// What create prints reads on a terminal: the allergens per food group on
// lines of their own, every line within its width; the counts per rule only
// with --rule-counts.
TEST(KorvanaDbTool, PrintsTheAllergensPerFoodGroupAndTheCountsPerRuleWhenAsked)
{
    DataFolderCopy data;
    fs::copy(DataDirectory() / "usda-sr28", data.Path() / "usda-sr28");
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the tool to the copied data folder, so both runs print what these files yield.
    env.insert(QStringLiteral("KORVANA_DATABASE_DIR"), QString::fromStdString(data.Path().string()));
    // Runs one create and returns its standard output cut into lines. The checks inside are EXPECT
    // ones, because a failing ASSERT returns without a value and cannot be used in a lambda that
    // returns a list.
    const auto create = [&](const QString& name, const QStringList& options) {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QString::fromStdString(korvana::test::DbToolPath()),
                   QStringList{QStringLiteral("create"), dir.filePath(name)} + options);
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
    };
    const QStringList plain = create(QStringLiteral("plain.db"), {});
    EXPECT_TRUE(plain.contains(QStringLiteral("  0100 Dairy and Egg Products: 2; 0")))
        << plain.join(u'\n').toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("  decided:"))) << "no count per rule unasked";
    // 79 characters leave one column free on an 80-column terminal, so no line wraps.
    for (const QString& line : plain)
        EXPECT_LE(line.size(), 79) << line.toStdString();
    const QStringList detailed = create(QStringLiteral("detailed.db"), {QStringLiteral("--rule-counts")});
    const qsizetype decided = detailed.indexOf(QStringLiteral("  decided:"));
    // indexOf gives -1 when the line is missing. This has to stop the test, since the next check
    // reads the element after it. That element exists whenever the heading ends with a newline,
    // because split then yields at least an empty string after it.
    ASSERT_GT(decided, 0) << detailed.join(u'\n').toStdString();
    EXPECT_TRUE(detailed[decided + 1].startsWith(QStringLiteral("    line ")))
        << detailed[decided + 1].toStdString();
    for (const QString& line : detailed)
        EXPECT_LE(line.size(), 79) << line.toStdString();
}

TEST(KorvanaDbTool, TakesAPathWithSeparatorsAsAPath)
{
    QTemporaryDir dir;
    // To a tool that decides by the presence of '=' or ';' this argument would look like a
    // connection string; it has to be taken as the name of a file.
    const QString file = dir.filePath(QStringLiteral("a;b=c.db"));
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::DbToolPath()), {QStringLiteral("create"), file});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Interrupted (Ctrl-C, a kill) while it builds, the tool leaves nothing
// behind. The build waits on a pipe in place of the nutrient file, so the
// signal always comes while its temporary database exists.
TEST(KorvanaDbTool, AnInterruptedBuildLeavesNoFiles)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        DataFolderCopy data;
        fs::copy(DataDirectory() / "usda-sr28", data.Path() / "usda-sr28");
        // The packed file goes so that the pipe under the unpacked name takes its place. Opening a
        // pipe for reading blocks until someone opens it for writing, and nobody here does, so the
        // build stays where it is until the signal arrives.
        fs::remove(data.Path() / "usda-sr28" / "NUT_DATA.txt.xz");
        ASSERT_EQ(::mkfifo((data.Path() / "usda-sr28" / "NUT_DATA.txt").c_str(), 0600), 0);

        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANA_DATABASE_DIR"), QString::fromStdString(data.Path().string()));
        tool.setProcessEnvironment(env);
        tool.start(QString::fromStdString(korvana::test::DbToolPath()),
                   {QStringLiteral("create"), QString::fromStdString((folder / "x.db").string())});
        ASSERT_TRUE(tool.waitForStarted());
        bool building = false;
        // Polls for at most 1200 times 50 milliseconds, one minute, and stops as soon as the
        // hidden build file appears. Signalling before that would only show that a tool with
        // nothing to clean up leaves nothing.
        for (int i = 0; i < 1200 && !building; ++i) {
            for (const std::string& name : FolderEntries(folder))
                building = building || name.rfind(".x.db.building-", 0) == 0;
            if (!building)
                ::usleep(50000);
        }
        ASSERT_TRUE(building) << "the build never started";
        ::usleep(200000); // well into the build: tables written, waiting for the nutrient file
        ::kill(static_cast<pid_t>(tool.processId()), signalNumber);
        ASSERT_TRUE(tool.waitForFinished(60000));
        // Ended by the signal as the tools' help says: 128 and its number,
        // with the line of what it did not make.
        const std::string said = tool.readAllStandardError().toStdString();
        // A normal exit means the tool handled the signal and ended by itself. A process killed by
        // the signal's default action would be reported as crashed and could not have removed its
        // files.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << said;
        // 143 for SIGTERM, which is 15, and 130 for SIGINT, which is 2.
        EXPECT_EQ(tool.exitCode(), 128 + signalNumber) << said;
        EXPECT_NE(said.find("was not created"), std::string::npos) << said;
        EXPECT_TRUE(FolderEntries(folder).empty()) << "left behind: " << FolderEntries(folder)[0];
    }
}

// Copied elsewhere with its data beside it (an installed layout), the tool
// builds from that data, not from the folder it was built from.
TEST(KorvanaDbTool, FindsItsDataWhereItIsInstalled)
{
    QTemporaryDir dir;
    // The layout is that of an installation: the tool in bin and its data in
    // share/korvana/database under the same prefix. The prefix lies in a temporary folder, so the
    // data can be found only relative to the tool.
    const fs::path prefix = fs::path(dir.path().toStdString()) / "opt" / "korvana";
    fs::create_directories(prefix / "bin");
    const fs::path data = prefix / "share" / "korvana" / "database";
    fs::create_directories(data);
    fs::copy(korvana::test::DbToolPath(), prefix / "bin" / "korvana-db");
    for (const char* part : {"schema.sql", "refdata", "usda-sr28"})
        fs::copy(DataDirectory() / part, data / part, fs::copy_options::recursive);

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // If the variable were inherited from the test run it would name a data folder, and the tool
    // would not have to look beside itself.
    env.remove(QStringLiteral("KORVANA_DATABASE_DIR"));
    tool.setProcessEnvironment(env);
    const fs::path file = fs::path(dir.path().toStdString()) / "installed.db";
    tool.start(QString::fromStdString((prefix / "bin" / "korvana-db").string()),
               {QStringLiteral("create"), QString::fromStdString(file.string())});
    ASSERT_TRUE(tool.waitForFinished(300000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(Count(OpenSqlite(file), L"BaseFoodName"), 9) << "the nine foods of the copied data";

    // Without data beside it, it says where it looked.
    fs::remove_all(prefix / "share");
    // A new file name, because installed.db exists by now and a create over it would be refused
    // for that reason, with the same exit status 1.
    tool.start(QString::fromStdString((prefix / "bin" / "korvana-db").string()),
               {QStringLiteral("create"), QString::fromStdString((file.parent_path() / "none.db").string())});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("share/korvana/database"));
}

// PostgreSQL: the database is created on the test server under a fresh name.
class CreatePostgresDatabase : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs. The failure
    // also makes a missing server visible instead of passing the tests over in silence.
    void SetUp() override
    {
        const char* server = std::getenv("KORVANA_TEST_PG");
        ASSERT_TRUE(server != nullptr && *server != '\0')
            << "PostgreSQL is not available (set KORVANA_TEST_PG, or run tools/test)";
        server_ = server;
        // The process id and a random number below 2^30 keep test runs that share a server apart.
        // The name has only lower-case letters, digits and underscores, so it can stand unquoted
        // in SQL without being folded to another name.
        name_ = "korvana_create_" + std::to_string(::getpid()) + "_" +
                std::to_string(QRandomGenerator::global()->bounded(1u << 30));
    }
    void TearDown() override
    {
        // Empty when SetUp gave up before it had a server, in which case there is nothing to drop.
        if (server_.empty())
            return;
        try {
            _ConnectionPtr admin = ado::Connection::Create();
            admin->Open(win::Utf8ToWide(server_));
            // The connection is to the server's own database, since PostgreSQL does not drop the
            // database a session is connected to. IF EXISTS covers the tests whose create is
            // refused, and FORCE ends sessions a failed test left open.
            admin->Execute(L"DROP DATABASE IF EXISTS " + win::Utf8ToWide(name_) + L" WITH (FORCE)");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop " << name_ << ": " << e.what();
        }
    }
    // The server's connection string naming another database.
    std::string For(const std::string& database) const
    {
        // Copies every part except the Database one and puts the new name last.
        // "Server=h;Database=postgres;Port=5432" with the name x becomes
        // "Server=h;Port=5432;Database=x". Because the name ends the string, callers can append
        // further keys such as ";User ID=".
        std::string out;
        std::size_t start = 0;
        // start may equal the size, after a trailing ';' or for an empty string. The part is then
        // empty and skipped, and the missing separator ends the loop.
        while (start <= server_.size()) {
            const auto semi = server_.find(';', start);
            const std::string part =
                server_.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            // The key is compared whole and without regard to case. A part without '=' is compared
            // in full, as find then gives npos.
            if (!part.empty() && !EqualsNoCase(part.substr(0, part.find('=')), "Database"))
                out += part + ";";
            if (semi == std::string::npos)
                break;
            start = semi + 1;
        }
        return out + "Database=" + database;
    }
    // Asks the server's catalogue from the administrative connection, so a missing database is an
    // empty result and not a failed login.
    bool Exists() const
    {
        _ConnectionPtr admin = ado::Connection::Create();
        admin->Open(win::Utf8ToWide(server_));
        return !admin
                    ->Query(L"SELECT datname FROM pg_database WHERE datname = ?",
                            {ado::Variant::FromUtf8(name_)})
                    ->GetEndOfFile();
    }

    std::string server_;
    std::string name_;
};

TEST_F(CreatePostgresDatabase, CreatesTheDatabaseOnceAndNeverOverwritesIt)
{
    std::string error;
    ASSERT_TRUE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error)) << error;
    {
        _ConnectionPtr c = ado::Connection::Create();
        c->Open(win::Utf8ToWide(For(name_)));
        EXPECT_EQ(
            Text(c->Query(L"SELECT StructureVersion FROM UDatabaseVersion")->GetValue(L"StructureVersion")),
            "9.4.0");
        // Marks the database, as in the SQLite test: the row must still be there after the second
        // create has been refused.
        c->Execute(L"INSERT INTO UPreferences (OwnerId, PreferenceName) VALUES (0, 'Kept')");
    }
    EXPECT_FALSE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    _ConnectionPtr c = ado::Connection::Create();
    c->Open(win::Utf8ToWide(For(name_)));
    EXPECT_EQ(Count(c, L"UPreferences", L"PreferenceName = 'Kept'"), 1);
}

// On a server whose default locale is C (as the test server is), lower()
// would leave letters beyond ASCII alone and searches would differ from
// SQLite's: the database is made with a UTF-8 character type.
TEST_F(CreatePostgresDatabase, FoldsLettersBeyondAsciiOnACLocaleServer)
{
    {
        _ConnectionPtr admin = ado::Connection::Create();
        admin->Open(win::Utf8ToWide(server_));
        // template1 is what a new database is copied from unless told otherwise, so its character
        // type is the one a plain CREATE DATABASE would take over.
        const std::string serverDefault =
            Text(admin->Query(L"SELECT datctype FROM pg_database WHERE datname = 'template1'")
                     ->GetValue(L"datctype"));
        // On a server with a UTF-8 locale the letters would fold whatever the create did, and the
        // checks below would pass without proving anything.
        ASSERT_TRUE(serverDefault == "C" || serverDefault == "POSIX")
            << "the test server's default locale is " << serverDefault
            << ", not C (tools/pg-test-server makes it C)";
    }
    std::string error;
    ASSERT_TRUE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error)) << error;
    _ConnectionPtr c = ado::Connection::Create();
    c->Open(win::Utf8ToWide(For(name_)));
    // With the C character type only the ASCII letters would change, giving "crÈme brÛlÉe".
    EXPECT_EQ(Text(c->Query(L"SELECT lower('CRÈME BRÛLÉE') AS T")->GetValue(L"T")), "crème brûlée");
    EXPECT_EQ(Text(c->Query(L"SELECT upper('crème') AS T")->GetValue(L"T")), "CRÈME");
    // A search folds as it does on SQLite.
    c->Execute(L"CREATE TEMPORARY TABLE Folding (Name TEXT)");
    // Two of the three names match "%crème%" once case is folded. "Creme" has no accent and must
    // stay out, so the search folds case but not accents.
    c->Execute(L"INSERT INTO Folding (Name) VALUES ('Crème fraîche'), ('CRÈME anglaise'), ('Creme')");
    // Starts at a number COUNT cannot return, so a conversion that leaves it unset is not mistaken
    // for a count.
    std::int64_t found = -1;
    c->Query(L"SELECT COUNT(*) AS N FROM Folding WHERE " +
                 ado::sql::LikeInsensitive(L"Name", Provider::PostgreSQL),
             {ado::Variant::FromUtf8("%crème%")})
        ->GetValue(L"N")
        .ToInt64(found);
    EXPECT_EQ(found, 2);
}

TEST_F(CreatePostgresDatabase, AMissingRoleIsReportedAsSuch)
{
    // Carries the process id so that no role of this name is likely to exist on the server.
    const std::string role = "korvana_nobody_" + std::to_string(::getpid());
    std::string error;
    EXPECT_FALSE(CreateDatabase(For(name_) + ";User ID=" + role, Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("has no role \"" + role + "\""), std::string::npos) << error;
    // The server did answer, so the error must not send the user looking for a network fault.
    EXPECT_EQ(error.find("Cannot reach"), std::string::npos) << error;
    EXPECT_FALSE(Exists());
}

// The rights of a built database are its administrators': a plain role
// given every table privilege still cannot grant itself rights, make a
// security group or switch the protection off; a role made administrator
// (a member of the owner's role) can change them.
TEST_F(CreatePostgresDatabase, OnlyAdministratorsWriteTheRightsTables)
{
    std::string error;
    ASSERT_TRUE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error)) << error;
    // Roles belong to the whole server and outlive the database, so their names are built from the
    // test's unique one and they have to be dropped separately.
    const std::wstring plain = win::Utf8ToWide(name_ + "_plain");
    const std::wstring admin = win::Utf8ToWide(name_ + "_admin");
    _ConnectionPtr owner = ado::Connection::Create();
    owner->Open(win::Utf8ToWide(For(name_)));
    const std::wstring database = ado::sql::QuoteIdentifier(win::Utf8ToWide(name_));
    // Removes the roles however the test ends, a failed ASSERT included. Its destructor runs
    // before TearDown drops the database, while the roles still hold CONNECT on it. PostgreSQL
    // refuses to drop a role that still has privileges, hence the REVOKE first. It opens its own
    // connection to the server and does not depend on the owner's.
    struct DropRoles
    {
        std::string server;
        std::wstring database;
        std::vector<std::wstring> roles;
        ~DropRoles()
        {
            _ConnectionPtr c = ado::Connection::Create();
            c->Open(win::Utf8ToWide(server));
            for (const auto& role : roles) {
                try {
                    c->Execute(L"REVOKE CONNECT ON DATABASE " + database + L" FROM " + role);
                } catch (const ado::ComError&) {
                    // the role was never made
                }
                c->Execute(L"DROP ROLE IF EXISTS " + role);
            }
        }
    } drop{server_, database, {plain, admin}};
    // current_user has PostgreSQL's type name, and the cast turns it into ordinary text for
    // reading.
    const std::wstring ownerRole =
        win::Utf8ToWide(Text(owner->Query(L"SELECT CAST(current_user AS TEXT) AS U")->GetValue(L"U")));
    owner->Execute(L"CREATE ROLE " + plain + L" LOGIN");
    owner->Execute(L"CREATE ROLE " + admin + L" LOGIN");
    // A new database lets in only the logins made users of it.
    EXPECT_THROW(
        ado::Connection::Create()->Open(win::Utf8ToWide(For(name_) + ";User ID=" + name_ + "_plain")),
        ado::ComError);
    owner->Execute(L"GRANT CONNECT ON DATABASE " + database + L" TO " + plain + L", " + admin);
    // Membership in the owner's role is what makes an administrator here. The role gets no rights
    // on single tables by name.
    owner->Execute(L"GRANT \"" + ownerRole + L"\" TO " + admin);
    // An over-generous grant, as a careless setup might make.
    owner->Execute(L"GRANT ALL ON ALL TABLES IN SCHEMA public TO PUBLIC");
    // With the sequences granted as well, a refused insert below comes from the protection of the
    // tables and not from a privilege somebody forgot to give.
    owner->Execute(L"GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO PUBLIC");
    // Puts the state of the rights into one string: the row counts of three tables, each USecurity
    // row as enabled/level, and the number of groups of type 4. Equal strings before and after
    // mean the plain role changed none of these. It reads through the owner's connection.
    const auto rights = [&] {
        std::string text;
        for (const wchar_t* table : {L"GroupPermissions", L"DefaultSecurityGroup", L"SecurityRoleMember"})
            text += std::to_string(Count(owner, table)) + " ";
        _RecordsetPtr s = owner->Query(L"SELECT IsEnabled, DefaultAccessLevel FROM USecurity");
        for (; !s->GetEndOfFile(); s->MoveNext())
            text += std::to_string(korvana::test::Number(s->GetValue(L"IsEnabled"))) + "/" +
                    std::to_string(korvana::test::Number(s->GetValue(L"DefaultAccessLevel"))) + " ";
        return text + std::to_string(Count(owner, L"UBaseFoodGroupInfo", L"GroupType = 4"));
    };
    const std::string before = rights();

    _ConnectionPtr user = ado::Connection::Create();
    user->Open(win::Utf8ToWide(For(name_) + ";User ID=" + name_ + "_plain"));
    // These statements must raise an error. An insert that breaks a row policy fails outright,
    // while switching row security off or dropping a policy needs ownership of the table, which
    // GRANT ALL does not give.
    for (const wchar_t* sql : {
             L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (900000, 'me', 2)",
             L"INSERT INTO DefaultSecurityGroup (GroupID, RoleName) VALUES (900000, 'me')",
             L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (FALSE, 2)",
             L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (2000900, "
             L"'Mine', "
             L"FALSE, 4)",
             L"ALTER TABLE GroupPermissions DISABLE ROW LEVEL SECURITY",
             L"DROP POLICY rights_read ON USecurity",
         })
        EXPECT_THROW(user->Execute(sql), ado::ComError) << win::WideToUtf8(sql);
    // Updates and deletes find no row they may change.
    user->Execute(L"UPDATE USecurity SET IsEnabled = FALSE, DefaultAccessLevel = 2");
    // Row security hides rows from UPDATE and DELETE without raising an error, so these three
    // statements are expected to run through. The comparison of rights() after them is the actual
    // check.
    user->Execute(L"DELETE FROM USecurity");
    // Changing the type would turn a protected group into an ordinary one, a way round the ban on
    // touching groups of type 4.
    user->Execute(L"UPDATE UBaseFoodGroupInfo SET GroupType = 1 WHERE GroupType = 4");
    EXPECT_EQ(rights(), before);
    EXPECT_GT(Count(user, L"USecurity"), 0) << "everyone reads the settings";
    // Ordinary groups stay everyone's.
    user->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (2000901, "
                  L"'Pantry', FALSE, 1)");

    _ConnectionPtr administrator = ado::Connection::Create();
    administrator->Open(win::Utf8ToWide(For(name_) + ";User ID=" + name_ + "_admin"));
    administrator->Execute(
        L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (900000, 'cooks', 1)");
    // Exactly one row: the administrator's insert went in, and the plain role's attempt on the
    // same table left nothing.
    EXPECT_EQ(Count(owner, L"GroupPermissions"), 1);
    user.reset();
    administrator.reset();
    // drop was declared after owner and so is destroyed before it. Without this reset the owner's
    // session would still be open while the roles are being removed.
    owner.reset();
}

TEST_F(CreatePostgresDatabase, AFailedBuildDropsTheDatabase)
{
    DataFolderCopy data;
    data.Write("refdata/UYieldInfo.csv", "YieldKey,Name\nx,Raw\n");
    std::string error;
    EXPECT_FALSE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error, data.Path()));
    EXPECT_NE(error.find("UYieldInfo.csv line 2"), std::string::npos) << error;
    // The build fails after it has begun with the reference data, so the half-filled database has
    // to be dropped again, as the file is on SQLite.
    EXPECT_FALSE(Exists());
}

TEST_F(CreatePostgresDatabase, ReportsAServerThatDoesNotAnswerAndBadNames)
{
    std::string error;
    // Written out instead of using For, because the address must be one where nothing listens.
    // Port 1 on the local machine refuses at once, so the test does not wait for a timeout.
    EXPECT_FALSE(CreateDatabase("Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=" + name_,
                                Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("Cannot reach the PostgreSQL server"), std::string::npos) << error;

    // The ';' ends the Database value at "bad" and leaves " name" as a part without '='. Only a
    // refusal with some message is required here, whereas the quote in the next name must be
    // refused for the name itself.
    EXPECT_FALSE(CreateDatabase(For("bad; name"), Provider::PostgreSQL, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CreateDatabase(For("x\"y"), Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("not a plain name"), std::string::npos) << error;
    EXPECT_FALSE(Exists());
}

} // namespace
