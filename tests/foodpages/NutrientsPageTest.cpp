// The nutrients pages in a property sheet over a throw-away database: values
// typed per serving into an ingredient reach the database per 100 g, with
// kilojoules kept as kilocalories; % DV cells; refused texts that leave the
// cell and the food as they were; the recipe page's overrides; the light of
// "Check Data".

#include "editors/NutrientsPage.h"
#include "editors/FoodCalculatorDialog.h"
#include "tests/foodpages/EditorsFixture.h"

#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/PropertySheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <cmath>

using editors_test::EditorsDatabase;
using editors_test::kGrams;

namespace {

// Keys into the nutrient data. The tests use them to find rows as well as values, so a row's place
// in the list never matters to them.
constexpr int kProtein = 1;
constexpr int kSodium = 60;
constexpr int kEnergy = 0;
// What is typed into this row is read back under kEnergy in kilocalories, at 4.184 kJ to one, so
// 418.4 typed here gives 100 there.
constexpr int kKilojoules = 129;
constexpr int kTotalFat = 17;
constexpr int kVitaminA = 25; // IU, a daily value of 5000 IU
constexpr int kGramWeight = 1001;

// Reads the amount in the food as a whole. For the 30 g ingredients below that equals what was
// typed for the serving. A nutrient without a value reads as -1, which is how the tests tell
// missing from zero.
double Whole(CBaseFoodInterface& food, int key)
{
    CNutrientFormatOption request(1.0, 99, 1, CNutrientFormatOption::kStoredElseComputed);
    return food.GetNutrientValue(key, request);
}

// Asks for 100 of kGrams, so the food's own weight no longer shows in the answer: 3 g in a 30 g
// food reads as 10.
double Per100g(CBaseFoodInterface& food, int key)
{
    CNutrientFormatOption request(100.0, kGrams, 1, CNutrientFormatOption::kStoredElseComputed);
    return food.GetNutrientValue(key, request);
}

// Drives the page through its real cell editors. InSheet puts the page on screen, Enter edits one
// cell, and CellText and OpenEditor read back what the user would see. The food is then asked
// directly, so screen and data are checked apart from each other.
class NutrientsPageTest : public EditorsDatabase
{
protected:
    void SetUp() override
    {
        // The base goes first, so nothing it sets up can replace the preferences chosen below.
        EditorsDatabase::SetUp();
        preferences_.ShowAllNutrients = 1;
        // The reason the expected captions end in two decimals, such as "3.00" and "418.40".
        preferences_.NutrientDecimals = 2;
        // Country 0 with rule 1 is the US label, the basis for every daily value expected below
        // unless a test changes the pair.
        preferences_.LabelPrimaryRule = 0;
        preferences_.LabelRule = 1;
    }

    // Runs the body with the page shown in a sheet of its own.
    void InSheet(CBaseFoodNutrientsPageXTP& page, const std::function<void()>& body)
    {
        // The page gets a pointer, not a copy, so it shares the fixture's preferences. The recipe
        // test relies on this when it clicks a checkbox and then finds ShowAnalysisOverrideCol at
        // 0.
        page.SetPreferences(&preferences_);
        mfc::CPropertySheet sheet("Edit Ingredient");
        sheet.AddPage(&page);
        // The runner takes the user's place while the sheet is up: it does the body's work and
        // then presses OK. A fatal assertion in the body returns from the body alone, so OK is
        // still pressed.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            body();
            sheet.PressButton(mfc::PSBTN_OK);
        });
        sheet.DoModal();
        // The runner holds references to the body and to the local sheet, so it must not outlive
        // this call.
        mfc::SetDialogRunner({});
    }

    // The cell's text, or a note that the nutrient has no row.
    static QString CellText(CBaseFoodNutrientsPageXTP& page, int key, int column)
    {
        // Looks the row up by nutrient key, and does so afresh on each call, because the rows are
        // rebuilt after a value is taken and an older row pointer may no longer hold.
        CXTPReportRow* row = page.GetList()->FindRow(key);
        if (row == nullptr)
            return QStringLiteral("<no row>");
        return row->GetRecord()->GetItem(column)->GetCaption(nullptr);
    }

    // Types (or, with paste, puts at once) the text into the cell and presses Enter.
    static void Enter(CBaseFoodNutrientsPageXTP& page, int key, int column, const QString& text, bool paste)
    {
        CNutrientsListReportCtrlXTP* list = page.GetList();
        CXTPReportRow* row = list->FindRow(key);
        // A fatal assertion here leaves only this helper. The calling test goes on and reports its
        // own failed checks after it.
        ASSERT_NE(row, nullptr) << key;
        // Making the cell current opens its editor, as a click would; an
        // editor open elsewhere (focus moves on after a taken value) closes.
        ASSERT_TRUE(list->StartEdit(row, list->GetColumns()->GetAt(column))) << key;
        // Qt deletes objects released with deleteLater only when their DeferredDelete event is
        // handled. Sending those events now keeps an editor closed earlier from being found among
        // the children below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QLineEdit*> edits = list->viewport()->findChildren<QLineEdit*>();
        // An editor that is hidden but not yet deleted is still a child of the viewport, so only
        // visible ones count.
        edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        ASSERT_EQ(edits.size(), 1);
        QLineEdit* edit = edits.front();
        // Setting the text puts it in whole, without key events. It is also the way to empty a
        // cell: typing an empty string would send no keys at all and leave the old text standing.
        if (paste) {
            edit->setText(text);
        } else {
            // With the old text selected, the first key replaces it instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter commits once the editor has seen the key, the rebuild after a
        // taken value runs once the edit has ended, and the closed editor goes.
        QApplication::processEvents();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cell editor on screen; null when none is open.
    static QLineEdit* OpenEditor(CBaseFoodNutrientsPageXTP& page)
    {
        QList<QLineEdit*> edits = page.GetList()->viewport()->findChildren<QLineEdit*>();
        edits.removeIf([](QLineEdit* edit) { return !edit->isVisible(); });
        // Several visible editors also give null, so a test that expects one open editor fails in
        // that case too.
        return edits.size() == 1 ? edits.front() : nullptr;
    }
};

// Follows four typed values from the cells to the database and back for a food of 30 g. Protein 3
// g becomes 10 per 100 g and fat 4.5 g becomes 15. Sodium at 50 % of 2400 mg is 1200 mg in the
// serving and 4000 per 100 g. Energy of 100 kcal becomes 333.33.
TEST_P(NutrientsPageTest, ValuesTypedPerServingAreStoredAndReloadPer100g)
{
    auto food = NewIngredient("Granola bar", 30);
    CIngredientNutrientsPageXTP page(false, 0, food.get());
    InSheet(page, [&] {
        const int value = page.GetList()->GetValueColumn();
        const int dv = page.GetList()->GetPercentDVColumn();
        EXPECT_EQ(page.findChild<QLabel*>("IDC_NUTRIENTS_WEIGHT")->text(), QStringLiteral("30 grams"));
        EXPECT_EQ(page.findChild<QLabel*>("IDC_NUTRIENTS_DV_BASIS")->text(),
                  QStringLiteral("* %DV based on US Label standards."));
        Enter(page, kProtein, value, QStringLiteral("3"), false);
        Enter(page, kTotalFat, value, QStringLiteral("4.5"), false);
        Enter(page, kKilojoules, value, QStringLiteral("418.4"), false);
        // 50 % of the 2400 mg daily value of sodium.
        Enter(page, kSodium, dv, QStringLiteral("50"), false);
        EXPECT_NEAR(Whole(*food, kProtein), 3, 1e-9);
        EXPECT_NEAR(Whole(*food, kEnergy), 100, 1e-9) << "418.4 kJ are 100 kcal";
        EXPECT_NEAR(Whole(*food, kSodium), 1200, 1e-9);
        // Only the kilojoule row was typed into, yet the kilocalorie row shows the new energy as
        // well, so the rows must be refreshed together after an edit.
        EXPECT_EQ(CellText(page, kEnergy, value), QStringLiteral("100.00"));
        EXPECT_EQ(CellText(page, kSodium, dv), QStringLiteral("50.00"));
        EXPECT_TRUE(page.IsModified());
        // Pictures are saved only when the environment variable names a folder; an ordinary run
        // skips this block. The results of the saves are not checked, so a picture that can't be
        // written does not fail the test.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
            page.window()->grab().save(folder + QStringLiteral("/nutrients-page.png"));
            page.OnCheckData();
            page.GetCalculator()->grab().save(folder + QStringLiteral("/food-calculator.png"));
        }
        // The weight itself and calculated nutrients take no typing.
        CXTPReportRow* weight = page.GetList()->FindRow(kGramWeight);
        // The row may be absent from the list, and then there is nothing to check.
        if (weight != nullptr) {
            EXPECT_FALSE(weight->GetRecord()->GetItem(value)->IsEditable());
        }
    });
    std::string error;
    // A return of 0 means saved; on failure the text in error goes into the test's message.
    ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    // Loads a second object by key, so the amounts checked next come from the database and not
    // from the food that was edited.
    auto back = Load(food->GetKey());
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(Per100g(*back, kProtein), 10, 1e-6);
    EXPECT_NEAR(Per100g(*back, kTotalFat), 15, 1e-6);
    EXPECT_NEAR(Per100g(*back, kEnergy), 100.0 / 30 * 100, 1e-3);
    EXPECT_NEAR(Per100g(*back, kSodium), 4000, 1e-3);

    // Reopened, the page shows what was typed, and emptying a cell makes it missing.
    CIngredientNutrientsPageXTP again(false, 0, back.get());
    InSheet(again, [&] {
        const int value = again.GetList()->GetValueColumn();
        // The stored 10 per 100 g is shown for the 30 g serving again: 10 * 30 / 100 = 3.
        EXPECT_EQ(CellText(again, kProtein, value), QStringLiteral("3.00"));
        // Worked back from the stored energy: 100 kcal * 4.184 = 418.4 kJ.
        EXPECT_EQ(CellText(again, kKilojoules, value), QStringLiteral("418.40"));
        // Emptying the percent cell removes the amount itself. Sodium then reads as -1, missing,
        // and not as 0.
        Enter(again, kSodium, again.GetList()->GetPercentDVColumn(), QString(), true);
        EXPECT_EQ(Whole(*back, kSodium), -1);
    });
}

// Runs each bad text through the same steps: refused with one message, the editor still open with
// the text untouched, Escape, and then cell, food and modified flag as before. Good values are
// typed into the same cells at the end to show that a refusal does not lock them.
TEST_P(NutrientsPageTest, RefusedTextsAreSaidWhyAndLeaveTheCellAndTheFoodAsTheyWere)
{
    auto food = NewIngredient("Rice cake", 30);
    // Energy and protein start with values and vitamin A with none, so the checks cover both a
    // value that must survive and a gap that must stay a gap.
    food->SetNutrientValue(kProtein, 3);
    food->SetNutrientValue(kEnergy, 120);
    CIngredientNutrientsPageXTP page(false, 0, food.get());
    const std::string invalid = "The value is invalid.\n\n";
    const std::string negative = invalid + "A nutrient amount is 0 or more.";
    const std::string tooLarge =
        invalid + "The value is larger than 1000000000, the most the program can hold.";
    // 900000000 is itself below the limit of 1000000000, but as a percentage of 5000 IU it stands
    // for 45000000000 IU. The message therefore speaks of the amount the percentage leads to.
    const std::string percentTooLarge = invalid +
                                        "900000000 % of the daily value of Vitamin A, IU is more than "
                                        "1000000000 IU, the most the program can hold.";
    struct Case
    {
        int key;
        const char* text;
        bool paste;
        std::string reason;
        // Defaults to false so that the cases for the value column can leave it out.
        bool percent = false;
    };
    // Most texts are tried both typed and pasted, since the two reach the editor by different
    // routes. "1e308" would fit a double but is refused as no number, so exponents are not
    // accepted. "1000000000.5" lies just past the limit. In the percent column 99999999999999 % of
    // 50 g of protein is about 5e13 g.
    const std::vector<Case> cases{
        // A percent whose amount the food cannot hold, as a too large value.
        {kVitaminA, "900000000", false, percentTooLarge, true},
        {kVitaminA, "900000000", true, percentTooLarge, true},
        {kVitaminA, "abc", false, invalid + "\"abc\" is not a number.", true},
        {kVitaminA, "-5", false, negative, true},
        // A percent past the largest amount names the percent and the
        // nutrient, not a limit on what was typed.
        {kProtein, "99999999999999", false,
         invalid + "99999999999999 % of the daily value of Protein is more than 1000000000 g, the most the "
                   "program can hold.",
         true},
        {kProtein, "abc", false, invalid + "\"abc\" is not a number."},
        {kProtein, "abc", true, invalid + "\"abc\" is not a number."},
        {kProtein, "-5", false, negative},
        {kProtein, "-5", true, negative},
        {kProtein, "NaN", true, invalid + "\"NaN\" is not a number."},
        {kProtein, "nan", false, invalid + "\"nan\" is not a number."},
        {kProtein, "1e308", true, invalid + "\"1e308\" is not a number."},
        {kProtein, "inf", true, invalid + "\"inf\" is not a number."},
        {kProtein, "99999999999999", false, tooLarge},
        {kProtein, "1000000000.5", false, tooLarge},
        {kKilojoules, "-418.4", true, negative},
        {kKilojoules, "12345678901234", false, tooLarge},
        {kKilojoules, "x", false, invalid + "\"x\" is not a number."},
    };
    InSheet(page, [&] {
        const int value = page.GetList()->GetValueColumn();
        const int percent = page.GetList()->GetPercentDVColumn();
        // The column getters give -1 for a column that is not shown, and the percent cases could
        // not run without this one.
        ASSERT_GE(percent, 0);
        // Cleared once before the loop, so a flag found set later can only come from an entry that
        // should have been refused.
        page.SetModified(false);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.key << " '" << c.text << "'" << (c.paste ? " pasted" : " typed")
                         << (c.percent ? " as % DV" : ""));
            const int column = c.percent ? percent : value;
            const QString before = CellText(page, c.key, column);
            // Emptied before each case, so that the comparison below proves exactly one message
            // and not just that the right one is among them.
            messages_.clear();
            Enter(page, c.key, column, QString::fromLatin1(c.text), c.paste);
            // Refused with its reason, once; the editor stays open with the
            // text as typed, never a text made from it.
            EXPECT_EQ(messages_, std::vector<std::string>{c.reason});
            QLineEdit* open = OpenEditor(page);
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->text(), QString::fromLatin1(c.text));
            // Escape gives up the refused text. The editor has to be gone before the next case,
            // since Enter expects exactly one visible editor.
            QTest::keyClick(open, Qt::Key_Escape);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(OpenEditor(page), nullptr);
            EXPECT_EQ(CellText(page, c.key, column), before);
            EXPECT_NEAR(Whole(*food, kProtein), 3, 1e-9);
            EXPECT_NEAR(Whole(*food, kEnergy), 120, 1e-9);
            // Vitamin A was never given a value, so a reading of 0 or more would mean that a
            // refused percentage had been stored after all.
            EXPECT_LT(Whole(*food, kVitaminA), 0) << "still missing";
            EXPECT_FALSE(page.IsModified());
        }
        // The same cells still take a number, and the largest one they can
        // hold: 20000000 % of 5000 IU is 1000000000 IU.
        messages_.clear();
        Enter(page, kProtein, value, QStringLiteral("5"), false);
        EXPECT_NEAR(Whole(*food, kProtein), 5, 1e-9);
        // The limit itself is allowed: 1000000000 is taken here, though 1000000000.5 was refused
        // above.
        Enter(page, kProtein, value, QStringLiteral("1000000000"), false);
        EXPECT_NEAR(Whole(*food, kProtein), 1e9, 1e-3);
        Enter(page, kVitaminA, percent, QStringLiteral("20000000"), false);
        EXPECT_NEAR(Whole(*food, kVitaminA), 1e9, 1e-3);
        EXPECT_TRUE(messages_.empty());
        EXPECT_TRUE(page.IsModified());
    });
}

// Protein stays at 8 g while the label settings change, so the percentage shows which daily value
// is in use: 8 / 50 is 16 %, 8 / 16 is 50 % and 8 / 14 is 57.14 %.
TEST_P(NutrientsPageTest, DailyValuesFollowTheLabelSettings)
{
    // 8 g of protein against each set's daily value of protein.
    struct Case
    {
        int country, rule;
        // An empty basis does not mean that there are no daily values: country 0 with rule 5 shows
        // no basis text but still counts protein against 50 g.
        const char* basis;
        // -1 stands for no daily value, and the percent cell is then empty.
        double proteinDailyValue;
        const char* percentText;
    };
    const std::vector<Case> cases{
        {0, 1, "* %DV based on US Label standards.", 50, "16.00"},
        {0, 2, "* %DV based on US Label Child Toddlers standards.", 16, "50.00"},
        {0, 3, "* %DV based on US Label Child Infants standards.", 14, "57.14"},
        {0, 4, "* %DV based on US Label Child Toddlers and Infants standards.", 14, "57.14"},
        {0, 5, "", 50, "16.00"},
        {1, 1, "* %DV based on Canadian Label standards.", 50, "16.00"},
        {1, 2, "", 50, "16.00"},
        {2, 1, "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.country << "/" << c.rule);
        // Set before the page is made and shown, so that it comes up with this case's settings.
        preferences_.LabelPrimaryRule = c.country;
        preferences_.LabelRule = c.rule;
        auto food = NewIngredient("Crackers", 30);
        food->SetNutrientValue(kProtein, 8);
        CIngredientNutrientsPageXTP page(false, 0, food.get());
        InSheet(page, [&] {
            EXPECT_EQ(page.findChild<QLabel*>("IDC_NUTRIENTS_DV_BASIS")->text(), QString::fromUtf8(c.basis));
            EXPECT_DOUBLE_EQ(page.GetDailyValue(kProtein), c.proteinDailyValue);
            const int dv = page.GetList()->GetPercentDVColumn();
            EXPECT_EQ(CellText(page, kProtein, dv), QString::fromUtf8(c.percentText));
            CXTPReportRow* row = page.GetList()->FindRow(kProtein);
            ASSERT_NE(row, nullptr);
            // Without a daily value a typed percentage could not be turned into an amount, so the
            // cell must not open for typing.
            EXPECT_EQ(row->GetRecord()->GetItem(dv)->IsEditable(), c.proteinDailyValue > 0);
        });
    }
}

// The cases share the same weights and fatty acids and differ only in the stated energy, so a
// change of colour can come only from the energy check.
TEST_P(NutrientsPageTest, StoplightShowsTheCalculatorsGrades)
{
    struct Case
    {
        const char* what;
        std::map<int, double> values;
        COLORREF light;
    };
    // 30 g: 3 protein, 1.5 fat, 6 carbohydrate, 18 water, 1.5 ash add up to
    // 30 g; the fatty acids to the fat; 4-4-9 gives 49.5 kcal.
    const std::map<int, double> good{{1, 3},  {17, 1.5}, {2, 6},    {23, 18}, {24, 1.5}, {111, 0},
                                     {18, 1}, {19, 0.3}, {20, 0.2}, {21, 0},  {0, 49.5}};
    std::map<int, double> offEnergy = good;
    // 30.5 kcal above the 49.5 that the nutrients account for. One failed check turns the whole
    // light to the fail colour although the sums of weight and fat still agree.
    offEnergy[0] = 80;
    std::map<int, double> marginal = good;
    // 3.5 kcal above 49.5: too far off to pass, too close to fail, hence yellow.
    marginal[0] = 53;
    const std::vector<Case> cases{
        {"all three pass", good, CFoodCalculatorDialog::kPassColor},
        {"energy far off", offEnergy, CFoodCalculatorDialog::kFailColor},
        {"energy marginal", marginal, RGB(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = NewIngredient("Oat cluster", 30);
        for (const auto& [key, value] : c.values)
            food->SetNutrientValue(key, value);
        CIngredientNutrientsPageXTP page(false, 0, food.get());
        InSheet(page, [&] {
            EXPECT_TRUE(page.GetStoplight()->isVisible());
            // The colour is already right before the calculator has been shown, so the grading
            // does not wait for the click.
            EXPECT_EQ(page.GetStoplight()->GetColor(), c.light);
            EXPECT_FALSE(page.GetCalculator()->isVisible()) << "hidden until asked for";
            page.GetStoplight()->click();
            EXPECT_TRUE(page.GetCalculator()->isVisible());
            // Called directly, in place of a switch to another page of the sheet.
            page.OnKillActive();
            EXPECT_FALSE(page.GetCalculator()->isVisible()) << "leaving the page hides it";
        });
    }
}

TEST_P(NutrientsPageTest, FocusMovesToTheNextEditableRowAndWrapsToTheSecond)
{
    auto food = NewIngredient("Muesli", 30);
    CIngredientNutrientsPageXTP page(false, 0, food.get());
    InSheet(page, [&] {
        CNutrientsListReportCtrlXTP* list = page.GetList();
        const int value = list->GetValueColumn();
        // Taken before the edit, because the rows are rebuilt once the value is accepted.
        const int protein = list->FindRow(kProtein)->GetIndex();
        Enter(page, kProtein, value, QStringLiteral("2"), false);
        const QModelIndex next = list->currentIndex();
        EXPECT_EQ(next.column(), value);
        EXPECT_GT(next.row(), protein);
        // Each row passed over must be closed to typing. Together with the check after the loop
        // this proves that the focus went to the first editable row below protein and not just to
        // some later one.
        for (int i = protein + 1; i < next.row(); ++i)
            EXPECT_FALSE(list->GetRows()->GetAt(i)->GetRecord()->GetItem(value)->IsEditable()) << i;
        EXPECT_TRUE(list->GetRows()->GetAt(next.row())->GetRecord()->GetItem(value)->IsEditable());

        int last = list->GetRows()->GetCount() - 1;
        // Walks up from the bottom to the last editable row. The loop ends at the protein row at
        // the latest, since a value was just typed there.
        while (!list->GetRows()->GetAt(last)->GetRecord()->GetItem(value)->IsEditable())
            --last;
        // A row's position and its record's index are separate numbers. The page's key list goes
        // by the record index, so the row has to be resolved to its record first.
        const int lastKey =
            page.GetNutrientKeys().GetAt(list->GetRows()->GetAt(last)->GetRecord()->GetIndex());
        Enter(page, lastKey, value, QStringLiteral("1"), false);
        EXPECT_EQ(list->currentIndex().row(), 1) << "past the end the second row takes the focus";
    });
}

TEST_P(NutrientsPageTest, MakersFoodsHaveNoCheckDataButton)
{
    auto apple = Load(9003);
    ASSERT_NE(apple, nullptr);
    // Without this check the test would prove nothing if the stored food were of the ordinary
    // kind.
    ASSERT_TRUE(apple->IsUlvoItem());
    CIngredientNutrientsPageXTP page(false, 0, apple.get());
    InSheet(page, [&] { EXPECT_FALSE(page.GetStoplight()->isVisible()); });
}

// Deriving brings in the helpers but not the parent's tests, so this class needs its own
// instantiation at the end.
class RecipeNutrientsPageTest : public NutrientsPageTest
{
protected:
    // A recipe of the grams of an ingredient with 10 g of protein per 100 g
    // (nothing for 0); one serving of the given weight.
    std::unique_ptr<CRecipe> Recipe(double servingGrams, double grams = 60)
    {
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        recipe->SetName("Oat bake");
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe->AddProperty(yield);
        // A serving weight of 0 leaves the measure out altogether, which gives the recipe without
        // a gram weight that the last part of the test needs. Unit 31 here must match the unit
        // that PerServing asks for.
        if (servingGrams > 0)
            recipe->AddMeasure(CBaseFoodMeasure(1, 31, servingGrams, true, true));
        if (grams > 0) {
            // The oats weigh 100 g, so 10 g for the whole food is also 10 g per 100 g. The default
            // 60 g of them bring 6 g of protein to the recipe.
            auto oats = NewIngredient("Oats", 100);
            oats->SetNutrientValue(kProtein, 10);
            // The item takes over the oats, so they must not be used through this pointer
            // afterwards.
            std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(oats));
            item->SetAmount(CMeasuredQuantity(grams, kGrams));
            // A fatal assertion is not possible in a function that returns a value, so a failed
            // add is reported here and the recipe is returned all the same.
            EXPECT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        return recipe;
    }
    // Reads one serving with an override taking precedence: 8 while one of 8 is stored, and the
    // computed 6 again once it is gone.
    static double PerServing(CRecipe& recipe, int key)
    {
        CNutrientFormatOption request(1.0, 31, 6, CNutrientFormatOption::kStoredElseComputed);
        return recipe.GetNutrientValue(key, request);
    }
};

// A serving weighs 60 g and holds 6 g of protein by analysis. The steps build on each other: an
// override is set, removed by a near-equal entry, refused when too large, set through a percentage
// and at last removed by emptying its cell.
TEST_P(RecipeNutrientsPageTest, OverridesAreStoredAndRemovedWithinTheTolerance)
{
    preferences_.ShowAnalysisOverrideCol = 1;
    // The tolerance is a percentage, not a fraction. 8.003 against an override of 8 differs by
    // 0.0375 %, which is within 0.05.
    preferences_.PercentOverrideTolerance = 0.05;
    auto recipe = Recipe(60);
    CRecipeNutrientsPageXTP page(false, 0, recipe.get(), 1);
    InSheet(page, [&] {
        CNutrientsListReportCtrlXTP* list = page.GetList();
        ASSERT_GE(list->GetOverrideColumn(), 0);
        EXPECT_EQ(CellText(page, kProtein, list->GetValueColumn()), QStringLiteral("6.00"));
        // In a recipe this column is the result of the analysis, so it can't be typed into;
        // changes go through the override and percent columns.
        EXPECT_FALSE(list->FindRow(kProtein)->GetRecord()->GetItem(list->GetValueColumn())->IsEditable());
        const int override = list->GetOverrideColumn();
        Enter(page, kProtein, override, QStringLiteral("8"), false);
        EXPECT_TRUE(recipe->HasStoredNutrientValue(kProtein));
        // 8 g in 60 g is stored as 13.33 per 100 g.
        EXPECT_NEAR(recipe->GetStoredNutrientValue(kProtein), 8.0 * 100 / 60, 1e-9) << "kept per 100 g";
        EXPECT_NEAR(PerServing(*recipe, kProtein), 8, 1e-9);
        EXPECT_EQ(CellText(page, kProtein, list->GetValueColumn()), QStringLiteral("6.00"))
            << "the value column keeps the analysis";
        // Within 0.05 % of the override: the override goes.
        Enter(page, kProtein, override, QStringLiteral("8.003"), false);
        EXPECT_FALSE(recipe->HasStoredNutrientValue(kProtein));
        // Kept per 100 g, an override or a percent of a daily value may be
        // more than the recipe can hold: refused with the reason, the text
        // kept until Escape, nothing stored.
        const std::string invalid = "The value is invalid.\n\n";
        // The first two entries fit the limit for the serving and break it only per 100 g:
        // 700000000 * 100 / 60 is about 1166666667, and 750000000 * 100 / 60 is 1250000000. The
        // vitamin A entry is over the limit in the serving already, so its message does not
        // mention the serving.
        const struct
        {
            int key;
            int column;
            const char* text;
            std::string reason;
        } tooLarge[] = {
            {kProtein, override, "700000000",
             invalid +
                 "700000000 in a serving of 60 grams is more than 1000000000 in 100 grams, the most the "
                 "program can hold."},
            // 1500000000 % of 50 g is 750000000 g in 60 grams.
            {kProtein, list->GetPercentDVColumn(), "1500000000",
             invalid +
                 "1500000000 % of the daily value of Protein is 750000000 g in a serving of 60 grams, more "
                 "than 1000000000 g in 100 grams, the most the program can hold."},
            {kVitaminA, list->GetPercentDVColumn(), "900000000",
             invalid +
                 "900000000 % of the daily value of Vitamin A, IU is more than 1000000000 IU, the most the "
                 "program can hold."},
        };
        for (const auto& c : tooLarge) {
            SCOPED_TRACE(c.text);
            messages_.clear();
            Enter(page, c.key, c.column, QString::fromLatin1(c.text), false);
            EXPECT_EQ(messages_, std::vector<std::string>{c.reason});
            QLineEdit* open = OpenEditor(page);
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->text(), QString::fromLatin1(c.text));
            QTest::keyClick(open, Qt::Key_Escape);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The protein override was removed just above, so anything stored now would come from
            // the refused text.
            EXPECT_FALSE(recipe->HasStoredNutrientValue(c.key));
        }
        // Drops the last expected refusal, so that the check after the sheet has closed speaks
        // only for the steps from here on.
        messages_.clear();
        // 20 % of the daily value of 50 g.
        Enter(page, kProtein, list->GetPercentDVColumn(), QStringLiteral("20"), false);
        // 20 % of 50 g is 10 g. It is stored as an override like one typed in the other column,
        // which is why emptying the override cell below removes it.
        EXPECT_NEAR(PerServing(*recipe, kProtein), 10, 1e-9);
        Enter(page, kProtein, override, QString(), true);
        EXPECT_FALSE(recipe->HasStoredNutrientValue(kProtein));
        EXPECT_NEAR(PerServing(*recipe, kProtein), 6, 1e-9);
        // Without the override columns the page shows the analysis alone.
        page.findChild<QCheckBox*>("IDC_NUTRIENTS_SHOW_OVERRIDE")->click();
        // A hidden column is reported as -1, so an index fetched earlier, such as the one in
        // override, must not be used after this point.
        EXPECT_EQ(list->GetOverrideColumn(), -1);
        EXPECT_EQ(list->GetPercentDVColumn(), -1);
        EXPECT_EQ(list->GetColumns()->GetCount(), 2);
        EXPECT_EQ(preferences_.ShowAnalysisOverrideCol, 0);
    });
    // Checked after the sheet has closed, so it also shows that pressing OK raised no message.
    EXPECT_TRUE(messages_.empty());

    // A serving without weight takes no override.
    auto weightless = Recipe(0, 0);
    CRecipeNutrientsPageXTP refused(false, 0, weightless.get(), 1);
    InSheet(refused, [&] {
        // Calls the page's method directly, without a cell editor. It reports the refusal by
        // returning false and stores nothing.
        EXPECT_FALSE(refused.SetOverrideValue(kProtein, -1, 5));
        EXPECT_FALSE(weightless->HasStoredNutrientValue(kProtein));
    });
    // The list was empty just before, so this is the one and only message from the weightless
    // recipe.
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"No nutrient data can be added until this item has a gram weight."}));
}

// Each fixture is instantiated by itself, so every test above runs once per database backend.
KORVANA_ON_BOTH_BACKENDS(NutrientsPageTest);
KORVANA_ON_BOTH_BACKENDS(RecipeNutrientsPageTest);

} // namespace
