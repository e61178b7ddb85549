// The space bar is a click on every kind of check box the program shows: a
// plain check box, a checkable row of a Qt list, the group, allergen and HACCP
// check-box trees, the reports tree, a check cell of the report control and a
// check-box flag of the property grid (Preferences' Show Cost and the like).
// For each kind a press on the box turns it over and tells the owner, then
// Space on the same row turns it back and tells the owner the same way; a
// read-only box takes neither.

#include "ShellTestSupport.h"

#include "app/AllergenTreeCtrls.h"
#include "app/GroupTreeCtrls.h"
#include "app/ReportsGroups.h"
#include "app/ReportsTreeCtrl.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/HACCPInfo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace check_box_keys {

// One kind of check box, built on a fresh widget: the widget that takes the
// keyboard, a press on the box, the box's state and how often its owner heard
// of a change.
struct Box
{
    // Owns the widget. The raw pointers and lambdas beside it point into this widget, so they are
    // good only as long as the Box keeps it.
    std::unique_ptr<QWidget> widget;
    // Not necessarily the widget itself: for the property grid it is the inner view, which is what
    // has to receive the Space key.
    QWidget* keyTarget = nullptr;
    // Works out the click position when called, not when the Box is built, because the test
    // resizes and shows the widget in between.
    std::function<void()> press;
    std::function<bool()> ticked;
    int* heard = nullptr;
};

struct Kind
{
    const char* name;
    // Called once per pass, so the editable and the read-only pass start from separate widgets.
    // The handlers it connects keep a reference to heard, which must therefore outlive the
    // returned Box.
    std::function<Box(bool readOnly, int& heard)> make;
    // The kind has a read-only form.
    bool readOnlyForm = true;
};

// Fills the program's shared food group, allergen and HACCP trees with one parent and one leaf
// apiece. The leaf keys 2000020, 401 and 101 are the ones the tree kinds in the test tick, so a
// key changed here must change there too.
class CheckBoxKeys : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        vdk::ClearPrimaryBasefoodGroup(true);
        auto foods = std::make_unique<CBaseFoodGroupInfo>(1, "Foods", true, 2);
        // Held as a pointer to the base type because AddChild takes the caller's pointer by
        // reference, and a unique_ptr to the derived class would not bind to it.
        std::unique_ptr<CTreeItemInfo> ours(std::make_unique<CBaseFoodGroupInfo>(2000020, "Ours", false, 2));
        foods->AddChild(ours);
        vdk::AddBaseFoodGroup(std::move(foods));
        vdk::ClearAllergenGroupTree();
        auto allergens = std::make_unique<CBaseFoodGroupInfo>(600000, "Allergens", true, 5);
        auto milk = std::make_unique<CBaseFoodGroupInfo>(401, "Milk", false, 5);
        // Set while the pointer still has the derived type; after the move below only the base
        // interface is at hand.
        milk->SetAllergenDescription(1, "Milk");
        std::unique_ptr<CTreeItemInfo> leaf(std::move(milk));
        allergens->AddChild(leaf);
        vdk::AddAllergenGroup(std::move(allergens));
        CHACCPInfo receiving(100, "Receiving", true, 1);
        // The child is attached before the parent is handed over, so the pair goes in together.
        receiving.AddChild(CHACCPInfo(101, "Check temperature", false, 1));
        vdk::AddHACCPInfo(receiving);
    }
    void TearDown() override
    {
        // These trees outlive the fixture, so they are emptied here to keep the nodes from showing
        // up in a later test.
        vdk::ClearPrimaryBasefoodGroup(true);
        vdk::ClearHACCPTree();
        vdk::ClearAllergenGroupTree();
        ShellTest::TearDown();
    }
};

// A press on the box of a tree's item: its check box stands at the left of its row.
void PressTreeBox(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the tree. It starts after the item's indentation, so the same 8 pixels serve a root
    // and a nested leaf. A row under a collapsed parent has no rectangle to press.
    const QRect row = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
}

// A check-box tree of the program over its node tree, its owner hearing of
// every change of the checked keys.
template <class Tree>
Box CheckBoxTree(std::unique_ptr<Tree> tree, int key, int& heard)
{
    // Moving the unique_ptr into the Box later does not move the widget, so this pointer stays
    // good in the lambdas.
    Tree* raw = tree.get();
    raw->resize(300, 200);
    raw->SetCheckedKeys({});
    // The key under test belongs to a child node, which has a visible row only when its parent is
    // open.
    raw->expandAll();
    // Space acts on the current item, so the leaf is made current before the test sends any key.
    raw->setCurrentItem(raw->FindItemByKey(key));
    Box box;
    box.keyTarget = raw;
    box.press = [raw, key] { PressTreeBox(raw, raw->FindItemByKey(key)); };
    box.ticked = [raw, key] { return raw->IsKeyChecked(key); };
    // The baseline is read after the keys are cleared and before the signal is connected. It sits
    // in a shared_ptr because the lambda's own captures are const, yet the count must be updated
    // between signals.
    auto count = std::make_shared<int>(raw->GetCheckedCount());
    QObject::connect(raw, &QTreeWidget::itemChanged, raw, [raw, count, &heard] {
        // itemChanged also fires for changes other than a tick, and may fire several times for one
        // click. Comparing counts makes one click one report: going from 0 to 1 raises heard once,
        // and a further signal with the count still at 1 adds nothing.
        if (raw->GetCheckedCount() != *count) {
            *count = raw->GetCheckedCount();
            ++heard;
        }
    });
    box.widget = std::move(tree);
    return box;
}

// Runs each kind editable and then, where it has such a form, read-only. Editable, the box goes
// unticked, ticked by the press, unticked by Space, ticked by Space, with heard at 0, 1, 2, 3.
// Read-only, it stays unticked and heard stays 0 throughout.
TEST_F(CheckBoxKeys, SpaceActsAsAClickOnEveryKindOfCheckBox)
{
    // Declared outside the table because the reports tree's item holds its address and the lambdas
    // refer to it, so it must outlast the widgets built in the loop.
    CMenuData report;
    report.m_name = "Bar Graph";
    const Kind kinds[] = {
        {"check box",
         [](bool readOnly, int& heard) {
             auto check = std::make_unique<QCheckBox>(QStringLiteral("Show Cost"));
             QCheckBox* raw = check.get();
             raw->setEnabled(!readOnly);
             QObject::connect(raw, &QCheckBox::toggled, raw, [&heard] { ++heard; });
             Box box;
             box.keyTarget = raw;
             box.press = [raw] { QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(8, raw->height() / 2)); };
             box.ticked = [raw] { return raw->isChecked(); };
             box.widget = std::move(check);
             return box;
         }},
        {"checkable list row",
         [](bool readOnly, int& heard) {
             auto list = std::make_unique<QListWidget>();
             QListWidget* raw = list.get();
             auto* row = new QListWidgetItem(QStringLiteral("Calories"), raw);
             // Read-only is done through the row's flags, leaving the list itself enabled. Qt's
             // item delegate toggles a box only if the item is both enabled and user-checkable.
             row->setFlags(readOnly ? Qt::ItemIsSelectable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
             // Setting the first state emits itemChanged as well, so it comes before the
             // connection; otherwise heard would not start at 0.
             row->setCheckState(Qt::Unchecked);
             raw->setCurrentItem(row);
             QObject::connect(raw, &QListWidget::itemChanged, raw, [&heard] { ++heard; });
             Box box;
             box.keyTarget = raw;
             box.press = [raw, row] {
                 const QRect rect = raw->visualItemRect(row);
                 QTest::mouseClick(raw->viewport(), Qt::LeftButton, {},
                                   QPoint(rect.left() + 8, rect.center().y()));
             };
             box.ticked = [row] { return row->checkState() == Qt::Checked; };
             box.widget = std::move(list);
             return box;
         }},
        {"group tree",
         [](bool readOnly, int& heard) {
             return CheckBoxTree(std::make_unique<CSelectGroupsTreeCtrl>(readOnly, 0, false), 2000020, heard);
         }},
        {"allergen tree",
         [](bool, int& heard) {
             // The read-only argument is ignored since this tree's constructor is given none; the
             // false below makes the loop skip that pass.
             return CheckBoxTree(std::make_unique<CSelectAllergensTreeCtrl>(), 401, heard);
         },
         false},
        {"HACCP tree",
         [](bool readOnly, int& heard) {
             return CheckBoxTree(std::make_unique<CSelectHACCPTreeCtrl>(readOnly, nullptr), 101, heard);
         }},
        {"reports tree",
         [&report](bool readOnly, int& heard) {
             auto tree = std::make_unique<CReportsTreeCtrl>();
             CReportsTreeCtrl* raw = tree.get();
             // The same report serves both passes, and the editable one ends with it ticked, so it
             // is reset to match the kUnchecked item inserted next.
             report.m_shown = 0;
             QTreeWidgetItem* item =
                 raw->InsertItem(QStringLiteral("Bar Graph"), CReportsTreeCtrl::kReportImage,
                                 CReportsTreeCtrl::kReportImage, CReportsTreeCtrl::kUnchecked);
             raw->SetItemEntry(item, &report);
             raw->setCurrentItem(item);
             raw->setEnabled(!readOnly);
             Box box;
             box.keyTarget = raw;
             box.press = [raw, item] { PressTreeBox(raw, item); };
             box.ticked = [raw, item] { return raw->GetCheck(item) == CReportsTreeCtrl::kChecked; };
             auto last = std::make_shared<int>(report.m_shown);
             QObject::connect(raw, &QTreeWidget::itemChanged, raw, [&report, last, &heard] {
                 // The owner's side is judged by the report entry, while ticked reads the tree's
                 // own box. A tick that did not reach m_shown would leave heard behind and fail
                 // the test.
                 if (report.m_shown != *last) {
                     *last = report.m_shown;
                     ++heard;
                 }
             });
             box.widget = std::move(tree);
             return box;
         }},
        {"report control cell",
         [](bool readOnly, int& heard) {
             auto control = std::make_unique<CXTPReportControl>();
             CXTPReportControl* raw = control.get();
             CXTPReportColumn* name = raw->AddColumn(new CXTPReportColumn(0, "Name", 120));
             CXTPReportColumn* use = raw->AddColumn(new CXTPReportColumn(1, "Use", 60));
             (void)name;
             auto* record = new CXTPReportRecord;
             record->AddItem(new CXTPReportRecordItemText(QStringLiteral("Sugar")));
             // Added second so that it falls under the "Use" column, whose index is 1; the text
             // "Sugar" takes index 0.
             CXTPReportRecordItem* check = record->AddItem(new CXTPReportRecordItemText);
             check->HasCheckbox(true);
             raw->AddRecord(record);
             // Rows are built from the records here, so the row lookup further down has to come
             // after it.
             raw->Populate();
             raw->setEnabled(!readOnly);
             raw->SetNotifyHandler([&heard](XTP_NM_REPORT& nm) {
                 // The handler gets the control's other notifications too, and those must not
                 // raise the count.
                 if (nm.code == toolkit::ReportNotification::Checked)
                     ++heard;
                 return 0L;
             });
             CXTPReportRow* row = raw->GetRows()->GetAt(0);
             raw->SetFocusedRow(row);
             Box box;
             box.keyTarget = raw;
             box.press = [raw, row, use] {
                 QTest::mouseClick(raw->viewport(), Qt::LeftButton, {},
                                   raw->GetCheckboxRect(row, use).center());
             };
             box.ticked = [check] { return check->IsChecked(); };
             box.widget = std::move(control);
             return box;
         }},
        {"property grid flag",
         [](bool readOnly, int& heard) {
             auto grid = std::make_unique<CXTPPropertyGrid>();
             CXTPPropertyGrid* raw = grid.get();
             CXTPPropertyGridItem* general = raw->AddCategory(QStringLiteral("General"));
             auto* flag = new CXTPPropertyGridItemBool(QStringLiteral("Show Cost"), false);
             general->AddChildItem(flag);
             flag->SetCheckBoxStyle(true);
             flag->SetReadOnly(readOnly);
             // The flag is a child of the category, so its row can be pressed only while the
             // category is open.
             general->Expand();
             raw->SetNotifyHandler([&heard](toolkit::GridNotification code, CXTPPropertyGridItem*) {
                 if (code == toolkit::GridNotification::ValueChanged)
                     ++heard;
                 return 0L;
             });
             // Makes the flag the view's current row. Both the press, which starts from
             // currentIndex, and the Space key depend on it.
             flag->Select();
             Box box;
             box.keyTarget = raw->GetView();
             box.press = [raw] {
                 QTreeView* view = raw->GetView();
                 // The box is drawn in the value column, column 1, so the click is measured from
                 // that cell and not from the start of the row.
                 const QRect cell = view->visualRect(view->currentIndex().siblingAtColumn(1));
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                   QPoint(cell.left() + 8, cell.center().y()));
             };
             box.ticked = [flag] { return flag->GetBool(); };
             box.widget = std::move(grid);
             return box;
         }},
    };
    for (const Kind& kind : kinds) {
        for (const bool readOnly : {false, true}) {
            if (readOnly && !kind.readOnlyForm)
                continue;
            SCOPED_TRACE(std::string(kind.name) + (readOnly ? ", read only" : ""));
            // Declared before box, so it is destroyed after it and a handler firing while the
            // widget is torn down still has a valid counter.
            int heard = 0;
            Box box = kind.make(readOnly, heard);
            box.widget->resize(320, 200);
            box.widget->show();
            // The press positions come from the laid-out widget, so it has to be on screen first.
            // Failing here ends the whole test, as nothing after it would mean anything.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.widget.get()));
            QApplication::processEvents();
            // The expectations below count from an unticked box.
            ASSERT_FALSE(box.ticked());
            box.press();
            QApplication::processEvents();
            EXPECT_EQ(box.ticked(), !readOnly) << "a press on the box";
            EXPECT_EQ(heard, readOnly ? 0 : 1);
            box.keyTarget->setFocus();
            QTest::keyClick(box.keyTarget, Qt::Key_Space);
            QApplication::processEvents();
            // Holds for both passes: the editable box was ticked and is turned back, the read-only
            // one was never ticked. The heard count is what tells the two apart.
            EXPECT_FALSE(box.ticked()) << "the space bar";
            EXPECT_EQ(heard, readOnly ? 0 : 2);
            // And once more, from unticked.
            QTest::keyClick(box.keyTarget, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(box.ticked(), !readOnly);
            EXPECT_EQ(heard, readOnly ? 0 : 3);
        }
    }
}

} // namespace check_box_keys
