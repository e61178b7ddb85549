// Name searches over a full database: the maker's foods plus 10,000 user
// foods. Run with the path of a database that tools/korvana-db created:
//   korvana_bench_search PATH/TO/Korvana.db
// The database is copied first; the user foods go into the copy.

#include "search/Database.h"
#include "search/SearchParameters.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUserFoods = 10'000;

_ConnectionPtr g_connection;

// User foods named after the maker's, with a word in front, so that they
// spread over the names as real ones do.
void AddUserFoods(const _ConnectionPtr& connection)
{
    std::vector<std::wstring> names;
    _RecordsetPtr rs = connection->Query(L"SELECT Description FROM BaseFoodName ORDER BY PrimaryKey", {});
    for (; !rs->GetEndOfFile(); rs->MoveNext())
        names.push_back(rs->GetValue(L"Description").String());
    const wchar_t* const prefixes[] = {L"Homemade", L"House", L"Our"};
    connection->BeginTrans();
    for (int i = 0; i < kUserFoods; ++i) {
        const std::wstring name =
            std::wstring(prefixes[i % 3]) + L" " + names[static_cast<std::size_t>(i) % names.size()];
        connection->Execute(
            L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, "
            L"Type, ProductKey, SupplierKey) VALUES (?, ?, ?, -1, -1, 1, 0, 0)",
            {ado::Variant::FromI4(2'000'000 + i), ado::Variant::FromI4(2'000'000 + i),
             ado::Variant::FromString(name)});
    }
    connection->CommitTrans();
}

// The default search (whole name, frequency, user-added and word search).
void BM_DefaultNameSearch(benchmark::State& state)
{
    CSelectionCriteria criteria;
    criteria.AddItemType(1);
    criteria.AddItemType(2);
    CDatabase search(criteria);
    for (auto _ : state) {
        CProxyBaseFoodList list;
        bool truncated = false;
        if (!search.Search(g_connection, "chicken breast", &list, &truncated))
            state.SkipWithError(search.GetErrorMessage().c_str());
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_DefaultNameSearch)->Unit(benchmark::kMillisecond);

// The word search alone.
void BM_WordSearch(benchmark::State& state)
{
    CSelectionCriteria criteria;
    CDatabase search(criteria);
    for (auto _ : state) {
        CProxyBaseFoodList list;
        bool truncated = false;
        int budget = 0;
        if (!search.RunNameProcedure(g_connection, search::kName, "chicken breast", &budget, &list,
                                     &truncated))
            state.SkipWithError(search.GetErrorMessage().c_str());
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_WordSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE [benchmark options]\n", argv[0]);
        return 2;
    }
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("bench.db"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    search::RegisterSearchProcedures();
    g_connection = ado::Connection::Create();
    g_connection->PutCursorLocation(ado::adUseClient);
    g_connection->Open(L"Provider=SQLite;Data Source=" + copy.toStdWString());
    AddUserFoods(g_connection);
    benchmark::RunSpecifiedBenchmarks();
    g_connection.reset();
    benchmark::Shutdown();
    return 0;
}
