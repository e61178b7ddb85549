// The yield-adjustments dialog on a stored recipe of butter and apples
// (about 63 % water and 27 % fat): the recipe's checks, one target at most,
// the unit lists of loss and target, and the question before a stored
// moisture value is cleared.

#include "DialogDriving.h"
#include "LabelContentFixture.h"

#include "app/ControlHelpers.h"
#include "foodmodel/Yield.h"
#include "labeldialogs/YieldAdjustmentsDialog.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QLabel>

namespace label_content_test {
namespace {

using statement_test::Click;
using statement_test::DialogScript;
using statement_test::Find;
using statement_test::Type;

// Each test opens a recipe, queues the user's steps in a DialogScript and only then calls DoModal,
// so the steps act on the running dialog. Afterwards it compares the dialog's result, the texts
// gathered in messages_ and the adjustments the recipe now holds. The last test goes through the
// menu command instead and follows the adjustment into the database and back. The script must
// exist before the dialog runs, and tests that loop must empty messages_ between rounds.
class YieldAdjustmentsDialogTest : public LabelContentDatabase
{
};

// Selects by the measure stored as item data, so the test does not depend on the unit's wording.
// If the list lacks the measure, findData gives -1 and the box ends up with no selection.
void ChooseUnit(mfc::CDialog& dialog, const char* name, int measure)
{
    auto* units = Find<QComboBox>(dialog, name);
    units->setCurrentIndex(units->findData(measure));
}

TEST_P(YieldAdjustmentsDialogTest, RecipeChecksAndTheOneTargetRuleKeepTheDialogOpen)
{
    // Each refused row breaks one rule alone. A moisture target of 80 lies above the 63 % of
    // water, while in "two targets" the 50 and the 10 lie below the 63 % and 27 % present, so only
    // their number is wrong. "target and loss" shows that losses may stand beside a single target.
    struct Case
    {
        const char* label;
        bool moistureTarget;
        const char* moisture;
        bool fatTarget;
        const char* fat;
        int fatUnit;
        const char* processing;
        const char* message; // empty: accepted
    } const cases[] = {
        {"moisture target above actual", true, "80", false, "", kPercentMeasureData, "",
         "Target percentage cannot be greater than the actual percentage."},
        {"fat loss above the fat", false, "", false, "100", kGrams, "",
         "Yield adjustment cannot be greater than weight."},
        {"two targets", true, "50", true, "10", kPercentMeasureData, "",
         "A recipe can only have one target adjustment."},
        {"not a number", false, "abc", false, "", kPercentMeasureData, "", "Invalid yield adjustment."},
        {"target and loss", true, "50", false, "10", kPercentMeasureData, "5", ""},
        {"nothing", false, "", false, "", kPercentMeasureData, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CRecipe& recipe = OpenDocument(4, -1, c.label);
        DialogScript script({[&](mfc::CDialog& dialog) {
            // The original amount must read as grams followed by a percentage that starts with 6,
            // the 63 % of water.
            EXPECT_NE(
                Find<QLabel>(dialog, "IDC_YA_MOISTURE_ORIGINAL")->text().indexOf(QStringLiteral(" g (6")), -1)
                << Find<QLabel>(dialog, "IDC_YA_MOISTURE_ORIGINAL")->text().toStdString();
            Click(dialog, c.moistureTarget ? "IDC_YA_MOISTURE_TARGET" : "IDC_YA_MOISTURE_LOSS");
            Type(dialog, "IDC_YA_MOISTURE_AMOUNT", QString::fromLatin1(c.moisture));
            Click(dialog, c.fatTarget ? "IDC_YA_FAT_TARGET" : "IDC_YA_FAT_LOSS");
            Type(dialog, "IDC_YA_FAT_AMOUNT", QString::fromLatin1(c.fat));
            // The unit comes after the loss or target click because that choice can change the
            // unit list, as the next test shows for moisture.
            ChooseUnit(dialog, "IDC_YA_FAT_UNITS", c.fatUnit);
            Type(dialog, "IDC_YA_PROCESSING_AMOUNT", QString::fromLatin1(c.processing));
            Click(dialog, "IDOK");
        }});
        CYieldAdjustmentsDialog dialog(recipe, &preferences_);
        const int result = dialog.DoModal();
        // A refused OK leaves the dialog open, so it ends with IDCANCEL although no step presses
        // Cancel.
        EXPECT_EQ(result, *c.message == 0 ? mfc::IDOK : mfc::IDCANCEL);
        EXPECT_EQ(messages_,
                  *c.message == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        // The next case compares the whole list, so a message left here would fail it.
        messages_.clear();
        if (result == mfc::IDOK) {
            // An adjustment is active exactly when its amount was filled in; in the "nothing" case
            // OK is accepted and all three stay inactive.
            EXPECT_EQ(recipe.IsYieldAdjustmentActive(CYield::kMoisture), *c.moisture != 0);
            EXPECT_EQ(recipe.IsYieldAdjustmentActive(CYield::kFat), *c.fat != 0);
            EXPECT_EQ(recipe.IsYieldAdjustmentActive(CYield::kProcessing), *c.processing != 0);
        }
    }
}

TEST_P(YieldAdjustmentsDialogTest, TargetOffersPercentOnlyAndLossTheWeightsAgain)
{
    CRecipe& recipe = OpenDocument();
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* units = Find<QComboBox>(dialog, "IDC_YA_MOISTURE_UNITS");
        EXPECT_GT(units->count(), 1);
        EXPECT_EQ(units->currentData().toInt(), kPercentMeasureData);
        Click(dialog, "IDC_YA_MOISTURE_TARGET");
        // ASSERT_EQ leaves only this lambda, which keeps itemData(0) from being read on a list of
        // the wrong length; the test body goes on.
        ASSERT_EQ(units->count(), 1);
        EXPECT_EQ(units->itemData(0).toInt(), kPercentMeasureData);
        Click(dialog, "IDC_YA_MOISTURE_LOSS");
        EXPECT_NE(units->findData(kGrams), -1);
        // Processing is a loss and nothing else.
        EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_YA_PROCESSING_LOSS), 1);
        EXPECT_NE(Find<QComboBox>(dialog, "IDC_YA_PROCESSING_UNITS")->findData(kGrams), -1);
    }});
    CYieldAdjustmentsDialog dialog(recipe, &preferences_);
    // The result is not checked, since no step presses OK and only the lists matter here.
    dialog.DoModal();
}

TEST_P(YieldAdjustmentsDialogTest, StoredMoistureIsClearedOnlyWhenTheUserAgrees)
{
    for (const int answer : {mfc::IDCANCEL, mfc::IDOK}) {
        CRecipe& recipe = OpenDocument(4, -1, "Crumble " + std::to_string(answer));
        // The question is asked only over a stored value, so the test stops if the 60 cannot be
        // put in place.
        ASSERT_TRUE(recipe.PutStoredNutrientValue(CYieldAdjustmentsDialog::kMoistureKey, 60));
        // Set before DoModal, because the question comes up while the script's OK click is being
        // handled.
        answer_ = answer;
        DialogScript script({[&](mfc::CDialog& dialog) {
            Type(dialog, "IDC_YA_MOISTURE_AMOUNT", QStringLiteral("10"));
            Click(dialog, "IDOK");
        }});
        CYieldAdjustmentsDialog dialog(recipe, &preferences_);
        const int result = dialog.DoModal();
        ASSERT_EQ(messages_.size(), 1u);
        // rfind with position 0 tries the start of the text only, so this checks the opening words
        // and leaves the nutrient's name open.
        EXPECT_EQ(messages_[0].rfind("The value for \"", 0), 0u) << messages_[0];
        EXPECT_NE(messages_[0].find("Choose Ok to clear the override value and proceed."), std::string::npos);
        messages_.clear();
        EXPECT_EQ(result, answer == mfc::IDOK ? mfc::IDOK : mfc::IDCANCEL);
        // Clearing the value and applying the adjustment go together: after Cancel the 60 stays
        // and moisture is inactive, after OK it is the other way round.
        EXPECT_EQ(recipe.HasStoredNutrientValue(CYieldAdjustmentsDialog::kMoistureKey), answer != mfc::IDOK);
        EXPECT_EQ(recipe.IsYieldAdjustmentActive(CYield::kMoisture), answer == mfc::IDOK);
    }
}

TEST_P(YieldAdjustmentsDialogTest, CommandKeepsTheAdjustmentOnlyOnOk)
{
    CRecipe& recipe = OpenDocument();
    CLabelContentCommands commands(services_);
    const auto enter = [](bool ok) {
        // Captures ok by value, because the step runs after enter has returned and its parameter
        // is gone.
        return [ok](mfc::CDialog& dialog) {
            Type(dialog, "IDC_YA_PROCESSING_AMOUNT", QStringLiteral("12"));
            if (ok)
                Click(dialog, "IDOK");
        };
    };
    {
        DialogScript script({enter(false)});
        // The command reports success even when the dialog is left without OK; only the recipe and
        // the modified count tell the two runs apart.
        ASSERT_TRUE(Run(commands, ID_YIELD_ADJUSTMENTS));
        EXPECT_FALSE(recipe.IsYieldAdjustmentActive(CYield::kProcessing));
        EXPECT_EQ(modifiedCount_, 0);
    }
    DialogScript script({enter(true)});
    ASSERT_TRUE(Run(commands, ID_YIELD_ADJUSTMENTS));
    EXPECT_EQ(modifiedCount_, 1);
    ASSERT_TRUE(recipe.IsYieldAdjustmentActive(CYield::kProcessing));
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(conn_, error), 0) << error;
    std::unique_ptr<CRecipe> stored = Load(recipe.GetKey());
    ASSERT_NE(stored, nullptr);
    // Starts with -1 in the remaining arguments, so that the 12 and the percent measure below have
    // to come from the reloaded recipe. Percent is expected because the script never picks a unit.
    CYield processing(CYield::kProcessing, -1, -1, -1);
    stored->GetYieldAdjustment(processing);
    EXPECT_DOUBLE_EQ(processing.AdjustmentValue, 12);
    EXPECT_EQ(processing.AdjustmentMeasure, CYield::kPercentMeasure);
}

KORVANA_ON_BOTH_BACKENDS(YieldAdjustmentsDialogTest);

} // namespace
} // namespace label_content_test
