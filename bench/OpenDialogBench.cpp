// Search in the Open Ingredient dialog to the filled result list, over a
// database built here with the 8,789 USDA SR28 foods plus 10,000 user foods
// named after them: typing "chicken breast" and pressing Search runs the
// criteria, the search procedures, the tree's rows and the total. Beside it,
// the floor: the search object alone on the same words and database.

#include "database/DatabaseBuilder.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "search/Database.h"
#include "search/SearchParameters.h"
#include "searchui/SelectDocumentDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUserFoods = 10'000;
const char* const kWords = "chicken breast";

_ConnectionPtr g_connection;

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
        connection->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, "
                            L"USDACode, Type, ProductKey, SupplierKey) VALUES (?, ?, ?, -1, -1, 1, 0, 0)",
                            {ado::Variant::FromI4(2'000'000 + i), ado::Variant::FromI4(2'000'000 + i),
                             ado::Variant::FromString(name)});
    }
    connection->CommitTrans();
}

void BM_OpenDialogSearchToFilledList(benchmark::State& state)
{
    COpenDocumentDlg dialog(OpenDialogTitle(kKindIngredient), kKindIngredient, "", nullptr);
    dialog.Create();
    dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"))
        ->setText(QString::fromLatin1(kWords));
    int rows = 0;
    for (auto _ : state) {
        dialog.OnSearch();
        rows = dialog.GetTreeControl()->GetRowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    dialog.DestroyWindow();
}
BENCHMARK(BM_OpenDialogSearchToFilledList)->Unit(benchmark::kMillisecond);

// The floor: the same criteria through the search object, no window (mode 9,
// name and codes); and the name search alone (mode 0).
void BM_SearchObjectAlone(benchmark::State& state)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, static_cast<int>(state.range(0)), kKindIngredient);
    CDatabase search(criteria);
    for (auto _ : state) {
        CProxyBaseFoodList list;
        bool truncated = false;
        if (!search.Search(g_connection, kWords, &list, &truncated))
            state.SkipWithError(search.GetErrorMessage().c_str());
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_SearchObjectAlone)->Arg(9)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const std::wstring path = folder.filePath(QStringLiteral("bench.db")).toStdWString();
    const std::wstring connectionString = L"Provider=SQLite;Data Source=" + path;
    {
        _ConnectionPtr build = ado::Connection::Create();
        build->Open(connectionString + L";Mode=Create");
        std::fprintf(stderr, "building the database with the USDA foods...\n");
        korvana::db::BuildDatabase(build, {}, KORVANA_SOURCE_DIR "/database");
        AddUserFoods(build);
    }
    CPersist::RegisterDatabaseProcedures();
    search::RegisterSearchProcedures();
    daxLayer::SetConnectionString(0, connectionString);
    g_connection = daxLayer::GetConnection(0);
    std::string error;
    vdk::LoadNutrientInfoList(g_connection, error, nullptr);
    vdk::LoadNutrientCategoryInfoList(g_connection, error, nullptr);
    // No message box may stop the loop.
    mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest&) { return mfc::IDOK; });
    benchmark::RunSpecifiedBenchmarks();
    g_connection.reset();
    benchmark::Shutdown();
    return 0;
}
