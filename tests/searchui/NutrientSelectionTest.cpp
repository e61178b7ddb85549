// The nutrient selection dialog's ordering: the up and down buttons around a
// primary section and category headers, and dragging rows in the selected
// list, over the fixture's nutrients on both backends.
//
// Categories of the keys used: 60001 Calories (0), Kilojoules (129); 60002
// Protein (1), Adjusted Protein (15), Water (23); 60003 Total Carbohydrate
// (2), Dietary Fiber (3).

#include "SearchUiFixture.h"

#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

using searchui::test::SearchUiTest;

// Drives the nutrient selection dialog through scripted actions and compares the key order and
// primary count it ends with. Each test builds a selection from plain keys, opens the dialog with
// Run, moves or drags rows inside the action and, where the order matters, reads the result back
// through Keys once DoModal has returned. The tables of cases start from short stored lists, so an
// expected order can be traced by hand. Stored order and shown rows differ when categories are on,
// because header rows are mixed in and nutrients are grouped.
class NutrientSelectionOrder : public SearchUiTest
{
protected:
    static CNutrientSelection Selection(const std::vector<int>& keys, bool primarySection, int primaryCount)
    {
        // The keys go in before the primary count is set, so the count refers to nutrients that
        // are already in the list.
        CNutrientSelection selection(primarySection);
        for (int key : keys)
            selection.AddNutrient(key);
        selection.SetPrimaryCount(primaryCount);
        return selection;
    }
    static std::vector<int> Keys(const CNutrientSelection& selection)
    {
        std::vector<int> keys;
        for (int i = 0; i < selection.GetCount(); ++i)
            keys.push_back(selection.GetNutrientKey(i));
        return keys;
    }
    // Runs the dialog with the action given.
    void Run(CNutrientSelectionDialog& dialog, const std::function<void(CNutrientSelectionDialog&)>& action)
    {
        // DoModal reaches this entry through the fixture's dialog runner, by template id. It holds
        // the action by reference, so it may run only during the DoModal below; the next Run
        // replaces it. The dialog is left by cancel, and the tests still find the moved order in
        // GetSelectedNutrients afterwards.
        actions[IDD_NUTRIENT_SELECTION] = [&](mfc::CDialog& d) {
            action(static_cast<CNutrientSelectionDialog&>(d));
            d.OnCancel();
        };
        dialog.DoModal();
    }
};

TEST_P(NutrientSelectionOrder, MovingUpAndDownKeepsThePrimarySectionOnTop)
{
    // Stored [2, 0 | 1, 129, 23, 3] with the first two primary; grouped the
    // rows are 2, 0, [60001] 129, [60002] 1, 23, [60003] 3.
    const std::vector<int> stored = {2, 0, 1, 129, 23, 3};
    // A nutrient that enters the section takes the place after its last key, and the count grows:
    // 129 moves from index 3 to index 2 and the count goes from 2 to 3. Moving 0 down out of the
    // section puts it before 129, the next of its category, and leaves 1. Flat moves are plain
    // swaps: 0 and 1 change places, the count stays 2, and so 1 is now inside the section.
    const struct
    {
        const char* what;
        int showCategories;
        bool primarySection;
        int key;
        bool up;
        std::vector<int> keys;
        int primary;
    } cases[] = {
        {"first of its category joins the section's end", 1, true, 129, true, {2, 0, 129, 1, 23, 3}, 3},
        {"last of the last category joins it too", 1, true, 3, true, {2, 0, 3, 1, 129, 23}, 3},
        {"the section's last goes back to its category", 1, true, 0, false, {2, 1, 0, 129, 23, 3}, 1},
        {"within the section: down", 1, true, 2, false, {0, 2, 1, 129, 23, 3}, 2},
        {"within the section: up", 1, true, 0, true, {0, 2, 1, 129, 23, 3}, 2},
        {"up past the category's previous nutrient", 1, true, 23, true, {2, 0, 23, 1, 129, 3}, 2},
        {"down past the category's next nutrient", 1, true, 1, false, {2, 0, 129, 23, 1, 3}, 2},
        {"the last row down stays", 1, true, 3, false, {2, 0, 1, 129, 23, 3}, 2},
        {"without a section the first under a header stays", 1, false, 0, true, {2, 0, 1, 129, 23, 3}, 0},
        {"flat, the section's last swaps with the next", 0, true, 0, false, {2, 1, 0, 129, 23, 3}, 2},
        {"flat, the last row down stays", 0, true, 3, false, {2, 0, 1, 129, 23, 3}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CNutrientSelectionDialog dialog(Selection(stored, c.primarySection, 2), c.showCategories, 1, nullptr);
        Run(dialog, [&](CNutrientSelectionDialog& d) {
            // Rows are looked up by key because headers shift them: 23 is at index 4 of the stored
            // list but in row 6 of the grouped one.
            d.GetSelectedList()->setCurrentRow(d.FindSelectedRow(c.key));
            if (c.up)
                d.MoveUp();
            else
                d.MoveDown();
            EXPECT_EQ(d.GetSelectedList()->currentRow(), d.FindSelectedRow(c.key))
                << "the moved key stays current";
        });
        EXPECT_EQ(Keys(dialog.GetSelectedNutrients()), c.keys);
        // Every case passes a count of 2 to Selection, yet the one without a primary section must
        // report 0.
        EXPECT_EQ(dialog.GetSelectedNutrients().GetPrimaryCount(), c.primary);
    }
}

TEST_P(NutrientSelectionOrder, MoveButtonsFollowThePrimarySection)
{
    // Up is possible for the first row under a header, since it can join the section: row 3 (129)
    // and row 5 (1) both allow it. Down is possible for the section's last row even when no row
    // follows, as with {2, 0}, because it can go back to its category. Headers allow neither.
    const struct
    {
        const char* what;
        std::vector<int> stored;
        int primary;
        int showCategories;
        int row;
        bool up;
        bool down;
    } cases[] = {
        // Grouped rows: 2, 0, [60001] 129, [60002] 1, 23, [60003] 3.
        {"the first row", {2, 0, 1, 129, 23, 3}, 2, 1, 0, false, true},
        {"the section's last, above a header", {2, 0, 1, 129, 23, 3}, 2, 1, 1, true, true},
        {"a header", {2, 0, 1, 129, 23, 3}, 2, 1, 2, false, false},
        {"alone under its header", {2, 0, 1, 129, 23, 3}, 2, 1, 3, true, false},
        {"between two of its category", {2, 0, 1, 129, 23, 3}, 2, 1, 5, true, true},
        {"last of its category", {2, 0, 1, 129, 23, 3}, 2, 1, 6, true, false},
        {"the last row", {2, 0, 1, 129, 23, 3}, 2, 1, 8, true, false},
        {"the last row ends the section", {2, 0}, 2, 1, 1, true, true},
        {"a section of one row", {2}, 1, 1, 0, false, true},
        {"flat: the last row", {2, 0, 1, 129}, 2, 0, 3, true, false},
        {"flat: the first row", {2, 0, 1, 129}, 2, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reordering switched off: the primary rules do not ask for it.
        CNutrientSelectionDialog dialog(Selection(c.stored, true, c.primary), c.showCategories, 0, nullptr);
        Run(dialog, [&](CNutrientSelectionDialog& d) {
            // Making the row current is all the test does; the buttons have to follow from that,
            // without a click or a move.
            d.GetSelectedList()->setCurrentRow(c.row);
            EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("IDC_NUTSEL_UP"))->isEnabled(), c.up);
            EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("IDC_NUTSEL_DOWN"))->isEnabled(), c.down);
        });
    }
}

// The system's drag loop replaced by one that drops on a point of the list.
class ScriptedDropTarget : public CNutrientListItemOleDropTarget
{
public:
    // In viewport coordinates, as the test takes it from visualItemRect.
    QPoint dropAt;
    int loops = 0;

protected:
    // Plays enter, over and drop in the order of a real drag, entering three pixels above the drop
    // point. The loop is counted before the drop is tried, so a refused drop still counts 1, while
    // a drag that never starts leaves 0.
    int RunDragLoop() override
    {
        ++loops;
        OnDragEnter(dropAt - QPoint(0, 3));
        OnDragOver(dropAt);
        return OnDrop(dropAt, DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
};

class ScriptedDialog : public CNutrientSelectionDialog
{
public:
    using CNutrientSelectionDialog::CNutrientSelectionDialog;
    // Null until the dialog asks for its drop target. The test reads the loop count through it
    // after DoModal, so the target must outlive the modal run.
    ScriptedDropTarget* target = nullptr;

protected:
    CNutrientListItemOleDropTarget* MakeSelectedDropTarget() override
    {
        target = new ScriptedDropTarget;
        return target;
    }
};

TEST_P(NutrientSelectionOrder, DraggingARowReordersTheSelection)
{
    // Grouped rows: 2, 0, [60001] 129, [60002] 1, 15, 23, [60003] 3; flat
    // rows are the stored keys.
    const std::vector<int> stored = {2, 0, 1, 15, 23, 129, 3};
    // A dropped row lands just after the row it is dropped on, or first in its category when
    // dropped on the header. With grouped rows, 23 (row 7) dropped on 1 (row 5) gives 1, 23, 15.
    // In the flat list the row dropped on decides about the section: 3 dropped on row 0 enters it
    // and the count goes from 3 to 4, while 23 dropped on row 2, the section's last, stays
    // outside.
    const struct
    {
        const char* what;
        int showCategories;
        int allowReorder;
        int primary;
        int from;
        int onto;
        std::vector<int> keys;
        int primaryAfter;
        int loops;
    } cases[] = {
        {"onto the category's last row", 1, 1, 2, 5, 7, {2, 0, 15, 23, 1, 129, 3}, 2, 1},
        {"onto its header: first of the category", 1, 1, 2, 7, 4, {2, 0, 23, 1, 15, 129, 3}, 2, 1},
        {"onto the row above the next of its category", 1, 1, 2, 7, 5, {2, 0, 1, 23, 15, 129, 3}, 2, 1},
        {"onto another category: refused", 1, 1, 2, 5, 3, {2, 0, 1, 15, 23, 129, 3}, 2, 1},
        {"a header is not dragged", 1, 1, 2, 4, 7, {2, 0, 1, 15, 23, 129, 3}, 2, 0},
        {"no dragging without reordering", 1, 0, 2, 5, 7, {2, 0, 1, 15, 23, 129, 3}, 2, 0},
        {"flat: before the next of its category", 0, 1, 0, 2, 4, {2, 0, 15, 23, 1, 129, 3}, 0, 1},
        {"flat: into the section", 0, 1, 3, 6, 0, {2, 3, 0, 1, 15, 23, 129}, 4, 1},
        {"flat: just below the section stays outside", 0, 1, 3, 4, 2, {2, 0, 1, 23, 15, 129, 3}, 3, 1},
        {"flat: out of the section", 0, 1, 3, 2, 4, {2, 0, 15, 23, 1, 129, 3}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialog dialog(Selection(stored, true, c.primary), c.showCategories, c.allowReorder, nullptr);
        Run(dialog, [&](CNutrientSelectionDialog& d) {
            QListWidget* list = d.GetSelectedList();
            ASSERT_NE(dialog.target, nullptr);
            // Read before the drag, because afterwards the row may hold another key.
            const int draggedKey = list->item(c.from)->data(Qt::UserRole).toInt();
            const QPoint start = list->visualItemRect(list->item(c.from)).center();
            dialog.target->dropAt = list->visualItemRect(list->item(c.onto)).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
            // Held down and moved past the five pixels that start a drag.
            const QPoint moved = start + QPoint(0, 8);
            QMouseEvent move(QEvent::MouseMove, QPointF(moved), QPointF(list->viewport()->mapToGlobal(moved)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers the move at once, so a drag that starts has run its whole
            // scripted loop before the next check.
            QApplication::sendEvent(list->viewport(), &move);
            if (c.loops > 0) {
                EXPECT_EQ(list->currentRow(), d.FindSelectedRow(draggedKey)) << "the dragged row is current";
            }
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, moved);
            for (int row = 0; row < list->count(); ++row) {
                const int key = list->item(row)->data(Qt::UserRole).toInt();
                // Both sides are compared as booleans, so a nutrient row that picked up the header
                // colour fails just as a header that lost it does.
                EXPECT_EQ(list->item(row)->background().color() == QColor(190, 220, 255),
                          IsNutrientCategoryKey(key))
                    << "headers keep their colour, row " << row;
            }
        });
        EXPECT_EQ(Keys(dialog.GetSelectedNutrients()), c.keys);
        EXPECT_EQ(dialog.GetSelectedNutrients().GetPrimaryCount(), c.primaryAfter);
        EXPECT_EQ(dialog.target->loops, c.loops);
    }
}

KORVANA_ON_BOTH_BACKENDS(NutrientSelectionOrder);

} // namespace
