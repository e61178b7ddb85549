// The allergen statement editor on a recipe: which sentences are typed, the
// texts per language, and what the recipe stores for each.

#include "foodmodel/Recipe.h"
#include "labeldialogs/ASEditRecipe.h"
#include "settings/Preferences.h"
#include "tests/labeldialogs/DialogDriving.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabBar>

using namespace statement_test;

namespace {

// Drives the allergen statement editor through scripted user input and checks what the recipe
// holds afterwards. Each test puts the shared recipe into a known state, builds a DialogScript,
// opens CASEditRecipe modally on that recipe and reads it back. The script has to exist before
// DoModal, because its constructor installs the runner that receives the dialog. Assertions sit
// both in the steps, while the controls are live, and after the dialog has closed.
class AllergenStatementEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These two switches give the editor its second and third language tabs; the tests rely on
        // tab 0 being language 1 and tab 1 being language 2.
        preferences_.ShowFrench = 1;
        preferences_.ShowSpanish = 1;
        services_.preferences = &preferences_;
        recipe_.SetName("Pesto");
    }
    void TearDown() override
    {
        // Both hooks outlive a test body, and a message box handler may hold references to that
        // body's locals, so they are dropped before the next test runs.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    CPreferences preferences_;
    CStatementServices services_;
    CRecipe recipe_{2000100, 1, CRecipe::kDataType};
};

TEST_F(AllergenStatementEditor, TypedSentencesAreStoredJoinedByABar)
{
    struct Case
    {
        const char* what;
        bool typeStatement;
        bool typeAdditional;
        const char* english;
        const char* french;
    };
    // The bar appears as soon as the additional sentence is typed, even where a language has no
    // text for it. In the first row that sentence is entered on tab 0 only, so French ends in a
    // bare bar; in the last row French is nothing but the bar.
    const Case cases[] = {
        {"both typed", true, true, "Contains nuts.|May also contain milk.", "Contient noix.|"},
        {"only the statement typed", true, false, "Contains nuts.", "Contient noix."},
        {"only the additional statement typed", false, true, "|May also contain milk.", "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one recipe, so flags and texts go back to the built state; otherwise a
        // row would open with the previous row's sentences.
        recipe_.SetUseStaticAllergenStatement(false);
        recipe_.SetUseStaticAdditionalAllergenStatement(false);
        recipe_.SetAllergenStatementInfo(CAllergenStatementInfo());
        // Starts at the value the test rejects, so a step that never ran is noticed.
        bool okAtStart = true;
        DialogScript script({[&](mfc::CDialog& dialog) {
            okAtStart = Find<QAbstractButton>(dialog, "IDOK")->isEnabled();
            if (c.typeStatement) {
                // The box starts ticked, meaning the program builds the sentence; this click
                // clears it so that text can be typed.
                Click(dialog, "IDC_IS_PROGRAM_GENERATED");
                auto* tabs = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
                tabs->setCurrentIndex(1);
                Type(dialog, "IDC_IS_TEXT", QStringLiteral("Contient noix."));
                // Returning to tab 0 also decides the language of the additional sentence typed
                // further down.
                tabs->setCurrentIndex(0);
                Type(dialog, "IDC_IS_TEXT", QStringLiteral("Contains nuts."));
            }
            if (c.typeAdditional) {
                Click(dialog, "IDC_AS_ADDITIONAL_GENERATED");
                Type(dialog, "IDC_AS_ADDITIONAL_TEXT", QStringLiteral("May also contain milk."));
            }
            Click(dialog, "IDOK");
        }});
        CASEditRecipe edit(recipe_, services_);
        ASSERT_EQ(edit.DoModal(), mfc::IDOK);
        EXPECT_FALSE(okAtStart);
        EXPECT_EQ(recipe_.GetUseStaticAllergenStatement(), c.typeStatement);
        EXPECT_EQ(recipe_.GetUseStaticAdditionalAllergenStatement(), c.typeAdditional);
        EXPECT_EQ(recipe_.GetAllergenStatementInfo().GetAllergenStatement(1, false), c.english);
        EXPECT_EQ(recipe_.GetAllergenStatementInfo().GetAllergenStatement(2, false), c.french);
        if (c.typeStatement) {
            EXPECT_EQ(recipe_.GetContainsStatementText(1, false), "Contains nuts.");
        }
        if (c.typeAdditional) {
            EXPECT_EQ(recipe_.GetMayContainStatementText(1, false), "May also contain milk.");
        }
    }
}

TEST_F(AllergenStatementEditor, ALanguageTypedOnItsTabIsKeptWhenSwitchingBack)
{
    // With the flag already set, the step can type at once without clicking the box first.
    recipe_.SetUseStaticAllergenStatement(true);
    DialogScript script({[](mfc::CDialog& dialog) {
        auto* tabs = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
        EXPECT_EQ(tabs->count(), 3);
        tabs->setCurrentIndex(1);
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Contient noix."));
        tabs->setCurrentIndex(0);
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Contains nuts."));
        Click(dialog, "IDOK");
    }});
    CASEditRecipe edit(recipe_, services_);
    ASSERT_EQ(edit.DoModal(), mfc::IDOK);
    // French was typed before the switch to tab 0, so it survives only if changing tabs keeps the
    // text of the tab being left.
    EXPECT_EQ(recipe_.GetAllergenStatementInfo().GetAllergenStatement(2, false), "Contient noix.");
    EXPECT_EQ(recipe_.GetAllergenStatementInfo().GetAllergenStatement(1, false), "Contains nuts.");
}

TEST_F(AllergenStatementEditor, CancelLeavesTheRecipeAndResetSwitchesBothToBuilt)
{
    recipe_.SetUseStaticAllergenStatement(true);
    recipe_.SetUseStaticAdditionalAllergenStatement(true);
    CAllergenStatementInfo stored;
    stored.SetAllergenStatement("Contains fish.|May also contain egg.", 1);
    recipe_.SetAllergenStatementInfo(stored);
    DialogScript cancelled({[](mfc::CDialog& dialog) {
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Changed"));
        Click(dialog, "IDCANCEL");
    }});
    CASEditRecipe first(recipe_, services_);
    EXPECT_EQ(first.DoModal(), mfc::IDCANCEL);
    EXPECT_EQ(recipe_.GetAllergenStatementInfo().GetAllergenStatement(1, false),
              "Contains fish.|May also contain egg.");
    EXPECT_TRUE(recipe_.GetUseStaticAllergenStatement());

    std::vector<std::string> questions;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        questions.push_back(request.text);
        return mfc::IDYES;
    });
    // Both start at the opposite of what is expected, so the checks fail if the step does not run.
    bool cancelEnabled = true;
    bool boxesTicked = false;
    DialogScript reset({[&](mfc::CDialog& dialog) {
        // The question opens inside this click and the handler answers Yes, so the reset is
        // complete when the next line looks at the buttons.
        Click(dialog, "IDC_AS_RESET");
        cancelEnabled = Find<QAbstractButton>(dialog, "IDCANCEL")->isEnabled();
        boxesTicked = Find<QCheckBox>(dialog, "IDC_IS_PROGRAM_GENERATED")->isChecked() &&
                      Find<QCheckBox>(dialog, "IDC_AS_ADDITIONAL_GENERATED")->isChecked();
        Click(dialog, "IDOK");
    }});
    CASEditRecipe second(recipe_, services_);
    EXPECT_EQ(second.DoModal(), mfc::IDOK);
    EXPECT_EQ(questions, std::vector<std::string>{"The allergen statement will be overwritten using the "
                                                  "currently\nselected allergens.  Do you want to proceed?"});
    EXPECT_FALSE(cancelEnabled) << "the recipe has changed already";
    EXPECT_TRUE(boxesTicked);
    EXPECT_FALSE(recipe_.GetUseStaticAllergenStatement());
    EXPECT_FALSE(recipe_.GetUseStaticAdditionalAllergenStatement());
}

} // namespace
