#pragma once
// Database files a start cannot use, made the way they come about: a file
// that is missing, empty, of other bytes, cut off by a copy, marked
// read-only, damaged inside, a database of another program, or one of
// another version.
// `says` is what the start-up message says about each (null: the version
// question comes instead).

#include "app/ConnectionFile.h"
#include "database/DatabaseBuilder.h"
#include "platform/ado/Ado.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace unusable_db {

struct Case
{
    const char* name;
    std::function<void(const QString& path)> make;
    const char* says;
};

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline void Execute(const QString& path, const std::wstring& sql)
{
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(ComposeSettingsConnectionString("SQLite", "", path.toStdString()));
    connection->Execute(sql, nullptr, 0);
    connection->Close();
}

// The bytes of a database as the program makes it (built at `path`); empty
// with the reason when it cannot be built.
inline QByteArray MakeGoodDatabase(const std::string& path, std::string& error)
{
    if (!korvana::db::CreateDatabase(path, ado::Provider::SQLite, {}, error))
        return {};
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr int kPageSize = 4096;

// The database with other bytes on one page (a disk or a copy that failed
// there); the header of the first page stays sound.
inline QByteArray Damaged(const QByteArray& good, int page)
{
    QByteArray bytes = good;
    const int first = page == 0 ? 100 : page * kPageSize;
    for (int i = first; i < (page + 1) * kPageSize && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) % 253);
    return bytes;
}

inline std::vector<Case> Cases(const QByteArray& good)
{
    QByteArray random(8192, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    return {
        {"missing", [](const QString&) {}, "does not exist"},
        {"empty", [](const QString& path) { WriteBytes(path, {}); },
         "is empty (0 bytes): it is not a Korvana database"},
        {"random", [random](const QString& path) { WriteBytes(path, random); },
         "is not a Korvana database: it is not a database file at all"},
        {"truncated", [good](const QString& path) { WriteBytes(path, good.left(good.size() / 2)); },
         "is damaged: it ends after"},
        {"read-only",
         [good](const QString& path) {
             WriteBytes(path, good);
             QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         "is read-only"},
        {"foreign",
         [](const QString& path) {
             _ConnectionPtr connection = ado::Connection::Create();
             connection->Open(L"Provider=SQLite;Mode=Create;Data Source=" + path.toStdWString());
             connection->Execute(L"CREATE TABLE Notes (Text TEXT)", nullptr, 0);
             connection->Execute(L"PRAGMA journal_mode = DELETE", nullptr, 0);
             connection->Close();
         },
         "is a database, but not a Korvana database"},
        {"damaged-inside",
         [good](const QString& path) { WriteBytes(path, Damaged(good, good.size() / kPageSize / 2)); },
         "is damaged: pages inside it cannot be read"},
        // The page of the table list behind the header, the first page after
        // it, the last page.
        {"damaged-table-list", [good](const QString& path) { WriteBytes(path, Damaged(good, 0)); },
         "is damaged"},
        // A database the program has worked with keeps its write-ahead log
        // mode in its header; opened for work, it gains the log and its index
        // beside it.
        {"damaged-table-list-used",
         [good](const QString& path) {
             WriteBytes(path, good);
             Execute(path, L"PRAGMA journal_mode = WAL");
             QFile file(path);
             const QByteArray used = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             file.close();
             WriteBytes(path, Damaged(used, 0));
         },
         "is damaged"},
        {"damaged-second-page", [good](const QString& path) { WriteBytes(path, Damaged(good, 1)); },
         "is damaged"},
        {"damaged-last-page",
         [good](const QString& path) { WriteBytes(path, Damaged(good, good.size() / kPageSize - 1)); },
         "is damaged"},
        {"other-version",
         [good](const QString& path) {
             WriteBytes(path, good);
             Execute(path, L"UPDATE UDatabaseVersion SET StructureVersion = '9.6.1'");
             Execute(path, L"PRAGMA journal_mode = DELETE");
         },
         nullptr},
    };
}

} // namespace unusable_db
