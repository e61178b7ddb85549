#include "exchange/XMLGroupPaths.h"

#include "refdata/records/BaseFoodGroupInfo.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

using refdata_test::RefdataTest;

namespace {

const std::vector<std::string> kGroupTables = {"UBaseFoodGroupInfo", "UBaseFoodGroupTree", "UAllergenText"};

// A compact text of a node tree: name, attributes in order, children in brackets.
std::string Dump(const CXMLDataNode& node)
{
    std::string text = node.GetName();
    for (const auto& [name, value] : node.Attributes())
        text += " " + name + "=" + value;
    if (!node.Children().empty()) {
        text += " [";
        for (const auto& child : node.Children())
            text += Dump(*child) + ";";
        text += "]";
    }
    return text;
}

// A Group element path from names, outermost first.
std::unique_ptr<CXMLDataNode> Path(const std::vector<std::string>& names)
{
    std::unique_ptr<CXMLDataNode> inner;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        auto group = std::make_unique<CXMLDataNode>("Group");
        group->SetAttribute("groupName", *name);
        if (inner)
            group->AddChild(std::move(inner));
        inner = std::move(group);
    }
    return inner;
}

class XMLGroupPathsTest : public RefdataTest
{
protected:
    void SetUp() override
    {
        RefdataTest::SetUp();
        if (IsSkipped())
            return;
        refdata_test::LoadReferenceRows(conn_, kGroupTables);
        paths.SetConnection(conn_);
    }

    long Count(const std::wstring& sql)
    {
        _RecordsetPtr rs = conn_->Query(sql);
        return rs->GetValue(L"N").I4();
    }

    // Reads one path; the key found or made.
    long Read(const std::vector<std::string>& names, const std::string& version = "2.2.0")
    {
        auto element = Path(names);
        long key = -99;
        EXPECT_TRUE(paths.ReadGroup(*element, version, key, log));
        return key;
    }

    const CBaseFoodGroupInfo* Group(long key)
    {
        CTreeItemInfo* found = nullptr;
        if (!vdk::FindTreeItem(static_cast<int>(key), vdk::GetBaseFoodGroupTree(), found))
            return nullptr;
        return dynamic_cast<const CBaseFoodGroupInfo*>(found);
    }

    CXMLGroupPaths paths;
    std::string log;
};

TEST_P(XMLGroupPathsTest, WritesOnePathPerGroupWithAllergenTextsOnlyForTheShippedAllergens)
{
    // A user group below the allergen root, made first so the tree holds it.
    const long userAllergen = Read({"Allergens", "Lupin"});
    ASSERT_GT(userAllergen, 0);

    CXMLDataNode item("ingredient");
    ASSERT_TRUE(paths.WriteGroups(item, {10, 405, 999999, userAllergen}));
    ASSERT_EQ(item.Children().size(), 1u);
    const std::string allergen405 = Group(405)->GetAllergenDescription(2);
    EXPECT_FALSE(allergen405.empty());
    EXPECT_EQ(Dump(item),
              "ingredient [GroupData ["
              "Group groupID=200000 groupIsFolder=true groupName=Item Groups [Group groupID=10 "
              "groupIsFolder=false groupName=Recipes;];"
              "Group groupID=600000 groupIsFolder=true groupName=Allergens [Group groupFrenchText=" +
                  allergen405 + " groupID=405 groupIsFolder=false groupName=Tree Nuts groupSpanishText=" +
                  Group(405)->GetAllergenDescription(3) +
                  ";];"
                  // Created groups are top-level entries of the tree with a parent.
                  "Group groupID=600000 groupIsFolder=true groupName=Allergens [Group groupID=" +
                  std::to_string(userAllergen) +
                  " groupIsFolder=false groupName=Lupin;];"
                  "];]");

    // An item in no group writes an empty element.
    CXMLDataNode empty("recipe");
    ASSERT_TRUE(paths.WriteGroups(empty, {}));
    EXPECT_EQ(Dump(empty), "recipe [GroupData;]");

    // Without a connection nothing is written.
    CXMLGroupPaths unconnected;
    CXMLDataNode none("recipe");
    EXPECT_FALSE(unconnected.WriteGroups(none, {10}));
    EXPECT_TRUE(none.Children().empty());
}

TEST_P(XMLGroupPathsTest, ExistingGroupsAreFoundByNameInAnyCaseAndNothingIsCreated)
{
    const long before = Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo");
    EXPECT_EQ(Read({"ITEM GROUPS", "recipes"}), 10);
    // A nested group that exists under another parent is taken from there.
    EXPECT_EQ(Read({"Allergens", "Ingredients"}), 12);
    EXPECT_EQ(Read({"tree nuts"}), 405);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), before);
    EXPECT_TRUE(log.empty());

    // All paths of an item's GroupData, in order.
    CXMLDataNode item("ingredient");
    CXMLDataNode* data = item.AddChild(std::make_unique<CXMLDataNode>("GroupData"));
    data->AddChild(Path({"Item Groups", "Persons"}));
    data->AddChild(std::make_unique<CXMLDataNode>("Group")); // no name: ignored
    data->AddChild(Path({"Milk"}));
    EXPECT_EQ(paths.ReadGroups(item, "2.2.0", log), (std::vector<long>{13, 401}));
}

TEST_P(XMLGroupPathsTest, MissingGroupsAreCreatedBelowTheGroupFoundAbove)
{
    // Innermost group missing: made below the group one level up, with its type.
    const long old = Read({"Item Groups", "Retired Items", "Old Stuff"});
    ASSERT_GT(old, 0);
    EXPECT_EQ(Group(old)->GetParentKey(), 100);
    EXPECT_EQ(Group(old)->GetGroupType(), 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupTree WHERE ParentKey = 100 AND ChildKey = " +
                    std::to_wstring(old)),
              1);

    // A top-level group missing here goes below 200000, its child below it.
    auto element = Path({"Brand New", "Sub"});
    element->SetAttribute("groupIsFolder", true);
    long sub = -1;
    ASSERT_TRUE(paths.ReadGroup(*element, "2.2.0", sub, log));
    const CBaseFoodGroupInfo* subGroup = Group(sub);
    ASSERT_NE(subGroup, nullptr);
    const CBaseFoodGroupInfo* brandNew = Group(subGroup->GetParentKey());
    ASSERT_NE(brandNew, nullptr);
    EXPECT_EQ(brandNew->GetName(), "Brand New");
    EXPECT_EQ(brandNew->GetParentKey(), 200000);
    EXPECT_TRUE(brandNew->IsHeading());
    // Found again by name, whatever the case, without a second row.
    EXPECT_EQ(Read({"brand new"}), brandNew->GetKey());
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE Name = 'Brand New'"), 1);
    EXPECT_TRUE(log.empty());
}

TEST_P(XMLGroupPathsTest, TheFolderFlagIsReadOnlyFromFilesAfterVersion210)
{
    const struct
    {
        const char* version;
        const char* name;
        bool folder;
    } cases[] = {{"2.2.0", "Folder A", true}, {"2.1.0", "Folder B", false}, {"", "Folder C", false}};
    for (const auto& c : cases) {
        auto element = Path({c.name});
        element->SetAttribute("groupIsFolder", true);
        long key = -1;
        ASSERT_TRUE(paths.ReadGroup(*element, c.version, key, log)) << c.version;
        ASSERT_NE(Group(key), nullptr);
        EXPECT_EQ(Group(key)->IsHeading(), c.folder) << c.version;
    }
}

TEST_P(XMLGroupPathsTest, NewAllergenGroupsTakeTheirTextsFromTheFile)
{
    auto element = Path({"Allergens", "Lupin", "Lupin Flour"});
    element->FindFirstChild("Group")->SetAttribute("groupFrenchText", "Lupin (fr)");
    element->FindFirstChild("Group")->SetAttribute("groupSpanishText", "Altramuz");
    element->FindFirstChild("Group")->FindFirstChild("Group")->SetAttribute("groupSpanishText", "Harina");
    long flour = -1;
    ASSERT_TRUE(paths.ReadGroup(*element, "2.2.0", flour, log));
    const CBaseFoodGroupInfo* flourGroup = Group(flour);
    ASSERT_NE(flourGroup, nullptr);
    const CBaseFoodGroupInfo* lupin = Group(flourGroup->GetParentKey());
    ASSERT_NE(lupin, nullptr);
    EXPECT_EQ(lupin->GetParentKey(), 600000);
    EXPECT_EQ(lupin->GetGroupType(), 5);
    EXPECT_EQ(lupin->GetAllergenDescription(1), "Lupin");
    EXPECT_EQ(lupin->GetAllergenDescription(2), "Lupin (fr)");
    EXPECT_EQ(lupin->GetAllergenDescription(3), "Altramuz");
    // Its parent was appended to the top level, so it leads to the root too.
    EXPECT_EQ(flourGroup->GetAllergenDescription(1), "Lupin Flour");
    EXPECT_EQ(flourGroup->GetAllergenDescription(3), "Harina");
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UAllergenText WHERE GroupKey = " +
                    std::to_wstring(lupin->GetKey())),
              3);
    // A group below an ordinary group gets no texts.
    const long plain = Read({"Item Groups", "Plain"});
    EXPECT_EQ(Group(plain)->GetAllergenDescription(1), "");
}

// A group below a plain group is never shown in the tree (and the next
// export leaves it out): groups are created only below folders, and a path
// deeper than the bound creates nothing at all.
TEST_P(XMLGroupPathsTest, GroupsAreCreatedOnlyBelowFoldersAndPathsAreBounded)
{
    const long before = Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo");
    long key = -99;
    EXPECT_TRUE(paths.ReadGroup(*Path({"Item Groups", "Recipes", "Hidden"}), "2.2.0", key, log));
    EXPECT_EQ(key, -1);
    EXPECT_NE(log.find("The group \"Hidden\" was not created: \"Recipes\" is not a folder."),
              std::string::npos)
        << log;
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), before);

    std::vector<std::string> deep;
    for (int level = 1; level <= CXMLGroupPaths::kMaxGroupPathDepth + 1; ++level)
        deep.push_back("Level " + std::to_string(level));
    log.clear();
    key = -99;
    EXPECT_TRUE(paths.ReadGroup(*Path(deep), "2.2.0", key, log));
    EXPECT_EQ(key, -1);
    EXPECT_NE(log.find("is deeper than"), std::string::npos) << log;
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), before);

    // A path at the bound is taken; the groups it goes on below are folders,
    // also from a file that carries no folder flag.
    deep.pop_back();
    log.clear();
    key = -99;
    EXPECT_TRUE(paths.ReadGroup(*Path(deep), "2.1.0", key, log));
    ASSERT_GT(key, 0) << log;
    const CBaseFoodGroupInfo* innermost = Group(key);
    ASSERT_NE(innermost, nullptr);
    EXPECT_FALSE(innermost->IsHeading());
    ASSERT_NE(Group(innermost->GetParentKey()), nullptr);
    EXPECT_TRUE(Group(innermost->GetParentKey())->IsHeading());
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"),
              before + CXMLGroupPaths::kMaxGroupPathDepth);
}

TEST_P(XMLGroupPathsTest, IncompletePathsAndFailedSavesPutTheItemIntoNoGroup)
{
    // A nested Group without a name stops the path.
    auto element = Path({"Item Groups", "Recipes"});
    element->FindFirstChild("Group")->SetAttribute("groupName", "");
    long key = -1;
    EXPECT_FALSE(paths.ReadGroup(*element, "2.2.0", key, log));
    EXPECT_EQ(key, -1);
    CXMLDataNode unnamed("Group");
    EXPECT_FALSE(paths.ReadGroup(unnamed, "2.2.0", key, log));

    // A parent the tree does not hold: nothing is created.
    const long before = Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo");
    auto orphan = Path({"Orphan"});
    key = -1;
    EXPECT_FALSE(
        paths.ImportGroupPath(*orphan, vdk::GetBaseFoodGroupTree(), "Orphan", 123456, key, "2.2.0", log));
    EXPECT_EQ(key, -1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), before);

    // A save the database refuses (the name is taken in the group type by a
    // row the tree does not show) is added to the log, keeping what it held.
    conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) "
                   L"VALUES (2500000, 'Ghost', FALSE, 2)");
    log = "earlier line\n";
    key = -1;
    EXPECT_TRUE(paths.ReadGroup(*Path({"Item Groups", "Ghost"}), "2.2.0", key, log));
    EXPECT_EQ(key, -1);
    EXPECT_EQ(log.rfind("earlier line\n", 0), 0u);
    EXPECT_GT(log.size(), std::string("earlier line\n").size());

    // Without a connection nothing is read.
    CXMLGroupPaths unconnected;
    EXPECT_FALSE(unconnected.ReadGroup(*Path({"Recipes"}), "2.2.0", key, log));
}

TEST_P(XMLGroupPathsTest, AnyGroupCanBeWrittenAsAPathAfterAReload)
{
    // The handler loads the tree once; a tree emptied by someone else gives
    // no paths rather than a crash.
    CXMLDataNode item("ingredient");
    ASSERT_TRUE(paths.WriteGroups(item, {12}));
    EXPECT_TRUE(paths.IsGroupTreeLoaded());
    vdk::ClearPrimaryBasefoodGroup(true);
    CXMLDataNode again("ingredient");
    ASSERT_TRUE(paths.WriteGroups(again, {12}));
    EXPECT_EQ(Dump(again), "ingredient [GroupData;]");
}

KORVANA_ON_BOTH_BACKENDS(XMLGroupPathsTest);

// Stored parents that run in a circle must not hang the writer or the
// allergen test.
TEST(XMLGroupPathsCycleTest, CircularParentsEndTheWalk)
{
    vdk::CTreeItemArray tree;
    auto a = std::make_unique<CBaseFoodGroupInfo>(1, "A", true, 2);
    a->SetParentKey(2);
    auto b = std::make_unique<CBaseFoodGroupInfo>(2, "B", true, 2);
    b->SetParentKey(1);
    auto c = std::make_unique<CBaseFoodGroupInfo>(3, "C", false, 2);
    c->SetParentKey(3);
    tree.push_back(std::move(a));
    tree.push_back(std::move(b));
    tree.push_back(std::move(c));

    for (long key : {1L, 2L, 3L}) {
        EXPECT_FALSE(CXMLGroupPaths::IsUnderAllergenRoot(key, tree)) << key;
        CXMLDataNode groupData("GroupData");
        EXPECT_FALSE(CXMLGroupPaths::WriteGroupPath(groupData, nullptr, tree, key)) << key;
        EXPECT_TRUE(groupData.Children().empty());
    }
}

} // namespace
