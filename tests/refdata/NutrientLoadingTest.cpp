/*
 * Checks how CPersist::LoadNutrients fills a nutrient list for one food from BaseFoodNutrientData.
 * The list is request and result in one: its keys name the wanted nutrients, an empty list asks
 * for all, and afterwards it holds only what was found. The last argument says whether the stored
 * values are packed. A nutrient marked as calculated in the shared nutrient map is computed
 * instead of read, so its record is added before the load and the map is cleared after the test.
 */
#include "refdata/records/NutrientLoading.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/PackedNutrientValue.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

class NutrientLoadingTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Database().LoadSchema();
        conn_ = Connect();
        // Food 7 (packed, as the maker's foods are stored) and food 8 (plain).
        const std::pair<int, double> food7[] = {
            {1001, PackNutrientValue(100)}, {0, PackNutrientValue(717)},  {17, PackNutrientValue(81.11)},
            {60, PackNutrientValue(643)},   {499, PackNutrientValue(1)},  {503, PackNutrientValue(2)},
            {506, PackNutrientValue(3)},    {1004, PackNutrientValue(5)}, {2000005, 98764800},
        };
        for (const auto& [key, value] : food7)
            Insert(7, key, ado::Variant::FromR8(value));
        // Inserted apart from the others because the array holds plain doubles and cannot express
        // NULL.
        Insert(7, 22, ado::Variant::Null());
        Insert(8, 0, ado::Variant::FromR8(98764800));
    }
    void TearDown() override
    {
        vdk::ClearNutrientInfoList();
        conn_.reset();
        BackendTest::TearDown();
    }
    void Insert(int refNum, int key, const ado::Variant& value)
    {
        conn_->Execute(
            L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (?, ?, ?)",
            {ado::Variant::FromI4(refNum), ado::Variant::FromI4(key), value});
    }
    // Builds a request. The value 12345 only fills the entry; a load must replace it or remove the
    // key, so it would stand out if it survived.
    static CNutrientList Wanted(std::initializer_list<int> keys)
    {
        CNutrientList list;
        list.CreateEntries();
        for (int key : keys)
            list.AddValue(key, 12345);
        return list;
    }
    _ConnectionPtr conn_;
};

TEST_P(NutrientLoadingTest, LoadsEveryStoredValueOfAMakersFoodUnpacked)
{
    // Key 1004 is not calculated by its number, as 1015 and 1016 are, so its record has to carry
    // the flag.
    CNutrientInfo fatCalories;
    fatCalories.SetAll(1004, true, false, "Calories from Fat", "Fat Cal", "kcal", 60001, 3);
    vdk::AddNutrientInfo(fatCalories);

    CNutrientList list = Wanted({});
    std::string error;
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, list, 7, true), 0) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(list.GetValue(1001), 100);
    EXPECT_EQ(list.GetValue(0), 717);
    EXPECT_EQ(list.GetValue(17), 81.11);
    EXPECT_EQ(list.GetValue(60), 643);
    EXPECT_EQ(list.GetValue(22), -1); // NULL is missing
    EXPECT_TRUE(list.HasKey(22));
    EXPECT_EQ(list.GetValue(499), 1);
    EXPECT_EQ(list.GetValue(506), 3);
    EXPECT_FALSE(list.HasKey(503));              // 500 to 505 are never loaded
    EXPECT_EQ(list.IndexOf(1004), -1);           // a calculated nutrient is computed, not loaded
    // 9 x 81.11 = 729.99 exceeds the 717 calories of the food, so 717 results. The 5 stored for
    // this key plays no part.
    EXPECT_NEAR(list.GetValue(1004), 717, 1e-9); // 9 x 81.11 capped by the calories
    EXPECT_EQ(list.GetValue(2000005), 98764800); // a user's nutrient is stored as written
    // Ten rows are stored for food 7; 503 and 1004 are left out, which leaves eight. The NULL row
    // counts.
    EXPECT_EQ(list.GetCount(), 8);
}

TEST_P(NutrientLoadingTest, LoadsOnlyTheRequestedKeysAndUnpacksOnlyForMakersFoods)
{
    CNutrientList list = Wanted({1001, 17, 5});
    std::string error;
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, list, 7, true), 0) << error;
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetValue(17), 81.11);
    EXPECT_FALSE(list.HasKey(5)); // requested, but nothing stored
    EXPECT_FALSE(list.HasKey(0));

    CNutrientList plain = Wanted({0});
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, plain, 8, false), 0) << error;
    EXPECT_EQ(plain.GetValue(0), 98764800);
    // The same row read with the flag set gives 123.456, so the argument decides and not the data.
    // The list from the previous load serves as the request, since it still has key 0.
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, plain, 8, true), 0) << error;
    EXPECT_NEAR(plain.GetValue(0), 123.456, 1e-12);

    CNutrientList none = Wanted({0, 17});
    // A food without rows is no error: the result is 0 and the requested keys are removed.
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, none, 999, true), 0) << error;
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_P(NutrientLoadingTest, AFailingProcedureLeavesAnEmptyListAndNamesTheRoutine)
{
    conn_->Execute(L"DROP TABLE BaseFoodNutrientData");
    CNutrientList list = Wanted({0, 17});
    std::string error = "earlier. ";
    EXPECT_EQ(CPersist::LoadNutrients(conn_, error, list, 7, true), 1);
    // The requested keys are dropped on failure too, so their filler values cannot be taken for
    // data.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(error.rfind("earlier. ", 0), 0u); // appended to, never cleared
    const std::string tail = " CPersist::LoadNutrients";
    // The 9 is the length of "earlier. ", so there must be some error text between that prefix and
    // the routine name at the end.
    ASSERT_GT(error.size(), tail.size() + 9);
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail);
    EXPECT_EQ(error.find("ADO Errors"), std::string::npos);
}

KORVANA_ON_BOTH_BACKENDS(NutrientLoadingTest);

} // namespace
