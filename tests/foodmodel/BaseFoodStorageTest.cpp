// Loading and saving base foods on a database built from the fixture's data
// (reference rows and five USDA foods), on both backends.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/PackedNutrientValue.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/foodmodel/StoredRowText.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using korvana::test::BackendTest;

namespace {

constexpr int kApple = 9003; // "Apples, raw, with skin" of the fixture
constexpr int kGrams = 8;
constexpr int kTablespoon = 2;
constexpr int kServing = 31;

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

class BaseFoodStorage : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
    }
    void TearDown() override
    {
        StoredMeasures::Uninstall();
        conn_.reset();
        BackendTest::TearDown();
    }

    std::unique_ptr<CIngredient> Load(int key, std::string* errorText = nullptr)
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn_, status, nullptr);
        if (errorText != nullptr)
            *errorText = factory.GetErrorText();
        if (status != 0 || !food)
            return nullptr;
        return std::unique_ptr<CIngredient>(static_cast<CIngredient*>(food.release()));
    }

    // A user's ingredient as the editor makes one: through the factory, with
    // values, measures on two yields, a cost, a group and texts.
    std::unique_ptr<CIngredient> NewIngredient(const std::string& name)
    {
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(1);
        auto food = std::unique_ptr<CIngredient>(static_cast<CIngredient*>(made.release()));
        food->SetName(name);
        food->SetCommonName("Spread");
        food->SetUserCode("  " + name + " ");
        food->SetNotes("Keep cold.");
        food->SetProductKey(3);
        food->SetSupplierKey(-1);
        food->SetOwnerId(7);
        food->SetNutrientListWeight(100);
        food->SetNutrientValue(0, 250);
        food->SetNutrientValue(1, 3.5);
        food->SetNutrientValue(2'000'001, 7);
        food->SetGlycemicIndex(55);
        food->AddMeasure(CBaseFoodMeasure(1, kTablespoon, 14.2, true, false));
        food->AddMeasure(CBaseFoodMeasure(1, kServing, 30, true, true));
        CCost cost;
        cost.Set(500, kGrams, 2.5);
        food->SetCost(cost);
        auto cooked = std::make_unique<CBaseFoodProperty>();
        cooked->Initialize(2);
        cooked->SetCookedYield(CCookedYield(99.6, 12.9));
        cooked->AddMeasure(1, kTablespoon, 12, false, false);
        food->AddProperty(cooked);
        food->SetInGroup(59, true);     // "Fruits and Fruit Juices" of the fixture
        food->SetInGroup(123456, true); // no such group
        return food;
    }

    // Every stored row of the food and of its nutrient reference number, as text.
    std::string StoredRows(int key, int refNum)
    {
        struct Source
        {
            const wchar_t* table;
            const wchar_t* keyColumn;
            bool byRefNum;
        };
        const Source sources[] = {
            {L"BaseFoodName", L"PrimaryKey", false},
            {L"BaseFoodNutrientData", L"NutrientRefNum", true},
            {L"BaseFoodMeasure", L"PrimaryKey", false},
            {L"BaseFoodCookedYield", L"PrimaryKey", false},
            {L"BaseFoodCost", L"PrimaryKey", false},
            {L"BaseFoodCommonNameBridge", L"PrimaryKey", false},
            {L"BaseFoodUserCode", L"PrimaryKey", false},
            {L"BaseFoodGroup", L"PrimaryKey", false},
            {L"BaseFoodGlycemicIndex", L"NutrientRefNum", true},
            {L"BaseFoodMemo", L"PrimaryKey", false},
            {L"BaseFoodKeyword", L"PrimaryKey", false},
        };
        std::string text;
        for (const Source& source : sources) {
            _RecordsetPtr rs = conn_->Query(std::wstring(L"SELECT * FROM ") + source.table + L" WHERE " +
                                                source.keyColumn + L" = ?",
                                            {Int(source.byRefNum ? refNum : key)});
            std::vector<std::string> rows;
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::string row;
                for (long i = 0; i < rs->GetFields()->GetCount(); ++i) {
                    ado::Field* field = rs->GetFields()->GetItem(i);
                    if (field->GetName() != L"RowId")
                        row += StoredValueText(field->GetValue()) + ",";
                }
                rows.push_back(row);
            }
            std::sort(rows.begin(), rows.end());
            text += win::WideToUtf8(source.table) + ":";
            for (const std::string& row : rows)
                text += " [" + row + "]";
            text += "\n";
        }
        return text;
    }

    std::string NameRowWithoutChangeableColumns(int key)
    {
        _RecordsetPtr rs = conn_->Query(L"SELECT * FROM BaseFoodName WHERE PrimaryKey = ?", {Int(key)});
        std::string row;
        for (long i = 0; !rs->GetEndOfFile() && i < rs->GetFields()->GetCount(); ++i) {
            ado::Field* field = rs->GetFields()->GetItem(i);
            const QString name = QString::fromStdWString(field->GetName()).toLower();
            // The change stamp (when, by whom, with what) moves with every save.
            if (name != "modifydate" && name != "modifiedby" && name != "modifiedwith" &&
                name != "ingstmtkey")
                row += name.toStdString() + "=" + StoredValueText(field->GetValue()) + ",";
        }
        return row;
    }

    long long Count(const std::wstring& sql, std::vector<ado::Variant> params = {})
    {
        std::int64_t n = -1;
        conn_->Query(L"SELECT COUNT(*) AS N FROM " + sql, params)->GetValue(L"N").ToInt64(n);
        return n;
    }

    ado::Variant Value(const std::wstring& sql, std::vector<ado::Variant> params)
    {
        _RecordsetPtr rs = conn_->Query(sql, params);
        return rs->GetEndOfFile() ? ado::Variant::Null() : rs->GetFields()->GetItem(0L)->GetValue();
    }

    _ConnectionPtr conn_;
    StoredMeasures measures_;
};

void ExpectSameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    EXPECT_EQ(a.wYear, b.wYear);
    EXPECT_EQ(a.wMonth, b.wMonth);
    EXPECT_EQ(a.wDay, b.wDay);
    EXPECT_EQ(a.wHour, b.wHour);
    EXPECT_EQ(a.wMinute, b.wMinute);
    EXPECT_EQ(a.wSecond, b.wSecond);
}

TEST_P(BaseFoodStorage, UserIngredientRoundTrip)
{
    std::unique_ptr<CIngredient> food = NewIngredient("Apple spread");
    const int temporaryKey = food->GetKey();
    const SYSTEMTIME created = food->GetCreateDate(false);
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    // The first save draws a key that was free.
    const int key = food->GetKey();
    EXPECT_GE(key, 2'000'000);
    EXPECT_FALSE(food->HasTemporaryKey());
    EXPECT_EQ(food->GetNutrientRefNum(), key);
    EXPECT_EQ(Count(L"BaseFoodName WHERE PrimaryKey = ?", {Int(temporaryKey)}), temporaryKey == key ? 1 : 0);
    // The group that does not exist dropped out.
    EXPECT_EQ(food->GetGroupCount(), 1);
    EXPECT_GT(Count(L"BaseFoodKeyword WHERE PrimaryKey = ?", {Int(key)}), 0);

    std::string loadError;
    std::unique_ptr<CIngredient> back = Load(key, &loadError);
    ASSERT_NE(back, nullptr) << loadError;
    EXPECT_EQ(back->GetName(), "Apple spread");
    EXPECT_EQ(back->GetCommonName(), "Spread");
    EXPECT_EQ(back->GetUserCode(), "Apple spread");
    EXPECT_EQ(back->GetNotes(), "Keep cold.");
    EXPECT_EQ(back->GetProductKey(), 3);
    EXPECT_EQ(back->GetSupplierKey(), 0);
    EXPECT_EQ(back->GetOwnerId(), 7);
    EXPECT_EQ(back->GetUlvoCode(), 0);
    EXPECT_EQ(back->GetUSDACode(), 0);
    EXPECT_EQ(back->GetNutrientRefNum(), key);
    EXPECT_EQ(back->GetItemDataType(), 1);
    EXPECT_FALSE(back->IsUlvoItem());
    ExpectSameDay(back->GetCreateDate(false), created);
    EXPECT_EQ(back->GetNutrientList()->GetGramWeight(), 100);
    EXPECT_EQ(back->GetNutrientList()->GetValue(0), 250);
    EXPECT_EQ(back->GetNutrientList()->GetValue(1), 3.5);
    EXPECT_EQ(back->GetNutrientList()->GetValue(2'000'001), 7);
    EXPECT_EQ(back->GetGlycemicIndex(0, nullptr), 55);
    EXPECT_TRUE(back->IsInGroup(59));
    EXPECT_EQ(back->GetGroupCount(), 1);

    ASSERT_EQ(back->GetPropertyCount(), 2);
    const CBaseFoodProperty* raw = back->GetPropertyByYieldKey(1);
    ASSERT_NE(raw, nullptr);
    CBaseFoodMeasure measure;
    ASSERT_TRUE(raw->FindMeasure(kTablespoon, measure));
    EXPECT_EQ(measure.GetGramWeight(), 14.2);
    EXPECT_TRUE(measure.IsUserAdded());
    EXPECT_FALSE(measure.IsServingSize());
    ASSERT_TRUE(raw->FindMeasure(kServing, measure));
    EXPECT_EQ(measure.GetGramWeight(), 30);
    EXPECT_TRUE(measure.IsServingSize()); // written, not left to the column's default
    EXPECT_TRUE(raw->HasCost());
    EXPECT_EQ(raw->GetCost().GetCost(), 2.5);
    EXPECT_EQ(raw->GetCost().GetQuantity(), 500);
    EXPECT_EQ(raw->GetCost().GetMeasureKey(), kGrams);
    const CBaseFoodProperty* cooked = back->GetPropertyByYieldKey(2);
    ASSERT_NE(cooked, nullptr);
    // Whole percents, cut toward zero.
    EXPECT_EQ(cooked->GetCookedYield().GetCookedYieldPercent(), 99);
    EXPECT_EQ(cooked->GetCookedYield().GetPercentRefuse(), 12);
    EXPECT_FALSE(cooked->HasCost());
    ASSERT_TRUE(cooked->FindMeasure(kTablespoon, measure));
    EXPECT_EQ(measure.GetGramWeight(), 12);

    // A second save updates the same rows: the key stays and no name check
    // stops it; an empty common name and notes remove their rows.
    back->SetCommonName("");
    back->SetNotes("");
    back->SetUserCode("   ");
    ASSERT_EQ(back->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(back->GetKey(), key);
    EXPECT_EQ(Count(L"BaseFoodCommonNameBridge WHERE PrimaryKey = ?", {Int(key)}), 0);
    EXPECT_EQ(Count(L"BaseFoodMemo WHERE PrimaryKey = ?", {Int(key)}), 0);
    EXPECT_EQ(Count(L"BaseFoodUserCode WHERE PrimaryKey = ?", {Int(key)}), 0);
    EXPECT_EQ(Count(L"BaseFoodName WHERE Description = ?", {ado::Variant::FromUtf8("Apple spread")}), 1);
}

TEST_P(BaseFoodStorage, MakersFoodLoadsWithItsUsdaValuesAndMeasures)
{
    std::string error;
    std::unique_ptr<CIngredient> apple = Load(kApple, &error);
    ASSERT_NE(apple, nullptr) << error;
    EXPECT_EQ(apple->GetName(), "Apples, raw, with skin");
    EXPECT_TRUE(apple->IsUlvoItem());
    EXPECT_EQ(apple->GetUlvoCode(), kApple);
    EXPECT_EQ(apple->GetOwnerId(), 0);
    // SR28 09003 per 100 g: 52 kcal, 0.26 g protein, 13.81 g carbohydrate.
    EXPECT_EQ(apple->GetNutrientList()->GetGramWeight(), 100);
    EXPECT_NEAR(apple->GetNutrientList()->GetValue(0), 52, 1e-9);
    EXPECT_NEAR(apple->GetNutrientList()->GetValue(1), 0.26, 1e-9);
    EXPECT_NEAR(apple->GetNutrientList()->GetValue(2), 13.81, 1e-9);
    EXPECT_EQ(apple->GetNutrientList()->GetValue(2'000'001), -1);
    // Its household measures, all on the raw yield.
    EXPECT_EQ(apple->GetPropertyCount(), 1);
    EXPECT_EQ(apple->GetPropertyByYieldKey(1)->GetMeasureCount(),
              Count(L"BaseFoodMeasure WHERE PrimaryKey = ?", {Int(kApple)}));
    EXPECT_TRUE(apple->IsInGroup(59));
    // The 10 % refuse is stored on the raw yield, which loads no cooked yield.
    EXPECT_EQ(
        Value(L"SELECT PercentRefuse FROM BaseFoodCookedYield WHERE PrimaryKey = ?", {Int(kApple)}).I2(), 10);
    EXPECT_TRUE(apple->GetPropertyByYieldKey(1)->GetCookedYield().IsDefault());
}

TEST_P(BaseFoodStorage, SavingAMakersFoodChangesOnlyWhatTheUserMayAdd)
{
    const std::string before = StoredRows(kApple, kApple);
    const std::string nameRow = NameRowWithoutChangeableColumns(kApple);
    const std::int32_t packedKcal =
        static_cast<std::int32_t>(Value(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE "
                                        L"NutrientRefNum = ? AND NutrientKey = 0",
                                        {Int(kApple)})
                                      .R8());
    std::unique_ptr<CIngredient> apple = Load(kApple);
    ASSERT_NE(apple, nullptr);
    apple->SetName("Renamed apple");
    apple->SetProductKey(3);
    apple->SetNotes("From the orchard.");
    apple->SetUserCode("AP-9");
    apple->SetCommonName("Apple");
    apple->SetGlycemicIndex(36);
    apple->SetNutrientValue(0, 999);
    apple->SetNutrientValue(2'000'001, 4);
    CCost cost;
    cost.Set(1, kGrams, 0.01);
    apple->SetCost(cost);
    std::string error;
    ASSERT_EQ(apple->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(apple->GetKey(), kApple);

    // Only the change stamp of the name row moves (the user's rows changed).
    EXPECT_EQ(NameRowWithoutChangeableColumns(kApple), nameRow);
    EXPECT_EQ(
        Value(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey = 0",
              {Int(kApple)})
            .R8(),
        packedKcal);
    EXPECT_EQ(Value(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ? AND "
                    L"NutrientKey = 2000001",
                    {Int(kApple)})
                  .R8(),
              4);
    EXPECT_EQ(Count(L"BaseFoodGlycemicIndex WHERE NutrientRefNum = ?", {Int(kApple)}), 0);
    EXPECT_EQ(
        Value(L"SELECT PercentRefuse FROM BaseFoodCookedYield WHERE PrimaryKey = ?", {Int(kApple)}).I2(), 10);
    EXPECT_EQ(Count(L"BaseFoodCost WHERE PrimaryKey = ?", {Int(kApple)}), 1);
    EXPECT_EQ(Count(L"BaseFoodMemo WHERE PrimaryKey = ?", {Int(kApple)}), 1);
    EXPECT_EQ(Count(L"BaseFoodUserCode WHERE PrimaryKey = ?", {Int(kApple)}), 1);
    EXPECT_EQ(Count(L"BaseFoodCommonNameBridge WHERE PrimaryKey = ?", {Int(kApple)}), 1);
    EXPECT_NE(StoredRows(kApple, kApple), before);

    // The food in memory shows what was kept: its shipped name and value.
    EXPECT_EQ(apple->GetName(), "Apples, raw, with skin");
    EXPECT_EQ(PackNutrientValue(apple->GetNutrientList()->GetValue(0)), packedKcal);
    EXPECT_NE(apple->DescribeKeptShippedRows().find("\"Renamed apple\" was not stored"), std::string::npos)
        << apple->DescribeKeptShippedRows();

    // An imported maker's food rewrites its name row and all its values,
    // the maker's packed.
    apple->SetName("Renamed apple");
    apple->SetNutrientValue(0, 999);
    apple->SetImported(true);
    ASSERT_EQ(apple->SaveToDB(conn_, error), 0) << error;
    _RecordsetPtr row = conn_->Query(L"SELECT * FROM BaseFoodName WHERE PrimaryKey = ?", {Int(kApple)});
    EXPECT_EQ(win::WideToUtf8(row->GetValue(L"Description").String()), "Renamed apple");
    EXPECT_EQ(row->GetValue(L"ProductKey").I4(), 3);
    EXPECT_EQ(row->GetValue(L"UlvoCode").I4(), kApple);
    EXPECT_EQ(
        Value(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey = 0",
              {Int(kApple)})
            .R8(),
        PackNutrientValue(999));
    EXPECT_EQ(
        Value(L"SELECT GlycemicIndex FROM BaseFoodGlycemicIndex WHERE NutrientRefNum = ?", {Int(kApple)})
            .R8(),
        36);
    std::unique_ptr<CIngredient> back = Load(kApple);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNutrientList()->GetValue(0), 999);
    EXPECT_EQ(back->GetNutrientList()->GetValue(2'000'001), 4);
}

// A save that fails in a late writer leaves every stored row as it was, and
// the food in memory keeps its key.
TEST_P(BaseFoodStorage, ASaveThatFailsHalfWayLeavesThePreviousVersionWhole)
{
    std::unique_ptr<CIngredient> food = NewIngredient("Pear butter");
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    const int key = food->GetKey();
    const std::string before = StoredRows(key, key);

    food->SetName("Pear butter, smooth");
    food->SetNotes("Changed");
    food->SetCommonName("Another common name");
    food->SetUserCode("PB-2");
    food->SetNutrientValue(0, 1);
    food->GetPropertyByYieldKey(1)->AddMeasure(2, 3, 400, true, false);
    food->SetGlycemicIndex(10);
    // The glycemic index is written after every other table of a user's food.
    conn_->Execute(L"ALTER TABLE BaseFoodGlycemicIndex RENAME TO BaseFoodGlycemicIndexAway");
    const int result = food->SaveToDB(conn_, error);
    conn_->Execute(L"ALTER TABLE BaseFoodGlycemicIndexAway RENAME TO BaseFoodGlycemicIndex");
    EXPECT_EQ(result, 1);
    EXPECT_NE(error.find(" CBaseFood::SaveGlycemicIndex "), std::string::npos) << error;
    EXPECT_EQ(StoredRows(key, key), before);
    EXPECT_EQ(
        Count(L"BaseFoodCommonName WHERE CommonName = ?", {ado::Variant::FromUtf8("Another common name")}),
        0);
    EXPECT_EQ(food->GetKey(), key);

    // A new food that fails the same way leaves no row and keeps its
    // temporary key, so that the next save draws a free key again.
    std::unique_ptr<CIngredient> fresh = NewIngredient("Quince paste");
    const int temporaryKey = fresh->GetKey();
    const long long foods = Count(L"BaseFoodName");
    conn_->Execute(L"ALTER TABLE BaseFoodGlycemicIndex RENAME TO BaseFoodGlycemicIndexAway");
    const int freshResult = fresh->SaveToDB(conn_, error);
    conn_->Execute(L"ALTER TABLE BaseFoodGlycemicIndexAway RENAME TO BaseFoodGlycemicIndex");
    EXPECT_EQ(freshResult, 1);
    EXPECT_EQ(Count(L"BaseFoodName"), foods);
    EXPECT_EQ(fresh->GetKey(), temporaryKey);
    EXPECT_TRUE(fresh->HasTemporaryKey());
    EXPECT_EQ(fresh->GetNutrientRefNum(), temporaryKey);
    error.clear();
    ASSERT_EQ(fresh->SaveToDB(conn_, error), 0) << error;
    EXPECT_NE(Load(fresh->GetKey()), nullptr);
}

TEST_P(BaseFoodStorage, NewFoodsAreNameCheckedAndGetAFreeKey)
{
    std::unique_ptr<CIngredient> first = NewIngredient("Fig jam");
    std::string error;
    ASSERT_EQ(first->SaveToDB(conn_, error), 0) << error;
    const std::string firstRows = StoredRows(first->GetKey(), first->GetKey());

    // Same name (letter case aside), same supplier and product: refused with 2.
    std::unique_ptr<CIngredient> twin = NewIngredient("FIG JAM");
    const int twinKey = twin->GetKey();
    const long long foods = Count(L"BaseFoodName");
    error = "earlier text";
    EXPECT_EQ(twin->SaveToDB(conn_, error), 2);
    EXPECT_EQ(error, "FIG JAM already exists");
    EXPECT_EQ(Count(L"BaseFoodName"), foods);
    EXPECT_EQ(twin->GetKey(), twinKey);

    // A temporary key that happens to be a stored food's key never
    // overwrites that food: the new food gets a key of its own.
    std::unique_ptr<CIngredient> clash = NewIngredient("Plum jam");
    clash->SetKey(first->GetKey());
    clash->MakeUserItem();
    error.clear();
    ASSERT_EQ(clash->SaveToDB(conn_, error), 0) << error;
    EXPECT_NE(clash->GetKey(), first->GetKey());
    EXPECT_EQ(StoredRows(first->GetKey(), first->GetKey()), firstRows);

    // A food without a key (0): a new key, user codes, both dates now; the
    // row holds the codes the food holds after becoming the user's own.
    std::unique_ptr<CIngredient> keyless = NewIngredient("Date syrup");
    keyless->SetKey(0);
    keyless->SetTemporaryKey(false);
    keyless->SetUlvoCode(5);
    keyless->SetUSDACode(7);
    keyless->SetCreateDate(foodmodel_test::Utc(2001, 2, 3));
    error.clear();
    // The ingredient's own checks refuse key 0; the base food's save takes it.
    ASSERT_EQ(keyless->CBaseFood::SaveToDB(conn_, error), 0) << error;
    const int key = keyless->GetKey();
    EXPECT_GE(key, 2'000'000);
    EXPECT_EQ(keyless->GetUlvoCode(), 0);
    EXPECT_EQ(keyless->GetUSDACode(), 0);
    EXPECT_EQ(keyless->GetNutrientRefNum(), key);
    EXPECT_GT(keyless->GetCreateDate(false).wYear, 2001);
    _RecordsetPtr row = conn_->Query(L"SELECT * FROM BaseFoodName WHERE PrimaryKey = ?", {Int(key)});
    EXPECT_EQ(row->GetValue(L"UlvoCode").I4(), 0);
    EXPECT_EQ(row->GetValue(L"USDACode").I4(), 0);
    EXPECT_EQ(row->GetValue(L"NutrientRefNum").I4(), key);

    // An insert the database refuses for a constraint is a failure of its
    // own (1), never a name that already exists (2).
    conn_->Execute(L"CREATE UNIQUE INDEX IX_TestUniqueDescription ON BaseFoodName (Description)");
    std::unique_ptr<CIngredient> otherSupplier = NewIngredient("Fig jam");
    otherSupplier->SetSupplierKey(4);
    error.clear();
    const int refused = otherSupplier->SaveToDB(conn_, error);
    conn_->Execute(L"DROP INDEX IX_TestUniqueDescription");
    EXPECT_EQ(refused, 1);
    EXPECT_NE(error.find(" CBaseFood::SaveBaseFood "), std::string::npos) << error;
    EXPECT_EQ(error.rfind("Fig jam already exists", 0), std::string::npos) << error;
}

// Two users save a new item under one name at the same moment (Save As in
// two copies): the second save waits for the first's transaction and is
// then refused as a name that exists (2); the database holds one item.
TEST_P(BaseFoodStorage, TwoSavesOfOneNewNameAtOnceStoreOneItem)
{
    const std::wstring connectionString = Database().ConnectionString();
    std::unique_ptr<CIngredient> first = NewIngredient("Quince jam");
    std::unique_ptr<CIngredient> second = NewIngredient("Quince jam");
    std::atomic<bool> firstStored{false};
    int firstResult = -1;
    int secondResult = -1;
    std::string firstError;
    std::string secondError;
    std::thread firstCopy([&] {
        try {
            _ConnectionPtr c = ado::Connection::Create();
            c->Open(connectionString);
            c->BeginTrans();
            firstResult = first->SaveToDB(c, firstError);
            firstStored = true;
            // Long enough for the second save to be waiting on the first.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            c->CommitTrans();
        } catch (const std::exception& e) {
            firstError += e.what();
            firstStored = true;
        }
    });
    std::thread secondCopy([&] {
        while (!firstStored)
            std::this_thread::yield();
        try {
            _ConnectionPtr c = ado::Connection::Create();
            c->Open(connectionString);
            c->BeginTrans();
            secondResult = second->SaveToDB(c, secondError);
            c->RollbackTrans();
        } catch (const std::exception& e) {
            secondError += e.what();
        }
    });
    firstCopy.join();
    secondCopy.join();
    EXPECT_EQ(firstResult, 0) << firstError;
    EXPECT_EQ(secondResult, 2) << secondError;
    EXPECT_EQ(Count(L"BaseFoodName WHERE Description = ?", {ado::Variant::FromUtf8("Quince jam")}), 1);
}

TEST_P(BaseFoodStorage, UserCodesAndCommonNames)
{
    std::unique_ptr<CIngredient> food = NewIngredient("Lemon curd");
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    const int key = food->GetKey();
    auto storedCode = [&] {
        return Value(L"SELECT UserCode FROM BaseFoodUserCode WHERE PrimaryKey = ?", {Int(key)});
    };

    // Trimmed alike on update and insert; blanks alone store nothing.
    food->SetUserCode("  LC-7\t");
    ASSERT_EQ(food->SaveUserCode(conn_, error), 0) << error;
    EXPECT_EQ(win::WideToUtf8(storedCode().String()), "LC-7");
    food->SetUserCode("   ");
    ASSERT_EQ(food->SaveUserCode(conn_, error), 0) << error;
    EXPECT_TRUE(storedCode().IsNull());
    ASSERT_EQ(food->SaveUserCode(conn_, error), 0) << error;
    EXPECT_TRUE(storedCode().IsNull());

    // Too long for the database: refused with a message, nothing cut.
    error.clear();
    food->SetUserCode(std::string(41, 'x'));
    EXPECT_EQ(food->SaveUserCode(conn_, error), 1);
    EXPECT_NE(error.find("longer than 40 characters"), std::string::npos) << error;
    EXPECT_TRUE(storedCode().IsNull());
    conn_->Execute(L"UPDATE UDatabaseVersion SET StructureVersion = '8.0'");
    food->SetUserCode(std::string(15, 'y'));
    error.clear();
    EXPECT_EQ(food->SaveUserCode(conn_, error), 1);
    EXPECT_NE(error.find("longer than 14 characters"), std::string::npos) << error;
    food->SetUserCode(std::string(14, 'y'));
    EXPECT_EQ(food->SaveUserCode(conn_, error), 0) << error;
    EXPECT_EQ(win::WideToUtf8(storedCode().String()), std::string(14, 'y'));

    // A code another food holds is refused naming that food in words (the
    // database's own refusal said no more than that the code may exist).
    std::unique_ptr<CIngredient> other = NewIngredient("Orange curd");
    other->SetUserCode(std::string(14, 'y'));
    error.clear();
    EXPECT_EQ(other->SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find("The user code \"" + std::string(14, 'y') + "\" is already held by \"" +
                         food->GetName() + "\" (key " + std::to_string(food->GetKey()) + ")"),
              std::string::npos)
        << error;

    // Common names differ by letter case and accents.
    food->SetCommonName("Creme");
    ASSERT_EQ(food->SaveCommonName(conn_, error), 0) << error;
    food->SetCommonName("Crème");
    ASSERT_EQ(food->SaveCommonName(conn_, error), 0) << error;
    food->SetCommonName("CREME");
    ASSERT_EQ(food->SaveCommonName(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodCommonName WHERE CommonName IN ('Creme', 'Crème', 'CREME')"), 3);
    EXPECT_EQ(win::WideToUtf8(
                  Value(L"SELECT c.CommonName FROM BaseFoodCommonNameBridge b JOIN "
                        L"BaseFoodCommonName c ON c.CommonNameKey = b.CommonNameKey WHERE b.PrimaryKey = ?",
                        {Int(key)})
                      .String()),
              "CREME");

    // A lookup that fails fails the save and keeps the food's link.
    food->SetCommonName("Curd");
    conn_->Execute(L"ALTER TABLE BaseFoodCommonName RENAME TO BaseFoodCommonNameAway");
    error.clear();
    const int result = food->SaveCommonName(conn_, error);
    conn_->Execute(L"ALTER TABLE BaseFoodCommonNameAway RENAME TO BaseFoodCommonName");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Count(L"BaseFoodCommonNameBridge WHERE PrimaryKey = ?", {Int(key)}), 1);
}

TEST_P(BaseFoodStorage, LoadFailuresAndSkippedRows)
{
    // A key without a row: only the error text changes.
    CIngredient missing(2'999'999, 1, 1);
    missing.CreateLists();
    missing.SetName("unchanged");
    std::string error = "before: ";
    EXPECT_EQ(missing.LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 1);
    EXPECT_EQ(error, "before: PrimaryKey not found");
    EXPECT_EQ(missing.GetName(), "unchanged");
    EXPECT_EQ(missing.LoadFromDB(CMeasuredQuantity(1, 99), nullptr, error, nullptr), 1);
    EXPECT_EQ(error, "No database connection");

    std::unique_ptr<CIngredient> food = NewIngredient("Cherry sauce");
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    const int key = food->GetKey();

    // A measure row of quantity 0 is skipped; a cost of 2.5 for quantity 0 is no cost.
    conn_->Execute(L"INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight) VALUES "
                   L"(?, 1, 0, 3, 200)",
                   {Int(key)});
    conn_->Execute(L"UPDATE BaseFoodCost SET Quantity = 0, Cost = 2.5 WHERE PrimaryKey = ?", {Int(key)});
    std::unique_ptr<CIngredient> back = Load(key, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetPropertyByYieldKey(1)->GetMeasureCount(), 2);
    EXPECT_FALSE(back->GetPropertyByYieldKey(1)->GetCost().HasCost());

    // A yield row of key 0 fails the whole load.
    conn_->Execute(L"INSERT INTO BaseFoodCost (PrimaryKey, YieldKey, Quantity, MeasureKey, Cost) VALUES "
                   L"(?, 0, 1, 8, 1)",
                   {Int(key)});
    EXPECT_EQ(Load(key, &error), nullptr);
    EXPECT_NE(error.find("YieldKey less than 1 not allowed"), std::string::npos) << error;
    conn_->Execute(L"DELETE FROM BaseFoodCost WHERE PrimaryKey = ? AND YieldKey = 0", {Int(key)});

    // An invalid cooked yield fails it too, with its own text.
    conn_->Execute(
        L"UPDATE BaseFoodCookedYield SET PercentRefuse = 120 WHERE PrimaryKey = ? AND YieldKey = 2",
        {Int(key)});
    EXPECT_EQ(Load(key, &error), nullptr);
    EXPECT_NE(error.find("Percent Yield is not valid. Database possibly invalid."), std::string::npos)
        << error;

    // A food whose own yield has no row loads but answers 1.
    conn_->Execute(L"UPDATE BaseFoodCookedYield SET PercentRefuse = 5 WHERE PrimaryKey = ?", {Int(key)});
    CIngredient otherYield(key, 3, 1);
    otherYield.CreateLists();
    error.clear();
    EXPECT_EQ(otherYield.LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 1);
    EXPECT_EQ(otherYield.GetName(), "Cherry sauce");
}

TEST_P(BaseFoodStorage, GroupRowsOneByOne)
{
    std::unique_ptr<CIngredient> food = NewIngredient("Nut butter");
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    const int key = food->GetKey();
    ASSERT_EQ(Count(L"UBaseFoodGroupInfo WHERE GroupKey = 401"), 1);

    food->SetInGroup(401, true);
    ASSERT_EQ(food->SaveGroupsOne(conn_, 401, error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodGroup WHERE PrimaryKey = ?", {Int(key)}), 2);
    food->SetInGroup(401, false);
    EXPECT_EQ(food->LoadGroupsOne(conn_, 401, error), 0) << error;
    EXPECT_TRUE(food->IsInGroup(401));
    food->SetInGroup(401, false);
    ASSERT_EQ(food->SaveGroupsOne(conn_, 401, error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodGroup WHERE PrimaryKey = ? AND GroupKey = 401", {Int(key)}), 0);
}

// A label's option and page layout come from the makers the label model
// and the label view install; here stand-ins that record what they are asked.
class CRecordingOption : public CLabelOption
{
public:
    int LoadFromDB(_ConnectionPtr, long itemKey, std::string&) override
    {
        loadedKey = itemKey;
        return 0;
    }
    int SaveToDB(_ConnectionPtr, long, std::string&) override { return 0; }
    std::unique_ptr<CLabelOption> Clone() const override { return std::make_unique<CRecordingOption>(); }
    int GetCountry() const override { return 1; }
    bool IsValid() const override { return true; }
    int GetLabelElementType() const override { return 2; }
    bool GetAllergenPrefixLowerCase() const override { return false; }
    bool GetAdditionalAllergenPrefixLowerCase() const override { return false; }
    void SetServingSize(const std::string&, int) override {}
    void SetServingsPerContainer(const std::string&, int) override {}
    void LinkBlendItems(const CFoodlist&) override {}

    long loadedKey = -1;
};

class CStoredLabel : public CIngredient
{
public:
    using CIngredient::CIngredient;
    int GetDataType() const override { return 18; }
    int LoadLabelOption(_ConnectionPtr connection, std::string& error) override
    {
        return CBaseFood::LoadLabelOption(connection, error);
    }
};

class MakersScope
{
public:
    explicit MakersScope(int* rulesRead)
    {
        CLabelOption::Maker maker;
        maker.loadRules = [rulesRead](_ConnectionPtr, long, int& country, int& labelType, std::string&) {
            ++*rulesRead;
            country = 1;
            labelType = 5;
            return 0;
        };
        maker.create = [](int country, int labelType) -> std::unique_ptr<CLabelOption> {
            if (country != 1 || labelType != 5)
                return nullptr;
            return std::make_unique<CRecordingOption>();
        };
        previousOption_ = CLabelOption::InstallMaker(std::move(maker));
    }
    ~MakersScope() { CLabelOption::InstallMaker(std::move(previousOption_)); }
    MakersScope(const MakersScope&) = delete;
    MakersScope& operator=(const MakersScope&) = delete;

private:
    CLabelOption::Maker previousOption_;
};

TEST_P(BaseFoodStorage, LabelOptionAndPageLayoutOfALabel)
{
    std::unique_ptr<CIngredient> food = NewIngredient("Granola bar");
    std::string error;
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    const int key = food->GetKey();

    CStoredLabel label(key, 1, 18);
    label.CreateLists();
    // Without the label model nothing can make the option: a failure.
    EXPECT_EQ(label.LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 1);

    int rulesRead = 0;
    MakersScope makers(&rulesRead);
    // No LabelPageLayout row: the list held before is dropped.
    label.SetPageLayoutList(new CLabelPageLayoutList);
    error.clear();
    ASSERT_EQ(label.LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 0) << error;
    EXPECT_EQ(rulesRead, 1);
    ASSERT_TRUE(label.HasLabelOption());
    EXPECT_EQ(static_cast<CRecordingOption*>(label.GetLabelOption())->loadedKey, key);
    EXPECT_FALSE(label.HasPageLayoutList());

    // With a row the list starts from the defaults of the option's element
    // type (2, the linear panel) and reads the rows over them.
    conn_->Execute(L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType) VALUES (?, 1)", {Int(key)});
    ASSERT_EQ(label.LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 0) << error;
    ASSERT_TRUE(label.HasPageLayoutList());
    CLabelPageLayoutList expected;
    expected.CreateDefaultLayout(2);
    ASSERT_EQ(expected.LoadFromDB(conn_, key, error), 0) << error;
    const CLabelPageLayoutList* layouts = label.GetPageLayoutList();
    ASSERT_EQ(layouts->GetCount(), expected.GetCount());
    for (int i = 0; i < expected.GetCount(); ++i)
        EXPECT_EQ(layouts->GetAt(i)->ToText(), expected.GetAt(i)->ToText()) << i;
    CLabelPageLayoutList standard;
    standard.CreateDefaultLayout(0);
    ASSERT_NE(standard.FindByType(2), nullptr);
    ASSERT_NE(layouts->FindByType(2), nullptr);
    EXPECT_NE(layouts->FindByType(2)->GetRect(), standard.FindByType(2)->GetRect());

    // An ingredient never reads label settings.
    ASSERT_NE(Load(key), nullptr);
    EXPECT_EQ(rulesRead, 2);
}

KORVANA_ON_BOTH_BACKENDS(BaseFoodStorage);

} // namespace
