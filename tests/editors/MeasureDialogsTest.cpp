// The measure and yield dialogs on a food's yields: the total yield the
// percentages give, the refusals, a serving entered as several servings,
// what the recipe's dialogs leave out, and the measures list.

#include "EditorFixture.h"

#include "editors/MeasureDialogs.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/text/DisplayText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <utility>

using namespace editors_test;

namespace {

// Runs the measure and yield dialogs on a CBaseFoodProperty built in memory and passed in by
// pointer, so that the effect of an edit can be read from the yield itself. Controls are looked up
// by name, changed as a user would change them and read back. Where a button opens a second
// dialog, a DialogScript has to exist before the click, because its step is what works the nested
// dialog. Message boxes leave their text in messages and get their reply from answer, so a test
// sets or clears these before the action it checks.
constexpr int kCup = 3;

class MeasureDialogs : public EditorDatabase
{
protected:
    // A cooked yield (key 2) with a cup of 240 g and an "other" measure
    // whose weight is missing.
    CBaseFoodProperty CookedYield()
    {
        CBaseFoodProperty yield;
        yield.Initialize(2);
        yield.AddMeasure(1, kCup, 240, true, false);
        // The -1 marks a missing weight. The measure still counts in GetMeasureCount, which is 2
        // for this yield, but the dialog's list shows no row for it.
        yield.AddMeasure(1, 40, -1, true, false);
        return yield;
    }
};

TEST_P(MeasureDialogs, PercentagesGiveTheTotalYieldOrEmptyItAndDisableOk)
{
    // The percentages are held as text so that an empty box and a minus sign can be entered like a
    // number. An empty total goes with a refused pair.
    struct Case
    {
        const char* cooked;
        const char* refuse;
        const char* total;
        bool ok;
    };
    // The total is the cooked percentage less the refuse: 80 * (100 - 25) / 100 = 60, and 50 with
    // no refuse stays 50. The other rows hold a refuse above 100, a negative cooked yield and an
    // empty cooked yield.
    const Case cases[] = {
        {"80", "25", "60", true}, {"50", "0", "50", true}, {"80", "101", "", false},
        {"-10", "0", "", false},  {"", "10", "", false},
    };
    // The yield and the dialog are made anew for each pair, because valid percentages are written
    // into the yield while typing and would otherwise carry over into the next case.
    for (const Case& c : cases) {
        CBaseFoodProperty yield = CookedYield();
        CIngredientEditMeasuresAndYieldsDialog dialog(&yield);
        ASSERT_TRUE(dialog.Create());
        // QLineEdit::setText emits textChanged but not textEdited, so the total and the OK button
        // have to follow the text itself and not only keystrokes.
        Find<QLineEdit>(&dialog, "IDC_MEASURES_COOKED_YIELD")->setText(QString::fromLatin1(c.cooked));
        Find<QLineEdit>(&dialog, "IDC_MEASURES_REFUSE")->setText(QString::fromLatin1(c.refuse));
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_MEASURES_TOTAL_YIELD")->text(), QString::fromLatin1(c.total))
            << c.cooked << " " << c.refuse;
        EXPECT_EQ(Find<QPushButton>(&dialog, "IDOK")->isEnabled(), c.ok) << c.cooked << " " << c.refuse;
    }
    CBaseFoodProperty yield = CookedYield();
    CIngredientEditMeasuresAndYieldsDialog dialog(&yield);
    ASSERT_TRUE(dialog.Create());
    Type(&dialog, "IDC_MEASURES_COOKED_YIELD", QStringLiteral("80"));
    Type(&dialog, "IDC_MEASURES_REFUSE", QStringLiteral("25"));
    // Valid percentages reach the yield at once.
    EXPECT_EQ(yield.GetCookedYield().GetCookedYieldPercent(), 80);
    EXPECT_EQ(yield.GetCookedYield().GetPercentRefuse(), 25);
}

TEST_P(MeasureDialogs, OnlyThePrimaryItemMayKeepAHundredPercent)
{
    CBaseFoodProperty cooked = CookedYield();
    CIngredientEditMeasuresAndYieldsDialog dialog(&cooked);
    ASSERT_TRUE(dialog.Create());
    // 100 cooked with 0 refuse gives a total of 100, which OK refuses for this yield because its
    // key is 2 and not the primary item's 1.
    Type(&dialog, "IDC_MEASURES_COOKED_YIELD", QStringLiteral("100"));
    Type(&dialog, "IDC_MEASURES_REFUSE", QStringLiteral("0"));
    // OnOK is called directly, so the refusal tested here is the one made on closing, whatever
    // state the button is in.
    dialog.OnOK();
    // A fatal assertion, since messages[0] below may only be read if a message was recorded.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Total yield must be something other than 100% for the yield");
    EXPECT_TRUE(dialog.isVisible() || dialog.GetModalResult() != mfc::IDOK);
    EXPECT_NE(dialog.GetModalResult(), mfc::IDOK);

    // Key 1 is the primary item. Both percentage boxes are locked for it, so the user could not
    // change its total and OK has to accept it as it is.
    CBaseFoodProperty primary;
    primary.Initialize(1);
    CIngredientEditMeasuresAndYieldsDialog first(&primary);
    ASSERT_TRUE(first.Create());
    EXPECT_EQ(Find<QLabel>(&first, "IDC_MEASURES_YIELD_NAME")->text(), QStringLiteral("Primary Item"));
    EXPECT_FALSE(Find<QLineEdit>(&first, "IDC_MEASURES_COOKED_YIELD")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(&first, "IDC_MEASURES_REFUSE")->isEnabled());
    first.OnOK();
    EXPECT_EQ(first.GetModalResult(), mfc::IDOK);
    // The one message is still the refusal of the first dialog, so closing the primary item added
    // none.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_P(MeasureDialogs, ThreeServingsOfOneHundredFiftyGramsAreOneOfFifty)
{
    CBaseFoodProperty yield = CookedYield();
    // A default-constructed measure opens the dialog for a new entry. The yield is passed along as
    // the one the measure would belong to.
    CIngredientEditMeasureDialog dialog(CBaseFoodMeasure(), &yield);
    ASSERT_TRUE(dialog.Create());
    auto* measure = Find<QComboBox>(&dialog, "IDC_MEASURE_MEASURE");
    // The entry is found by its measure key, not by its row or text. findData gives -1 for a
    // missing key, which would leave the box with nothing selected.
    measure->setCurrentIndex(measure->findData(31));
    Type(&dialog, "IDC_MEASURE_QUANTITY", QStringLiteral("3"));
    Type(&dialog, "IDC_MEASURE_WEIGHT", QStringLiteral("150"));
    ASSERT_TRUE(Find<QPushButton>(&dialog, "IDOK")->isEnabled());
    EXPECT_EQ(dialog.GetMeasure().GetMeasureKey(), 31);
    // A serving is brought back to a quantity of one, with the weight divided by the number typed:
    // 150 g / 3 = 50 g.
    EXPECT_DOUBLE_EQ(dialog.GetMeasure().GetQuantity(), 1);
    EXPECT_DOUBLE_EQ(dialog.GetMeasure().GetGramWeight(), 50);
    // A fraction is a quantity; the weight unit converts to grams.
    measure->setCurrentIndex(measure->findData(kCup));
    // The cup keeps its quantity, unlike the serving above: "1 1/2" is read as 1.5 and the weight
    // is that of the whole amount.
    Type(&dialog, "IDC_MEASURE_QUANTITY", QStringLiteral("1 1/2"));
    Type(&dialog, "IDC_MEASURE_WEIGHT", QStringLiteral("2"));
    auto* unit = Find<QComboBox>(&dialog, "IDC_MEASURE_WEIGHT_UNIT");
    unit->setCurrentIndex(unit->findData(9)); // kilogram
    EXPECT_DOUBLE_EQ(dialog.GetMeasure().GetQuantity(), 1.5);
    // GetMeasure gives grams whatever unit is chosen, here 2 kg * 1000 = 2000 g.
    EXPECT_DOUBLE_EQ(dialog.GetMeasure().GetGramWeight(), 2000);
    // Unreadable texts disable OK.
    Type(&dialog, "IDC_MEASURE_WEIGHT", QStringLiteral("two"));
    EXPECT_FALSE(Find<QPushButton>(&dialog, "IDOK")->isEnabled());
}

// "1 ounce = 28.35 g" opened by Edit... is an ounce among the weights, in
// both kinds: its grams follow from the unit, a new quantity weighs what
// that many ounces weigh, and OK keeps it an ounce (it became a teaspoon of
// 28.35 g when only volumes and others were offered).
TEST_P(MeasureDialogs, AWeightMeasureIsEditedAsAWeight)
{
    constexpr int kOunce = 6;
    constexpr int kTeaspoon = 1;
    // Both kinds go through the same steps by way of their common base class, and SCOPED_TRACE
    // names the kind in a failure.
    for (const bool recipe : {false, true}) {
        SCOPED_TRACE(recipe ? "recipe" : "ingredient");
        CBaseFoodProperty yield;
        yield.Initialize(1);
        yield.AddMeasure(1, kOunce, 28.35, false, false);
        std::unique_ptr<CEditMeasuresAndYieldsDialog> measures;
        if (recipe)
            measures = std::make_unique<CRecipeEditMeasuresAndYieldsDialog>(&yield);
        else
            measures = std::make_unique<CIngredientEditMeasuresAndYieldsDialog>(&yield);
        ASSERT_TRUE(measures->Create());
        auto* list = Find<QListWidget>(measures.get(), "IDC_MEASURES_LIST");
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        // The script step copies what it sees into these variables, to be checked once Click has
        // returned. weightTyped and teaspoonOffered start with values that the checks reject, so a
        // step that did not run makes the test fail.
        QString shownMeasure;
        QString shownWeight;
        bool weightTyped = true;
        int teaspoonOffered = 0;
        answer = mfc::IDYES; // update the existing ounce
        // This has to be in place before the click on Edit, which returns only after the step has
        // worked the nested dialog.
        DialogScript script({[&](mfc::CDialog& measure) {
            auto* combo = Find<QComboBox>(&measure, "IDC_MEASURE_MEASURE");
            shownMeasure = combo->currentText();
            teaspoonOffered = combo->findData(kTeaspoon);
            shownWeight = Find<QLineEdit>(&measure, "IDC_MEASURE_WEIGHT")->text();
            weightTyped = !Find<QLineEdit>(&measure, "IDC_MEASURE_WEIGHT")->isReadOnly();
            Type(&measure, "IDC_MEASURE_QUANTITY", QStringLiteral("2"));
            // The weight box is read-only here, so its number has to follow from the quantity: 2 *
            // 28.35 = 56.7. Comparing numbers instead of text leaves the number of decimals shown
            // open.
            EXPECT_EQ(Find<QLineEdit>(&measure, "IDC_MEASURE_WEIGHT")->text().toDouble(), 56.7);
            measure.OnOK();
        }});
        Click(measures.get(), "IDC_MEASURES_EDIT");
        EXPECT_EQ(shownMeasure.toStdString(), GetMeasureName(kOunce));
        EXPECT_EQ(teaspoonOffered, -1);
        EXPECT_EQ(shownWeight.toDouble(), 28.35);
        EXPECT_FALSE(weightTyped);
        EXPECT_FALSE(yield.HasMeasure(kTeaspoon));
        CBaseFoodMeasure ounce;
        // The edited ounce takes the place of the old one under the same key. Its weight is that
        // of both ounces together, not of a single one.
        ASSERT_TRUE(yield.FindMeasure(kOunce, ounce));
        EXPECT_DOUBLE_EQ(ounce.GetQuantity(), 2);
        EXPECT_DOUBLE_EQ(ounce.GetGramWeight(), 56.7);
    }
}

// Edit... then OK on a measure left as it is shown asks nothing and changes
// nothing: the shipped measure stays the maker's (it asked "A measure of
// this type already exists" and stored it as the user's). A new quantity of
// the same measure is stored without the question too.
TEST_P(MeasureDialogs, AnUnchangedEditIsNoChangeAndTheEditedMeasureIsNotAnother)
{
    constexpr int kOunce = 6;
    for (const bool recipe : {false, true}) {
        SCOPED_TRACE(recipe ? "recipe" : "ingredient");
        CBaseFoodProperty yield;
        yield.Initialize(1);
        // With six decimals in the weight, an OK that stored a rounded number read back from the
        // box would fail the comparison further down.
        yield.AddMeasure(1, kOunce, 28.349523, false, false);
        yield.AddMeasure(1, kCup, 240, false, false);
        std::unique_ptr<CEditMeasuresAndYieldsDialog> measures;
        if (recipe)
            measures = std::make_unique<CRecipeEditMeasuresAndYieldsDialog>(&yield);
        else
            measures = std::make_unique<CIngredientEditMeasuresAndYieldsDialog>(&yield);
        ASSERT_TRUE(measures->Create());
        auto* list = Find<QListWidget>(measures.get(), "IDC_MEASURES_LIST");
        ASSERT_EQ(list->count(), 2);
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            // Cleared for each row, so that a message is counted against the measure that caused
            // it.
            messages.clear();
            // A question, if one came, would be answered with Yes, so a wrongly stored measure
            // would also show in the checks after the loop.
            answer = mfc::IDYES;
            DialogScript script({[&](mfc::CDialog& measure) { measure.OnOK(); }});
            Click(measures.get(), "IDC_MEASURES_EDIT");
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
        // Written as 240.0 so that both pairs have the type pair<int, double>, which the braced
        // list needs.
        for (const auto& [key, grams] : {std::pair{kOunce, 28.349523}, std::pair{kCup, 240.0}}) {
            CBaseFoodMeasure kept;
            ASSERT_TRUE(yield.FindMeasure(key, kept));
            EXPECT_FALSE(kept.IsUserAdded());
            EXPECT_DOUBLE_EQ(kept.GetQuantity(), 1);
            EXPECT_DOUBLE_EQ(kept.GetGramWeight(), grams);
        }
        // Two cups of 480 g: the cup edited, with no question.
        list->setCurrentRow(1);
        // Makes sure that row 1 is the cup before it is edited, since the rows are addressed by
        // position.
        ASSERT_EQ(list->currentItem()->text().contains(QStringLiteral("240")), true);
        messages.clear();
        DialogScript script({[&](mfc::CDialog& measure) {
            Type(&measure, "IDC_MEASURE_QUANTITY", QStringLiteral("2"));
            // 480 is the weight of both cups, which the yield then holds as quantity 2 with 480 g,
            // not as one cup of 240 g.
            Type(&measure, "IDC_MEASURE_WEIGHT", QStringLiteral("480"));
            measure.OnOK();
        }});
        Click(measures.get(), "IDC_MEASURES_EDIT");
        EXPECT_TRUE(messages.empty()) << messages.front();
        CBaseFoodMeasure cup;
        ASSERT_TRUE(yield.FindMeasure(kCup, cup));
        EXPECT_DOUBLE_EQ(cup.GetQuantity(), 2);
        EXPECT_DOUBLE_EQ(cup.GetGramWeight(), 480);
    }
}

TEST_P(MeasureDialogs, TheRecipeDialogsHideThePercentagesAndTheServingMeasure)
{
    CBaseFoodProperty yield;
    yield.Initialize(1);
    CRecipeEditMeasuresAndYieldsDialog dialog(&yield);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Measures"));
    // isHidden looks at the widget's own flag and so works in a dialog that has not been shown,
    // where isVisible would be false for every control.
    EXPECT_TRUE(Find<QWidget>(&dialog, "IDC_MEASURES_TOTAL_FRAME")->isHidden());

    CRecipeEditMeasureDialog recipeMeasure(CBaseFoodMeasure(), &yield);
    ASSERT_TRUE(recipeMeasure.Create());
    // The same yield goes to both kinds of dialog, so the missing serving (key 31) comes from the
    // recipe dialog and not from the data.
    EXPECT_EQ(Find<QComboBox>(&recipeMeasure, "IDC_MEASURE_MEASURE")->findData(31), -1);
    CIngredientEditMeasureDialog ingredientMeasure(CBaseFoodMeasure(), &yield);
    ASSERT_TRUE(ingredientMeasure.Create());
    EXPECT_GE(Find<QComboBox>(&ingredientMeasure, "IDC_MEASURE_MEASURE")->findData(31), 0);
}

TEST_P(MeasureDialogs, TheListLeavesOutMeasuresWithoutWeightAndRemovingTheFirstSelectsNothing)
{
    CBaseFoodProperty yield = CookedYield();
    // The yield now has three measures, one of them without a weight, which leaves the two rows
    // expected below.
    yield.AddMeasure(2, 5, 30, true, false);
    CIngredientEditMeasuresAndYieldsDialog dialog(&yield);
    ASSERT_TRUE(dialog.Create());
    auto* list = Find<QListWidget>(&dialog, "IDC_MEASURES_LIST");
    ASSERT_EQ(list->count(), 2);
    // The expected text comes from GetMeasureText, so the test checks which measure is shown and
    // not how it is worded.
    EXPECT_EQ(list->item(0)->text().toStdString(), GetMeasureText(1, GetMeasureName(kCup), 240));
    // The first row is current as the dialog opens, which is why Remove can be clicked without
    // selecting anything.
    EXPECT_EQ(list->currentRow(), 0);
    Click(&dialog, "IDC_MEASURES_REMOVE");
    // The removal is in the yield at once, without OK. A caller that wants to be able to cancel
    // has to give the dialog a copy.
    EXPECT_FALSE(yield.HasMeasure(kCup));
    EXPECT_EQ(list->count(), 1);
    // The remaining measure does not become selected by itself, so a second click on Remove cannot
    // take it too, and Edit waits for a choice.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(Find<QPushButton>(&dialog, "IDC_MEASURES_EDIT")->isEnabled());
}

TEST_P(MeasureDialogs, AnAddedMeasureReachesTheYieldOnlyAfterOk)
{
    CBaseFoodProperty yield = CookedYield();
    CIngredientEditMeasuresAndYieldsDialog dialog(&yield);
    ASSERT_TRUE(dialog.Create());
    {
        // An empty step leaves the nested dialog without OK, which counts as a cancel. The block
        // ends this script before the next one is set up.
        DialogScript script({[](mfc::CDialog&) {}});
        Click(&dialog, "IDC_MEASURES_ADD");
    }
    // These are the two measures of CookedYield, so the cancelled dialog added nothing.
    EXPECT_EQ(yield.GetMeasureCount(), 2);
    DialogScript script({[](mfc::CDialog& measure) {
        auto* combo = Find<QComboBox>(&measure, "IDC_MEASURE_MEASURE");
        combo->setCurrentIndex(combo->findData(5));
        Type(&measure, "IDC_MEASURE_QUANTITY", QStringLiteral("1"));
        Type(&measure, "IDC_MEASURE_WEIGHT", QStringLiteral("15"));
        measure.OnOK();
    }});
    Click(&dialog, "IDC_MEASURES_ADD");
    CBaseFoodMeasure added;
    ASSERT_TRUE(yield.FindMeasure(5, added));
    EXPECT_DOUBLE_EQ(added.GetGramWeight(), 15);
    // The cup and the new measure. The one without a weight still gets no row.
    EXPECT_EQ(Find<QListWidget>(&dialog, "IDC_MEASURES_LIST")->count(), 2);
}

// The bodies of TEST_P run only when the suite is instantiated with parameters, so the fixture
// needs this line for its cases to run.
KORVANA_ON_SQLITE(MeasureDialogs);

} // namespace
