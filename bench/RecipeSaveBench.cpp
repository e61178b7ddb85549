// Saving a 50-item recipe after one item's amount changed, on SQLite and (when
// KORVANA_TEST_PG names a server, as tools/pg-test-server prints it) on
// PostgreSQL, with the statements the save sends to the database beside the
// time; beside the floors of the same work: the recipe's name row and its 50
// item rows written again with prepared statements in one transaction, and the
// name row with the one changed item row alone. A save with nothing changed
// shows what the recipe's own rows cost. Run by hand:
//   build/release/bench/korvana_bench_recipe_save

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/ado/Ado.h"
#include "platform/ado/SqlDialect.h"
#include "tests/foodmodel/StoredMeasures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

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
constexpr int kFoods[] = {1001, 9003, 11090, 14555, 20081};
constexpr int kItems = 50;

struct Engine
{
    std::string name;
    _ConnectionPtr connection;
    std::unique_ptr<CRecipe> recipe;
};

std::vector<Engine> g_engines;
StoredMeasures g_measures;

std::unique_ptr<CBaseFoodInterface> LoadFood(const _ConnectionPtr& connection, int key)
{
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, connection, status, nullptr);
    return status == 0 ? std::move(food) : nullptr;
}

std::unique_ptr<CRecipe> BuildRecipe(const _ConnectionPtr& connection)
{
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
    std::unique_ptr<CRecipe> recipe(dynamic_cast<CRecipe*>(made.release()));
    recipe->SetName("Fifty-item bench recipe");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe->AddProperty(yield);
    recipe->GetPropertyByYieldKey(1)->AddMeasure(8, CRecipe::kServingMeasure, -1, true, false);
    for (int i = 0; i < kItems; ++i) {
        std::unique_ptr<CBaseFoodInterface> food = LoadFood(connection, kFoods[i % 5]);
        if (!food)
            return nullptr;
        std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(food));
        item->SetAmount(CMeasuredQuantity(5 + (i * 13) % 97, kGram));
        recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    std::string error;
    if (recipe->SaveToDB(connection, error) != 0) {
        std::fprintf(stderr, "the first save failed: %s\n", error.c_str());
        return nullptr;
    }
    return recipe;
}

// Saves the engine's recipe once an iteration, after change (what the user
// did before pressing Save), and counts the statements each save sent.
void RunSaves(benchmark::State& state, const std::function<void(Engine&)>& change)
{
    Engine& engine = g_engines[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(engine.name);
    const std::uint64_t before = ado::StatementsSent();
    for (auto _ : state) {
        change(engine);
        std::string error;
        if (engine.recipe->SaveToDB(engine.connection, error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["statements"] = benchmark::Counter(static_cast<double>(ado::StatementsSent() - before),
                                                      benchmark::Counter::kAvgIterations);
}

// One save after the user changed one amount: what pressing Save costs.
void BM_SaveFiftyItemRecipe(benchmark::State& state)
{
    double grams = 10;
    RunSaves(state, [&grams](Engine& engine) {
        grams = grams == 10 ? 11 : 10;
        engine.recipe->GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(grams, kGram));
    });
}

// A save with nothing changed: the recipe's own rows, no item row.
void BM_SaveUnchangedFiftyItemRecipe(benchmark::State& state)
{
    RunSaves(state, [](Engine&) {});
}

// The floor of a save that writes only what changed: the name row and the one
// changed item row, in one transaction.
void BM_FloorWriteTheChangedRow(benchmark::State& state)
{
    Engine& engine = g_engines[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(engine.name);
    const _ConnectionPtr& c = engine.connection;
    const ado::Variant key = ado::Variant::FromI4(engine.recipe->GetKey());
    const ado::Variant itemKey =
        ado::Variant::FromI4(engine.recipe->GetFoodlistItem(0)->GetFoodlistItemKey());
    auto name = c->Prepare(L"UPDATE BaseFoodName SET Description = ?, ModifyDate = ? WHERE PrimaryKey = ?");
    auto update = c->Prepare(L"UPDATE RecipeItem SET Quantity = ? WHERE RecipeKey = ? AND RecipeItemKey = ?");
    const std::uint64_t before = ado::StatementsSent();
    double grams = 10;
    for (auto _ : state) {
        grams = grams == 10 ? 11 : 10;
        c->BeginTrans();
        name->Execute(
            {ado::Variant::FromUtf8(engine.recipe->GetName()), ado::Variant::FromDate(46000 + grams), key});
        update->Execute({ado::Variant::FromR8(grams), key, itemKey});
        c->CommitTrans();
    }
    state.counters["statements"] = benchmark::Counter(static_cast<double>(ado::StatementsSent() - before),
                                                      benchmark::Counter::kAvgIterations);
}

// The floor: the recipe's name row and its item rows written again, with
// statements prepared once, in one transaction.
void BM_FloorWriteTheSameRows(benchmark::State& state)
{
    Engine& engine = g_engines[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(engine.name);
    const _ConnectionPtr& c = engine.connection;
    const ado::Variant key = ado::Variant::FromI4(engine.recipe->GetKey());
    auto name = c->Prepare(L"UPDATE BaseFoodName SET Description = ?, ModifyDate = ? WHERE PrimaryKey = ?");
    auto remove = c->Prepare(L"DELETE FROM RecipeItem WHERE RecipeKey = ?");
    auto insert = c->Prepare(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemDataType, "
                             L"ItemYieldKey, ItemKey, Quantity, MeasureKey, DisplayOrder) "
                             L"VALUES (?, ?, ?, 1, 1, ?, ?, 8, ?)");
    std::vector<std::pair<ado::Variant, ado::Variant>> items; // name, key
    for (int i = 0; i < engine.recipe->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = engine.recipe->GetFoodlistItem(i);
        items.emplace_back(ado::Variant::FromUtf8(item->GetFood()->GetName()),
                           ado::Variant::FromI4(item->GetFood()->GetKey()));
    }
    const std::uint64_t before = ado::StatementsSent();
    double grams = 10;
    for (auto _ : state) {
        grams = grams == 10 ? 11 : 10;
        c->BeginTrans();
        name->Execute(
            {ado::Variant::FromUtf8(engine.recipe->GetName()), ado::Variant::FromDate(46000 + grams), key});
        remove->Execute({key});
        for (std::size_t i = 0; i < items.size(); ++i)
            insert->Execute({ado::Variant::FromI4(static_cast<std::int32_t>(3000000 + i)), key,
                             items[i].first, items[i].second, ado::Variant::FromR8(i == 0 ? grams : 5.0 + i),
                             ado::Variant::FromI4(static_cast<std::int32_t>(i))});
        c->CommitTrans();
    }
    state.counters["statements"] = benchmark::Counter(static_cast<double>(ado::StatementsSent() - before),
                                                      benchmark::Counter::kAvgIterations);
}

bool AddEngine(const std::string& name, const std::wstring& connectionString)
{
    Engine engine;
    engine.name = name;
    engine.connection = ado::Connection::Create();
    engine.connection->PutCursorLocation(ado::adUseClient);
    engine.connection->Open(connectionString);
    korvana::db::BuildDatabase(engine.connection, {}, KORVANA_SOURCE_DIR "/tests/fixtures/database");
    // The measures are the same table on every engine: read from the first.
    if (g_engines.empty())
        g_measures.Install(engine.connection);
    engine.recipe = BuildRecipe(engine.connection);
    if (!engine.recipe)
        return false;
    g_engines.push_back(std::move(engine));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    CPersist::RegisterDatabaseProcedures();
    QTemporaryDir folder;
    if (!AddEngine("SQLite", L"Provider=SQLite;Data Source=" +
                                 folder.filePath(QStringLiteral("bench.db")).toStdWString() +
                                 L";Mode=Create"))
        return 1;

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
        const std::wstring connectionString =
            serverString.substr(0, at) + L"Database=" + database +
            (end == std::wstring::npos ? std::wstring() : serverString.substr(end));
        if (!AddEngine("PostgreSQL", connectionString))
            return 1;
    } else {
        std::printf("KORVANA_TEST_PG is not set: SQLite only\n");
    }
    for (std::size_t i = 0; i < g_engines.size(); ++i) {
        benchmark::RegisterBenchmark("BM_SaveFiftyItemRecipe", BM_SaveFiftyItemRecipe)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SaveUnchangedFiftyItemRecipe", BM_SaveUnchangedFiftyItemRecipe)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FloorWriteTheChangedRow", BM_FloorWriteTheChangedRow)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
        // Last: it writes item rows of its own over the recipe's.
        benchmark::RegisterBenchmark("BM_FloorWriteTheSameRows", BM_FloorWriteTheSameRows)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    StoredMeasures::Uninstall();
    g_engines.clear();
    if (admin)
        admin->Execute(L"DROP DATABASE IF EXISTS " + ado::sql::QuoteIdentifier(database));
    benchmark::Shutdown();
    return 0;
}
