/*
 * Runs property grid rows inside a real window and checks how typing, clicks and dialog answers
 * change a row's value, its bound variable and the notifications sent to the page. The shared
 * fixture owns the grid and records each notification together with the row's value at that
 * moment; tests clear the record before the step they measure. Rows go to the grid through
 * AddChildItem, while factory results that never enter it sit in smart pointers. Dialogs and
 * choosers are replaced by functions that answer at once. Those hooks and the application-wide
 * tables outlive a test, so they have to be put back or emptied afterwards.
 */
#include "settingsui/PropertyGridItems.h"
#include "settingsui/PreferenceGridItems.h"
#include "settingsui/PropertyGridButtonItems.h"

#include "editors/EditTextDialog.h"
#include "foundation/util/SystemHelpers.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/LabelPageLayout.h"
#include "platform/mfc/Dialog.h"
#include "refdata/lookups/StartupTables.h"

#include "tests/settingsui/GridEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using toolkit::GridNotification;

// A grid on screen that records what it tells its page.
class GridFixture : public ::testing::Test
{
protected:
    // The window has to be exposed before a test body runs, because later steps send mouse clicks
    // and compare widget geometry.
    void SetUp() override
    {
        grid.resize(420, 400);
        // The return value is the page's answer: 1 means it has dealt with the button itself, 0
        // leaves the press to the row. Only button presses can get a 1, and only while
        // handleButtons is set.
        grid.SetNotifyHandler([this](GridNotification code, CXTPPropertyGridItem* item) -> long {
            notes.emplace_back(code, item);
            // The value is copied now because the row may change again before the test looks. A
            // notification without a row stores an empty string, so both vectors grow in step.
            notedValues.push_back(item == nullptr ? QString() : item->GetValue());
            return handleButtons && code == GridNotification::InplaceButtonDown ? 1 : 0;
        });
        category = grid.AddCategory("Settings");
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // A runner may hold references to a test's local variables. Emptying it here also covers a
    // test that left early through a failed ASSERT.
    void TearDown() override { mfc::SetDialogRunner({}); }

    // Counts from the last notes.clear(), or from the start of the fixture if the test never
    // clears.
    int Count(GridNotification code) const
    {
        int count = 0;
        for (const auto& note : notes) {
            count += note.first == code ? 1 : 0;
        }
        return count;
    }

    // Gives false when the row refuses the text, which the tests pair with checks that the old
    // value is still there.
    bool TypeAndCommit(CXTPPropertyGridItem* item, const QString& text)
    {
        return settingsui_test::TypeAndCommit(grid, item, text);
    }

    CXTPPropertyGrid grid;
    CXTPPropertyGridItem* category = nullptr;
    // The row pointers are not owned here and serve for comparison. Index i matches index i of
    // notedValues only while both vectors are cleared together.
    std::vector<std::pair<GridNotification, CXTPPropertyGridItem*>> notes;
    std::vector<QString> notedValues;
    bool handleButtons = false;
};

using PropertyGridItemsTest = GridFixture;

// The default range is 0 to 100 with both ends included. A comma counts as a decimal point, and an
// empty text or a leading blank passes, but an exponent, trailing letters or an inner blank is
// refused. The item works without being in a grid.
TEST(DecimalRangeTest, DefaultRangeAcceptsAndRefusesTexts)
{
    CXTPCustomItemDouble item("Inches", 1.0);
    const std::pair<const char*, bool> cases[] = {
        {"0", true},       {"100", true}, {"5.5", true},  {"5,5", true},    {"", true},
        {"100.01", false}, {"-1", false}, {"1e3", false}, {"abc", false},   {"100.5", false},
        {"12abc", false},  {" 5", true},  {"5 5", false}, {"1.2.3", false},
    };
    for (const auto& [text, accepted] : cases) {
        QString value = QString::fromLatin1(text);
        EXPECT_EQ(item.OnAfterEdit(value), accepted) << text;
    }
    // Narrowing the range takes effect on the next check: 0.5 passes under the default limits but
    // fails once the minimum is 1, while 1 and 12 themselves still pass.
    item.SetMinimum(1.0);
    item.SetMaximum(12.0);
    for (const auto& [text, accepted] :
         {std::pair{"0.5", false}, {"1", true}, {"12", true}, {"12.01", false}}) {
        QString value = QString::fromLatin1(text);
        EXPECT_EQ(item.OnAfterEdit(value), accepted) << text;
    }
}

// A refusal has to come before anything is stored or announced, so neither notification may be
// counted after the two bad texts.
TEST_F(PropertyGridItemsTest, RefusedDecimalKeepsTheEditOpenAndTheValue)
{
    double bound = 0.0;
    auto* item = category->AddChildItem(new CXTPCustomItemDouble("Width (inches)", 2.0, "%0.2f", &bound));
    EXPECT_FALSE(TypeAndCommit(item, "100.5"));
    EXPECT_FALSE(TypeAndCommit(item, "12abc"));
    EXPECT_EQ(item->GetValue(), "2.00");
    EXPECT_EQ(Count(GridNotification::ValueChanged), 0);
    EXPECT_EQ(Count(GridNotification::AfterEdit), 0);

    // The accepted text is parsed and then written back through the "%0.2f" format: "7,25" is
    // stored as 7.25 in the bound variable and reads back as "7.25". One commit gives exactly one
    // notification of each kind.
    EXPECT_TRUE(TypeAndCommit(item, "7,25"));
    EXPECT_EQ(item->GetValue(), "7.25");
    EXPECT_DOUBLE_EQ(bound, 7.25);
    EXPECT_EQ(Count(GridNotification::AfterEdit), 1);
    EXPECT_EQ(Count(GridNotification::ValueChanged), 1);
}

TEST_F(PropertyGridItemsTest, ChoiceAndNumberIgnoreTheDoubleClick)
{
    int bound = -1;
    auto* choice = new CCustomPropertyGridItemEnum("Position", 1, &bound);
    // The constraints are added before SetEnum(1), so that the number 1 already has the text
    // "Center" to show.
    choice->GetConstraints()->AddConstraint("Left", 0);
    choice->GetConstraints()->AddConstraint("Center", 1);
    choice->SetEnum(1);
    category->AddChildItem(choice);
    auto* number = category->AddChildItem(new CCustomPropertyGridItemNumber("Columns", 4));
    // Drops whatever was recorded while the rows were being built, so the empty check below speaks
    // for the two double clicks alone.
    notes.clear();
    choice->OnLButtonDblClk();
    number->OnLButtonDblClk();
    EXPECT_EQ(choice->GetValue(), "Center");
    EXPECT_EQ(number->GetValue(), "4");
    EXPECT_TRUE(notes.empty());
    // The text is looked up among the constraints and its number goes to the bound variable. The
    // expected 0 differs from both the initial -1 and the 1 of "Center", so it can only come from
    // this change.
    choice->OnValueChanged("Left");
    EXPECT_EQ(bound, 0);
}

// A summary parent shows its children's values joined with " | ", leaving out empty ones together
// with their separator. The parent's own text therefore has to be rebuilt whenever a child
// changes.
TEST_F(PropertyGridItemsTest, SummaryParentsJoinTheirChildren)
{
    auto* french = new CCustomMultiLanguageParentTextItem("Title", "", "Titre", "");
    // Setters before insertion change nothing: the children do not exist yet.
    french->SetFrenchItemID(99);
    EXPECT_FALSE(french->HasChilds());
    category->AddChildItem(french);
    // Insertion is what creates the three language children, so identifiers and descriptions reach
    // them only from here on.
    ASSERT_EQ(french->GetChilds()->GetCount(), 3);
    // With English and Spanish empty, the one remaining value stands alone, without a separator on
    // either side.
    EXPECT_EQ(french->GetValue(), "Titre");
    EXPECT_EQ(french->GetFrenchItem()->GetMaxLength(), 100);
    french->SetEnglishItemID(18);
    french->SetFrenchItemID(19);
    french->SetSpanishItemID(20);
    french->SetSpanishItemDescription("Spanish title");
    // The identifier belongs to the child, so a search by 19 leads to the French row and not to
    // the parent.
    EXPECT_EQ(grid.FindItem(19), french->GetFrenchItem());
    EXPECT_EQ(french->GetSpanishItem()->GetDescription(), "Spanish title");

    auto* all = category->AddChildItem(new CCustomMultiLanguageParentTextItem("All", "Salt", "Sel", "Sal"));
    EXPECT_EQ(all->GetValue(), "Salt | Sel | Sal");
    auto* none = category->AddChildItem(new CCustomMultiLanguageParentTextItem("None", "", "", ""));
    EXPECT_EQ(none->GetValue(), "");

    // A child's change notifies the page once, with the child, and rebuilds the parent.
    notes.clear();
    // English was empty, so the summary grows from "Titre" to "Title | Titre"; the order is that
    // of the languages, not of the edits.
    french->GetEnglishItem()->OnValueChanged("Title");
    EXPECT_EQ(french->GetValue(), "Title | Titre");
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].second, french->GetEnglishItem());

    // Blends: a display name of "<NONE>" leaves the blend's own name, without
    // a leading "*", in front of the description.
    auto* blend = new CCustomBlendItemParentTextItem("*Proprietary Blend");
    category->AddChildItem(blend);
    auto* name = blend->AddChildItem(new CXTPPropertyGridItem("Display Name", "<none>"));
    // The identifiers decide which children enter the blend's summary: 506 is taken as the display
    // name and 500 as the description, while the row with 7 is left out.
    name->SetID(506);
    auto* description = new CCustomItemEditTextSubItem("Description", "Herbs", blend);
    description->SetID(500);
    blend->AddChildItem(description);
    blend->AddChildItem(new CXTPPropertyGridItem("Other", "ignored"))->SetID(7);
    blend->UpdateSummary("*Proprietary Blend");
    EXPECT_EQ(blend->GetValue(), "Proprietary Blend | Herbs");
    name->SetValue("Energy Blend");
    // This row was given the blend at construction, so its change rebuilds the blend's text. The
    // rebuild also picks up the display name set just before, which now replaces the blend's own
    // name.
    description->OnValueChanged("Herbs and roots");
    EXPECT_EQ(blend->GetValue(), "Energy Blend | Herbs and roots");
    // An empty description leaves no trailing separator, and the "Blend" passed to UpdateSummary
    // goes unused because a real display name is present.
    description->SetValue("");
    blend->UpdateSummary("Blend");
    EXPECT_EQ(blend->GetValue(), "Energy Blend");
}

// The leaf gives the grandchild something to expand. Both calls return 1 although rows on several
// levels change, so the result does not count the deeper rows.
TEST_F(PropertyGridItemsTest, ExpandCollapseReachesGrandchildren)
{
    auto* parent = category->AddChildItem(new CXTPPropertyGridItem("Parent"));
    auto* child = parent->AddChildItem(new CXTPPropertyGridItem("Child"));
    auto* grandchild = child->AddChildItem(new CXTPPropertyGridItem("Grandchild"));
    grandchild->AddChildItem(new CXTPPropertyGridItem("Leaf"));
    EXPECT_EQ(ExpandCollapseAllItems(grid.GetCategories(), true), 1);
    EXPECT_TRUE(parent->IsExpanded() && child->IsExpanded() && grandchild->IsExpanded());
    // This call starts from the parent's children, so the parent itself is not touched and stays
    // expanded.
    EXPECT_EQ(ExpandCollapseAllItems(parent->GetChilds(), false), 1);
    EXPECT_FALSE(child->IsExpanded() || grandchild->IsExpanded());
    EXPECT_TRUE(parent->IsExpanded());
    EXPECT_EQ(GetExpandCollapseCaption(true), "Expand All Items");
    EXPECT_EQ(GetExpandCollapseCaption(false), "Collapse All Items");
}

// The starting folder is everything up to and including the last separator, with either kind of
// slash. A bare file name or an empty value has no folder and falls back to the application's own.
TEST_F(PropertyGridItemsTest, FileItemBrowsesFromItsFolderAndClears)
{
    const QString program = QString::fromStdString(GetApplicationFolder());
    EXPECT_EQ(CCustomItemFileItem::InitialFolder("C:\\Data\\logo.bmp"), "C:\\Data\\");
    EXPECT_EQ(CCustomItemFileItem::InitialFolder("/data/pictures/logo.png"), "/data/pictures/");
    EXPECT_EQ(CCustomItemFileItem::InitialFolder("logo.bmp"), program);
    EXPECT_EQ(CCustomItemFileItem::InitialFolder(""), program);

    auto* file = new CCustomItemFileItem("File Path", "/data/pictures/logo.png", "Bitmaps|*.bmp||");
    category->AddChildItem(file);
    // The row treats a button with identifier 1 as its clear button, next to the expand button
    // that opens the chooser.
    file->GetInplaceButtons()->AddButton(1, "x");
    QString asked;
    QString chosen = "/data/other/header.png";
    // The chooser is shared by all file rows and this one refers to local variables, so the
    // previous one is kept and put back at the end of the test.
    const auto previous = CCustomItemFileItem::SetFileChooser(
        [&](const QString& initial, const QString& filter, QWidget*, QString& result) {
            asked = initial + " " + filter;
            if (chosen.isEmpty()) {
                // Returning false stands for a cancelled dialog; the row then ignores the result.
                return false;
            }
            result = chosen;
            return true;
        });
    file->OnInplaceButtonDown(file->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    // The chooser receives the folder of the current value with "*.*" in place of the file name,
    // and the filter exactly as the row was given it.
    EXPECT_EQ(asked, "/data/pictures/*.* Bitmaps|*.bmp||");
    EXPECT_EQ(file->GetValue(), "/data/other/header.png");
    EXPECT_EQ(Count(GridNotification::ValueChanged), 1);
    chosen.clear();
    file->OnInplaceButtonDown(file->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    EXPECT_EQ(file->GetValue(), "/data/other/header.png") << "cancel changes nothing";

    // The clear button empties the value without telling the page.
    file->OnInplaceButtonDown(file->GetInplaceButtons()->Find(1));
    EXPECT_EQ(file->GetValue(), "");
    EXPECT_EQ(Count(GridNotification::ValueChanged), 1);
    // The row handled all three presses itself, so the page was never asked about a button.
    EXPECT_EQ(Count(GridNotification::InplaceButtonDown), 0);
    CCustomItemFileItem::SetFileChooser(previous);
}

TEST_F(PropertyGridItemsTest, EditTextItemOpensTheDialogUnlessThePageOwnsTheButton)
{
    auto* text = new CCustomItemEditTextItem("Header Text", "Old");
    category->AddChildItem(text);
    // The limit is also applied to text from the dialog: "New header text" is cut to its first
    // five characters, "New h".
    text->SetMaxLength(5);
    EXPECT_EQ(text->GetFlags(), toolkit::kGridItemHasEdit | toolkit::kGridItemHasExpandButton);
    QString title, shown;
    // The runner takes the place of showing the dialog: it fills in the edit and presses OK, so
    // the button call returns with the new value stored. A failed ASSERT inside leaves only this
    // function, not the test.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        title = dialog.windowTitle();
        auto* edit = dialog.findChild<QPlainTextEdit*>("IDC_EDIT_TEXT");
        ASSERT_NE(edit, nullptr);
        shown = edit->toPlainText();
        edit->setPlainText("New header text");
        dialog.OnOK();
    });
    text->OnInplaceButtonDown(text->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    EXPECT_EQ(title, "Header Text");
    EXPECT_EQ(shown, "Old");
    EXPECT_EQ(text->GetValue(), "New h") << "the item's length limit holds in the dialog";
    EXPECT_EQ(Count(GridNotification::ValueChanged), 1);

    // Cancel changes nothing.
    mfc::SetDialogRunner([](mfc::CDialog& dialog) { dialog.OnCancel(); });
    text->OnInplaceButtonDown(text->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    EXPECT_EQ(text->GetValue(), "New h");

    // Identifier 500: the page gets the button and no dialog opens.
    text->SetID(CCustomItemEditTextItem::kPageHandledId);
    bool opened = false;
    mfc::SetDialogRunner([&](mfc::CDialog&) { opened = true; });
    // Makes the recording handler answer 1, as a page does that opens its own editor.
    handleButtons = true;
    text->OnInplaceButtonDown(text->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    EXPECT_FALSE(opened);
    // The record was not cleared in this test, so a count of 1 also shows that the two earlier
    // presses, made without the identifier, were not passed to the page.
    EXPECT_EQ(Count(GridNotification::InplaceButtonDown), 1);
}

TEST_F(PropertyGridItemsTest, ButtonRowFollowsItsRowAndFlipsItsState)
{
    auto* before = category->AddChildItem(new CXTPPropertyGridItem("Before"));
    before->AddChildItem(new CXTPPropertyGridItem("One"));
    before->AddChildItem(new CXTPPropertyGridItem("Two"));
    before->Expand();
    auto* parent = category->AddChildItem(new CXTPPropertyGridItem("Group"));
    parent->SetFlags(0);
    auto* full = new CCustomItemButton("Apply to all labels", true, false);
    parent->AddChildItem(full);
    auto* plain = new CCustomItemButton("Toggle", false, true);
    category->AddChildItem(plain);
    parent->Expand();
    // Button windows are placed when the grid lays out its rows, so pending events have to run
    // before their geometry is read.
    QApplication::processEvents();

    // A full-row button at indentation level 2: 28 pixels in, 1 above the bottom.
    EXPECT_EQ(full->GetCaption(), "");
    EXPECT_EQ(full->GetButtonText(), "Apply to all labels");
    ASSERT_EQ(full->GetIndent(), 2);
    ASSERT_NE(full->GetButton(), nullptr);
    const QRect row = full->GetItemRect();
    EXPECT_EQ(full->GetButton()->geometry().left(), row.left() + 28);
    EXPECT_EQ(full->GetButton()->geometry().bottom(), row.bottom() - 1);
    EXPECT_EQ(full->GetButton()->text(), "Apply to all labels");
    EXPECT_EQ(full->GetButton()->font().family(), "Tahoma");
    // A plain button covers the value area.
    ASSERT_NE(plain->GetButton(), nullptr);
    // Unlike the full-row button, which starts at the row's indentation, this one must match the
    // value rectangle exactly.
    EXPECT_EQ(plain->GetButton()->geometry(), plain->GetValueRect());
    EXPECT_TRUE(plain->GetButton()->isChecked());

    // Two clicks bring the state back and tell the page twice with the same text.
    notes.clear();
    notedValues.clear();
    QTest::mouseClick(plain->GetButton(), Qt::LeftButton);
    EXPECT_FALSE(plain->GetCheck());
    EXPECT_TRUE(plain->IsUnchecked());
    EXPECT_FALSE(plain->GetButton()->isChecked());
    QTest::mouseClick(plain->GetButton(), Qt::LeftButton);
    EXPECT_TRUE(plain->GetCheck());
    ASSERT_EQ(notes.size(), 2U);
    // The cast gives the pair the same pointer type as the recorded ones, which the comparison
    // needs.
    EXPECT_EQ(notes[0],
              std::make_pair(GridNotification::ValueChanged, static_cast<CXTPPropertyGridItem*>(plain)));
    // The text is the same for both states, so a page has to ask GetCheck to learn which way the
    // button went.
    EXPECT_EQ(notedValues[0], notedValues[1]);

    // Collapsed away: no button window; expanded again: back at the row's new place.
    const int oldTop = full->GetButton()->geometry().top();
    // The old position is read first because collapsing the group takes the button away, and
    // GetButton then returns null.
    parent->Collapse();
    QApplication::processEvents();
    EXPECT_EQ(full->GetButton(), nullptr);
    before->Collapse();
    parent->Expand();
    QApplication::processEvents();
    ASSERT_NE(full->GetButton(), nullptr);
    EXPECT_EQ(full->GetButton()->geometry().top(), full->GetItemRect().top());
    // Collapsing "Before" removed two rows above the group, so the recreated button must sit
    // higher than the old one.
    EXPECT_LT(full->GetButton()->geometry().top(), oldTop);
    // Hidden rows have no button either.
    plain->SetHidden(true);
    EXPECT_EQ(plain->GetButton(), nullptr);
}

// The two children may never show the same language. When one takes the other's language, the
// other moves to the one left over, whichever of them was edited.
TEST_F(PropertyGridItemsTest, LanguageOrderKeepsTwoDifferentLanguages)
{
    std::unique_ptr<CLabelOptionStore> label = CreateLabelOption(0, 0);
    ASSERT_NE(label, nullptr);
    auto* order = new CCustomLanguageOrderEnumItem("Language Order", label.get(), 0);
    order->SetPrimaryItemID(9); // nothing to name before insertion
    category->AddChildItem(order);
    ASSERT_NE(order->GetPrimaryItem(), nullptr);
    order->SetPrimaryItemID(9);
    order->SetSecondaryItemID(10);
    EXPECT_EQ(grid.FindItem(10), order->GetSecondaryItem());
    EXPECT_TRUE(order->IsExpanded());
    CCustomLangaugeItemEnum* primary = order->GetPrimaryItem();
    CCustomLangaugeItemEnum* secondary = order->GetSecondaryItem();
    EXPECT_EQ(primary->GetLanguagePosition(), 1);
    EXPECT_EQ(secondary->GetLanguagePosition(), 2);
    ASSERT_EQ(primary->GetConstraints()->GetCount(), 2);
    EXPECT_EQ(primary->GetConstraints()->GetAt(0)->GetText(), "English");
    EXPECT_EQ(primary->GetConstraints()->GetAt(1)->GetText(), "Spanish");
    // The starting choices come from the label, which stores a language for position 1 and another
    // for position 2.
    EXPECT_EQ(primary->GetEnum(), label->GetLanguage(1, 0));
    EXPECT_EQ(secondary->GetEnum(), label->GetLanguage(2, 0));

    notes.clear();
    // Spanish (3) was the secondary language, so choosing it as primary pushes the secondary to
    // English (1).
    primary->OnValueChanged("Spanish");
    EXPECT_EQ(primary->GetEnum(), 3);
    EXPECT_EQ(secondary->GetEnum(), 1);
    EXPECT_EQ(secondary->GetValue(), "English");
    primary->OnValueChanged("English");
    EXPECT_EQ(secondary->GetValue(), "Spanish");
    secondary->OnValueChanged("English");
    EXPECT_EQ(primary->GetValue(), "Spanish");
    EXPECT_TRUE(notes.empty()) << "the page reads the children; it is not told";

    // Canada's languages are English and French; Mexico's Spanish first.
    auto* canada = category->AddChildItem(new CCustomLanguageOrderEnumItem("Canada", nullptr, 1));
    auto* mexico = category->AddChildItem(new CCustomLanguageOrderEnumItem("Mexico", nullptr, 3));
    // These rows have no label, so their languages come from the country number alone: French is 2
    // and Spanish is 3.
    EXPECT_EQ(static_cast<CCustomLanguageOrderEnumItem*>(canada)->GetSecondLanguage(), 2);
    EXPECT_EQ(static_cast<CCustomLanguageOrderEnumItem*>(mexico)->GetFirstLanguage(), 3);
    EXPECT_EQ(static_cast<CCustomLanguageOrderEnumItem*>(mexico)
                  ->GetPrimaryItem()
                  ->GetConstraints()
                  ->GetAt(0)
                  ->GetText(),
              "Spanish");
}

// The display rules the factories read, for one test.
class DisplayRulesFixture : public PropertyGridItemsTest
{
protected:
    void SetUp() override
    {
        PropertyGridItemsTest::SetUp();
        // The rules table is shared by the whole program and TearDown empties it completely, so it
        // must hold nothing when the test begins.
        ASSERT_EQ(GetAllDisplayRules().GetCount(), 0);
        auto rules = std::make_unique<CLabelDisplayRulesUS>("United States");
        // The three options carry three data types under keys 1001 to 1003, which lets the test
        // ask a factory for a key of the wrong type.
        auto choice = std::make_unique<CLabelDisplayOptionEnumRule>(1001, 0, "Footnote");
        choice->SetExtendedDescription("Which footnote the panel shows");
        choice->AddEnum(std::make_unique<CLabelDisplayEnum>(10, "Short"));
        choice->AddEnum(std::make_unique<CLabelDisplayEnum>(
            20,
            "The long footnote, which runs well past eighty characters and so has to be broken into lines"));
        rules->AddOption(std::move(choice));
        rules->AddOption(std::make_unique<CLabelDisplayOptionString>(1002, 0, "Heading"));
        rules->AddOption(std::make_unique<CLabelDisplayOptionDouble>(1003, 0, "Spacing"));
        // The table takes ownership here, so the rule set has to be complete before it is moved
        // in.
        GetAllDisplayRules().Add(std::move(rules));
    }
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        PropertyGridItemsTest::TearDown();
    }
};

TEST_F(DisplayRulesFixture, FactoriesBuildItemsFromTheDisplayOptions)
{
    // The factory hands back an object the caller owns; it is never put in a grid, so the smart
    // pointer deletes it. The empty caption makes the option's title "Footnote" the caption.
    std::unique_ptr<CCustomPropertyGridItemEnum> item(CreateDisplayOptionEnumItem(20, 1001, ""));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), "Footnote");
    EXPECT_EQ(item->GetID(), 1001);
    EXPECT_EQ(item->GetFlags(), toolkit::kGridItemHasComboButton);
    ASSERT_EQ(item->GetConstraints()->GetCount(), 2);
    EXPECT_EQ(item->GetConstraints()->GetAt(1)->GetData(), 20);
    // The number 20 selects the second entry, whose long text becomes the value and, broken into
    // lines of at most 80 characters, the tooltip.
    EXPECT_EQ(item->GetEnum(), 20);
    EXPECT_TRUE(item->GetValue().startsWith("The long footnote"));
    EXPECT_TRUE(item->GetTooltip().contains('\n'));
    for (const QString& line : item->GetTooltip().split('\n')) {
        EXPECT_LE(line.size(), 80);
    }
    EXPECT_EQ(item->GetDescription(), "Which footnote the panel shows");
    std::unique_ptr<CCustomPropertyGridItemEnum> named(CreateDisplayOptionEnumItem(10, 1001, "Choose"));
    EXPECT_EQ(named->GetCaption(), "Choose");
    EXPECT_EQ(named->GetDescription().isEmpty(), false);

    std::unique_ptr<CCustomItemEditTextItem> text(CreateDisplayOptionTextItem("Nutrition Facts", 1002, ""));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetCaption(), "Heading");
    EXPECT_EQ(text->GetValue(), "Nutrition Facts");
    EXPECT_EQ(text->GetID(), 1002);
    // Option 1002 was given no extended description, so the row shows this standard text instead
    // of an empty one.
    EXPECT_EQ(text->GetDescription(), "no extended description");

    // A key of another data type, or no rule set's key, gives none.
    EXPECT_EQ(CreateDisplayOptionEnumItem(0, 1002, ""), nullptr);
    // Option 1003 exists but holds a decimal, so finding the key is not enough; its type must fit
    // the kind of row requested.
    EXPECT_EQ(CreateDisplayOptionEnumItem(0, 1003, ""), nullptr);
    EXPECT_EQ(CreateDisplayOptionTextItem("", 1001, ""), nullptr);
    EXPECT_EQ(CreateDisplayOptionEnumItem(0, 4321, ""), nullptr);
    std::unique_ptr<CLabelOptionStore> label = CreateLabelOption(0, 0);
    EXPECT_EQ(CreateLabelOptionEnumItem(*label, 1003, ""), nullptr);
    // The label version takes no value argument: it reads the current choice for the key from the
    // label itself.
    std::unique_ptr<CCustomPropertyGridItemEnum> fromLabel(CreateLabelOptionEnumItem(*label, 1001, ""));
    ASSERT_NE(fromLabel, nullptr);
    EXPECT_EQ(fromLabel->GetEnum(), label->GetEnumerationOption(1001));
}

// The rows of a layout entry show the entry's values, store what the user
// chooses as their toolkit items do, and mark only their own entry edited;
// the entry's values are the page's to write when it saves.
TEST_F(PropertyGridItemsTest, LayoutEntryRowsMarkTheirEntryEditedOnEveryChange)
{
    // Two entries are used so that a mark set on the wrong one would show.
    CLabelPageLayout title(kLabelObjectTitle);
    CLabelPageLayout notesEntry(kLabelObjectNotes);
    // Setting a value on the entry does not mark it as edited; the mark has to come from the rows.
    title.SetTop(1.5);
    EXPECT_FALSE(title.GetEdited());
    // Copies kept for the end of the test, where they show that the edits in the rows never
    // reached the entry's own values.
    const CLabelObjectRect rect = title.GetRect();
    const std::string font = title.GetFont();

    // The row shows the opposite of the stored flag: an entry that is not hidden appears as "Show"
    // being true.
    auto* show = new CCustomBoolGridItem("Show", !title.GetHideLabelObject(), &title);
    category->AddChildItem(show);
    show->SetCheckBoxStyle(true);
    auto* top = new CCustomDoubleGridItem("Top (inches)", title.GetTop(), &title);
    category->AddChildItem(top);
    auto* size = new CCustomNumberGridItem("Size", 12, &title);
    category->AddChildItem(size);
    auto* fontRow = new CCustomFontGridItem("Font", QFont("DejaVu Sans", 12), &title);
    category->AddChildItem(fontRow);
    auto* other = new CCustomBoolGridItem("Show", true, &notesEntry);
    category->AddChildItem(other);
    EXPECT_EQ(top->GetValue(), "1.50");
    EXPECT_EQ(top->GetFormat(), "%0.2f");
    EXPECT_TRUE(show->GetBool());

    // A refused decimal changes nothing, the entry included.
    EXPECT_FALSE(TypeAndCommit(top, "100.5"));
    EXPECT_FALSE(TypeAndCommit(top, "12abc"));
    EXPECT_EQ(top->GetValue(), "1.50");
    EXPECT_FALSE(title.GetEdited());
    EXPECT_EQ(Count(GridNotification::ValueChanged), 0);

    EXPECT_TRUE(TypeAndCommit(top, "2,25"));
    EXPECT_DOUBLE_EQ(top->GetDouble(), 2.25);
    EXPECT_TRUE(title.GetEdited());
    EXPECT_FALSE(notesEntry.GetEdited());

    // Prepares the check of one change: it clears the edited mark, notes the current number of
    // change notifications and returns the test to run afterwards. It must be called before the
    // change, since the returned function expects the mark to be set, exactly one more
    // notification, and this row as the last one recorded.
    const auto changed = [&](CXTPPropertyGridItem* item) -> std::function<void()> {
        title.SetEdited(false);
        const int before = Count(GridNotification::ValueChanged);
        return [this, &title, item, before] {
            EXPECT_TRUE(title.GetEdited()) << item->GetCaption().toStdString();
            EXPECT_EQ(Count(GridNotification::ValueChanged), before + 1);
            EXPECT_EQ(notes.back().second, item);
        };
    };

    auto check = changed(size);
    EXPECT_TRUE(TypeAndCommit(size, "15"));
    EXPECT_EQ(size->GetNumber(), 15);
    check();

    check = changed(show);
    show->Select();
    // The click has to land on the check box in the value column, near the left edge of the cell.
    // Selecting the row first makes it the current index from which the cell is found.
    const QRect cell = grid.GetView()->visualRect(grid.GetView()->currentIndex().siblingAtColumn(1));
    QTest::mouseClick(grid.GetView()->viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_FALSE(show->GetBool());
    check();

    check = changed(fontRow);
    const auto previous = CXTPPropertyGridItemFont::SetFontChooser([](QFont& chosen, QWidget*) {
        chosen = QFont("Liberation Sans", 9);
        return true;
    });
    // The chooser answers at once with the new font, so it can be put back directly after the
    // press.
    fontRow->OnInplaceButtonDown(fontRow->GetInplaceButtons()->Find(toolkit::kGridButtonExpand));
    CXTPPropertyGridItemFont::SetFontChooser(previous);
    EXPECT_EQ(fontRow->GetFont().family(), "Liberation Sans");
    EXPECT_EQ(fontRow->GetFont().pointSize(), 9);
    check();

    EXPECT_FALSE(notesEntry.GetEdited());
    // The row shows 2.25 by now, yet the entry's rectangle still equals the copy taken at the
    // start, and so do its font and hidden flag.
    EXPECT_EQ(title.GetRect(), rect);
    EXPECT_EQ(title.GetFont(), font);
    EXPECT_FALSE(title.GetHideLabelObject());
    // The mark is the entry's own: a copy starts without it.
    EXPECT_FALSE(title.Clone()->GetEdited());
}

// The stored text works like a print format with a single argument: the first "%s" becomes the
// object's name in lower case and "%%" becomes "%". Further placeholders stay as plain text.
TEST(LayoutObjectDescriptionTest, FillsTheObjectNameIntoTheApplicationText)
{
    CKeyNameList& texts = vdk::GetApplicationTexts();
    // The list of texts is shared by the whole program, so its size is remembered in order to take
    // off only what this test adds.
    const int before = texts.GetCount();
    const std::pair<int, const char*> stored[] = {
        {990001, "Shows the %s on the printed page."},
        {990002, "100%% of the %s"},
        {990003, "%s, %s and %d%n"},
        {990004, "No name here."},
    };
    for (const auto& [key, text] : stored) {
        texts.Add(std::make_unique<CKeyNameEntry>(key, text));
    }
    CLabelPageLayout statement(kLabelObjectIngredientStatement);
    CLabelPageLayout title(kLabelObjectTitle);
    CXTPPropertyGridItem item("Show");
    const std::tuple<int, const CLabelPageLayout*, const char*> cases[] = {
        {990001, &statement, "Shows the ingredient statement on the printed page."},
        {990002, &title, "100% of the title"},
        {990003, &title, "title, %s and %d%n"}, // data cannot ask for more
        {990004, &title, "No name here."},
        {990009, &title, " "}, // a key without a text
    };
    for (const auto& [key, layout, expected] : cases) {
        SetLayoutObjectItemDescription(&item, layout, key);
        EXPECT_EQ(item.GetDescription(), expected) << key;
    }
    // A null row must be accepted without effect; reaching the next line is the whole check.
    SetLayoutObjectItemDescription(nullptr, &title, 990001);
    // Removes entries from the end until the old size is reached, which relies on Add having
    // placed the new ones last.
    while (texts.GetCount() > before) {
        texts.RemoveAt(texts.GetCount() - 1);
    }
}

} // namespace
