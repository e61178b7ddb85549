// Start-up to the main window shown, on a full database, beside the floor of
// a bare main window shown that opens the same database file and reads its
// version row (and that reading alone). Run with the
// path of a database that tools/korvana-db created (the program's default
// database is one):
//   korvana_bench_startup PATH/TO/Korvana.db
// The database is copied first; settings and the nutrient file go to a
// temporary folder.

#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/MessageBox.h"
#include "settings/PreferenceFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_database;

// From nothing to the main window on screen, then (untimed) closed again as
// the user closes it.
void BM_StartupToMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        CKorvanaApp app;
        if (!app.InitInstance()) {
            state.SkipWithError("the start-up failed");
            break;
        }
        QWidget* window = app.GetMainWidget();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
        state.PauseTiming();
        window->close();
        delete window;
        app.m_pMainWnd = nullptr;
        app.ExitInstance();
        state.ResumeTiming();
    }
}

// The least any start-up does: open the database file and read its version.
void BM_OpenDatabaseAndReadVersion(benchmark::State& state)
{
    const std::wstring text = ado::ConnectionString::Compose(
        {{L"Provider", L"SQLite"}, {L"Data Source", QString::fromStdString(g_database).toStdWString()}});
    for (auto _ : state) {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(text);
        _RecordsetPtr rs = connection->Query(L"SELECT StructureVersion FROM UDatabaseVersion", {});
        benchmark::DoNotOptimize(rs->GetValue(L"StructureVersion").String());
        connection->Close();
    }
}

// The floor: a bare main window on screen that opened the database and
// shows its version, closed again (untimed) as the user closes it.
void BM_BareMainWindowOpeningTheDatabase(benchmark::State& state)
{
    const std::wstring text = ado::ConnectionString::Compose(
        {{L"Provider", L"SQLite"}, {L"Data Source", QString::fromStdString(g_database).toStdWString()}});
    for (auto _ : state) {
        auto* window = new QMainWindow;
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(text);
        _RecordsetPtr rs = connection->Query(L"SELECT StructureVersion FROM UDatabaseVersion", {});
        window->setCentralWidget(
            new QLabel(QString::fromStdWString(rs->GetValue(L"StructureVersion").String())));
        window->resize(1200, 800);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
        state.PauseTiming();
        connection->Close();
        window->close();
        delete window;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareMainWindowOpeningTheDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDatabaseAndReadVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvana_bench_startup PATH/TO/Korvana.db [benchmark options]\n");
        return 2;
    }
    QTemporaryDir folder;
    g_database = (folder.path() + QStringLiteral("/Korvana.db")).toStdString();
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), QString::fromStdString(g_database))) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    // The program's own settings and files go to the temporary folder.
    ::setenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit().constData(), 1);
    QDir().mkpath(folder.path() + QStringLiteral("/config/Korvana"));
    QDir().mkpath(folder.path() + QStringLiteral("/program"));
    SetProgramFolderOverride((folder.path() + QStringLiteral("/program/")).toStdString());
    QFile ini(folder.path() + QStringLiteral("/config/Korvana/KorvanaSQL.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QByteArray("[DatabaseConnection]\nProvider=SQLite\nDatabaseName=") +
              QByteArray::fromStdString(g_database) + "\n");
    ini.close();
    // A message box would wait for a user: count it as a failure instead.
    mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest& request) {
        std::fprintf(stderr, "message: %s\n", request.text.c_str());
        return mfc::IDCANCEL;
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
