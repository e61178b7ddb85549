// The modify-item and substitution dialogs on a recipe of the fixture's
// foods, on both backends, driven as the user drives them: typed quantities
// with fractions, the measure list's type-ahead, searches through a stand-in
// for the selection dialog, OK and Cancel; and "Yes to all" rewriting the
// stored recipes that use a retired food.
#include "reports/framework/HandleSubstitutionDlg.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace reports_test;
using ado::Variant;
using korvana::test::BackendTest;

namespace {

// The measure key the tests expect for a cup. The list built by hand in MeasureUnitsList gives its
// cup the same number.
constexpr int kCup = 3;

// Looks a control up by its type and object name. A miss is reported with the name but does not
// stop the test, because ASSERT cannot be used in a function that returns a value; the caller then
// gets null.
template <class T>
T* Child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Saves a picture of the window when KORVANA_GUI_SHOTS names a folder.
void Shot(QWidget* window, const char* name)
{
    // An unset variable reads as an empty string, so an ordinary run writes no pictures.
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }
}

// The whole text decides the mode, not its first character: "1234" gives 2, while "1.5" and "12
// eggs", which also begin with digits, give 0. Twelve digits, or digits ending in an asterisk,
// give 8.
TEST(ModifyItemSearchMode, FollowsTheTypedText)
{
    const struct
    {
        const char* text;
        int mode;
    } cases[] = {{"036000291452", 8}, {"0360002*", 8}, {"1234", 2}, {"1.5", 0}, {"flour", 0}, {"12 eggs", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ModifyItemSearchMode(c.text), c.mode) << c.text;
}

// Drives the list alone, without a dialog, so the two lookups are tested apart from the edit that
// normally calls them.
TEST(MeasureUnitsList, FirstLettersGoRoundAndKeyNumbersTakeTwoDigits)
{
    CMeasureUnitsList list(nullptr);
    // The order and the gaps both matter to the steps below. The names with "c" stand in the order
    // cup, can, container, so going round can be told from starting again; keys 2, 21 and 25 share
    // a first digit; and no key is 7, 9 or 29.
    list.SetMeasures({CMeasureInfo(1, 2, 4.9, "teaspoon", "tsp"),
                      CMeasureInfo(2, 2, 14.8, "tablespoon", "tbsp"), CMeasureInfo(3, 2, 236.6, "cup", "cup"),
                      CMeasureInfo(6, 1, 28.3, "ounce", "oz"), CMeasureInfo(8, 1, 1, "gram", "g"),
                      CMeasureInfo(21, 3, 1, "can", "can"), CMeasureInfo(25, 3, 1, "container", "cont"),
                      CMeasureInfo(40, 3, 1, "piece", "ea")});
    // Each step asks the same list; the found key is selected before the
    // next, as the measure edit does. A letter starts after the selection; a
    // digit is a key number, the second digit of one after a first that found
    // a measure.
    const struct
    {
        char typed;
        int key;
    } steps[] = {
        {'c', 3},            // the first "c" from the top (nothing selected)
        {'c', 21},           // the next "c" after the cup
        {'c', 25},           //
        {'C', 3},            // ignoring case, round to the top
        {'e', 40},           // no name begins with "e": the abbreviation "ea"
        {'x', 0},            //
        {'2', 2},            // key 2 exists
        {'5', 25},           // typed number 2 then 5: key 25
        {'7', 0},            // no key 7 nor 70–79
        {'2', 2},  {'9', 0}, // 29 is missing and 9, 90–99 too
    };
    for (const auto& s : steps) {
        // A digit goes to the key number lookup and anything else to the prefix lookup, as a
        // one-letter text. The cast is needed because isdigit is undefined for a negative char.
        const int key = std::isdigit(static_cast<unsigned char>(s.typed)) ? list.KeyOfTypedDigit(s.typed)
                                                                          : list.KeyOfPrefix({s.typed});
        EXPECT_EQ(key, s.key) << s.typed;
        // A miss leaves the selection where it was, so the step after it starts from the last
        // measure found. Selecting by index is also what lets the next "c" go on after the cup
        // instead of finding it again.
        if (key != 0)
            list.SelectIndex(list.IndexOfKey(key));
    }
    // Without a key 2, "2" takes the first key from 20 to 29; forgetting the
    // first digit makes the next one a first digit again.
    list.SetMeasures({CMeasureInfo(8, 1, 1, "gram", "g"), CMeasureInfo(21, 3, 1, "can", "can"),
                      CMeasureInfo(25, 3, 1, "container", "cont")});
    // No row is selected, so what the next digit finds owes nothing to the steps above.
    list.SelectIndex(-1);
    // With no key 2, the digit falls to the first key of the twenties, 21, and stays pending as
    // the possible first half of a two-digit number.
    EXPECT_EQ(list.KeyOfTypedDigit('2'), 21);
    EXPECT_TRUE(list.HasPendingNumber());
    list.ClearTypedNumber();
    // Had the 2 still been pending, 2 then 5 would have made 25, which this list has. The 0
    // therefore proves that the number was forgotten.
    EXPECT_EQ(list.KeyOfTypedDigit('5'), 0) << "no key 5 nor 50–59, and no pending 2";
}

// An empty name takes its separator with it: with the middle one missing the result is "Oat flour
// - Acme", not two dashes in a row.
TEST(SubstituteDescription, JoinsTheNonEmptyNames)
{
    EXPECT_EQ(SubstituteDescription("Oat flour", "", ""), "Oat flour");
    EXPECT_EQ(SubstituteDescription("Oat flour", "Mill 5", "Acme"), "Oat flour - Mill 5 - Acme");
    EXPECT_EQ(SubstituteDescription("Oat flour", "", "Acme"), "Oat flour - Acme");
}

// Gives each test a recipe that was saved and loaded again, with 200 g of apple as item 0 and 120
// g of milk as item 1. Message boxes, errors and searches are recorded in vectors instead of
// reaching a user, and each test reads them after, or while, its dialog runs.
class ModifyItemDialogs : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself. TearDown still runs afterwards and must cope with members that were never
        // filled.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // The recipe is stored and read back so that its lines exist as rows, which the
        // substitution test counts and rewrites. The dialogs then work on the loaded copy, not on
        // the one made here.
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}}, 160);
        ASSERT_NE(recipe, nullptr);
        loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetFoodlist()->GetFoodlistItemCount(), 2);
        // The handler captures the fixture and reads the answer at each call, so a test can change
        // the reply between two dialogs without setting a new handler.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message); });
    }
    void TearDown() override
    {
        // The runner and the handlers outlive the test unless they are taken out, and they refer
        // to the fixture and to locals of Run that are already gone. They go first, before
        // anything they use is released.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        // The loaded recipe and the preferences are released while the stored recipes are still
        // open, in the reverse order of SetUp.
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    // Only indexes 0 and 1 are valid; SetUp has asserted that the recipe has two items. The
    // reference lives as long as the loaded recipe.
    CFoodlistItem& Item(int index) { return *loaded->GetFoodlist()->GetFoodlistItem(index); }

    // Runs the dialog on the item with the work done while it is open.
    int Run(CModifyFoodlistItemDialog& dialog, const std::function<void()>& work)
    {
        // The work runs inside DoModal in place of a user, so capturing it by reference is sound:
        // DoModal returns before Run does. The work should end with OnOK or OnCancel, which
        // decides the result. The runner stays set until the next Run or TearDown.
        mfc::SetDialogRunner([&](mfc::CDialog&) { work(); });
        return dialog.DoModal();
    }

    // A selection stand-in that answers the food of the key and records the
    // modes it was asked for.
    CModifyFoodlistItemDialog::Selector Picks(int key)
    {
        // The key is captured by copy because the selector is kept by the dialog after this
        // function has returned. Key 0 plays the user who cancels: the mode is still recorded, but
        // the answer is false.
        return [this, key](const std::string&, const CSelectionCriteria& criteria, CItemKey& chosen) {
            modes.push_back(criteria.GetMode());
            chosen = CItemKey(key, 1, 1);
            return key != 0;
        };
    }

    // Counts the lines that use the food in all stored recipes, straight from the table, so a
    // change made only in memory does not show. The count starts at -1 so that a value never read
    // cannot pass for zero rows.
    long Rows(int itemKey)
    {
        _RecordsetPtr rs = stored.conn->Query(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = ?",
                                              {Variant::FromI4(itemKey)});
        std::int64_t n = -1;
        rs->GetValue(L"N").ToInt64(n);
        return static_cast<long>(n);
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    // Owns the items that Item() hands out by reference.
    std::unique_ptr<CBaseFoodInterface> loaded;
    // The texts of the message boxes, oldest first. They pile up over a test unless it clears
    // them.
    std::vector<std::string> messages;
    std::vector<CErrorMessage> errors;
    // One entry for each time a selector made by Picks was asked, so its size also shows when a
    // search asked nothing.
    std::vector<int> modes;
    int answer = mfc::IDOK;
};

// Follows one edit from the typed text to the caller's item, with refused entries on the way. The
// checks inside the lambda see the open dialog; those after Run see what OK copied back.
TEST_P(ModifyItemDialogs, FractionQuantityAndTypedMeasureReachTheItemOnOk)
{
    CFoodlistItem& milk = Item(1);
    const int itemKey = milk.GetFoodlistItemKey();
    CModifyFoodlistItemDialog dialog(&milk, nullptr, nullptr, nullptr, stored.conn);
    const int result = Run(dialog, [&] {
        auto* quantity = Child<QLineEdit>(&dialog, "IDC_MFI_QUANTITY");
        auto* measure = Child<QLineEdit>(&dialog, "IDC_MFI_MEASURE");
        auto* ok = Child<QPushButton>(&dialog, "IDOK");
        EXPECT_EQ(quantity->text(), "120");
        // isVisibleTo asks whether the control would show if the dialog did, so the check does not
        // depend on the dialog being on the screen.
        EXPECT_FALSE(Child<QComboBox>(&dialog, "IDC_MFI_DAY")->isVisibleTo(&dialog)) << "no diet log";
        EXPECT_FALSE(Child<QComboBox>(&dialog, "IDC_MFI_MEAL")->isVisibleTo(&dialog));
        // A quantity that does not parse greys OK, and the dialog says what
        // the field takes.
        auto* note = Child<QLabel>(&dialog, "IDC_MFI_QUANTITY_NOTE");
        EXPECT_FALSE(note->isVisibleTo(&dialog));
        // Taken while the note is still hidden, to be compared once a valid quantity has hidden it
        // again.
        const int heightWithoutNote = dialog.height();
        // One text has no number at all and the other begins with one: "100 g" shows that a number
        // followed by other text is refused as well.
        for (const char* typed : {"abc", "100 g"}) {
            quantity->clear();
            QTest::keyClicks(quantity, typed);
            EXPECT_FALSE(ok->isEnabled()) << typed;
            EXPECT_TRUE(note->isVisibleTo(&dialog)) << typed;
            EXPECT_TRUE(note->text().contains(QStringLiteral("number"))) << typed;
        }
        // Showing the note only posts a layout request. The geometry read next would still be the
        // old one until the events have been handled.
        QApplication::processEvents();
        EXPECT_LT(Child<QPlainTextEdit>(&dialog, "IDC_MFI_COMMENTS")->geometry().bottom(),
                  ok->geometry().top())
            << "the note's lines push the fields down, over nothing";
        Shot(&dialog, "dialog-modify-foodlist-item-no-quantity");
        quantity->clear();
        // Typed key by key into the emptied field; the whole number and the fraction add up to
        // 1.5, which is checked after OK together with the text as typed.
        QTest::keyClicks(quantity, "1 1/2");
        EXPECT_FALSE(note->isVisibleTo(&dialog)) << "a quantity again";
        EXPECT_EQ(dialog.height(), heightWithoutNote) << "the note's room goes with it";
        measure->setFocus();
        measure->clear();
        // One letter is enough: "c" selects the cup and the field is filled up to the whole name.
        QTest::keyClicks(measure, "c");
        EXPECT_EQ(measure->text(), "cup");
        EXPECT_EQ(dialog.GetMeasureList()->GetSelectedKey(), kCup);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(ok->isDefault());
        // A whole name (pasted) is matched ignoring case; a miss stays as
        // pasted, marked, with nothing chosen, and OK refuses it.
        measure->setText("pinch");
        EXPECT_EQ(dialog.GetMeasureList()->GetSelectedKey(), 0);
        EXPECT_EQ(measure->text(), "pinch");
        EXPECT_TRUE(measure->property("measureNotFound").toBool());
        // This OK is refused, so the dialog stays open and the work goes on. Only the second OnOK
        // at the end closes it.
        dialog.OnOK();
        // Calling back() on an empty vector is undefined, so the check has to be fatal. Inside a
        // lambda it leaves only the lambda, not the test.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Measure is invalid.");
        EXPECT_EQ(milk.GetAmountMeasureKey(), kGram) << "the refused measure reaches nothing";
        // A valid name after the miss shows that the mark is taken off again and that the name is
        // shown in the measure's own spelling.
        measure->setText("Gram");
        EXPECT_EQ(dialog.GetMeasureList()->GetSelectedKey(), kGram);
        EXPECT_EQ(measure->text(), "gram");
        EXPECT_FALSE(measure->property("measureNotFound").toBool());
        QTest::keyClick(measure, Qt::Key_Up);
        EXPECT_EQ(measure->text(), "pound") << "Up moves the list's selection";
        measure->clear();
        QTest::keyClicks(measure, "c");
        EXPECT_EQ(measure->text(), "cup");
        QTest::keyClicks(Child<QPlainTextEdit>(&dialog, "IDC_MFI_COMMENTS"), "whole milk");
        Shot(&dialog, "dialog-modify-foodlist-item");
        // Quantity, measure and note have all been changed by now, yet the item passed in still
        // has its 120: the dialog edits a working item of its own.
        EXPECT_EQ(milk.GetAmountQuantity().GetValue(), 120) << "the caller's item waits for OK";
        dialog.OnOK();
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_DOUBLE_EQ(milk.GetAmountQuantity().GetValue(), 1.5);
    // The item keeps the quantity as text besides its value, so "1 1/2" does not come back as 1.5.
    EXPECT_EQ(milk.GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(milk.GetAmountMeasureKey(), kCup);
    EXPECT_EQ(milk.GetNote(), "whole milk");
    // The line keeps its own key, so it is the same recipe line with new contents and not a new
    // one.
    EXPECT_EQ(milk.GetFoodlistItemKey(), itemKey);
    EXPECT_TRUE(milk.HasData());
    EXPECT_TRUE(errors.empty());
}

// The letters must be taken together as one growing prefix. After each word the list, the field
// and the dialog's working item have to agree on the same measure.
TEST_P(ModifyItemDialogs, AMeasureNameTypedLetterByLetterSelectsTheMeasureItBeginsWith)
{
    CFoodlistItem& milk = Item(1);
    CModifyFoodlistItemDialog dialog(&milk, nullptr, nullptr, nullptr, stored.conn);
    Run(dialog, [&] {
        auto* measure = Child<QLineEdit>(&dialog, "IDC_MFI_MEASURE");
        CMeasureUnitsList* list = dialog.GetMeasureList();
        // Words whose letters, taken one at a time, lead elsewhere: "gram"
        // once gave an "a" measure then "milliliter".
        const struct
        {
            const char* typed;
            int key;
            const char* shown;
        } cases[] = {{"gram", 8, "gram"},
                     {"milligram", 16, "milligram"},
                     {"milliliter", 11, "milliliter"},
                     {"kilo", 9, "kilogram"},
                     {"Cu", kCup, "cup"}};
        for (const auto& c : cases) {
            measure->setFocus();
            // With everything selected the first letter replaces the last word's measure, so the
            // cases do not run into each other.
            measure->selectAll();
            QTest::keyClicks(measure, c.typed);
            EXPECT_EQ(list->GetSelectedKey(), c.key) << c.typed;
            EXPECT_EQ(measure->text().toStdString(), c.shown) << c.typed;
            // The working item follows the typing at once, without waiting for OK.
            EXPECT_EQ(dialog.GetWorkingItem()->GetAmountMeasureKey(), c.key) << c.typed;
        }
        // A letter deleted keeps the measure; the next one goes on from there.
        measure->selectAll();
        // "mill" is shown as a full name with its rest selected. The first Backspace removes that
        // rest, the next two leave "mi", and "crog" makes it "microg", which only fits if the
        // letters left in the field count as the start of the name.
        QTest::keyClicks(measure, "mill");
        QTest::keyClick(measure, Qt::Key_Backspace); // the selected rest of the name
        QTest::keyClick(measure, Qt::Key_Backspace);
        QTest::keyClick(measure, Qt::Key_Backspace);
        QTest::keyClicks(measure, "crog");
        EXPECT_EQ(list->GetSelectedKey(), 17) << "microgram";

        // A click on a row selects its measure; the list shows each name
        // apart from its key number.
        list->PlaceBeside(QRect(measure->mapToGlobal(QPoint(0, 0)), measure->size()));
        list->show();
        // The list must really be on the screen before the click, since the row is found by its
        // position in pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        const int row = list->IndexOfKey(kCup);
        ASSERT_GE(row, 0);
        // Repeats the list's own row height, the height of a text plus 2. If the list draws its
        // rows otherwise, this must change with it, or the click lands on another row.
        const int rowHeight = list->fontMetrics().boundingRect(QStringLiteral("Tablespoon")).height() + 2;
        // Aims at the middle of the row, with one pixel above the first one. With rows 18 high,
        // row 2 is clicked at 1 + 36 + 9 = 46.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 1 + row * rowHeight + rowHeight / 2));
        EXPECT_EQ(list->GetSelectedKey(), kCup);
        EXPECT_EQ(measure->text(), QStringLiteral("cup"));
        // The width is measured in bold, the wider way to draw a name, with a space and 10 pixels
        // to spare, so name and number cannot touch in either weight.
        QFont bold = list->font();
        bold.setBold(true);
        for (int i = 0; i < list->GetCount(); ++i) {
            const QString name = QString::fromStdString(list->GetMeasureAt(i).GetName());
            const QString number = QString::number(list->GetMeasureAt(i).GetKey());
            EXPECT_LT(QFontMetrics(bold).horizontalAdvance(name + QStringLiteral(" ") + number) + 10,
                      list->width())
                << name.toStdString();
        }
        dialog.OnCancel();
    });
}

// ---- the measure edit's type-ahead, key by key ------------------------------

// One thing the user does in the measure edit.
struct MeasureKey
{
    // Each kind reads only its own fields: Character the character, Press the key and modifiers,
    // Paste the pasted text, and Click the position.
    enum Kind
    {
        Character,
        Press,
        Paste,
        Click
    };
    // The order of these fields is relied on: Typed, Pressed and the test below fill the struct by
    // position.
    Kind kind = Character;
    QChar character;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString pasted;
    // The number of characters to the left of the click, from 0 to the length of the text.
    int at = 0;

    static MeasureKey Typed(QChar c) { return {Character, c, Qt::Key_unknown, {}, {}, 0}; }
    static MeasureKey Pressed(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        return {Press, {}, key, modifiers, {}, 0};
    }
    // Names the key for the failure message, so that a broken sequence can be read and typed again
    // by hand. A pressed key is written as Qt writes a shortcut, such as Ctrl+A.
    std::string Name() const
    {
        switch (kind) {
        case Character:
            return "'" + QString(character).toStdString() + "'";
        case Paste:
            return "paste \"" + pasted.toStdString() + "\"";
        case Click:
            return "click at " + std::to_string(at);
        case Press:
            break;
        }
        const QString name = QKeySequence(key | modifiers).toString();
        return name.toStdString();
    }
    // Takes any line edit, so that the very same key can go to the plain twin and to the real
    // measure edit.
    void SendTo(QLineEdit* edit) const
    {
        switch (kind) {
        case Character:
            QTest::keyClicks(edit, QString(character));
            break;
        case Press:
            QTest::keyClick(edit, key, modifiers);
            break;
        case Paste:
            // The text goes through the clipboard and Ctrl+V, the way a user pastes. It is set
            // anew for every send, so the twin and the field paste the same thing.
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Click: {
            // Turns a character position into pixels: the width of the text before it, measured in
            // the field's own font, starting 2 pixels inside the contents. Position 0 gives the
            // left end.
            const QString before = edit->text().left(at);
            const int x = edit->contentsRect().left() + 2 + edit->fontMetrics().horizontalAdvance(before);
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            break;
        }
        }
    }
};

// What a plain line edit holds after the key, from the measure edit's text,
// selection and cursor before it: what the field shows after the edit, before
// any type-ahead.
QString EditedText(const QLineEdit& field, const MeasureKey& key)
{
    // The twin has no type-ahead attached, so it shows what the key alone does.
    QLineEdit twin;
    twin.setText(field.text());
    // The selection has to be copied because the type-ahead leaves the rest of a name selected.
    // With "cup" shown and "up" selected, typing "a" gives "ca"; without the selection the twin
    // would answer "cupa".
    if (field.hasSelectedText())
        twin.setSelection(field.selectionStart(), field.selectionLength());
    else
        twin.setCursorPosition(field.cursorPosition());
    // A click changes no text, so it is not sent to the twin.
    if (key.kind == MeasureKey::Click)
        return twin.text();
    key.SendTo(&twin);
    return twin.text();
}

bool AllDigits(const QString& text)
{
    // all_of is true for an empty range, so the empty text has to be ruled out first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The rule the type-ahead keeps after every key, given what the edit made of
// the field ("edited"): either a measure is chosen (the item's measure) whose
// name or abbreviation begins with the field's text, and the field shows
// what was edited followed only by the selected rest of that name; or the
// field shows exactly what was edited, marked, nothing is chosen and no
// measure begins with it. Digits alone are a key number: its measure's name,
// all selected, or marked when the food has no measure of that number. An
// empty field chooses nothing. A letter typed twice where no measure begins
// so goes on to the next measure the letter begins. Empty when kept.
std::string BrokenRule(const QString& edited, CModifyFoodlistItemDialog& dialog, const QLineEdit& field)
{
    const CMeasureUnitsList* list = dialog.GetMeasureList();
    const QString shown = field.text();
    const int key = list->GetSelectedKey();
    const bool marked = field.property("measureNotFound").toBool();
    // Looks at names and abbreviations alike and ignores case, independently of the list's own
    // lookup, so that the rule does not test the lookup against itself.
    auto anyBegins = [&](const QString& text) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CMeasureInfo& m = list->GetMeasureAt(i);
            if (QString::fromStdString(m.GetName()).startsWith(text, Qt::CaseInsensitive) ||
                QString::fromStdString(m.GetAbbreviatedName()).startsWith(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    const std::string state = " (edited \"" + edited.toStdString() + "\", shown \"" + shown.toStdString() +
                              "\", selected \"" + field.selectedText().toStdString() + "\", key " +
                              std::to_string(key) + (marked ? ", marked)" : ")");
    // Must come before the other checks: every name begins with an empty text, so anyBegins would
    // otherwise call an empty field a missed match.
    if (edited.isEmpty())
        return shown.isEmpty() && key == 0 && !marked ? std::string()
                                                      : "an empty field chooses nothing" + state;
    // Nothing is chosen, so the field must be marked and hold the edited text unchanged. Whether
    // the refusal was right depends on the text: digits are looked up as a key, anything else as a
    // beginning.
    if (key == 0) {
        if (!marked)
            return "nothing chosen and the field not marked" + state;
        if (shown != edited)
            return "a text no measure begins is kept as edited" + state;
        if (AllDigits(edited))
            return list->IndexOfKey(edited.toInt()) < 0 ? std::string() : "a key number refused" + state;
        return anyBegins(edited) ? "marked, though a measure begins with it" + state : std::string();
    }
    if (marked)
        return "marked with a measure chosen" + state;
    // The list and the working item are two records of the same choice; a list that moved without
    // the item would save the wrong measure on OK.
    if (dialog.GetWorkingItem()->GetAmountMeasureKey() != key)
        return "the chosen measure is not the item's" + state;
    const CMeasureInfo& chosen = list->GetMeasureAt(list->IndexOfKey(key));
    const QString name = QString::fromStdString(chosen.GetName());
    const QString abbreviation = QString::fromStdString(chosen.GetAbbreviatedName());
    if (!name.startsWith(shown, Qt::CaseInsensitive) && !abbreviation.startsWith(shown, Qt::CaseInsensitive))
        return "the chosen measure does not begin with the field's text" + state;
    // For a number the field cannot begin with what was typed: 3 is shown as "cup". The whole name
    // has to be selected, so the next key typed replaces it.
    if (AllDigits(edited))
        return shown.compare(name, Qt::CaseInsensitive) == 0 && field.selectedText() == shown
                   ? std::string()
                   : "a key number's measure is shown by name, all selected" + state;
    // True when the field begins with the given text and anything after it is exactly the
    // selection. For "cu" shown as "cup", the selection must be "p" and start at 2; for "cup"
    // itself nothing is left over to select.
    auto goesOnFrom = [&](const QString& start) {
        return shown.startsWith(start, Qt::CaseInsensitive) &&
               (shown.size() == start.size() ||
                (field.selectedText() == shown.mid(start.size()) && field.selectionStart() == start.size()));
    };
    if (goesOnFrom(edited))
        return {};
    // True for one letter repeated, ignoring case: in "cc" the letter is counted twice and the
    // length is 2.
    const bool sameLetter =
        edited.size() > 1 && edited.count(edited.front(), Qt::CaseInsensitive) == edited.size();
    // The one case where the field may drop something typed. If no measure begins with "cc", the
    // second "c" moves on to the next measure, and the field may show "can" with "an" selected, as
    // if only one "c" had been typed. If some measure does begin with "cc", this excuse does not
    // hold.
    if (sameLetter && !anyBegins(edited) && goesOnFrom(edited.left(1)))
        return {};
    return "the field does not go on from what was edited" + state;
}

// Like the fixture above, but its recipe is used as made, without being saved, and has four foods,
// so that the typing meets several lists of measures.
class MeasureTypeAhead : public BackendTest
{
protected:
    // The key of a food that is put into a foods folder of the test's own; the recipe can use it
    // only because the stored recipes are opened on that folder.
    static constexpr int kBrownSugar = 19334;

    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(foods.isValid());
        // An empty answer means that the folder was made; any other text is the reason, and the
        // assertion prints it. The folder must be filled before Open is given its path.
        ASSERT_EQ(korvana::test::MakeFoodsFolder(foods.path(), {kBrownSugar}), "");
        stored.Open(Connect(), foods.path().toStdString());
        prefs = std::make_unique<ReportPreferencesScope>();
        recipe = stored.Make("Fudge", {{kBrownSugar, 100}, {kAlmonds, 30}, {kButter, 20}, {kMilk, 120}}, 90);
        ASSERT_NE(recipe, nullptr);
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        recipe.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    int Run(CModifyFoodlistItemDialog& dialog, const std::function<void()>& work)
    {
        mfc::SetDialogRunner([&](mfc::CDialog&) { work(); });
        return dialog.DoModal();
    }

    // Declared first and so destroyed last: the folder is deleted only after the members that may
    // still use its files.
    QTemporaryDir foods;
    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipe> recipe;
    std::vector<std::string> messages;
};

// Types random but likely keys into the measure edit of each food. Before each key the plain twin
// works out what the edit should make of the field; after it BrokenRule compares the two. When a
// sequence ends with nothing chosen, OK is tried as well and must refuse.
TEST_P(MeasureTypeAhead, AfterEveryKeyTheChosenMeasureBeginsWithTheFieldOrTheFieldIsMarkedAndRefused)
{
    // A fixed seed: a failure names its keys and comes back the same.
    std::mt19937 random(112);
    // Gives a number from 0 to n - 1, so n must be at least 1. All choices draw from the one
    // generator, so adding or removing a draw changes every key that follows it.
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The user's example first: a letter typed after the field was emptied.
    const std::vector<MeasureKey> emptiedThenTyped = {
        MeasureKey::Pressed(Qt::Key_A, Qt::ControlModifier), MeasureKey::Typed('t'),
        MeasureKey::Pressed(Qt::Key_Backspace), MeasureKey::Pressed(Qt::Key_Backspace),
        MeasureKey::Typed('s')};
    CFoodlist* list = recipe->GetFoodlist();
    // The dialog is new for each item, but the generator runs on, so each food gets other keys.
    for (int index = 0; index < list->GetFoodlistItemCount(); ++index) {
        CFoodlistItem& item = *list->GetFoodlistItem(index);
        SCOPED_TRACE(item.GetName());
        const int measureBefore = item.GetAmountMeasureKey();
        CModifyFoodlistItemDialog dialog(&item, nullptr, nullptr, nullptr, stored.conn);
        Run(dialog, [&] {
            auto* field = Child<QLineEdit>(&dialog, "IDC_MFI_MEASURE");
            CMeasureUnitsList* measures = dialog.GetMeasureList();
            ASSERT_GT(measures->GetCount(), 3);
            field->setFocus();
            // A key that goes on with a name or abbreviation of the food's
            // measures from what the field holds before its selection, or
            // any key of those a user presses in a text field.
            auto nextKey = [&]() -> MeasureKey {
                // Only the part the user typed counts as the start: with "cup" shown and "up"
                // selected to the end, it is "c". A selection that stops before the end is not a
                // completed rest, and then the whole text is taken.
                const QString start =
                    field->hasSelectedText() && field->selectionEnd() == field->text().size()
                        ? field->text().left(field->selectionStart())
                        : field->text();
                // One roll picks the kind of key by the limits below. Of 100 rolls, 45 aim at a
                // measure's name or abbreviation, 13 are any letter, 7 a digit, 4 a space, 9
                // Backspace and 5 Delete; the rest move, select, cut, paste or click.
                const int roll = below(100);
                if (roll < 45) {
                    const CMeasureInfo& m = measures->GetMeasureAt(below(measures->GetCount()));
                    const QString target =
                        QString::fromStdString(below(3) == 0 ? m.GetAbbreviatedName() : m.GetName());
                    // The target must be longer than the start, or there would be no next
                    // character to take. When it does not fit, its first letter is typed instead,
                    // which often leads to a miss or to a repeated letter.
                    if (target.size() > start.size() && target.startsWith(start, Qt::CaseInsensitive))
                        return MeasureKey::Typed(target[start.size()]);
                    if (!target.isEmpty())
                        return MeasureKey::Typed(target[0]);
                }
                if (roll < 58)
                    return MeasureKey::Typed(letters[below(static_cast<int>(letters.size()))]);
                if (roll < 65)
                    return MeasureKey::Typed(QChar('0' + below(10)));
                if (roll < 69)
                    return MeasureKey::Typed(' ');
                if (roll < 78)
                    return MeasureKey::Pressed(Qt::Key_Backspace);
                if (roll < 83)
                    return MeasureKey::Pressed(Qt::Key_Delete);
                if (roll < 86)
                    return MeasureKey::Pressed(Qt::Key_Home);
                if (roll < 89)
                    return MeasureKey::Pressed(Qt::Key_End);
                if (roll < 93)
                    return MeasureKey::Pressed(Qt::Key_A, Qt::ControlModifier);
                if (roll < 95)
                    return MeasureKey::Pressed(Qt::Key_X, Qt::ControlModifier);
                if (roll < 98) {
                    const CMeasureInfo& m = measures->GetMeasureAt(below(measures->GetCount()));
                    const QString name = QString::fromStdString(m.GetName());
                    // Pastes the first 1 to all characters of a name, never none, so both
                    // beginnings and whole names come up.
                    MeasureKey paste{MeasureKey::Paste,
                                     {},
                                     Qt::Key_unknown,
                                     {},
                                     name.left(1 + below(static_cast<int>(name.size()))),
                                     0};
                    return paste;
                }
                // The + 1 allows a click behind the last character, and keeps the range valid when
                // the field is empty.
                MeasureKey click{MeasureKey::Click,
                                 {},
                                 Qt::Key_unknown,
                                 {},
                                 {},
                                 below(static_cast<int>(field->text().size()) + 1)};
                return click;
            };
            // Forty sequences of 4 to 15 keys each. The field is not reset between them, so each
            // starts from what the last one left. Both loops stop at the first failure, so the
            // keys listed in the message end with the one that broke the rule.
            for (int sequence = 0; sequence < 40 && !HasFailure(); ++sequence) {
                std::string keys;
                const int length = 4 + below(12);
                for (int k = 0; k < length && !HasFailure(); ++k) {
                    // In the first sequence for each food the fixed keys are used up before any
                    // random one is drawn.
                    const MeasureKey key = sequence == 0 && k < static_cast<int>(emptiedThenTyped.size())
                                               ? emptiedThenTyped[static_cast<size_t>(k)]
                                               : nextKey();
                    keys += (keys.empty() ? "" : ", ") + key.Name();
                    const QString before = field->text();
                    // Must be worked out before the key reaches the field, because the twin copies
                    // the field's text, selection and cursor as they are at that moment.
                    const QString edited = EditedText(*field, key);
                    key.SendTo(field);
                    // A key that edits nothing (Home, End, Ctrl+A, a click)
                    // leaves the field and the choice as they were.
                    if (edited == before) {
                        EXPECT_EQ(field->text(), before) << "sequence " << sequence << ": " << keys;
                        continue;
                    }
                    const std::string broken = BrokenRule(edited, dialog, *field);
                    EXPECT_EQ(broken, "") << "sequence " << sequence << ": " << keys;
                }
                // Nothing chosen: OK refuses, and the item keeps its measure.
                if (measures->GetSelectedKey() == 0 && !HasFailure()) {
                    // The messages pile up over all sequences, so the count before OK is needed to
                    // show that this OK gave exactly one.
                    const std::size_t before = messages.size();
                    dialog.OnOK();
                    ASSERT_EQ(messages.size(), before + 1) << "OK took no measure: " << keys;
                    EXPECT_EQ(messages.back(), "Measure is invalid.");
                    EXPECT_TRUE(dialog.isVisible());
                    // Read from the caller's item and not from the working one, which has followed
                    // the typing all along.
                    EXPECT_EQ(item.GetAmountMeasureKey(), measureBefore);
                }
            }
            dialog.OnCancel();
        });
    }
}

// Changes the quantity, the food and the note before cancelling, so that anything written to the
// caller's item too early would show in one of the checks.
TEST_P(ModifyItemDialogs, CancelLeavesTheItemExactlyAsItWas)
{
    CFoodlistItem& milk = Item(1);
    // The note starts with a text of its own, so that the " changed" typed in the dialog would be
    // seen if it came through.
    milk.SetNote("as bought");
    const CItemKey before = milk.GetItemKey();
    const std::string name = milk.GetName();
    const int itemKey = milk.GetFoodlistItemKey();
    // The pointer is kept to prove identity: a food put back as an equal copy would pass the
    // checks by key and name but not this one.
    CBaseFoodInterface* food = milk.GetFood();
    CModifyFoodlistItemDialog dialog(&milk, nullptr, nullptr, nullptr, stored.conn);
    dialog.SetSelector(Picks(kAlmonds));
    const int result = Run(dialog, [&] {
        auto* quantity = Child<QLineEdit>(&dialog, "IDC_MFI_QUANTITY");
        quantity->clear();
        QTest::keyClicks(quantity, "1 1/2");
        auto* name = Child<QLineEdit>(&dialog, "IDC_MFI_NAME");
        name->clear();
        QTest::keyClicks(name, "almonds");
        // 0 means that a food was chosen and put into the working item, which the next line
        // confirms.
        EXPECT_EQ(dialog.OnSearch(), 0);
        EXPECT_EQ(dialog.GetWorkingItem()->GetKey(), kAlmonds);
        QTest::keyClicks(Child<QPlainTextEdit>(&dialog, "IDC_MFI_COMMENTS"), " changed");
        dialog.OnCancel();
    });
    EXPECT_EQ(result, mfc::IDCANCEL);
    EXPECT_EQ(milk.GetItemKey().GetKey(), before.GetKey());
    EXPECT_EQ(milk.GetItemKey().GetYieldKey(), before.GetYieldKey());
    EXPECT_EQ(milk.GetItemKey().GetDataType(), before.GetDataType());
    EXPECT_EQ(milk.GetName(), name);
    EXPECT_EQ(milk.GetFood(), food) << "the same food object, not a copy";
    EXPECT_EQ(milk.GetFoodlistItemKey(), itemKey);
    EXPECT_DOUBLE_EQ(milk.GetAmountQuantity().GetValue(), 120);
    EXPECT_EQ(milk.GetAmountMeasureKey(), kGram);
    EXPECT_EQ(milk.GetNote(), "as bought");
}

// Goes through the answers of OnSearch: 4 when nothing was chosen or asked, 5 when the chosen key
// is invalid. Only then does a real choice replace the food, so that the refused ones are shown to
// have left the item alone.
TEST_P(ModifyItemDialogs, SearchReplacesTheFoodKeepingTheAmount)
{
    CFoodlistItem& apple = Item(0);
    CModifyFoodlistItemDialog dialog(&apple, nullptr, nullptr, nullptr, stored.conn);
    const int result = Run(dialog, [&] {
        auto* name = Child<QLineEdit>(&dialog, "IDC_MFI_NAME");
        // The mode follows the typed text; a cancelled selection keeps the item.
        dialog.SetSelector(Picks(0));
        for (const char* typed : {"036000291452", "1234", "1.5", "apple"}) {
            name->setText(QString::fromLatin1(typed));
            EXPECT_EQ(dialog.OnSearch(), 4) << typed;
        }
        // One mode for each text in the loop, in order: the twelve digits give 8, "1234" gives 2,
        // and "1.5" and "apple" give 0.
        EXPECT_EQ(modes, (std::vector<int>{8, 2, 0, 0}));
        EXPECT_EQ(dialog.GetWorkingItem()->GetKey(), kApple);
        // User code with an empty text asks nothing.
        Child<QRadioButton>(&dialog, "IDC_MFI_BY_USER_CODE")->setChecked(true);
        name->clear();
        EXPECT_EQ(dialog.OnSearch(), 4);
        EXPECT_FALSE(Child<QPushButton>(&dialog, "IDC_MFI_SEARCH")->isEnabled());
        // Still the four from the loop, so the search returned before it reached the selector.
        EXPECT_EQ(modes.size(), 4U);
        Child<QRadioButton>(&dialog, "IDC_MFI_BY_NAME")->setChecked(true);
        // An invalid key from the selection.
        dialog.SetSelector([](const std::string&, const CSelectionCriteria&, CItemKey& chosen) {
            chosen = CItemKey();
            return true;
        });
        name->setText("x");
        EXPECT_EQ(dialog.OnSearch(), 5);
        dialog.SetSelector(Picks(kBroccoli));
        name->setText("broccoli");
        // Return in the name field must start the search and not press OK, the default button; the
        // dialog is still open for the checks that follow.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(name->text().toStdString(), dialog.GetWorkingItem()->GetName());
        // The amount belongs to the line and not to the food, so broccoli takes over the apple's
        // 200.
        EXPECT_EQ(Child<QLineEdit>(&dialog, "IDC_MFI_QUANTITY")->text(), "200");
        dialog.OnOK();
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_EQ(apple.GetKey(), kBroccoli);
    EXPECT_DOUBLE_EQ(apple.GetAmountQuantity().GetValue(), 200);
    EXPECT_EQ(apple.GetAmountMeasureKey(), kGram);
    EXPECT_TRUE(apple.HasData());
}

TEST_P(ModifyItemDialogs, AppendModeOffersNoSearch)
{
    CFoodlistItem& apple = Item(0);
    // The prompt text is what sets this dialog apart from the others in these tests: with it the
    // dialog becomes the append dialog, which asks only for an amount and keeps the food fixed.
    CModifyFoodlistItemDialog dialog(&apple, nullptr, "How much of the recipe?", nullptr, stored.conn);
    Run(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), "Append Recipe");
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "IDC_MFI_NAME")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(&dialog, "IDC_MFI_SEARCH")->isVisibleTo(&dialog));
        EXPECT_FALSE(Child<QPlainTextEdit>(&dialog, "IDC_MFI_COMMENTS")->isVisibleTo(&dialog));
        EXPECT_EQ(Child<QLabel>(&dialog, "IDC_MFI_PROMPT")->text(), "How much of the recipe?");
        QTest::keyClick(Child<QLineEdit>(&dialog, "IDC_MFI_QUANTITY"), Qt::Key_F7);
        EXPECT_TRUE(modes.empty()) << "the search keys do nothing";
        dialog.OnCancel();
    });
}

TEST_P(ModifyItemDialogs, SubstitutionShowsTheNamesAndYesToAllRewritesTheStoredRecipes)
{
    std::unique_ptr<CBaseFoodInterface> retired = stored.Load(kApple, 1);
    std::unique_ptr<CBaseFoodInterface> substitute = stored.Load(kAlmonds, 1);
    // The starting state that the row counts in the table rest on: one stored line uses the apple.
    ASSERT_EQ(Rows(kApple), 1);
    const struct
    {
        int confirm;   // answer to "Substitute?"
        bool yesToAll; // else "No"
        int result;
        long appleRows;
        long almondRows;
    } cases[] = {
        {mfc::IDNO, true, mfc::IDOK, 1, 0},       // confirmation refused: only this line
        {mfc::IDYES, false, mfc::IDCANCEL, 1, 0}, // "No" keeps the retired item
        {mfc::IDYES, true, mfc::IDOK, 0, 1},      // every stored recipe
    };
    // The order of the cases matters. The first two leave the stored line alone, so each begins
    // with one apple row; the third rewrites it for good and has to come last.
    for (const auto& c : cases) {
        CHandleSubstitutionDlg dialog(*retired, *substitute, CPersist::kRecipeContainer, loaded->GetKey(),
                                      nullptr, stored.conn);
        // Cleared for every case, so that the count after the dialog belongs to this case alone.
        messages.clear();
        answer = c.confirm;
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            EXPECT_EQ(Child<QLabel>(&dialog, "IDC_SUB_ORIGINAL")->text().toStdString(), retired->GetName());
            EXPECT_EQ(Child<QLabel>(&dialog, "IDC_SUB_SUBSTITUTE")->text().toStdString(),
                      substitute->GetName());
            Shot(&dialog, "dialog-substitute-found");
            // Clicks the real button, so its connection to the dialog is tested along with the
            // handler.
            QTest::mouseClick(Child<QPushButton>(&dialog, c.yesToAll ? "IDC_SUB_YES_TO_ALL" : "IDCANCEL"),
                              Qt::LeftButton);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // Only "Yes to all" asks for confirmation, and just once; "No" closes the dialog without a
        // question.
        EXPECT_EQ(messages.size(), c.yesToAll ? 1U : 0U);
        // Counted in the database after the dialog has closed. A refused confirmation still ends
        // with IDOK, so the result alone does not tell whether the stored recipes were rewritten.
        EXPECT_EQ(Rows(kApple), c.appleRows);
        EXPECT_EQ(Rows(kAlmonds), c.almondRows);
    }
    EXPECT_TRUE(errors.empty());
}

// A TEST_P makes no tests until its fixture is instantiated. A new fixture in this style needs a
// line of its own here.
KORVANA_ON_BOTH_BACKENDS(ModifyItemDialogs);
KORVANA_ON_BOTH_BACKENDS(MeasureTypeAhead);

} // namespace
