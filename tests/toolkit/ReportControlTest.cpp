/*
 * Exercises a report control from both sides: as a user, with mouse and key events, and as the
 * owning program, through its functions and callbacks. Most tests share a fixture that builds
 * three columns, shows the window and stores each notification the control sends. A test adds
 * records, calls Populate to turn them into rows, acts on the control, and then reads back rows,
 * captions, stored notifications or pixels. Records hold the data, while rows are what is on
 * display, so a change to the records is followed by Populate before rows are read again.
 */
#include "platform/toolkit/ReportControl.h"

#include "platform/mfc/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRect>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using toolkit::ReportNotification;

// A list of foods with a name, an amount and a check box, shown in a window
// of fixed size so that geometry is the same on every run.
class ReportControlTest : public ::testing::Test
{
protected:
    // Runs before each test. The assertion at its end is fatal, so a window that does not appear
    // keeps the test body from running at all.
    void SetUp() override
    {
        control = std::make_unique<CXTPReportControl>();
        control->resize(500, 300);
        name = control->AddColumn(new CXTPReportColumn(0, "Name", 200));
        amount = control->AddColumn(new CXTPReportColumn(1, "Amount", 80));
        check = control->AddColumn(new CXTPReportColumn(2, "Use", 60));
        // Automatic sizing would stretch or shrink the columns to fit the window. With it off the
        // widths stay 200, 80 and 60, so the cells cover 340 of the 500 pixels and tests can work
        // with exact positions.
        control->GetReportHeader()->SetAutoColumnSizing(false);
        // Each notification is copied, so its fields can be checked after the call that raised it
        // has returned. The handler reads the answer at call time, which lets a test change the
        // reply between two events.
        control->SetNotifyHandler([this](XTP_NM_REPORT& nm) {
            notes.push_back(nm);
            return answer;
        });
        control->show();
        // Events sent by position and grabbed pictures depend on a laid out window, so the tests
        // start once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    }

    // Adds the items in the order 0, 1, 2, which is how the columns find their values. Without a
    // parent the record goes to the top level, otherwise among the parent's children. No row
    // exists for it until Populate runs, and the record is handed over: no test deletes one.
    CXTPReportRecord* AddFood(const QString& foodName, const QString& foodAmount,
                              CXTPReportRecord* parent = nullptr)
    {
        auto* record = new CXTPReportRecord;
        record->AddItem(new CXTPReportRecordItemText(foodName));
        record->AddItem(new CXTPReportRecordItemText(foodAmount));
        CXTPReportRecordItem* box = record->AddItem(new CXTPReportRecordItemText);
        // The third item has no caption, so the check box is all that the "Use" column shows.
        box->HasCheckbox(true);
        return parent == nullptr ? control->AddRecord(record) : parent->GetChilds()->Add(record);
    }

    // Goes through the rows, not the records, so the result has the display order and leaves out
    // children of collapsed parents. The caption comes from item 0 directly, whatever place the
    // name column has on screen.
    std::vector<QString> Names()
    {
        std::vector<QString> result;
        for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
            result.push_back(control->GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(name));
        }
        return result;
    }

    // Counts from the start of the test, or from the last time the test cleared the notes.
    int Count(ReportNotification code) const
    {
        int n = 0;
        for (const auto& nm : notes) {
            n += nm.code == code ? 1 : 0;
        }
        return n;
    }

    // Gives a point in the coordinates of the header's viewport. The section is looked up by its
    // logical index, so the point follows a column that was moved. With the starting layout
    // "Amount" gives x = 200 + 80 / 2 = 240. The middle also keeps clear of the section's edges,
    // where a press would start a resize.
    QPoint HeaderPoint(CXTPReportColumn* column) const
    {
        const QHeaderView* header = control->header();
        return QPoint(header->sectionViewportPosition(column->GetIndex()) +
                          header->sectionSize(column->GetIndex()) / 2,
                      header->height() / 2);
    }

    std::unique_ptr<CXTPReportControl> control;
    // Plain pointers to columns handed to the control. The fixture uses them to name a column and
    // does not delete them.
    CXTPReportColumn* name = nullptr;
    CXTPReportColumn* amount = nullptr;
    CXTPReportColumn* check = nullptr;
    std::vector<XTP_NM_REPORT> notes;
    // What the notification handler returns to the control. The drop test sets it to 1 to take a
    // drop and to 0 to refuse it.
    long answer = 0;
};

// Sorts a small tree by header clicks and then by a direct call. Top-level rows change places, and
// a parent's children move along right below it.
TEST_F(ReportControlTest, HeaderClickSortsAndTogglesDirectionKeepingChildrenWithTheirParents)
{
    CXTPReportRecord* milk = AddFood("milk", "10");
    AddFood("Zucchini", "2", milk);
    AddFood("apple", "3", milk);
    AddFood("Bread", "100");
    AddFood("apple pie", "9");
    // Expanded before Populate, so both children have rows and show up in the list of names from
    // the start.
    milk->SetExpanded(true);
    control->Populate();
    EXPECT_EQ(Names(), (std::vector<QString>{"milk", "Zucchini", "apple", "Bread", "apple pie"}));

    QTest::mouseClick(control->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(name));
    // Case is ignored; children keep their record order unless asked to sort along.
    EXPECT_EQ(Names(), (std::vector<QString>{"apple pie", "Bread", "milk", "Zucchini", "apple"}));
    EXPECT_EQ(Count(ReportNotification::SortOrderChanged), 1);
    ASSERT_EQ(control->GetColumns()->GetSortOrder().size(), 1u);
    EXPECT_TRUE(name->IsSortedIncreasing());

    // A second click on the column already sorted by turns the direction round. The children stay
    // as Zucchini, apple, so the direction does not reach them either.
    QTest::mouseClick(control->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(name));
    EXPECT_FALSE(name->IsSortedIncreasing());
    EXPECT_EQ(Names(), (std::vector<QString>{"milk", "Zucchini", "apple", "Bread", "apple pie"}));

    // With this switch on, the next sort orders children within their parent too: apple now comes
    // before Zucchini, still under milk.
    control->SetSortRecordChilds(true);
    control->SortBy(name, true);
    EXPECT_EQ(Names(), (std::vector<QString>{"apple pie", "Bread", "milk", "apple", "Zucchini"}));
}

// Shows three ways to order the same three amounts: by caption, by the owner's function, and by a
// priority set on the items.
TEST_F(ReportControlTest, SortUsesPriorityAndTheOwnersComparison)
{
    AddFood("a", "10");
    AddFood("b", "9");
    AddFood("c", "100");
    control->Populate();

    // Captions alone order "10" < "100" < "9".
    control->SortBy(amount, true);
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "c", "b"}));

    // A numeric comparison supplied by the owner.
    control->SetRowCompareFunc([](CXTPReportRow* x, CXTPReportRow* y, CXTPReportColumn* column) {
        const double a = x->GetRecord()->GetItem(column->GetItemIndex())->GetCaption(column).toDouble();
        const double b = y->GetRecord()->GetItem(column->GetItemIndex())->GetCaption(column).toDouble();
        // The sign carries the result: negative puts x first, positive puts y first, zero calls
        // them equal. Read as numbers, 9 < 10 < 100 gives the rows b, a, c.
        return a < b ? -1 : (a > b ? 1 : 0);
    });
    control->SortBy(amount, true);
    EXPECT_EQ(Names(), (std::vector<QString>{"b", "a", "c"}));
    // An empty function takes the owner's comparison away again, so the next sort shows what the
    // priorities do without it.
    control->SetRowCompareFunc({});

    // Sort priority goes before the caption.
    control->GetRecords()->GetAt(2)->GetItem(1)->SetSortPriority(0);
    // Records keep the order in which they were added, even though the rows now read b, a, c.
    // Index 2 is therefore "c" with priority 0, index 0 is "a" with 1 and index 1 is "b" with 2.
    // By caption the order would have been a, c, b.
    control->GetRecords()->GetAt(0)->GetItem(1)->SetSortPriority(1);
    control->GetRecords()->GetAt(1)->GetItem(1)->SetSortPriority(2);
    control->SortBy(amount, true);
    EXPECT_EQ(Names(), (std::vector<QString>{"c", "a", "b"}));

    // A column that is not sortable ignores header clicks.
    name->SetSortable(false);
    QTest::mouseClick(control->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(name));
    // The earlier sort stays in force: amount is still the first sort column after the click on
    // the name header.
    EXPECT_EQ(control->GetColumns()->GetSortOrder().front(), amount);
}

// Hides the middle column and shows it again, checking that the header, the column list, the
// visible indexes and the hit test agree at each stage.
TEST_F(ReportControlTest, HiddenColumnsLeaveTheScreenAndComeBackWithTheirWidth)
{
    AddFood("apple", "3");
    control->Populate();
    // Differs from the 80 the column was created with, so the check after showing it again can
    // tell a kept width from a reset one.
    amount->SetWidth(90);

    amount->SetVisible(false);
    EXPECT_TRUE(control->header()->isSectionHidden(amount->GetIndex()));
    EXPECT_EQ(control->GetColumns()->GetVisibleColumnsCount(), 2);
    EXPECT_EQ(control->GetVisibleColumns(), (std::vector<CXTPReportColumn*>{name, check}));
    // A hidden column has the visible index -1, and the columns after it close the gap: check goes
    // from 2 to 1 and later back to 2.
    EXPECT_EQ(amount->GetVisibleIndex(), -1);
    EXPECT_EQ(check->GetVisibleIndex(), 1);
    // The centre of a cell, given back to the hit test, has to name that cell's column. This ties
    // both calculations to the layout without the hidden column.
    EXPECT_EQ(control->HitTest(control->GetCellRect(control->GetRows()->GetAt(0), check).center()).column,
              check);

    amount->SetVisible(true);
    EXPECT_FALSE(control->header()->isSectionHidden(amount->GetIndex()));
    EXPECT_EQ(amount->GetWidth(), 90);
    EXPECT_EQ(check->GetVisibleIndex(), 2);

    // The minimum width holds against resizing.
    amount->SetMinWidth(40);
    // Resizes through the Qt header, past the column's own functions. The 5 pixels asked for are
    // raised to the minimum of 40.
    control->header()->resizeSection(amount->GetIndex(), 5);
    EXPECT_EQ(amount->GetWidth(), 40);
}

// Saves the layout of a changed control and applies it to a second one. Columns are matched by
// item index, since the second control shares nothing else with the first.
TEST_F(ReportControlTest, LayoutComesBackOnAFreshControl)
{
    AddFood("b", "1");
    AddFood("a", "2");
    control->Populate();
    // Moves by visual position. No section has been moved yet, so the logical index 2 is also the
    // visual one, and the order becomes check, name, amount.
    control->header()->moveSection(check->GetIndex(), 0);
    amount->SetWidth(95);
    name->SetVisible(false);
    control->SortBy(amount, false);
    const XTP_REPORT_LAYOUT saved = control->GetLayout();
    EXPECT_EQ(saved.sortItemIndex, 1);
    EXPECT_FALSE(saved.sortIncreasing);

    // Its columns start with the same width and caption, in plain order and unsorted, so the
    // widths, order, visibility and sort found later must have come from the layout.
    CXTPReportControl other;
    // Needed here too, or the restored widths could be adjusted to this control's own size and the
    // comparison would fail.
    other.GetReportHeader()->SetAutoColumnSizing(false);
    for (int i = 0; i < 3; ++i) {
        other.AddColumn(new CXTPReportColumn(i, "c", 50));
    }
    auto* record = new CXTPReportRecord;
    for (int i = 0; i < 3; ++i) {
        record->AddItem(new CXTPReportRecordItemText("x"));
    }
    other.AddRecord(record);
    other.Populate();
    XTP_REPORT_LAYOUT withStranger = saved;
    withStranger.columns.push_back({9, 40, true, 7}); // a column this control does not have
    other.SetLayout(withStranger);
    // Compared with the saved layout, not with the one passed in: the entry for item 9 is dropped
    // and leaves no trace.
    EXPECT_EQ(other.GetLayout(), saved);
    // Check was moved to the front and name is hidden, so the first visible column is the one for
    // item 2.
    EXPECT_EQ(other.GetVisibleColumns().front()->GetItemIndex(), 2);
}

// Covers who may open an editor, what may be typed into it, and the second check made when the
// text is committed.
TEST_F(ReportControlTest, InPlaceEditRefusedByValidation)
{
    CXTPReportRecord* apple = AddFood("apple", "3");
    control->Populate();
    // Allowing edits on the control is not enough. The column has to be editable as well, and an
    // item can still refuse for itself, as the next two attempts show.
    control->AllowEdit(true);
    amount->SetEditable(true);
    // Only an empty text or a number below 1000.
    control->SetEditValidator(
        [](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString& text) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            // The empty text has to pass, or the field could not be cleared before a new value is
            // typed. "12x" fails because it is not a number, "125" passes, and "1250" fails
            // against the limit.
            return text.isEmpty() || (ok && value < 1000);
        });
    CXTPReportRow* row = control->GetRows()->GetAt(0);

    EXPECT_FALSE(control->StartEdit(row, name)); // a column that is not editable
    apple->GetItem(1)->SetEditable(false);
    EXPECT_FALSE(control->StartEdit(row, amount)); // an item that is not editable
    apple->GetItem(1)->SetEditable(true);

    ASSERT_TRUE(control->StartEdit(row, amount));
    // The editor is a child widget of the control, so it can be found and typed into directly.
    auto* edit = control->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selects the old "3", so the first key replaces it and the result is "125" and not "3125".
    edit->selectAll();
    QTest::keyClicks(edit, "12x5"); // the letter is refused as it is typed
    EXPECT_EQ(edit->text(), "125");
    QTest::keyClicks(edit, "0"); // 1250 is out of range: refused too
    EXPECT_EQ(edit->text(), "125");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the view commits after the key is handled
    EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), "125");
    ASSERT_EQ(Count(ReportNotification::ValueChanged), 1);
    // The last notification names the edited item, so the owner can tell which cell changed.
    EXPECT_EQ(notes.back().item, apple->GetItem(1));

    // A text that is refused at commit never reaches the cell.
    control->SetEditValidator([](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*,
                                 const QString& text) { return text != "7"; });
    ASSERT_TRUE(control->StartEdit(row, amount));
    edit = control->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Takes the filter off the field itself, so that "7" reaches the commit. The refusal then has
    // to come from the control's own check.
    edit->setValidator(nullptr);
    edit->setText("7");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the view commits after the key is handled
    EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), "125");
    // Still the one notification from the first edit: a refused commit does not tell the owner
    // about a change.
    EXPECT_EQ(Count(ReportNotification::ValueChanged), 1);
}

// Checks the refusal callback, which gives a reason in words. Enter and Tab keep the editor open
// on a refused text, moving to another cell closes it, and in each case the item keeps its old
// value.
TEST_F(ReportControlTest, ARefusedTextKeepsItsEditorAndTheReasonIsShown)
{
    CXTPReportRecord* apple = AddFood("apple", "3");
    AddFood("pear", "5");
    control->Populate();
    control->AllowEdit(true);
    amount->SetEditable(true);
    control->SetEditRefusal(
        [](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString& text) {
            // The returned text is the verdict: an empty string accepts the value, anything else
            // refuses it and is the message to show.
            return text.startsWith(QLatin1Char('-')) ? QStringLiteral("No amount is below 0.") : QString();
        });
    std::vector<std::string> shown;
    // Stands in for the message box: it notes the text and answers OK at once, so the test does
    // not wait for a button.
    mfc::SetMessageBoxHandler([&shown](mfc::MessageBoxRequest& request) {
        shown.push_back(request.text);
        return mfc::IDOK;
    });
    // The handler is global and holds a reference to a local list. This object is declared after
    // that list, so it is destroyed first and removes the handler while the list still exists,
    // also when a fatal assertion leaves the test early.
    struct HandlerReset
    {
        ~HandlerReset() { mfc::SetMessageBoxHandler({}); }
    } reset;
    const auto openEditor = [this]() -> QLineEdit* {
        // A closed editor can remain as a hidden child until Qt deletes it, so the search skips
        // editors that are not visible.
        for (QLineEdit* edit : control->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    };
    CXTPReportRow* row = control->GetRows()->GetAt(0);
    // Enter and Tab on a refused text: every key stayed, the reason shows
    // once, and the editor stays with the text as typed.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        // Each pass counts its own messages. One entry is expected, so a reason shown twice for
        // one key would fail.
        shown.clear();
        ASSERT_TRUE(control->StartEdit(row, amount));
        QLineEdit* edit = openEditor();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "-12");
        QTest::keyClick(edit, key);
        QApplication::processEvents();
        EXPECT_EQ(shown, std::vector<std::string>{"No amount is below 0."});
        // The same object has to be open, not a new editor for the same cell, or the typed text
        // and the selection could be lost.
        ASSERT_EQ(openEditor(), edit);
        EXPECT_EQ(edit->text(), QStringLiteral("-12"));
        EXPECT_EQ(edit->selectedText(), QStringLiteral("-12")) << "the next keys replace it";
        // Escape gives the edit up, so the second pass starts from the stored "3" again.
        QTest::keyClick(edit, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), "3");
    }
    // Another cell made current ends the edit: the cell keeps its value and
    // the reason still shows.
    shown.clear();
    ASSERT_TRUE(control->StartEdit(row, amount));
    openEditor()->setText(QStringLiteral("-4"));
    // Moves from row 0 to row 1 in the same column. The view ends the open edit on the way, which
    // is the other route to a commit.
    control->setCurrentIndex(control->model()->index(1, amount->GetIndex()));
    QApplication::processEvents();
    EXPECT_EQ(shown, std::vector<std::string>{"No amount is below 0."});
    EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), "3");
    // Covers all the refusals so far, by key and by moving away: none of them reported a change.
    EXPECT_EQ(Count(ReportNotification::ValueChanged), 0);
    // A text it takes goes in as before.
    shown.clear();
    ASSERT_TRUE(control->StartEdit(row, amount));
    QLineEdit* edit = openEditor();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), "12");
}

// Puts the focus on a cell that is current but neither selected nor being edited, then checks that
// a double click and plain typing each open its editor.
TEST_F(ReportControlTest, AFocusedCellOfAClickEditedGridTakesADoubleClickAndTyping)
{
    AddFood("apple", "3");
    CXTPReportRecord* pear = AddFood("pear", "5");
    control->Populate();
    control->AllowEdit(true);
    control->EditOnClick(true);
    amount->SetEditable(true);
    // The owner moves the focus to the next row without opening its editor,
    // as a grid does after a value was taken.
    const QModelIndex cell = control->model()->index(1, amount->GetIndex());
    // With the triggers off, making the cell current cannot open an editor. The saved value goes
    // back afterwards, so the later click and key meet the control's normal settings.
    const QAbstractItemView::EditTriggers triggers = control->editTriggers();
    control->setEditTriggers(QAbstractItemView::NoEditTriggers);
    control->setCurrentIndex(cell);
    // Making a cell current also selects it. Clearing the selection leaves the focus alone, which
    // is the state under test.
    control->selectionModel()->clearSelection();
    control->setEditTriggers(triggers);
    // The cell's editor, while one is open.
    const auto editor = [this]() -> QLineEdit* {
        // Looks at visible editors only, because one that was closed may still be a child of the
        // control for a while.
        for (QLineEdit* edit : control->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    };
    ASSERT_EQ(editor(), nullptr);

    // A double click on it opens the editor; what is typed is taken.
    const QPoint centre = control->visualRect(cell).center();
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(control->viewport(), Qt::LeftButton, {}, centre);
    // Waits up to two seconds, because the view may open the editor with a delay after the clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, 2000));
    QLineEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "9");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pear->GetItem(1)->GetCaption(amount), "9");

    // Typing on the focused cell starts its editor with the typed text.
    control->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The committed edit left the cell holding "9". It is made current again with the triggers
    // off, for the same reason as above.
    control->setCurrentIndex(cell);
    control->setEditTriggers(triggers);
    control->setFocus();
    // The key goes to the control and not to an editor, so the control itself has to open one and
    // pass the key on. The field then reads "4" and not "94": the typed text replaces the old
    // value.
    QTest::keyClicks(control.get(), "4");
    edit = editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "4");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pear->GetItem(1)->GetCaption(amount), "4");
}

// An item with a list of choices is edited through a combo box, and its change is reported with a
// notification of its own.
TEST_F(ReportControlTest, ChoiceListEditTellsTheOwnerOfTheNewChoice)
{
    CXTPReportRecord* apple = AddFood("apple", "=");
    control->Populate();
    control->AllowEdit(true);
    amount->SetEditable(true);
    int value = 0;
    for (const char* op : {"=", ">", "<", ">=", "<="}) {
        // Each choice pairs a text with a number counted up from 0, so ">=" has the value 3, equal
        // to its place in the list.
        apple->GetItem(1)->GetEditOptions().push_back({op, value++});
    }
    ASSERT_TRUE(control->StartEdit(control->GetRows()->GetAt(0), amount));
    auto* combo = control->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), "=");
    // Index 3 is ">=". The choice reaches the item with the Return key, as with a text editor.
    combo->setCurrentIndex(3);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(apple->GetItem(1)->GetCaption(amount), ">=");
    ASSERT_EQ(Count(ReportNotification::ConstraintChanged), 1);
    EXPECT_EQ(notes.back().item, apple->GetItem(1));
}

// Toggles one check box with the mouse and then with the keyboard, and checks that a click
// elsewhere in the same cell leaves it alone.
TEST_F(ReportControlTest, CheckBoxesToggleOnTheirSquareAndWithSpace)
{
    CXTPReportRecord* apple = AddFood("apple", "3");
    AddFood("pear", "4");
    control->Populate();
    CXTPReportRow* row = control->GetRows()->GetAt(0);
    CXTPReportRecordItem* box = apple->GetItem(2);

    // The control works out the square itself, so the test clicks where the box really is, in the
    // coordinates of the viewport.
    const QRect square = control->GetCheckboxRect(row, check);
    EXPECT_TRUE(control->HitTest(square.center()).onCheckbox);
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, square.center());
    EXPECT_TRUE(box->IsChecked());
    ASSERT_EQ(Count(ReportNotification::Checked), 1);
    // The click also selects the row and so may raise other notifications. The search picks the
    // check one out instead of relying on its position.
    const auto checked = std::find_if(notes.begin(), notes.end(),
                                      [](const auto& nm) { return nm.code == ReportNotification::Checked; });
    // Fixes the number behind the name, so a renumbered code fails here even though the rest of
    // the test would still pass.
    EXPECT_EQ(static_cast<int>(checked->code), -53);
    EXPECT_EQ(checked->row, row);
    EXPECT_EQ(checked->item, box);

    // Beside the square the click only selects.
    const QRect cell = control->GetCellRect(row, check);
    // Three pixels inside the right edge of the cell, well away from the square.
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(control->HitTest(QPoint(cell.right() - 3, cell.center().y())).onCheckbox);

    // Space toggles the focused row's box.
    control->SetFocusedRow(row);
    QTest::keyClick(control.get(), Qt::Key_Space);
    EXPECT_FALSE(box->IsChecked());
    // One for the click on the square and one for the space key. The click beside the square added
    // none.
    EXPECT_EQ(Count(ReportNotification::Checked), 2);
}

// Uses a chain three levels deep, recipe, sauce, salt, next to the childless bread, to follow
// expanding, collapsing and row numbering.
TEST_F(ReportControlTest, ChildRowsExpandOneLevelAtATimeAndKeepTheirStateAcrossPopulate)
{
    CXTPReportRecord* recipe = AddFood("recipe", "1");
    CXTPReportRecord* sauce = AddFood("sauce", "2", recipe);
    AddFood("salt", "3", sauce);
    AddFood("bread", "4");
    control->Populate();
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "bread"}));

    // A call opens one more level: the first shows sauce, the second shows salt. Each opened row
    // reports once, and bread has nothing to open, which makes two notifications.
    control->ExpandAll();
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "sauce", "bread"}));
    control->ExpandAll();
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "sauce", "salt", "bread"}));
    // Depth counts from 0 at the top level, so recipe is 0, sauce 1 and salt 2.
    EXPECT_EQ(control->GetRows()->GetAt(2)->GetTreeDepth(), 2);
    EXPECT_EQ(control->GetRows()->GetAt(2)->GetParentRow()->GetRecord(), sauce);
    EXPECT_EQ(Count(ReportNotification::RowExpanded), 2);

    // Collapsing through the view (a click on the branch) is seen by the rows.
    control->collapse(control->model()->index(0, 0, {}));
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "bread"}));
    EXPECT_FALSE(control->GetRows()->GetAt(0)->IsExpanded());
    // Closing a row sends the same code as opening one, so the count goes from 2 to 3.
    EXPECT_EQ(Count(ReportNotification::RowExpanded), 3);

    // Only recipe is opened again, yet salt is back as well: sauce kept its expanded state while
    // it was out of sight, and Populate keeps both.
    control->GetRows()->GetAt(0)->SetExpanded(true);
    control->Populate();
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "sauce", "salt", "bread"}));
    // The index counts displayed rows across all levels. Bread is 3 while the tree is open and 1
    // after everything is collapsed.
    EXPECT_EQ(control->GetRows()->GetAt(3)->GetIndex(), 3);

    control->CollapseAll();
    EXPECT_EQ(Names(), (std::vector<QString>{"recipe", "bread"}));
    EXPECT_EQ(control->GetRows()->GetAt(1)->GetIndex(), 1);
}

// The room for expand marks depends on the data: it appears as soon as some record has a child and
// Populate has run.
TEST_F(ReportControlTest, FlatRowsStartAtTheLeftEdgeAndTreesLeaveRoomForTheirMarks)
{
    AddFood("oats", "40");
    CXTPReportRecord* flour = AddFood("flour", "100");
    control->Populate();
    EXPECT_FALSE(control->rootIsDecorated());
    EXPECT_LT(control->visualRect(control->model()->index(0, 0)).left(), 4);

    AddFood("wheat", "100", flour);
    control->Populate();
    EXPECT_TRUE(control->rootIsDecorated());
    // Row 0 is oats, which has no child itself. The indent applies to the top level as a whole, so
    // the captions stay in line.
    EXPECT_GE(control->visualRect(control->model()->index(0, 0)).left(), control->indentation());
}

// Drags headers with hand-made mouse events. One drag is allowed, one is stopped by the frozen
// column and one by the header's own switch.
TEST_F(ReportControlTest, ColumnsReorderByDraggingTheirHeaderUnlessFrozenOrForbidden)
{
    AddFood("apple", "3");
    control->Populate();
    QWidget* header = control->header()->viewport();
    // Sends a press, a run of moves and a release straight to the header's viewport, leaving the
    // real mouse pointer out of it.
    const auto drag = [header](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, header->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header, &press);
        // Small steps look like a real drag: the header sees the pointer pass the distance that
        // starts a move and then cross the sections in between. Step 20 lands exactly on the
        // target.
        for (int step = 1; step <= 20; ++step) {
            const QPoint at = from + (to - from) * step / 20;
            // A move has no button of its own, but the left one has to be listed as held, or the
            // header would not treat it as a drag.
            QMouseEvent move(QEvent::MouseMove, at, header->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(header, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, to, header->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header, &release);
    };

    // "Use" dragged onto "Name" goes first.
    drag(HeaderPoint(check), QPoint(3, HeaderPoint(name).y()));
    EXPECT_EQ(control->GetVisibleColumns(), (std::vector<CXTPReportColumn*>{check, name, amount}));
    EXPECT_EQ(check->GetVisibleIndex(), 0);

    // A frozen leading column does not move, and nothing moves before it.
    control->SetFreezeColumnsCount(1);
    // Check is in front after the first drag, so it is the frozen one. Dropping amount at x = 3
    // would put it before check, and the order stays as it was.
    drag(HeaderPoint(amount), QPoint(3, HeaderPoint(name).y()));
    EXPECT_EQ(control->GetVisibleColumns(), (std::vector<CXTPReportColumn*>{check, name, amount}));

    // Lifted first, so that the next refusal can come only from the reorder switch.
    control->SetFreezeColumnsCount(0);
    control->GetReportHeader()->AllowColumnReorder(false);
    drag(HeaderPoint(amount), QPoint(3, HeaderPoint(name).y()));
    EXPECT_EQ(control->GetVisibleColumns(), (std::vector<CXTPReportColumn*>{check, name, amount}));
}

// Selects two rows against their display order, then sorts, to show that the list keeps the order
// of selection and that the selection belongs to the records.
TEST_F(ReportControlTest, SelectedRowsComeInSelectionOrderAndSurviveASort)
{
    AddFood("c", "1");
    AddFood("a", "2");
    AddFood("b", "3");
    control->Populate();
    control->SetMultipleSelection(true);
    const auto rowCentre = [this](int index) {
        return control->GetCellRect(control->GetRows()->GetAt(index), amount).center();
    };
    // Row 2 is "b" and row 0 is "c". The Ctrl key adds to the selection instead of replacing it,
    // so the list reads b, c although c stands higher on screen.
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseClick(control->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    CXTPReportSelectedRows* selected = control->GetSelectedRows();
    ASSERT_EQ(selected->GetCount(), 2);
    EXPECT_EQ(selected->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(name), "b");
    EXPECT_EQ(selected->GetAt(1)->GetRecord()->GetItem(0)->GetCaption(name), "c");
    EXPECT_GE(Count(ReportNotification::SelectionChanged), 2);

    // The rows become a, b, c, so the selected records move from rows 2 and 0 to rows 1 and 2. The
    // same list object is used before and after the sort.
    control->SortBy(name, true);
    ASSERT_EQ(selected->GetCount(), 2);
    EXPECT_TRUE(control->GetRows()->GetAt(1)->IsSelected()); // b
    EXPECT_TRUE(control->GetRows()->GetAt(2)->IsSelected()); // c
    EXPECT_FALSE(control->GetRows()->GetAt(0)->IsSelected());

    selected->Clear();
    EXPECT_EQ(selected->GetCount(), 0);
}

// Sends drops to the upper and lower edge of a row. The owner learns the record, the side and the
// data, and its reply decides whether the drop counts as accepted.
TEST_F(ReportControlTest, DropTellsTheOwnerTheTargetRecordAndSide)
{
    CXTPReportRecord* apple = AddFood("apple", "3");
    AddFood("pear", "4");
    control->Populate();
    // The name works as the MIME type that a payload must carry. A drop with plain text alone, at
    // the end of the test, does not reach the owner.
    control->EnableDragDrop("Korvana foods", toolkit::kDropEnabled | toolkit::kDragCopy | toolkit::kDragMove);

    const QRect cell = control->GetCellRect(control->GetRows()->GetAt(0), name);
    struct Case
    {
        QPoint at;
        long answer;
        bool above;
        bool accepted;
    };
    // Two pixels below the top edge means above the record, two pixels before the bottom edge
    // means below it. The replies differ as well, so the test sees an accepted and a refused drop.
    for (const Case& c : {Case{QPoint(cell.center().x(), cell.top() + 2), 1, true, true},
                          Case{QPoint(cell.center().x(), cell.bottom() - 2), 0, false, false}}) {
        notes.clear();
        answer = c.answer;
        QMimeData mime;
        mime.setData("Korvana foods", "42");
        // A drop is normally preceded by an enter event, in which the view decides whether it can
        // take the payload, so both are sent in that order.
        QDragEnterEvent enter(c.at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control->viewport(), &enter);
        QDropEvent drop(QPointF(c.at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(control->viewport(), &drop);
        ASSERT_EQ(Count(ReportNotification::Drop), 1);
        const XTP_NM_REPORT& nm = notes.back();
        EXPECT_EQ(nm.targetRecord, apple);
        EXPECT_EQ(nm.above, c.above);
        EXPECT_EQ(nm.data, QByteArray("42"));
        EXPECT_EQ(drop.isAccepted(), c.accepted);
    }

    // Other payloads are not taken.
    notes.clear();
    QMimeData other;
    other.setText("text");
    QDropEvent drop(QPointF(cell.center()), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control->viewport(), &drop);
    EXPECT_EQ(Count(ReportNotification::Drop), 0);
}

// A paint manager that colours one row and draws one column's captions itself.
TEST_F(ReportControlTest, LayoutTravelsAsXmlAndMalformedTextChangesNothing)
{
    AddFood("b", "1");
    AddFood("a", "2");
    control->Populate();
    control->header()->moveSection(check->GetIndex(), 0);
    amount->SetWidth(95);
    name->SetVisible(false);
    control->SortBy(amount, false);
    const QString xml = control->GetLayoutXml();

    CXTPReportControl other;
    other.GetReportHeader()->SetAutoColumnSizing(false);
    for (int i = 0; i < 3; ++i) {
        other.AddColumn(new CXTPReportColumn(i, "c", 50));
    }
    other.Populate();
    // Kept for comparison after each bad text: a layout applied halfway would show up as a
    // difference.
    const XTP_REPORT_LAYOUT before = other.GetLayout();
    // In order: an empty text, a wrong root element, a sort index that is not a number, a column
    // lacking its other attributes, a direction of 2, and good XML cut off three characters before
    // its end.
    for (const QString& bad :
         {QString(), QStringLiteral("<Other/>"),
          QStringLiteral("<ReportLayout SortItemIndex=\"x\" SortIncreasing=\"1\"/>"),
          QStringLiteral("<ReportLayout SortItemIndex=\"1\" SortIncreasing=\"1\"><Column "
                         "ItemIndex=\"0\"/></ReportLayout>"),
          QStringLiteral("<ReportLayout SortItemIndex=\"1\" SortIncreasing=\"2\"/>"),
          xml.left(xml.size() - 3)}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(other.SetLayoutXml(bad));
        EXPECT_EQ(other.GetLayout(), before);
    }
    // Applied to the same control after all the failures, which also shows that they left it able
    // to take a good layout.
    ASSERT_TRUE(other.SetLayoutXml(xml));
    EXPECT_EQ(other.GetLayout(), control->GetLayout());
}

// Compares the header's height for one long caption without and with word breaking, then checks
// the picture for ink.
TEST_F(ReportControlTest, WordBreakingHeadersGrowToTheirCaptionsLines)
{
    // Measured before the long caption exists, as the base for both comparisons. Without word
    // breaking the caption does not change the height, even though 60 pixels are too narrow for
    // it.
    const int oneLine = control->header()->sizeHint().height();
    auto* narrow = control->AddColumn(new CXTPReportColumn(3, "Total Weight of the whole item (g)", 60));
    // An alignment of -1 is taken as left, as the next check confirms.
    narrow->SetAlignment(-1);
    EXPECT_EQ(narrow->GetAlignment(), toolkit::kAlignLeft);
    control->Populate();
    EXPECT_EQ(control->header()->sizeHint().height(), oneLine);
    narrow->SetHeaderAlignment(toolkit::kAlignCenter | toolkit::kAlignWordBreak);
    control->Populate();
    // Needs at least one more line of text in height. The exact number of lines depends on the
    // font, so it is left open.
    EXPECT_GE(control->header()->sizeHint().height(), oneLine + control->header()->fontMetrics().height());
    // The caption is drawn over the section, in the text colour.
    const QImage header = control->header()->grab().toImage();
    const int left = control->header()->sectionViewportPosition(narrow->GetIndex());
    int dark = 0;
    for (int x = left; x < left + 60 && x < header.width(); ++x) {
        for (int y = 0; y < header.height(); ++y) {
            // A grey value under 100 counts as ink. Over the 60 pixels of the section more than 30
            // such points must be found, which a blank header would not give.
            dark += qGray(header.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 30);
}

// The bounding box of the points of a picture's part that pass the test.
template <class Test>
QRect PixelBox(const QRect& part, Test test)
{
    // Starts empty, and uniting an empty rectangle with a point gives that point. If no point
    // passes, the result stays empty, which callers test with isEmpty. The right and bottom edges
    // are inclusive, hence the <= in the loops.
    QRect box;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (test(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The sort arrow of a word-breaking caption (the report columns' headers)
// stands beside the caption, right of its text and level with it, never
// over it; the caption keeps its place when the column is sorted.
TEST_F(ReportControlTest, TheSortArrowStandsBesideAWordBreakingCaption)
{
    struct Case
    {
        const char* caption;
        int width;
        int alignment;
    };
    // The captions, widths and alignments vary, so the arrow meets text that is centred,
    // right-aligned and left-aligned.
    const Case cases[] = {
        {"Total Fat (g)", 70, toolkit::kAlignCenter},
        {"Saturated Fat (g)", 110, toolkit::kAlignCenter},
        {"Cost", 90, toolkit::kAlignRight},
        {"Calories from Fat (kcal)", 84, toolkit::kAlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Hides the arrow left by the previous case, so the first picture shows the caption alone.
        control->header()->setSortIndicatorShown(false);
        // Takes the current number of columns as its item index, so each case has an index of its
        // own: 3, 4, 5 and 6.
        auto* column = control->AddColumn(
            new CXTPReportColumn(control->GetColumns()->GetCount(), c.caption, c.width, false));
        column->SetHeaderAlignment(c.alignment | toolkit::kAlignWordBreak);
        control->Populate();
        QApplication::processEvents();
        QHeaderView* header = control->header();
        // The click between this picture and the next is meant to add nothing but the arrow, so
        // their difference shows where it was drawn.
        const QImage before = header->grab().toImage();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, HeaderPoint(column));
        QApplication::processEvents();
        ASSERT_TRUE(header->isSortIndicatorShown());
        ASSERT_EQ(header->sortIndicatorSection(), column->GetIndex());
        const QImage after = header->grab().toImage();
        ASSERT_EQ(before.size(), after.size());
        // Two pixels are cut off on each side, to keep the lines between sections from counting as
        // caption or arrow.
        const QRect section(header->sectionViewportPosition(column->GetIndex()) + 2, 2,
                            header->sectionSize(column->GetIndex()) - 4, header->height() - 4);
        const QRect text =
            PixelBox(section, [&before](int x, int y) { return qGray(before.pixel(x, y)) < 110; });
        // A point belongs to the arrow if its grey changed by more than 40, so a slight change of
        // shade does not count. A caption that moved would change points on its own text and fail
        // the overlap check below.
        const QRect arrow = PixelBox(section, [&](int x, int y) {
            return std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 40;
        });
        ASSERT_FALSE(text.isEmpty());
        ASSERT_FALSE(arrow.isEmpty()) << "the arrow is drawn";
        EXPECT_FALSE(arrow.intersects(text)) << "the arrow stays off the caption";
        EXPECT_GT(arrow.left(), text.right()) << "right of the caption";
        EXPECT_LE(arrow.left() - text.right(), 12) << "beside it, not at the far edge";
        EXPECT_GE(arrow.center().y(), text.top());
        EXPECT_LE(arrow.center().y(), text.bottom()) << "level with the caption";
        // Saves the picture if the variable names a folder. The results of the test do not depend
        // on it.
        if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            after.save(QString::fromLocal8Bit(shots) +
                       QStringLiteral("/sorted-header-%1.png").arg(column->GetIndex()));
        }
        // The first three columns take 340 of the 500 pixels. With two of the wider test columns
        // visible, such as 70 and 110, the section would pass the window's edge at 520 and be cut
        // off in the picture.
        column->SetVisible(false);
    }
}

// Marks its work in plain colours that are easy to find in a picture: blue for the first row, red
// for amount captions, green for tree glyphs. The counters tell how often the caption and glyph
// hooks ran, apart for screen and print.
class MarkingPaintManager : public CXTPReportPaintManager
{
public:
    // Called with a row and a column, but decides by the row alone, so the whole first row turns
    // blue. The other rows keep the metrics they came with.
    void GetItemMetrics(CXTPReportRow* row, CXTPReportColumn*, CXTPReportRecordItem*,
                        XTP_REPORTRECORDITEM_METRICS& metrics) override
    {
        if (row->GetIndex() == 0) {
            metrics.backColor = QColor(0, 0, 255);
        }
    }
    // The result tells the control whether the caption is done: false leaves it to the normal
    // drawing, true replaces it. The item index is tested, so the choice does not depend on where
    // the column stands.
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args) override
    {
        if (args.column->GetItemIndex() != 1) {
            return false;
        }
        args.painter->fillRect(args.captionRect, QColor(255, 0, 0));
        (args.printing ? printed : drawn)++;
        return true;
    }
    // Fills the space meant for the expand mark and returns true, so no standard mark is drawn
    // over it.
    bool DrawTreeGlyph(QPainter* painter, CXTPReportRow*, const QRect& rect) override
    {
        painter->fillRect(rect, QColor(0, 255, 0));
        ++glyphs;
        return true;
    }
    int drawn = 0;
    int printed = 0;
    int glyphs = 0;
};

// Checks that one paint manager serves the screen and the printed page alike, and that word
// wrapping makes a printed row taller.
TEST_F(ReportControlTest, PaintHooksColourRowsAndDrawCellsOnScreenAndWhenPrinting)
{
    AddFood("apple", "3");
    AddFood("pear", "4");
    control->Populate();
    // Handed to the control. The pointer is kept only to read the counters, and the test does not
    // delete it.
    auto* manager = new MarkingPaintManager;
    control->SetPaintManager(manager);
    control->GetPaintManager()->SetGridStyle(false, toolkit::kGridSolid);

    const QImage screen = control->viewport()->grab().toImage();
    // Two rows with one amount cell each, painted once by the grab.
    EXPECT_EQ(manager->drawn, 2);
    const QRect firstName = control->GetCellRect(control->GetRows()->GetAt(0), name);
    const QRect secondName = control->GetCellRect(control->GetRows()->GetAt(1), name);
    // Sampled two pixels inside the right edge, where the short name leaves the background free.
    EXPECT_EQ(screen.pixelColor(firstName.right() - 2, firstName.center().y()), QColor(0, 0, 255));
    EXPECT_NE(screen.pixelColor(secondName.right() - 2, secondName.center().y()), QColor(0, 0, 255));
    const QRect firstAmount = control->GetCellRect(control->GetRows()->GetAt(0), amount);
    EXPECT_EQ(screen.pixelColor(firstAmount.center()), QColor(255, 0, 0));
    // Rows of a tree leave their glyph to the hook.
    auto* parent = control->GetRecords()->GetAt(0);
    // Gives the first record a child, which turns its row into a tree row with a glyph to draw.
    auto* child = new CXTPReportRecord;
    for (int i = 0; i < 3; ++i) {
        child->AddItem(new CXTPReportRecordItemText("c"));
    }
    parent->GetChilds()->Add(child);
    control->Populate();
    const QImage tree = control->viewport()->grab().toImage();
    EXPECT_GT(manager->glyphs, 0);
    const QRect treeCell = control->GetCellRect(control->GetRows()->GetAt(0), name);
    EXPECT_EQ(tree.pixelColor(2, treeCell.center().y()), QColor(0, 255, 0));
    // Takes the child away again, so the printing part below works with plain rows.
    parent->GetChilds()->RemoveAll();
    control->Populate();

    // The same hooks draw a printed row.
    QImage page(600, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const std::vector<int> widths{200, 80, 60};
    // The height has to be known before the row is drawn, as it goes into the rectangle. The
    // widths are passed in and need not match those on screen.
    const int height = control->GetRowHeight(&painter, control->GetRows()->GetAt(0), widths);
    EXPECT_GT(height, 0);
    control->DrawHeader(&painter, QRect(0, 0, 340, control->GetHeaderHeight(&painter)), widths);
    control->DrawRow(&painter, control->GetRows()->GetAt(0), QRect(0, 40, 340, height), widths);
    painter.end();
    // One amount caption was printed. Neither measuring the row nor drawing the header goes
    // through the caption hook.
    EXPECT_EQ(manager->printed, 1);
    // The amount column runs from 200 to 280 on the page, so x = 240 is its middle and red. At x =
    // 190 the point lies at the end of the name column, past the text, and is blue.
    EXPECT_EQ(page.pixelColor(240, 40 + height / 2), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(190, 40 + height / 2), QColor(0, 0, 255));

    // Word-wrapping columns make taller printed rows.
    control->GetRecords()->GetAt(0)->GetItem(0)->SetCaption(
        "a long name that cannot fit on one line of the column");
    // Wrapped in a function so that its painter is gone before the next one starts: an image can
    // have one active painter at a time.
    const int oneLine = [&] {
        QPainter p(&page);
        return control->GetRowHeight(&p, control->GetRows()->GetAt(0), widths);
    }();
    // Caption and width stay the same as in the measurement above, so the greater height comes
    // from the word breaking alone.
    name->SetAlignment(toolkit::kAlignLeft | toolkit::kAlignWordBreak);
    QPainter p(&page);
    EXPECT_GT(control->GetRowHeight(&p, control->GetRows()->GetAt(0), widths), oneLine);
}

// Cuts a strip into square icons: 32 pixels at 16 each give two. The marked point at x = 20 lies
// in the second icon at 20 - 16 = 4, and keeps its colour while the mask colour around it turns
// clear.
TEST(ReportImageList, MaskColourBecomesTransparent)
{
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(0, 255, 0));
    strip.setPixelColor(20, 5, QColor(10, 20, 30));
    const std::vector<QIcon> icons = toolkit::MakeImageList(strip, 16, QColor(0, 255, 0));
    ASSERT_EQ(icons.size(), 2u);
    const QImage second = icons[1].pixmap(16, 16).toImage();
    EXPECT_EQ(second.pixelColor(4, 5), QColor(10, 20, 30));
    EXPECT_EQ(second.pixelColor(0, 0).alpha(), 0);
}

// Records the glyphs a printed row asks for and draws them as the toolkit does.
class GlyphPaintManager : public CXTPReportPaintManager
{
public:
    // Notes the glyph and its place, then lets the base class draw it, so the test can check both
    // the calls and the ink on the page.
    int DrawGlyph(QPainter* painter, const QRect& rect, int glyph) override
    {
        glyphs.push_back(glyph);
        rects.push_back(rect);
        return CXTPReportPaintManager::DrawGlyph(painter, rect, glyph);
    }
    std::vector<int> glyphs;
    std::vector<QRect> rects;
};

// Any clear shade on the white page counts as ink, with a limit of 200 so that softened edges are
// included.
bool IsDark(const QImage& page, QPoint point)
{
    return qGray(page.pixel(point)) < 200;
}

// Ink on the point or on the pixel either side of it along the direction (a
// sign's bars may sit half a pixel off its square's centre).
bool IsDarkNear(const QImage& page, QPoint point, QPoint along)
{
    return IsDark(page, point - along) || IsDark(page, point) || IsDark(page, point + along);
}

// Prints one row per case and compares the glyphs asked for, and the ink at chosen points, with
// the record's state: parent or not, expanded, checked, editable.
TEST_F(ReportControlTest, PrintedRowsDrawTheirTreeSignsAndCheckBoxesThroughThePaintManager)
{
    CXTPReportRecord* apple = AddFood("apple", "3");
    CXTPReportRecord* seed = AddFood("seed", "1", apple);
    CXTPReportRecord* pear = AddFood("pear", "4");
    auto* manager = new GlyphPaintManager;
    control->SetPaintManager(manager);
    const std::vector<int> widths{200, 80, 60};
    // The expected glyphs are in drawing order, the tree sign before the check box. A row without
    // children has the check box alone, and an item that is not editable gets the disabled form of
    // it.
    const struct
    {
        const char* what;
        CXTPReportRecord* record;
        bool expanded;
        bool checked;
        bool editable;
        std::vector<int> glyphs;
    } cases[] = {
        {"collapsed parent", apple, false, false, true, {toolkit::kGlyphExpand, toolkit::kGlyphUnchecked}},
        {"expanded parent", apple, true, true, true, {toolkit::kGlyphCollapse, toolkit::kGlyphChecked}},
        {"child", seed, true, false, true, {toolkit::kGlyphUnchecked}},
        {"plain row", pear, false, true, false, {toolkit::kGlyphCheckedDisabled}},
        {"plain row", pear, false, false, false, {toolkit::kGlyphUncheckedDisabled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case because the child has a row only while its parent is expanded.
        apple->SetExpanded(c.expanded);
        c.record->GetItem(2)->SetChecked(c.checked);
        c.record->GetItem(2)->SetEditable(c.editable);
        control->Populate();
        // Looked up again after each Populate, by record, since the position of a record's row
        // depends on what is expanded.
        CXTPReportRow* row = nullptr;
        for (int i = 0; i < control->GetRows()->GetCount(); ++i) {
            if (control->GetRows()->GetAt(i)->GetRecord() == c.record)
                row = control->GetRows()->GetAt(i);
        }
        ASSERT_NE(row, nullptr);
        // Emptied right before printing, so glyphs drawn for the screen do not mix with those of
        // the printed row.
        manager->glyphs.clear();
        manager->rects.clear();
        QImage page(400, 60, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        const int height = control->GetRowHeight(&painter, row, widths);
        control->DrawRow(&painter, row, QRect(0, 10, 340, height), widths);
        painter.end();
        ASSERT_EQ(manager->glyphs, c.glyphs);
        // The check box is drawn last, so its rectangle is the last one noted. The tree sign, if
        // there is one, is the first.
        const QRect box = manager->rects.back();
        // The check box's tick passes through the middle of its bottom.
        EXPECT_EQ(IsDark(page, QPoint(box.center().x(), box.bottom() - 4)), c.checked);
        if (c.glyphs.size() == 2) {
            // The sign: a bar across, and a bar up and down only to expand.
            const QRect sign = manager->rects.front();
            // The points below are set off from the centre and the top by a few pixels, so a
            // smaller sign would not leave room to tell the two bars apart.
            ASSERT_GE(sign.height(), 10);
            EXPECT_TRUE(IsDarkNear(page, QPoint(sign.center().x() - 2, sign.center().y()), QPoint(0, 1)));
            // A little below a quarter of the height, which lies above the bar across. Ink here
            // means an upright bar, and so a sign to expand.
            const QPoint upper(sign.center().x(), sign.top() + sign.height() / 4 + 1);
            EXPECT_EQ(IsDarkNear(page, upper, QPoint(1, 0)), !c.expanded);
            // The name is drawn to the right of the sign, not over it.
            bool inkRightOfSign = false;
            // Searches from just past the sign up to 200, the end of the name column, at the
            // height of the sign's middle.
            for (int x = sign.right() + 2; x < 200; ++x)
                inkRightOfSign = inkRightOfSign || IsDark(page, QPoint(x, sign.center().y()));
            EXPECT_TRUE(inkRightOfSign);
            EXPECT_FALSE(IsDark(page, QPoint(sign.right() + 1, sign.center().y())));
        }
    }
    apple->SetExpanded(true);
}

} // namespace

// Columns built again from scratch: the old ones and their sort order go, the
// header shows only the new ones and the rows read the new columns.
TEST_F(ReportControlTest, ClearedColumnsMakeWayForNewOnes)
{
    AddFood(QStringLiteral("Oats"), QStringLiteral("40"));
    control->Populate();
    // Sorting first gives Clear a sort order to remove, so the check for an empty one means
    // something.
    control->SortBy(amount, true);
    // From here on the fixture's column pointers are not used; the test works with the column it
    // adds next.
    control->GetColumns()->Clear();
    EXPECT_EQ(control->GetColumns()->GetCount(), 0);
    EXPECT_TRUE(control->GetColumns()->GetSortOrder().empty());
    EXPECT_EQ(control->model()->columnCount(), 0);

    // The new column is the first in the model but reads item 1. Model column 0 must therefore
    // show "40" and not "Oats", which tells the item index from the column's position. The record
    // itself was not touched by clearing the columns.
    auto* onlyAmount = control->AddColumn(new CXTPReportColumn(1, QStringLiteral("Amount"), 60));
    control->Populate();
    EXPECT_EQ(control->model()->columnCount(), 1);
    EXPECT_EQ(control->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(control->GetRows()->GetAt(0)->GetRecord()->GetItem(1)->GetCaption(onlyAmount),
              QStringLiteral("40"));
    EXPECT_EQ(control->model()->data(control->model()->index(0, 0, {})).toString(), QStringLiteral("40"));
}
