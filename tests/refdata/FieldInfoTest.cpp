#include "refdata/lookups/FieldInfoList.h"
#include "refdata/records/EPFieldInfo.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using korvana::test::BackendTest;

namespace {

// Field descriptions over a small nutrient map and field table.
class FieldInfoRanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vdk::SetFieldNutrientNameLookup([](long key) {
            static const std::map<long, std::string> names = {
                {17, "Total Fat"}, {2000000, "Omega Blend"}, {2000001, "Lutein"}};
            auto it = names.find(key);
            return it == names.end() ? std::string() : it->second;
        });
        vdk::ClearFieldInfoList();
        vdk::AddFieldInfo(CEPFieldInfo(10000, "Name", 1, 1));
        vdk::AddFieldInfo(CEPFieldInfo(16001, "Gender", 2, 1));
        vdk::AddFieldInfo(CEPFieldInfo(60000, "Far Field", 1, 3));
        vdk::AddFieldInfo(CEPFieldInfo(1999999, "Last Field", 1, 3));
    }
    void TearDown() override
    {
        vdk::SetFieldNutrientNameLookup(nullptr);
        vdk::ClearFieldInfoList();
    }
};

struct RangeCase
{
    long fieldKey;
    long key;
    const char* description;
    long dataType;
    long classType;
    long nutrient; // GetNutrientKey's out key, -1 when it answers false
};

TEST_F(FieldInfoRanges, EveryKeyRangeGivesItsDescription)
{
    const RangeCase cases[] = {
        {17, 17, "Total Fat", 0, 1, 17},
        {9999, 9999, "", 0, 1, 9999},
        {-5, -5, "", 0, 1, -5},
        {20017, 17, "Total Fat", 0, 5, 17},
        {30017, 17, "Total Fat", 0, 6, 17},
        {40017, 17, "Total Fat", 0, 7, 17},
        {50017, 17, "Total Fat", 0, 8, 17},
        {25000, 5000, "", 0, 5, 5000}, // no nutrient 5000 in the map
        {10000, 10000, "Name", 1, 1, -1},
        {16001, 16001, "Gender", 2, 1, -1},
        {19999, 0, "Undefined", -1, -1, 0},
        {60000, 60000, "Far Field", 1, 3, -1},
        {60001, 0, "Undefined", -1, -1, 0},
        {1999999, 1999999, "Last Field", 1, 3, -1},
        // User nutrients start at 2,000,000, the first key the allocator hands out.
        {2000000, 2000000, "Omega Blend", 0, 1, 2000000},
        {2000001, 2000001, "Lutein", 0, 1, 2000001},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.fieldKey);
        const CEPFieldInfo info = GetEPFieldInfo(c.fieldKey);
        EXPECT_EQ(info.GetFieldKey(), c.key);
        EXPECT_EQ(info.GetDescription(), c.description);
        EXPECT_EQ(info.GetDataType(), c.dataType);
        EXPECT_EQ(info.GetClassType(), c.classType);
        long nutrient = 123;
        EXPECT_EQ(info.GetNutrientKey(nutrient), c.nutrient != -1);
        EXPECT_EQ(nutrient, c.nutrient);
        EXPECT_TRUE(info.IsValid());
    }
}

TEST_F(FieldInfoRanges, CaptionFormsKeepTheVariantKey)
{
    const RangeCase cases[] = {
        {17, 17, "Total Fat", 0, 1, 17},
        {20017, 20017, "Total Fat", 0, 5, 17},
        {30017, 30017, "Total Fat %DV", 0, 6, 17},
        {40017, 40017, "Total Fat RCMD", 0, 7, 17},
        {50017, 50017, "Total Fat", 0, 8, -1}, // variant 4 is not a nutrient to GetNutrientKey
        {16001, 16001, "Gender", 2, 1, -1},
        {60000, 0, "Undefined", -1, -1, 0}, // captions come from the table only below 20000
        {2000001, 2000001, "Lutein", 0, 1, 2000001},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.fieldKey);
        const CEPFieldInfo info = GetEPFieldCaptionInfo(c.fieldKey);
        EXPECT_EQ(info.GetFieldKey(), c.key);
        EXPECT_EQ(info.GetDescription(), c.description);
        EXPECT_EQ(info.GetDataType(), c.dataType);
        EXPECT_EQ(info.GetClassType(), c.classType);
        long nutrient = 123;
        EXPECT_EQ(info.GetNutrientKey(nutrient), c.nutrient != -1);
        EXPECT_EQ(nutrient, c.nutrient);
    }
    long n = 0;
    const CEPFieldInfo rcmd = GetRcmdFieldInfo(17);
    EXPECT_FALSE(rcmd.GetVariant1NutrientKey(n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(rcmd.GetVariant3NutrientKey(n));
    EXPECT_EQ(n, 17);
    EXPECT_TRUE(GetEPFieldInfo(2000000).IsUserNutrientField());
    EXPECT_FALSE(GetEPFieldInfo(1999999).IsUserNutrientField());
}

TEST_F(FieldInfoRanges, TableAccessors)
{
    vdk::AddFieldInfo(CEPFieldInfo(16001, "Second Gender", 2, 1));
    EXPECT_EQ(vdk::GetFieldInfo(16001).GetDescription(), "Gender"); // the first of a key wins
    EXPECT_EQ(vdk::GetFieldInfoCount(), 5);
    EXPECT_EQ(vdk::GetFieldInfoAt(5).GetFieldKey(), -1);
    EXPECT_EQ(vdk::GetFieldInfoAt(-1).GetDescription(), "");
    vdk::AddFieldInfo(CEPFieldInfo(10001, "name", 1, 1));
    vdk::SortFieldInfoList();
    std::vector<std::string> order;
    for (int i = 0; i < vdk::GetFieldInfoCount(); ++i)
        order.push_back(vdk::GetFieldInfoAt(i).GetDescription());
    EXPECT_EQ(order, (std::vector<std::string>{"Far Field", "Gender", "Last Field", "Name", "Second Gender",
                                               "name"})); // upper case before lower case
}

class FieldInfoLoadTest : public BackendTest
{
protected:
    void TearDown() override
    {
        vdk::ClearFieldInfoList();
        BackendTest::TearDown();
    }
};

TEST_P(FieldInfoLoadTest, LoadReadsTheTableInPlaceOfWhatWasThere)
{
    Database().LoadSchema();
    _ConnectionPtr conn = Connect();
    conn->ExecuteScript(LR"(
        INSERT INTO UFieldInfo (FieldKey, FieldDesc, FieldDataType, FieldClassType) VALUES (10000, 'Name', 1, 1);
        INSERT INTO UFieldInfo (FieldKey, FieldDesc, FieldDataType, FieldClassType) VALUES (10001, NULL, NULL, NULL);
    )");
    vdk::AddFieldInfo(CEPFieldInfo(12345, "stale", 1, 1));
    std::string error = "kept";
    ASSERT_TRUE(vdk::LoadFieldInfoList(conn, error));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(vdk::GetFieldInfoCount(), 2);
    EXPECT_EQ(vdk::GetFieldInfo(12345).GetDescription(), "Undefined");
    const CEPFieldInfo name = vdk::GetFieldInfo(10000);
    EXPECT_EQ(name.GetDescription(), "Name");
    EXPECT_EQ(name.GetDataType(), 1);
    const CEPFieldInfo empty = vdk::GetFieldInfo(10001);
    EXPECT_EQ(empty.GetFieldKey(), 10001);
    EXPECT_EQ(empty.GetDescription(), "");
    EXPECT_EQ(empty.GetDataType(), -1);
    EXPECT_EQ(empty.GetClassType(), -1);
}

TEST_P(FieldInfoLoadTest, FailedLoadStartsTheTextWithTheLoaderName)
{
    // No schema: the table does not exist.
    _ConnectionPtr conn = Connect();
    std::string error = "whatever was there";
    EXPECT_FALSE(vdk::LoadFieldInfoList(conn, error));
    EXPECT_EQ(error.rfind(" LoadFieldInfoList ADO Errors: ", 0), 0u) << error;
}

KORVANA_ON_BOTH_BACKENDS(FieldInfoLoadTest);

} // namespace
