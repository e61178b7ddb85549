#pragma once
// The stock sqlite3 command-line tool, as any other program would open a
// database file: none of the program's own functions or triggers.

#include "platform/ado/ConnectionString.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace korvana::test {

// The database file a SQLite connection string names.
inline std::string SqliteFileOf(const std::wstring& connectionString)
{
    return QString::fromStdWString(ado::ConnectionString::Parse(connectionString).GetOr(L"data source", L""))
        .toStdString();
}

// Runs the statements with the stock tool and gives what it printed, its
// error output after it; "(no sqlite3)" when the tool cannot be started.
inline std::string RunStockSqlite(const std::string& file, const std::string& statements)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QString::fromStdString(file), QString::fromStdString(statements)});
    if (!tool.waitForStarted(10000))
        return "(no sqlite3)";
    tool.waitForFinished(60000);
    return (QString::fromUtf8(tool.readAllStandardOutput()) + QString::fromUtf8(tool.readAllStandardError()))
        .toStdString();
}

} // namespace korvana::test
