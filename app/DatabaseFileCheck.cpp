#include "app/DatabaseFileCheck.h"

#include "database/DatabaseBuilder.h"

#include "platform/ado/Ado.h"
#include "platform/win/TextConversion.h"

#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QString>

#include <initializer_list>
#include <iterator>
#include <vector>

#include <sys/resource.h>

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

bool Contains(const std::string& text, const char* part)
{
    return QString::fromStdString(text).contains(QLatin1String(part), Qt::CaseInsensitive);
}

} // namespace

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
                  "database (Database > Users and Roles).";
}

std::string DescribeDefaultDatabaseNotCreated(const std::string& path, const std::string& error)
{
    const QFileInfo file(QString::fromStdString(path));
    // The nearest folder that is there: the one the database, or its folder, is made in.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && !folder.isRoot() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    std::string why;
    const QStorageInfo storage(folder.absoluteFilePath());
    // What the build needs beside what is free: the build's own files were
    // removed when it failed, so the free space is more than it had then.
    const auto needed = static_cast<qint64>(korvana::db::EstimateBuildSpace());
    const bool known = storage.isValid() && storage.bytesAvailable() >= 0;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto size = [&english](qint64 bytes) {
        return english.formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat).toStdString();
    };
    // A file-size limit the program was started under stops the build's
    // first write, which SQLite calls a disk I/O error.
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                         (needed <= 0 || static_cast<qint64>(limit.rlim_cur) < needed);
    if (limited)
        return "The default database " + Quoted(path) +
               " could not be created: Korvana was started under a limit on the size of the files it writes "
               "(" +
               size(static_cast<qint64>(limit.rlim_cur)) + ", as a shell's \"ulimit -f\" sets)" +
               (needed > 0 ? ", and a new database takes about " + size(needed) + " while it is built" : "") +
               ". Start Korvana without the limit; or set an existing database in the settings.";
    if (Contains(error, "disk is full") || Contains(error, "no space left") ||
        (known && needed > 0 && storage.bytesAvailable() < needed)) {
        why = "the disk is full";
        if (needed > 0)
            why += ": a new database takes about " + size(needed) + " while it is built";
        if (known)
            why += std::string(needed > 0 ? ", and " : ": ") + size(storage.bytesAvailable()) +
                   " are free on " + storage.rootPath().toStdString();
        why += ". Make room on it";
    } else if (storage.isReadOnly() || !folder.isWritable())
        why = "the folder " + Quoted(folder.absoluteFilePath().toStdString()) +
              " is read-only. Make it writable";
    else
        why = "it could not be written there (what stopped it is under Details). Check the folder";
    return "The default database " + Quoted(path) + " could not be created: " + why +
           ", then start Korvana again; or set another database in the settings.";
}
