/*
 * Checks whether a database can be used and puts into words for the user why it cannot. For SQLite
 * files, cheap tests of the path, header and permissions come first, and a page check through a
 * read-only connection follows only when they find nothing. For servers, the error text of a
 * failed connection is matched against known phrases to pick an explanation. The Describe
 * functions for files and connections give back an empty string when they have nothing to report,
 * so callers test the text itself. Two pieces of process-wide state shape the wording: whether
 * advice is meant for a command line, and a CommandTimeout setting that was refused. Both must be
 * set before the messages that depend on them are made.
 */
#include "database/DatabaseFileCheck.h"

#include "foundation/text/NumberText.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Reads an unsigned number stored with its highest byte first, as SQLite stores the numbers in its
// header. The bytes 0x10 0x00 give (0x10 << 8) | 0x00 = 4096. The cast to an unsigned byte keeps
// values from 0x80 up from being sign-extended over the higher bits. The caller makes sure that
// offset + length lies inside the bytes and that length is at most 4.
std::uint32_t BigEndian(const QByteArray& bytes, int offset, int length)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// The locale is fixed so that the number is grouped the same way on every machine, to match the
// English text around it: 1048576 becomes "1,048,576 bytes".
std::string Bytes(qint64 count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count).toStdString() + " bytes";
}

// Case is ignored because the error texts matched with this come from different libraries and
// servers, which do not agree on capitals.
bool Contains(const std::string& text, const char* part)
{
    return QString::fromStdString(text).contains(QLatin1String(part), Qt::CaseInsensitive);
}

} // namespace

namespace {

// Starts out as the wording for the program with its settings; a command-line tool switches it
// once, and nothing here switches it back.
bool g_commandLineAdvice = false;

// What the user does to work with another database: in the program's
// settings, or on a tool's command line.
std::string OtherDatabaseAdvice()
{
    return g_commandLineAdvice ? "name another database on the command line"
                               : "set another database in the settings";
}

} // namespace

void AdviseForCommandLine()
{
    g_commandLineAdvice = true;
}

// Gives the first reason the file cannot be used, or an empty string when none is found. The order
// matters: each test relies on the ones before it, so a folder is never opened as a file and the
// header is read only from a file that has content. No database connection is opened here, which
// keeps the check cheap.
std::string DescribeUnusableDatabaseFile(const std::string& path, bool forWriting)
{
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.exists())
        return "The database file " + Quoted(path) + " does not exist.";
    if (info.isDir())
        return Quoted(path) + " is a folder, not a database file.";
    // SQLite itself would accept a file of 0 bytes as a new, empty database, so it has to be
    // caught here.
    if (info.size() == 0)
        return "The file " + Quoted(path) + " is empty (0 bytes): it is not a Korvana database.";
    QFile reader(file);
    if (!reader.open(QIODevice::ReadOnly))
        return "The database file " + Quoted(path) +
               " cannot be read: " + reader.errorString().toStdString() + ".";
    // The header of an SQLite database is 100 bytes long; every field read below lies inside it,
    // the last at bytes 92 to 95.
    const QByteArray header = reader.read(100);
    reader.close();
    // The length is given because the signature includes its closing zero byte: 15 characters and
    // the zero make 16. Without it the text would end before the zero.
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(kMagic))
        return "The file " + Quoted(path) + " is not a Korvana database: it is not a database file at all.";
    // The page count in the header is trusted only when SQLite marked it
    // current (the change counter equals the version it is valid for). With a
    // write-ahead log beside the file another program may be copying pages
    // into it, so the file may be short for a moment.
    std::uint32_t pageSize = BigEndian(header, 16, 2);
    // The field has two bytes and cannot hold 65536, so the file format writes 1 for that page
    // size.
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = BigEndian(header, 28, 4);
    const bool countValid = pages != 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4);
    // Widened to 64 bits before multiplying, since large databases pass 4 GB. With pages of 4096
    // bytes and a count of 256, the file needs 1,048,576 bytes; one of 1,000,000 bytes is reported
    // as cut off. A file longer than needed passes.
    const qint64 needed = static_cast<qint64>(pageSize) * pages;
    if (countValid && needed > info.size() && !QFileInfo::exists(file + QStringLiteral("-wal")))
        return "The database file " + Quoted(path) + " is damaged: it ends after " + Bytes(info.size()) +
               ", but what it holds needs " + Bytes(needed) +
               " (it was cut off, for example by a copy that did "
               "not finish).";
    // What follows matters only to a caller that will write; a reader can use a read-only file.
    if (!forWriting)
        return {};
    // A file marked read-only is not written to, not even by an administrator.
    const bool marked = !(info.permissions() & QFileDevice::WriteOwner);
    if (marked || !info.isWritable())
        return "The database file " + Quoted(path) +
               " is read-only. Korvana writes to its database while it runs (your settings, record "
               "locks, saved items), so it cannot work with a read-only file. Make the file writable, or " +
               OtherDatabaseAdvice() + ".";
    // SQLite creates its journal or write-ahead log in the database's own folder, so a writable
    // file alone is not enough.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return "The folder of the database file " + Quoted(path) +
               " is read-only. Korvana keeps working files beside the database while it runs, so it "
               "cannot work with a database in a read-only folder. Move the database to a writable folder, "
               "or " +
               OtherDatabaseAdvice() + ".";
    return {};
}

// Turns the failure to read the version record into a message; unlike most checks here it always
// returns text. An empty error means that the query ran but gave no row.
std::string DescribeUnreadableVersion(const std::string& database, const std::string& error)
{
    // The first phrase is SQLite's for a missing table, the second PostgreSQL's.
    if (Contains(error, "no such table") || Contains(error, "does not exist"))
        return Quoted(database) + " is a database, but not a Korvana database (it has no version record).";
    if (Contains(error, "malformed") || Contains(error, "not a database") || Contains(error, "corrupt"))
        return "The database " + Quoted(database) + " is damaged: its version record cannot be read (" +
               error + ").";
    if (error.empty())
        return "The database " + Quoted(database) +
               " is damaged or not a Korvana database: its version record is missing.";
    std::string text = "The version record of the database " + Quoted(database) + " cannot be read: " + error;
    if (text.back() != '.')
        text += '.';
    // SQLite cannot make the working files it reads through past the size
    // limit the program was started under, and calls that a disk I/O error.
    rlimit size{};
    // The advice is added only when a limit is really set, because a disk I/O error can have many
    // other causes.
    if (Contains(error, "disk I/O") && ::getrlimit(RLIMIT_FSIZE, &size) == 0 &&
        size.rlim_cur != RLIM_INFINITY)
        text += " Korvana was started under a limit on the size of the files it writes (" +
                Bytes(static_cast<qint64>(size.rlim_cur)) +
                ", as a shell's \"ulimit -f\" sets), and the database's working files need more room than "
                "that: start Korvana without the limit.";
    return text;
}

namespace {

// The database file opened for reading only: nothing the checks do changes
// it. A file with a write-ahead log beside it is being worked with (by this
// program elsewhere, or a tool): what it holds is read with the log, else as
// it lies.
_ConnectionPtr OpenDatabaseFileToRead(const std::string& path)
{
    // A log of 0 bytes holds no pages, so it counts as no log at all.
    const QFileInfo wal(QString::fromStdString(path) + QStringLiteral("-wal"));
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(
        ado::ConnectionString::Compose({{L"Provider", L"SQLite"},
                                        {L"Data Source", win::Utf8ToWide(path)},
                                        {L"Mode", wal.exists() && wal.size() > 0 ? L"Read" : L"ReadOnly"}}));
    return connection;
}

} // namespace

// Success means that a row was found, not that its value is usable: a version that is not text
// comes back as an empty string with true. Both outputs are cleared first, so nothing from an
// earlier call remains, and problem is filled only when false is returned.
bool ReadDatabaseFileVersion(const std::string& path, std::string& version, std::string& problem)
{
    version.clear();
    problem.clear();
    std::string error;
    bool found = false;
    try {
        _ConnectionPtr connection = OpenDatabaseFileToRead(path);
        _RecordsetPtr rs = connection->Execute(L"SELECT StructureVersion FROM UDatabaseVersion", nullptr, 0);
        if (rs != nullptr && !rs->GetEndOfFile()) {
            found = true;
            const ado::Variant value = rs->GetValue(L"StructureVersion");
            version = value.Type() == ado::VT_BSTR ? win::WideToUtf8(value.String()) : std::string();
        }
        // The recordset reads through the connection, so it is released before the connection is
        // closed.
        rs = nullptr;
        connection->Close();
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Once the row has been read, an error from closing the connection no longer matters and is
    // dropped.
    if (found)
        return true;
    problem = DescribeUnreadableVersion(path, error);
    return false;
}

// Returns what SQLite finds wrong inside the file, joined into one line, or an empty string. Empty
// also comes back when a log with content lies beside the file, since the check is then skipped:
// the file may be changing under another program.
std::string FindDamagedDatabasePages(const std::string& path)
{
    const QFileInfo wal(QString::fromStdString(path) + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0)
        return {};
    std::vector<std::string> findings;
    std::string error;
    try {
        _ConnectionPtr connection = OpenDatabaseFileToRead(path);
        // The 5 limits how many problems SQLite reports before it stops. A sound file gives a
        // single row reading "ok".
        _RecordsetPtr rs = connection->Execute(L"PRAGMA quick_check(5)", nullptr, 0);
        while (rs != nullptr && !rs->GetEndOfFile()) {
            const ado::Variant value = rs->GetFields()->GetItem(0L)->GetValue();
            const std::string line =
                value.Type() == ado::VT_BSTR ? win::WideToUtf8(value.String()) : std::string();
            // SQLite heads its findings with the schema's name; the file is named already.
            const QString finding =
                QString::fromStdString(line).remove(QStringLiteral("*** in database main ***")).simplified();
            // A finding SQLite repeats for each of the file's trees is said once.
            if (line != "ok" && !finding.isEmpty() &&
                std::find(findings.begin(), findings.end(), finding.toStdString()) == findings.end())
                findings.push_back(finding.toStdString());
            rs->MoveNext();
        }
        rs = nullptr;
        connection->Close();
    } catch (const std::exception& e) {
        error = e.what();
    }
    // A failure to open or to read on is itself a finding, and is added after those collected
    // before it.
    if (!error.empty())
        findings.push_back(error);
    std::string found;
    for (const std::string& line : findings)
        found += (found.empty() ? "" : "; ") + line;
    return found;
}

std::string CheckDatabaseFilePages(const std::string& path)
{
    const std::string found = FindDamagedDatabasePages(path);
    return found.empty() ? std::string() : DescribeDamagedDatabaseFile(path, found, false);
}

// The reason goes in brackets and is left out when empty. working is for a database already in
// use, where the user must also learn that further changes are lost.
std::string DescribeDamagedDatabaseFile(const std::string& path, const std::string& reason, bool working)
{
    return "The database file " + Quoted(path) + " is damaged: pages inside it cannot be read" +
           (reason.empty() ? std::string(". ") : " (" + reason + "). ") +
           (working ? "Korvana writes nothing more to it: changes made from now on cannot be saved. " : "") +
           "Restore the file from a backup, or " + OtherDatabaseAdvice() + ".";
}

std::string DescribeRefusedDatabaseFile(const std::string& path, bool forWriting)
{
    // Not the version record: read alone, without a log beside the file that
    // another program is writing through, it may seem missing.
    std::string problem = DescribeUnusableDatabaseFile(path, forWriting);
    if (problem.empty())
        problem = CheckDatabaseFilePages(path);
    return problem;
}

// Only SQLite connections are checked. An empty result therefore means no problem found, another
// provider, or a text that could not be parsed.
std::string DescribeRefusedDatabase(const std::string& connectionString, bool forWriting)
{
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(win::Utf8ToWide(connectionString));
        if (cs.GetProvider() != ado::Provider::SQLite)
            return {};
        return DescribeRefusedDatabaseFile(win::WideToUtf8(cs.GetOr(L"data source", L"")), forWriting);
    } catch (const std::exception&) {
        // A text that cannot be read is refused where it is opened, in its own words.
        return {};
    }
}

namespace {

// The user a server said it has no role for; empty when it did not say so.
std::string UnknownRole(const std::string& error)
{
    // From the text: role "clerk" does not exist, the capture gives clerk.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("role \"([^\"]*)\" does not exist"),
                           QRegularExpression::CaseInsensitiveOption)
            .match(QString::fromStdString(error));
    return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

} // namespace

bool IsLoginRefused(const std::string& error)
{
    return Contains(error, "authentication failed") || Contains(error, "no password supplied") ||
           !UnknownRole(error).empty();
}

// Broader than a refused login: it also covers a login without access to the database and a
// database the server does not have.
bool IsRefusedByServer(const std::string& error)
{
    return IsLoginRefused(error) || Contains(error, "permission denied for database") ||
           (Contains(error, "does not exist") && Contains(error, "database"));
}

namespace {
// Kept inside a function so that it is constructed at first use, whatever the order in which other
// files' static objects are set up.
std::string& RefusedCommandTimeout()
{
    static std::string written;
    return written;
}
} // namespace

// Passing an empty text withdraws an earlier note.
void NoteRefusedCommandTimeout(const std::string& written)
{
    RefusedCommandTimeout() = written;
}

// Words a time limit together with where it came from. A refused setting is named first, as the
// limit then is the default and not what the user wrote. With 2 seconds given and CommandTimeout
// at 1, the text says "2 seconds allowed" and explains the minimum.
std::string DescribeTimeAllowed(long seconds)
{
    const std::string span = std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    if (const std::string& refused = RefusedCommandTimeout(); !refused.empty())
        return "default " + span + " (CommandTimeout=" + refused +
               " in the settings is not a number of seconds from 1 to 3600, so the default was taken)";
    // A connection is given libpq's least where the setting is less.
    if (const long command = ado::GetWaitLimits().commandSeconds; seconds > command)
        return span + " allowed (CommandTimeout=" + std::to_string(command) +
               " in the settings; a connection is given " + span + " at least)";
    return span + " allowed (CommandTimeout in the settings)";
}

// Goes from the most specific cause to the most general, and returns an empty string for an error
// it does not recognise. The unknown user must come before the refused login, because
// IsLoginRefused is true for it as well and the message would blame the password.
std::string DescribeServerConnectionFailure(const std::string& server, const std::string& error)
{
    if (const std::string user = UnknownRole(error); !user.empty())
        return "The database server " + Quoted(server) + " refused the login for the user " + Quoted(user) +
               ": the server has no user of that name. Log in with a user the server knows, or ask its "
               "administrator to make this one.";
    if (IsLoginRefused(error))
        return "The database server " + Quoted(server) +
               " refused the login: the user name or the password is wrong.";
    if (Contains(error, "permission denied for database"))
        return "The database server " + Quoted(server) +
               " refused the login access to the database: the login is not a user of it (an administrator "
               "of the database makes it one in Database > Users and Roles).";
    if (Contains(error, "does not exist") && Contains(error, "database")) {
        // The name is quoted back only when the server's text holds it in this form; otherwise the
        // sentence ends without the brackets.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("database \"([^\"]*)\" does not exist"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromStdString(error));
        return "The database server " + Quoted(server) + " does not hold the database that was asked for" +
               (named.hasMatch()
                    ? " (it has no database named " + Quoted(named.captured(1).toStdString()) + ")"
                    : std::string()) +
               ".";
    }
    // A server that took the connection (or the login) and then said nothing
    // more within the connection's limit is there, but not answering.
    if (Contains(error, "did not answer within the time allowed"))
        return "The database server " + Quoted(server) + " cannot be reached: it did not answer within the " +
               DescribeTimeAllowed(ado::GetWaitLimits().connectSeconds) +
               "; it may be stopped or hung, or the network to it down.";
    // These phrases mean that no connection was made at all, unlike the case above, where the
    // server was reached and then fell silent.
    if (Contains(error, "connection refused") || Contains(error, "could not connect") ||
        Contains(error, "could not translate host name") || Contains(error, "timeout expired") ||
        Contains(error, "no route to host") || Contains(error, "network is unreachable"))
        return "The database server " + Quoted(server) +
               " cannot be reached: it is not running, or the server name or port is wrong.";
    return {};
}

// The minimum is included and the maximum is not: with 9.4.0 and 9.5.0 as bounds, 9.4.0 is
// accepted and 9.5.0 refused. A bound whose check flag is off is ignored. The versions are
// compared as unsigned numbers, so one that uses the highest bit counts as large and not as
// negative.
bool IsDatabaseVersionSupported(const std::string& version, const std::string& minimum,
                                const std::string& maximum, bool checkMinimum, bool checkMaximum)
{
    const auto number = static_cast<std::uint32_t>(VersionTextToNumber(version.c_str()));
    const bool aboveMinimum =
        !checkMinimum || number >= static_cast<std::uint32_t>(VersionTextToNumber(minimum.c_str()));
    const bool belowMaximum =
        !checkMaximum || number < static_cast<std::uint32_t>(VersionTextToNumber(maximum.c_str()));
    return aboveMinimum && belowMaximum;
}

std::string DescribeIncorrectDatabaseVersion(const std::string& version)
{
    QString text = QString::fromStdString(LoadResourceString(IDS_INCORRECT_DATABASE_VERSION));
    // Three parts (9.4.0), as the database versions beside it are written.
    text.replace(QStringLiteral("%1"), QString::fromStdString(GetAppVersionString(2)));
    // The version read from the database goes in last, so a "%1" inside it would stay as it is.
    text.replace(QStringLiteral("%2"), QString::fromStdString(version));
    return text.toStdString();
}

// Both bounds are kept as text in the string table, so they are changed there and not in this
// code.
std::string GetMinimumDatabaseVersionText()
{
    return LoadResourceString(IDS_MINIMUM_DATABASE_VERSION);
}

std::string GetMaximumDatabaseVersionText()
{
    return LoadResourceString(IDS_MAXIMUM_DATABASE_VERSION);
}
