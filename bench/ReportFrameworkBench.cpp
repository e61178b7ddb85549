// A recipe's items on the report control: a recipe of 50 items (47 foods of
// the test fixture's SR28 foods and three sub-recipes, the first holding the
// second, which holds the third) shown with four item columns and 30
// nutrient amount columns, the sub-recipes' items below them; the report
// handler rebuilds the columns and records and the control its rows. Beside
// it the floor: the same nutrient values of the same rows asked of the model
// into a plain table. Run by hand:
//   build/rel/bench/korvana_bench_report_framework

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/FoodlistRecords.h"
#include "tests/foodmodel/StoredMeasures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times the refresh of a report over a nested recipe against reading the same nutrient values
// straight from the model. The program builds a database in a temporary folder, loads the nutrient
// and yield lists, and has SetUp make the recipe and pick 30 nutrient keys; both benchmarks then
// work from g_recipe and g_nutrients. The nutrient list must be loaded before SetUp, which takes
// its keys from it, and the recipe must outlive the benchmarks, since the report handler gets a
// bare pointer to it.
constexpr int kGram = 8;
constexpr int kServing = CRecipe::kServingMeasure;
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
// Build and SetUp index this with i % 9, so that 9 must change with the number of keys here.
constexpr int kFoods[] = {1001, 9003, 11090, 14555, 20081, 1077, 12061, 15076, 19335};

_ConnectionPtr g_connection;
std::vector<int> g_nutrients;
std::unique_ptr<CRecipe> g_recipe;

// Each call loads a separate object owned by the caller, even for a key used before; null when the
// load's status is not 0.
std::unique_ptr<CBaseFoodInterface> LoadFood(int key)
{
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, g_connection, status, nullptr);
    return status == 0 ? std::move(food) : nullptr;
}

std::unique_ptr<CRecipe> NewRecipe(const char* name, double servings)
{
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    // release() gives up the base pointer's ownership, so the CRecipe pointer is the single owner.
    std::unique_ptr<CRecipe> recipe(dynamic_cast<CRecipe*>(made.release()));
    recipe->SetName(name);
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe->AddProperty(yield);
    recipe->GetPropertyByYieldKey(1)->AddMeasure(servings, kServing, -1, true, false);
    return recipe;
}

void Add(CRecipe& recipe, std::unique_ptr<CBaseFoodInterface> food, double grams)
{
    std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
    item->SetAmount(CMeasuredQuantity(grams, kGram));
    recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
}

// Takes sub over and adds it as the last item, so a sub-recipe is complete before its parent; a
// null sub leaves just the count foods.
std::unique_ptr<CRecipe> Build(const char* name, int count, std::unique_ptr<CRecipe> sub, double subGrams)
{
    std::unique_ptr<CRecipe> recipe = NewRecipe(name, 4);
    // Amounts rise by 7 g from 10 g, reaching 45 g at the sixth food; a seventh would wrap to 10 +
    // 42 % 41 = 11 g.
    for (int i = 0; i < count; ++i)
        Add(*recipe, LoadFood(kFoods[i % 9]), 10 + (i * 7) % 41);
    if (sub)
        Add(*recipe, std::move(sub), subGrams);
    return recipe;
}

// The floor's table: every shown row's value of every nutrient column.
void FillTable(CFoodlist& foodlist, std::vector<double>& table)
{
    // Appends without clearing, a row's own values before those of its sub-items.
    for (int i = 0; i < foodlist.GetFoodlistItemCount(); ++i) {
        // An item left out of the analysis is skipped together with everything below it.
        CFoodlistItem* item = foodlist.GetFoodlistItem(i);
        if (!item->IsIncludedInAnalysis())
            continue;
        for (int key : g_nutrients) {
            CNutrientFormatOption request(item->GetAmount(), kAnalysed,
                                          CNutrientFormatOption::kStoredElseComputed);
            table.push_back(item->GetNutrientValue(key, request));
        }
        if (item->IsFoodlist() && item->GetFoodlist() != nullptr)
            FillTable(*item->GetFoodlist(), table);
    }
}

bool SetUp()
{
    std::unique_ptr<CRecipe> top = NewRecipe("Top", 8);
    // Amounts stay within 5 to 101 g: i = 8 gives 5 + 104 % 97 = 12 g.
    for (int i = 0; i < 47; ++i)
        Add(*top, LoadFood(kFoods[i % 9]), 5 + (i * 13) % 97);
    // Third is built first: 60 g of it go into Second, 80 g of Second into First, 150 g of First
    // into the top recipe. With Fourth and Fifth, all levels together hold 50 + 6 + 6 + 5 + 6 + 4
    // = 77 items.
    Add(*top, Build("First", 5, Build("Second", 5, Build("Third", 5, nullptr, 0), 60), 80), 150);
    Add(*top, Build("Fourth", 6, nullptr, 0), 70);
    Add(*top, Build("Fifth", 4, nullptr, 0), 40);
    if (top->GetFoodlistItemCount() != 50)
        return false;
    // Takes keys in list order; if fewer than 30 qualify, the final check fails and no benchmark
    // runs.
    for (int i = 0; i < vdk::GetNutrientInfoCount() && g_nutrients.size() < 30; ++i) {
        const int key = vdk::GetNutrientInfoAt(i).GetNutrientKey();
        if (!IsNutrientCategoryKey(key) && key != 1000 && key != 1001)
            g_nutrients.push_back(key);
    }
    g_recipe = std::move(top);
    return g_nutrients.size() == 30;
}

void BM_FillReportControl(benchmark::State& state)
{
    CXTPReportControl control;
    control.GetReportHeader()->SetAutoColumnSizing(false);
    // Declared after the control, so it is destroyed before the control it is attached to.
    CFoodlistItemsReportHandler handler(g_recipe.get());
    handler.SetDisplayColumns({kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure,
                               kFoodlistColumnTotalWeight});
    handler.SetNutrientKeys(g_nutrients);
    handler.Attach(&control, nullptr, nullptr);
    int rows = 0;
    for (auto _ : state) {
        handler.RefreshReport(&control, kUpdateColumnsHint);
        rows = control.GetRows()->GetCount();
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = control.GetColumns()->GetCount();
}
BENCHMARK(BM_FillReportControl)->Unit(benchmark::kMillisecond);

void BM_SameValuesIntoAPlainTable(benchmark::State& state)
{
    std::vector<double> table;
    for (auto _ : state) {
        // clear() keeps the capacity, so later passes do not grow the table again.
        table.clear();
        // Lives for one pass, so its construction and destruction are part of the time.
        CFoodlistAnalysisScope scope;
        FillTable(*g_recipe, table);
        benchmark::DoNotOptimize(table.data());
    }
    // With all 77 items included in the analysis this is 77 * 30 = 2310.
    state.counters["cells"] = static_cast<double>(table.size());
}
BENCHMARK(BM_SameValuesIntoAPlainTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which chooses its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const std::wstring path = folder.filePath(QStringLiteral("bench.db")).toStdWString();
    g_connection = ado::Connection::Create();
    g_connection->PutCursorLocation(ado::adUseClient);
    g_connection->Open(L"Provider=SQLite;Data Source=" + path + L";Mode=Create");
    korvana::db::BuildDatabase(g_connection, {}, KORVANA_SOURCE_DIR "/tests/fixtures/database");
    CPersist::RegisterDatabaseProcedures();
    StoredMeasures measures;
    measures.Install(g_connection);
    std::string error;
    if (!vdk::LoadNutrientInfoList(g_connection, error, nullptr) ||
        !vdk::LoadYieldInfoList(g_connection, error, nullptr) || !SetUp()) {
        std::fprintf(stderr, "the recipe could not be built %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // These globals would otherwise outlive main's locals; here the recipe goes before the lists,
    // and the connection is let go before the folder's destructor removes the database file.
    g_recipe.reset();
    vdk::ClearNutrientInfoList();
    vdk::ClearYieldInfoList();
    StoredMeasures::Uninstall();
    g_connection.reset();
    benchmark::Shutdown();
    return 0;
}
