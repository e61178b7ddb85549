// The notes, audits, preparation method and Compare To pages in their sheets:
// what they show, what they write into the item and when, and what they
// refuse.

#include "EditorsFixture.h"

#include "editors/BaseDocAuditsPageXTP.h"
#include "editors/BaseFoodNotesPageXTP.h"
#include "editors/FoodEditorSheets.h"
#include "editors/RecipeCompareToProfilePageXTP.h"
#include "editors/RecipeMethodPageXTP.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "persons/Person.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace editors_test;

namespace {

// Only the audit switch is set here; the other options keep their defaults. The audits test passes
// true and then finds an Audits page at the end of the sheet.
CEditorSheetOptions Options(bool audits)
{
    CEditorSheetOptions options;
    options.auditTrail = audits;
    return options;
}

// The index of the page with the caption; -1 when the sheet has none.
int PageIndex(mfc::CPropertySheet& sheet, const std::string& caption)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i)->GetCaption() == caption)
            return i;
    return -1;
}

// Gives a test its own environment and a recipe that is not stored. The sheets get a pointer to
// the recipe and are locals of the test body, so they are gone before the fixture's members are
// destroyed.
class RecipeSheetTest : public ::testing::Test
{
protected:
    RecipeSheetTest() : recipe(-1, 1, 2) { recipe.SetName("Lemon cake"); }

    // The sheets of these tests open on the Notes page: the pages before it
    // (the recipe's name and serving, its nutrients) have tests of their own
    // and would ask for a stored recipe.
    int NotesPage(bool preview)
    {
        // The start page is a constructor argument, so its index must be known before the real
        // sheet exists; a throwaway sheet is built just to look it up. Audits are left out of this
        // probe even for the test that shows them: that page comes last, so it does not move the
        // index of Notes.
        CRecipePropertySheetXTP probe(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, preview, nullptr, 0,
                                      Options(false));
        for (int i = 0; i < probe.GetPageCount(); ++i) {
            if (probe.GetPage(i)->GetCaption() == "Notes")
                return i;
        }
        return 0;
    }

    // Declared before the recipe, so it is built first and destroyed last. Tests read the message
    // boxes from its messages and styles, and the stored default comparison from its preferences.
    EditorEnvironment env;
    CRecipe recipe;
};

} // namespace

// ---- preparation method --------------------------------------------------------------------------

TEST(RecipeMethodPage, TheLengthMessageNamesEveryTextThatIsTooLong)
{
    // These sit in pairs around the limits: 15 and 16 for the two times and the temperature, 30
    // and 31 for the cook method, 45 and 46 for the pan size.
    const std::string s15(15, 'a'), s16(16, 'a'), s30(30, 'a'), s31(31, 'a'), s45(45, 'a'), s46(46, 'a');
    struct Case
    {
        CRecipeMethodPageXTP::Texts texts;
        const char* message;
        int focus;
    };
    // The six texts stand in the order preparation time, cook time, cook temperature, cook method,
    // pan size, instructions. The focus is the first field in that order that is too long, so a
    // row with temperature, method and pan size all over their limits expects the temperature; -1
    // means that everything fits. The double blanks are part of the expected message.
    const Case cases[] = {
        // At the limits everything fits, whatever the instructions hold.
        {{s15, s15, s15, s30, s45, std::string(20000, 'x') + "\r\nmore"}, "", -1},
        {{"", s16, "", "", "", ""},
         "The length for field  Cook Time is greater than 15.",
         IDC_METHOD_COOK_TIME},
        {{"", "", "", s31, "", ""},
         "The length for field Cook Method is greater than 30.",
         IDC_METHOD_COOK_METHOD},
        {{s16, "", s16, "", "", ""},
         "The length for fields  Preparation Time, Cook Temperature are greater than 15.",
         IDC_METHOD_PREPARATION_TIME},
        {{"", "", "", "", s46, ""},
         "The length for field  Pan Size is greater than 45.",
         IDC_METHOD_PAN_SIZE},
        // The pieces follow one another; the cook method is joined with "and".
        {{"", "", s16, s31, s46, ""},
         "The length for field  Cook Temperature is greater than 15  Pan Size is greater than 45 and the "
         "length for field Cook Method is greater than 30.",
         IDC_METHOD_COOK_TEMPERATURE},
        {{std::string(), std::string(), std::string(), std::string(), std::string(), std::string()}, "", -1},
    };
    for (const Case& c : cases) {
        // Starts at 0, which no row expects, so the rows where everything fits pass only if the
        // call itself writes -1.
        int focus = 0;
        EXPECT_EQ(CRecipeMethodPageXTP::BuildLengthMessage(c.texts, focus), c.message);
        EXPECT_EQ(focus, c.focus) << c.message;
    }
    // Characters count, not bytes.
    std::string accents;
    // In UTF-8 an "é" takes two bytes, so this text is 15 characters but 30 bytes and would fail a
    // limit counted in bytes.
    for (int i = 0; i < 15; ++i)
        accents += "é";
    int focus = 0;
    EXPECT_EQ(CRecipeMethodPageXTP::BuildLengthMessage({accents, "", "", "", "", ""}, focus), "");
}

// Saving is all or nothing: one text that is too long holds back the valid ones as well, and the
// sheet stays open on the page until the text is mended.
TEST_F(RecipeSheetTest, AFaultOnTheMethodPageKeepsItForwardAndWritesNothingUntilMended)
{
    recipe.SetCookTime("20 min");
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr,
                                  NotesPage(false), Options(false));
    // The callback works on the sheet while it is open, and the call returns the sheet's result.
    // An ASSERT that fails inside the callback leaves only the callback, so the checks after the
    // call still run.
    const int result = RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int method = PageIndex(s, "Preparation Method");
        ASSERT_GE(method, 0);
        ASSERT_TRUE(s.SetActivePage(method));
        auto* cookTime = qobject_cast<QLineEdit*>(s.GetPage(method)->GetDlgItem(IDC_METHOD_COOK_TIME));
        auto* pan = qobject_cast<QLineEdit*>(s.GetPage(method)->GetDlgItem(IDC_METHOD_PAN_SIZE));
        auto* instructions =
            qobject_cast<QPlainTextEdit*>(s.GetPage(method)->GetDlgItem(IDC_METHOD_INSTRUCTIONS));
        ASSERT_NE(cookTime, nullptr);
        EXPECT_EQ(cookTime->text(), QStringLiteral("20 min"));
        // A valid pan size goes in next to the faulty cook time, to show later that it is held
        // back too.
        pan->setText(QStringLiteral("9 inch round"));
        // Sixteen characters, one more than the cook time may have.
        cookTime->setText(QString(16, QLatin1Char('9')));
        // Neither another page nor OK is let through.
        EXPECT_FALSE(s.SetActivePage(PageIndex(s, "Notes")));
        // The second refused attempt. The page change before it gave the first message and this
        // gives another, hence the two messages expected below.
        s.PressButton(mfc::PSBTN_OK);
        EXPECT_EQ(s.GetActiveIndex(), method);
        // The result is still -1 here, so OK has not ended the sheet.
        EXPECT_EQ(s.GetModalResult(), -1);
        ASSERT_EQ(env.messages.size(), 2u);
        EXPECT_EQ(env.messages[0], "The length for field  Cook Time is greater than 15.");
        // The mask keeps the icon bits of the message box style and drops the button bits, so the
        // check holds whatever buttons the box has.
        EXPECT_EQ(env.styles[0] & 0xF0u, static_cast<unsigned>(mfc::MB_ICONERROR));
        EXPECT_EQ(QApplication::focusWidget(), cookTime);
        // The faulty text is fully selected, so the user's next keystroke replaces it.
        EXPECT_EQ(cookTime->selectedText(), cookTime->text());
        // Nothing reached the recipe, not even the text that fitted.
        EXPECT_EQ(recipe.GetCookTime(), "20 min");
        EXPECT_EQ(recipe.GetPanSize(), "");
        cookTime->setText(QStringLiteral("45 min"));
        instructions->setPlainText(QStringLiteral("Mix.\nBake."));
        s.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_EQ(recipe.GetCookTime(), "45 min");
    // The pan size was typed once, before the refused attempts. It stayed in its field and is
    // written together with the mended cook time.
    EXPECT_EQ(recipe.GetPanSize(), "9 inch round");
    EXPECT_EQ(recipe.GetPreparationInstructions(), "Mix.\nBake.");
}

// On the method page the five short fields stay enabled in preview and the instructions are
// disabled; on the Notes page the text is disabled as well.
TEST_F(RecipeSheetTest, InPreviewOnlyTheInstructionsAreOutOfReach)
{
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, true, nullptr,
                                  NotesPage(true), Options(false));
    RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int method = PageIndex(s, "Preparation Method");
        ASSERT_TRUE(s.SetActivePage(method));
        for (int id : {IDC_METHOD_PREPARATION_TIME, IDC_METHOD_COOK_TIME, IDC_METHOD_COOK_TEMPERATURE,
                       IDC_METHOD_COOK_METHOD, IDC_METHOD_PAN_SIZE})
            EXPECT_TRUE(s.GetPage(method)->GetDlgItem(id)->isEnabled()) << id;
        EXPECT_FALSE(s.GetPage(method)->GetDlgItem(IDC_METHOD_INSTRUCTIONS)->isEnabled());
        const int notes = PageIndex(s, "Notes");
        ASSERT_TRUE(s.SetActivePage(notes));
        EXPECT_FALSE(s.GetPage(notes)->GetDlgItem(IDC_FOOD_NOTES_TEXT)->isEnabled());
    });
}

// ---- notes ---------------------------------------------------------------------------------------

TEST_F(RecipeSheetTest, NotesReachTheItemAsTypedAndStopAt8000Characters)
{
    recipe.SetNotes("Old note");
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr,
                                  NotesPage(false), Options(false));
    const int result = RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int notes = PageIndex(s, "Notes");
        ASSERT_TRUE(s.SetActivePage(notes));
        auto* edit = qobject_cast<QPlainTextEdit*>(s.GetPage(notes)->GetDlgItem(IDC_FOOD_NOTES_TEXT));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("Old note"));
        // The keys go in at the caret, so "Old note 2" also shows that the page opens with the
        // caret behind the existing text. The recipe is read straight after typing, with no button
        // pressed and no page change.
        QTest::keyClicks(edit, QStringLiteral(" 2"));
        EXPECT_EQ(recipe.GetNotes(), "Old note 2");
        edit->selectAll();
        // Replaces the selected text with 8001 characters in a single insertion, as a paste would.
        // The last one is cut off, in the field and in the recipe alike.
        edit->insertPlainText(QString(8001, QLatin1Char('n')));
        EXPECT_EQ(edit->toPlainText().size(), 8000);
        EXPECT_EQ(recipe.GetNotes(), std::string(8000, 'n'));
        s.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_EQ(result, mfc::IDCANCEL);
}

TEST(IngredientNotesPage, TellsTheSheetsHostThatTheIngredientChanged)
{
    // This test does not use the recipe fixture, so it sets up its own environment, before the
    // ingredient and the sheets.
    EditorEnvironment env;
    CIngredient ingredient(-1, 1, 1);
    // The sheet opens on the Notes page: the pages before it ask for a stored food.
    int notesPage = 0;
    {
        // The inner block destroys the probe before the real sheet is built on the same
        // ingredient. Unlike the recipe sheet, this one gets its pages from an explicit AddPages
        // call, which has to come before the search for the caption.
        CIngredientFormPropertySheet probe(&ingredient, IDS_INGREDIENT_INFORMATION, 0, false, nullptr, 0,
                                           Options(false));
        probe.AddPages();
        notesPage = PageIndex(probe, "Notes");
    }
    CIngredientFormPropertySheet sheet(&ingredient, IDS_INGREDIENT_INFORMATION, 0, false, nullptr, notesPage,
                                       Options(false));
    int changes = 0;
    sheet.SetItemModifiedHandler([&changes] { ++changes; });
    sheet.AddPages();
    RunModal<CIngredientFormPropertySheet>(sheet, [&](CIngredientFormPropertySheet& s) {
        const int notes = PageIndex(s, "Notes");
        ASSERT_TRUE(s.SetActivePage(notes));
        QTest::keyClicks(s.GetPage(notes)->GetDlgItem(IDC_FOOD_NOTES_TEXT), QStringLiteral("ab"));
    });
    // One call for "a" and one for "b". Opening the sheet and loading the notes must not count as
    // a change, or the number would be higher.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ingredient.GetNotes(), "ab");
}

// ---- audits --------------------------------------------------------------------------------------

TEST_F(RecipeSheetTest, TheAuditsPageListsTheEntriesAndShowsNewOnesWhenItComesForwardAgain)
{
    recipe.GetAuditHandler().SetAuditList(new CMemoryAuditList);
    recipe.GetAuditHandler().AddAuditItem(AuditEntry("03/01/2026", "host\\ann", "first batch"));
    recipe.GetAuditHandler().AddAuditItem(AuditEntry("03/02/2026", "host\\bob", "less sugar"));
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr,
                                  NotesPage(false), Options(true));
    RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int audits = PageIndex(s, "Audits");
        // Audits being the last page is what lets NotesPage find its index in a sheet without
        // audits.
        ASSERT_EQ(audits, s.GetPageCount() - 1);
        ASSERT_TRUE(s.SetActivePage(audits));
        auto* page = dynamic_cast<CBaseDocAuditsPageXTP*>(s.GetPage(audits));
        CAuditItemsListReportCtrl* list = page->GetList();
        ASSERT_EQ(list->GetColumns()->GetCount(), 3);
        EXPECT_EQ(list->GetColumns()->GetAt(0)->GetCaption(), QStringLiteral("Date Time"));
        EXPECT_EQ(list->GetColumns()->GetAt(1)->GetCaption(), QStringLiteral("Owner"));
        EXPECT_EQ(list->GetColumns()->GetAt(2)->GetCaption(), QStringLiteral("Comment"));
        ASSERT_EQ(list->GetRecords()->GetCount(), 2);
        // The record is looked up anew on each call, so the same lambda can read the rows after
        // the list has been refreshed. The cast relies on the cells being text items.
        const auto cell = [list](int row, int column) {
            return static_cast<CXTPReportRecordItemText*>(list->GetRecords()->GetAt(row)->GetItem(column))
                ->GetValue();
        };
        // Row 1 is the entry added second, so the rows follow the order of adding.
        EXPECT_EQ(cell(1, 0), QStringLiteral("03/02/2026"));
        EXPECT_EQ(cell(1, 1), QStringLiteral("host\\bob"));
        EXPECT_EQ(cell(1, 2), QStringLiteral("less sugar"));

        ASSERT_TRUE(s.SetActivePage(PageIndex(s, "Notes")));
        // Added while another page is forward. On return the list must hold three rows; appending
        // all entries to the old ones would give 2 + 3 = 5.
        recipe.GetAuditHandler().AddAuditItem(AuditEntry("03/03/2026", "host\\cy", "new oven"));
        ASSERT_TRUE(s.SetActivePage(audits));
        ASSERT_EQ(list->GetRecords()->GetCount(), 3);
        EXPECT_EQ(cell(2, 2), QStringLiteral("new oven"));
    });
}

// ---- Compare To ----------------------------------------------------------------------------------

TEST(RecipeCompareToPage, TheGenericProfilesStopAtTheCanadianIntakeRows)
{
    // The keys are not in numeric order, 4700 standing between 100 and 200, so the test checks
    // them by position. The combo box in the next test has the same 24 entries.
    const std::vector<int> keys = CRecipeCompareToProfilePageXTP::GenericProfileKeys();
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys[0], 100);
    EXPECT_EQ(keys[1], 4700);
    EXPECT_EQ(keys[2], 200);
    EXPECT_EQ(keys.back(), 2300);
    EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](int k) { return k >= 2400 && k <= 4600; }));
}

TEST_F(RecipeSheetTest, CompareToSetsTheRecipesReferenceWhenLeftAndSetAsDefaultStoresIt)
{
    // A Canadian intake profile is not offered: the page starts on the first entry.
    recipe.SetCompareProfile(CItemKey(2400, 1, 5));
    // In these tests kind 0 reads back as no comparison, 1 as a profile and 2 as a person. With
    // kind 1 the box starts ticked although the recipe's profile 2400 is missing from the list.
    recipe.SetCompareKind(1);
    // The starting default, 800, differs from both values stored below, -1 and 1400, so each press
    // of the button has to change it to pass.
    env.preferences.CompareToProfileObjectKey = CItemKey(800, 1, 5);
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr,
                                  NotesPage(false), Options(false));
    RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int compare = PageIndex(s, "Compare To");
        ASSERT_TRUE(s.SetActivePage(compare));
        mfc::CPropertyPage* page = s.GetPage(compare);
        auto* box = qobject_cast<QCheckBox*>(page->GetDlgItem(IDC_COMPARE_CHECK));
        auto* profiles = qobject_cast<QComboBox*>(page->GetDlgItem(IDC_COMPARE_PROFILES));
        ASSERT_TRUE(box != nullptr && profiles != nullptr);
        EXPECT_TRUE(box->isChecked());
        ASSERT_EQ(profiles->count(), 24);
        EXPECT_EQ(profiles->currentText(), QStringLiteral("US Label Adult"));
        // This product has no person documents: only the generic profiles show.
        EXPECT_TRUE(page->GetDlgItem(IDC_COMPARE_SELECT)->isHidden());
        EXPECT_TRUE(page->GetDlgItem(IDC_COMPARE_PERSON)->isHidden());

        // The entries carry the profile key as their data, so the choice is made by key and does
        // not depend on the position or the caption.
        profiles->setCurrentIndex(profiles->findData(1400));
        // Leaving the page is what writes the choice into the recipe.
        ASSERT_TRUE(s.SetActivePage(PageIndex(s, "Notes")));
        int kind = -1;
        EXPECT_TRUE(recipe.GetCompareType(kind));
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(recipe.GetCompareItemKey().GetKey(), 1400);

        ASSERT_TRUE(s.SetActivePage(compare));
        box->click();
        EXPECT_FALSE(profiles->isEnabled());
        // With the box unticked the button stores "no comparison" as the default: key -1, yield
        // key -1, data type 0. It also updates the recipe at once, as the checks below run without
        // leaving the page.
        QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_COMPARE_SET_DEFAULT)),
                          Qt::LeftButton);
        EXPECT_EQ(env.preferences.CompareToProfileObjectKey.GetKey(), -1);
        EXPECT_EQ(env.preferences.CompareToProfileObjectKey.GetYieldKey(), -1);
        EXPECT_EQ(env.preferences.CompareToProfileObjectKey.GetDataType(), 0);
        EXPECT_FALSE(recipe.GetCompareType(kind));
        EXPECT_EQ(kind, 0);

        // Ticking the box again brings back the profile chosen before, as the combo box kept its
        // selection while disabled. The default therefore becomes 1400.
        box->click();
        QTest::mouseClick(qobject_cast<QPushButton*>(page->GetDlgItem(IDC_COMPARE_SET_DEFAULT)),
                          Qt::LeftButton);
        EXPECT_EQ(env.preferences.CompareToProfileObjectKey.GetKey(), 1400);
        EXPECT_EQ(env.preferences.CompareToProfileObjectKey.GetDataType(), 5);
    });
}

TEST_F(RecipeSheetTest, ARequestedComparisonStartsWithTheBoxTickedAndPreviewLocksThePage)
{
    // Both passes use the same recipe. The unticked box in the second, preview pass also shows
    // that the first pass left nothing behind that would tick it.
    for (const bool preview : {false, true}) {
        CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, preview, nullptr,
                                      NotesPage(preview), Options(false));
        // The request is made on the page before the sheet runs, and the box must reflect it once
        // the page is shown.
        sheet.GetCompareToPage()->SetCompareRequested(!preview);
        RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
            ASSERT_TRUE(s.SetActivePage(PageIndex(s, "Compare To")));
            mfc::CPropertyPage* page = s.GetActivePage();
            EXPECT_EQ(qobject_cast<QCheckBox*>(page->GetDlgItem(IDC_COMPARE_CHECK))->isChecked(), !preview);
            for (int id : {IDC_COMPARE_CHECK, IDC_COMPARE_SET_DEFAULT, IDC_COMPARE_PROFILES})
                EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), !preview) << id;
        });
    }
}

TEST_F(RecipeSheetTest, ComparingWithAPersonAsksForOneAndStaysWithoutIt)
{
    // Empty at first, so the chooser's first answer is "nobody". The chooser moves the pointer
    // out, so a person placed here is handed over once and then belongs to the caller.
    std::unique_ptr<CBaseFoodInterface> offered;
    int asked = 0;
    CRecipeCompareToProfilePageXTP::SetPersonChooser([&](QWidget*) {
        ++asked;
        return std::move(offered);
    });
    // The chooser is set for the whole page class and holds references to this test's locals. This
    // guard clears it even when an ASSERT returns early, and as it is declared after those locals
    // it runs before they are destroyed.
    struct ChooserReset
    {
        ~ChooserReset() { CRecipeCompareToProfilePageXTP::SetPersonChooser({}); }
    } reset;
    CRecipePropertySheetXTP sheet(&recipe, IDS_RECIPE_INFORMATION, nullptr, true, false, nullptr,
                                  NotesPage(false), Options(false));
    sheet.GetCompareToPage()->SetCompareRequested(true);
    RunModal<CRecipePropertySheetXTP>(sheet, [&](CRecipePropertySheetXTP& s) {
        const int compare = PageIndex(s, "Compare To");
        ASSERT_TRUE(s.SetActivePage(compare));
        // Set from code, since the button is hidden in this sheet and could not be clicked by a
        // user.
        qobject_cast<QRadioButton*>(s.GetActivePage()->GetDlgItem(IDC_COMPARE_PERSON))->setChecked(true);
        // No person chosen: the page stays.
        EXPECT_FALSE(s.SetActivePage(PageIndex(s, "Notes")));
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages.front(), "You must specify the Person that will be compared with this Recipe");
        auto person = std::make_unique<CPerson>(CItemKey(2000040, 1, 3));
        person->SetFirstName("Ann");
        person->SetLastName("Lee");
        // The next attempt to leave calls the chooser again, which now returns this person, and
        // the page lets go.
        offered = std::move(person);
        EXPECT_TRUE(s.SetActivePage(PageIndex(s, "Notes")));
    });
    // One question for the refused attempt and one for the accepted one; closing the sheet
    // afterwards asks no more.
    EXPECT_EQ(asked, 2);
    int kind = 0;
    EXPECT_TRUE(recipe.GetCompareType(kind));
    EXPECT_EQ(kind, 2);
    // The recipe holds the person itself, and the key it compares with is the person's key.
    ASSERT_NE(recipe.GetComparePerson(), nullptr);
    EXPECT_EQ(recipe.GetCompareItemKey().GetKey(), 2000040);
}
