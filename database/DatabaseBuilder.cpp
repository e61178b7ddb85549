#include "database/DatabaseBuilder.h"

#include "database/SchemaCatalogue.h"
#include "database/UsdaFoodImport.h"
#include "foundation/errors/FailureText.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <signal.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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

// The tables that hold rights: who may do what (GroupPermissions), the groups
// a role's new items get (DefaultSecurityGroup), whether security is on
// (USecurity) and the user and role tables the SQLite provider reads.
const wchar_t* const kRightsTables[] = {L"GroupPermissions", L"DefaultSecurityGroup", L"USecurity",
                                        L"SecurityUser",     L"SecurityRole",         L"SecurityRoleMember"};

// On PostgreSQL the database itself keeps the rights to its administrators:
// row-level security lets every role read the rights tables and write none,
// whatever table privileges it is granted later; the owner, and roles that
// hold the owner's role (the administrators), are not bound by it. Security
// groups (type 4) are rows among the other groups, which everyone may write:
// a policy keeps those rows to the administrators. A table's owner alone can
// switch its row security off. On SQLite anyone who can write the file can
// change anything; there is nothing to set up.
void ReserveRightsToAdministrators(BuildContext& context)
{
    if (context.connection->GetProvider() != Provider::PostgreSQL)
        return;
    for (const wchar_t* table : kRightsTables) {
        const std::wstring name(table);
        context.connection->Execute(L"ALTER TABLE " + name + L" ENABLE ROW LEVEL SECURITY");
        context.connection->Execute(L"CREATE POLICY rights_read ON " + name + L" FOR SELECT USING (true)");
    }
    const std::wstring groups = L" ON UBaseFoodGroupInfo ";
    context.connection->Execute(L"ALTER TABLE UBaseFoodGroupInfo ENABLE ROW LEVEL SECURITY");
    context.connection->Execute(L"CREATE POLICY groups_read" + groups + L"FOR SELECT USING (true)");
    context.connection->Execute(L"CREATE POLICY groups_insert" + groups +
                                L"FOR INSERT WITH CHECK (GroupType IS DISTINCT FROM 4)");
    context.connection->Execute(L"CREATE POLICY groups_update" + groups +
                                L"FOR UPDATE USING (GroupType IS DISTINCT FROM 4) "
                                L"WITH CHECK (GroupType IS DISTINCT FROM 4)");
    context.connection->Execute(L"CREATE POLICY groups_delete" + groups +
                                L"FOR DELETE USING (GroupType IS DISTINCT FROM 4)");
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
    {"Reserving the rights to the administrators", ReserveRightsToAdministrators},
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

// The driver's words, without what the layers add (an empty "()", a bare
// SQL state).
std::string Message(const ado::ComError& e)
{
    const std::string words = DatabaseWordsIn(e.what());
    return words.empty() ? std::string(e.what()) : words;
}

// The temporary files of the SQLite build in progress, kept where a signal
// handler can remove them: the file and its journal companions.
constexpr std::size_t kUnfinishedPathSize = 4096 + 16;
constexpr std::array<const char*, 4> kSqliteSuffixes = {"", "-wal", "-shm", "-journal"};
char gUnfinished[kSqliteSuffixes.size()][kUnfinishedPathSize];
volatile std::sig_atomic_t gUnfinishedSet = 0;

void RegisterUnfinished(const fs::path& building)
{
    const std::string base = building.string();
    if (base.size() + 16 > kUnfinishedPathSize)
        return; // too long to keep; the next create removes it as stale
    gUnfinishedSet = 0;
    for (std::size_t i = 0; i < kSqliteSuffixes.size(); ++i)
        std::snprintf(gUnfinished[i], kUnfinishedPathSize, "%s%s", base.c_str(), kSqliteSuffixes[i]);
    gUnfinishedSet = 1;
}

void ClearUnfinished()
{
    gUnfinishedSet = 0;
}

void RemoveUnfinishedOnSignal(int signalNumber)
{
    RemoveUnfinishedBuild();
    // Die of the signal as if it had not been caught.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void RemoveIfPresent(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

void RemoveSqliteFiles(const fs::path& database)
{
    for (const char* suffix : kSqliteSuffixes)
        RemoveIfPresent(database.string() + suffix);
}

// The hidden name under which the database of target is built by the process pid.
std::string BuildingPrefix(const fs::path& target)
{
    return "." + target.filename().string() + ".building-";
}

// Removes the files that builds of target left behind when they were killed
// (a SIGKILL, a power cut): build files whose process is gone. A build that
// is still running keeps its files.
void RemoveStaleBuilds(const fs::path& folder, const fs::path& target)
{
    const std::string prefix = BuildingPrefix(target);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || rest[digits] != '-' || digits > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            stale.push_back(it->path());
    }
    for (const fs::path& path : stale)
        RemoveIfPresent(path);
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
    if (fs::is_directory(fs::symlink_status(target, ec))) {
        error = Quoted(target) + " is a folder; give the name of a new database file (for example " +
                Quoted(target / "Korvana.db") + ").";
        return false;
    }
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
    // a failed or interrupted build never leaves a half-built database: a
    // failure removes the files, a caught signal too (InstallInterruptCleanup),
    // and the next create the files of a build that was killed outright.
    RemoveStaleBuilds(folder, target);
    const fs::path building = folder / (BuildingPrefix(target) + std::to_string(::getpid()) + "-" +
                                        std::to_string(QRandomGenerator::global()->generate()));
    RegisterUnfinished(building);
    struct Unregister
    {
        ~Unregister() { ClearUnfinished(); }
    } unregister;
    try {
        {
            _ConnectionPtr connection = ado::Connection::Create();
            // From parts: a path holding ';' or '=' stays one path.
            connection->Open(
                ado::ConnectionString::Compose({{L"Provider", L"SQLite"},
                                                {L"Data Source", win::Utf8ToWide(building.string())},
                                                {L"Mode", L"Create"}}));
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

// The connection string with its Database replaced, composed again from its
// parts so that quoted values stay whole.
std::wstring WithDatabase(const ado::ConnectionString& cs, const std::wstring& database)
{
    std::vector<std::pair<std::wstring, std::wstring>> parts;
    for (const auto& [key, value] : cs.Values()) {
        if (key != L"database")
            parts.emplace_back(key, value);
    }
    parts.emplace_back(L"Database", database);
    return ado::ConnectionString::Compose(parts);
}

// The login role a connection string names: its User ID, or the operating-
// system login under which libpq connects when it names none.
std::wstring LoginRole(const ado::ConnectionString& cs)
{
    if (const auto user = cs.Get(L"user id"); user && !user->empty())
        return *user;
    if (const char* pgUser = std::getenv("PGUSER"); pgUser != nullptr && *pgUser != '\0')
        return win::Utf8ToWide(pgUser);
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr)
        return win::Utf8ToWide(pw->pw_name);
    return {};
}

// Why a connection to the server failed, in the user's terms: a role the
// server does not know and a refused login are not an unreachable server.
std::string DescribeConnectFailure(const ado::ComError& e, const std::wstring& where,
                                   const std::wstring& role)
{
    const std::string message = Message(e);
    std::string lower = message;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string shownRole = "\"" + win::WideToUtf8(role) + "\"";
    const std::string server = win::WideToUtf8(where);
    if (lower.find("role \"") != std::string::npos && lower.find("does not exist") != std::string::npos)
        return "The PostgreSQL server at " + server + " has no role " + shownRole +
               ": ask its administrator to create the role, or name another with --user (" + message + ")";
    if (lower.find("authentication failed") != std::string::npos ||
        lower.find("no password supplied") != std::string::npos ||
        lower.find("no pg_hba.conf entry") != std::string::npos)
        return "The PostgreSQL server at " + server + " refused the login of role " + shownRole + " (" +
               message + ")";
    return "Cannot reach the PostgreSQL server at " + server + ": " + message;
}

// A word for a shell: as it is when it needs no quotes, else in single ones.
std::string ShellWord(const std::string& word)
{
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "_-./:@") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command an administrator drops the database with, on the server and
// as the login the connection string names.
std::string DropCommand(const ado::ConnectionString& cs, const std::wstring& name)
{
    std::string command = "dropdb";
    std::string host = win::WideToUtf8(cs.GetOr(L"server", L""));
    std::string port = win::WideToUtf8(cs.GetOr(L"port", L""));
    if (const std::size_t colon = host.rfind(':');
        colon != std::string::npos && port.empty() &&
        host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    if (!host.empty())
        command += " --host=" + ShellWord(host);
    if (!port.empty())
        command += " --port=" + ShellWord(port);
    if (const std::string user = win::WideToUtf8(cs.GetOr(L"user id", L"")); !user.empty())
        command += " --username=" + ShellWord(user);
    return command + " --force " + ShellWord(win::WideToUtf8(name));
}

bool CreatePostgresDatabase(const std::string& connectionString, const Progress& progress, std::string& error,
                            const fs::path& dataDirectory)
{
    const std::wstring wide = win::Utf8ToWide(connectionString);
    std::wstring name;
    std::wstring where;
    std::wstring adminString;
    std::wstring role;
    ado::ConnectionString cs;
    try {
        cs = ado::ConnectionString::Parse(wide);
        adminString = WithDatabase(cs, L"postgres");
        role = LoginRole(cs);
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
        admin->Open(adminString);
    } catch (const ado::ComError& e) {
        error = DescribeConnectFailure(e, where, role);
        return false;
    }
    try {
        _RecordsetPtr rs = admin->Query(L"SELECT datname FROM pg_database WHERE datname = ?",
                                        {ado::Variant::FromString(name)});
        if (!rs->GetEndOfFile()) {
            error = "The database " + shownName +
                    " already exists on the server; an existing database is never overwritten. Name another, "
                    "or, when it is one a create that failed left behind, drop it first, with\n  " +
                    DropCommand(cs, name);
            return false;
        }
    } catch (const ado::ComError& e) {
        error = "Cannot create the database " + shownName + ": " + Message(e);
        return false;
    }
    std::string driverText; // the server's or driver's own words, said on a line of their own
    bool created = false;
    try {
        // Text folds alike on both engines only with a UTF-8 character type.
        ado::sql::CreateUtf8Database(*admin, name, &created);
    } catch (const ado::ComError& e) {
        if (!created) {
            error = "Cannot create the database " + shownName + ": " + Message(e);
            return false;
        }
        // Made, and what follows it failed: it is dropped or named below as
        // a build that failed is.
        error = "Cannot build the database " + shownName + ".";
        driverText = Message(e);
    }

    _ConnectionPtr connection = ado::Connection::Create();
    if (error.empty()) {
        try {
            connection->Open(wide);
            BuildDatabase(connection, progress, dataDirectory);
            connection->Close();
            return true;
        } catch (const BuildError& e) {
            error = e.what();
        } catch (const ado::ComError& e) {
            error = "Cannot build the database " + shownName + ".";
            driverText = Message(e);
        } catch (const std::exception& e) {
            error = "Cannot build the database " + shownName + ".";
            driverText = e.what();
        }
    }
    const bool buildLost = connection->IsOpen() && ado::IsConnectionLost(*connection);
    // A server that stopped answering the maintenance session (at what
    // followed the CREATE) is not asked on it again, which would wait a
    // second limit: a new session tries once.
    const bool adminLost = ado::IsConnectionLost(*admin);
    try {
        connection->Close();
    } catch (const ado::ComError&) {
        // Closed all the same.
    }
    connection = nullptr;
    if (buildLost) {
        // The step said what failed; the driver's words go after it.
        if (const std::size_t failed = error.find(" failed: "); failed != std::string::npos) {
            const std::string said = error.substr(failed + 9);
            driverText = DatabaseWordsIn(said);
            if (driverText.empty())
                driverText = said;
            error = error.substr(0, failed) + " failed: the connection to the database server was lost (the "
                                              "server stopped, restarted or did not answer within the time "
                                              "allowed).";
        }
    }

    // What was made is dropped where the server lets it: on the session that
    // made the database, or, when the build's connection was lost, on a new
    // session of the maintenance database. The drop is forced: it ends the
    // build's session where the server still keeps it (its connection held on
    // the way, its transaction open). A server in the midst of a restart or
    // of the recovery after one of its processes was killed is asked again
    // for a few seconds (or the statements' limit when that is longer); one
    // that did not answer in time, or is not there, is not asked again (that
    // would wait a second limit): the message names what is left and how to
    // drop it.
    const std::wstring drop =
        L"DROP DATABASE IF EXISTS " + ado::sql::QuoteIdentifier(name) + L" WITH (FORCE)";
    std::string dropText;
    bool dropped = false;
    if (!buildLost && !adminLost) {
        try {
            admin->Execute(drop, nullptr, ado::adExecuteNoRecords);
            dropped = true;
        } catch (const ado::ComError& e) {
            dropText = Message(e);
        }
    }
    if (!dropped) {
        try {
            admin->Close();
        } catch (const ado::ComError&) {
            // Closed all the same.
        }
        admin = nullptr;
        const auto restarting = [](const std::string& text) {
            return text.find("shutting down") != std::string::npos ||
                   text.find("starting up") != std::string::npos ||
                   text.find("in recovery mode") != std::string::npos ||
                   text.find("not yet accepting connections") != std::string::npos ||
                   text.find("terminating connection because of crash of another server process") !=
                       std::string::npos ||
                   text.find("terminating connection due to administrator command") != std::string::npos ||
                   text.find("closed the connection unexpectedly") != std::string::npos ||
                   text.find("Connection refused") != std::string::npos ||
                   text.find("connection refused") != std::string::npos;
        };
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::seconds(std::max<long>(5, ado::GetWaitLimits().commandSeconds));
        for (;;) {
            try {
                _ConnectionPtr again = ado::Connection::Create();
                again->Open(adminString);
                again->Execute(drop, nullptr, ado::adExecuteNoRecords);
                again->Close();
                dropped = true;
                break;
            } catch (const ado::ComError& e) {
                dropText = Message(e);
            }
            if (!buildLost || !restarting(dropText) || std::chrono::steady_clock::now() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    if (!dropped) {
        error += "\nThe incomplete database " + shownName +
                 " is left on the server, and a create of the same name refuses it: drop it once the server "
                 "answers, with\n  " +
                 DropCommand(cs, name) + "\nand run the create again.";
        if (driverText.empty())
            driverText = dropText;
        else if (!dropText.empty() && dropText != driverText)
            driverText += "\n" + dropText;
    }
    if (!driverText.empty())
        error += "\n" + driverText;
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

bool IsConnectionString(const std::string& text)
{
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const auto eq = text.find('=', start);
    if (eq == std::string::npos)
        return false;
    std::string key = text.substr(start, eq - start);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
        key.pop_back();
    return EqualsNoCase(key, "provider");
}

fs::path DataDirectory()
{
    if (const char* dir = std::getenv("KORVANA_DATABASE_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    // Beside the program: <prefix>/bin/<program> finds <prefix>/share/korvana/
    // database (an installed copy); in a build tree, the build's database
    // folder holds a copy of the data (a program in <build>/<folder>/ finds
    // <build>/database). The folders above the program are looked at in turn.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return fs::path("share") / "korvana" / "database";
    const fs::path programFolder = program.parent_path();
    fs::path folder = programFolder;
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        for (const fs::path& candidate : {folder / "share" / "korvana" / "database", folder / "database"}) {
            if (fs::is_regular_file(candidate / "schema.sql", ec))
                return candidate;
        }
        if (folder == folder.root_path())
            break;
        folder = folder.parent_path();
    }
    // Where an installed copy keeps it: the error then names that folder.
    return programFolder.parent_path() / "share" / "korvana" / "database";
}

std::uintmax_t EstimateBuildSpace(const fs::path& dataDirectory)
{
    // A build from the SR28 data (5.3 MB of files) takes up to about 72 MB at
    // its largest, the database and its write-ahead log before the log is
    // folded in; the database left is 37 MB.
    constexpr std::uintmax_t kSpacePerDataByte = 14;
    std::uintmax_t data = 0;
    const auto add = [&data](const fs::path& file) {
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            const std::uintmax_t size = fs::file_size(file, ec);
            if (!ec)
                data += size;
        }
    };
    add(dataDirectory / "schema.sql");
    // Only the data the build reads: a build tree's data folder holds more.
    for (const char* folder : {"refdata", "usda-sr28"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator
                 entry(dataDirectory / folder, fs::directory_options::follow_directory_symlink, ec),
             end;
             !ec && entry != end; entry.increment(ec))
            add(entry->path());
    }
    return data * kSpacePerDataByte;
}

void RemoveUnfinishedBuild() noexcept
{
    if (gUnfinishedSet == 0)
        return;
    for (const char* path : gUnfinished)
        ::unlink(path);
}

std::string DropDatabaseCommand(const std::string& connectionString)
{
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(win::Utf8ToWide(connectionString));
        const std::wstring name = cs.GetOr(L"database", L"");
        return name.empty() ? std::string() : DropCommand(cs, name);
    } catch (const ado::ComError&) {
        return {};
    }
}

void InstallInterruptCleanup()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RemoveUnfinishedOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signalNumber, &action, nullptr);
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
        // Opening a new file writes its header: a full disk fails here too.
        throw BuildError("The database cannot be opened: " + Message(e));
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
