// Korvana's executable. Until the application shell stands, it checks that
// the default database can be reached and says what it found.

#include "platform/ado/Ado.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace {

QString DefaultDatabasePath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Korvana/Korvana.db");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvana"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANA_VERSION));
    std::printf("Korvana %s\n", KORVANA_VERSION);

    const QString path = DefaultDatabasePath();
    if (!QFileInfo::exists(path)) {
        std::printf("The default database %s does not exist yet.\n", qPrintable(path));
        return 0;
    }
    try {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(L"Provider=SQLite;Data Source=" + path.toStdWString());
        _RecordsetPtr rs = connection->Query(L"SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'table'");
        std::int64_t tables = 0;
        rs->GetValue(L"N").ToInt64(tables);
        std::printf("Opened the default database %s (%lld tables).\n", qPrintable(path),
                    static_cast<long long>(tables));
    } catch (const ado::ComError& e) {
        std::fprintf(stderr, "Failed to open the database connection: %s\n", e.what());
        return 1;
    }
    return 0;
}
