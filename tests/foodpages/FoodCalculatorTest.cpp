// The food calculator beside the nutrients page: its shown results and
// colours, the tolerance edit, the missing-as-zero boxes and what it tells
// the page.

#include "editors/FoodCalculatorDialog.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "platform/mfc/Controls.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>

namespace {

// Builds an ingredient that is never stored. A key left out of values is not set at all, which is
// different from setting it to 0; the cases about missing data depend on that.
std::unique_ptr<CBaseFoodInterface> Food(double grams, const std::map<int, double>& values)
{
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> food = factory.CreateNew(CIngredient::kDataType);
    food->SetName("Calculated food");
    food->SetNutrientListWeight(grams);
    for (const auto& [key, value] : values)
        food->SetNutrientValue(key, value);
    return food;
}

QString Text(CFoodCalculatorDialog& dialog, int id)
{
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

TEST(FoodCalculator, ShowsEachCheckWithItsColour)
{
    foodmodel_test::MeasureTableScope measures;
    struct Case
    {
        const char* what;
        std::map<int, double> values;
        bool missingAsZero;
        std::map<int, QString> texts;
        // The expected overall colour is a failure as soon as one check fails: in the case without
        // energy only the calories fail.
        COLORREF weightColour, fatColour, calorieColour, overall;
    };
    // The numbers agree by design: 10 + 5 + 20 + 0 + 60 + 5 is the 100 g of the food, 2 + 1.5 + 1
    // + 0.5 is the 5 g of fat, and 10 x 4 + 20 x 4 + 5 x 9 is the 165 calories, whose first term
    // is the 40.0 shown for protein. Changing one value upsets the expected texts.
    const std::map<int, double> full{{1, 10}, {17, 5},   {2, 20}, {111, 0},  {23, 60}, {24, 5},
                                     {18, 2}, {19, 1.5}, {20, 1}, {21, 0.5}, {0, 165}};
    // Only the 165 is taken away, so the weight and fat checks must still pass while the calorie
    // check turns.
    std::map<int, double> noEnergy = full;
    noEnergy.erase(0);
    const COLORREF pass = CFoodCalculatorDialog::kPassColor;
    const COLORREF fail = CFoodCalculatorDialog::kFailColor;
    const std::vector<Case> cases{
        {"everything adds up",
         full,
         false,
         {{IDC_CALC_WGT_ESTIMATED, "100.0"},
          {IDC_CALC_WGT_DIFFERENCE, "0.0%"},
          {IDC_CALC_FAT_ENTERED, "5.0"},
          {IDC_CALC_FAT_DIFFERENCE, "0.0%"},
          {IDC_CALC_CAL_PROTEIN, "40.0"},
          {IDC_CALC_CAL_ESTIMATED, "165.0"},
          {IDC_CALC_CAL_DIFFERENCE, "0.0%"}},
         pass,
         pass,
         pass,
         pass},
        // No energy entered: the estimate against a missing value is a
        // difference of 100 % (shown), and fails.
        {"no energy entered",
         noEnergy,
         false,
         {{IDC_CALC_CAL_ENTERED, ""}, {IDC_CALC_CAL_DIFFERENCE, "100.0%"}},
         pass,
         pass,
         fail,
         fail},
        // Nothing but the weight: the estimates are missing and show no
        // difference; the checks pass since nothing exceeds the weight.
        {"only a weight",
         {},
         false,
         {{IDC_CALC_WGT_ESTIMATED, ""}, {IDC_CALC_WGT_DIFFERENCE, ""}, {IDC_CALC_FAT_ENTERED, ""}},
         pass,
         pass,
         pass,
         pass},
        // Counted as 0, the missing total fat shows as 0 entered; estimates of
        // 0 against missing totals fail.
        {"only a weight, missing as 0",
         {},
         true,
         {{IDC_CALC_WGT_ESTIMATED, "0"}, {IDC_CALC_FAT_ENTERED, "0"}},
         fail,
         fail,
         fail,
         fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = Food(100, c.values);
        CPreferences preferences;
        // The differences shown in these cases are 0% or 100%, so none lies near this tolerance
        // and rounding cannot tip a result.
        preferences.CheckDataTolerence = 5;
        preferences.MissingDataIsZeroWeight = c.missingAsZero ? 1 : 0;
        preferences.MissingDataIsZeroFat = c.missingAsZero ? 1 : 0;
        preferences.MissingDataIsZeroCalories = c.missingAsZero ? 1 : 0;
        // The dialog gets plain pointers to the food and the settings; both are declared before it
        // and so outlive it.
        CFoodCalculatorDialog dialog(food.get(), &preferences, nullptr);
        ASSERT_TRUE(dialog.Create(IDD_FOOD_CALCULATOR, nullptr));
        // No handler is set here, so the test runs the checks itself, after Create has made the
        // controls they fill.
        dialog.RunComponentChecks();
        for (const auto& [id, text] : c.texts)
            EXPECT_EQ(Text(dialog, id), text) << id;
        // One control is sampled from each group, each time from a different column: entered,
        // difference, estimated.
        EXPECT_EQ(dialog.GetTextColor(IDC_CALC_WGT_ENTERED), c.weightColour);
        EXPECT_EQ(dialog.GetTextColor(IDC_CALC_FAT_DIFFERENCE), c.fatColour);
        EXPECT_EQ(dialog.GetTextColor(IDC_CALC_CAL_ESTIMATED), c.calorieColour);
        EXPECT_EQ(dialog.GetTextColor(IDC_CALC_CAL_PROTEIN), 0u) << "components keep the default colour";
        EXPECT_EQ(dialog.GetOverallColor(), c.overall);
    }
}

TEST(FoodCalculator, ChangesAreToldToThePageAndKeptAsSettings)
{
    foodmodel_test::MeasureTableScope measures;
    // The values come to 10 + 80 = 90 against a weight of 100 g.
    auto food = Food(100, {{1, 10}, {23, 80}});
    CPreferences preferences;
    preferences.CheckDataTolerence = 5;
    preferences.MissingDataIsZeroWeight = 0;
    CFoodCalculatorDialog dialog(food.get(), &preferences, nullptr);
    ASSERT_TRUE(dialog.Create(IDD_FOOD_CALCULATOR, nullptr));
    int told = 0;
    // Stands in for the page: it counts each notice and runs the checks again, which brings the
    // explanation text up to date. It is set after Create, so the first filling of the controls is
    // not counted.
    dialog.SetChecksChangedHandler([&] {
        ++told;
        dialog.RunComponentChecks();
    });
    auto* tolerance = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CALC_TOLERANCE));
    EXPECT_EQ(tolerance->text(), QStringLiteral("5"));
    tolerance->setText(QStringLiteral("150"));
    EXPECT_EQ(dialog.GetTolerance(), 150) << "no range here";
    // Clearing still sends a notice, although the value stays at 150.
    tolerance->clear();
    EXPECT_EQ(dialog.GetTolerance(), 150) << "an empty edit keeps the tolerance";
    qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_CALC_WGT_MISSING_AS_ZERO))->setChecked(true);
    // One notice each for the typed 150, the cleared edit and the ticked box.
    EXPECT_EQ(told, 3);
    // The settings object already holds the new values while the dialog is still open; no OK is
    // needed.
    EXPECT_EQ(preferences.CheckDataTolerence, 150);
    EXPECT_EQ(preferences.MissingDataIsZeroWeight, 1);
    EXPECT_NE(Text(dialog, IDC_CALC_WGT_EXPLANATION).indexOf(QStringLiteral("within 150% of the sum")), -1);
}

} // namespace
