// The "Groups" pages of the item editors over a database on both backends:
// which groups each kind of item is offered, the groups user items may not
// enter, the allergens' root that never shows, and the ticks written into the
// item.

#include "ShellTestSupport.h"

#include "app/BaseFoodGroupsPageXTP.h"
#include "app/GroupTreeCtrls.h"
#include "app/UlvoPropertySheetXTP.h"
#include "foodmodel/Ingredient.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Item Groups 200000 { 5 and 150 (the maker's), 10 Recipes, 12 Ingredients,
// 13 Persons, 2000030 } and Allergens 600000 { 401 }, of type 2 (the
// allergens' root here of type 2 so that only its key keeps it out);
// 2000040 { 2000031 } of type 1, 2000041 { 2000032 } of type 3, 2000042
// { 2000033 } of type 4.
class GroupPagesTest : public korvana::test::SchemaTest
{
protected:
    // The base fixture goes first because it supplies conn_, which the inserts below use. The
    // handlers and the groups must be in place before a test opens a page, since opening it reads
    // the groups and may report errors.
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A backend that is skipped gives the test nothing to fill, so the rest of the set-up is
        // left out. TearDown still runs then, and what it clears may not have been set.
        if (IsSkipped())
            return;
        // Each message box is answered with OK at once, so that a test does not stop at a dialog
        // waiting for a user.
        mfc::SetMessageBoxHandler([](mfc::MessageBoxRequest&) { return mfc::IDOK; });
        // Reported errors end up in the vector instead of on screen. Only the headline is kept,
        // which is what the tests compare. The lambda holds this, so TearDown must take it away
        // before the fixture is gone.
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message.headline); });
        CPersist::RegisterDatabaseProcedures();
        // The group tree is held outside the fixture and would carry over from an earlier test.
        // Clearing it makes the page read the rows inserted below.
        vdk::ClearPrimaryBasefoodGroup(true);
        // A parent of 0 marks a root. Parents stand before their children in the table, so the
        // parent's row is already there when the link that names it is inserted.
        const struct
        {
            int key;
            const wchar_t* name;
            bool heading;
            int type;
            int parent;
        } groups[] = {
            {200000, L"Item Groups", true, 2, 0},      {5, L"Maker five", false, 2, 200000},
            {150, L"Maker 150", false, 2, 200000},     {10, L"Recipes", false, 2, 200000},
            {12, L"Ingredients", false, 2, 200000},    {13, L"Persons", false, 2, 200000},
            {2000030, L"Ours", false, 2, 200000},      {600000, L"Allergens", true, 2, 0},
            {401, L"Milk", false, 2, 600000},          {2000040, L"Pantry", true, 1, 0},
            {2000031, L"Shelf", false, 1, 2000040},    {2000041, L"Clients", true, 3, 0},
            {2000032, L"Regulars", false, 3, 2000041}, {2000042, L"Secured", true, 4, 0},
            {2000033, L"Locked", false, 4, 2000042},
        };
        for (const auto& g : groups) {
            conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) "
                           L"VALUES (?, ?, ?, ?)",
                           {ado::Variant::FromI4(g.key), ado::Variant::FromString(g.name),
                            ado::Variant::FromBool(g.heading),
                            ado::Variant::FromI2(static_cast<short>(g.type))});
            // Only groups below another get a link: 5 is written with the pair (200000, 5), while
            // 200000 itself gets none and so becomes a root.
            if (g.parent != 0)
                conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (?, ?)",
                               {ado::Variant::FromI4(g.parent), ado::Variant::FromI4(g.key)});
        }
        SetSecurity(false);
    }
    // The tree and both handlers outlive a single test, so they are reset here, before the base
    // fixture ends. The error display has to go because it writes into this object's vector.
    void TearDown() override
    {
        vdk::ClearPrimaryBasefoodGroup(true);
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        mfc::SetMessageBoxHandler({});
        SchemaTest::TearDown();
    }
    // The old row is deleted first, so the table holds one settings row however often a test
    // switches security. The default access level stays 2; only the switch changes between cases.
    void SetSecurity(bool enabled)
    {
        conn_->Execute(L"DELETE FROM USecurity");
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, 2)",
                       {ado::Variant::FromBool(enabled)});
    }
    // The page on a sheet over the item, opened.
    struct OpenPage
    {
        std::unique_ptr<CBaseFoodPropertySheetXTP> sheet;
        CBaseFoodGroupsPageXTP* page;
    };
    // The caller keeps owning the page and the item; the sheet works with plain pointers to them,
    // so both must live until Close. The opener is set before the sheet is created, because the
    // page asks for its connection when it opens.
    OpenPage Open(std::unique_ptr<CBaseFoodGroupsPageXTP>& page, CBaseFoodInterface& item,
                  bool connected = true)
    {
        // With connected false the opener hands out a null connection, which is how the tests play
        // a missing database. The lambda holds its own copy, so it stays valid after this function
        // returns.
        _ConnectionPtr connection = connected ? conn_ : nullptr;
        page->SetConnectionOpener([connection] { return connection; });
        OpenPage open{std::make_unique<CBaseFoodPropertySheetXTP>(0, 0, &item, nullptr), page.get()};
        open.sheet->AddPage(page.get());
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns an OpenPage.
        EXPECT_TRUE(open.sheet->Create());
        // The sheet gets a size and is really shown, because the tests ask for isVisible and send
        // mouse presses to positions taken from the layout.
        open.sheet->resize(500, 500);
        open.sheet->show();
        return open;
    }
    // The page goes before the sheet, as in the editors.
    static void Close(OpenPage& open, std::unique_ptr<CBaseFoodGroupsPageXTP>& page)
    {
        // Taking the page out first leaves the sheet no pointer to a page that is about to be
        // destroyed. After the reset open.page dangles, and so do references to the page's tree.
        open.sheet->RemovePage(open.page);
        page.reset();
        open.sheet.reset();
    }
    // The iterator walks collapsed branches too, so this gives the keys the tree holds, not just
    // those on view. The cast is needed because the iterator takes a non-const tree. Being a set,
    // the result says nothing of order or duplicates.
    static std::set<int> Shown(const QTreeWidget& tree)
    {
        std::set<int> keys;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it)
            keys.insert(CCheckBoxTreeCtrl::ItemKey(*it));
        return keys;
    }
    // Copying into a set lets the tests compare the item's groups without depending on the order
    // in which ticks were written.
    static std::set<int> Groups(const CBaseFoodInterface& item)
    {
        CLongVector groups;
        item.GetGroups(groups);
        std::set<int> keys;
        for (int i = 0; i < groups.GetCount(); ++i)
            keys.insert(groups.GetAt(i));
        return keys;
    }
    static CLongVector Keys(std::initializer_list<int> keys)
    {
        CLongVector vector;
        for (int key : keys)
            vector.Add(key);
        return vector;
    }
    // The press lands in the middle of the row, not on the box. Scrolling comes first, since the
    // rectangle is in viewport coordinates and a row out of view could not be hit. A key that is
    // not in the tree fails the test but only leaves this helper; the calling test goes on.
    static void Press(CSelectGroupsTreeCtrl& tree, int key)
    {
        QTreeWidgetItem* item = tree.FindItemByKey(key);
        ASSERT_NE(item, nullptr) << key;
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }
    std::vector<std::string> errors;
};

TEST_P(GroupPagesTest, EachKindIsOfferedItsOwnGroupTypesAndNeverTheAllergens)
{
    // These show on each page tried below. 600000 and 401 are missing although they have type 2
    // like the rest, which shows that the allergens are kept out by key.
    const std::set<int> common{200000, 5, 150, 2000030};
    const auto with = [&common](std::initializer_list<int> more) {
        std::set<int> keys = common;
        keys.insert(more);
        return keys;
    };
    // The recipe page adds 10 and the type 1 branch, but neither 12 nor 13. The person page adds
    // 13 and takes the type 3 branch in place of type 1. With security on, the type 4 branch
    // 2000042 and 2000033 joins either page.
    const struct
    {
        const char* kind;
        bool security;
        std::set<int> shown;
    } cases[] = {
        {"recipe", false, with({10, 2000040, 2000031})},
        {"ingredient", false, with({12, 2000040, 2000031})},
        {"person", false, with({13, 2000041, 2000032})},
        {"recipe", true, with({10, 2000040, 2000031, 2000042, 2000033})},
        {"person", true, with({13, 2000041, 2000032, 2000042, 2000033})},
    };
    for (const auto& c : cases) {
        // The switch is set before the page is made and opened, so the page meets the setting of
        // its own case.
        SetSecurity(c.security);
        std::unique_ptr<CBaseFoodGroupsPageXTP> page;
        const std::string kind = c.kind;
        if (kind == "recipe")
            page = std::make_unique<CRecipeGroupsPageXTP>();
        else if (kind == "ingredient")
            page = std::make_unique<CIngredientGroupsPageXTP>();
        else
            page = std::make_unique<CPersonGroupsPageXTP>();
        // The same ingredient serves all the cases: what is offered follows from the class of the
        // page, not from the item.
        CIngredient item(2000100, 1, 1);
        OpenPage open = Open(page, item);
        EXPECT_EQ(Shown(*page->GetTree()), c.shown) << kind << " security " << c.security;
        EXPECT_EQ(page->GetGroupTypes().HasKey(4), c.security) << kind;
        EXPECT_TRUE(page->GetTree()->topLevelItem(0)->isExpanded());
        EXPECT_FALSE(open.sheet->findChild<QWidget*>("IDC_ITEM_GROUPS_EDIT")->isVisible());
        if (kind == "person") {
            const auto* person = static_cast<CPersonGroupsPageXTP*>(page.get());
            // Searching backwards from position 0 can match only at the start, so this tests a
            // prefix and leaves the rest of the text open.
            EXPECT_EQ(person->GetDescription().rfind("You can associate the Person to a group", 0), 0u);
        }
        Close(open, page);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_P(GroupPagesTest, ReservedGroupsAreOutOfReachForUserItemsOnly)
{
    // 3 unticked and disabled, 4 ticked and disabled, 1 and 2 enabled.
    const struct
    {
        const char* what;
        int key;
        int ulvoCode;
        bool readOnly;
        // The expected state of groups 5, 150, 10 and 2000030. The item is in 5 alone, so 5 is the
        // one ticked: 4 where it is out of reach, 2 where it can be changed. The read-only rows
        // disable all four, whoever the item belongs to.
        int five, hundredFifty, recipes, ours;
    } cases[] = {
        {"user item", 2000100, 0, false, 4, 3, 1, 1},
        {"maker's item", 500, 1, false, 2, 1, 1, 1},
        {"read-only maker's item", 500, 1, true, 4, 3, 3, 3},
        {"read-only user item", 2000100, 0, true, 4, 3, 3, 3},
    };
    for (const auto& c : cases) {
        CIngredient item(c.key, 1, 1);
        item.SetUlvoCode(c.ulvoCode);
        item.SetGroups(Keys({5}));
        // The expected states rest on the item counting as the maker's or the user's, so a wrong
        // kind stops the test here instead of showing up as a puzzling state.
        ASSERT_EQ(item.IsUlvoItem(), c.ulvoCode != 0) << c.what;
        std::unique_ptr<CBaseFoodGroupsPageXTP> page = std::make_unique<CRecipeGroupsPageXTP>(c.readOnly);
        OpenPage open = Open(page, item);
        CSelectGroupsTreeCtrl& tree = *page->GetTree();
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(5)), c.five) << c.what;
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(150)), c.hundredFifty) << c.what;
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(10)), c.recipes) << c.what;
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(2000030)), c.ours) << c.what;
        // A press on a disabled group changes nothing in the item.
        Press(tree, 150);
        Press(tree, 5);
        // With both groups enabled the presses take {5} to {5, 150} and then to {150}. With both
        // disabled the item keeps {5}. The state of 150 decides, since 5 and 150 are enabled or
        // disabled together in each row.
        const std::set<int> expected = c.hundredFifty == 3 ? std::set<int>{5} : std::set<int>{150};
        EXPECT_EQ(Groups(item), expected) << c.what;
        Close(open, page);
    }
}

TEST_P(GroupPagesTest, TicksAreWrittenIntoTheItemAsTheyChange)
{
    CIngredient item(2000100, 1, 1);
    item.SetGroups(Keys({5}));
    // The page is made under its own class and then handed to a base pointer, as Open and Close
    // expect. The reference stays good, because the move passes on ownership and not the object.
    auto owned = std::make_unique<CIngredientGroupsPageXTP>();
    CIngredientGroupsPageXTP& groupsPage = *owned;
    EXPECT_TRUE(groupsPage.RefreshPage()) << "nothing to reload before the page opened";
    std::unique_ptr<CBaseFoodGroupsPageXTP> page = std::move(owned);
    int modified = 0;
    // The handler is set before the page opens, so a change reported merely by filling the tree
    // would be counted too and spoil the 1 expected after the first press.
    page->SetModifiedHandler([&modified] { ++modified; });
    OpenPage open = Open(page, item);
    CSelectGroupsTreeCtrl& tree = *page->GetTree();

    Press(tree, 2000030);
    // Group 5 is out of reach for this user item but ticked, so it must survive when the ticks are
    // written back.
    EXPECT_EQ(Groups(item), (std::set<int>{5, 2000030}));
    EXPECT_EQ(modified, 1);
    // The space bar acts on the current item, so 12 is made current first.
    tree.setCurrentItem(tree.FindItemByKey(12));
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(Groups(item), (std::set<int>{5, 12, 2000030})) << "the space bar ticks too";
    Press(tree, 2000030);
    EXPECT_EQ(Groups(item), (std::set<int>{5, 12}));
    // One report for each change: the first press, the space bar and the press that unticks
    // 2000030.
    EXPECT_EQ(modified, 3);
    Press(tree, 200000);
    EXPECT_EQ(modified, 3) << "a heading has no box";

    // The item changed elsewhere with as many groups as the tree holds: the
    // page keeps its hands off until the count differs.
    item.SetGroups(Keys({12, 2000031}));
    // The tree still has 5 and 12 ticked, the item now has 12 and 2000031: two against two, so
    // nothing is written. Writing here would put 5 back and lose 2000031.
    page->OnTreeChanged();
    EXPECT_EQ(Groups(item), (std::set<int>{12, 2000031}));
    EXPECT_EQ(modified, 3);

    // Reloading shows the item's ticks; the reserved group, not the item's
    // any more, stays out of reach: a tick on it the save would drop.
    EXPECT_TRUE(page->RefreshPage());
    // The rows are looked up again by key, so the test does not depend on row pointers from before
    // the reload.
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(2000031)), 2);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(5)), 3);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    Close(open, page);
}

// Without the database the page says so, once, in place of the tree and
// changes nothing in the item; shown again once the database answers, it
// reads the tree and offers it.
TEST_P(GroupPagesTest, WithoutADatabaseThePageSaysSoChangesNothingAndReadsTheTreeWhenShownAgain)
{
    for (const char* kind : {"person", "recipe", "ingredient"}) {
        SCOPED_TRACE(kind);
        // Each kind opens a page of its own, so the one error expected below must not be mixed
        // with that of the kind before.
        errors.clear();
        CIngredient item(2000100, 1, 1);
        item.SetGroups(Keys({2000030}));
        std::unique_ptr<CBaseFoodGroupsPageXTP> page;
        if (std::string(kind) == "person")
            page = std::make_unique<CPersonGroupsPageXTP>();
        else if (std::string(kind) == "recipe")
            page = std::make_unique<CRecipeGroupsPageXTP>();
        else
            page = std::make_unique<CIngredientGroupsPageXTP>();
        OpenPage open = Open(page, item, false);
        EXPECT_FALSE(page->IsTreeRead());
        EXPECT_EQ(page->GetTree()->topLevelItemCount(), 0);
        EXPECT_FALSE(page->GetTree()->isVisible());
        // The notice is found by its object name through the sheet, which reaches the page's
        // children as well.
        auto* unread = open.sheet->findChild<QWidget*>(QStringLiteral("groupsUnread"));
        ASSERT_NE(unread, nullptr);
        EXPECT_TRUE(unread->isVisible());
        EXPECT_EQ(errors, std::vector<std::string>{"Failed to read the groups."});
        // The unread tree has no ticks while the item has one group. The counts differ, so without
        // a check that the tree was read, this call would empty the item's groups.
        page->OnTreeChanged();
        // A refresh (after a save) fills no tree that was not read.
        page->RefreshPage();
        EXPECT_EQ(page->GetTree()->topLevelItemCount(), 0);
        EXPECT_EQ(Groups(item), (std::set<int>{2000030}));

        // The database back, the page shown again.
        page->SetConnectionOpener([this] { return conn_; });
        // Activating the page is what starts the second attempt; replacing the opener alone reads
        // nothing that the test relies on.
        ASSERT_TRUE(page->OnSetActive());
        EXPECT_TRUE(page->IsTreeRead());
        EXPECT_TRUE(page->GetTree()->isVisible());
        EXPECT_FALSE(unread->isVisible());
        // The tick comes from the item, whose group came through the failed attempt unchanged.
        EXPECT_TRUE(page->GetTree()->IsKeyChecked(2000030));
        Press(*page->GetTree(), 2000030);
        // Unticking the only group leaves an empty set, which shows that the page writes into the
        // item again once its tree is read.
        EXPECT_EQ(Groups(item), std::set<int>{});
        // Still only the first failure: the successful read adds no report.
        EXPECT_EQ(errors.size(), 1u);
        Close(open, page);
    }
}

// The tests above take the backend as a parameter and run only once they are instantiated.
KORVANA_ON_BOTH_BACKENDS(GroupPagesTest);

} // namespace
