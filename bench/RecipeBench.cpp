// Every nutrient of one serving of a 50-item recipe (47 foods and three
// sub-recipes, the first holding the second, which holds the third) over the
// SR28 foods of the test fixture, beside the plain floor: a loop doing the
// same multiply-adds over the same numbers (each food's value per gram times
// its grams in the serving). The set-up checks that both give the same
// values. Run by hand:
//   build/release/bench/korvana_bench_recipe

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "tests/foodmodel/StoredMeasures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kGram = 8;
constexpr int kServing = CRecipe::kServingMeasure;
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
constexpr int kFoods[] = {1001, 9003, 11090, 14555, 20081};

_ConnectionPtr g_connection;
std::vector<int> g_nutrients;
std::unique_ptr<CRecipe> g_recipe;

// The floor's numbers: per use of a food, its grams in one serving and its
// values per gram; per nutrient, the factor the recipe applies at the end.
struct Floor
{
    std::vector<double> grams;
    std::vector<std::vector<double>> perGram; // [use][nutrient]
    std::vector<double> factor;               // [nutrient]
};
Floor g_floor;

std::unique_ptr<CBaseFoodInterface> LoadFood(int key, int dataType)
{
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, g_connection, status, nullptr);
    return status == 0 ? std::move(food) : nullptr;
}

std::unique_ptr<CRecipe> NewRecipe(const char* name, double servings)
{
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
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

// count foods in turn, 10 to 50 g each, then the sub-recipe when there is one.
std::unique_ptr<CRecipe> Build(const char* name, int count, std::unique_ptr<CRecipe> sub, double subGrams)
{
    std::unique_ptr<CRecipe> recipe = NewRecipe(name, 4);
    for (int i = 0; i < count; ++i)
        Add(*recipe, LoadFood(kFoods[i % 5], 1), 10 + (i * 7) % 41);
    if (sub)
        Add(*recipe, std::move(sub), subGrams);
    return recipe;
}

std::unique_ptr<CRecipe> Third()
{
    return Build("Third", 5, nullptr, 0);
}
std::unique_ptr<CRecipe> Second()
{
    return Build("Second", 5, Third(), 60);
}

// Walks the recipe's items down to the foods: the grams of each food in
// share x the recipe's whole weight.
void Flatten(CRecipe& recipe, double share)
{
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe.GetFoodlistItem(i);
        const double grams = item->GetAmount().GetGrams() * share;
        if (auto* sub = dynamic_cast<CRecipe*>(item->GetFood())) {
            Flatten(*sub, grams / sub->GetTotalWeight(kAnalysed));
            continue;
        }
        auto* food = dynamic_cast<CIngredient*>(item->GetFood());
        std::vector<double> values;
        const CNutrientList* list = food->GetNutrientList();
        for (int key : g_nutrients) {
            const double value = list->GetValue(key);
            values.push_back(value >= 0 ? value / list->GetGramWeight() : -1);
        }
        g_floor.grams.push_back(grams);
        g_floor.perGram.push_back(std::move(values));
    }
}

double FloorValue(std::size_t n)
{
    double sum = -1;
    for (std::size_t use = 0; use < g_floor.grams.size(); ++use) {
        const double value = g_floor.perGram[use][n];
        if (value >= 0)
            sum = (sum < 0 ? 0 : sum) + g_floor.grams[use] * value;
    }
    return sum < 0 ? -1 : sum * g_floor.factor[n];
}

bool SetUp()
{
    std::unique_ptr<CRecipe> top = NewRecipe("Top", 8);
    for (int i = 0; i < 47; ++i)
        Add(*top, LoadFood(kFoods[i % 5], 1), 5 + (i * 13) % 97);
    Add(*top, Build("First", 5, Second(), 80), 150);
    Add(*top, Second(), 70);
    Add(*top, Third(), 40);
    top->SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    top->CalculateYieldLosses();
    if (top->GetFoodlistItemCount() != 50)
        return false;

    _RecordsetPtr rs = g_connection->Query(L"SELECT NutrientKey FROM UNutrientInfo ORDER BY NutrientKey");
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"NutrientKey").ToInt64(key);
        // The cost and the glycemic keys are not sums of the foods' values.
        if (key != 1000 && key != 1012 && key != 1014)
            g_nutrients.push_back(static_cast<int>(key));
    }
    // One serving of the finished recipe held serving / (1 - L) g of the
    // recipe before its loss; each nutrient then loses its own share.
    const double kept = 1 - top->GetWeightLossFraction();
    const double share = top->GetServingWeight(kAnalysed) / kept /
                         top->GetTotalWeight(CNutrientFormatOption::kApplyCookedYield);
    Flatten(*top, share);
    for (int key : g_nutrients)
        g_floor.factor.push_back(1 - top->GetLossFraction(key));

    int compared = 0;
    std::vector<double> plainValues;
    for (std::size_t n = 0; n < g_nutrients.size(); ++n) {
        CNutrientFormatOption serving(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
        const double value = top->GetNutrientValue(g_nutrients[n], serving);
        plainValues.push_back(value);
        const double floor = FloorValue(n);
        if (std::fabs(value - floor) > 1e-9 * std::fabs(value) + 1e-12) {
            std::fprintf(stderr, "nutrient %d: recipe %.12g, floor %.12g\n", g_nutrients[n], value, floor);
            return false;
        }
        compared += value >= 0 ? 1 : 0;
    }
    // The kept sums of an analysis scope answer the same values, bit for bit.
    {
        CFoodlistAnalysisScope scope;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t n = 0; n < g_nutrients.size(); ++n) {
                CNutrientFormatOption serving(1, kServing, kAnalysed,
                                              CNutrientFormatOption::kStoredElseComputed);
                if (top->GetNutrientValue(g_nutrients[n], serving) != plainValues[n]) {
                    std::fprintf(stderr, "nutrient %d: the kept sums answer differently\n", g_nutrients[n]);
                    return false;
                }
            }
        }
    }
    std::printf("%zu nutrients (%d with values), %zu food uses\n", g_nutrients.size(), compared,
                g_floor.grams.size());
    g_recipe = std::move(top);
    return true;
}

void BM_RecipeAllNutrientsPerServing(benchmark::State& state)
{
    for (auto _ : state) {
        for (int key : g_nutrients) {
            CNutrientFormatOption serving(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
            benchmark::DoNotOptimize(g_recipe->GetNutrientValue(key, serving));
        }
    }
}
BENCHMARK(BM_RecipeAllNutrientsPerServing)->Unit(benchmark::kMicrosecond);

// The same inside a fresh analysis scope (a nutrition facts panel is built
// inside a fresh scope of its own, so this is the labels' path). What the
// recipes keep lives until the model changes, scope or not.
void BM_RecipeAllNutrientsPerServingInAScope(benchmark::State& state)
{
    for (auto _ : state) {
        CFoodlistAnalysisScope scope;
        for (int key : g_nutrients) {
            CNutrientFormatOption serving(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
            benchmark::DoNotOptimize(g_recipe->GetNutrientValue(key, serving));
        }
    }
}
BENCHMARK(BM_RecipeAllNutrientsPerServingInAScope)->Unit(benchmark::kMicrosecond);

// Asked again inside the same scope (a label asks most nutrients more than
// once).
void BM_RecipeAllNutrientsAskedAgainInAScope(benchmark::State& state)
{
    CFoodlistAnalysisScope scope;
    for (auto _ : state) {
        for (int key : g_nutrients) {
            CNutrientFormatOption serving(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
            benchmark::DoNotOptimize(g_recipe->GetNutrientValue(key, serving));
        }
    }
}
BENCHMARK(BM_RecipeAllNutrientsAskedAgainInAScope)->Unit(benchmark::kMicrosecond);

// The same after a change: an item's amount is set again before every round,
// which makes every kept weight and sum be computed again (an editor that
// shows all nutrients while the user types an amount pays this).
void BM_RecipeAllNutrientsPerServingAfterAChange(benchmark::State& state)
{
    CFoodlistItem* item = g_recipe->GetFoodlistItem(0);
    const CMeasuredQuantity amount = item->GetAmount();
    for (auto _ : state) {
        item->SetAmount(amount);
        for (int key : g_nutrients) {
            CNutrientFormatOption serving(1, kServing, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
            benchmark::DoNotOptimize(g_recipe->GetNutrientValue(key, serving));
        }
    }
}
BENCHMARK(BM_RecipeAllNutrientsPerServingAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopSameMultiplyAdds(benchmark::State& state)
{
    for (auto _ : state) {
        for (std::size_t n = 0; n < g_nutrients.size(); ++n)
            benchmark::DoNotOptimize(FloorValue(n));
    }
}
BENCHMARK(BM_PlainLoopSameMultiplyAdds)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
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
    if (!SetUp()) {
        std::fprintf(stderr, "the recipe and the floor differ, or the recipe could not be built\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_recipe.reset();
    StoredMeasures::Uninstall();
    g_connection.reset();
    benchmark::Shutdown();
    return 0;
}
