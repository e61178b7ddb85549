// The program's save of a recipe of 50 USDA foods (1 g each, with the
// allergen groups the USDA import gave them and the label's options), as
// Save in the recipe's window makes it, on SQLite and (when KORVANA_TEST_PG
// names a server, as tools/pg-test-server prints it) on PostgreSQL: after one
// item's amount changed, with nothing changed, and after every item's amount
// changed; each with the statements it sends to the database beside the time.
// Beside them the floors of the same work: the recipe's name row with the one
// changed item row, and with every item row, written with statements prepared
// once, in one transaction. Run by hand (it builds a database with every
// USDA food on each engine first):
//   build/release/bench/korvana_bench_recipe_save

#include "app/KorvanaApp.h"
#include "app/UlvoDocument.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/ado/Ado.h"
#include "platform/ado/SqlDialect.h"
#include "platform/mfc/MessageBox.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGram = 8;
constexpr int kItems = 50;

// The program, started on one engine's database as the user starts it.
class CBenchApp : public CKorvanaApp
{
public:
    explicit CBenchApp(std::wstring connection) : m_connection(std::move(connection)) {}
    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(m_connection, false) == 1; }

private:
    std::wstring m_connection;
};

struct Engine
{
    std::string name;
    std::wstring connectionString;
    _ConnectionPtr connection;
    long recipeKey = -1;
};

Engine* g_engine = nullptr;
CBaseFoodDocument* g_document = nullptr;

CFoodlist& Items()
{
    return *g_document->GetBaseFood()->GetFoodlist();
}

// Saves the open recipe once an iteration, after change (what the user did
// before pressing Save), as Save in its window does, and counts the
// statements each save sent.
void RunSaves(benchmark::State& state, const std::function<void()>& change)
{
    state.SetLabel(g_engine->name);
    const std::uint64_t before = ado::StatementsSent();
    for (auto _ : state) {
        change();
        g_document->SetModifiedFlag(true);
        if (!g_document->SaveItem()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["statements"] = benchmark::Counter(static_cast<double>(ado::StatementsSent() - before),
                                                      benchmark::Counter::kAvgIterations);
}

double g_grams = 1;

// One item's amount changed: what pressing Save after one edit costs.
void BM_SaveOneItemChanged(benchmark::State& state)
{
    RunSaves(state, [] {
        g_grams = g_grams == 1 ? 2 : 1;
        Items().GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(g_grams, kGram));
    });
}

void BM_SaveNothingChanged(benchmark::State& state)
{
    RunSaves(state, [] {});
}

void BM_SaveEveryItemChanged(benchmark::State& state)
{
    RunSaves(state, [] {
        g_grams = g_grams == 1 ? 2 : 1;
        for (int i = 0; i < Items().GetFoodlistItemCount(); ++i)
            Items().GetFoodlistItem(i)->SetAmount(CMeasuredQuantity(g_grams, kGram));
    });
}

// The floor: the recipe's name row and the changed item rows (the first, or
// every one), written with statements prepared once, in one transaction.
void Floor(benchmark::State& state, int changedItems)
{
    state.SetLabel(g_engine->name);
    const _ConnectionPtr& c = g_engine->connection;
    const ado::Variant key = ado::Variant::FromI4(static_cast<std::int32_t>(g_engine->recipeKey));
    std::vector<ado::Variant> itemKeys;
    for (int i = 0; i < changedItems; ++i)
        itemKeys.push_back(ado::Variant::FromI4(Items().GetFoodlistItem(i)->GetFoodlistItemKey()));
    auto name = c->Prepare(L"UPDATE BaseFoodName SET Description = ?, ModifyDate = ? WHERE PrimaryKey = ?");
    auto update = c->Prepare(L"UPDATE RecipeItem SET Quantity = ? WHERE RecipeKey = ? AND RecipeItemKey = ?");
    const ado::Variant description = ado::Variant::FromUtf8(g_document->GetBaseFood()->GetName());
    const std::uint64_t before = ado::StatementsSent();
    double grams = 1;
    for (auto _ : state) {
        grams = grams == 1 ? 2 : 1;
        c->BeginTrans();
        name->Execute({description, ado::Variant::FromDate(46000 + grams), key});
        for (const ado::Variant& itemKey : itemKeys)
            update->Execute({ado::Variant::FromR8(grams), key, itemKey});
        c->CommitTrans();
    }
    state.counters["statements"] = benchmark::Counter(static_cast<double>(ado::StatementsSent() - before),
                                                      benchmark::Counter::kAvgIterations);
}

void BM_FloorOneItemRow(benchmark::State& state)
{
    Floor(state, 1);
}

void BM_FloorEveryItemRow(benchmark::State& state)
{
    Floor(state, kItems);
}

// The recipe of the first 50 USDA foods in key order, 1 g each, stored.
long StoreRecipe(const _ConnectionPtr& connection)
{
    std::vector<long> foods;
    for (_RecordsetPtr rs = connection->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 1 AND "
                                              L"PrimaryKey < 2000000 ORDER BY PrimaryKey");
         !rs->GetEndOfFile() && foods.size() < static_cast<std::size_t>(kItems); rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        foods.push_back(static_cast<long>(key));
    }
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
    std::unique_ptr<CRecipe> recipe(dynamic_cast<CRecipe*>(made.release()));
    recipe->SetName("Fifty USDA foods");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe->AddProperty(yield);
    recipe->GetPropertyByYieldKey(1)->AddMeasure(8, CRecipe::kServingMeasure, -1, true, false);
    for (long key : foods) {
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(key), 1, 1), false, connection, status, nullptr);
        if (status != 0 || !food) {
            std::fprintf(stderr, "food %ld did not load (status %d)\n", key, status);
            return -1;
        }
        std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(food));
        item->SetAmount(CMeasuredQuantity(1, kGram));
        recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    std::string error;
    if (recipe->SaveToDB(connection, error) != 0) {
        std::fprintf(stderr, "the recipe could not be stored: %s\n", error.c_str());
        return -1;
    }
    return recipe->GetKey();
}

// Starts the program on the engine's database, opens the recipe in its
// window, saves it once (its label options are stored then) and runs the
// benchmarks; closes it all again.
bool RunOn(Engine& engine)
{
    g_engine = &engine;
    CBenchApp app(engine.connectionString);
    if (!app.InitInstance()) {
        std::fprintf(stderr, "%s: the program did not start\n", engine.name.c_str());
        return false;
    }
    app.GetPreferences()->ShowAuditTrail = 0;
    // The foods load against the reference data the program's start read.
    engine.recipeKey = StoreRecipe(engine.connection);
    if (engine.recipeKey <= 0) {
        std::fprintf(stderr, "%s: the recipe was not stored\n", engine.name.c_str());
        app.ExitInstance();
        return false;
    }
    g_document = app.OpenDocumentByKey(CItemKey(static_cast<int>(engine.recipeKey), 1, 2));
    bool ran = false;
    if (g_document != nullptr)
        g_document->SetModifiedFlag(true);
    if (g_document == nullptr) {
        std::fprintf(stderr, "%s: the recipe did not open\n", engine.name.c_str());
    } else if (!g_document->SaveItem()) {
        std::fprintf(stderr, "%s: the first save failed\n", engine.name.c_str());
    } else {
        benchmark::ClearRegisteredBenchmarks();
        for (auto [name, function] : {std::pair{"BM_SaveOneItemChanged", &BM_SaveOneItemChanged},
                                      std::pair{"BM_SaveNothingChanged", &BM_SaveNothingChanged},
                                      std::pair{"BM_SaveEveryItemChanged", &BM_SaveEveryItemChanged},
                                      std::pair{"BM_FloorOneItemRow", &BM_FloorOneItemRow},
                                      std::pair{"BM_FloorEveryItemRow", &BM_FloorEveryItemRow}})
            benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
        // A reporter of our own: the library's default one is let go after
        // its first run, and each engine runs the benchmarks once.
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        ran = true;
    }
    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        QApplication::processEvents();
        delete window;
        app.m_pMainWnd = nullptr;
    }
    app.ExitInstance();
    g_document = nullptr;
    return ran;
}

bool Prepare(Engine& engine)
{
    engine.connection = ado::Connection::Create();
    engine.connection->PutCursorLocation(ado::adUseClient);
    engine.connection->Open(engine.connectionString);
    korvana::db::BuildDatabase(engine.connection, {}, KORVANA_SOURCE_DIR "/database");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    // The program's own settings and files go to the temporary folder.
    ::setenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit().constData(), 1);
    QDir().mkpath(folder.path() + QStringLiteral("/config/Korvana"));
    QDir().mkpath(folder.path() + QStringLiteral("/program"));
    SetProgramFolderOverride((folder.path() + QStringLiteral("/program/")).toStdString());
    QFile ini(folder.path() + QStringLiteral("/config/Korvana/KorvanaSQL.ini"));
    ini.open(QIODevice::WriteOnly);
    // Any database target makes the start connect; the engine's connection is used.
    ini.write("[DatabaseConnection]\nProvider=SQLite\nDatabaseName=bench\n");
    ini.close();
    // The "saved" note is one the user stops after the first save; any other
    // message would wait for a user: it is printed.
    mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest& request) {
        if (request.text.find("saved successfully") == std::string::npos)
            std::fprintf(stderr, "message: %s\n", request.text.c_str());
        request.checked = true;
        return mfc::IDOK;
    });

    std::vector<Engine> engines(1);
    engines[0].name = "SQLite";
    engines[0].connectionString = L"Provider=SQLite;Data Source=" +
                                  folder.filePath(QStringLiteral("bench.db")).toStdWString() +
                                  L";Mode=Create";
    // PostgreSQL: a database of its own on the server, dropped at the end.
    _ConnectionPtr admin;
    std::wstring database;
    if (const char* server = std::getenv("KORVANA_TEST_PG"); server != nullptr && *server != '\0') {
        const std::wstring serverString = QString::fromUtf8(server).toStdWString();
        admin = ado::Connection::Create();
        admin->Open(serverString);
        database = L"korvana_bench_" + std::to_wstring(QRandomGenerator::global()->bounded(1u << 30));
        ado::sql::CreateUtf8Database(*admin, database);
        const std::wstring::size_type at = serverString.find(L"Database=");
        const std::wstring::size_type end = serverString.find(L';', at);
        Engine postgres;
        postgres.name = "PostgreSQL";
        postgres.connectionString = serverString.substr(0, at) + L"Database=" + database +
                                    (end == std::wstring::npos ? std::wstring() : serverString.substr(end));
        engines.push_back(std::move(postgres));
    } else {
        std::printf("KORVANA_TEST_PG is not set: SQLite only\n");
    }
    int status = 0;
    for (Engine& engine : engines) {
        if (!Prepare(engine) || !RunOn(engine)) {
            status = 1;
            break;
        }
    }
    engines.clear();
    if (admin)
        admin->Execute(L"DROP DATABASE IF EXISTS " + ado::sql::QuoteIdentifier(database));
    benchmark::Shutdown();
    return status;
}
