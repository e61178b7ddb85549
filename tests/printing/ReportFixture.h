/*
 * Sets up a small recipe in memory with the global lists that reports take names from, runs a
 * report transfer into the database and reads the written rows back as text. ReportTablesTest
 * fills the lists and options in SetUp, after its base has provided the connection; Run then
 * writes rows for a report key and owner, and Count and Rows query them by the same pair.
 * AdditionalReportRequestTest builds on this by pointing a report request at the same recipe and
 * connection. The nutrient, field and measure data are shared by the whole process, so they are
 * emptied again after each test.
 */
#pragma once
// A sample recipe for the report tests (flour and butter, with the nutrients
// and field descriptions the reports name) on both database engines, and the
// reading of report rows back.

#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/services/ApplicationServices.h"
#include "printing/additional/AdditionalReports.h"
#include "printing/export/ExportFieldProviders.h"
#include "printing/transfer/AdditionalReportDataXfer.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report_test {

using namespace foodlist_test;
using korvana::test::SchemaTest;

// Report rows belong to a ReportKey and OwnerId together; Count looks for this owner unless told
// otherwise, and Rows reads this owner's rows only.
constexpr long kOwner = 7;
constexpr long kOtherOwner = 8;
constexpr int kRecipeKey = 2'100'000;
constexpr int kMoisture = 23;
// Must match the key of the gram entry in ShippedMeasuresScope::Table, since the ingredient
// amounts are given in it.
constexpr int kGrams = 8;

// The measures the transfers use, under the keys of the shipped table.
class ShippedMeasuresScope
{
public:
    ShippedMeasuresScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable([] { return Table(); });
        // A key outside the table yields a default-constructed measure instead of an error.
        services.SetMeasureLookup([](int key) {
            for (const CMeasureInfo& measure : Table()) {
                if (measure.GetKey() == key)
                    return measure;
            }
            return CMeasureInfo();
        });
    }
    // Leaves both hooks empty instead of restoring earlier ones, so two of these scopes must not
    // overlap.
    ~ShippedMeasuresScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable({});
        services.SetMeasureLookup({});
    }
    // A copy's destructor would empty the hooks while the original still needs them.
    ShippedMeasuresScope(const ShippedMeasuresScope&) = delete;
    ShippedMeasuresScope& operator=(const ShippedMeasuresScope&) = delete;

private:
    static std::vector<CMeasureInfo> Table()
    {
        // For the weights, the third argument is the number of grams in one unit: 1.0 for the
        // gram, 28.349523125 for the ounce.
        return {CMeasureInfo(8, CMeasureInfo::kWeight, 1.0, "gram", "g"),
                CMeasureInfo(6, CMeasureInfo::kWeight, 28.349523125, "ounce", "oz"),
                CMeasureInfo(31, CMeasureInfo::kOther, 1.0, "serving", "serving"),
                CMeasureInfo(99, CMeasureInfo::kOther, 1.0, "whole item", "item")};
    }
};

// Wide strings, so that an entry can be passed directly as the table argument of Count and Rows.
inline const std::array<const wchar_t*, 7> kTables = {
    L"ReportHeader",   L"ReportDetails", L"ReportDocumentRecipe", L"ReportDocumentPerson",
    L"ReportAnalysis", L"ReportLabel",   L"ReportImage"};

inline CNutrientInfo Nutrient(int key, const std::string& name, const std::string& abbreviation,
                              const std::string& unit)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(abbreviation);
    info.SetUnitOfMeasure(unit);
    return info;
}

class ReportTablesTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // Without a connection the lists stay unfilled and recipe_ stays null, which derived
        // fixtures have to allow for.
        if (!conn_)
            return;
        vdk::ClearNutrientInfoList();
        vdk::AddNutrientInfo(Nutrient(kProtein, "Protein", "Prot", "g"));
        vdk::AddNutrientInfo(Nutrient(kFat, "Fat", "Fat", "g"));
        vdk::AddNutrientInfo(Nutrient(kMoisture, "Water", "Water", "g"));
        vdk::AddNutrientInfo(Nutrient(1001, "Gram Weight", "Wt", "g"));
        // Only 96, 99 and 103 get values, in the flour; the other amino acids are described but no
        // ingredient has a figure for them.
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
        // Neither list filled above has an entry for 10999, so the options include one key without
        // a description.
        options_.FieldKeys.Add(10999);
        options_.Precision = 1;
        options_.NutrientRequest = CNutrientFormatOption(1.0, kWholeItem, CNutrientFormatOption::kPlain, 1);
        recipe_ = MakeRecipe(true);
    }

    void TearDown() override
    {
        // Also runs when SetUp returned early; resetting an empty pointer does nothing.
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
        // Without fat the key is left out of both foods altogether, so the value is missing and
        // not zero.
        if (withFat) {
            flour.values[kFat] = 1;
            butter.values[kFat] = 80;
        }
        Add(*recipe, 2'000'010, flour, 200);
        Add(*recipe, 2'000'020, butter, 50);
        return recipe;
    }

    // Returns void because the ASSERT macros need it; a failure ends only this call, and
    // MakeRecipe carries on.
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
        // Declared before the transfer created with it, and therefore destroyed after it.
        CRecipeReportDataXfer document;
        std::unique_ptr<CAdditionalReportDataXfer> transfer =
            CreateAdditionalReportDataXfer(dataType, document);
        // Each report type gets its own key for the same recipe: data type 2 is stored under
        // 2'100'002. Tests must pass that sum to Count and Rows.
        return transfer->Transfer(conn_, dataType, kRecipeKey + dataType, ownerId, provider, error);
    }

    // Rows of a table for the key pair.
    long Count(const wchar_t* table, long reportKey, long ownerId = kOwner)
    {
        // A table name cannot be a bound parameter, so it is joined into the text, while both keys
        // are bound.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            conn_, std::wstring(L"SELECT COUNT(*) AS N FROM ") + table + L" WHERE ReportKey=? AND OwnerId=?",
            ado::adLockReadOnly, {ado::Variant::FromI4(reportKey), ado::Variant::FromI4(ownerId)});
        // Starting from -1 keeps an unreadable count distinct from a table with no matching rows,
        // which gives 0.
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
        // Columns A and B become "CAST(A AS TEXT) AS A, CAST(B AS TEXT) AS B". The cast lets
        // numbers and texts be read alike as strings, and the alias keeps each column readable
        // under its own name.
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
                // A null column reads as "<null>", so a test can tell it from an empty text.
                daxLayer::GetField(rs, column, value, std::string("<null>"));
                row += (row.empty() ? "" : "|") + value;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Declared ahead of the options and the recipe, so the measure hooks are in place before those
    // exist and go only after they are destroyed.
    ShippedMeasuresScope measures_;
    CExportOptions options_;
    std::unique_ptr<CRecipe> recipe_;
};

// The request of an additional report for the fixture's recipe, with the
// settings the reports are checked under.
class AdditionalReportRequestTest : public ReportTablesTest
{
protected:
    void SetUp() override
    {
        // Has to run first, because the request takes the connection and recipe that it creates.
        ReportTablesTest::SetUp();
        prefs_.NumberOfDecimals = 1;
        prefs_.AdditionalRptsHdrShowBitmap = 0;
        request_.Connection = conn_;
        // The request only borrows the recipe and the preferences; the fixture's members keep
        // owning them.
        request_.Recipe = recipe_.get();
        request_.OwnerId = kOwner;
        request_.Preferences = &prefs_;
        request_.NutrientKeys = {kFat, kProtein};
        request_.DocumentTitle = "Shortbread";
    }

    void TearDown() override
    {
        // The connection goes before the database is dropped.
        request_.Connection.reset();
        // The base's TearDown destroys the recipe, which would leave this pointer dangling.
        request_.Recipe = nullptr;
        ReportTablesTest::TearDown();
    }

    CPreferences prefs_;
    CAdditionalReportRequest request_;
};

} // namespace report_test
