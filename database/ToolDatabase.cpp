#include "database/ToolDatabase.h"

#include "database/DatabaseFileCheck.h"
#include "database/ToolEndSignals.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/errors/FailureText.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/DriverMessages.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WholeFile.h"
#include "settings/Preferences.h"

#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace korvana::db {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

bool VersionSupported(const std::string& version)
{
    return IsDatabaseVersionSupported(version, GetMinimumDatabaseVersionText(),
                                      GetMaximumDatabaseVersionText());
}

// The refusal of a database of another structure version for writing, and
// the note for reading it, in the words of "Incorrect Database Version".
void CheckVersion(const std::string& version, DatabaseUse use, const std::string& tool,
                  OpenedDatabase& opened)
{
    if (VersionSupported(version))
        return;
    const std::string said = "Incorrect Database Version: " + DescribeIncorrectDatabaseVersion(version);
    if (use == DatabaseUse::Writing)
        opened.problem = said + " " + tool +
                         " writes nothing into a database of another structure version (expected " +
                         GetMinimumDatabaseVersionText() +
                         "). Name a database of this version on the command line (korvana-db create "
                         "makes one).";
    else
        opened.note = said + " It is read all the same; nothing is written to it.";
}

// The version record of a server's database, read on its open connection.
bool ReadServerVersion(const _ConnectionPtr& connection, std::string& version, std::string& error)
{
    try {
        _RecordsetPtr rs = connection->Execute(L"SELECT StructureVersion FROM UDatabaseVersion", nullptr, 0);
        if (rs == nullptr || rs->GetEndOfFile())
            return false;
        const ado::Variant value = rs->GetValue(L"StructureVersion");
        version = value.Type() == ado::VT_BSTR ? win::WideToUtf8(value.String()) : std::string();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The reports the model made through the error handler on its way out of a
// failure: the tool says that failure itself, in its own sentence, so they
// are kept, and said only when the command ended without saying one.
std::vector<CErrorMessage>& KeptReports()
{
    static std::vector<CErrorMessage> kept;
    return kept;
}

// The database files a tool opened that had no write-ahead log or index
// beside them: what SQLite leaves there when it could not write them (a full
// disk, a file-size limit) goes when the command ends.
std::vector<std::string>& FilesOpenedBare()
{
    static std::vector<std::string> files;
    return files;
}

// Whether another process has the index of the write-ahead log open: every
// SQLite connection that uses it holds a shared lock on its byte 128 (which
// a lock test of this process's own does not see).
bool IndexInUse(const std::string& index)
{
    const int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// An empty log (it holds no page) and its index, made by this tool beside a
// file that had none and left by a connection that could not use them, are
// removed unless another process works with the file.
void ClearLeftovers()
{
    for (const std::string& path : FilesOpenedBare()) {
        const QFileInfo log(QString::fromStdString(path + "-wal"));
        const std::string index = path + "-shm";
        if (!log.exists() || log.size() != 0 || IndexInUse(index))
            continue;
        ::unlink(index.c_str());
        ::unlink((path + "-wal").c_str());
    }
    FilesOpenedBare().clear();
}

const char kNameAKorvanaDatabase[] =
    " Name a Korvana database on the command line (korvana-db create makes a new one).";

void OpenSqlite(const ado::ConnectionString& cs, DatabaseUse use, const std::string& tool,
                OpenedDatabase& opened)
{
    const std::string path = win::WideToUtf8(cs.GetOr(L"data source", L""));
    const bool writing = use == DatabaseUse::Writing;
    // Only reads: a file that is not the program's is found out without a
    // journal, a lock or a change of its journal mode.
    if (std::string problem = DescribeUnusableDatabaseFile(path, writing); !problem.empty()) {
        opened.problem = problem;
        return;
    }
    std::string version;
    if (std::string problem; !ReadDatabaseFileVersion(path, version, problem)) {
        opened.problem = problem + kNameAKorvanaDatabase;
        return;
    }
    CheckVersion(version, use, tool, opened);
    if (!opened.problem.empty())
        return;
    if (std::string problem = CheckDatabaseFilePages(path); !problem.empty()) {
        opened.problem = problem;
        return;
    }
    // A tool that only reads a file nobody works with (no write-ahead log
    // beside it) reads it as it lies, leaving nothing beside it; with a log
    // there, the program or another tool has it open, and only a connection
    // that reads the log too sees what they saved.
    std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"SQLite"},
                                                             {L"Data Source", win::Utf8ToWide(path)}};
    if (!writing)
        parts.emplace_back(L"Mode", QFileInfo::exists(QString::fromStdString(path) + QStringLiteral("-wal"))
                                        ? L"Read"
                                        : L"ReadOnly");
    const QString file = QString::fromStdString(path);
    if (!QFileInfo::exists(file + QStringLiteral("-wal")) &&
        !QFileInfo::exists(file + QStringLiteral("-shm")))
        FilesOpenedBare().push_back(path);
    try {
        opened.connection = ado::Connection::Create();
        opened.connection->Open(ado::ConnectionString::Compose(parts));
    } catch (const std::exception& e) {
        opened.connection = nullptr;
        opened.problem =
            DescribeToolFailure(nullptr, "The database file " + Quoted(path) + " cannot be opened", e.what());
        if (const std::string room = ado::DescribeMissingRoom(win::Utf8ToWide(path)); !room.empty())
            opened.problem = "The database file " + Quoted(path) + " cannot be opened: " + room +
                             ". Make room for it (or raise the limit) and run the command again.\n" +
                             DatabaseWordsIn(e.what());
    }
}

void OpenServer(const std::string& connectionString, const ado::ConnectionString& cs, DatabaseUse use,
                const std::string& tool, OpenedDatabase& opened)
{
    const std::string database = win::WideToUtf8(cs.GetOr(L"database", L""));
    std::string server = win::WideToUtf8(cs.GetOr(L"server", L""));
    if (const std::string port = win::WideToUtf8(cs.GetOr(L"port", L"")); !port.empty())
        server += (server.empty() ? "port " : ":") + port;
    if (server.empty())
        server = "local";
    try {
        opened.connection = ado::Connection::Create();
        opened.connection->Open(win::Utf8ToWide(connectionString));
    } catch (const std::exception& e) {
        opened.connection = nullptr;
        const std::string reason = e.what();
        std::string text = "Failed to connect to the database " + Quoted(database) + " on the server " +
                           Quoted(server) + ".";
        const std::string plain = DescribeServerConnectionFailure(server, reason);
        if (!plain.empty())
            text += " " + plain;
        // The driver's words after the sentence; none when the failure is
        // the data layer's own sentence for a silent server, said above.
        opened.problem = plain.empty() || !ado::IsSilentServerText(reason) ? text + "\n" + reason : text;
        return;
    }
    std::string version;
    std::string error;
    if (!ReadServerVersion(opened.connection, version, error)) {
        // A server that stopped answering is said as at the connection: the
        // version record is as sound as before.
        if (ado::IsConnectionLost(*opened.connection) || ado::IsSilentServerText(error)) {
            opened.connection = nullptr;
            opened.problem = "The version record of the database " + Quoted(database) +
                             " could not be read: the database server " + Quoted(server) +
                             " did not answer within the " +
                             DescribeTimeAllowed(ado::GetWaitLimits().commandSeconds) +
                             ", or the connection to it was lost. "
                             "Run the command again once the server answers.";
            return;
        }
        opened.connection = nullptr;
        opened.problem = DescribeUnreadableVersion(database, error);
        if (error.find("does not exist") != std::string::npos)
            opened.problem += kNameAKorvanaDatabase;
        return;
    }
    CheckVersion(version, use, tool, opened);
    if (!opened.problem.empty())
        opened.connection = nullptr;
}

} // namespace

OpenedDatabase OpenToolDatabase(const std::string& connectionString, DatabaseUse use, const std::string& tool)
{
    OpenedDatabase opened;
    ado::ConnectionString cs;
    try {
        cs = ado::ConnectionString::Parse(win::Utf8ToWide(connectionString));
    } catch (const std::exception& e) {
        opened.problem = e.what();
        return opened;
    }
    switch (cs.GetProvider()) {
    case ado::Provider::SQLite:
        OpenSqlite(cs, use, tool, opened);
        break;
    case ado::Provider::PostgreSQL:
        OpenServer(connectionString, cs, use, tool, opened);
        break;
    default:
        opened.problem = win::WideToUtf8(cs.DescribeUnsupportedProvider());
        break;
    }
    return opened;
}

WrittenConnection ReadWrittenConnectionString(const std::string& text)
{
    WrittenConnection written;
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(win::Utf8ToWide(text));
        written.provider = cs.GetProvider();
        written.unsupported = win::WideToUtf8(cs.DescribeUnsupportedProvider());
        written.problem = win::WideToUtf8(cs.DescribeWrittenPassword());
        // A provider or a port no database can be opened with is a command
        // line written wrong, as a misspelt key is.
        if (written.problem.empty())
            written.problem = written.unsupported;
        // An empty name would open the login's own database, which is no
        // database the user named.
        if (const std::optional<std::wstring> name = cs.Get(L"database");
            written.problem.empty() && cs.GetProvider() == ado::Provider::PostgreSQL && name &&
            QString::fromStdWString(*name).trimmed().isEmpty())
            written.problem = "the connection string names no database: its Database (or Initial Catalog) "
                              "is empty";
        // The port may come after the server's name (host:port), as the
        // connection reads it; a socket folder's name is not split.
        std::wstring port = cs.GetOr(L"port", L"");
        if (const QString server = QString::fromStdWString(cs.GetOr(L"server", L""));
            port.empty() && !server.startsWith(u'/') && server.contains(u':'))
            port = server.section(u':', 1).toStdWString();
        if (written.problem.empty() && cs.GetProvider() == ado::Provider::PostgreSQL && !port.empty()) {
            bool number = false;
            const int value = QString::fromStdWString(port).trimmed().toInt(&number);
            if (!number || value < 1 || value > 65535)
                written.problem = "the port \"" + win::WideToUtf8(port) +
                                  "\" is not a port number (a number from 1 to 65535)";
        }
    } catch (const ado::ComError& e) {
        written.problem = e.what();
    }
    return written;
}

namespace {
// The server of the connection as the user wrote it (host and port), quoted
// after a blank; empty when the text names none.
std::string NamedServer(const ado::Connection& connection)
{
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(connection.GetConnectionString());
        std::string server = win::WideToUtf8(cs.GetOr(L"server", L""));
        if (const std::wstring port = cs.GetOr(L"port", L""); !port.empty())
            server += (server.empty() ? "port " : ":") + win::WideToUtf8(port);
        return server.empty() ? std::string() : " \"" + server + "\"";
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

std::string DescribeToolFailure(const _ConnectionPtr& connection, const std::string& what,
                                const std::string& failure)
{
    // The model's report of this failure is said by this sentence.
    KeptReports().clear();
    std::string said = what;
    if (connection != nullptr && ado::IsConnectionLost(*connection)) {
        said += ": the connection to the database server" + NamedServer(*connection) +
                " was lost (the server stopped, or did not answer within the " +
                DescribeTimeAllowed(ado::GetWaitLimits().commandSeconds) +
                "); nothing was "
                "written. Run the command again once the server answers.";
    } else if (const std::string room = connection != nullptr ? ado::DescribeMissingRoom(*connection) : "";
               !room.empty()) {
        said += ": the database file cannot be read or written: " + room +
                "; nothing was written. Make room for it (or raise the limit) and run the command again.";
    } else {
        said += ".";
    }
    if (const std::string words = DatabaseWordsIn(failure); !words.empty())
        said += "\n" + words;
    return said;
}

std::string ApplyToolWaitLimits()
{
    CPreferences settings;
    settings.ReadMachineSettings();
    const long seconds = settings.GetCommandTimeout();
    ado::WaitLimits limits = ado::GetWaitLimits();
    limits.commandSeconds = seconds;
    // One limit for the connection and the statements, the one the settings
    // give (before, a connection gave up after 10 seconds whatever they
    // said); libpq waits at least two seconds for a connection.
    limits.connectSeconds = std::max(2L, seconds);
    ado::SetWaitLimits(limits);
    NoteRefusedCommandTimeout(settings.GetRefusedCommandTimeout());
    return settings.GetCommandTimeoutProblem();
}

void PrepareTool()
{
    win::FailWritesPastTheFileSizeLimit();
    ado::InstallDriverMessageFilter();
    AdviseForCommandLine();
    if (const std::string problem = ApplyToolWaitLimits(); !problem.empty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    GetApplicationServices().GetErrorHandler().SetDisplay(
        [](const CErrorMessage& report) { KeptReports().push_back(report); });
}

int RunToolCommand(const char* tool, const std::string& command, int failureStatus,
                   const std::function<int()>& run, const std::string& target)
{
    // A request to end from the system stops the command and is said in
    // one line of what it did not finish.
    InstallToolEndSignals();
    std::string failure;
    try {
        const int status = run();
        NoteToolWorkDone(status);
        if (ToolEndSignal() != 0) {
            KeptReports().clear();
            ClearLeftovers();
            return SayToolEnd(tool, status);
        }
        // A command that failed said why; one that did not says what the
        // model reported on the way.
        if (status == 0)
            for (const CErrorMessage& report : KeptReports()) {
                std::string text = report.headline;
                if (!report.message.empty())
                    text += ": " + report.message;
                if (const std::string words = DatabaseWordsIn(report.details); !words.empty())
                    text += "\n" + words;
                std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
            }
        KeptReports().clear();
        ClearLeftovers();
        return status;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "A failure of an unknown kind.";
    }
    // What a request to end broke off is said as its end.
    if (ToolEndSignal() != 0) {
        KeptReports().clear();
        ClearLeftovers();
        return SayToolEnd(tool, failureStatus);
    }
    // Whatever the command printed before it stopped comes first.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", tool,
                 DescribeToolFailure(nullptr,
                                     "Failed to complete the command \"" + command + "\"" +
                                         (target.empty() ? std::string() : " on the database " + target) +
                                         ". The command stopped before it was done",
                                     failure)
                     .c_str());
    KeptReports().clear();
    ClearLeftovers();
    return failureStatus;
}

} // namespace korvana::db
