// Check-box trees and the view base's titles, placements, preview and exports.

#include "ShellTestSupport.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/UlvoView.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/WinApp.h"
#include "settings/KorvanaPreferences.h"

#include <QTest>

#include <memory>

using mfc::CDocument;
using mfc::CView;

namespace {

// ---- Check-box trees ----------------------------------------------------------

// Groups: 1 "Dairy" { 10 Milk, 11 Cheese, 2 "Soft" { 20 Brie } }, 3 "Fruit" { 2000001 Mango }.
class GroupTree : public CCheckBoxTreeCtrl
{
public:
    // The nodes are built in this constructor's body, after the base constructor has finished, so
    // the base can read them through GetNodeTree only once the tree is fully constructed. Children
    // keep the order in which they are added.
    explicit GroupTree(bool readOnly = false) : CCheckBoxTreeCtrl(readOnly)
    {
        auto heading = [](int key, const char* name) {
            return std::make_unique<CTreeItemInfo>(key, name, true);
        };
        auto leaf = [](int key, const char* name) {
            return std::make_unique<CTreeItemInfo>(key, name, false);
        };
        auto dairy = heading(1, "Dairy");
        // Each leaf is a named variable because AddChild is called with an lvalue, and a
        // unique_ptr cannot be copied. Soft receives Brie before it is itself handed to Dairy, so
        // the local pointer is not needed afterwards.
        std::unique_ptr<CTreeItemInfo> milk = leaf(10, "Milk"), cheese = leaf(11, "Cheese"),
                                       brie = leaf(20, "Brie"), mango = leaf(2000001, "Mango");
        auto soft = heading(2, "Soft");
        soft->AddChild(brie);
        dairy->AddChild(milk);
        dairy->AddChild(cheese);
        dairy->AddChild(soft);
        auto fruit = heading(3, "Fruit");
        fruit->AddChild(mango);
        m_nodes.push_back(std::move(dairy));
        m_nodes.push_back(std::move(fruit));
    }
    const CTreeItemArray& GetNodeTree() override { return m_nodes; }

private:
    CTreeItemArray m_nodes;
};

// Walks one tree through a chain of toggles, where each block starts from the ticks and images the
// previous one left. Moving or removing a toggle therefore changes what later expectations see.
TEST_F(ShellTest, TicksMarkFoldersAndDisableWhatIsBelow)
{
    GroupTree tree;
    CLongVector checked;
    // Milk (10) lies directly under Dairy and outside Soft, so Dairy starts marked and Soft does
    // not.
    checked.Add(10);
    tree.SetCheckedKeys(checked);
    EXPECT_TRUE(messages.empty());
    // These pointers are used to the end of the test, which relies on toggling to change the items
    // in place and not to rebuild them.
    QTreeWidgetItem* dairy = tree.FindItemByKey(1);
    QTreeWidgetItem* soft = tree.FindItemByKey(2);
    QTreeWidgetItem* brie = tree.FindItemByKey(20);
    QTreeWidgetItem* cheese = tree.FindItemByKey(11);
    EXPECT_EQ(tree.ItemImage(dairy), tree.ClosedMarkedFolder()) << "a folder holding a ticked key";
    EXPECT_EQ(tree.ItemImage(soft), tree.ClosedFolder());
    // The check states seen in these tests are 1 for unticked, 2 for ticked, 3 for disabled and
    // unticked, and 4 for disabled and ticked.
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(10)), 2);

    // Ticking Brie marks both folders above it and also turns their images from closed to open,
    // though the test itself expands nothing.
    tree.ToggleItem(brie);
    EXPECT_EQ(tree.ItemImage(soft), tree.OpenMarkedFolder());
    EXPECT_EQ(tree.ItemImage(dairy), tree.OpenMarkedFolder());
    tree.ToggleItem(brie);
    EXPECT_EQ(tree.ItemImage(soft), tree.OpenFolder()) << "the last tick below it went";
    EXPECT_EQ(tree.ItemImage(dairy), tree.OpenMarkedFolder()) << "Milk is still ticked";

    // Here the folder itself is ticked, not something below it. Brie goes from 1 to 3, ignores a
    // toggle, and returns to 1 once Soft is unticked.
    tree.ToggleItem(soft);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(brie), 3) << "ticking an item disables everything below it";
    tree.ToggleItem(brie);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(brie), 3) << "a disabled item cannot be toggled";
    tree.ToggleItem(soft);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(brie), 1);

    // The space key acts on the current item, so Cheese has to be made current first.
    tree.setCurrentItem(cheese);
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_TRUE(tree.IsKeyChecked(11));
    // The lists are compared as text, so the order counts as well: 10 before 11, as in the tree.
    CLongVector expected;
    expected.Add(10);
    expected.Add(11);
    EXPECT_EQ(tree.GetCheckedKeys().ToString(), expected.ToString());

    EXPECT_EQ(tree.FindItemByKey(2000001)->foreground(0).color(), QColor(0, 0, 198)) << "user-created items";
    EXPECT_NE(tree.FindItemByKey(10)->foreground(0).color(), QColor(0, 0, 198));

    // The handler is called directly with its flag. False gives the closed image; true gives the
    // open image from a closed one, but the closed image from an open one. The starting image is
    // therefore asserted first.
    ASSERT_EQ(tree.ItemImage(dairy), tree.OpenMarkedFolder());
    tree.OnItemExpanded(dairy, false);
    EXPECT_EQ(tree.ItemImage(dairy), tree.ClosedMarkedFolder());
    tree.OnItemExpanded(dairy, true);
    EXPECT_EQ(tree.ItemImage(dairy), tree.OpenMarkedFolder());
    tree.OnItemExpanded(dairy, true);
    EXPECT_EQ(tree.ItemImage(dairy), tree.ClosedMarkedFolder())
        << "expanding an open folder closes its image";
    // Soft has no tick below it by now, so the same step is checked with the unmarked pair of
    // images.
    ASSERT_EQ(tree.ItemImage(soft), tree.OpenFolder());
    tree.OnItemExpanded(soft, false);
    EXPECT_EQ(tree.ItemImage(soft), tree.ClosedFolder());
}

// A read-only tree still shows which keys are ticked: Brie has state 4, the unticked Milk has
// state 3, and toggling Milk leaves it unticked.
TEST_F(ShellTest, ReadOnlyTreeShowsEveryItemDisabledWithItsTick)
{
    GroupTree tree(true);
    CLongVector checked;
    checked.Add(20);
    tree.SetCheckedKeys(checked);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(20)), 4);
    EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree.FindItemByKey(10)), 3);
    tree.ToggleItem(tree.FindItemByKey(10));
    EXPECT_FALSE(tree.IsKeyChecked(10));
}

// ---- View base -------------------------------------------------------------------

class RecipeDocument : public mfc::CDocument
{
    KORVANA_DECLARE_DYNAMIC(RecipeDocument)
};
KORVANA_IMPLEMENT_DYNCREATE(RecipeDocument, CDocument)

class ReportView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(ReportView)
public:
    ReportView() : CUlvoView(0, true) {}
    std::string GetReportText(char separator) override
    {
        // The second cell holds a tab. With a tab as separator it has to be quoted, while
        // "Protein" stays bare. The last argument is true for the cell that ends the row.
        return CUlvoView::FormatCell("Protein", separator, false) +
               CUlvoView::FormatCell("12\tg", separator, true);
    }
    void UpdateView() override {}
};
KORVANA_IMPLEMENT_DYNCREATE(ReportView, CView)

class ViewTest : public ShellTest
{
protected:
    // Builds the chain the tests need: main window, document template, then a document whose
    // opening creates the child frame and the ReportView. The main window is set first because an
    // MDI child frame lives inside it.
    void SetUp() override
    {
        ShellTest::SetUp();
        app.m_pMainWnd = &mainFrame;
        // The string is MFC's list of seven template parts separated by line breaks. Its ".rec"
        // extension is what matches the template to "Apple Pie.rec" below.
        auto* docTemplate = new mfc::CMultiDocTemplate(
            1, "Recipe\n\nRecipe\nRecipe (*.rec)\n.rec\nRecipe.Document\nRecipe Document",
            KORVANA_RUNTIME_CLASS(RecipeDocument), &mfc::CMDIChildWnd::classCMDIChildWnd,
            KORVANA_RUNTIME_CLASS(ReportView));
        app.AddDocTemplate(docTemplate);
        document = app.OpenDocumentFile("Apple Pie.rec");
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<ReportView*>(document->GetViews()[0]);
        view->SetParentFrame(view->GetParentFrame());
    }
    void TearDown() override
    {
        // The preferences and the preview runner belong to single tests: one is a local object,
        // the other captures locals by reference. Both are dropped here so that nothing later
        // reaches through them.
        GetApplicationServices().SetPreferences(nullptr);
        mfc::SetPrintPreviewRunner({});
        ShellTest::TearDown();
    }
    mfc::CWinApp app;
    mfc::CMDIFrameWnd mainFrame;
    mfc::CDocument* document = nullptr;
    ReportView* view = nullptr;
};

TEST_F(ViewTest, FrameTitleMarksModifiedDocuments)
{
    // The view is passed to its own method because it is both halves: the CUlvoView that does the
    // work and the CView it works on.
    view->UpdateFrameTitle(view);
    EXPECT_EQ(view->GetParentFrame()->GetWindowText(), "Apple Pie.rec");
    document->SetModifiedFlag(true);
    view->UpdateFrameTitle(view);
    EXPECT_EQ(view->GetParentFrame()->GetWindowText(), "Apple Pie.rec *");
    EXPECT_EQ(view->GetDocumentTitle(), "Apple Pie.rec");
}

TEST_F(ViewTest, PlacementIsStoredUnderTheViewClassOnceTracked)
{
    QWidget* frame = view->GetParentFrame()->GetFrameWidget();
    frame->setGeometry(5, 6, 300, 200);
    // Saving does nothing until the placement has been restored once. The first restore finds
    // nothing stored, yet it switches tracking on, so the second save writes an entry.
    view->SaveFramePlacement(view);
    EXPECT_EQ(app.GetProfileString("ReportView", "Placement"), "") << "not tracked before it was restored";
    view->RestoreWindowPlacement(view);
    view->SaveFramePlacement(view);
    const std::string stored = app.GetProfileString("ReportView", "Placement");
    // The rectangle is stored as edges, not as a size: 5 6 is the left top corner, then 5 + 300 =
    // 305 and 6 + 200 = 206. Restoring turns them back into a width of 300 and a height of 200.
    EXPECT_EQ(stored, "0 44 -1 -1 -1 -1 5 6 305 206 1");
    frame->setGeometry(50, 60, 100, 100);
    view->RestoreWindowPlacement(view);
    EXPECT_EQ(frame->geometry(), QRect(5, 6, 300, 200));
}

TEST_F(ViewTest, PreviewIsModalAndEndsWithTheCall)
{
    bool inPreviewDuringRun = false;
    mfc::SetPrintPreviewRunner([&](mfc::CView* v, QPrinter*, mfc::CPrintInfo& info) {
        // The flag is read inside the runner because it is set only while DoPrintPreview runs. The
        // second half shows that it is also cleared when the runner reports failure.
        inPreviewDuringRun = view->IsInPrintPreview();
        EXPECT_EQ(v, view);
        EXPECT_TRUE(info.m_bPreview);
        return true;
    });
    EXPECT_TRUE(view->DoPrintPreview(view));
    EXPECT_TRUE(inPreviewDuringRun);
    EXPECT_FALSE(view->IsInPrintPreview());

    mfc::SetPrintPreviewRunner([](mfc::CView*, QPrinter*, mfc::CPrintInfo&) { return false; });
    EXPECT_FALSE(view->DoPrintPreview(view));
    EXPECT_EQ(messages, std::vector<std::string>{"Command failed."});
    EXPECT_FALSE(view->IsInPrintPreview());
}

TEST_F(ViewTest, ExportTextHasTitleHeaderReportAndFooter)
{
    // The export starts with the view's title, so the title is brought up to date first.
    view->UpdateFrameTitle(view);
    CKorvanaPreferences preferences;
    // The header holds a tab and comes out quoted; the footer has none and stays bare. Empty lines
    // set the report apart from both.
    preferences.HeaderText = "Ulvo\tKitchen";
    preferences.FooterText = "Page end";
    GetApplicationServices().SetPreferences(&preferences);
    std::string text;
    view->AppendExportText(text, 0);
    EXPECT_EQ(text, "Apple Pie.rec\r\n\"Ulvo\tKitchen\"\r\n\r\nProtein\t\"12\tg\"\r\n\r\nPage end\r\n");
    // Text that is already there gets a line break before the export, while an empty string gets
    // none, which is why the first result starts with the title.
    std::string more = "before";
    view->AppendExportText(more, 0);
    EXPECT_EQ(more, "before\r\n" + text);

    ASSERT_TRUE(view->ExportReportToClipboard());
    EXPECT_EQ(mfc::GetClipboardText(), text);
    EXPECT_FALSE(view->WriteReportFile("/nonexistent-folder/x.txt"));
    // Comparing the whole list also shows that the clipboard export before it raised no message.
    EXPECT_EQ(messages, std::vector<std::string>{"Could not write data to /nonexistent-folder/x.txt.\n"
                                                 "/nonexistent-folder/x.txt could not be written: its folder "
                                                 "does not exist."})
        << "no success message after a failure";
}

} // namespace
