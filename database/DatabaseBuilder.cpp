#include "database/DatabaseBuilder.h"

#include "database/SchemaCatalogue.h"
#include "database/UsdaFoodImport.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#ifndef KORVANA_DATABASE_DIR
#error "KORVANA_DATABASE_DIR must name the database source folder"
#endif

namespace fs = std::filesystem;

namespace korvana::db {

namespace {

struct BuildContext
{
    _ConnectionPtr connection;
    SchemaCatalogue schema;
    fs::path dataDirectory;
    std::string schemaScript;
    Progress progress;

    void Report(const std::string& text) const
    {
        if (progress)
            progress(text);
    }
};

void CreateTables(BuildContext& context)
{
    context.connection->ExecuteScript(win::Utf8ToWide(context.schemaScript));
    // The one who builds the database owns it (where the database keeps its
    // own users; a server knows its databases' owners).
    ado::RecordDatabaseCreator(*context.connection);
}

void LoadReferenceRows(BuildContext& context)
{
    LoadReferenceData(context.connection, context.schema, context.dataDirectory / "refdata",
                      context.progress);
}

void ImportFoods(BuildContext& context)
{
    ImportUsdaFoods(context.connection, context.dataDirectory / "usda-sr28",
                    context.dataDirectory / "refdata", context.progress);
}

// The steps of a build, in order.
struct BuildStep
{
    const char* description;
    void (*run)(BuildContext&);
};

const BuildStep kBuildSteps[] = {
    {"Creating the tables", CreateTables},
    {"Loading the reference data", LoadReferenceRows},
    {"Loading the USDA foods", ImportFoods},
};

std::vector<std::wstring> ExistingTables(const _ConnectionPtr& connection)
{
    const bool sqlite = connection->GetProvider() == Provider::SQLite;
    _RecordsetPtr rs = connection->Query(
        sqlite
            ? L"SELECT name AS TableName FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
            : L"SELECT table_name AS TableName FROM information_schema.tables "
              L"WHERE table_schema = current_schema()");
    std::vector<std::wstring> names;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        const ado::Variant v = rs->GetValue(L"TableName");
        if (v.Type() == ado::VT_BSTR)
            names.push_back(v.String());
    }
    return names;
}

void RequireUtf8(const _ConnectionPtr& connection)
{
    if (connection->GetProvider() != Provider::PostgreSQL)
        return;
    _RecordsetPtr rs = connection->Query(L"SELECT pg_encoding_to_char(encoding) AS Encoding FROM pg_database "
                                         L"WHERE datname = current_database()");
    const ado::Variant v = rs->GetEndOfFile() ? ado::Variant() : rs->GetValue(L"Encoding");
    if (v.Type() != ado::VT_BSTR || v.String() != L"UTF8")
        throw BuildError("The database does not use the UTF8 encoding; Korvana keeps its texts in UTF-8.");
}

std::string Message(const ado::ComError& e)
{
    return e.what();
}

// "Provider=...;..." names a connection string; anything else a file path.
bool IsConnectionString(const std::string& text)
{
    return text.find('=') != std::string::npos && text.find(';') != std::string::npos;
}

void RemoveIfPresent(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

void RemoveSqliteFiles(const fs::path& database)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        RemoveIfPresent(database.string() + suffix);
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

bool CreateSqliteDatabase(const std::string& connectionOrPath, const Progress& progress, std::string& error,
                          const fs::path& dataDirectory)
{
    fs::path target;
    if (IsConnectionString(connectionOrPath)) {
        try {
            const ado::ConnectionString cs = ado::ConnectionString::Parse(win::Utf8ToWide(connectionOrPath));
            if (cs.GetProvider() != Provider::SQLite) {
                error = "The connection string is not one of an SQLite database.";
                return false;
            }
            target = win::WideToUtf8(cs.GetOr(L"data source", L""));
        } catch (const ado::ComError& e) {
            error = "The connection string cannot be read: " + Message(e);
            return false;
        }
    } else {
        target = connectionOrPath;
    }
    if (target.empty()) {
        error = "No database file was given.";
        return false;
    }

    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        error = "The file " + Quoted(target) + " already exists; an existing database is never overwritten.";
        return false;
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = "The folder " + Quoted(folder) + " does not exist.";
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "There is no permission to create files in the folder " + Quoted(folder) + ".";
        return false;
    }

    // Built under a hidden temporary name and renamed when complete, so that
    // a failed or interrupted build never leaves a half-built database.
    const fs::path building =
        folder / ("." + target.filename().string() + ".building-" + std::to_string(::getpid()) + "-" +
                  std::to_string(QRandomGenerator::global()->generate()));
    try {
        {
            _ConnectionPtr connection = ado::Connection::Create();
            connection->Open(L"Provider=SQLite;Data Source=" + win::Utf8ToWide(building.string()) +
                             L";Mode=Create");
            BuildDatabase(connection, progress, dataDirectory);
            // Fold the write-ahead log into the file, which then stands alone.
            connection->Execute(L"PRAGMA journal_mode = DELETE", nullptr, ado::adExecuteNoRecords);
            connection->Close();
        }
        if (::link(building.c_str(), target.c_str()) == 0) {
            RemoveIfPresent(building);
        } else if (errno == EEXIST) {
            RemoveSqliteFiles(building);
            error = "The file " + Quoted(target) +
                    " appeared while the database was being built; it was left "
                    "as it is.";
            return false;
        } else {
            // A file system without hard links: rename, after one more look.
            if (fs::exists(fs::symlink_status(target, ec))) {
                RemoveSqliteFiles(building);
                error = "The file " + Quoted(target) +
                        " appeared while the database was being built; it was "
                        "left as it is.";
                return false;
            }
            fs::rename(building, target);
        }
    } catch (const BuildError& e) {
        RemoveSqliteFiles(building);
        error = e.what();
        return false;
    } catch (const ado::ComError& e) {
        RemoveSqliteFiles(building);
        error = "Cannot create the database " + Quoted(target) + ": " + Message(e);
        return false;
    } catch (const std::exception& e) {
        RemoveSqliteFiles(building);
        error = "Cannot create the database " + Quoted(target) + ": " + e.what();
        return false;
    }
    return true;
}

// The connection string with its Database replaced.
std::wstring WithDatabase(const std::wstring& connectionString, const std::wstring& database)
{
    std::wstring out;
    std::size_t start = 0;
    while (start < connectionString.size()) {
        const auto semi = connectionString.find(L';', start);
        const std::wstring part =
            connectionString.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start);
        const auto eq = part.find(L'=');
        std::wstring key = eq == std::wstring::npos ? part : part.substr(0, eq);
        while (!key.empty() && key.back() == L' ')
            key.pop_back();
        while (!key.empty() && key.front() == L' ')
            key.erase(key.begin());
        const std::string narrow = win::WideToUtf8(key);
        if (!EqualsNoCase(narrow, "database") && !EqualsNoCase(narrow, "initial catalog") && !part.empty())
            out += part + L";";
        if (semi == std::wstring::npos)
            break;
        start = semi + 1;
    }
    return out + L"Database=" + database;
}

bool CreatePostgresDatabase(const std::string& connectionString, const Progress& progress, std::string& error,
                            const fs::path& dataDirectory)
{
    const std::wstring wide = win::Utf8ToWide(connectionString);
    std::wstring name;
    std::wstring where;
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(wide);
        if (cs.GetProvider() != Provider::PostgreSQL) {
            error = "The connection string is not one of a PostgreSQL database.";
            return false;
        }
        name = cs.GetOr(L"database", L"");
        where = cs.GetOr(L"server", L"localhost");
        if (const auto port = cs.Get(L"port"))
            where += L" port " + *port;
    } catch (const ado::ComError& e) {
        error = "The connection string cannot be read: " + Message(e);
        return false;
    }
    if (name.empty()) {
        error = "The connection string names no database (Database=...).";
        return false;
    }
    if (!ado::sql::IsPlainIdentifier(name)) {
        error = "The database name \"" + win::WideToUtf8(name) +
                "\" is not a plain name (a letter, then letters, digits or underscores).";
        return false;
    }
    const std::string shownName = "\"" + win::WideToUtf8(name) + "\"";

    _ConnectionPtr admin = ado::Connection::Create();
    try {
        admin->Open(WithDatabase(wide, L"postgres"));
    } catch (const ado::ComError& e) {
        error = "Cannot reach the PostgreSQL server at " + win::WideToUtf8(where) + ": " + Message(e);
        return false;
    }
    try {
        _RecordsetPtr rs = admin->Query(L"SELECT datname FROM pg_database WHERE datname = ?",
                                        {ado::Variant::FromString(name)});
        if (!rs->GetEndOfFile()) {
            error = "The database " + shownName +
                    " already exists on the server; an existing database is never "
                    "overwritten.";
            return false;
        }
        admin->Execute(L"CREATE DATABASE " + ado::sql::QuoteIdentifier(name));
    } catch (const ado::ComError& e) {
        error = "Cannot create the database " + shownName + ": " + Message(e);
        return false;
    }

    try {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(wide);
        BuildDatabase(connection, progress, dataDirectory);
        connection->Close();
        return true;
    } catch (const BuildError& e) {
        error = e.what();
    } catch (const ado::ComError& e) {
        error = "Cannot build the database " + shownName + ": " + Message(e);
    } catch (const std::exception& e) {
        error = "Cannot build the database " + shownName + ": " + e.what();
    }
    // The connection to the new database is closed by now: drop what was made.
    try {
        admin->Execute(L"DROP DATABASE IF EXISTS " + ado::sql::QuoteIdentifier(name));
    } catch (const ado::ComError& e) {
        error += " The incomplete database could not be dropped: " + Message(e);
    }
    return false;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return ".";
}

} // namespace

fs::path DataDirectory()
{
    if (const char* dir = std::getenv("KORVANA_DATABASE_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return KORVANA_DATABASE_DIR;
}

std::string DefaultDatabasePath()
{
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        data = xdg;
    else
        data = fs::path(HomeFolder()) / ".local" / "share";
    return (data / "Korvana" / "Korvana.db").string();
}

void BuildDatabase(const _ConnectionPtr& connection, const Progress& progress, const fs::path& dataDirectory)
{
    if (!connection || !connection->IsOpen())
        throw BuildError("There is no open database connection to build in.");

    BuildContext context;
    context.connection = connection;
    context.dataDirectory = dataDirectory;
    context.progress = progress;
    try {
        context.schemaScript = ReadTextFile(dataDirectory / "schema.sql");
        context.schema = SchemaCatalogue::FromScript(context.schemaScript);
    } catch (const std::runtime_error& e) {
        throw BuildError(std::string("The database schema cannot be read: ") + e.what());
    }

    try {
        RequireUtf8(connection);
        if (!ExistingTables(connection).empty())
            throw BuildError("The database is not empty: it already holds tables.");
    } catch (const ado::ComError& e) {
        throw BuildError("The database cannot be read: " + Message(e));
    }

    const int outerLevels = connection->TransactionLevel();
    connection->BeginTrans();
    const char* step = "";
    try {
        for (const BuildStep& s : kBuildSteps) {
            step = s.description;
            context.Report(std::string(s.description) + "...");
            s.run(context);
        }
        step = "Saving the database";
        connection->CommitTrans();
    } catch (const std::exception& e) {
        if (connection->TransactionLevel() > outerLevels) {
            try {
                connection->RollbackTrans();
            } catch (const ado::ComError&) {
                // The connection closes with the rest rolled back.
            }
        }
        throw BuildError(std::string(step) + " failed: " + e.what());
    }
}

bool CreateDatabase(const std::string& connectionOrPath, Provider provider, const Progress& progress,
                    std::string& error, const fs::path& dataDirectory)
{
    error.clear();
    if (provider == Provider::SQLite)
        return CreateSqliteDatabase(connectionOrPath, progress, error, dataDirectory);
    return CreatePostgresDatabase(connectionOrPath, progress, error, dataDirectory);
}

bool EnsureDefaultDatabase(const Progress& progress, bool& created, std::string& error)
{
    created = false;
    error.clear();
    const fs::path path = DefaultDatabasePath();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)))
        return true;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "Cannot create the folder " + Quoted(path.parent_path()) + ": " + ec.message();
        return false;
    }
    if (!CreateDatabase(path.string(), Provider::SQLite, progress, error))
        return false;
    created = true;
    return true;
}

} // namespace korvana::db
