#include "foundation/persist/SecurityGroups.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "tests/foundation/SecurityFixture.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using refdata_test::RefdataTest;

namespace {

ado::Variant I4(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

long Count(const _ConnectionPtr& conn, const std::wstring& sql, std::vector<ado::Variant> params = {})
{
    return conn->Query(sql, params)->GetRecordCount();
}

class GroupRecordsTest : public RefdataTest
{
protected:
    void SetUp() override
    {
        RefdataTest::SetUp();
        if (IsSkipped())
            return;
        refdata_test::LoadReferenceRows(conn_, {"UBaseFoodGroupInfo", "UBaseFoodGroupTree", "UAllergenText"});
    }
};

TEST_P(GroupRecordsTest, ANewGroupGetsAKeyItsTextsAndItsLink)
{
    CBaseFoodGroupInfo celery(-1, "Celery", false, 5);
    celery.SetParentKey(600000);
    celery.SetAllergenDescription(1, "Celery");
    celery.SetAllergenDescription(2, "Céleri");
    celery.SetAllergenDescription(3, "");
    std::string error = "stale";
    ASSERT_EQ(celery.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(error, "");
    const int key = celery.GetKey();
    EXPECT_GE(key, 2000000);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UAllergenText WHERE GroupKey=?", {I4(key)}), 2);
    EXPECT_EQ(CBaseFoodGroupInfo::LoadParentKey(conn_, key), 600000);

    CBaseFoodGroupInfo loaded;
    loaded.SetKey(key);
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(loaded.GetName(), "Celery");
    EXPECT_EQ(loaded.GetGroupType(), 5);
    EXPECT_EQ(loaded.GetParentKey(), 600000);
    EXPECT_FALSE(loaded.IsHeading());

    // An existing group changes only its name and the texts it holds.
    CBaseFoodGroupInfo edit(key, "Celery root", true, 2);
    edit.SetParentKey(200000);
    edit.SetAllergenDescription(2, "");
    ASSERT_EQ(edit.SaveToDB(conn_, error), 0) << error;
    loaded.LoadFromDB(conn_, error);
    EXPECT_EQ(loaded.GetName(), "Celery root");
    EXPECT_EQ(loaded.GetGroupType(), 5);
    EXPECT_FALSE(loaded.IsHeading());
    EXPECT_EQ(loaded.GetParentKey(), 600000);
    std::string text;
    vdk::GetAllergenText(conn_, text, key, 1);
    EXPECT_EQ(text, "Celery"); // never held by the edited record: kept
    EXPECT_EQ(Count(conn_,
                    L"SELECT * FROM UAllergenText WHERE GroupKey=? AND LanguageEnum=2 AND Description=''",
                    {I4(key)}),
              1);

    CBaseFoodGroupInfo missing;
    missing.SetKey(12345);
    error.clear();
    EXPECT_EQ(missing.LoadFromDB(conn_, error), 1);
    EXPECT_EQ(error.rfind("CBaseFoodGroupInfo::LoadFromDB dax ", 0), 0u) << error;
}

TEST_P(GroupRecordsTest, ADuplicateNameIsRefusedWithTwo)
{
    EXPECT_TRUE(CBaseFoodGroupInfo::GroupExists(conn_, "milk", 5));
    EXPECT_FALSE(CBaseFoodGroupInfo::GroupExists(conn_, "Milk", 2));
    CBaseFoodGroupInfo twin(-1, "Milk", false, 5);
    twin.SetParentKey(600000);
    twin.SetAllergenDescription(1, "Milk");
    std::string error;
    EXPECT_EQ(twin.SaveToDB(conn_, error), 2);
    EXPECT_NE(error.find(" Saving group \"Milk\" failed. Group already exists."), std::string::npos) << error;
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE Name='Milk'"), 1);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupTree WHERE ParentKey=600000"), 13);
}

TEST_P(GroupRecordsTest, RemovingTakesEveryRowOfTheGroupButNotAHeadingWithGroups)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (5000, 'Cheese');
        INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (5000, 401);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (901, 'Kitchen', FALSE, 4);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (900000, 901);
        INSERT INTO DefaultSecurityGroup (GroupID, RoleName) VALUES (901, 'cooks');
        INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (901, 'cooks', 2);
    )");
    std::string error;
    CBaseFoodGroupInfo root(600000, "Allergens", true, 5);
    EXPECT_EQ(root.RemoveFromDB(conn_, error), 1);
    EXPECT_NE(error.find("remove them first"), std::string::npos);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey=600000"), 1);

    CBaseFoodGroupInfo milk(401, "Milk", false, 5);
    error.clear();
    ASSERT_EQ(milk.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(conn_, L"SELECT * FROM BaseFoodGroup"), 0);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UAllergenText WHERE GroupKey=401"), 0);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupTree WHERE ChildKey=401"), 0);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey=401"), 0);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM GroupPermissions"), 1);

    CBaseFoodGroupInfo kitchen(901, "Kitchen", false, 4);
    ASSERT_EQ(kitchen.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(conn_, L"SELECT * FROM GroupPermissions"), 0);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM DefaultSecurityGroup"), 0);
}

// Security groups are rights: a plain user can neither save nor remove one,
// also not by holding it as an ordinary group; an administrator can.
class SecurityGroupRecords : public korvana::test::SecurityFixture
{
};

TEST_P(SecurityGroupRecords, AreSavedAndRemovedByAdministratorsOnly)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (900000, 'Security', TRUE, 4);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (901, 'Kitchen', FALSE, 4);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (900000, 901);
    )");
    AddUser(L"cook");
    AddUser(L"boss");
    MakeAdministrator(L"boss");
    const std::wstring groups = L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupType = 4 AND Name IN "
                                L"('Security', 'Kitchen')";

    ActAs(L"cook");
    CBaseFoodGroupInfo bakery(-1, "Bakery", false, 4);
    bakery.SetParentKey(900000);
    CBaseFoodGroupInfo kitchen(901, "Kitchen", false, 4);
    CBaseFoodGroupInfo disguised(901, "Kitchen", false, 1); // the stored type counts
    const std::pair<const char*, std::function<int(std::string&)>> refused[] = {
        {"new security group", [&](std::string& e) { return bakery.SaveToDB(conn_, e); }},
        {"renamed security group",
         [&](std::string& e) {
             kitchen.SetName("Scullery");
             return kitchen.SaveToDB(conn_, e);
         }},
        {"security group held as another type", [&](std::string& e) { return disguised.SaveToDB(conn_, e); }},
        {"removed security group", [&](std::string& e) { return kitchen.RemoveFromDB(conn_, e); }},
        {"removed as another type", [&](std::string& e) { return disguised.RemoveFromDB(conn_, e); }},
    };
    for (const auto& [what, run] : refused) {
        std::string error;
        EXPECT_EQ(run(error), 1) << what;
        EXPECT_NE(error.find(CPersist::kAdministratorsOnlyText), std::string::npos) << what << ": " << error;
    }
    EXPECT_EQ(Count(conn_, groups), 2);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupType = 4"), 2);
    std::string error;
    CBaseFoodGroupInfo pantry(-1, "Pantry", false, 1);
    EXPECT_EQ(pantry.SaveToDB(conn_, error), 0) << "ordinary groups stay everyone's: " << error;

    ActAs(L"boss");
    EXPECT_EQ(bakery.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(kitchen.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupType = 4 AND Name = 'Bakery'"), 1);
    EXPECT_EQ(Count(conn_, L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey = 901"), 0);
}

KORVANA_ON_BOTH_BACKENDS(SecurityGroupRecords);

TEST_P(GroupRecordsTest, ChildrenOfALeafAreDiscardedAndAFailingChildStopsTheLoad)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (30, 'Dairy', TRUE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (31, 'Cheese', FALSE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (32, 'Brie', FALSE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (33, 'Yogurt', FALSE, 1);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (30, 31);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (31, 32);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (30, 33);
    )");
    CBaseFoodGroupInfo dairy(30, "Dairy", true, 1);
    std::string error;
    ASSERT_EQ(dairy.LoadChildren(conn_, 1, CLongVector(), error), 0) << error;
    ASSERT_EQ(dairy.GetChildCount(), 2u);
    EXPECT_EQ(dairy.GetChild(0)->GetChildCount(), 0u); // Brie sits below a leaf
    EXPECT_EQ(dairy.GetChild(1)->GetParentKey(), 30);

    CBaseFoodGroupInfo excluding(30, "Dairy", true, 1);
    ASSERT_EQ(excluding.LoadChildren(conn_, 1, CLongVector("31"), error), 0);
    EXPECT_EQ(excluding.GetChildCount(), 1u);

    conn_->Execute(L"DROP TABLE UAllergenText", {});
    CBaseFoodGroupInfo failing(30, "Dairy", true, 1);
    error = "parent ";
    EXPECT_EQ(failing.LoadChildren(conn_, 1, CLongVector(), error), 1);
    EXPECT_EQ(error.rfind("parent dax ", 0), 0u) << error;
    EXPECT_EQ(failing.GetChildCount(), 0u);
}

KORVANA_ON_BOTH_BACKENDS(GroupRecordsTest);

} // namespace
