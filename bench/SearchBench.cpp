// Name searches over a full database: the maker's foods plus 10,000 user
// foods. Nutrient-range searches over every USDA food (protein above 20 g
// per 100 g, and that with fat below 10 g) beside the floor of the same
// rows and values asked in one plain SQL statement through QtSql. Run with
// the path of a database that tools/korvana-db created:
//   korvana_bench_search PATH/TO/Korvana.db
// The database is copied first; the user foods go into the copy.

#include "search/Database.h"
#include "search/SearchParameters.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUserFoods = 10'000;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kGramWeight = 1001;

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

// The conditions of a nutrient search: protein > 20, and with two, fat < 10.
void AddConditions(CNutrientSearchCriterionList& nutrients, int count)
{
    nutrients.Add(CNutrientSearchCriterion(kProtein, CNutrientSearchCriterion::kGreater, 20));
    if (count > 1)
        nutrients.Add(CNutrientSearchCriterion(kFat, CNutrientSearchCriterion::kLess, 10));
}

// The nutrient search dialog's search: no name words, no row limit to speak
// of, every USDA food; each result carries its values of the conditions'
// nutrients and its gram weight.
void BM_NutrientSearch(benchmark::State& state)
{
    CSelectionCriteria criteria;
    criteria.AddItemType(1);
    criteria.SetMode(11);
    criteria.SetSearchLimit(65000);
    CNutrientSearchCriterionList nutrients;
    AddConditions(nutrients, static_cast<int>(state.range(0)));
    CDatabase search(criteria);
    int found = 0;
    for (auto _ : state) {
        CProxyBaseFoodList list;
        bool truncated = false;
        if (!search.DoSearch(g_connection, "", &nutrients, &list, &truncated))
            state.SkipWithError(search.GetErrorMessage().c_str());
        found = list.GetCount();
        benchmark::DoNotOptimize(found);
    }
    state.counters["foods"] = found;
}
BENCHMARK(BM_NutrientSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A maker's stored value unpacked in SQL (8 x mantissa + exponent code).
QString Unpacked(const QString& column)
{
    QString text = QStringLiteral("CASE WHEN b.UlvoCode > 0 AND b.PrimaryKey < 2000000 THEN CASE CAST(%1 AS "
                                  "INTEGER) % 8")
                       .arg(column);
    static const char* const kScales[] = {"/ 100000.0", "/ 10000.0", "/ 1000.0", "/ 100.0",
                                          "/ 10.0",     "* 1.0",     "* 10.0",   "* 100.0"};
    for (int code = 0; code < 8; ++code)
        text += QStringLiteral(" WHEN %1 THEN (CAST(%2 AS INTEGER) / 8) %3")
                    .arg(code)
                    .arg(column, QString::fromLatin1(kScales[code]));
    return text + QStringLiteral(" END ELSE %1 END").arg(column);
}

// The floor: the same item rows (names, yields, codes, product and supplier)
// with the conditions' values and the gram weight in one statement.
void BM_SameNutrientRowsInPlainSql(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("floor"));
    QString sql = QStringLiteral(
        "SELECT b.Description, cn.CommonName, b.PrimaryKey, COALESCE(y.YieldKey, 1), yi.Name, b.Type, "
        "b.UlvoCode, b.USDACode, uc.UserCode, b.NutrientRefNum, b.ProductKey, p.ProductName, b.SupplierKey, "
        "s.SupplierName, g.NutrientValue, d1.NutrientValue, d2.NutrientValue FROM BaseFoodName b "
        "JOIN BaseFoodNutrientData d1 ON d1.NutrientRefNum = b.NutrientRefNum AND d1.NutrientKey = ? "
        "LEFT JOIN BaseFoodNutrientData d2 ON d2.NutrientRefNum = b.NutrientRefNum AND d2.NutrientKey = ? "
        "LEFT JOIN BaseFoodNutrientData g ON g.NutrientRefNum = b.NutrientRefNum AND g.NutrientKey = ? "
        "LEFT JOIN BaseFoodCommonNameBridge cb ON cb.PrimaryKey = b.PrimaryKey "
        "LEFT JOIN BaseFoodCommonName cn ON cn.CommonNameKey = cb.CommonNameKey "
        "LEFT JOIN BaseFoodCookedYield y ON y.PrimaryKey = b.PrimaryKey "
        "LEFT JOIN UYieldInfo yi ON yi.YieldKey = COALESCE(y.YieldKey, 1) "
        "LEFT JOIN BaseFoodUserCode uc ON uc.PrimaryKey = b.PrimaryKey "
        "LEFT JOIN ProductCode p ON p.ProductKey = b.ProductKey "
        "LEFT JOIN Supplier s ON s.SupplierKey = b.SupplierKey WHERE b.Type = 1 AND ");
    sql += Unpacked(QStringLiteral("d1.NutrientValue")) + QStringLiteral(" > 20");
    if (count > 1)
        sql +=
            QStringLiteral(" AND ") + Unpacked(QStringLiteral("d2.NutrientValue")) + QStringLiteral(" < 10");
    sql += QStringLiteral(" ORDER BY LOWER(b.Description), b.PrimaryKey, COALESCE(y.YieldKey, 1)");
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        query.addBindValue(kProtein);
        query.addBindValue(kFat);
        query.addBindValue(kGramWeight);
        if (!query.exec()) {
            state.SkipWithError("the plain query failed");
            break;
        }
        rows = 0;
        while (query.next()) {
            for (int c = 0; c < 17; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SameNutrientRowsInPlainSql)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
    {
        QSqlDatabase floor = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
        floor.setDatabaseName(copy);
        if (!floor.open()) {
            std::fprintf(stderr, "cannot open %s with QtSql\n", copy.toLocal8Bit().constData());
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    g_connection.reset();
    benchmark::Shutdown();
    return 0;
}
