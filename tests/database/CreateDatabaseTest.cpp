// Creating a database: a new file or server database, built completely or
// not at all, and never over an existing one.

#include "database/DatabaseBuilder.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace korvana::db;
using korvana::test::Count;
using korvana::test::DataFolderCopy;
using korvana::test::Text;

namespace {

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(CreateSqliteDatabase, BuildsANewFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "Korvana.db";
    std::string error = "stale";
    std::vector<std::string> steps;
    ASSERT_TRUE(CreateDatabase(
        file.string(), Provider::SQLite, [&](const std::string& s) { steps.push_back(s); }, error))
        << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(steps.empty());
    EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"Korvana.db"});

    _ConnectionPtr c = OpenSqlite(file);
    EXPECT_EQ(Text(c->Query(L"SELECT StructureVersion FROM UDatabaseVersion")->GetValue(L"StructureVersion")),
              "9.4.0");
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
    std::ofstream(file) << "not a database";
    std::string error;
    EXPECT_FALSE(CreateDatabase(file.string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(korvana::db::ReadTextFile(file), "not a database");
    EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"precious.db"});
}

TEST(CreateSqliteDatabase, ReportsAMissingFolder)
{
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::string error;
    EXPECT_FALSE(CreateDatabase((base / "no" / "such" / "x.db").string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries(base).empty());

    EXPECT_FALSE(CreateDatabase("", Provider::SQLite, {}, error));
    EXPECT_FALSE(error.empty());
}

TEST(CreateSqliteDatabase, ReportsAFolderWithoutWritePermission)
{
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    std::string error;
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const fs::path closed = base / "closed";
    fs::create_directory(closed);
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(CreateDatabase((closed / "x.db").string(), Provider::SQLite, {}, error));
    EXPECT_NE(error.find("permission"), std::string::npos) << error;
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
    EXPECT_NE(error.find("UNutrientInfo.csv line 3"), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries(file.parent_path()).empty())
        << "left behind: " << FolderEntries(file.parent_path())[0];
}

TEST(DefaultDatabase, LivesInTheDataFolderOfTheUser)
{
    {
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
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().toUtf8().constData());
    bool created = false;
    std::string error;
    ASSERT_TRUE(EnsureDefaultDatabase({}, created, error)) << error;
    EXPECT_TRUE(created);
    const fs::path file = DefaultDatabasePath();
    ASSERT_TRUE(fs::exists(file));
    {
        _ConnectionPtr c = OpenSqlite(file);
        c->Execute(
            L"INSERT INTO UPreferences (OwnerId, PreferenceName, PreferenceValue) VALUES (0, 'Kept', 'yes')");
    }
    ASSERT_TRUE(EnsureDefaultDatabase({}, created, error)) << error;
    EXPECT_FALSE(created);
    EXPECT_EQ(Count(OpenSqlite(file), L"UPreferences", L"PreferenceName = 'Kept'"), 1);
}

TEST(KorvanaDbTool, CreatesADatabaseAndRefusesToOverwriteIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tool.db"));
    QProcess tool;
    tool.start(QStringLiteral(KORVANA_DB_TOOL), {QStringLiteral("create"), file});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));

    tool.start(QStringLiteral(KORVANA_DB_TOOL), {QStringLiteral("create"), file});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("already exists"));

    tool.start(QStringLiteral(KORVANA_DB_TOOL), {QStringLiteral("create")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 2); // usage
}

// PostgreSQL: the database is created on the test server under a fresh name.
class CreatePostgresDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* server = std::getenv("KORVANA_TEST_PG");
        if (server == nullptr || *server == '\0')
            GTEST_SKIP() << "PostgreSQL is not available (set KORVANA_TEST_PG, or run tools/test)";
        server_ = server;
        name_ = "korvana_create_" + std::to_string(::getpid()) + "_" +
                std::to_string(QRandomGenerator::global()->bounded(1u << 30));
    }
    void TearDown() override
    {
        if (server_.empty())
            return;
        try {
            _ConnectionPtr admin = ado::Connection::Create();
            admin->Open(win::Utf8ToWide(server_));
            admin->Execute(L"DROP DATABASE IF EXISTS " + win::Utf8ToWide(name_) + L" WITH (FORCE)");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "could not drop " << name_ << ": " << e.what();
        }
    }
    // The server's connection string naming another database.
    std::string For(const std::string& database) const
    {
        std::string out;
        std::size_t start = 0;
        while (start <= server_.size()) {
            const auto semi = server_.find(';', start);
            const std::string part =
                server_.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            if (!part.empty() && !EqualsNoCase(part.substr(0, part.find('=')), "Database"))
                out += part + ";";
            if (semi == std::string::npos)
                break;
            start = semi + 1;
        }
        return out + "Database=" + database;
    }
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
        c->Execute(L"INSERT INTO UPreferences (OwnerId, PreferenceName) VALUES (0, 'Kept')");
    }
    EXPECT_FALSE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    _ConnectionPtr c = ado::Connection::Create();
    c->Open(win::Utf8ToWide(For(name_)));
    EXPECT_EQ(Count(c, L"UPreferences", L"PreferenceName = 'Kept'"), 1);
}

TEST_F(CreatePostgresDatabase, AFailedBuildDropsTheDatabase)
{
    DataFolderCopy data;
    data.Write("refdata/UYieldInfo.csv", "YieldKey,Name\nx,Raw\n");
    std::string error;
    EXPECT_FALSE(CreateDatabase(For(name_), Provider::PostgreSQL, {}, error, data.Path()));
    EXPECT_NE(error.find("UYieldInfo.csv line 2"), std::string::npos) << error;
    EXPECT_FALSE(Exists());
}

TEST_F(CreatePostgresDatabase, ReportsAServerThatDoesNotAnswerAndBadNames)
{
    std::string error;
    EXPECT_FALSE(CreateDatabase("Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=" + name_,
                                Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("Cannot reach the PostgreSQL server"), std::string::npos) << error;

    EXPECT_FALSE(CreateDatabase(For("bad; name"), Provider::PostgreSQL, {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CreateDatabase(For("x\"y"), Provider::PostgreSQL, {}, error));
    EXPECT_NE(error.find("not a plain name"), std::string::npos) << error;
    EXPECT_FALSE(Exists());
}

} // namespace
