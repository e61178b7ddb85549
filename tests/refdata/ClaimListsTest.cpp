#include "refdata/lookups/ClaimLists.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

class ClaimListsTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        vdk::testing::ClearClaimLists();
    }
    void TearDown() override
    {
        vdk::testing::ClearClaimLists();
        BackendTest::TearDown();
    }
};

TEST_P(ClaimListsTest, LoadedClaimsAndNutrientsAreFoundByKey)
{
    Database().LoadSchema();
    _ConnectionPtr conn = Connect();
    conn->ExecuteScript(LR"(
        INSERT INTO UClaimNutrientInfo (NutrientKey, Name, NameIsPlural, SingularName) VALUES (3, 'Fiber', FALSE, 'Fiber');
        INSERT INTO UClaimNutrientInfo (NutrientKey, Name, NameIsPlural, SingularName) VALUES (0, 'Calories', TRUE, 'Calorie');
        INSERT INTO UClaimNutrientInfo (NutrientKey, Name, NameIsPlural, SingularName) VALUES (22, NULL, NULL, NULL);
        INSERT INTO UNutrientContentClaim (ClaimKey, ClaimDesc) VALUES (1, 'Free');
        INSERT INTO UNutrientContentClaim (ClaimKey, ClaimDesc) VALUES (2, 'Low');
    )");
    std::string error = "old";
    ASSERT_TRUE(vdk::LoadClaimNutrientsList(conn, error)) << error;
    EXPECT_EQ(error, "");
    error = "old";
    ASSERT_TRUE(vdk::LoadClaimsList(conn, error)) << error;
    EXPECT_EQ(error, "");

    const CClaimNutrientInfo calories = vdk::GetClaimNutrientInfo(0);
    EXPECT_EQ(calories.GetName(), "Calories");
    EXPECT_TRUE(calories.IsNamePlural());
    EXPECT_EQ(calories.GetSingularName(), "Calorie");
    EXPECT_FALSE(vdk::GetClaimNutrientInfo(3).IsNamePlural());
    const CClaimNutrientInfo nulls = vdk::GetClaimNutrientInfo(22);
    EXPECT_EQ(nulls.GetName(), "");
    EXPECT_FALSE(nulls.IsNamePlural());
    // An absent nutrient gives the default record.
    const CClaimNutrientInfo absent = vdk::GetClaimNutrientInfo(999);
    EXPECT_EQ(absent.GetName(), "");
    EXPECT_EQ(absent.GetSingularName(), "");
    EXPECT_FALSE(absent.IsNamePlural());

    EXPECT_EQ(vdk::GetClaimDescription(2), "Low");
    EXPECT_EQ(vdk::GetClaimDescription(12), "12 Claim ID not available in the database?");
    EXPECT_EQ(vdk::GetClaimDescription(12), "12 Claim ID not available in the database?");
    EXPECT_EQ(vdk::GetClaimDescription(-3), "-3 Claim ID not available in the database?");

    // The maps are not emptied by a second load: entries already there win.
    conn->Execute(L"UPDATE UNutrientContentClaim SET ClaimDesc = 'Changed' WHERE ClaimKey = 1");
    conn->Execute(L"INSERT INTO UNutrientContentClaim (ClaimKey, ClaimDesc) VALUES (3, 'Reduced')");
    ASSERT_TRUE(vdk::LoadClaimsList(conn, error));
    EXPECT_EQ(vdk::GetClaimDescription(1), "Free");
    EXPECT_EQ(vdk::GetClaimDescription(3), "Reduced");
}

TEST_P(ClaimListsTest, FailedLoadsNameTheLoader)
{
    _ConnectionPtr conn = Connect(); // no schema
    std::string error = "old";
    EXPECT_FALSE(vdk::LoadClaimNutrientsList(conn, error));
    EXPECT_EQ(error.rfind("Unknown error. LoadClaimNutrientsList\n\n ADO Errors: ", 0), 0u) << error;
    EXPECT_FALSE(vdk::LoadClaimsList(conn, error));
    EXPECT_EQ(error.rfind("Unknown error. LoadClaimsList\n\nADO Errors: ", 0), 0u) << error;
}

KORVANA_ON_BOTH_BACKENDS(ClaimListsTest);

} // namespace
