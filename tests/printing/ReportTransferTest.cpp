// The rows the additional-report transfers write into the report tables for
// a sample recipe, for every report data type, on both database engines.

#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "printing/export/ExportFieldProviders.h"
#include "printing/transfer/AdditionalReportDataXfer.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace foodlist_test;
using korvana::test::SchemaTest;

namespace {

constexpr long kOwner = 7;
constexpr long kOtherOwner = 8;
constexpr int kRecipeKey = 2'100'000;
constexpr int kMoisture = 23;
constexpr int kGrams = 8;

// The measures the transfers use, under the keys of the shipped table.
class ShippedMeasuresScope
{
public:
    ShippedMeasuresScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable([] { return Table(); });
        services.SetMeasureLookup([](int key) {
            for (const CMeasureInfo& measure : Table()) {
                if (measure.GetKey() == key)
                    return measure;
            }
            return CMeasureInfo();
        });
    }
    ~ShippedMeasuresScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable({});
        services.SetMeasureLookup({});
    }
    ShippedMeasuresScope(const ShippedMeasuresScope&) = delete;
    ShippedMeasuresScope& operator=(const ShippedMeasuresScope&) = delete;

private:
    static std::vector<CMeasureInfo> Table()
    {
        return {CMeasureInfo(8, CMeasureInfo::kWeight, 1.0, "gram", "g"),
                CMeasureInfo(6, CMeasureInfo::kWeight, 28.349523125, "ounce", "oz"),
                CMeasureInfo(31, CMeasureInfo::kOther, 1.0, "serving", "serving"),
                CMeasureInfo(99, CMeasureInfo::kOther, 1.0, "whole item", "item")};
    }
};

const std::array<const wchar_t*, 7> kTables = {
    L"ReportHeader",   L"ReportDetails", L"ReportDocumentRecipe", L"ReportDocumentPerson",
    L"ReportAnalysis", L"ReportLabel",   L"ReportImage"};

CNutrientInfo Nutrient(int key, const std::string& name, const std::string& abbreviation,
                       const std::string& unit)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(abbreviation);
    info.SetUnitOfMeasure(unit);
    return info;
}

class ReportTransferTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (!conn_)
            return;
        vdk::ClearNutrientInfoList();
        vdk::AddNutrientInfo(Nutrient(kProtein, "Protein", "Prot", "g"));
        vdk::AddNutrientInfo(Nutrient(kFat, "Fat", "Fat", "g"));
        vdk::AddNutrientInfo(Nutrient(kMoisture, "Water", "Water", "g"));
        vdk::AddNutrientInfo(Nutrient(1001, "Gram Weight", "Wt", "g"));
        const std::map<int, std::string> amino = {
            {96, "Cystine"},     {99, "Histidine"},   {100, "Isoleucine"},    {101, "Leucine"},
            {102, "Lysine"},     {103, "Methionine"}, {104, "Phenylalanine"}, {107, "Threonine"},
            {108, "Tryptophan"}, {109, "Tyrosine"},   {110, "Valine"}};
        for (const auto& [key, name] : amino)
            vdk::AddNutrientInfo(Nutrient(key, name, name, "g"));
        const std::map<int, std::string> groups = {{524, "MyPlate - Grains"},
                                                   {525, "MyPlate - Vegetables"},
                                                   {510, "MyPlate - Fruits"},
                                                   {521, "MyPlate - Dairy"},
                                                   {526, "MyPlate - Protein Foods"}};
        for (const auto& [key, name] : groups)
            vdk::AddNutrientInfo(Nutrient(key, name, name, "oz"));
        vdk::ClearFieldInfoList();
        vdk::AddFieldInfo(CEPFieldInfo(12002, "Amount", 3, 0));
        vdk::AddFieldInfo(CEPFieldInfo(12003, "Measure", 1, 0));
        vdk::AddFieldInfo(CEPFieldInfo(10080, "Notes", 1, 0));

        options_.FieldKeys.Add(12002);
        options_.FieldKeys.Add(12003);
        options_.FieldKeys.Add(kFat);
        options_.FieldKeys.Add(kProtein);
        options_.FieldKeys.Add(10080);
        options_.FieldKeys.Add(10999);
        options_.Precision = 1;
        options_.NutrientRequest = CNutrientFormatOption(1.0, kWholeItem, CNutrientFormatOption::kPlain, 1);
        recipe_ = MakeRecipe(true);
    }

    void TearDown() override
    {
        recipe_.reset();
        vdk::ClearNutrientInfoList();
        vdk::ClearFieldInfoList();
        SchemaTest::TearDown();
    }

    // Flour 200 g and butter 50 g; without fat values when asked.
    std::unique_ptr<CRecipe> MakeRecipe(bool withFat)
    {
        auto recipe = std::make_unique<CRecipe>(kRecipeKey, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName("Shortbread");
        recipe->SetNotes("Chill before baking");
        StoredFood flour;
        flour.name = "Flour";
        flour.values = {{kProtein, 10}, {kMoisture, 12}, {99, 0.25}, {103, 0.2}, {96, 0.2}, {524, 3.5}};
        StoredFood butter;
        butter.name = "Butter";
        butter.values = {{kProtein, 1}, {kMoisture, 16}, {521, 0.1}};
        if (withFat) {
            flour.values[kFat] = 1;
            butter.values[kFat] = 80;
        }
        Add(*recipe, 2'000'010, flour, 200);
        Add(*recipe, 2'000'020, butter, 50);
        return recipe;
    }

    static void Add(CRecipe& recipe, int key, const StoredFood& stored, double grams)
    {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(MakeIngredient(key, stored));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(grams, kGrams));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }

    bool Run(long dataType, CRecipe& recipe, long ownerId, std::string& error)
    {
        CExportRecipeAnalysis provider(recipe, options_, nullptr, 0);
        CRecipeReportDataXfer document;
        std::unique_ptr<CAdditionalReportDataXfer> transfer =
            CreateAdditionalReportDataXfer(dataType, document);
        return transfer->Transfer(conn_, dataType, kRecipeKey + dataType, ownerId, provider, error);
    }

    // Rows of a table for the key pair.
    long Count(const wchar_t* table, long reportKey, long ownerId = kOwner)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, std::wstring(L"SELECT COUNT(*) AS N FROM ") + table + L" WHERE ReportKey=? AND OwnerId=?",
            ado::adLockReadOnly, {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(ownerId)});
        long count = -1;
        daxLayer::GetField(rs, L"N", count, -1L);
        return count;
    }

    // The columns of the rows, in the order given, one text per row with
    // the values joined by "|".
    std::vector<std::string> Rows(const wchar_t* table, long reportKey,
                                  const std::vector<std::wstring>& columns,
                                  const std::wstring& orderBy = L"RowId")
    {
        std::wstring select;
        for (const std::wstring& column : columns)
            select += (select.empty() ? L"" : L", ") + (L"CAST(" + column + L" AS TEXT) AS " + column);
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_,
            L"SELECT " + select + L" FROM " + table + L" WHERE ReportKey=? AND OwnerId=? ORDER BY " + orderBy,
            ado::adLockReadOnly, {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(kOwner)});
        std::vector<std::string> rows;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row;
            for (const std::wstring& column : columns) {
                std::string value;
                daxLayer::GetField(rs, column, value, std::string("<null>"));
                row += (row.empty() ? "" : "|") + value;
            }
            rows.push_back(row);
        }
        return rows;
    }

    ShippedMeasuresScope measures_;
    CExportOptions options_;
    std::unique_ptr<CRecipe> recipe_;
};

// Rows per table (in kTables order) for each data type.
struct RowCounts
{
    long dataType;
    std::array<long, 7> rows;
};

TEST_P(ReportTransferTest, EachDataTypeWritesItsTables)
{
    if (!conn_)
        GTEST_SKIP();
    const std::vector<RowCounts> cases = {
        {1, {1, 2, 1, 0, 0, 0, 0}}, {2, {0, 0, 1, 0, 2, 1, 0}}, {3, {0, 0, 1, 0, 0, 0, 0}},
        {4, {0, 0, 1, 0, 2, 1, 0}}, {5, {0, 0, 1, 0, 2, 1, 0}}, {6, {0, 1, 1, 0, 0, 0, 0}},
        {7, {0, 5, 1, 0, 0, 0, 0}}, {8, {0, 0, 1, 0, 9, 0, 0}},
    };
    for (const RowCounts& c : cases) {
        SCOPED_TRACE(c.dataType);
        std::string error;
        ASSERT_TRUE(Run(c.dataType, *recipe_, kOwner, error)) << error;
        for (std::size_t t = 0; t < kTables.size(); ++t)
            EXPECT_EQ(Count(kTables[t], kRecipeKey + c.dataType), c.rows[t]) << kTables[t];
        EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + c.dataType, {L"Name"}),
                  std::vector<std::string>{"Shortbread"});
    }
}

TEST_P(ReportTransferTest, SpreadsheetHeaderAndDetailRows)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportHeader", kRecipeKey + 1,
                   {L"ColumnCount", L"Col1", L"Col1_type", L"Col2", L"Col3", L"Col3_type", L"Col4", L"Col5",
                    L"Col6", L"Col6_type", L"Col7"}),
              std::vector<std::string>{"6|Amount|3|Measure|Fat (g)|0|Prot (g)|Notes|Undefined|-1|<null>"});
    // Amount, the measure's abbreviation, fat, protein; 10080 and 10999 are
    // no item fields, so the row stops there.
    EXPECT_EQ(Rows(L"ReportDetails", kRecipeKey + 1,
                   {L"RowType", L"Item", L"Component", L"Col1", L"Col2", L"Col3", L"Col4", L"Col5"},
                   L"RowOrder"),
              (std::vector<std::string>{"1|Shortbread|Flour|200|g|2.0|20.0|<null>",
                                        "1|Shortbread|Butter|50|g|40.0|0.5|<null>"}));
}

TEST_P(ReportTransferTest, AnalysisRowsAndLabelRow)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(2, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportAnalysis", kRecipeKey + 2,
                   {L"Description", L"NutrientKey", L"NutrientType", L"DisplayValue", L"Per100gValue",
                    L"LabelValue"}),
              (std::vector<std::string>{"Fat (g)|17|1|42.0|16.8|", "Protein (g)|1|1|20.5|8.2|"}));
    EXPECT_EQ(Rows(L"ReportLabel", kRecipeKey + 2, {L"Notes"}),
              std::vector<std::string>{"Chill before baking"});
}

TEST_P(ReportTransferTest, DairyDensityAndItsMissingValue)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(6, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportDetails", kRecipeKey + 6, {L"Item", L"Component", L"Col1", L"Col2", L"Col3"}),
              std::vector<std::string>{"Shortbread|Dairy Density Values|42.0|32.0|250.0"});

    std::unique_ptr<CRecipe> noFat = MakeRecipe(false);
    EXPECT_FALSE(Run(6, *noFat, kOwner, error));
    EXPECT_EQ(error, "Missing required data for Fat.");
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 6), 0);
    EXPECT_EQ(Count(L"ReportDocumentRecipe", kRecipeKey + 6), 0);
}

TEST_P(ReportTransferTest, ProteinQualityGroups)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(8, *recipe_, kOwner, error)) << error;
    const std::vector<std::string> rows =
        Rows(L"ReportAnalysis", kRecipeKey + 8,
             {L"Description", L"DisplayValue", L"LabelValue", L"LabelPercent", L"Per100gValue", L"RDI"});
    ASSERT_EQ(rows.size(), 9u);
    // Histidine 0.5 g of 20.5 g protein: 24.4 mg/g, 135 % of 18.
    EXPECT_EQ(rows[0], "Histidine|24.4|18|135|<null>|<null>");
    // Methionine and cystine together: 0.8 g, 39 mg/g, 156 % of 25.
    EXPECT_EQ(rows[4], "Methionine + Cystine|39.0|25|156|<null>|<null>");
    EXPECT_EQ(rows[1], "Isoleucine|0|25|0|<null>|<null>");
}

TEST_P(ReportTransferTest, MyPlateRowsAndPersonPass)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(7, *recipe_, kOwner, error)) << error;
    const std::vector<std::string> rows =
        Rows(L"ReportDetails", kRecipeKey + 7,
             {L"RowType", L"Item", L"Component", L"Col1", L"Col3", L"Col4", L"Col5", L"Col6", L"Col7"},
             L"RowType");
    ASSERT_EQ(rows.size(), 5u);
    // No comparison profile: the lowest calorie pattern (3 oz grains, 1 cup
    // vegetables, 1 cup fruits, 2 cups dairy, 2 oz protein foods).
    EXPECT_EQ(rows[0], "0|Shortbread|Pyramid Recommendation Values|Grains Intake|100|7.0 oz equivalent|"
                       "Grains Recommended|100|3 oz equivalent");
    EXPECT_EQ(rows[2], "2|Shortbread|Pyramid Recommendation Values|Fruits Intake|0|0 cup equivalent|"
                       "Fruits Recommended|33|1 cup equivalent");

    // The person pass keeps the recipe's five rows and document row.
    CExportRecipeAnalysis provider(*recipe_, options_, nullptr, 0);
    CRecipeReportDataXfer document;
    CMyPyramidRcmdAdditionalReportDataXfer personPass(document, true);
    ASSERT_TRUE(personPass.Transfer(conn_, 7, kRecipeKey + 7, kOwner, provider, error));
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 7), 5);
    EXPECT_EQ(Count(L"ReportDocumentRecipe", kRecipeKey + 7), 2);
}

TEST_P(ReportTransferTest, RunningAgainKeepsOnlyTheSecondRunAndOtherOwners)
{
    if (!conn_)
        GTEST_SKIP();
    std::string error;
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error));
    ASSERT_TRUE(Run(1, *recipe_, kOtherOwner, error));
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error));
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 1), 2);
    EXPECT_EQ(Count(L"ReportHeader", kRecipeKey + 1), 1);
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 1, kOtherOwner), 2);
}

KORVANA_ON_BOTH_BACKENDS(ReportTransferTest);

} // namespace
