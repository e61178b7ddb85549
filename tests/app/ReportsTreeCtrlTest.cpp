// The check-box tree of report groups: a click on a report's box, or Space
// on the selected report, steps it between unticked and ticked and sets the
// entry's shown flag; group rows have no box and show their folder open or
// closed.

#include "app/ReportsTreeCtrl.h"
#include "app/ReportsGroups.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ReportsTreeCtrl, BoxesFollowClicksAndSpaceAndSetTheShownFlag)
{
    // The tree writes ticks through pointers to these entries. They are declared before it so that
    // they are destroyed after it.
    CMenuData shown;
    shown.m_name = "Bar Graph";
    shown.m_shown = 1;
    CMenuData hidden;
    hidden.m_name = "MyPlate";

    CReportsTreeCtrl tree;
    tree.resize(300, 200);
    QTreeWidgetItem* group = tree.InsertItem(QStringLiteral("Reports"), CReportsTreeCtrl::kClosedFolderImage,
                                             CReportsTreeCtrl::kOpenFolderImage, CReportsTreeCtrl::kNoCheck);
    QTreeWidgetItem* first = nullptr;
    // The shown flag plus one gives the check state: 1 becomes kChecked and 0 kUnchecked. The
    // previous item is passed along so that the second report lands below the first.
    for (CMenuData* entry : {&shown, &hidden}) {
        QTreeWidgetItem* item =
            tree.InsertItem(QString::fromStdString(entry->m_name), CReportsTreeCtrl::kReportImage,
                            CReportsTreeCtrl::kReportImage, entry->m_shown + 1, group, first);
        tree.SetItemEntry(item, entry);
        if (first == nullptr)
            first = item;
    }
    ASSERT_EQ(group->childCount(), 2);
    QTreeWidgetItem* second = group->child(1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("Bar Graph"));
    EXPECT_EQ(tree.GetCheck(group), CReportsTreeCtrl::kNoCheck);
    EXPECT_EQ(tree.GetCheck(first), CReportsTreeCtrl::kChecked);
    EXPECT_EQ(tree.GetCheck(second), CReportsTreeCtrl::kUnchecked);

    // Clicks need real row positions, so the window must be exposed and the group expanded before
    // the rectangles of its reports are asked for.
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandItem(group);
    EXPECT_EQ(tree.GetImage(group), CReportsTreeCtrl::kOpenFolderImage);
    QApplication::processEvents();
    // Its picture, to be looked at.
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        tree.grab().save(QDir(folder).filePath(QStringLiteral("reports-tree.png")));
    }

    // The rows build on each other: the box goes from ticked to unticked and back, so their order
    // matters.
    const struct
    {
        const char* what;
        QTreeWidgetItem* item;
        bool onBox;
        int check;
        int shown;
    } clicks[] = {
        {"the text of a report changes nothing", first, false, CReportsTreeCtrl::kChecked, 1},
        {"its box unticks it", first, true, CReportsTreeCtrl::kUnchecked, 0},
        {"and ticks it again", first, true, CReportsTreeCtrl::kChecked, 1},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        const QRect row = tree.visualItemRect(c.item);
        // Eight pixels from the left edge falls on the box, and ten from the right edge is well
        // away from it. The hit test confirms this before the click, so a changed layout fails
        // there and not as a puzzling check state.
        const QPoint point =
            c.onBox ? QPoint(row.left() + 8, row.center().y()) : QPoint(row.right() - 10, row.center().y());
        EXPECT_EQ(tree.IsOnCheckBox(c.item, point), c.onBox);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
        EXPECT_EQ(tree.GetCheck(c.item), c.check);
        EXPECT_EQ(shown.m_shown, c.shown);
    }
    // Space on the selected row.
    tree.setCurrentItem(second);
    // Space acts on the current item without any mouse position. The second report started
    // unticked, so its flag goes from 0 to 1.
    QTest::keyClick(&tree, Qt::Key_Space);
    EXPECT_EQ(tree.GetCheck(second), CReportsTreeCtrl::kChecked);
    EXPECT_EQ(hidden.m_shown, 1);
    // A group has no box to step.
    EXPECT_FALSE(tree.ToggleCheck(group));
    // The refused toggle must leave the group at kNoCheck rather than give it a box.
    EXPECT_EQ(tree.GetCheck(group), CReportsTreeCtrl::kNoCheck);
    tree.collapseItem(group);
    // The folder picture follows the expanded state in both directions, without the caller setting
    // it.
    EXPECT_EQ(tree.GetImage(group), CReportsTreeCtrl::kClosedFolderImage);
}

} // namespace
