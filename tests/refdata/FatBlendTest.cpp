#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "refdata/lookups/FatBlendList.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

CFatBlend Blend(long key, const std::string& name, long type, long low, long high, long water)
{
    CFatBlend b;
    b.SetKey(key);
    b.SetName(name);
    b.SetType(type);
    b.SetLowFatItemId(low);
    b.SetHighFatItemId(high);
    b.SetWaterItemId(water);
    return b;
}

std::vector<long> ListKeys()
{
    std::vector<long> keys;
    for (int i = 0; i < vdk::GetFatBlendCount(); ++i)
        keys.push_back(vdk::GetFatBlendAt(i).GetKey());
    return keys;
}

TEST(FatBlendRecord, ValidityNeedsBothItemsANameAndWaterForDairy)
{
    const CFatBlend fresh;
    EXPECT_EQ(fresh.GetKey(), -1);
    EXPECT_EQ(fresh.GetType(), CFatBlend::kTwoItems);
    EXPECT_EQ(fresh.GetLowFatItemId(), -1);
    EXPECT_EQ(fresh.GetWaterItemId(), -1);
    EXPECT_FALSE(fresh.IsValid());

    struct Case
    {
        CFatBlend blend;
        bool valid;
    } cases[] = {
        {Blend(-1, "Beef", 0, 10, 11, -1), true},
        {Blend(-1, "Beef", 1, 10, 11, -1), false}, // dairy blends need water
        {Blend(-1, "Milk", 1, 10, 11, 12), true},
        {Blend(-1, "", 0, 10, 11, -1), false},
        {Blend(-1, "Beef", 0, -1, 11, -1), false},
        {Blend(-1, "Beef", 0, 10, -1, -1), false},
        {Blend(-1, "Beef", 2, 10, 11, -1), true}, // any type but 1 is a two-item blend
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend.GetName() + " type " + std::to_string(c.blend.GetType()));
        EXPECT_EQ(c.blend.IsValid(), c.valid);
    }
}

TEST(FatBlendList, SavingMovesTheBlendToTheEndAndRemovingNeedsItsKey)
{
    vdk::ClearFatBlendList();
    vdk::AddFatBlend(Blend(1, "b", 0, 1, 2, -1));
    vdk::AddFatBlend(Blend(2, "c", 0, 1, 2, -1));
    vdk::AddFatBlend(Blend(3, "a", 0, 1, 2, -1));
    vdk::SaveFatBlend(Blend(1, "b renamed", 0, 5, 6, -1));
    EXPECT_EQ(ListKeys(), (std::vector<long>{2, 3, 1}));
    EXPECT_EQ(vdk::GetFatBlend(1).GetName(), "b renamed");
    EXPECT_EQ(vdk::GetFatBlend(1).GetLowFatItemId(), 5);
    vdk::SaveFatBlend(Blend(9, "new", 0, 1, 2, -1));
    EXPECT_EQ(ListKeys(), (std::vector<long>{2, 3, 1, 9}));

    EXPECT_FALSE(vdk::RemoveFatBlend(42));
    EXPECT_EQ(vdk::GetFatBlendCount(), 4);
    EXPECT_TRUE(vdk::RemoveFatBlend(3));
    EXPECT_EQ(ListKeys(), (std::vector<long>{2, 1, 9}));
    EXPECT_EQ(vdk::GetFatBlend(3).GetKey(), -1);
    EXPECT_EQ(vdk::GetFatBlendAt(3).GetKey(), -1);

    vdk::ClearFatBlendList();
    vdk::AddFatBlend(Blend(1, "beef", 0, 1, 2, -1));
    vdk::AddFatBlend(Blend(2, "Anchovy", 0, 1, 2, -1));
    vdk::AddFatBlend(Blend(3, "BUTTER", 0, 1, 2, -1));
    vdk::SortFatBlendList();
    EXPECT_EQ(ListKeys(), (std::vector<long>{2, 1, 3})); // case ignored
    vdk::ClearFatBlendList();
}

class FatBlendDbTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
        vdk::ClearFatBlendList();
    }
    void TearDown() override
    {
        vdk::ClearFatBlendList();
        conn_.reset();
        BackendTest::TearDown();
    }
    long Rows() { return conn_->Query(L"SELECT * FROM FatFormulatorItems")->GetRecordCount(); }
    _ConnectionPtr conn_;
};

TEST_P(FatBlendDbTest, NewBlendGetsAKeyAndLaterSavesUpdateItsRow)
{
    CFatBlend blend = Blend(-1, "Ground beef", CFatBlend::kTwoItems, 13364, 13000, -1);
    std::string error = "old";
    ASSERT_EQ(blend.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(error, "");
    const long key = blend.GetKey();
    EXPECT_GE(key, 2000000);

    blend.SetName("Ground beef, lean");
    ASSERT_EQ(blend.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(blend.GetKey(), key);
    EXPECT_EQ(Rows(), 1);

    // A dairy blend under a key of its own that has no row yet.
    CFatBlend dairy = Blend(501, "Milk", CFatBlend::kWithWater, 1151, 1053, 14555);
    ASSERT_EQ(dairy.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(dairy.GetKey(), 501);

    // Key 0 is never a stored blend: it gets a key of its own, twice over.
    CFatBlend zero1 = Blend(0, "Zero one", 0, 1, 2, -1);
    CFatBlend zero2 = Blend(0, "Zero two", 0, 1, 2, -1);
    ASSERT_EQ(zero1.SaveToDB(conn_, error), 0) << error;
    ASSERT_EQ(zero2.SaveToDB(conn_, error), 0) << error;
    EXPECT_GE(zero1.GetKey(), 2000000);
    EXPECT_NE(zero1.GetKey(), zero2.GetKey());
    EXPECT_EQ(Rows(), 4);

    ASSERT_TRUE(vdk::LoadFatBlendList(conn_, error)) << error;
    EXPECT_EQ(vdk::GetFatBlendCount(), 4);
    const CFatBlend beef = vdk::GetFatBlend(key);
    EXPECT_EQ(beef.GetName(), "Ground beef, lean");
    EXPECT_EQ(beef.GetType(), CFatBlend::kTwoItems);
    EXPECT_EQ(beef.GetLowFatItemId(), 13364);
    EXPECT_EQ(beef.GetHighFatItemId(), 13000);
    EXPECT_EQ(beef.GetWaterItemId(), -1);
    const CFatBlend milk = vdk::GetFatBlend(501);
    EXPECT_EQ(milk.GetType(), CFatBlend::kWithWater);
    EXPECT_EQ(milk.GetWaterItemId(), 14555);

    // Deleting the row and the list entry, as the formulator does.
    daxLayer::DeleteFromTable(conn_, 501, L"FatFormulatorItems", L"FatBlendKey");
    EXPECT_TRUE(vdk::RemoveFatBlend(501));
    ASSERT_TRUE(vdk::LoadFatBlendList(conn_, error));
    EXPECT_EQ(vdk::GetFatBlendCount(), 3);
    EXPECT_EQ(vdk::GetFatBlend(501).GetKey(), -1);
}

TEST_P(FatBlendDbTest, InvalidBlendWritesNothing)
{
    CFatBlend unnamed = Blend(-1, "", 0, 1, 2, -1);
    std::string error = "earlier text";
    EXPECT_EQ(unnamed.SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, "CFatBlend::IsValid is false");
    EXPECT_EQ(unnamed.GetKey(), -1);
    EXPECT_EQ(Rows(), 0);
}

TEST_P(FatBlendDbTest, FailedSaveKeepsTheNewKeyAndReportsTheFailure)
{
    // A NOT NULL column the blend does not fill makes the insert fail.
    conn_->Execute(L"DROP TABLE FatFormulatorItems");
    conn_->Execute(L"CREATE TABLE FatFormulatorItems (FatBlendKey INTEGER NOT NULL PRIMARY KEY, FatBlendName "
                   L"TEXT, FatBlendType BOOLEAN, LowFatItemId INTEGER, HighFatItemId INTEGER, WaterItemId "
                   L"INTEGER, Extra INTEGER NOT NULL)");
    CFatBlend blend = Blend(-1, "Beef", 0, 1, 2, -1);
    std::string error;
    EXPECT_EQ(blend.SaveToDB(conn_, error), 1);
    EXPECT_GE(blend.GetKey(), 2000000);
    EXPECT_NE(error.find("ADO Errors: "), std::string::npos) << error;
}

TEST_P(FatBlendDbTest, LoadReadsNullTypeAsTwoItemsAndReplacesTheList)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO FatFormulatorItems (FatBlendKey, FatBlendName, FatBlendType, LowFatItemId, HighFatItemId, WaterItemId)
            VALUES (7, 'Pork', NULL, 10, 11, NULL);
    )");
    vdk::AddFatBlend(Blend(99, "stale", 0, 1, 2, -1));
    std::string error;
    ASSERT_TRUE(vdk::LoadFatBlendList(conn_, error)) << error;
    EXPECT_EQ(ListKeys(), std::vector<long>{7});
    EXPECT_EQ(vdk::GetFatBlendAt(0).GetType(), CFatBlend::kTwoItems);
    EXPECT_EQ(vdk::GetFatBlendAt(0).GetWaterItemId(), -1);

    conn_->Execute(L"DROP TABLE FatFormulatorItems");
    error = "before: ";
    EXPECT_FALSE(vdk::LoadFatBlendList(conn_, error));
    EXPECT_EQ(error.rfind("before: dax SelectFromTable", 0), 0u) << error;
    EXPECT_NE(error.find(" LoadFatBlendListADO Errors: "), std::string::npos) << error;
}

KORVANA_ON_BOTH_BACKENDS(FatBlendDbTest);

} // namespace
