/*
 * Drives a property grid through its real widgets: clicks and keys go to the view or its open
 * editor, and the tests then check the item's value, the notifications sent and whether the editor
 * is still there. The fixture shows a grid with one category, logs notifications in order and
 * answers them with a value a test can change. Closed editors are deleted later, so the event loop
 * has to run before a search for an open one means anything. The divider tests build their own
 * windows instead, since they depend on the first show and on the width.
 */
#include "platform/toolkit/PropertyGrid.h"

#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

using toolkit::GridNotification;

// A decimal with an inclusive range, refusing anything else on leaving the
// edit: the rule the preference items put on their inch and percent values.
class RangeDoubleItem : public CXTPPropertyGridItemDouble
{
public:
    using CXTPPropertyGridItemDouble::CXTPPropertyGridItemDouble;
    // Returning false refuses the text and leaves the edit open. Both bounds belong to the range,
    // so 100 passes and 100.5 does not. Empty text skips the check and goes to the base class,
    // which turns it into zero.
    bool OnAfterEdit(QString& value) override
    {
        double number = 0;
        if (!value.isEmpty() && (!ParseDouble(value, number) || number < 0.0 || number > 100.0)) {
            return false;
        }
        return CXTPPropertyGridItemDouble::OnAfterEdit(value);
    }
};

// A parent whose children exist once it is in a grid and whose value joins theirs.
class LanguageParentItem : public CXTPPropertyGridItem
{
public:
    explicit LanguageParentItem(const QString& caption) : CXTPPropertyGridItem(caption) { SetFlags(0); }
    // Runs when the item enters a grid, not in the constructor, so a parent still outside one has
    // no children. The ids count up from 18: English 18, French 19, Spanish 20. The tests look
    // children up by these numbers.
    void OnAddChildItem() override
    {
        int id = 18;
        for (const char* language : {"English", "French", "Spanish"}) {
            AddChildItem(new ChildItem(language, this))->SetID(id++);
        }
        Summarise();
    }
    // Rebuilds the whole text from the children each time, so nothing has to be tracked between
    // edits. Empty children are skipped, which avoids stray separators, and the order is that of
    // the children, not of the edits.
    void Summarise()
    {
        QStringList parts;
        for (int i = 0; i < GetChilds()->GetCount(); ++i) {
            if (!GetChilds()->GetAt(i)->GetValue().isEmpty()) {
                parts << GetChilds()->GetAt(i)->GetValue();
            }
        }
        SetValue(parts.join(" | "));
    }

private:
    class ChildItem : public CXTPPropertyGridItem
    {
    public:
        ChildItem(const QString& caption, LanguageParentItem* parent)
            : CXTPPropertyGridItem(caption), owner(parent)
        {
        }
        void OnValueChanged(const QString& value) override
        {
            // The base class has to store the value first, because Summarise() reads it back from
            // the child; the other way round the parent would show the old text.
            CXTPPropertyGridItem::OnValueChanged(value);
            owner->Summarise();
        }
        LanguageParentItem* owner;
    };
};

// A row that hosts a push button in its value area.
class ButtonItem : public CXTPPropertyGridItem
{
public:
    explicit ButtonItem(const QString& caption) : CXTPPropertyGridItem(caption) { SetFlags(0); }
    QWidget* CreateValueWidget(QWidget* parent) override
    {
        auto* button = new QPushButton("Restore", parent);
        // The lambda uses the item directly, so the item has to outlive the button it made.
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        hosted = button;
        return button;
    }
    int pressed = 0;
    // Goes null by itself when the button is deleted, which is how a test sees that the view has
    // dropped it.
    QPointer<QPushButton> hosted;
};

class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid = std::make_unique<CXTPPropertyGrid>();
        grid->resize(400, 400);
        // The log entry is made before the answer is returned, and answer is read at each call, so
        // a test can change it between two actions.
        grid->SetNotifyHandler([this](GridNotification code, CXTPPropertyGridItem* item) {
            notes.emplace_back(code, item);
            return answer;
        });
        general = grid->AddCategory("General");
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Puts the item under the General category and hands it back with its own type, so the caller
    // can go on to use the subclass's methods.
    template <typename Item>
    Item* Add(Item* item)
    {
        general->AddChildItem(item);
        return item;
    }

    std::vector<GridNotification> Codes() const
    {
        std::vector<GridNotification> codes;
        for (const auto& [code, item] : notes) {
            codes.push_back(code);
        }
        return codes;
    }

    // Counts over the whole log whatever the item, so a test clears notes just before the action
    // it wants to measure.
    int Count(GridNotification code) const
    {
        int n = 0;
        for (const auto& note : notes) {
            n += note.first == code ? 1 : 0;
        }
        return n;
    }

    // Selects the row as a side effect; a test that needs the click to fall on an unselected row
    // must select another one afterwards. Column 1 holds the value, and the sibling lookup works
    // whichever cell of the row is current.
    QRect ValueRect(CXTPPropertyGridItem* item)
    {
        item->Select();
        return grid->GetView()->visualRect(grid->GetView()->currentIndex().siblingAtColumn(1));
    }

    // Opens the item's edit, replaces its text and presses Enter.
    QLineEdit* TypeAndEnter(CXTPPropertyGridItem* item, const QString& text)
    {
        OpenEdit(); // lets editors closed before go
        EXPECT_TRUE(grid->EditItem(item));
        auto* edit = grid->GetView()->findChild<QLineEdit*>();
        // An item whose editor contains no line edit also gives null, so a null result means
        // acceptance only for items edited in a text box.
        if (edit == nullptr) {
            return nullptr;
        }
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Null means the text was taken and the edit closed; otherwise this is the edit that a
        // refusal left open.
        return OpenEdit();
    }

    // The edit box still open; closed editors go once the event loop runs.
    QLineEdit* OpenEdit()
    {
        QApplication::processEvents();
        // processEvents() cannot be relied on to carry out deleteLater() here, so those deletions
        // are sent explicitly. Without this the search below could find an editor that has already
        // closed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return grid->GetView()->findChild<QLineEdit*>();
    }

    std::unique_ptr<CXTPPropertyGrid> grid;
    CXTPPropertyGridItem* general = nullptr;
    // Notifications in the order they came, with the item each was about.
    std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>> notes;
    // What the handler returns to the grid. Nonzero tells an item that the owner has dealt with a
    // button press; zero lets the item go on with its own action.
    long answer = 0;
};

TEST_F(PropertyGridTest, TextItemEditTellsTheOwnerWhileTypingAndWhenDone)
{
    CXTPPropertyGridItem* name = Add(new CXTPPropertyGridItem("Name", "Old"));
    name->SetMaxLength(5);
    notes.clear();
    const QLineEdit* open = TypeAndEnter(name, "Brownies");
    EXPECT_EQ(open, nullptr); // closed
    EXPECT_EQ(name->GetValue(), "Brown");
    // One notification for each letter that fitted: the limit of 5 cuts "Brownies" to "Brown", and
    // neither the clearing of the old text nor the three surplus letters count.
    EXPECT_EQ(Count(GridNotification::EditChanged), 5);
    // Guards the index below, as size() - 2 on a shorter log would wrap round to a huge number.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2].first, GridNotification::AfterEdit);
    EXPECT_EQ(notes.back(), std::make_pair(GridNotification::ValueChanged, name));

    name->SetReadOnly(true);
    EXPECT_FALSE(grid->EditItem(name));
}

// An owner that rebuilds the rows when a value changes (the label settings
// do when a country or type changes): the view has dropped the open editor
// by then, and closing it again would be closing an editor not its own.
TEST_F(PropertyGridTest, AnOwnerThatRebuildsTheRowsOnAChangeClosesNoEditorTwice)
{
    CXTPPropertyGridItem* name = Add(new CXTPPropertyGridItem("Name", "Old"));
    Add(new CXTPPropertyGridItem("Next", "2"));
    // Replaces the fixture's handler, so nothing is logged in notes during this test. Refresh()
    // runs from inside the notification, while the commit is still on the call stack.
    grid->SetNotifyHandler([this](GridNotification code, CXTPPropertyGridItem*) {
        if (code == GridNotification::ValueChanged)
            grid->Refresh();
        return 0L;
    });
    // Static because a Qt message handler is a plain function pointer and its lambda can capture
    // nothing. It outlives the test, hence the clear() for repeated runs.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    // Enter and Tab are both ways to commit, and both are tried. The second pass types "Newer"
    // over "New", so the value really changes again and the rebuild happens again.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Tab");
        OpenEdit();
        ASSERT_TRUE(grid->EditItem(name));
        auto* edit = grid->GetView()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, key == Qt::Key_Return ? "New" : "Newer");
        QTest::keyClick(edit, key);
        OpenEdit();
        EXPECT_EQ(name->GetValue(), key == Qt::Key_Return ? "New" : "Newer");
    }
    qInstallMessageHandler(previous);
    // Only warnings that mention closeEditor fail the test; any others are merely printed along
    // with such a failure.
    EXPECT_TRUE(warnings.filter(QStringLiteral("closeEditor")).isEmpty())
        << warnings.join(u'\n').toStdString();
}

TEST_F(PropertyGridTest, TabCommitsAndMovesToTheNextRow)
{
    CXTPPropertyGridItem* first = Add(new CXTPPropertyGridItem("First", "1"));
    CXTPPropertyGridItem* second = Add(new CXTPPropertyGridItem("Second", "2"));
    ASSERT_TRUE(grid->EditItem(first));
    auto* edit = grid->GetView()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "one");
    QTest::keyClick(edit, Qt::Key_Tab);
    // The first row's edit is deleted by the time this looks, so what it finds is the edit that
    // Tab opened on the next row. Its text "2" confirms that below.
    QLineEdit* next = OpenEdit();
    EXPECT_EQ(first->GetValue(), "one");
    EXPECT_EQ(grid->GetSelectedItem(), second);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), "2");
}

TEST_F(PropertyGridTest, DoubleItemsRefuseWhatTheyCannotTakeAndKeepTheEditOpen)
{
    auto* plain = Add(new CXTPPropertyGridItemDouble("Plain", 1.0));
    auto* ranged = Add(new RangeDoubleItem("Width (inches)", 2.0, "%0.2f"));
    EXPECT_EQ(plain->GetValue(), "1.00");
    struct Case
    {
        CXTPPropertyGridItemDouble* item;
        QString typed;
        bool accepted;
        QString shown;
    };
    // A comma is read as the decimal sign, so "12,5" becomes 12.50. Text with a tail, such as
    // "12abc", is refused whole and not cut to 12. Empty text counts as zero. In the refused rows
    // the text shown is the starting value set before the case, 1.00 or 2.00.
    const std::vector<Case> cases{
        {plain, "12abc", false, "1.00"}, {plain, "12,5", true, "12.50"},   {plain, "-3", true, "-3.00"},
        {plain, "", true, "0.00"},       {ranged, "100.5", false, "2.00"}, {ranged, "12abc", false, "2.00"},
        {ranged, "-1", false, "2.00"},   {ranged, "100", true, "100.00"},  {ranged, "", true, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Gives each case the same start whatever the one before left behind. It comes before
        // notes.clear() so that nothing this call may report is counted with the typed change.
        c.item->SetDouble(c.item == plain ? 1.0 : 2.0);
        notes.clear();
        QLineEdit* open = TypeAndEnter(c.item, c.typed);
        EXPECT_EQ(c.item->GetValue(), c.shown);
        if (c.accepted) {
            EXPECT_EQ(open, nullptr);
            EXPECT_EQ(Count(GridNotification::ValueChanged), 1);
        } else {
            // The edit stays with the text as typed and the focus; nothing is taken.
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->text(), c.typed);
            EXPECT_TRUE(open->hasFocus());
            EXPECT_EQ(Count(GridNotification::ValueChanged), 0);
            EXPECT_EQ(Count(GridNotification::AfterEdit), 0);
            // Escape gives up the refused text; otherwise the open edit would carry over into the
            // next case.
            QTest::keyClick(open, Qt::Key_Escape);
            EXPECT_EQ(OpenEdit(), nullptr);
        }
    }
    // A format that would read more than its one number is not used.
    CXTPPropertyGridItemDouble unsafe("x", 1.5, "%s %f");
    EXPECT_EQ(unsafe.GetFormat(), "%g");
    EXPECT_EQ(unsafe.GetValue(), "1.5");
}

TEST_F(PropertyGridTest, BooleanItemsAsCheckBoxAndAsList)
{
    auto* box = Add(new CXTPPropertyGridItemBool("Print Date", false));
    box->SetCheckBoxStyle(true);
    // The new words apply to the value already held, so the text reads "FALSE" with no call to set
    // it again.
    box->SetTrueFalseText("TRUE", "FALSE");
    EXPECT_EQ(box->GetValue(), "FALSE");
    box->SetValue("true"); // case is ignored
    EXPECT_TRUE(box->GetBool());
    EXPECT_EQ(box->GetValue(), "TRUE");

    const QRect cell = ValueRect(box);
    // ValueRect() has selected the row, so the log is emptied after it. The comparison below is
    // exact and allows only the one ValueChanged from the click, which toggles the value without
    // an edit.
    notes.clear();
    QTest::mouseClick(grid->GetView()->viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_FALSE(box->GetBool());
    EXPECT_EQ(box->GetValue(), "FALSE");
    EXPECT_EQ(notes, (std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>>{
                         {GridNotification::ValueChanged, box}}));

    // Without the check box style the same type is edited through a list of two fixed choices,
    // true first and false second, so index 1 below means false.
    auto* list = Add(new CXTPPropertyGridItemBool("Show Notes", true));
    ASSERT_TRUE(grid->EditItem(list));
    auto* combo = grid->GetView()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_FALSE(combo->isEditable());
    combo->setCurrentIndex(1);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test has to emit it for the choice to be taken.
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_FALSE(list->GetBool());
    EXPECT_EQ(list->GetValue(), "False");
}

TEST_F(PropertyGridTest, EnumerationOffersItsEnabledChoicesAndStepsOnDoubleClick)
{
    auto* position = Add(new CXTPPropertyGridItemEnum("Date Position"));
    for (const auto& [text, data] : std::vector<std::pair<QString, int>>{
             {"Bottom Center", 0}, {"Bottom Left", 1}, {"Bottom Right", 2}, {"Top Center", 3}}) {
        position->GetConstraints()->AddConstraint(text, data);
    }
    // Disables "Bottom Right", at index 2. It stays in the list so the positions do not shift, but
    // it cannot be picked and stepping has to pass over it.
    position->GetConstraints()->GetAt(2)->SetEnabled(false);
    position->SetEnum(1);
    EXPECT_EQ(position->GetValue(), "Bottom Left");

    ASSERT_TRUE(grid->EditItem(position));
    auto* combo = grid->GetView()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Bottom Left");
    EXPECT_FALSE(combo->model()->flags(combo->model()->index(2, 0)) & Qt::ItemIsEnabled);
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    QApplication::processEvents();
    EXPECT_EQ(position->GetEnum(), 3);

    // Double clicks step round the list, passing the disabled choice.
    notes.clear();
    const QRect cell = ValueRect(position);
    // Moves the selection to the category line, so the first press of the double click meets a row
    // that is not selected. OpenEdit() then clears away an editor that closed with the move.
    grid->SetCurSel(0);
    OpenEdit();
    // As the system sends a double click: press, release, double click, release.
    QWidget* viewport = grid->GetView()->viewport();
    const QPoint at(cell.left() + 20, cell.center().y());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    // The value stood at 3, the last choice, so one step wraps round to 0.
    EXPECT_EQ(position->GetEnum(), 0);
    // Two more steps go from 0 to 1 and from 1 to 3, jumping the disabled 2. With the double click
    // that makes three changes of value.
    position->OnLButtonDblClk();
    position->OnLButtonDblClk();
    EXPECT_EQ(position->GetEnum(), 3);
    EXPECT_EQ(Count(GridNotification::ValueChanged), 3);
}

TEST_F(PropertyGridTest, F2EditsTheValueOfTheRowTheArrowKeysReached)
{
    auto* country = Add(new CXTPPropertyGridItemEnum("Country"));
    for (const auto& [text, data] :
         std::vector<std::pair<QString, int>>{{"United States", 0}, {"Canada", 1}, {"Mexico", 2}}) {
        country->GetConstraints()->AddConstraint(text, data);
    }
    country->SetEnum(0);
    // The keyboard only: into the grid on the category, down to the row,
    // F2, the first letter of a choice, Enter.
    QTreeView* view = grid->GetView();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(grid->GetSelectedItem(), country);
    ASSERT_EQ(view->currentIndex().column(), 0) << "the arrow keys leave the caption's cell current";
    QTest::keyClick(view, Qt::Key_F2);
    auto* combo = view->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "F2 opened no editor";
    ASSERT_TRUE(combo->isVisible());
    // The keys go to whichever widget holds the focus, as real typing would; sending them to the
    // view would not show that F2 moved the focus into the editor. C picks "Canada", whose data is
    // 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(country->GetEnum(), 1);
}

TEST_F(PropertyGridTest, NumbersTakeDigitsOnlyAndKeepTheirSpinRange)
{
    auto* size = Add(new CXTPPropertyGridItemNumber("Nutrition Facts Font Size", 14));
    size->AddSpinButton(13, 18);
    ASSERT_TRUE(grid->EditItem(size));
    auto* spin = grid->GetView()->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 13);
    EXPECT_EQ(spin->maximum(), 18);
    // The spin box itself limits a value set from code, so 30 is already 18 when Enter commits it.
    // Typed text is handled differently: it is refused, not limited.
    spin->setValue(30);
    QTest::keyClick(spin, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(size->GetNumber(), 18);
    // The item applies the range too, without an editor: 5 is below 13 and is raised to it.
    size->SetNumber(5);
    EXPECT_EQ(size->GetNumber(), 13);

    auto* limit = Add(new CXTPPropertyGridItemNumber("Search Limit Count", 100));
    // This item has no spin button and so is edited in a plain line edit. Letters can be typed
    // there and are refused only on Enter, which leaves the value at 100.
    ASSERT_NE(TypeAndEnter(limit, "12x"), nullptr);
    EXPECT_EQ(limit->GetNumber(), 100);
    QTest::keyClick(grid->GetView()->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_EQ(OpenEdit(), nullptr);
    EXPECT_EQ(TypeAndEnter(limit, "250"), nullptr);
    EXPECT_EQ(limit->GetNumber(), 250);
}

// One click on a value opens its editor, whether or not its row was selected;
// a text the item refuses stays in the open editor with the reason beneath.
TEST_F(PropertyGridTest, OneClickOpensTheEditorAndARefusalSaysWhy)
{
    auto* first = Add(new CXTPPropertyGridItem("Name", "Soup"));
    auto* size = Add(new CXTPPropertyGridItemNumber("Font Size", 14));
    size->AddSpinButton(13, 18);
    auto* count = Add(new CXTPPropertyGridItemNumber("Search Limit Count", 100));
    auto* width = Add(new CXTPPropertyGridItemDouble("Width", 2.0));
    struct Case
    {
        CXTPPropertyGridItem* item;
        QString typed;
        QString reason;
        QString kept;
    };
    // The reason names the range only for the item that has one. The last column is the value
    // before typing, which a refusal must leave alone.
    const std::vector<Case> cases{
        {size, "30", "Enter a whole number from 13 to 18.", "14"},
        {size, "-2", "Enter a whole number from 13 to 18.", "14"},
        {count, "12x", "Enter a whole number.", "100"},
        {width, "wide", "Enter a number.", "2.00"},
    };
    QWidget* viewport = grid->GetView()->viewport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->GetCaption().toStdString() + " " + c.typed.toStdString());
        const QRect cell = ValueRect(c.item);
        // ValueRect() selected the row under test; selecting another one makes the click below
        // land on an unselected row.
        first->Select();
        OpenEdit();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
        QApplication::processEvents();
        ASSERT_EQ(grid->GetSelectedItem(), c.item);
        auto* spin = grid->GetView()->findChild<QSpinBox*>();
        // A spin box has a line edit of its own inside. Keys are sent to the spin box, while the
        // text is read from that inner edit.
        QLineEdit* edit = spin != nullptr ? spin->findChild<QLineEdit*>() : OpenEdit();
        ASSERT_NE(edit, nullptr) << "one click opened no editor";
        QWidget* input = spin != nullptr ? static_cast<QWidget*>(spin) : edit;
        input->setFocus();
        edit->selectAll();
        QTest::keyClicks(input, c.typed);
        // The spin box has to let text outside its range through while typing. If it dropped keys,
        // "30" would never reach the item and there would be no refusal to explain.
        EXPECT_EQ(edit->text(), c.typed) << "the keys were taken as typed";
        QTest::keyClick(input, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(c.item->GetValue(), c.kept);
        EXPECT_EQ(QToolTip::text(), c.reason);
        // The search goes through all descendants, so it also finds the line edit inside a spin
        // box.
        ASSERT_NE(grid->GetView()->findChild<QLineEdit*>(), nullptr) << "the editor stays open";
        EXPECT_EQ(edit->text(), c.typed);
        QTest::keyClick(input, Qt::Key_Escape);
        // Both Font Size cases expect the same words, so a tip left over from the first could make
        // the second pass wrongly.
        QToolTip::hideText();
        EXPECT_EQ(OpenEdit(), nullptr);
    }
    // An accepted text closes the editor opened by the one click.
    const QRect cell = ValueRect(size);
    first->Select();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    QApplication::processEvents();
    auto* spin = grid->GetView()->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    // Selecting the old text makes the typed digits replace the 14 instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, "16");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(OpenEdit(), nullptr);
    EXPECT_EQ(size->GetNumber(), 16);
}

TEST_F(PropertyGridTest, InplaceButtonsGoToTheOwnerFirst)
{
    auto* text = Add(new CXTPPropertyGridItem("Description", "x"));
    text->SetFlags(toolkit::kGridItemHasEdit | toolkit::kGridItemHasExpandButton);
    ASSERT_NE(text->GetInplaceButtons()->Find(toolkit::kGridButtonExpand), nullptr);
    ASSERT_TRUE(grid->EditItem(text));
    auto* button = grid->GetView()->findChild<QToolButton*>("InplaceButton100");
    ASSERT_NE(button, nullptr);
    notes.clear();
    // The owner claims the press, so the log must hold the button notification and nothing after
    // it.
    answer = 1;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(notes, (std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>>{
                         {GridNotification::InplaceButtonDown, text}}));

    // The font item opens its chooser unless the owner took the press.
    QFont start("DejaVu Sans", 10);
    auto* font = Add(new CXTPPropertyGridItemFont("Font", start));
    int asked = 0;
    // Stands in for the font dialog, which would wait for a user. The chooser is set for the
    // class, not for this one item, so the previous one is kept and put back below.
    const auto previous = CXTPPropertyGridItemFont::SetFontChooser([&asked](QFont& f, QWidget*) {
        ++asked;
        f = QFont("Liberation Sans", 12);
        return true;
    });
    // The answer is still 1 from the press above, so the item must stop before it calls the
    // chooser.
    font->OnInplaceButtonDown(font->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    EXPECT_EQ(asked, 0);
    answer = 0;
    notes.clear();
    font->OnInplaceButtonDown(font->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    CXTPPropertyGridItemFont::SetFontChooser(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(font->GetFont().family(), "Liberation Sans");
    EXPECT_EQ(font->GetValue(), "Liberation Sans, 12");
    // The cast gives the pair the base pointer type used in notes; make_pair would otherwise take
    // the type of the font item.
    EXPECT_EQ(notes.back(),
              std::make_pair(GridNotification::ValueChanged, static_cast<CXTPPropertyGridItem*>(font)));
}

TEST_F(PropertyGridTest, ParentItemsMakeTheirChildrenWhenInsertedAndSummariseThem)
{
    auto* texts = new LanguageParentItem("Title");
    EXPECT_FALSE(texts->HasChilds()); // not in a grid yet
    Add(texts);
    ASSERT_EQ(texts->GetChilds()->GetCount(), 3);
    EXPECT_EQ(grid->FindItem(19), texts->GetChilds()->GetAt(1));
    EXPECT_EQ(grid->FindItem(19)->GetParentItem(), texts);
    EXPECT_EQ(texts->GetValue(), "");
    texts->Expand();
    // French is filled in before English, yet the joined text ends up with English first, because
    // it follows the order of the children.
    grid->FindItem(19)->OnValueChanged("Biscuits");
    EXPECT_EQ(texts->GetValue(), "Biscuits");
    grid->FindItem(18)->OnValueChanged("Cookies");
    EXPECT_EQ(texts->GetValue(), "Cookies | Biscuits");
    // The flags were set to 0, so there is nothing to open and EditItem() says so.
    EXPECT_FALSE(grid->EditItem(texts)); // no edit box, no button
}

TEST_F(PropertyGridTest, ExpansionSortModesLinesAndDescription)
{
    // Beta goes in before Alpha so that the order of insertion differs from the alphabetical one.
    // The lines are then General 0, Beta 1, Alpha 2, Other 3, Charlie 4.
    auto* b = Add(new CXTPPropertyGridItem("Beta"));
    auto* a = Add(new CXTPPropertyGridItem("Alpha"));
    a->SetDescription("The first letter.");
    CXTPPropertyGridItem* other = grid->AddCategory("Other");
    auto* c = other->AddChildItem(new CXTPPropertyGridItem("Charlie"));

    // Line 0 is the first category.
    ASSERT_TRUE(grid->SetCurSel(0));
    EXPECT_EQ(grid->GetSelectedItem(), general);
    ASSERT_TRUE(grid->SetCurSel(2));
    EXPECT_EQ(grid->GetSelectedItem(), a);
    EXPECT_EQ(grid->GetCurSel(), 2);

    // Alpha is the selected row here, and the help area shows the description of the selection.
    // The label is looked up by its text among all labels of the grid.
    grid->ShowHelp(true);
    auto labels = grid->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "The first letter." && l->isVisible(); }));

    // Collapsing a category through the view tells the owner.
    notes.clear();
    grid->GetView()->collapse(grid->GetView()->model()->index(0, 0, {}));
    EXPECT_FALSE(general->IsExpanded());
    EXPECT_EQ(notes, (std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>>{
                         {GridNotification::ItemExpandChanged, general}}));
    EXPECT_TRUE(grid->SetCurSel(1));
    EXPECT_EQ(grid->GetSelectedItem(), other);
    general->Expand();
    EXPECT_TRUE(general->IsExpanded());
    // One for the collapse in the view and one for Expand() called from code: both routes tell the
    // owner.
    EXPECT_EQ(Count(GridNotification::ItemExpandChanged), 2);

    // Alphabetical: no categories, items by caption; hidden items leave.
    grid->SetPropertySort(toolkit::PropertySort::Alphabetical);
    std::vector<CXTPPropertyGridItem*> lines;
    // SetCurSel() returns false past the last line, which ends the loop without needing a count of
    // lines.
    for (int line = 0; grid->SetCurSel(line); ++line) {
        lines.push_back(grid->GetSelectedItem());
    }
    EXPECT_EQ(lines, (std::vector<CXTPPropertyGridItem*>{a, b, c}));
    b->SetHidden(true);
    EXPECT_FALSE(grid->SetCurSel(2));
    grid->SetPropertySort(toolkit::PropertySort::Categorized);
    ASSERT_TRUE(grid->SetCurSel(0));
    EXPECT_EQ(grid->GetSelectedItem(), general);
}

TEST_F(PropertyGridTest, AHostedButtonLivesWhileItsRowIsOnScreen)
{
    auto* row = Add(new ButtonItem("Restore Defaults"));
    // The grid is already on screen and the category open, so adding the row is enough to have its
    // button made.
    ASSERT_FALSE(row->hosted.isNull());
    EXPECT_TRUE(row->hosted->isVisible());
    QTest::mouseClick(row->hosted.data(), Qt::LeftButton);
    EXPECT_EQ(row->pressed, 1);

    general->Collapse();
    QApplication::processEvents(); // the view deletes the widget later
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row->hosted.isNull());
    // Opening the category calls CreateValueWidget() again, which points hosted at a new button.
    general->Expand();
    ASSERT_FALSE(row->hosted.isNull());
    EXPECT_TRUE(row->hosted->isVisible());
}

} // namespace

namespace {

// The caption column of a grid laid out in a window: the share of the
// divider from the first show on, and the share the user dragged to after
// any resize.
TEST(PropertyGridDivider, CaptionsTakeTheDividersShareFromTheFirstShowAndKeepTheUsersDrag)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CXTPPropertyGrid(&window);
    layout->addWidget(grid);
    CXTPPropertyGridItem* category = grid->AddCategory("Label");
    category->AddChildItem(new CXTPPropertyGridItem("Serving size text", "1 bar"));
    category->AddChildItem(new CXTPPropertyGridItem("Servings per container", "6"));
    window.resize(420, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeView* view = grid->GetView();
    QWidget* viewport = view->viewport();
    // Reads the width afresh at each call, since the column moves during the test.
    const auto caption = [view] { return view->header()->sectionSize(0); };
    EXPECT_NEAR(caption(), viewport->width() / 2, 1) << "the caption column on first show";

    // The user drags the divider to a third of the width.
    const int y = view->visualRect(view->model()->index(0, 0)).center().y();
    const int target = viewport->width() / 3;
    // The press has to land on the divider itself, so its x is the current right edge of the
    // caption column.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(caption(), y));
    QTest::mouseMove(viewport, QPoint(target, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(target, y));
    EXPECT_NEAR(caption(), target, 1);
    EXPECT_NEAR(grid->GetViewDivider(), 1.0 / 3, 0.01);

    window.resize(700, 300);
    QApplication::processEvents();
    // The viewport has grown with the window, so a divider remembered in pixels would still sit
    // near a third of the old width and fail here.
    EXPECT_NEAR(caption(), viewport->width() / 3, 2) << "the dragged share survives a resize";

    // Lines added (the view's model is rebuilt) keep it too.
    category->AddChildItem(new CXTPPropertyGridItem("Household measure", "1 bar"));
    grid->Refresh();
    QApplication::processEvents();
    EXPECT_NEAR(caption(), viewport->width() / 3, 2) << "the dragged share survives new lines";
}

// A grid shown in a window of the given width, with one long caption.
struct ShownGrid
{
    // Builds the window without showing it, so a test can set the divider and the name it is kept
    // under before the first layout.
    explicit ShownGrid(int width)
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new CXTPPropertyGrid(&window);
        layout->addWidget(grid);
        row = grid->AddCategory("Nutrition Facts")
                  ->AddChildItem(new CXTPPropertyGridItem("Make Nutrition Facts settings the Default", "No"));
        window.resize(width, 300);
    }
    bool Show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    int Caption() const { return grid->GetView()->header()->sectionSize(0); }
    int Width() const { return grid->GetView()->viewport()->width(); }
    // The user drags the divider to x and lets go.
    void Drag(int x)
    {
        QTreeView* view = grid->GetView();
        const int y = view->visualRect(view->model()->index(0, 0)).center().y();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(Caption(), y));
        QTest::mouseMove(view->viewport(), QPoint(x, y));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }
    // The grid is a child of this window and goes with it, so grid must not be used once the
    // struct is gone.
    QWidget window;
    CXTPPropertyGrid* grid;
    CXTPPropertyGridItem* row;
};

// The divider the user dragged is kept in the application's profile under
// the grid's name: the grid shown next time under that name opens at it,
// over the share its owner asks for; a grid of another name keeps its own.
TEST(PropertyGridDivider, TheUsersDividerIsKeptUnderTheGridsNameForNextTime)
{
    // The test makes its own application object, so there must be none before it.
    ASSERT_EQ(mfc::AfxGetApp(), nullptr);
    mfc::CWinApp app; // its profile, in memory
    {
        // The block ends the first window before the profile is read, so the stored value cannot
        // depend on a grid that is still alive.
        ShownGrid first(500);
        first.grid->SetViewDivider(0.75);
        first.grid->KeepViewDivider("Page 13105");
        ASSERT_TRUE(first.Show());
        EXPECT_NEAR(first.Caption(), first.Width() * 3 / 4, 1) << "the owner's share while none is kept";
        first.Drag(first.Width() * 2 / 5);
        EXPECT_NEAR(first.Caption(), first.Width() * 2 / 5, 1);
    }
    // The share is stored as text under the grid's name, as a fraction and not in pixels: a drag
    // to two fifths gives about 0.4. A missing entry would convert to 0 and fail the check.
    const double stored =
        QString::fromStdString(app.GetProfileString(CXTPPropertyGrid::kDividerProfileSection, "Page 13105"))
            .toDouble();
    EXPECT_NEAR(stored, 0.4, 0.01);

    // A wider window, 700 against 500, shows that the share is restored and not the old pixel
    // position.
    ShownGrid next(700);
    next.grid->SetViewDivider(0.75);
    next.grid->KeepViewDivider("Page 13105");
    ASSERT_TRUE(next.Show());
    EXPECT_NEAR(next.Caption(), next.Width() * 2 / 5, 2) << "the kept share, at the new width";
    // Even a later call by the owner gives way to the share the user chose, so the column stays at
    // two fifths and does not go to 0.6.
    next.grid->SetViewDivider(0.6); // the owner refills the grid
    EXPECT_NEAR(next.Caption(), next.Width() * 2 / 5, 2) << "the user's share holds";

    ShownGrid other(700);
    other.grid->SetViewDivider(0.75);
    other.grid->KeepViewDivider("Page 1595");
    ASSERT_TRUE(other.Show());
    EXPECT_NEAR(other.Caption(), other.Width() * 3 / 4, 2) << "another grid's share is its own";
}

// A caption cut at the divider can be read whole in its tooltip; an item's
// own tooltip comes first, and values have none of their own making.
TEST(PropertyGridDivider, ACaptionsTooltipHoldsTheWholeCaption)
{
    // The window is narrow on purpose: at 300 the long caption does not fit beside the divider.
    ShownGrid shown(300);
    ASSERT_TRUE(shown.Show());
    QAbstractItemModel* model = shown.grid->GetView()->model();
    const QModelIndex category = model->index(0, 0);
    const QModelIndex caption = model->index(0, 0, category);
    EXPECT_EQ(model->data(category, Qt::ToolTipRole).toString(), QStringLiteral("Nutrition Facts"));
    EXPECT_EQ(model->data(caption, Qt::ToolTipRole).toString(),
              QStringLiteral("Make Nutrition Facts settings the Default"));
    EXPECT_FALSE(model->data(model->index(0, 1, category), Qt::ToolTipRole).isValid());

    // The tip shows where the user rests the mouse on the cut caption.
    QTreeView* view = shown.grid->GetView();
    const QRect cell = view->visualRect(caption);
    // Elides the caption to the full width of its cell. A result that differs from the caption
    // shows that it cannot fit, so the tooltip check below really deals with a cut one.
    const QString shownText =
        view->fontMetrics().elidedText(shown.row->GetCaption(), Qt::ElideRight, cell.width());
    EXPECT_NE(shownText, shown.row->GetCaption()) << "the caption is cut at this width";
    // The event goes to the viewport, where Qt's item views receive tooltip requests, with the
    // position in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), shown.row->GetCaption());
    QToolTip::hideText();

    shown.row->SetTooltip("Makes these the settings of new labels");
    EXPECT_EQ(model->data(caption, Qt::ToolTipRole).toString(),
              QStringLiteral("Makes these the settings of new labels"));
}

} // namespace

namespace {

// A child moved among its siblings keeps its own children and the lines on
// screen follow; a position outside the children moves nothing.
TEST_F(PropertyGridTest, MovingAChildKeepsItsOwnChildrenWithIt)
{
    auto* parent = Add(new CXTPPropertyGridItem("Sections"));
    for (const char* caption : {"A", "B", "C"})
        parent->AddChildItem(new CXTPPropertyGridItem(caption));
    CXTPPropertyGridItem* b = parent->GetChilds()->GetAt(1);
    // The moves below shift B both as the item moved and as a sibling pushed aside; this child
    // shows that its subtree goes along.
    b->AddChildItem(new CXTPPropertyGridItem("B1"));
    parent->Expand();
    b->Expand();
    grid->Refresh();
    const auto captions = [parent] {
        QStringList list;
        for (int i = 0; i < parent->GetChilds()->GetCount(); ++i)
            list << parent->GetChilds()->GetAt(i)->GetCaption();
        return list.join(',');
    };
    // The cases run in sequence on one parent, so each starts from the order the last one left.
    // The target is the index the child has after the move: 0 to 2 turns B,A,C into A,C,B. A move
    // onto its own place succeeds and changes nothing, while 3 or -1 lies outside the three
    // children and returns false.
    const struct
    {
        int from;
        int to;
        bool moved;
        const char* order;
    } cases[] = {
        {1, 0, true, "B,A,C"},  {0, 2, true, "A,C,B"},   {2, 2, true, "A,C,B"},
        {3, 0, false, "A,C,B"}, {0, -1, false, "A,C,B"}, {2, 1, true, "A,B,C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parent->MoveChildItem(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(captions(), QString::fromLatin1(c.order)) << c.from << "->" << c.to;
    }
    EXPECT_EQ(b->GetChilds()->GetAt(0)->GetCaption(), QStringLiteral("B1"));
    EXPECT_EQ(b->GetParentItem(), parent);
    b->Select();
    EXPECT_TRUE(b->IsSelected());
    // A rectangle that is not empty means the view still finds a line for the moved item.
    EXPECT_FALSE(b->GetItemRect().isEmpty());
}

} // namespace
