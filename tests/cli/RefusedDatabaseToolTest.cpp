// The command-line tools on a database file the program refuses (pages
// damaged inside, a file cut off, a damaged header): each tool refuses it in
// the program's words with its failure status, and leaves the file byte for
// byte, with no write-ahead log or index beside it.

#include "database/DatabaseBuilder.h"
#include "foundation/util/SystemHelpers.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// Unit in which the damage is cut. Scrambling a range of this size hits exactly one whole page
// only while the built database uses pages of 4096 bytes.
constexpr int kPageSize = 4096;

// An unreadable file and an empty one both come back as an empty array, so a comparison with the
// result means something only when the expected bytes are known not to be empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed open ends this helper alone: the caller
// carries on, with the failure already recorded against the test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Other bytes over part of the file, as a failing disk or copy leaves them.
QByteArray Scrambled(QByteArray bytes, int first, int end)
{
    // The pattern depends only on the position, so every run makes the same damage: byte 16
    // becomes (16 * 31 + 7) % 253 = 503 % 253 = 250. The second bound stops at the end of the data
    // when the range reaches past it. The argument was taken by value, so the caller's good copy
    // stays whole.
    for (int i = first; i < end && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) % 253);
    return bytes;
}

// One way of spoiling the good database. make returns a new array and leaves its argument alone,
// so a single good copy serves every combination in the loop.
struct Damage
{
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
    // What the refusal says after the file's name.
    const char* says;
};

// One command to try. arguments gets the database as the user would name it, either a path or a
// connection string, and the folder for output files; refusedStatus is the exit code expected when
// the database is refused.
struct Tool
{
    const char* name;
    std::function<QStringList(const QString& database, const QString& folder)> arguments;
    int refusedStatus;
};

// Runs the program to its end and hands back its exit code and standard error; a crash gives -1,
// which no expected status equals. Standard output is not passed on, since the tests judge the
// words on standard error.
void RunTool(const std::string& program, const QStringList& arguments, int& status, std::string& err)
{
    QProcess tool;
    tool.start(QString::fromStdString(program), arguments);
    tool.waitForStarted(30000);
    // Closing the input gives the tool an end of file at once, so a tool that reads standard input
    // cannot sit waiting for an answer until the timeout.
    tool.closeWriteChannel();
    tool.waitForFinished(120000);
    status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    err = tool.readAllStandardError().toStdString();
}

// Builds one good database, then runs three kinds of damage against three commands, with the
// database named in two ways: 18 runs. Each run gets a fresh damaged copy, so none depends on what
// an earlier one did.
TEST(RefusedDatabaseTools, EachToolRefusesADamagedDatabaseInTheProgramsWordsAndLeavesItAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string error;
    const std::string goodPath = folder.filePath(QStringLiteral("good.db")).toStdString();
    ASSERT_TRUE(korvana::db::CreateDatabase(goodPath, korvana::db::Provider::SQLite, {}, error,
                                            korvana::test::SourcePath("/tests/fixtures/database")))
        << error;
    const QByteArray good = ReadAll(QString::fromStdString(goodPath));
    // The damaged page is chosen by halving the page count. More than four pages' worth of bytes
    // gives an index of at least 2, so page 0 with the file header stays intact and that case
    // differs from the damaged header.
    ASSERT_GT(good.size(), 4 * kPageSize);
    // An exchange file of one recipe, which an import would write in.
    const QString exchange = folder.filePath(QStringLiteral("soup.qvx"));
    WriteAll(exchange, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                       "programVersion=\"9.4.0\"><recipe description=\"Garden Soup\" primaryKey=\"2000950\">"
                       "<Yield yieldKey=\"1\" cookedYield=\"100\" percentRefuse=\"0\"/></recipe></data>\n");

    const std::vector<Damage> damages = {
        {"damaged pages",
         [](const QByteArray& bytes) {
             // Counted from zero. With a file of 10 pages, 40960 / 4096 / 2 = 5, so bytes 20480 up
             // to 24576 are overwritten and the file keeps its length.
             const int page = bytes.size() / kPageSize / 2;
             return Scrambled(bytes, page * kPageSize, (page + 1) * kPageSize);
         },
         "is damaged: pages inside it cannot be read"},
        {"truncated", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); },
         "is damaged: it ends after"},
        // The header's fields after its first 16 bytes (page size, counts,
        // encoding): still marked as a database file.
        {"damaged header", [](const QByteArray& bytes) { return Scrambled(bytes, 16, 100); }, "is damaged"},
    };
    // The import lambda holds exchange by reference, so the list must not outlive that variable. A
    // refused database ends korvana-db with 1 and korvana-label with 4.
    const std::vector<Tool> tools = {
        {"korvana-db import",
         [&](const QString& database, const QString&) {
             return QStringList{"import", exchange, database, "--policy", "replace"};
         },
         1},
        {"korvana-db export",
         [](const QString& database, const QString& out) {
             return QStringList{"export", database, out + QStringLiteral("/out.qvx"), "--all"};
         },
         1},
        {"korvana-label render",
         [](const QString& database, const QString& out) {
             return QStringList{"render",
                                "--database",
                                database,
                                "--label",
                                "2000001",
                                "--png",
                                out + QStringLiteral("/label.png")};
         },
         4},
    };
    for (const Damage& damage : damages) {
        for (const Tool& tool : tools) {
            for (const bool asConnectionString : {false, true}) {
                SCOPED_TRACE(std::string(damage.name) + ", " + tool.name +
                             (asConnectionString ? ", named by a connection string" : ""));
                const QString cases = folder.filePath(QStringLiteral("case"));
                // Emptied before every run, so that a file found beside the database later can
                // only come from this run. Output goes to the parent folder for the same reason.
                QDir(cases).removeRecursively();
                ASSERT_TRUE(QDir().mkpath(cases));
                const QString path = cases + QStringLiteral("/Korvana.db");
                const QByteArray bytes = damage.make(good);
                WriteAll(path, bytes);
                // The connection string wraps the same path. The refusal is still expected to
                // quote the bare path, whichever way the database was named.
                const QString named =
                    asConnectionString ? QStringLiteral("Provider=SQLite;Data Source=") + path : path;
                // The name carries the subcommand too, as in "korvana-label render", so only its
                // beginning is compared; rfind with position 0 can match nowhere else.
                const bool label = std::string(tool.name).rfind("korvana-label", 0) == 0;
                int status = 0;
                std::string err;
                RunTool(label ? korvana::test::LabelToolPath() : korvana::test::DbToolPath(),
                        tool.arguments(named, folder.path()), status, err);
                EXPECT_EQ(status, tool.refusedStatus) << err;
                const std::string prefix = label ? "korvana-label: " : "korvana-db: ";
                // The message is checked in two pieces, its start and then the quoted path with
                // the reason, which leaves the wording between them free.
                EXPECT_NE(err.find(prefix + "The database"), std::string::npos) << err;
                EXPECT_NE(err.find("\"" + path.toStdString() + "\" " + damage.says), std::string::npos)
                    << err;
                // The database layer's own error heading must not show through in the tool's
                // message.
                EXPECT_EQ(err.find("ADO Errors"), std::string::npos) << err;
                // Compared inside EXPECT_TRUE, so a failure prints the short note and not the
                // contents of two whole databases. An unreadable file reads as empty and fails
                // here too.
                EXPECT_TRUE(ReadAll(path) == bytes) << "the file is unchanged";
                // The listing includes hidden files, so a leftover journal, write-ahead log or
                // shared-memory index would appear as a second entry and fail the comparison.
                EXPECT_EQ(QDir(cases).entryList(QDir::Files | QDir::Hidden), QStringList{"Korvana.db"});
            }
        }
    }
}

// Another program's database, a Korvana database of an older structure
// version and a read-only one: the program's words and exit statuses, and
// the file byte for byte with nothing beside it. A database of another
// version is read for an export (said first), never written.
TEST(RefusedDatabaseTools, AnotherProgramsFileAndAnOlderOrReadOnlyDatabaseAreLeftByteForByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string error;
    // Never handed to a tool itself; the older and read-only cases each start from a copy of it.
    const std::string goodPath = folder.filePath(QStringLiteral("good.db")).toStdString();
    ASSERT_TRUE(korvana::db::CreateDatabase(goodPath, korvana::db::Provider::SQLite, {}, error,
                                            korvana::test::SourcePath("/tests/fixtures/database")))
        << error;
    const QString exchange = folder.filePath(QStringLiteral("soup.qvx"));
    WriteAll(exchange, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                       "programVersion=\"9.4.0\"><recipe description=\"Garden Soup\" primaryKey=\"2000950\">"
                       "<Yield yieldKey=\"1\" cookedYield=\"100\" percentRefuse=\"0\"/></recipe></data>\n");
    const QString text = folder.filePath(QStringLiteral("soup.txt"));
    WriteAll(text, "Garden Soup,,Butter,,1001,,1,tbsp,1,,,,,,,,\n");

    // Made with SQLite itself, as another program makes its file: a rollback
    // journal, not a write-ahead log.
    const auto foreign = [](const QString& path) {
        const QString name = QStringLiteral("foreign-file");
        {
            // The connection and the query live in an inner block because Qt wants every object
            // using a connection gone before removeDatabase is called on its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            // This table is all the schema the file has, so it is a sound SQLite database without
            // the version record the tools look for.
            ASSERT_TRUE(
                query.exec(QStringLiteral("CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url TEXT)")));
            ASSERT_TRUE(
                query.exec(QStringLiteral("INSERT INTO moz_places(url) VALUES ('https://example.org/')")));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    const auto older = [&](const QString& path) {
        // QFile::copy does not overwrite, so the target must not exist yet; the loop empties the
        // case folder before calling this.
        ASSERT_TRUE(QFile::copy(QString::fromStdString(goodPath), path));
        const QString name = QStringLiteral("older-file");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            // Only the recorded version changes, the tables stay as they were built. The value has
            // to match the one in the expected message below.
            ASSERT_TRUE(query.exec(QStringLiteral("UPDATE UDatabaseVersion SET StructureVersion = '8.1.0'")));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    const auto readOnly = [&](const QString& path) {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(goodPath), path));
        // Only the file loses its write permission. The folder stays writable, so a tool could
        // still create files beside the database, which the listing at the end of the loop would
        // show.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    };
    const char* const kForeign = "is a database, but not a Korvana database (it has no version record).";
    // The program's version is asked for at run time, so the expected text follows a version
    // change without an edit here.
    const std::string olderSays = "Incorrect Database Version: This application version (" +
                                  GetAppVersionString(2) +
                                  ") is not compatible with the current database structure version (8.1.0). "
                                  "Continuing to open the application may cause errors.";
    // Points into olderSays, which therefore has to stay unchanged and alive as long as the table
    // of cases uses it.
    const char* const kOlder = olderSays.c_str();
    // args is a plain function pointer, so its lambdas can capture nothing and receive every path
    // as a parameter. make is a std::function because some of the makers capture goodPath.
    const struct
    {
        const char* name;
        std::function<void(const QString&)> make;
        const char* tool;
        QStringList (*args)(const QString& database, const QString& exchange, const QString& text,
                            const QString& out);
        int status;
        // Null when the case expects no particular words; the loop then skips the check.
        const char* says;
        const char* advice; // what to do at a command line
    } cases[] = {
        {"another program's file", foreign, "korvana-db",
         [](const QString& db, const QString& x, const QString&, const QString&) {
             return QStringList{"import", x, db, "--policy", "replace"};
         },
         1, kForeign, "Name a Korvana database on the command line"},
        {"another program's file", foreign, "korvana-db",
         [](const QString& db, const QString&, const QString& t, const QString&) {
             return QStringList{"import", t, db, "--policy", "replace"};
         },
         1, kForeign, "Name a Korvana database on the command line"},
        {"another program's file", foreign, "korvana-db",
         [](const QString& db, const QString&, const QString&, const QString& out) {
             return QStringList{"export", db, out + "/out.qvx"};
         },
         1, kForeign, "Name a Korvana database on the command line"},
        {"another program's file", foreign, "korvana-label",
         [](const QString& db, const QString&, const QString&, const QString& out) {
             return QStringList{"render", "--database", db, "--label", "2000001", "--png", out + "/l.png"};
         },
         4, kForeign, "Name a Korvana database on the command line"},
        {"an older database", older, "korvana-db",
         [](const QString& db, const QString& x, const QString&, const QString&) {
             return QStringList{"import", x, db, "--policy", "replace"};
         },
         1, kOlder, "korvana-db import writes nothing into a database of another structure version"},
        {"an older database", older, "korvana-db",
         [](const QString& db, const QString&, const QString& t, const QString&) {
             // The same older database with a text file instead of an exchange file: the refusal
             // is the same, but the advice expected differs.
             return QStringList{"import", t, db, "--policy", "replace"};
         },
         1, kOlder, "Name a database of this version on the command line"},
        // Read as the program reads it when told to go on: the maker's food.
        {"an older database", older, "korvana-db",
         [](const QString& db, const QString&, const QString&, const QString& out) {
             return QStringList{"export", db, out + "/out.qvx", "--item", "1001"};
         },
         0, kOlder, "It is read all the same; nothing is written to it."},
        {"a read-only database", readOnly, "korvana-db",
         [](const QString& db, const QString& x, const QString&, const QString&) {
             return QStringList{"import", x, db, "--policy", "replace"};
         },
         1, "is read-only.", "Make the file writable, or name another database on the command line."},
        {"a read-only database", readOnly, "korvana-db",
         [](const QString& db, const QString&, const QString&, const QString& out) {
             // A read-only file is no hindrance to an export, so success is expected and no
             // message is required.
             return QStringList{"export", db, out + "/out.qvx", "--item", "1001"};
         },
         0, nullptr, nullptr},
        {"a read-only database", readOnly, "korvana-label",
         [](const QString& db, const QString&, const QString&, const QString&) {
             // The database must have been opened and read for the tool to know that 1001 is an
             // ingredient, so this status concerns the key given and not the file's permissions.
             return QStringList{"render", "--database", db, "--label", "1001", "--text"};
         },
         3, "is an ingredient, not a label", nullptr},
        // A key no item holds is refused as the user's slip, for either kind.
        {"a read-only database", readOnly, "korvana-label",
         [](const QString& db, const QString&, const QString&, const QString&) {
             return QStringList{"render", "--database", db, "--label", "7", "--text"};
         },
         3, "the database has no item 7 (--label needs the key of a label)", nullptr},
        {"a read-only database", readOnly, "korvana-label",
         [](const QString& db, const QString&, const QString&, const QString&) {
             return QStringList{"render", "--database", db, "--recipe", "7", "--text"};
         },
         3, "the database has no item 7 (--recipe needs the key of a recipe)", nullptr},
    };
    // Kept apart from the case folder, whose listing must show the database alone. It is not
    // emptied between cases, so successive exports write to the same file name.
    const QString outputs = folder.filePath(QStringLiteral("outputs"));
    ASSERT_TRUE(QDir().mkpath(outputs));
    for (const auto& c : cases) {
        // Called with placeholders to get a readable trace free of temporary paths, such as
        // "korvana-db import FILE.qvx DB --policy replace".
        const QStringList shown = c.args("DB", "FILE.qvx", "FILE.txt", "OUT");
        SCOPED_TRACE(std::string(c.name) + ": " + c.tool + " " + shown.join(' ').toStdString());
        const QString cases = folder.filePath(QStringLiteral("case"));
        QDir(cases).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(cases));
        const QString path = cases + QStringLiteral("/Korvana.db");
        c.make(path);
        // An ASSERT that fails inside a maker returns from that lambda only; without this line the
        // tool would run on a half-made file.
        ASSERT_FALSE(HasFatalFailure());
        // Taken after the maker has finished, so the later comparison is with this case's own
        // file, including the changed version or the foreign table.
        const QByteArray bytes = ReadAll(path);
        // If the file could not be read, both readings would be empty and the comparison for an
        // unchanged file would pass without showing anything.
        ASSERT_FALSE(bytes.isEmpty());
        const bool label = std::string(c.tool) == "korvana-label";
        int status = 0;
        std::string err;
        RunTool(label ? korvana::test::LabelToolPath() : korvana::test::DbToolPath(),
                c.args(path, exchange, text, outputs), status, err);
        EXPECT_EQ(status, c.status) << err;
        if (c.says != nullptr) {
            EXPECT_NE(err.find(std::string(c.tool) + ": "), std::string::npos) << err;
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
        if (c.advice != nullptr) {
            EXPECT_NE(err.find(c.advice), std::string::npos) << err;
        }
        // These tools are told their database on the command line, so advice that points to the
        // program's settings must not appear, whatever the case.
        EXPECT_EQ(err.find("in the settings"), std::string::npos) << err;
        EXPECT_EQ(err.find("ADO Errors"), std::string::npos) << err;
        EXPECT_TRUE(ReadAll(path) == bytes) << "the file is unchanged";
        EXPECT_EQ(QDir(cases).entryList(QDir::Files | QDir::Hidden), QStringList{"Korvana.db"});
        // Gives the owner write permission back, because some platforms refuse to delete a
        // read-only file and the next round, or the temporary folder at the end, has to remove it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace
