/*
 * Drives the task panel and the tab control as a user would, with mouse events sent to shown
 * widgets, and checks what they report and how they lay themselves out. The fixture fills a panel
 * with groups of links, finds a link's place with GetItemRect, clicks there and collects the ids
 * passed to the click handler. Positions depend on a finished layout, so events are processed
 * after each rebuild and before a rectangle is read. The other two tests build their own widgets:
 * a panel docked in a main window, and a tab control whose selection reports are recorded.
 */
#include "platform/toolkit/TaskPanel.h"
#include "platform/toolkit/TabControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

#include <vector>

namespace {

class TaskPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.resize(200, 500);
        // The id is stored before onClick runs, so the click is on record even when onClick
        // rebuilds the panel and the clicked item is gone.
        panel.SetClickHandler([this](int id, CXTPTaskPanelGroupItem* item) {
            clicked.push_back(id);
            if (onClick) {
                onClick(item);
            }
        });
        Build(true);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // The panel's groups as the main frame fills them; with reports or without.
    void Build(bool withReports)
    {
        // The lock spans the whole refill, so the panel is not redrawn for each group and link
        // added.
        panel.SetLockRedraw(true);
        panel.RemoveAllGroups();
        // Groups and links are found again by these ids, not by position, which is how the tests
        // reach them after a rebuild.
        CXTPTaskPanelGroup* open = panel.AddGroup(1);
        open->SetCaption("Open");
        // The first number is the id that FindItem looks up and the click handler receives.
        open->AddLinkItem(32778, 56656)->SetCaption("Recipe/Formula");
        open->AddLinkItem(32779, 56657)->SetCaption("Ingredient");
        if (withReports) {
            CXTPTaskPanelGroup* reports = panel.AddGroup(3);
            reports->SetCaption("Reports");
            CXTPTaskPanelGroupItem* spreadsheet = reports->AddLinkItem(33001, 56659);
            spreadsheet->SetCaption("Spreadsheet");
            spreadsheet->SetTooltip("<b>Spreadsheet</b>");
            reports->AddLinkItem(45048)->SetCaption("Configure...");
        }
        panel.SetLockRedraw(false);
        // Lets pending layout and deletion events run before a caller asks for rectangles.
        QApplication::processEvents();
    }

    // Takes a rectangle in panel coordinates. QTest delivers the event straight to the widget it
    // is given, so the child under the point is looked up and the point is translated into that
    // child's coordinates.
    void Click(const QRect& rect)
    {
        QWidget* target = panel.childAt(rect.center());
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&panel, rect.center()));
        QApplication::processEvents();
    }

    CXTPTaskPanel panel;
    std::vector<int> clicked;
    // Empty unless a test sets it, which is why the handler checks it before the call.
    std::function<void(CXTPTaskPanelGroupItem*)> onClick;
};

TEST_F(TaskPanelTest, LinksRunTheirCommandAndAreFoundUnderThePointer)
{
    CXTPTaskPanelGroupItem* ingredient = panel.FindGroup(1)->FindItem(32779);
    const QRect rect = panel.GetItemRect(ingredient);
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_EQ(panel.HitTestItem(rect.center()), ingredient);
    EXPECT_EQ(panel.HitTestItem(QPoint(-5, -5)), nullptr);
    // A point on a link belongs to no group here, as HitTestGroup answers for the caption and not
    // for the group's contents.
    EXPECT_EQ(panel.HitTestGroup(panel.GetItemRect(panel.FindGroup(3)->GetAt(0)).center()), nullptr);
    // The tooltip comes back with its markup, as it was set.
    EXPECT_EQ(panel.FindGroup(3)->GetAt(0)->GetTooltip(), "<b>Spreadsheet</b>");

    Click(rect);
    EXPECT_EQ(clicked, std::vector<int>{32779});

    // A click whose command rebuilds the panel (the program refreshes it on
    // opening a document) leaves the panel whole.
    onClick = [this](CXTPTaskPanelGroupItem*) { Build(false); };
    // Build(false) drops group 3 while the click on its own link is still being handled, so the
    // panel must cope with losing the link that sent the click.
    Click(panel.GetItemRect(panel.FindGroup(3)->FindItem(33001)));
    // Cleared so that the next click is recorded without another rebuild.
    onClick = nullptr;
    EXPECT_EQ(clicked, (std::vector<int>{32779, 33001}));
    EXPECT_EQ(panel.GetGroupCount(), 1);
    // The link is looked up afresh, and clicking it shows that the rebuilt panel still reports
    // commands.
    Click(panel.GetItemRect(panel.FindGroup(1)->FindItem(32778)));
    EXPECT_EQ(clicked.back(), 32778);
}

TEST_F(TaskPanelTest, LinksStartAtTheLeftOfTheirGroup)
{
    for (const int group : {1, 3}) {
        for (int i = 0; i < panel.FindGroup(group)->GetItemCount(); ++i) {
            CXTPTaskPanelGroupItem* item = panel.FindGroup(group)->GetAt(i);
            const QRect rect = panel.GetItemRect(item);
            EXPECT_LT(rect.left(), 30) << item->GetCaption().toStdString();
            // At the 200 pixels the fixture asks for, a link must be narrower than 160, so a link
            // stretched across the panel fails.
            EXPECT_LT(rect.width(), panel.width() - 40) << "a link is as wide as its text";
        }
    }
}

TEST_F(TaskPanelTest, GroupsKeepTheirExpansionAcrossARebuild)
{
    CXTPTaskPanelGroup* reports = panel.FindGroup(3);
    // Kept from before the collapse, because a link in a collapsed group has an empty rectangle.
    const QRect linkRect = panel.GetItemRect(reports->GetAt(0));
    // The user collapses "Reports" by clicking its caption.
    QRect caption;
    // Walks down the column x = 40 one pixel at a time and stops at the first row that hits the
    // caption.
    for (int y = 0; y < panel.height() && caption.isEmpty(); ++y) {
        if (panel.HitTestGroup(QPoint(40, y)) == reports) {
            caption = QRect(40, y, 1, 1);
        }
    }
    ASSERT_FALSE(caption.isEmpty());
    // Top and bottom both move by 4, so the rectangle stays one pixel in size but lies inside the
    // caption instead of on its edge. A first hit at y = 100 is clicked at y = 104.
    Click(caption.adjusted(0, 4, 0, 4));
    EXPECT_FALSE(reports->IsExpanded());
    EXPECT_EQ(panel.HitTestItem(linkRect.center()), nullptr);

    Build(true);
    EXPECT_TRUE(panel.FindGroup(1)->IsExpanded());
    // The state belongs to the group's id and not to the group object, since Build has replaced
    // the objects.
    EXPECT_FALSE(panel.FindGroup(3)->IsExpanded());
    EXPECT_TRUE(panel.GetItemRect(panel.FindGroup(3)->GetAt(0)).isEmpty());

    // A rebuild without the group and one with it again still remembers.
    Build(false);
    Build(true);
    EXPECT_FALSE(panel.FindGroup(3)->IsExpanded());
    // A state set by code is remembered across a rebuild just like one set by a click.
    panel.FindGroup(3)->SetExpanded(true);
    Build(true);
    EXPECT_TRUE(panel.FindGroup(3)->IsExpanded());
    EXPECT_FALSE(panel.GetItemRect(panel.FindGroup(3)->GetAt(0)).isEmpty());
}

TEST(TaskPanelWidth, ALongNameNeitherWidensThePanelNorIsCutWithoutItsWholeText)
{
    // The main window's panel beside its document area, as the user left it.
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    // The window owns the dock and the dock owns the panel through Qt's parent links, so all of
    // them go when the local window is destroyed.
    auto* dock = new QDockWidget(QStringLiteral("Task Panel"), &window);
    auto* panel = new CXTPTaskPanel(dock);
    dock->setWidget(panel);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.resize(1000, 600);
    window.resizeDocks({dock}, {200}, Qt::Horizontal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Refills the panel the way a refresh does. The short wait gives layout work that is posted or
    // delayed time to reach the dock before its width is read.
    const auto fill = [panel](const QString& name) {
        panel->SetLockRedraw(true);
        panel->RemoveAllGroups();
        CXTPTaskPanelGroup* documents = panel->AddGroup(5);
        documents->SetCaption(QStringLiteral("Documents"));
        documents->AddLinkItem(40001)->SetCaption(QStringLiteral("Apple pie"));
        documents->AddLinkItem(40002)->SetCaption(name);
        panel->SetLockRedraw(false);
        QApplication::processEvents();
        QTest::qWait(50);
    };
    fill(QStringLiteral("Short"));
    // The width actually reached is the reference, since the layout need not grant exactly the 200
    // asked for.
    const int width = dock->width();
    const int documentArea = window.centralWidget()->width();
    const QString longName = QStringLiteral(
        "Slow-roasted apple, cinnamon and brown butter crumble with vanilla bean custard and toasted oats");
    fill(longName);
    EXPECT_EQ(dock->width(), width) << "the panel keeps the width the user gave it";
    EXPECT_EQ(window.centralWidget()->width(), documentArea) << "the document area is not pushed";
    CXTPTaskPanelGroupItem* item = panel->FindGroup(5)->FindItem(40002);
    const QRect rect = panel->GetItemRect(item);
    EXPECT_LE(rect.right(), panel->viewport()->width()) << "the link fits the panel";
    // The item keeps the full name even where the link has no room to show it.
    EXPECT_EQ(item->GetCaption(), longName);
    QWidget* link = panel->childAt(rect.center());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->toolTip(), longName) << "the whole name under the pointer";
    // A wider panel shows more of the name, a shorter name shows whole.
    window.resizeDocks({dock}, {400}, Qt::Horizontal);
    QApplication::processEvents();
    QTest::qWait(50);
    // Five pixels of slack on the 400 requested.
    EXPECT_GE(dock->width(), 395);
    // The short name goes in while the panel is wide, so the shrink below starts from a panel that
    // has held both names.
    fill(QStringLiteral("Short"));
    window.resizeDocks({dock}, {width}, Qt::Horizontal);
    QApplication::processEvents();
    EXPECT_EQ(dock->width(), width) << "and it shrinks back";
}

// Inserting, selecting and deleting tabs from code must leave the handler silent, and a mouse
// click must reach it once.
TEST(TabControl, OnlyTheUsersChoiceIsReported)
{
    CXTPTabControl tabs;
    std::vector<int> changes;
    tabs.SetSelChangeHandler([&changes](int index) { changes.push_back(index); });
    // Inserting at the current count appends, and the first tab added becomes the selected one.
    for (const char* language : {"English", "French", "Spanish"}) {
        tabs.InsertItem(tabs.GetItemCount(), language);
    }
    tabs.resize(300, 30);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // The return value is the earlier selection, so going from 0 to 1 gives 0. An index past the
    // three tabs gives -1.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    EXPECT_TRUE(changes.empty());

    // The selection stands at 1 here, so clicking tab 2 is a real change.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(tabs.GetItemText(tabs.GetCurSel()), "Spanish");

    // "Spanish" is selected and moves from index 2 to 1 when "English" goes, yet that shift is not
    // reported. Two tabs then remain, so index 5 is refused.
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_FALSE(tabs.DeleteItem(5));
    tabs.DeleteAllItems();
    EXPECT_EQ(tabs.GetCurSel(), -1);
    // The one entry is still the click, so emptying the control reported nothing either.
    EXPECT_EQ(changes, std::vector<int>{2});
}

} // namespace
