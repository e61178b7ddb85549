// The nutrient content claims dialog and its claim editor on stored
// recipes of the fixture's foods: the list's names and colours, the earned
// claims entered into the recipe, the show box and the statement, the
// reference recipe, the editor's rows per nutrient, special processing and
// the disclosure statement.

#include "DialogDriving.h"
#include "LabelContentFixture.h"

#include "foodmodel/claims/NutrientContentClaimGroups.h"
#include "labeldialogs/NutrientContentDialog.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cctype>

namespace label_content_test {
namespace {

using statement_test::Click;
using statement_test::DialogScript;
using statement_test::Find;
using statement_test::Type;

// Food keys, used as the first half of the pairs given to StoreRecipe; the second half is the
// amount of that food.
constexpr int kWater = 14555;
constexpr int kAlmonds = 12061;

// The exception hangs on how the name is spelt. "Vitamin C" keeps its capital C while the rest is
// lowered, but the all-capitals "VITAMIN D (IU)" is lowered throughout, unit included, and comes
// out as "vitamin d (iu)".
TEST(ClaimsListRules, NamesAreLoweredButAVitaminKeepsItsLetter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Protein (g)", "protein (g)"},
        {"Vitamin C, total ascorbic acid (mg)", "vitamin C, total ascorbic acid (mg)"},
        {"Vitamin B-6 (mg)", "vitamin B-6 (mg)"},
        {"VITAMIN D (IU)", "vitamin d (iu)"},
        {"Total Fat (g)", "total fat (g)"},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(claims_ui::ListName(name), shown) << name;
}

// The name cell takes a colour only when the claim is shown; the claim cell takes one when it is
// shown or earned. A shown claim that is not earned turns both cells red, and an earned one that
// is not shown turns just the claim cell green.
TEST(ClaimsListRules, CellColoursFollowShownAndEarned)
{
    // The face colour is handed in by the caller and must differ from the green and the red, or a
    // row left uncoloured could not be told from a coloured one.
    const QColor face(240, 240, 240);
    const QColor green(215, 255, 198);
    const QColor red(220, 190, 190);
    struct Case
    {
        bool shown, earned;
        QColor name, claim;
    } const cases[] = {{true, true, green, green},
                       {true, false, red, red},
                       {false, true, face, green},
                       {false, false, face, face}};
    for (const Case& c : cases) {
        const claims_ui::RowColours colours = claims_ui::ColoursOf(c.shown, c.earned, face);
        EXPECT_EQ(colours.name, c.name) << c.shown << c.earned;
        EXPECT_EQ(colours.claim, c.claim) << c.shown << c.earned;
    }
}

// Each level goes with the same group whichever nutrient it belongs to: level 3 is group 100 for
// key 0 as its third row and for key 6 as its second. Rows a nutrient does not use are filled with
// level 0 and group 0 at the end.
TEST(ClaimsListRules, EditorRowsPerNutrient)
{
    struct Case
    {
        int key;
        std::array<int, 5> levels;
        std::array<int, 5> groups;
    } const cases[] = {
        {0, {1, 2, 3, 4, 0}, {2, 52, 100, 150, 0}},  {17, {1, 2, 3, 4, 0}, {2, 52, 100, 150, 0}},
        {60, {1, 2, 3, 4, 0}, {2, 52, 100, 150, 0}}, {18, {1, 2, 3, 0, 0}, {2, 52, 100, 0, 0}},
        {22, {1, 2, 3, 0, 0}, {2, 52, 100, 0, 0}},   {6, {1, 3, 5, 0, 0}, {2, 100, 200, 0, 0}},
        {1, {6, 7, 8, 0, 0}, {250, 300, 350, 0, 0}}, {36, {6, 7, 8, 0, 0}, {250, 300, 350, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::array<claims_ui::ClaimRow, 5> rows = claims_ui::RowsFor(c.key);
        // All five slots are compared, the zero ones too, so a nutrient that gains an extra row
        // fails here as surely as one that loses a row.
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(rows[i].level, c.levels[i]) << c.key << " row " << i;
            EXPECT_EQ(rows[i].group, c.groups[i]) << c.key << " row " << i;
        }
    }
}

class NutrientContentDialogTest : public LabelContentDatabase
{
protected:
    // The chooser is installed through a static function and outlives the dialog. The lambdas
    // installed below capture locals of their test by reference, so one left in place would refer
    // to variables that are gone.
    void TearDown() override
    {
        CNutrientContentDialog::InstallRecipeChooser({});
        LabelContentDatabase::TearDown();
    }
    // The fixture's document_ owns the recipe and the caller gets a reference into it. A second
    // call destroys the earlier recipe, so a reference kept from the first call must not be used
    // after it.
    CRecipe& OpenOf(const std::string& name, const std::vector<std::pair<int, double>>& foods)
    {
        document_ = StoreRecipe(name, foods, 1);
        EXPECT_NE(document_, nullptr);
        return *document_;
    }
    static std::string Lower(std::string text)
    {
        // The step through unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold for letters outside ASCII.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
};

TEST_P(NutrientContentDialogTest, EarnedClaimsAreEnteredUnshownAndTheShowBoxBuildsTheStatement)
{
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    // Precondition for the rest: if water earned no calories claim, the claim cell and the
    // statement below would have nothing to show.
    ASSERT_NE(recipe.EvaluateClaim(0), 0);
    // The lambda runs while DoModal is on the stack, so the script has to exist before the dialog
    // is opened. A failed ASSERT inside it leaves only the lambda, not the test.
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "IDC_NCC_LIST");
        // Asserted rather than expected, since topLevelItem returns null for a row that does not
        // exist and the rows are dereferenced below.
        ASSERT_EQ(list->topLevelItemCount(), kClaimNutrientCount);
        QTreeWidgetItem* calories = list->topLevelItem(0);
        // Opening the dialog has filled in the earned claim, yet its box stays clear: earning a
        // claim and showing it are separate states.
        EXPECT_EQ(calories->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(calories->text(1).isEmpty());
        EXPECT_EQ(calories->background(1).color(), QColor(215, 255, 198));
        EXPECT_EQ(calories->text(0).toStdString(),
                  claims_ui::ListName(vdk::GetNutrientInfo(0).GetNameWithUnit()));
        // Protein: water earns nothing.
        QTreeWidgetItem* protein = list->topLevelItem(6);
        EXPECT_TRUE(protein->text(1).isEmpty());
        EXPECT_EQ(Find<QPlainTextEdit>(dialog, "IDC_NCC_STATEMENT")->toPlainText(), QString());
        // Ticking a nutrient without a claim must add nothing to the statement, not even an empty
        // line.
        protein->setCheckState(0, Qt::Checked);
        EXPECT_EQ(Find<QPlainTextEdit>(dialog, "IDC_NCC_STATEMENT")->toPlainText(), QString());
        calories->setCheckState(0, Qt::Checked);
        const QString statement = Find<QPlainTextEdit>(dialog, "IDC_NCC_STATEMENT")->toPlainText();
        EXPECT_TRUE(statement.contains(calories->text(1))) << statement.toStdString();
        // One shown claim gives exactly one line break. A second would mean that protein, ticked a
        // moment ago, had left a line of its own.
        EXPECT_EQ(statement.count(u'\n'), 1) << statement.toStdString();
        Click(dialog, "IDOK");
    }});
    CNutrientContentDialog dialog(recipe, services_);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    // From here the recipe itself is asked, after the dialog has closed, to prove that OK carried
    // the tick and the claim's code into the model.
    CNutrientContentClaimItem calories;
    ASSERT_TRUE(recipe.GetClaimItem(0, calories));
    EXPECT_TRUE(calories.GetShowClaim());
    EXPECT_EQ(calories.GetContentClaimId(), recipe.EvaluateClaim(0));
    std::string text;
    recipe.GetNutrientContentClaimsText(text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_P(NutrientContentDialogTest, ReferenceRecipeIsNeverTheRecipeItselfAndClearingItDropsTheAmounts)
{
    std::unique_ptr<CRecipe> reference = StoreRecipe("Buttered water", {{kButter, 20}, {kWater, 200}}, 1);
    ASSERT_NE(reference, nullptr);
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    // Starts as the recipe's own key, the choice to be refused. The chooser reads this variable by
    // reference, so assigning it later changes what the next search returns.
    long chosen = recipe.GetKey();
    CNutrientContentDialog::InstallRecipeChooser([&](QWidget*, const std::string&) { return chosen; });
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "IDC_NCC_LIST");
        Click(dialog, "IDC_NCC_SEARCH");
        EXPECT_EQ(messages_,
                  std::vector<std::string>{
                      "You cannot select a reference recipe that is the same as the current recipe"});
        // A key of -1 stands for no reference recipe; the refused choice must leave that untouched
        // and the amount column empty.
        EXPECT_EQ(recipe.GetReferenceAmtRecipeKey(), -1);
        EXPECT_TRUE(list->topLevelItem(1)->text(2).isEmpty());
        chosen = reference->GetKey();
        Click(dialog, "IDC_NCC_SEARCH");
        EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_NCC_REFERENCE")->text(), QStringLiteral("Buttered water"));
        // Total fat of the reference, the list's second row.
        EXPECT_FALSE(list->topLevelItem(1)->text(2).isEmpty());
        // The butter in the reference recipe supplies the fat, so the amount is above zero. The
        // model is checked beside the list because both have to follow the choice.
        EXPECT_GT(recipe.GetNutrientContentClaims().GetReferenceAmount(17), 0);
        // Emptying the box is enough, with no Enter and no search: the key goes back to -1, the
        // cell is cleared and the stored amount becomes -1, which is distinct from a real amount
        // of 0.
        Type(dialog, "IDC_NCC_REFERENCE", QString());
        EXPECT_EQ(recipe.GetReferenceAmtRecipeKey(), -1);
        EXPECT_TRUE(list->topLevelItem(1)->text(2).isEmpty());
        EXPECT_EQ(recipe.GetNutrientContentClaims().GetReferenceAmount(17), -1);
    }});
    CNutrientContentDialog dialog(recipe, services_);
    // The script never presses OK, so the result of the dialog is of no interest here.
    dialog.DoModal();
}

TEST_P(NutrientContentDialogTest, EditorShowsTheRowsOfTheNutrientAndSpecialProcessingReevaluatesThem)
{
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    struct Case
    {
        int key;
        // Equals the number of non-zero levels RowsFor gives for the key: four for key 0 and three
        // for the others.
        int visibleRows;
    } const cases[] = {{0, 4}, {18, 3}, {6, 3}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DialogScript script({[&](mfc::CDialog& dialog) {
            int visible = 0;
            // Visibility is asked relative to the dialog, which reads the widgets' own hidden
            // state and does not depend on the window being on screen.
            for (const char* name :
                 {"IDC_ENCC_ROW1", "IDC_ENCC_ROW2", "IDC_ENCC_ROW3", "IDC_ENCC_ROW4", "IDC_ENCC_ROW5"})
                visible += Find<QRadioButton>(dialog, name)->isVisibleTo(&dialog) ? 1 : 0;
            EXPECT_EQ(visible, c.visibleRows);
            EXPECT_FALSE(Find<QRadioButton>(dialog, "IDC_ENCC_ROW5")->isVisibleTo(&dialog));
            // The override box and the reference value stay hidden here because the recipe has no
            // reference recipe; with one loaded, the editor shows both, as the override test
            // further down expects.
            for (int hidden :
                 {IDC_ENCC_OVERRIDE, IDC_ENCC_REFERENCE_VALUE, IDC_ENCC_FAT_FREE, IDC_ENCC_FAT_FREE_LABEL})
                EXPECT_FALSE(dialog.GetDlgItem(hidden)->isVisibleTo(&dialog)) << hidden;
            if (c.key == 6) {
                // The statements row is always offered but never chosen for the user.
                EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_ENCC_ROW3")->isEnabled());
                EXPECT_FALSE(Find<QRadioButton>(dialog, "IDC_ENCC_ROW3")->isChecked());
            }
            if (c.key == 0) {
                auto* free = Find<QRadioButton>(dialog, "IDC_ENCC_ROW1");
                EXPECT_TRUE(free->isEnabled());
                EXPECT_TRUE(free->isChecked());
                // The box is clicked twice on purpose. The first click takes the "free" row away
                // and sets the flag on the recipe at once; the second restores both, which the
                // later cases and the final comparison need, as they use the same recipe.
                Click(dialog, "IDC_ENCC_SPECIAL_PROCESSING");
                EXPECT_FALSE(free->isEnabled());
                EXPECT_TRUE(recipe.GetHasSpecialProcessing());
                Click(dialog, "IDC_ENCC_SPECIAL_PROCESSING");
                EXPECT_TRUE(free->isEnabled());
            }
            Click(dialog, "IDOK");
        }});
        CEditNutrientContentClaimsDialog dialog(recipe, c.key, services_);
        EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    }
    // After four editors closed with OK, the calories claim stored by the first must still be the
    // one the recipe evaluates to; editing other nutrients may not disturb it.
    EXPECT_EQ(recipe.GetNutrientContentClaims().GetContentClaimId(0), recipe.EvaluateClaim(0));
}

TEST_P(NutrientContentDialogTest, AStoredClaimNoLongerMetGivesWayToTheFirstLevelMet)
{
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    CNutrientContentClaims& claims = recipe.GetNutrientContentClaims();
    // A reduced-calories claim needs a reference recipe, which there is not.
    CLongVector reduced;
    // Asks for the claim codes of level 3 for nutrient 0, which are written to the last argument.
    // The first of them is then stored directly, going round the dialog, which would not offer it.
    ASSERT_TRUE(CNutrientContentClaimGroups::GetClaimCodes(recipe, claims, 3, 0, reduced));
    claims.SetContentClaimId(0, reduced.GetAt(0));
    // Without this the recipe might meet the stored claim, and there would be nothing for the
    // editor to replace.
    ASSERT_FALSE(claims.IsClaimStillMet(recipe, 0));
    int freeCode = 0;
    DialogScript script({[&](mfc::CDialog& dialog) {
        EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_ENCC_ROW1")->isChecked());
        auto* free = Find<QComboBox>(dialog, "IDC_ENCC_LIST1");
        EXPECT_EQ(free->currentIndex(), 0);
        // Copied out while the editor is open, to be compared with the model once it has closed.
        // It starts at 0 so that a script that never got this far is caught below.
        freeCode = free->currentData().toInt();
        // The reduced row holds the stored wording, out of reach.
        auto* reducedList = Find<QComboBox>(dialog, "IDC_ENCC_LIST3");
        EXPECT_EQ(reducedList->currentData().toInt(), reduced.GetAt(0));
        EXPECT_FALSE(reducedList->isEnabled());
        Click(dialog, "IDOK");
    }});
    CEditNutrientContentClaimsDialog dialog(recipe, 0, services_);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_NE(freeCode, 0);
    // OK stores the code of the row the editor chose in place of the stale one, without the user
    // having touched any row.
    EXPECT_EQ(claims.GetContentClaimId(0), freeCode);
}

TEST_P(NutrientContentDialogTest, DisclosureNamesEachNutrientOverItsLevel)
{
    // The names are taken from the nutrient table instead of being written out, so the
    // expectations follow its wording; only the joining with commas and "and" is fixed here.
    const std::string fat = Lower(vdk::GetNutrientInfo(17).GetName());
    const std::string saturated = Lower(vdk::GetNutrientInfo(18).GetName());
    const std::string cholesterol = Lower(vdk::GetNutrientInfo(22).GetName());
    const std::string sodium = Lower(vdk::GetNutrientInfo(60).GetName());
    // The amounts are picked so that the list grows: almonds name fat alone, 20 of butter adds
    // saturated fat, and 100 of butter adds cholesterol and sodium. Two names are joined by "and",
    // four by commas with "and" before the last.
    struct Case
    {
        std::vector<std::pair<int, double>> foods;
        std::string named; // empty: no disclosure
    } const cases[] = {
        {{{kWater, 240}}, ""},
        {{{kAlmonds, 30}}, fat},
        {{{kButter, 20}}, fat + " and " + saturated},
        {{{kButter, 100}}, fat + ", " + saturated + ", " + cholesterol + " and " + sodium},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // The counter gives every stored recipe a name of its own. The recipe of the previous case
        // is released by this call.
        CRecipe& recipe = OpenOf("Disclosure " + std::to_string(++n), c.foods);
        std::string shown;
        DialogScript script({[&](mfc::CDialog& dialog) {
            shown = Find<QPlainTextEdit>(dialog, "IDC_ENCC_OTHER_INFORMATION")->toPlainText().toStdString();
        }});
        CEditNutrientContentClaimsDialog dialog(recipe, 17, services_);
        dialog.DoModal();
        const std::string expected = "See nutrition information for " + c.named + " content";
        EXPECT_EQ(shown.find(expected) != std::string::npos, !c.named.empty()) << shown;
        if (!c.named.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with check.
            EXPECT_EQ(shown.rfind("A disclosure statement is required", 0), 0u) << shown;
        }
    }
}

TEST_P(NutrientContentDialogTest, CommandKeepsTheShownClaimOnlyOnOkAndTheRecipeStillSaves)
{
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    CLabelContentCommands commands(services_);
    const auto tick = [](bool ok) {
        // The flag is captured by value because the returned lambda runs after the outer one has
        // finished, when a reference to its parameter would dangle.
        return [ok](mfc::CDialog& dialog) {
            auto* list = Find<QTreeWidget>(dialog, "IDC_NCC_LIST");
            // Protein has no claim: its box does not stay ticked.
            list->topLevelItem(6)->setCheckState(0, Qt::Checked);
            EXPECT_EQ(list->topLevelItem(6)->checkState(0), Qt::Unchecked);
            // Row 1 is total fat, key 17, for which water does have a claim, so this tick stays.
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            if (ok)
                Click(dialog, "IDOK");
        };
    };
    {
        DialogScript script({tick(false)});
        ASSERT_TRUE(Run(commands, ID_NUTRIENT_CONTENT_CLAIMS));
        // Leaving without OK also takes back the claims that merely opening the dialog enters, not
        // just the ticks, so the recipe holds no claim items at all.
        EXPECT_TRUE(recipe.GetNutrientContentClaims().GetClaimItems().empty());
        EXPECT_EQ(modifiedCount_, 0);
    }
    // The second run starts from the recipe the cancelled one left untouched, so the single
    // modification counted below belongs to OK.
    DialogScript script({tick(true)});
    ASSERT_TRUE(Run(commands, ID_NUTRIENT_CONTENT_CLAIMS));
    EXPECT_EQ(modifiedCount_, 1);
    CNutrientContentClaimItem fat;
    ASSERT_TRUE(recipe.GetClaimItem(17, fat));
    EXPECT_TRUE(fat.GetShowClaim());
    CNutrientContentClaimItem protein;
    // The return value is ignored on purpose: whether or not protein has an item, the claim must
    // not be marked as shown.
    recipe.GetClaimItem(1, protein);
    EXPECT_FALSE(protein.GetShowClaim());
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(conn_, error), 0) << error;
    // Loaded as a separate object, so the comparison reads what reached the database and not what
    // is still held in memory.
    std::unique_ptr<CRecipe> stored = Load(recipe.GetKey());
    ASSERT_NE(stored, nullptr);
    CNutrientContentClaimItem storedFat;
    ASSERT_TRUE(stored->GetClaimItem(17, storedFat));
    EXPECT_TRUE(storedFat.GetShowClaim());
    EXPECT_EQ(storedFat.GetContentClaimId(), fat.GetContentClaimId());
}

TEST_P(NutrientContentDialogTest, OverrideOfTheReferenceAmountIsANumberAndAnOverriddenAmountShowsRed)
{
    std::unique_ptr<CRecipe> reference = StoreRecipe("Buttered water", {{kButter, 20}, {kWater, 200}}, 1);
    ASSERT_NE(reference, nullptr);
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    CNutrientContentClaims& claims = recipe.GetNutrientContentClaims();
    // The reference is set up without the dialog, in the order the model needs: first the key,
    // then the recipe it names, then the amounts computed from that recipe.
    claims.SetReferenceRecipeKey(reference->GetKey());
    std::string error;
    ASSERT_TRUE(claims.LoadReferenceRecipe(conn_, error, nullptr)) << error;
    claims.RefreshReferenceAmounts();
    // Kept as the computed amount, to which an emptied override has to return.
    const double fat = recipe.GetClaimReferenceValue(17);
    ASSERT_GT(fat, 0);
    DialogScript editor({[&](mfc::CDialog& dialog) {
        auto* edit = Find<QLineEdit>(dialog, "IDC_ENCC_OVERRIDE");
        EXPECT_TRUE(edit->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.GetDlgItem(IDC_ENCC_REFERENCE_VALUE)->isVisibleTo(&dialog));
        // The computed amount is not repeated in the override box; empty means that nothing is
        // overridden.
        EXPECT_EQ(edit->text(), QString());
        Type(dialog, "IDC_ENCC_OVERRIDE", QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(claims.GetReferenceAmount(17), 5);
        // Text that is no number is rejected on Enter: the box goes back to the last accepted "5"
        // and the amount keeps it.
        Type(dialog, "IDC_ENCC_OVERRIDE", QStringLiteral("lots"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(claims.GetReferenceAmount(17), 5);
        Type(dialog, "IDC_ENCC_OVERRIDE", QString());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(claims.GetReferenceAmount(17), fat);
        // Entered again after having been cleared, so that OK leaves an override for the list
        // dialog below to colour.
        Type(dialog, "IDC_ENCC_OVERRIDE", QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Return);
        Click(dialog, "IDOK");
    }});
    CEditNutrientContentClaimsDialog edit(recipe, 17, services_);
    ASSERT_EQ(edit.DoModal(), mfc::IDOK);
    DialogScript list({[&](mfc::CDialog& dialog) {
        auto* rows = Find<QTreeWidget>(dialog, "IDC_NCC_LIST");
        EXPECT_EQ(rows->topLevelItem(1)->text(2), QStringLiteral("5"));
        EXPECT_EQ(rows->topLevelItem(1)->foreground(2).color(), QColor(198, 12, 33));
        // Row 2 was not overridden and serves as the counter-example: red marks the single amount,
        // not the whole column.
        EXPECT_NE(rows->topLevelItem(2)->foreground(2).color(), QColor(198, 12, 33));
    }});
    CNutrientContentDialog dialog(recipe, services_);
    dialog.DoModal();
}

TEST_P(NutrientContentDialogTest, OkWithoutAChangeLeavesTheDocumentUnmodified)
{
    OpenOf("Still water", {{kWater, 240}});
    CLabelContentCommands commands(services_);
    DialogScript script({[](mfc::CDialog& dialog) { Click(dialog, "IDOK"); }});
    ASSERT_TRUE(Run(commands, ID_NUTRIENT_CONTENT_CLAIMS));
    // Proves that the dialog really opened; otherwise an unmodified document would be no evidence.
    // Opening enters earned claims, and OK without a tick must still not count that as a change.
    EXPECT_EQ(script.titles, std::vector<std::string>{"Nutrient Content Claims"});
    EXPECT_EQ(modifiedCount_, 0);
}

TEST_P(NutrientContentDialogTest, EnterSearchesFromTheReferenceAndMovesOnFromTheList)
{
    CRecipe& recipe = OpenOf("Still water", {{kWater, 240}});
    int searches = 0;
    CNutrientContentDialog::InstallRecipeChooser([&](QWidget*, const std::string& text) {
        // Counts the calls, so that Enter in the reference box is seen to start exactly one
        // search, with the typed text passed on.
        ++searches;
        EXPECT_EQ(text, "butter");
        return -1L;
    });
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* reference = Find<QLineEdit>(dialog, "IDC_NCC_REFERENCE");
        QTest::keyClicks(reference, QStringLiteral("butter"));
        QTest::keyClick(reference, Qt::Key_Return);
        EXPECT_EQ(searches, 1);
        QTest::keyClick(Find<QTreeWidget>(dialog, "IDC_NCC_LIST"), Qt::Key_Return);
        // A modal result of -1 means the dialog is still open. Enter in the list must not reach
        // the OK button, while Enter on the button itself closes the dialog.
        EXPECT_EQ(dialog.GetModalResult(), -1);
        QTest::keyClick(Find<QPushButton>(dialog, "IDOK"), Qt::Key_Return);
        EXPECT_EQ(dialog.GetModalResult(), mfc::IDOK);
    }});
    CNutrientContentDialog dialog(recipe, services_);
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    // A cancelled search leaves the reference as it was.
    EXPECT_EQ(recipe.GetReferenceAmtRecipeKey(), -1);
}

// Supplies the parameter the TEST_P cases need in order to run. The ClaimsListRules cases are
// plain tests, need no database and run once.
KORVANA_ON_BOTH_BACKENDS(NutrientContentDialogTest);

} // namespace
} // namespace label_content_test
