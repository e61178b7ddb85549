#include "app/DatabaseFileCheck.h"

#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::uint32_t BigEndian(const QByteArray& bytes, int offset, int length)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

std::string Bytes(qint64 count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count).toStdString() + " bytes";
}

bool Contains(const std::string& text, const char* part)
{
    return QString::fromStdString(text).contains(QLatin1String(part), Qt::CaseInsensitive);
}

} // namespace

std::string DescribeUnusableDatabaseFile(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.exists())
        return "The database file " + Quoted(path) + " does not exist.";
    if (info.isDir())
        return Quoted(path) + " is a folder, not a database file.";
    if (info.size() == 0)
        return "The file " + Quoted(path) + " is empty (0 bytes): it is not a Korvana database.";
    QFile reader(file);
    if (!reader.open(QIODevice::ReadOnly))
        return "The database file " + Quoted(path) +
               " cannot be read: " + reader.errorString().toStdString() + ".";
    const QByteArray header = reader.read(100);
    reader.close();
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(kMagic))
        return "The file " + Quoted(path) + " is not a Korvana database: it is not a database file at all.";
    // The page count in the header is trusted only when SQLite marked it
    // current (the change counter equals the version it is valid for). With a
    // write-ahead log beside the file another program may be copying pages
    // into it, so the file may be short for a moment.
    std::uint32_t pageSize = BigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = BigEndian(header, 28, 4);
    const bool countValid = pages != 0 && BigEndian(header, 24, 4) == BigEndian(header, 92, 4);
    const qint64 needed = static_cast<qint64>(pageSize) * pages;
    if (countValid && needed > info.size() && !QFileInfo::exists(file + QStringLiteral("-wal")))
        return "The database file " + Quoted(path) + " is damaged: it ends after " + Bytes(info.size()) +
               ", but what it holds needs " + Bytes(needed) +
               " (it was cut off, for example by a copy that did "
               "not finish).";
    // A file marked read-only is not written to, not even by an administrator.
    const bool marked = !(info.permissions() & QFileDevice::WriteOwner);
    if (marked || !info.isWritable())
        return "The database file " + Quoted(path) +
               " is read-only. Korvana writes to its database while it runs (your settings, record "
               "locks, saved items), so it cannot work with a read-only file. Make the file writable, or "
               "set another database in the settings.";
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return "The folder of the database file " + Quoted(path) +
               " is read-only. Korvana keeps working files beside the database while it runs, so it "
               "cannot work with a database in a read-only folder.";
    return {};
}

std::string DescribeUnreadableVersion(const std::string& database, const std::string& error)
{
    if (Contains(error, "no such table") || Contains(error, "does not exist"))
        return Quoted(database) + " is a database, but not a Korvana database (it has no version record).";
    if (Contains(error, "malformed") || Contains(error, "not a database") || Contains(error, "corrupt"))
        return "The database " + Quoted(database) + " is damaged: its version record cannot be read (" +
               error + ").";
    if (error.empty())
        return "The database " + Quoted(database) +
               " is damaged or not a Korvana database: its version record is missing.";
    return "The version record of the database " + Quoted(database) + " cannot be read: " + error;
}

std::string DescribeMissingRights(const _ConnectionPtr& connection, const std::string& database)
{
    if (!connection || connection->GetProvider() != ado::Provider::PostgreSQL)
        return {};
    // Every start reads these and writes the item locks and the owner's
    // rows; the program's role grants them on every table alike.
    static const wchar_t* const kRead[] = {L"UDatabaseVersion", L"BaseFoodName"};
    static const wchar_t* const kChange[] = {L"BaseFoodName", L"Locking"};
    const auto lacking = [&](const wchar_t* const* tables, std::size_t count,
                             std::initializer_list<const wchar_t*> privileges) {
        std::string names;
        for (std::size_t i = 0; i < count; ++i) {
            bool held = true;
            for (const wchar_t* privilege : privileges) {
                _RecordsetPtr rs = connection->Query(L"SELECT CAST(CASE WHEN to_regclass(?) IS NULL THEN 1 "
                                                     L"WHEN has_table_privilege(to_regclass(?), "
                                                     L"?) THEN 1 ELSE 0 END AS INTEGER) AS Held",
                                                     {ado::Variant::FromString(tables[i]),
                                                      ado::Variant::FromString(tables[i]),
                                                      ado::Variant::FromString(privilege)});
                std::int64_t value = 1;
                rs->GetValue(L"Held").ToInt64(value);
                held = held && value == 1;
            }
            if (!held)
                names += (names.empty() ? "" : ", ") + win::WideToUtf8(tables[i]);
        }
        return names;
    };
    std::string login;
    std::vector<std::string> missing;
    try {
        _RecordsetPtr rs = connection->Query(L"SELECT CAST(current_user AS TEXT) AS Login");
        login = win::WideToUtf8(rs->GetValue(L"Login").String());
        if (const std::string tables = lacking(kRead, std::size(kRead), {L"SELECT"}); !tables.empty())
            missing.push_back("read its tables (SELECT on " + tables + ")");
        if (const std::string tables =
                lacking(kChange, std::size(kChange), {L"INSERT", L"UPDATE", L"DELETE"});
            !tables.empty())
            missing.push_back("change them (INSERT, UPDATE and DELETE on " + tables + ")");
    } catch (const ado::ComError&) {
        return {}; // the version check that follows reports what is wrong
    }
    if (missing.empty())
        return {};
    std::string text = "The login " + Quoted(login) + " lacks the rights Korvana needs on the database " +
                       Quoted(database) + ": it may not " + missing[0];
    if (missing.size() > 1)
        text += ", nor " + missing[1];
    return text + ". An administrator of the database gives them by making the login a user of this "
                  "database (Database Security).";
}

bool IsLoginRefused(const std::string& error)
{
    return Contains(error, "authentication failed") || Contains(error, "no password supplied");
}

bool IsRefusedByServer(const std::string& error)
{
    return IsLoginRefused(error) || Contains(error, "permission denied for database") ||
           (Contains(error, "does not exist") && Contains(error, "database"));
}

std::string DescribeServerConnectionFailure(const std::string& server, const std::string& error)
{
    if (IsLoginRefused(error))
        return "The database server " + Quoted(server) +
               " refused the login: the user name or the password is wrong.";
    if (Contains(error, "permission denied for database"))
        return "The database server " + Quoted(server) +
               " refused the login access to the database: the login is not a user of it (an administrator "
               "of the database makes it one in Database Security).";
    if (Contains(error, "does not exist") && Contains(error, "database"))
        return "The database server " + Quoted(server) + " does not hold the database that was asked for.";
    if (Contains(error, "connection refused") || Contains(error, "could not connect") ||
        Contains(error, "could not translate host name") || Contains(error, "timeout expired") ||
        Contains(error, "no route to host") || Contains(error, "network is unreachable"))
        return "The database server " + Quoted(server) +
               " cannot be reached: it is not running, or the server name or port is wrong.";
    return {};
}

namespace {

// The database file opened for reading only: nothing the checks do changes it.
_ConnectionPtr OpenDatabaseFileToRead(const std::string& path)
{
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(ado::ConnectionString::Compose(
        {{L"Provider", L"SQLite"}, {L"Data Source", win::Utf8ToWide(path)}, {L"Mode", L"ReadOnly"}}));
    return connection;
}

} // namespace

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
        rs = nullptr;
        connection->Close();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (found)
        return true;
    problem = DescribeUnreadableVersion(path, error);
    return false;
}

std::string CheckDatabaseFilePages(const std::string& path)
{
    const QFileInfo wal(QString::fromStdString(path) + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0)
        return {};
    std::vector<std::string> findings;
    std::string error;
    try {
        _ConnectionPtr connection = OpenDatabaseFileToRead(path);
        _RecordsetPtr rs = connection->Execute(L"PRAGMA quick_check(5)", nullptr, 0);
        while (rs != nullptr && !rs->GetEndOfFile()) {
            const ado::Variant value = rs->GetFields()->GetItem(0L)->GetValue();
            const std::string line =
                value.Type() == ado::VT_BSTR ? win::WideToUtf8(value.String()) : std::string();
            // SQLite heads its findings with the schema's name; the file is named already.
            const QString finding =
                QString::fromStdString(line).remove(QStringLiteral("*** in database main ***")).simplified();
            if (line != "ok" && !finding.isEmpty())
                findings.push_back(finding.toStdString());
            rs->MoveNext();
        }
        rs = nullptr;
        connection->Close();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty())
        findings.push_back(error);
    if (findings.empty())
        return {};
    std::string found;
    for (const std::string& line : findings)
        found += (found.empty() ? "" : "; ") + line;
    return DescribeDamagedDatabaseFile(path, found, false);
}

std::string DescribeDamagedDatabaseFile(const std::string& path, const std::string& reason, bool working)
{
    return "The database file " + Quoted(path) + " is damaged: pages inside it cannot be read (" + reason +
           "). " +
           (working ? "Korvana writes nothing more to it: changes made from now on cannot be saved. " : "") +
           "Restore the file from a backup, or set another database in the settings.";
}
