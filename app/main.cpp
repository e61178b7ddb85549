// Korvana's executable. Until the application shell stands, it creates the
// default database on first use, checks that it can be reached, runs the
// start-up steps on it and says what it found.

#include "app/ErrorMessageDialog.h"
#include "app/Startup.h"
#include "app/StopShowDialogs.h"
#include "database/DatabaseBuilder.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionString.h"

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvana"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANA_VERSION));
    std::printf("Korvana %s\n", KORVANA_VERSION);
    // Failures the model reports are shown in the error dialog, and the
    // messages the user can silence in the don't-show-again boxes, until the
    // application object is gone.
    const CErrorDisplayInstallation errorDisplay;
    const CStopShowDialogsInstallation stopShowDialogs;

    const QString path = QString::fromStdString(korvana::db::DefaultDatabasePath());
    bool created = false;
    std::string error;
    korvana::db::InstallInterruptCleanup(); // an interrupted first build leaves no temporary file
    if (!korvana::db::EnsureDefaultDatabase(
            [](const std::string& step) { std::printf("%s\n", step.c_str()); }, created, error)) {
        std::fprintf(stderr, "Failed to create the default database %s: %s\n", qPrintable(path),
                     error.c_str());
        return 1;
    }
    if (created)
        std::printf("Created the default database %s.\n", qPrintable(path));
    try {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(ado::ConnectionString::Compose(
            {{L"Provider", L"SQLite"}, {L"Data Source", path.toStdWString()}}));
        _RecordsetPtr rs = connection->Query(L"SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'table'");
        std::int64_t tables = 0;
        rs->GetValue(L"N").ToInt64(tables);
        std::printf("Opened the default database %s (%lld tables).\n", qPrintable(path),
                    static_cast<long long>(tables));
        // Failures are shown by the steps themselves; only a missing piece the
        // program cannot run without stops it here.
        if (!RunStartupSteps(connection)) {
            std::fprintf(stderr, "Korvana cannot start without the label display rules.\n");
            return 1;
        }
        std::printf("Ran the start-up steps.\n");
    } catch (const ado::ComError& e) {
        std::fprintf(stderr, "Failed to open the database connection: %s\n", e.what());
        return 1;
    }
    return 0;
}
