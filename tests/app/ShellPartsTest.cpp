// The allergen trees, pictures measured in inches, the list drag cursors, the
// sheet's picture pane, and the don't-show-again list kept in the user's
// settings.

#include "ShellTestSupport.h"

#include "app/AllergenTreeCtrls.h"
#include "app/ControlHelpers.h"
#include "app/ListDragDrop.h"
#include "app/StopShowDialogs.h"
#include "app/UlvoBitmap.h"
#include "app/UlvoPropertyPages.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "resources/resource.h"
#include "settings/KorvanaPreferences.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// ---- Allergen trees -------------------------------------------------------------

// Allergens 600000 { 600002 Peanuts, 600001 Milk, 600010 "Tree Nuts" { 600011 Almonds }, 600003 egg }.
class AllergenTreeTest : public ShellTest
{
protected:
    // The allergen groups are put into a tree outside the fixture, so the trees under test find
    // them by themselves. TearDown must clear it, or the next test would add a second root.
    void SetUp() override
    {
        ShellTest::SetUp();
        // A leaf without a description, such as "egg", is shown by its name. The result is typed
        // as a pointer to the base class because AddChild takes a reference to exactly that type.
        auto leaf = [](int key, const char* name, const char* description) {
            auto group = std::make_unique<CBaseFoodGroupInfo>(key, name, false,
                                                              CBaseFoodGroupInfo::kAllergenGroupType);
            if (description != nullptr) {
                group->SetAllergenDescription(1, description);
            }
            return std::unique_ptr<CTreeItemInfo>(std::move(group));
        };
        auto root = std::make_unique<CBaseFoodGroupInfo>(600000, "Allergens", true, 5);
        auto nuts = std::make_unique<CBaseFoodGroupInfo>(600010, "Tree Nuts", true, 5);
        std::unique_ptr<CTreeItemInfo> almonds = leaf(600011, "almond", "Almonds");
        nuts->AddChild(almonds);
        // Peanuts stand before Milk on purpose, so that a tree left unsorted would fail the checks
        // of the order.
        std::unique_ptr<CTreeItemInfo> children[] = {leaf(600002, "peanut", "Peanuts"),
                                                     leaf(600001, "milk", "Milk"), std::move(nuts),
                                                     leaf(600003, "egg", nullptr)};
        for (auto& child : children) {
            root->AddChild(child);
        }
        vdk::AddAllergenGroup(std::move(root));
    }
    void TearDown() override
    {
        vdk::ClearAllergenGroupTree();
        ShellTest::TearDown();
    }
    // Lists the direct children and does not go into folders, so "Almonds" does not appear among
    // the texts of the root.
    static QStringList Texts(const QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i) {
            texts << item->child(i)->text(0);
        }
        return texts;
    }
};

TEST_F(AllergenTreeTest, SelectionTreeNamesSortsAndTicksAllergens)
{
    CSelectAllergensTreeCtrl tree;
    CLongVector checked;
    checked.Add(600011);
    // Setting the keys also builds the tree, so this has to come before the items are looked up.
    tree.SetCheckedKeys(checked);
    QTreeWidgetItem* root = tree.FindItemByKey(600000);
    ASSERT_NE(root, nullptr);
    // The folder splits the leaves into runs. Peanuts and Milk change places before "Tree Nuts",
    // while "egg" stays after it as a run of its own.
    EXPECT_EQ(Texts(root), (QStringList{"Milk", "Peanuts", "Tree Nuts", "egg"}))
        << "leaves by their English description, sorted between the folders that stay in place";
    QTreeWidgetItem* nuts = tree.FindItemByKey(600010);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(nuts->isExpanded());
    EXPECT_EQ(tree.ItemImage(tree.FindItemByKey(600001)), kAllergenLeafImage);
    // The states used in these tests are 2 for a ticked leaf, 1 for an unticked one and 0 for an
    // item without a box, such as a folder.
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(600011)), 2);

    // Real presses: the box ticks and unticks; a press on the name or with
    // the right button only selects; the space bar ticks the current leaf.
    tree.resize(400, 400);
    tree.show();
    QTreeWidgetItem* milk = tree.FindItemByKey(600001);
    const QRect row = tree.visualItemRect(milk);
    QPoint box;
    // The place of the box depends on the style and the indentation, so it is searched for from
    // the left edge of the row. The 3 pixels added put the press inside the box and not on its
    // border. If no box is found the point stays null.
    for (int x = row.left(); x < row.right() && box.isNull(); ++x) {
        if (tree.IsOnCheckBox(milk, QPoint(x, row.center().y())))
            box = QPoint(x + 3, row.center().y());
    }
    ASSERT_FALSE(box.isNull()) << "the leaf has a box";
    const QPoint name(row.right() - 10, row.center().y());
    ASSERT_FALSE(tree.IsOnCheckBox(milk, name));
    // The presses build on each other, starting from an unticked leaf, so the order of the rows
    // matters: the second and third can show that nothing is unticked just because the first one
    // ticked.
    const struct
    {
        Qt::MouseButton button;
        QPoint point;
        bool ticked;
        const char* what;
    } presses[] = {
        {Qt::LeftButton, box, true, "a press on the box ticks"},
        {Qt::RightButton, box, true, "the right button does not untick"},
        {Qt::LeftButton, name, true, "a press on the name does not untick"},
        {Qt::LeftButton, box, false, "the box unticks"},
        {Qt::RightButton, name, false, "the right button does not tick"},
        {Qt::LeftButton, name, false, "a press on the name does not tick"},
    };
    for (const auto& press : presses) {
        // The mouse goes to the viewport, where a Qt item view takes its mouse events and to which
        // the row's rectangle refers.
        QTest::mouseClick(tree.viewport(), press.button, Qt::NoModifier, press.point);
        EXPECT_EQ(tree.IsKeyChecked(600001), press.ticked) << press.what;
        EXPECT_EQ(tree.currentItem(), milk) << press.what << ", and selects";
    }
    // The key acts on the current item, which is still the milk leaf from the last press.
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_TRUE(tree.IsKeyChecked(600001)) << "the space bar ticks";
    EXPECT_EQ(tree.ItemImage(root), tree.OpenMarkedFolder());
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_FALSE(tree.IsKeyChecked(600001));
    // The call must leave the folder without a state and must not pass a tick on to its children,
    // so the almond leaf keeps its 2.
    tree.ToggleCheck(nuts);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(nuts), 0) << "folders are not ticked";
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(600011)), 2);
}

// The Allergen Statement answers a tick by setting the ticked keys afresh
// (an allergen a shipped food keeps is ticked again, No puts the tick back),
// which rebuilds the tree under the press that caused it: the press must not
// go on with the item it was given (the program crashed there).
TEST_F(AllergenTreeTest, APressWhoseTickRebuildsTheTreeSelectsTheRebuiltItem)
{
    class RebuildingTree : public CSelectAllergensTreeCtrl
    {
    public:
        // The item passed in is destroyed by SetCheckedKeys, so nothing after that call may use
        // it. The ticked keys are read before the rebuild, and with keepTicked the milk key is put
        // back among them, which undoes an untick.
        void ToggleCheck(QTreeWidgetItem* item) override
        {
            CSelectAllergensTreeCtrl::ToggleCheck(item);
            CLongVector keys = GetCheckedKeys();
            if (keepTicked)
                keys.AddUnique(600001);
            SetCheckedKeys(keys);
            // The rebuilt folders are opened so that the milk leaf has a row on screen for the
            // next press.
            expandAll();
            ++rebuilt;
        }
        bool keepTicked = false;
        int rebuilt = 0;
    };
    RebuildingTree tree;
    tree.SetCheckedKeys(CLongVector());
    tree.resize(400, 400);
    tree.show();
    // Looks the item up by its key for every press, since pointers from before a rebuild are dead.
    // For a missing item the empty QRect has its right edge at -1, so the loop does not run and a
    // null point comes back.
    const auto boxOf = [&tree](int key) {
        QTreeWidgetItem* item = tree.FindItemByKey(key);
        const QRect row = item != nullptr ? tree.visualItemRect(item) : QRect();
        for (int x = row.left(); x < row.right(); ++x)
            if (tree.IsOnCheckBox(item, QPoint(x, row.center().y())))
                return QPoint(x + 3, row.center().y());
        return QPoint();
    };
    // Each press starts from the result of the one before: the first ticks, the second unticks but
    // the owner ticks again, the third unticks for good.
    const struct
    {
        bool keepTicked;
        bool ticked;
        const char* what;
    } presses[] = {
        {false, true, "a tick"},
        {true, true, "an untick the owner takes back"},
        {false, false, "an untick"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        const QPoint box = boxOf(600001);
        ASSERT_FALSE(box.isNull());
        tree.keepTicked = press.keepTicked;
        const int rebuilt = tree.rebuilt;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, box);
        // One more rebuild, not two: a single press must toggle a single time even though the tree
        // changed under it.
        EXPECT_EQ(tree.rebuilt, rebuilt + 1);
        EXPECT_EQ(tree.IsKeyChecked(600001), press.ticked);
        ASSERT_NE(tree.currentItem(), nullptr);
        // The item is compared by key, because the rebuilt item is a new object for the same
        // allergen.
        EXPECT_EQ(CCheckBoxTreeCtrl::ItemKey(tree.currentItem()), 600001);
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.currentItem()), press.ticked ? 2 : 1);
    }
}

TEST_F(AllergenTreeTest, ModifyDatabaseTreeNeverTicks)
{
    CModifyDatabaseAllergenTreeCtrl tree;
    tree.InitTree();
    QTreeWidgetItem* root = tree.FindItemByKey(600000);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Texts(root), (QStringList{"Milk", "Peanuts", "Tree Nuts", "egg"}));
    EXPECT_TRUE(root->isExpanded()) << "top-level items are expanded";
    EXPECT_FALSE(tree.FindItemByKey(600010)->isExpanded());
    QTreeWidgetItem* milk = tree.FindItemByKey(600001);
    EXPECT_EQ(tree.ItemImage(milk), kAllergenLeafImage);
    // Toggling and clicking are both tried, since either could set a tick in a tree that has
    // boxes.
    tree.ToggleItem(milk);
    tree.OnItemClicked(milk, QPoint());
    EXPECT_EQ(tree.GetCheckedCount(), 0);
    // Qt draws a box as soon as this role holds a value, even for an unticked item. An invalid
    // QVariant is what keeps the box away.
    EXPECT_EQ(milk->data(0, Qt::CheckStateRole), QVariant()) << "no check boxes";
}

// ---- Pictures in inches -----------------------------------------------------------

TEST(UlvoBitmapTest, PictureSizesInInchesFollowTheDevice)
{
    // The sizes below depend on the screen resolution, so it is fixed for the test and the old
    // value is put back at the end.
    const int oldDpi = gdi::SetScreenDpi(96);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    const QString path = folder.filePath("header.png");
    ASSERT_TRUE(picture.save(path));

    CUlvoBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(path.toStdString()));
    EXPECT_FALSE(bitmap.LoadFromFile(folder.filePath("missing.png").toStdString()));
    EXPECT_EQ(bitmap.GetSize().cx, 96) << "a missing file leaves the picture in place";

    gdi::CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    double width = 0;
    double height = 0;
    // At 96 dots per inch, the picture of 96 by 48 pixels measures 1 by 0.5 inch.
    bitmap.GetSizeInInches(dc, width, height);
    EXPECT_DOUBLE_EQ(width, 1.0);
    EXPECT_DOUBLE_EQ(height, 0.5);
    // The extent is in twentieths of a point, 1440 to the inch: 1 inch times 2.0 gives 2880, and
    // 0.5 inch times 1.0 gives 720.
    const SIZE extent = bitmap.GetScaledExtent(dc, 2.0, 1.0);
    EXPECT_EQ(extent.cx, 2880);
    EXPECT_EQ(extent.cy, 720);
    EXPECT_EQ(dc.GetMapMode(), gdi::MM_TEXT) << "the mapping is put back";

    gdi::CBitmap target;
    ASSERT_TRUE(target.CreateBitmap(40, 20, 1, 32));
    gdi::CBitmap* old = dc.SelectObject(&target);
    EXPECT_TRUE(bitmap.Draw(dc, RECT{0, 0, 40, 20}));
    // The old bitmap goes back first, because target is declared after dc and is destroyed before
    // it; a bitmap must not go away while a device context still holds it.
    dc.SelectObject(old);
    // The last pixel of the rectangle is read, so the picture must have been scaled to fill all of
    // it and not just its upper left part.
    EXPECT_EQ(QColor(target.GetImage().pixel(39, 19)), QColor(200, 0, 0));
    gdi::SetScreenDpi(oldDpi);
}

// ---- Drag cursors -------------------------------------------------------------------

TEST(ListDropSourceTest, MoveCursorShowsOneOrManyRows)
{
    // The number given to the source is how many rows are dragged, and it matters for a move
    // alone. An id of 0 leaves the cursor to the system.
    EXPECT_EQ(CListOleDropSource(1).GetCursorId(DROPEFFECT_MOVE), IDCUR_DRAG_ONE);
    EXPECT_EQ(CListOleDropSource(3).GetCursorId(DROPEFFECT_MOVE), IDCUR_DRAG_MANY);
    EXPECT_EQ(CListOleDropSource(1).GetCursorId(DROPEFFECT_COPY), 0) << "the system's cursor";
    EXPECT_EQ(CListOleDropSource(1).GetCursorId(DROPEFFECT_NONE), 0);
}

// ---- The sheet's picture pane -------------------------------------------------------

class PicturePage : public CUlvoPropertyPage
{
public:
    PicturePage(int templateId, int pictureId) : CUlvoPropertyPage(templateId, pictureId, false, 0) {}
    bool ValidatePageData(CValidationError&) override { return true; }
};

TEST_F(ShellTest, TreeSheetShowsAPagesPictureBelowTheShortenedTree)
{
    // The pages are declared before the sheet that holds their addresses, so they are destroyed
    // after it.
    PicturePage plain(9001, 0);
    PicturePage pictured(9002, IDB_ABOUT);
    CUlvoPropertySheet sheet("Clinical values", CUlvoPropertySheet::kTreeMode, nullptr);
    sheet.AddPage(&plain);
    sheet.AddPage(&pictured);
    // The checks sit inside the runner. Without this flag the test would pass even if the sheet
    // never ran it.
    bool ran = false;
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        ran = true;
        EXPECT_FALSE(sheet.IsPictureLoaded()) << "the first page has no picture";
        ASSERT_TRUE(sheet.SetActivePage(1));
        ASSERT_TRUE(sheet.IsPictureLoaded());
        auto* tree = sheet.findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        const QRect pane = sheet.GetPictureRect();
        EXPECT_EQ(pane.size(), QSize(170, 185));
        // The tree's lower edge is worked out from its maximum height, the value that shortens it,
        // and the pane has to start at least 12 pixels below.
        EXPECT_GE(pane.top(), tree->geometry().top() + tree->maximumHeight() + 12);
        // An unlimited QWidget has a maximum height in the millions, so a value below 1000 shows
        // that a limit was set.
        EXPECT_LT(tree->maximumHeight(), 1000) << "the tree was shortened";
        EXPECT_EQ(pane.left(), tree->geometry().left() + 6);
    });
    sheet.DoModal();
    EXPECT_TRUE(ran);
}

// ---- The don't-show-again list in the user's settings -------------------------------

class StoppedMessagesTest : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // Replaces the box with an answer of No and a tick, and counts the calls. A question that
        // still reaches it raises the count, and one already stopped does not.
        SetStopShowDialog([this](const std::string&, bool, bool& dontShowAgain) {
            ++shown;
            dontShowAgain = true;
            return mfc::IDNO;
        });
    }
    void TearDown() override
    {
        // The replacement holds a pointer to this fixture and must be taken out before the fixture
        // is destroyed.
        SetStopShowDialog({});
        GetApplicationServices().GetOwnStoppedMessages().clear();
        SchemaTest::TearDown();
    }
    int shown = 0;
};

TEST_P(StoppedMessagesTest, StoppedQuestionsSurviveTheUsersSettings)
{
    if (IsSkipped()) {
        return;
    }
    // This is the services' own list, used while no preferences are linked. The link below has to
    // take its entry over into the preferences.
    GetApplicationServices().GetOwnStoppedMessages() = {"Stopped before log-on"};
    std::string error;
    {
        CKorvanaPreferences preferences;
        // The link is declared after the preferences, so it is destroyed first and can still read
        // their list when it hands the messages back.
        const CStoppedMessagesInstallation link(preferences);
        EXPECT_EQ(preferences.StoppedMessages, std::vector<std::string>{"Stopped before log-on"});
        EXPECT_EQ(ShowStopShowYesNoMessage("Replace the label?\nIts layout changes."), mfc::IDNO);
        EXPECT_EQ(preferences.StoppedMessages,
                  (std::vector<std::string>{"Stopped before log-on", "Replace the label?"}));
        ASSERT_EQ(preferences.SaveUserSettings(conn_, 7, error), 1) << error;
    }
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages().size(), 2u) << "the list goes back with the link";
    // The list that came back would stop the question by itself. Emptied, it leaves the database
    // as the one source of the loaded messages.
    GetApplicationServices().GetOwnStoppedMessages().clear();

    CKorvanaPreferences loaded;
    const CStoppedMessagesInstallation link(loaded);
    // Here the settings are loaded after the link was made, so the linked list has to reflect what
    // the load puts into the preferences.
    ASSERT_EQ(loaded.LoadUserSettings(conn_, 7, error), 1) << error;
    EXPECT_EQ(ShowStopShowYesNoMessage("Replace the label?\nAnother reason."), mfc::IDYES)
        << "a stopped question is answered Yes unshown";
    // The count covers both halves of the test: the first question was shown, and the one after
    // loading was not.
    EXPECT_EQ(shown, 1);
}

// A TEST_P needs an instantiation to run at all. This line supplies it for the fixture above.
KORVANA_ON_BOTH_BACKENDS(StoppedMessagesTest);

} // namespace
