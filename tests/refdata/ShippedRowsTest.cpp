// The shipped rows of the tables these lookups read, loaded as the database
// builder loads them and read back through the loaders.

#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/FatBlendList.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/refdata/RefdataFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <set>

using korvana::test::BackendTest;

namespace {

class ShippedRowsTest : public BackendTest
{
protected:
    void TearDown() override
    {
        vdk::testing::ClearClaimLists();
        vdk::ClearFatBlendList();
        vdk::ClearFieldInfoList();
        vdk::GetApplicationTexts().RemoveAll();
        BackendTest::TearDown();
    }
};

TEST_P(ShippedRowsTest, ShippedRowsLoadAndFitTheirKeyRanges)
{
    Database().LoadSchema();
    _ConnectionPtr conn = Connect();
    for (const char* table : {"UFieldInfo", "UClaimNutrientInfo", "UNutrientContentClaim", "UApplicationText",
                              "FatFormulatorItems"})
        refdata_test::LoadReferenceRows(conn, {table});
    std::string error;
    ASSERT_TRUE(vdk::LoadFieldInfoList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadClaimNutrientsList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadClaimsList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadFatBlendList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadApplicationTexts(conn, error)) << error;

    // Every field row is reachable: its key lies in a table-field range.
    ASSERT_GT(vdk::GetFieldInfoCount(), 100);
    for (int i = 0; i < vdk::GetFieldInfoCount(); ++i) {
        const CEPFieldInfo info = vdk::GetFieldInfoAt(i);
        SCOPED_TRACE(info.GetFieldKey());
        EXPECT_FALSE(IsNutrientFieldKey(info.GetFieldKey()));
        EXPECT_TRUE(info.GetFieldKey() < kVariant1Base || info.GetFieldKey() >= kVariantEnd);
        EXPECT_EQ(GetEPFieldInfo(info.GetFieldKey()).GetDescription(), info.GetDescription());
        EXPECT_FALSE(info.GetDescription().empty());
        EXPECT_GE(info.GetDataType(), 1);
    }
    EXPECT_EQ(vdk::GetFieldInfo(10000).GetClassType(), 0); // base-food fields answer for class 0
    EXPECT_EQ(vdk::GetFieldInfo(16001).GetClassType(), 10);

    // A name for each of the 28 claim nutrients, the claims composed as the
    // label prints them.
    const long claimNutrients[] = {0,  17, 18, 22, 60, 6,  1,  3,  58, 25, 37, 38, 41, 30,
                                   31, 32, 34, 43, 35, 36, 45, 47, 57, 50, 52, 53, 54, 61};
    for (long key : claimNutrients)
        EXPECT_FALSE(vdk::GetClaimNutrientInfo(key).GetName().empty()) << key;
    EXPECT_EQ(vdk::GetClaimNutrientInfo(0).GetSingularName() + " " + vdk::GetClaimDescription(2),
              "Calorie Free");
    EXPECT_EQ(vdk::GetClaimDescription(52) + " " + vdk::GetClaimNutrientInfo(60).GetName(), "Low Sodium");
    EXPECT_EQ(vdk::GetClaimDescription(300) + " " + vdk::GetClaimNutrientInfo(3).GetName(),
              "Good Source of Fiber");
    for (long code :
         {1, 2, 9, 11, 50, 52, 53, 59, 100, 103, 106, 150, 153, 156, 201, 205, 250, 300, 350, 355})
        EXPECT_EQ(vdk::GetClaimDescription(code).find("not available"), std::string::npos) << code;

    // Every shipped blend can be saved as it is.
    ASSERT_GE(vdk::GetFatBlendCount(), 4);
    bool dairy = false;
    for (int i = 0; i < vdk::GetFatBlendCount(); ++i) {
        const CFatBlend blend = vdk::GetFatBlendAt(i);
        EXPECT_TRUE(blend.IsValid()) << blend.GetName();
        EXPECT_LT(blend.GetKey(), 2000000);
        dairy = dairy || blend.GetType() == CFatBlend::kWithWater;
    }
    EXPECT_TRUE(dairy);

    // The help texts of the grids; the label-object formats take one name.
    CKeyNameList& texts = vdk::GetApplicationTexts();
    EXPECT_EQ(texts.FindOrAdd(10002)->GetName(), "The number of decimal places shown for amounts (0 to 6).");
    for (int key : {1, 2, 3, 4, 5, 7, 8})
        EXPECT_NE(texts.FindOrAdd(key)->GetName().find("%s"), std::string::npos) << key;
    for (int key = 10000; key <= 10109; ++key) {
        static const std::set<int> unused = {10010, 10013, 10014, 10017, 10023, 10063,
                                             10064, 10083, 10097, 10098, 10106};
        if (!unused.count(key)) {
            EXPECT_NE(texts.FindOrAdd(key)->GetName(), " ") << key;
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(ShippedRowsTest);

} // namespace
