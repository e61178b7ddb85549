#include "refdata/lookups/GroupTrees.h"
#include "tests/refdata/RefdataFixture.h"

#include "platform/ado/ProcedureCatalogue.h"
#include "tests/support/ScopedProcedure.h"

#include <gtest/gtest.h>

using refdata_test::RefdataTest;

namespace {

const std::vector<std::string> kGroupTables = {"UBaseFoodGroupInfo", "UBaseFoodGroupTree", "UAllergenText"};

std::vector<int> Keys(const vdk::CTreeItemArray& items)
{
    std::vector<int> keys;
    for (const auto& item : items)
        keys.push_back(item->GetKey());
    return keys;
}

// Counts the calls of a procedure while it lives, then puts the procedure
// back as it was.
class CallCounter
{
public:
    explicit CallCounter(const std::wstring& name) : scoped_(Counting(name)) {}
    int calls = 0;
    std::vector<long> parents;

private:
    ado::ProcedureDefinition Counting(const std::wstring& name)
    {
        ado::ProcedureDefinition definition = *ado::ProcedureCatalogue::Instance().Find(name);
        ado::ProcedureBody body = definition.body;
        definition.body = [this, body](ado::ProcedureCall& call) {
            ++calls;
            parents.push_back(call.InLong(L"@intHACCP", call.InLong(L"@intGROUP", -99)));
            return body(call);
        };
        return definition;
    }
    korvana::test::ScopedProcedure scoped_;
};

class GroupTreesTest : public RefdataTest
{
};

TEST_P(GroupTreesTest, TheAllergenTreeLoadsBelowItsRootWithDescriptions)
{
    refdata_test::LoadReferenceRows(conn_, kGroupTables);
    std::string error;
    CLongVector five("5");
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, five, error, nullptr)) << error;
    ASSERT_EQ(Keys(vdk::GetAllergenGroupTree()), std::vector<int>{600000});
    const CTreeItemInfo* root = vdk::GetAllergenGroup(600000);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 13u);

    auto* milk =
        dynamic_cast<CBaseFoodGroupInfo*>(vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), 401));
    ASSERT_NE(milk, nullptr);
    EXPECT_EQ(milk->GetParentKey(), 600000);
    EXPECT_EQ(milk->GetGroupType(), 5);
    EXPECT_EQ(milk->GetAllergenDescription(1), "Milk");
    EXPECT_FALSE(milk->GetAllergenDescription(2).empty());
    EXPECT_FALSE(milk->GetAllergenDescription(3).empty());

    vdk::CTreeItemPointers items;
    vdk::GetAllergenGroupItems(items, 600000);
    EXPECT_EQ(items.size(), 13u);

    std::string text = "stale";
    vdk::GetAllergenText(conn_, text, 401, 4);
    EXPECT_EQ(text, "");

    // A second load without emptying the tree appends.
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, five, error, nullptr));
    EXPECT_EQ(vdk::GetAllergenGroupCount(), 2);
}

TEST_P(GroupTreesTest, AnEqualRequestIsServedFromMemory)
{
    refdata_test::LoadReferenceRows(conn_, kGroupTables);
    CallCounter counter(L"spRET_Group_Tree");
    CLongVector types("2,5");
    CLongVector excluded("600000,100");
    std::string error;
    CRecordingProgressDisplay progress;
    ASSERT_TRUE(vdk::LoadPrimaryBasefoodGroup(conn_, types, excluded, error, &progress)) << error;
    // The allergens and the retired items stay out with everything below them.
    EXPECT_EQ(Keys(vdk::GetBaseFoodGroupTree()), std::vector<int>{200000});
    EXPECT_EQ(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 401), nullptr);
    EXPECT_EQ(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 100), nullptr);
    EXPECT_EQ(vdk::GetBaseFoodGroup(200000)->GetChildCount(), 3u);
    EXPECT_EQ(progress.GetTexts(), std::vector<std::string>{"Loading Item Groups"});
    const int firstCalls = counter.calls;
    EXPECT_GT(firstCalls, 2);

    error = "untouched";
    ASSERT_TRUE(vdk::LoadPrimaryBasefoodGroup(conn_, types, excluded, error, nullptr));
    EXPECT_EQ(counter.calls, firstCalls);
    EXPECT_EQ(error, "untouched");

    // The same keys in another order load again.
    CLongVector reordered("100,600000");
    ASSERT_TRUE(vdk::LoadPrimaryBasefoodGroup(conn_, types, reordered, error, nullptr));
    EXPECT_EQ(counter.calls, 2 * firstCalls);
    EXPECT_EQ(vdk::GetBaseFoodGroupCount(), 1);

    // Forgetting the request loads again even with equal lists.
    vdk::ClearPrimaryBasefoodGroup(true);
    ASSERT_TRUE(vdk::LoadPrimaryBasefoodGroup(conn_, types, reordered, error, nullptr));
    EXPECT_EQ(counter.calls, 3 * firstCalls);
}

TEST_P(GroupTreesTest, AFailedLoadIsNotRememberedAndSaysWhy)
{
    refdata_test::LoadReferenceRows(conn_, kGroupTables);
    conn_->Execute(L"DROP TABLE UAllergenText", {}); // read for every group below the top level
    CLongVector types("5");
    CLongVector excluded;
    std::string error;
    EXPECT_FALSE(vdk::LoadPrimaryBasefoodGroup(conn_, types, excluded, error, nullptr));
    EXPECT_EQ(error.rfind("vdk::LoadPrimaryBasefoodGroup", 0), 0u);
    EXPECT_NE(error.find("dax "), std::string::npos);
    EXPECT_NE(error.find("ADO Errors:"), std::string::npos);
    // Nor is what it read before it failed: a group without its subgroups
    // would pass for the whole tree.
    EXPECT_EQ(vdk::GetBaseFoodGroupCount(), 0);
    EXPECT_EQ(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 600000), nullptr);
    CallCounter counter(L"spRET_Group_Tree");
    EXPECT_FALSE(vdk::LoadPrimaryBasefoodGroup(conn_, types, excluded, error, nullptr));
    EXPECT_GT(counter.calls, 0);
}

TEST_P(GroupTreesTest, HACCPTreeLoadsEveryTypeFromTheTop)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (1, 'Receiving');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2, 'Check temperature');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (3, 'Labels');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (4, 'Cooling');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (5, 'Looping');
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (10, TRUE, 1, 1);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (11, TRUE, 1, 3);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (12, FALSE, 1, 2);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (20, FALSE, 2, 4);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (13, TRUE, 1, 5);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (10, 11);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (11, 12);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (11, 13);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (13, 11);
    )");
    CallCounter counter(L"spRET_HACCP_Tree");
    std::string error;
    CRecordingProgressDisplay progress;
    ASSERT_TRUE(vdk::LoadPrimaryRecipeHACCPs(conn_, CLongVector("1,2"), error, &progress)) << error;
    EXPECT_EQ(error, "vdk::LoadPrimaryRecipeHACCPs ");
    EXPECT_EQ(counter.parents.size() >= 2, true);
    EXPECT_EQ(std::count(counter.parents.begin(), counter.parents.end(), -1L), 2);
    EXPECT_EQ(progress.GetTexts(), (std::vector<std::string>{"Loading Receiving", "Loading Cooling"}));

    ASSERT_EQ(vdk::GetHACCPCount(), 2);
    EXPECT_EQ(vdk::GetHACCPInfoAt(1).GetType(), 2);
    CHACCPInfo found;
    ASSERT_TRUE(vdk::FindHACCPInfo(12, vdk::GetHACCPTree(), found));
    EXPECT_EQ(found.GetName(), "Check temperature");
    EXPECT_EQ(found.GetParentKey(), 11);
    EXPECT_EQ(found.GetTextId(), 2);
    // A link back up the tree (13 -> 11) is not followed.
    ASSERT_TRUE(vdk::FindHACCPInfo(13, vdk::GetHACCPTree(), found));
    EXPECT_TRUE(found.GetChildren().empty());
    EXPECT_FALSE(vdk::FindHACCPInfo(99, vdk::GetHACCPTree(), found));
    EXPECT_EQ(vdk::GetHACCPInfoAt(2).GetKey(), -1);

    // A reload empties the tree first.
    ASSERT_TRUE(vdk::LoadPrimaryRecipeHACCPs(conn_, CLongVector("1"), error, nullptr));
    EXPECT_EQ(vdk::GetHACCPCount(), 1);
}

TEST(GroupTreeSearch, SearchesDepthFirstOnlyBelowHeadings)
{
    vdk::ClearPrimaryBasefoodGroup(true);
    auto top = std::make_unique<CBaseFoodGroupInfo>(1, "Top", true, 2);
    std::unique_ptr<CTreeItemInfo> middle = std::make_unique<CBaseFoodGroupInfo>(2, "Middle", true, 2);
    std::unique_ptr<CTreeItemInfo> deep = std::make_unique<CBaseFoodGroupInfo>(3, "Deep", false, 2);
    ASSERT_TRUE(middle->AddChild(deep));
    ASSERT_TRUE(top->AddChild(middle));
    // A leaf that somehow holds a child (built by hand): searches do not look below it.
    auto leaf = std::make_unique<CBaseFoodGroupInfo>(4, "Leaf", true, 2);
    std::unique_ptr<CTreeItemInfo> hidden = std::make_unique<CBaseFoodGroupInfo>(5, "Hidden", false, 2);
    ASSERT_TRUE(leaf->AddChild(hidden));
    leaf->SetHeading(false);
    vdk::AddBaseFoodGroup(std::move(top));
    vdk::AddBaseFoodGroup(std::move(leaf));
    vdk::AddBaseFoodGroup(nullptr);

    EXPECT_EQ(vdk::GetBaseFoodGroupCount(), 2);
    ASSERT_NE(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 3), nullptr);
    EXPECT_EQ(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 3)->GetName(), "Deep");
    EXPECT_EQ(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 5), nullptr);
    EXPECT_EQ(vdk::GetBaseFoodGroup(3), nullptr); // only the top level
    CTreeItemInfo* found = nullptr;
    EXPECT_TRUE(vdk::FindTreeItem(2, vdk::GetBaseFoodGroupTree(), found));
    EXPECT_EQ(found->GetName(), "Middle");
    EXPECT_FALSE(vdk::FindTreeItem(6, vdk::GetBaseFoodGroupTree(), found));
    vdk::ClearPrimaryBasefoodGroup(true);
}

TEST(GroupTreeSearch, AllergenItemsSkipEmptyHeadingsAndDescendIntoFullOnes)
{
    vdk::ClearAllergenGroupTree();
    auto root = std::make_unique<CBaseFoodGroupInfo>(600000, "Allergens", true, 5);
    std::unique_ptr<CTreeItemInfo> milk = std::make_unique<CBaseFoodGroupInfo>(401, "Milk", false, 5);
    std::unique_ptr<CTreeItemInfo> empty = std::make_unique<CBaseFoodGroupInfo>(450, "Empty", true, 5);
    std::unique_ptr<CTreeItemInfo> nuts = std::make_unique<CBaseFoodGroupInfo>(460, "Nuts", true, 5);
    std::unique_ptr<CTreeItemInfo> almond = std::make_unique<CBaseFoodGroupInfo>(461, "Almond", false, 5);
    std::unique_ptr<CTreeItemInfo> pecan = std::make_unique<CBaseFoodGroupInfo>(462, "Pecan", false, 5);
    nuts->AddChild(almond);
    nuts->AddChild(pecan);
    root->AddChild(milk);
    root->AddChild(empty);
    root->AddChild(nuts);
    vdk::AddAllergenGroup(std::move(root));

    CTreeItemInfo keep(1, "Kept", false);
    vdk::CTreeItemPointers items{&keep};
    vdk::GetAllergenGroupItems(items, 600000);
    std::vector<int> keys;
    for (const CTreeItemInfo* item : items)
        keys.push_back(item->GetKey());
    EXPECT_EQ(keys, (std::vector<int>{1, 401, 461, 462}));
    vdk::ClearAllergenGroupTree();
    EXPECT_EQ(vdk::GetAllergenGroupCount(), 0);
}

KORVANA_ON_BOTH_BACKENDS(GroupTreesTest);

} // namespace
