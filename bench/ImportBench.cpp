// korvana-db import of an exchange file of 1,000 ingredients with 14 values
// each, replacing, into a fresh copy of a database built with the USDA foods:
// what the command does after it is started (open the database, read the
// tables the model needs, import the file, each item in a transaction of its
// own). Beside it the floor of the same work: the file parsed with libxml2
// and, per ingredient in a transaction of its own, a name check on the
// indexed name, the name row and its values written with prepared statements
// on the same database in WAL mode. The set-up checks that the import stored
// the 1,000 items with all their values and that the floor wrote as many
// rows. Run by hand:
//   build/release/bench/korvana_bench_import

#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "search/SearchParameters.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 1000;
constexpr int kValues = 14;
constexpr long kFirstKey = 2000001;

fs::path g_template; // the built database, copied before each run
fs::path g_work;     // the copy a run writes into
std::string g_file;  // the exchange file

void CopyTemplate()
{
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(g_work.string() + suffix);
    fs::copy_file(g_template, g_work);
}

_ConnectionPtr OpenWork()
{
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(L"Provider=SQLite;Data Source=" + g_work.wstring());
    return connection;
}

// What korvana-db loads before it imports.
bool LoadExchangeModel(const _ConnectionPtr& connection)
{
    std::string error;
    CPersist::RegisterDatabaseProcedures();
    search::RegisterSearchProcedures();
    if (!vdk::LoadApplicationTexts(connection, error) || !vdk::LoadDisplayRules(connection, error) ||
        !vdk::LoadNutrientInfoList(connection, error, nullptr) ||
        !vdk::LoadMeasureInfoList(connection, error) || !vdk::LoadProductList(connection, error) ||
        !vdk::LoadSupplierList(connection, error)) {
        std::fprintf(stderr, "cannot read the database's tables: %s\n", error.c_str());
        return false;
    }
    vdk::InstallMeasureServices();
    InstallLabelOptionMaker();
    CLabelItemInterface::RegisterKinds();
    CLabel::RegisterKind();
    return true;
}

// One run of the command; the number of items imported, or -1.
long Import()
{
    _ConnectionPtr connection = OpenWork();
    if (!LoadExchangeModel(connection))
        return -1;
    CImportCounters counters;
    const bool ok = ImportXMLFile(g_file, connection, kImportReplace, CXMLImportTypes(), nullptr, &counters);
    return ok ? counters.imported : -1;
}

long Count(const _ConnectionPtr& connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Query(sql);
    std::int64_t count = -1;
    if (!rs->GetEndOfFile())
        rs->GetFields()->GetItem(0L)->GetValue().ToInt64(count);
    return static_cast<long>(count);
}

const std::wstring kNamesStored =
    L"SELECT COUNT(*) FROM BaseFoodName WHERE Type = 1 AND PrimaryKey >= 2000001 "
    L"AND Description LIKE 'Bench ingredient %'";
const std::wstring kValuesStored = L"SELECT COUNT(*) FROM BaseFoodNutrientData d JOIN BaseFoodName n ON "
                                   L"n.NutrientRefNum = d.NutrientRefNum WHERE n.Type = 1 AND "
                                   L"n.PrimaryKey >= 2000001 AND n.Description LIKE 'Bench ingredient %'";

// Builds the database once (the schema, reference data and USDA foods) and
// writes the exchange file over the first nutrients of its table.
bool MakeTemplateAndFile(const QTemporaryDir& folder)
{
    g_template = folder.filePath(QStringLiteral("template.db")).toStdString();
    g_work = folder.filePath(QStringLiteral("work.db")).toStdString();
    g_file = folder.filePath(QStringLiteral("items.qvx")).toStdString();
    std::vector<long> nutrients;
    {
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(L"Provider=SQLite;Data Source=" + g_template.wstring() + L";Mode=Create");
        korvana::db::BuildDatabase(connection, {}, KORVANA_SOURCE_DIR "/database");
        if (Count(connection, L"SELECT COUNT(*) FROM BaseFoodName WHERE Type = 1") < 1000) {
            std::fprintf(stderr, "the built database holds no USDA foods\n");
            return false;
        }
        // Plain nutrients of the table (below the cost, glycemic and weight keys).
        _RecordsetPtr rs = connection->Query(
            L"SELECT NutrientKey FROM UNutrientInfo WHERE NutrientKey < 1000 ORDER BY NutrientKey");
        for (; !rs->GetEndOfFile() && nutrients.size() < kValues - 1; rs->MoveNext()) {
            std::int64_t key = 0;
            rs->GetValue(L"NutrientKey").ToInt64(key);
            nutrients.push_back(static_cast<long>(key));
        }
    }
    if (nutrients.size() != kValues - 1)
        return false;
    nutrients.push_back(1001); // the weight the values are given for

    std::ofstream out(g_file, std::ios::binary);
    out << "<?xml version='1.0' encoding='UTF-8'?><data>";
    for (int i = 0; i < kItems; ++i) {
        const long key = kFirstKey + i;
        out << "<ingredient commonName=\"\" createDate=\"05/06/2021\" description=\"Bench ingredient " << i
            << "\" glycemicIndex=\"-1.000000\" modifyDate=\"01/20/2025\" nutrientRefNum=\"" << key
            << "\" ownerName=\"\" primaryKey=\"" << key << "\" ulvoCode=\"0\" usdaCode=\"0\" userCode=\"B-"
            << i
            << "\" version=\"2.2.0\"><GroupData/>"
               "<Yield cookedYield=\"100.000000\" percentRefuse=\"0.000000\" yieldKey=\"1\"/>";
        for (int language = 1; language <= 3; ++language)
            out << "<ingredientStmt ingStmtAltName=\"\" ingStmtText=\"\" languageEnum=\"" << language
                << "\"/>";
        for (std::size_t n = 0; n < nutrients.size(); ++n) {
            const double value = nutrients[n] == 1001 ? 100.0 : 0.25 * static_cast<double>((i + 7 * n) % 400);
            char text[32];
            std::snprintf(text, sizeof text, "%f", value);
            out << "<nutrientData nutrientId=\"" << nutrients[n] << "\" value=\"" << text << "\"/>";
        }
        out << "</ingredient>";
    }
    out << "</data>";
    return static_cast<bool>(out.flush());
}

// The floor: parse, then per ingredient a name check, the name row and its
// values, each ingredient in a transaction of its own.
struct FloorStatements
{
    sqlite3_stmt* nameCheck = nullptr;
    sqlite3_stmt* name = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
};

bool Step(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

long Attribute(xmlNode* node, const char* name)
{
    xmlChar* text = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    const long value = text != nullptr ? std::strtol(reinterpret_cast<const char*>(text), nullptr, 10) : 0;
    xmlFree(text);
    return value;
}

// The number of ingredients written, or -1.
long Floor()
{
    sqlite3* db = nullptr;
    if (sqlite3_open(g_work.c_str(), &db) != SQLITE_OK)
        return -1;
    sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    FloorStatements s;
    sqlite3_prepare_v2(db, "SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?1", -1, &s.nameCheck,
                       nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, IngStmtKey, Description, "
        "UlvoCode, USDACode, Type, ProductKey, SupplierKey, OwnerId, CreateDate, ModifyDate) "
        "VALUES (?1, ?2, 0, ?3, 0, 0, 1, 0, 0, 0, '2021-05-06 00:00:00', '2025-01-20 00:00:00')",
        -1, &s.name, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) "
                       "VALUES (?1, ?2, ?3)",
                       -1, &s.value, nullptr);
    sqlite3_prepare_v2(db, "BEGIN", -1, &s.begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &s.commit, nullptr);
    long written = -1;
    if (s.nameCheck && s.name && s.value && s.begin && s.commit) {
        written = 0;
        xmlDoc* document = xmlReadFile(g_file.c_str(), nullptr, XML_PARSE_NONET);
        xmlNode* root = document ? xmlDocGetRootElement(document) : nullptr;
        for (xmlNode* item = root ? root->children : nullptr; item != nullptr && written >= 0;
             item = item->next) {
            if (item->type != XML_ELEMENT_NODE || xmlStrcmp(item->name, BAD_CAST "ingredient") != 0)
                continue;
            xmlChar* description = xmlGetProp(item, BAD_CAST "description");
            const long key = Attribute(item, "primaryKey");
            const long refNum = Attribute(item, "nutrientRefNum");
            bool ok = Step(s.begin);
            sqlite3_bind_text(s.nameCheck, 1, reinterpret_cast<const char*>(description), -1,
                              SQLITE_TRANSIENT);
            ok = ok && Step(s.nameCheck);
            sqlite3_bind_int64(s.name, 1, key);
            sqlite3_bind_int64(s.name, 2, refNum);
            sqlite3_bind_text(s.name, 3, reinterpret_cast<const char*>(description), -1, SQLITE_TRANSIENT);
            ok = ok && Step(s.name);
            for (xmlNode* value = item->children; value != nullptr && ok; value = value->next) {
                if (value->type != XML_ELEMENT_NODE || xmlStrcmp(value->name, BAD_CAST "nutrientData") != 0)
                    continue;
                xmlChar* number = xmlGetProp(value, BAD_CAST "value");
                sqlite3_bind_int64(s.value, 1, refNum);
                sqlite3_bind_int64(s.value, 2, Attribute(value, "nutrientId"));
                sqlite3_bind_double(s.value, 3, std::strtod(reinterpret_cast<const char*>(number), nullptr));
                xmlFree(number);
                ok = Step(s.value);
            }
            ok = ok && Step(s.commit);
            xmlFree(description);
            written = ok ? written + 1 : -1;
        }
        xmlFreeDoc(document);
    }
    for (sqlite3_stmt* statement : {s.nameCheck, s.name, s.value, s.begin, s.commit})
        sqlite3_finalize(statement);
    sqlite3_close(db);
    return written;
}

// Both ways store every item with all its values.
bool Check()
{
    CopyTemplate();
    if (Import() != kItems) {
        std::fprintf(stderr, "the import did not import the %d items\n", kItems);
        return false;
    }
    {
        _ConnectionPtr connection = OpenWork();
        const long names = Count(connection, kNamesStored);
        const long values = Count(connection, kValuesStored);
        if (names != kItems || values != kItems * kValues) {
            std::fprintf(stderr, "the import stored %ld items and %ld values\n", names, values);
            return false;
        }
    }
    CopyTemplate();
    if (Floor() != kItems) {
        std::fprintf(stderr, "the floor did not write the %d items\n", kItems);
        return false;
    }
    _ConnectionPtr connection = OpenWork();
    const long names = Count(connection, kNamesStored);
    const long values = Count(connection, kValuesStored);
    if (names != kItems || values != kItems * kValues) {
        std::fprintf(stderr, "the floor stored %ld items and %ld values\n", names, values);
        return false;
    }
    return true;
}

void BM_ImportExchangeFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CopyTemplate();
        state.ResumeTiming();
        if (Import() != kItems)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ImportExchangeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseAndInsertFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CopyTemplate();
        state.ResumeTiming();
        if (Floor() != kItems)
            state.SkipWithError("the floor failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ParseAndInsertFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!MakeTemplateAndFile(folder))
        return 1;
    // The import's messages (the summary) are not part of the figures.
    CImportCallbacks callbacks;
    callbacks.message = [](const std::string&) {};
    callbacks.summary = [](const CImportCounters&, const std::string&) {};
    CImportCallbacks::Install(std::move(callbacks));
    GetApplicationServices().SetMessageDisplay([](const std::string&) {});
    if (!Check())
        return 1;
    // KORVANA_BENCH_IMPORT_ONCE: one import and nothing else, for a profiler.
    if (std::getenv("KORVANA_BENCH_IMPORT_ONCE") != nullptr) {
        CopyTemplate();
        return Import() == kItems ? 0 : 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
