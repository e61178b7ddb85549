// The group and HACCP trees: folder pictures that follow the ticks below
// them, boxes that a press ticks where each tree says, the read-only trees,
// the groups each kind of tree leaves out, and the maintenance trees' root
// items.

#include "ShellTestSupport.h"

#include "app/AllergenTreeCtrls.h"
#include "app/GroupTreeCtrls.h"
#include "app/ShellBitmaps.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/BitmapResources.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"
#include "tests/support/TestDatabase.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <vector>

namespace {

using korvana::test::Backend;

// The text colour expected of the user's own entries, such as 2000005 and 2000020, and of no other
// entry checked here.
const QColor kUserBlue(0, 0, 198);

// HACCP: 100 "Receiving" { 101 "Check temperature", 102 "Storage" { 103 "Label",
// 2000005 "Our own check" } }, 200 "Cooking".
class HACCPTreeTest : public ShellTest
{
protected:
    // The tree is put together from the leaves upwards, so Storage already has its children when
    // it goes into Receiving, and Receiving is complete when it is handed over. The tree controls
    // under test then fill themselves from this shared tree.
    void SetUp() override
    {
        ShellTest::SetUp();
        CHACCPInfo receiving(100, "Receiving", true, 1);
        receiving.AddChild(CHACCPInfo(101, "Check temperature", false, 1));
        CHACCPInfo storage(102, "Storage", true, 1);
        storage.AddChild(CHACCPInfo(103, "Label", false, 1));
        storage.AddChild(CHACCPInfo(2000005, "Our own check", false, 1));
        receiving.AddChild(storage);
        vdk::AddHACCPInfo(receiving);
        vdk::AddHACCPInfo(CHACCPInfo(200, "Cooking", false, 1));
    }
    // The HACCP tree is shared state that outlives the fixture. Left in place, its entries would
    // still be there when the next test adds its own.
    void TearDown() override
    {
        vdk::ClearHACCPTree();
        ShellTest::TearDown();
    }
    static CLongVector Keys(std::initializer_list<int> keys)
    {
        CLongVector vector;
        for (int key : keys) {
            vector.Add(key);
        }
        return vector;
    }
    // A press on the item's box, or on its text.
    static void Press(QTreeWidget& tree, QTreeWidgetItem* item, bool onBox)
    {
        // The row must be in view before its rectangle is taken, as the click goes to viewport
        // coordinates.
        tree.scrollToItem(item);
        const QRect rect = tree.visualItemRect(item);
        // The box is taken to stand at the left of the row: with a left edge at 20 the press falls
        // at 28. The other point lies 40 pixels right of the middle, well away from the box.
        const QPoint point =
            onBox ? QPoint(rect.left() + 8, rect.center().y()) : rect.center() + QPoint(40, 0);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
    }
};

// The leaves' pictures stand beside the check boxes of the selection trees:
// each must be drawn, in colour, and look like no check box.
TEST(TreePictures, LeavesShowTheirOwnPicturesAndNoCheckBox)
{
    // The bitmaps must be registered before they can be loaded by their resource numbers.
    RegisterShellBitmaps();
    const QImage folders = mfc::LoadBitmapResource(IDB_FOLDERS);
    const QImage boxes = mfc::LoadBitmapResource(IDB_CHKBOXS);
    // Seven pictures of 16 by 16 side by side make a strip 112 wide. Any other size would make the
    // cuts below fall across pictures, so the test stops here.
    ASSERT_EQ(folders.size(), QSize(7 * 16, 16));
    // Picture 2, for example, is the square that starts at x = 32.
    const auto picture = [](const QImage& strip, int index) { return strip.copy(index * 16, 0, 16, 16); };
    const auto count = [](const QImage& image, const std::function<bool(const QColor&)>& test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        }
        return n;
    };
    // Pixels of this colour count as background. The colour test must leave them out by name,
    // because pure green is fully saturated and would pass as colour.
    const QColor mask(0, 255, 0);
    const QImage unticked = picture(boxes, 1);
    struct Case
    {
        const char* name;
        int index;
    };
    for (const Case& c : std::vector<Case>{
             {"group leaf", 0}, {"HACCP leaf", kHACCPLeafImage}, {"allergen leaf", kAllergenLeafImage}}) {
        SCOPED_TRACE(c.name);
        const QImage leaf = picture(folders, c.index);
        // A picture has 256 pixels; more than 40 of them must differ from the background, so an
        // empty square fails.
        EXPECT_GT(count(leaf, [&](const QColor& pixel) { return pixel != mask; }), 40) << "drawn";
        // Saturation runs from 0 to 255 in Qt, and greys have 0. More than ten pixels above 80
        // therefore rule out a picture drawn only in black, white and grey.
        EXPECT_GT(
            count(leaf, [&](const QColor& pixel) { return pixel != mask && pixel.hsvSaturation() > 80; }), 10)
            << "in colour, unlike a box";
        EXPECT_NE(leaf, unticked);
    }
    EXPECT_NE(picture(folders, kHACCPLeafImage), picture(folders, kAllergenLeafImage));
}

TEST_F(HACCPTreeTest, FolderPicturesFollowTheTicksBelowThem)
{
    CSelectHACCPTreeCtrl tree;
    // Setting the keys also fills the tree, which is why the rows can be looked up straight away
    // without a call to InitTree.
    tree.SetCheckedKeys(Keys({101, 103}));
    // These pointers are used to the end of the test: expanding and toggling change the rows in
    // place and do not rebuild them.
    QTreeWidgetItem* receiving = tree.FindItemByKey(100);
    QTreeWidgetItem* storage = tree.FindItemByKey(102);
    QTreeWidgetItem* label = tree.FindItemByKey(103);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(tree.ItemImage(receiving), tree.ClosedMarkedFolder()) << "a folder with a ticked leaf inside";
    EXPECT_EQ(tree.ItemImage(tree.FindItemByKey(200)), kHACCPLeafImage);
    // The control's own state and Qt's check state are kept side by side, so both are checked: 2
    // goes with Qt::Checked.
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(label), 2);
    EXPECT_EQ(label->checkState(0), Qt::Checked);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(2000005)), 1);
    // Expanding and collapsing swap the open and closed pictures but must keep the mark, since 103
    // inside is still ticked.
    storage->setExpanded(true);
    EXPECT_EQ(tree.ItemImage(storage), tree.OpenMarkedFolder());
    storage->setExpanded(false);
    EXPECT_EQ(tree.ItemImage(storage), tree.ClosedMarkedFolder());

    // Unticking the only ticked leaf of Storage opens its folder unmarked;
    // Receiving still holds a ticked leaf and keeps its mark.
    tree.ToggleCheck(label);
    EXPECT_FALSE(tree.IsKeyChecked(103));
    // Storage was collapsed just before, yet it now has the open picture: a toggle gives the
    // folders above the leaf their open form. Receiving changes from closed to open in the same
    // way, and stays marked because of 101.
    EXPECT_EQ(tree.ItemImage(storage), tree.OpenFolder());
    EXPECT_EQ(tree.ItemImage(receiving), tree.OpenMarkedFolder());
    tree.ToggleCheck(tree.FindItemByKey(101));
    // 101 was the last tick below Receiving, so its mark goes as well.
    EXPECT_EQ(tree.ItemImage(receiving), tree.OpenFolder());
    EXPECT_EQ(tree.GetCheckedCount(), 0);
    tree.ToggleCheck(tree.FindItemByKey(2000005));
    // One tick on 2000005 marks Storage and also Receiving two levels up, so the change has to
    // travel along the whole chain of parents.
    EXPECT_EQ(tree.ItemImage(storage), tree.OpenMarkedFolder());
    EXPECT_EQ(tree.ItemImage(receiving), tree.OpenMarkedFolder());
    EXPECT_EQ(tree.GetCheckedKey(0), 2000005);
}

TEST_F(HACCPTreeTest, SelectionTreeTicksOnlyThroughTheBox)
{
    CSelectHACCPTreeCtrl tree;
    // A size, expanded folders and a shown window give the rows real positions, without which the
    // presses would miss them.
    tree.resize(400, 300);
    // An empty list still fills the tree, only without ticks.
    tree.SetCheckedKeys({});
    tree.expandAll();
    tree.show();
    QTreeWidgetItem* cooking = tree.FindItemByKey(200);
    Press(tree, cooking, false);
    EXPECT_FALSE(tree.IsKeyChecked(200)) << "a press on the text only selects";
    // The press did reach the row: it became current although nothing was ticked. Without this
    // check, a click that missed would pass as well.
    EXPECT_EQ(tree.currentItem(), cooking);
    Press(tree, cooking, true);
    EXPECT_TRUE(tree.IsKeyChecked(200)) << "a press on the box ticks";
    tree.setCurrentItem(tree.FindItemByKey(101));
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_TRUE(tree.IsKeyChecked(101)) << "so does the space bar";
    tree.setCurrentItem(tree.FindItemByKey(100));
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_FALSE(tree.IsKeyChecked(100)) << "folders have no box";
}

TEST_F(HACCPTreeTest, ReadOnlyTreeShowsDisabledBoxesThatNeverToggle)
{
    // The first argument makes the tree read-only. The boxes are still drawn, in the disabled
    // states 3 (unticked) and 4 (ticked).
    CSelectHACCPTreeCtrl tree(true, nullptr);
    tree.resize(400, 300);
    tree.SetCheckedKeys(Keys({103}));
    tree.expandAll();
    tree.show();
    QTreeWidgetItem* label = tree.FindItemByKey(103);
    QTreeWidgetItem* cooking = tree.FindItemByKey(200);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(label), 4);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(cooking), 3);
    // Mouse, space bar and a direct ToggleCheck are each tried, so a guard in only one of these
    // ways in would not be enough. The mouse goes for the unticked row, the other two for the
    // ticked one.
    Press(tree, cooking, true);
    tree.setCurrentItem(label);
    QTest::keyClick(&tree, Qt::Key_Space);
    tree.ToggleCheck(label);
    // Comparing the lists as text shows both sets of keys when the test fails.
    EXPECT_EQ(tree.GetCheckedKeys().ToString(), Keys({103}).ToString());
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(label), 4);
}

TEST_F(HACCPTreeTest, MaintenanceTreeHangsEverythingBelowOneRootWithoutBoxes)
{
    CModifyDatabaseHACCPTreeCtrl tree;
    // 103 is given as ticked on purpose: it would mark the folders above it in a selection tree,
    // while here folder 100 must keep its plain picture.
    tree.SetCheckedKeys(Keys({103}));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "HACCP");
    // The root stands for no HACCP entry and has key 0, so code that takes keys from this tree
    // must expect 0 for it.
    EXPECT_EQ(CCheckBoxTreeCtrl::ItemKey(root), 0);
    EXPECT_TRUE(root->isExpanded());
    // Receiving and Cooking, which are top-level rows in the selection tree, hang below the root
    // here.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(tree.ItemImage(tree.FindItemByKey(100)), tree.ClosedFolder()) << "never marked";
    QTreeWidgetItem* own = tree.FindItemByKey(2000005);
    EXPECT_EQ(own->foreground(0).color(), kUserBlue) << "user items in blue";
    EXPECT_NE(root->foreground(0).color(), kUserBlue);
    EXPECT_NE(tree.FindItemByKey(103)->foreground(0).color(), kUserBlue);
    QTreeWidgetItem* cooking = tree.FindItemByKey(200);
    // Qt draws a check box only where the row has a value for this role, so an empty value means
    // there is no box, not an unticked one.
    EXPECT_EQ(cooking->data(0, Qt::CheckStateRole), QVariant()) << "no boxes";
    // Both the toggle and the click handler are called directly, since either could tick a row
    // that has no box to press.
    tree.ToggleCheck(cooking);
    tree.OnItemClicked(cooking, QPoint());
    EXPECT_FALSE(tree.IsKeyChecked(200));
}

// Groups: 1 "Foods" { 10 "Recipes", 12 "Ingredients", 13 "Persons", 2000020 "Ours" (type 2) },
// 3 "Other" { 30 (type 1), 31 (type 2) }.
class GroupTreeTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        vdk::ClearPrimaryBasefoodGroup(true);
        // The leaf is returned as a pointer to the base class, because the arrays below hold that
        // type for AddChild.
        auto leaf = [](int key, const char* name, int type) {
            return std::unique_ptr<CTreeItemInfo>(
                std::make_unique<CBaseFoodGroupInfo>(key, name, false, type));
        };
        auto foods = std::make_unique<CBaseFoodGroupInfo>(1, "Foods", true, 2);
        // AddChild is given named pointers, not temporaries, so the children are kept in an array
        // first and added one by one.
        std::unique_ptr<CTreeItemInfo> foodGroups[] = {leaf(10, "Recipes", 2), leaf(12, "Ingredients", 2),
                                                       leaf(13, "Persons", 3), leaf(2000020, "Ours", 2)};
        for (auto& child : foodGroups) {
            foods->AddChild(child);
        }
        auto other = std::make_unique<CBaseFoodGroupInfo>(3, "Other", true, 2);
        std::unique_ptr<CTreeItemInfo> otherGroups[] = {leaf(30, "Type one", 1), leaf(31, "Type two", 2)};
        for (auto& child : otherGroups) {
            other->AddChild(child);
        }
        // Each heading is handed over only once its children are in it, as the move leaves the
        // local pointer empty.
        vdk::AddBaseFoodGroup(std::move(foods));
        vdk::AddBaseFoodGroup(std::move(other));
    }
    void TearDown() override
    {
        vdk::ClearPrimaryBasefoodGroup(true);
        ShellTest::TearDown();
    }
    // Gives the keys of all rows, including those in collapsed folders, so the tests need not
    // expand the tree first.
    static std::set<int> Shown(const QTreeWidget& tree)
    {
        std::set<int> keys;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
            keys.insert(CCheckBoxTreeCtrl::ItemKey(*it));
        }
        return keys;
    }
};

TEST_F(GroupTreeTest, KindFlagsLeaveOutTheGroupsOfOtherKinds)
{
    // With 0 nothing is left out. 4 keeps 12 and drops 10 and 13; 14, which is 8 + 4 + 2, keeps 10
    // as well as 12 and drops 13; 1 keeps 13 and drops 10 and 12. The flags touch only these three
    // keys: 2000020, 30 and 31 show in each row.
    const struct
    {
        int flags;
        std::set<int> shown;
    } cases[] = {
        {0, {1, 10, 12, 13, 2000020, 3, 30, 31}},
        {14, {1, 10, 12, 2000020, 3, 30, 31}},
        {1, {1, 13, 2000020, 3, 30, 31}},
        {4, {1, 12, 2000020, 3, 30, 31}},
    };
    for (const auto& c : cases) {
        CSelectGroupsTreeCtrl tree(false, c.flags, false);
        tree.InitTree();
        EXPECT_EQ(Shown(tree), c.shown) << "flags " << c.flags;

        CModifyDatabaseGroupsTreeCtrl maintenance;
        // The mask is set before InitTree, because the rows are chosen while the tree is being
        // filled.
        maintenance.SetDocumentKindMask(c.flags);
        maintenance.InitTree();
        std::set<int> withRoot = c.shown;
        // The maintenance tree must leave out the same groups as the selection tree; it differs
        // only by its root, which has key 0.
        withRoot.insert(0);
        EXPECT_EQ(Shown(maintenance), withRoot) << "flags " << c.flags;
    }
}

TEST_F(GroupTreeTest, PressAnywhereTicksALeafButNeverAFolder)
{
    CSelectGroupsTreeCtrl tree(false, 0, false);
    tree.resize(400, 300);
    tree.SetCheckedKeys({});
    tree.expandAll();
    tree.show();
    QTreeWidgetItem* ours = tree.FindItemByKey(2000020);
    EXPECT_EQ(tree.ItemImage(ours), 0) << "leaves show the first picture beside their box";
    EXPECT_EQ(ours->foreground(0).color(), kUserBlue);
    const QRect rect = tree.visualItemRect(ours);
    // The press falls right of the row's middle, away from the box, and still ticks. The same
    // press in the HACCP selection tree only selects.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
    EXPECT_TRUE(tree.IsKeyChecked(2000020));
    EXPECT_EQ(tree.currentItem(), ours);
    EXPECT_EQ(tree.ItemImage(tree.FindItemByKey(1)), tree.OpenMarkedFolder());
    QTreeWidgetItem* other = tree.FindItemByKey(3);
    tree.OnItemClicked(other, QPoint());
    // State 0 means the row has no box at all, unlike 1, which is an empty box. The count of 1 is
    // the earlier tick on 2000020.
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(other), 0);
    EXPECT_EQ(tree.GetCheckedCount(), 1);
}

TEST_F(GroupTreeTest, ReadOnlyGroupTreeDisablesEveryLeaf)
{
    CLongVector checked;
    checked.Add(30);
    // The first argument makes the tree read-only, as with the HACCP tree.
    CSelectGroupsTreeCtrl tree(true, 0, false);
    tree.SetCheckedKeys(checked);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(30)), 4);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(10)), 3);
    // The handler is called for an unticked and for a ticked leaf, so that neither adding nor
    // removing a tick gets through.
    tree.OnItemClicked(tree.FindItemByKey(10), QPoint());
    tree.OnItemClicked(tree.FindItemByKey(30), QPoint());
    EXPECT_EQ(tree.GetCheckedKeys().ToString(), checked.ToString());
}

TEST_F(GroupTreeTest, MaintenanceTreeHasOneRootAndNoBoxes)
{
    CModifyDatabaseGroupsTreeCtrl tree;
    // A mask of 0 leaves out no group, so 31 is sure to be found below.
    tree.SetDocumentKindMask(0);
    tree.InitTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "Groups");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree.ItemImage(root), tree.OpenFolder());
    QTreeWidgetItem* leaf = tree.FindItemByKey(31);
    EXPECT_EQ(leaf->data(0, Qt::CheckStateRole), QVariant());
    tree.ToggleCheck(leaf);
    // The toggle is refused without an error, and the count shows that no tick was stored behind
    // the missing box.
    EXPECT_EQ(tree.GetCheckedCount(), 0);
}

// The user's group permissions, read from the database on both backends.
class GroupTreePermissions : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        vdk::ClearPrimaryBasefoodGroup(true);
        auto heading = std::make_unique<CBaseFoodGroupInfo>(3, "Other", true, 2);
        // One leaf for each of the types 1, 2 and 3: 30, 31 and 32, named G30 and so on. Which of
        // them shows then tells which type a permission let through.
        for (auto [key, type] : {std::pair{30, 1}, std::pair{31, 2}, std::pair{32, 3}}) {
            std::unique_ptr<CTreeItemInfo> leaf =
                std::make_unique<CBaseFoodGroupInfo>(key, "G" + std::to_string(key), false, type);
            heading->AddChild(leaf);
        }
        vdk::AddBaseFoodGroup(std::move(heading));
        // The whole message is kept here. The lambda writes into this object, so TearDown must
        // take it away before the fixture is gone.
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message); });
    }
    void TearDown() override
    {
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        vdk::ClearPrimaryBasefoodGroup(true);
        SchemaTest::TearDown();
    }
    // A new tree is made for each call, so each call meets the security settings as they stand at
    // that moment.
    std::set<int> ShownWithPermissions()
    {
        CSelectGroupsTreeCtrl tree(0);
        // The connection has to be there before InitTree, which needs the permissions to decide
        // which groups go into the tree.
        tree.SetConnection(conn_);
        tree.InitTree();
        std::set<int> keys;
        for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
            keys.insert(CCheckBoxTreeCtrl::ItemKey(*it));
        }
        return keys;
    }
    std::vector<CErrorMessage> errors;
};

TEST_P(GroupTreePermissions, BlockedGroupsAreLeftOutUnlessTheirTypeIsShared)
{
    // No settings row: the failure is reported and the tree shows everything.
    EXPECT_EQ(ShownWithPermissions(), (std::set<int>{3, 30, 31, 32}));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].headline, "Failed to retrieve database security settings.");

    // Security is off, so the default level 0 has no effect yet. This row stays for the rest of
    // the test and is changed step by step, which makes the order of the statements matter.
    conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, 0)",
                   {ado::Variant::FromBool(false)});
    EXPECT_EQ(ShownWithPermissions(), (std::set<int>{3, 30, 31, 32})) << "security off";
    conn_->Execute(L"UPDATE USecurity SET IsEnabled = ?", {ado::Variant::FromBool(true)});
    // Switching security on brings level 0 into force: only 31, of type 2, goes. The heading 3 is
    // of type 2 too, but stays.
    EXPECT_EQ(ShownWithPermissions(), (std::set<int>{3, 30, 32})) << "blocked by default: types 1 and 3 stay";
    conn_->Execute(L"UPDATE USecurity SET DefaultAccessLevel = 1");
    EXPECT_EQ(ShownWithPermissions(), (std::set<int>{3, 30, 31, 32})) << "read-only by default";
    // At -1 even the shared types 1 and 3 go, and the heading is left standing without children.
    conn_->Execute(L"UPDATE USecurity SET DefaultAccessLevel = -1");
    EXPECT_EQ(ShownWithPermissions(), (std::set<int>{3})) << "no access by default";
    // The one report dates from the first call, when there was no settings row; the later calls
    // found one and added nothing.
    EXPECT_EQ(errors.size(), 1U);
}

// Each test of the fixture runs once for SQLite and once for PostgreSQL, and the last argument
// supplies the function that names the runs.
INSTANTIATE_TEST_SUITE_P(Backends, GroupTreePermissions,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
