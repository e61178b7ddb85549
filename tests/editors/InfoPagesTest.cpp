// The recipe and ingredient info pages in a sheet of their own, and the
// product and supplier pickers they open: the order in which names and
// serving sizes are refused, what reaches the item, the serving stored as
// measure 31, reference weights stored in grams, the rescaling of a
// recipe's own values when its serving weight changed, and new products
// saved to the database on the way.

#include "EditorFixture.h"

#include "editors/IngredientInfoPage.h"
#include "editors/RecipeInfoPageXTP.h"
#include "editors/SelectListItemDialog.h"
#include "editors/YieldsPages.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/win/TextConversion.h"
#include "refdata/records/BasicNutrientList.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

using namespace editors_test;

namespace {

// Key of the nutrient whose stored value the rescaling test follows.
constexpr int kProtein = 1;
// Measure key of the ounce, which the reference weight test converts at 28.349523125 g.
constexpr int kOunce = 6;

// The statement has to hold one placeholder, filled with the name, and to call its result column
// N.
long Count(const _ConnectionPtr& connection, const std::wstring& sql, const std::wstring& name)
{
    _RecordsetPtr rs = connection->Query(sql, {ado::Variant::FromString(name)});
    std::int64_t n = 0;
    rs->GetValue(L"N").ToInt64(n);
    return static_cast<long>(n);
}

// The tests own their pages as locals or smart pointers, and the sheet is handed plain pointers to
// them. A test that hosts several sets of pages therefore drops the sheet before the pages of each
// set go out of scope.
class InfoPages : public EditorDatabase
{
protected:
    // Each page gets its food before the sheet is created, so the windows have an item to show.
    // The assertion at the end marks the test as failed but returns only from this helper.
    void Host(std::vector<CBaseFoodPageXTP*> pages, CBaseFoodInterface* food)
    {
        sheet = std::make_unique<mfc::CPropertySheet>("Edit");
        for (CBaseFoodPageXTP* page : pages) {
            page->SetBaseFood(food);
            sheet->AddPage(page);
        }
        ASSERT_TRUE(sheet->Create());
    }
    // The page left for the next one; false when it refused.
    bool Leave() { return sheet->SetActivePage(1) && sheet->GetActiveIndex() == 1; }
    // The sheet goes first, while the product and supplier lists, the page services and the
    // database its pages work with are still there.
    void TearDown() override
    {
        sheet.reset();
        EditorDatabase::TearDown();
    }
    // 200 g of flour and 100 g of sugar make 300 g, so the default serving of 100 g gives 3
    // servings.
    std::unique_ptr<CRecipe> Recipe(double servingGrams = 100)
    {
        return stored.Make("Tea cake", {{kFlour, 200}, {kSugar, 100}}, servingGrams);
    }
    std::unique_ptr<mfc::CPropertySheet> sheet;
};

// The name is checked and written before the servings are looked at. A bad name therefore leaves
// "Tea cake" in place, while bad servings leave the new name, trimmed of its outer spaces, on the
// recipe although the page was not left.
TEST_P(InfoPages, RecipeFieldsAreRefusedInOrderAndEarlierWritesStay)
{
    // Saved to the database, so that the name check finds it; the case "SCONES" shows that the
    // comparison ignores letter case.
    std::unique_ptr<CRecipe> scones = stored.Make("Scones", {{kFlour, 100}}, 50);
    stored.SaveAndLoad(*scones);
    struct Case
    {
        const char* name;
        const char* servings;
        const char* message;
        const char* control;
        // The recipe's name after the refusal: the old one if the name was at fault, the new one
        // if only the servings were.
        const char* nameAfter;
    };
    const Case cases[] = {
        {"   ", "4", "Name is empty.", "IDC_INFO_NAME", "Tea cake"},
        {"Tea\tcake", "4", "The name cannot contain a tab char.", "IDC_INFO_NAME", "Tea cake"},
        {"SCONES", "4", "There is already a document with that name.", "IDC_INFO_NAME", "Tea cake"},
        {"  Rock cakes ", "0", "The serving size is invalid.", "IDC_RECIPE_INFO_SERVINGS", "Rock cakes"},
        {"Rock cakes", "-2", "The serving size is invalid.", "IDC_RECIPE_INFO_SERVINGS", "Rock cakes"},
        {"Rock cakes", "", "The serving size is invalid.", "IDC_RECIPE_INFO_SERVINGS", "Rock cakes"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CRecipe> recipe = Recipe();
        // A measure 31 with a negative weight stands for a recipe that makes a number of servings,
        // here 4; with a serving weight the servings field would be disabled and could not be
        // typed into.
        recipe->AddMeasure(CBaseFoodMeasure(4, 31, -1, true, false));
        CRecipeInfoPageXTP page(false);
        CRecipeYieldsPageXTP next(false);
        Host({&page, &next}, recipe.get());
        messages.clear();
        Type(&page, "IDC_INFO_NAME", QString::fromUtf8(c.name));
        // A tab key pressed in a line edit moves the focus instead of entering a character, so the
        // text is set once more directly.
        Find<QLineEdit>(&page, "IDC_INFO_NAME")->setText(QString::fromUtf8(c.name));
        Type(&page, "IDC_RECIPE_INFO_SERVINGS", QString::fromUtf8(c.servings));
        EXPECT_FALSE(Leave()) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], c.message);
        // A widget has the focus only in an active window, which a test run may not get; the check
        // then counts as met.
        EXPECT_TRUE(Find<QWidget>(&page, c.control)->hasFocus() || !page.isActiveWindow()) << c.control;
        EXPECT_EQ(recipe->GetName(), c.nameAfter);
        // Drops the sheet while the two pages of this round still exist.
        sheet.reset();
    }
    // The same name under another product is another item's name.
    std::unique_ptr<CRecipe> recipe = Recipe();
    // The stored Scones has another product, so the same name is free here and the page can be
    // left without a message.
    recipe->SetProductKey(2000123);
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    Type(&page, "IDC_INFO_NAME", QStringLiteral("Scones"));
    messages.clear();
    EXPECT_TRUE(Leave());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(recipe->GetName(), "Scones");
}

// Covers both forms of the serving: a weight is stored as quantity 1 with its grams, a number of
// servings as that quantity with a negative weight. The same measure is rewritten when the user
// switches from one to the other.
TEST_P(InfoPages, TheServingIsStoredAsMeasureThirtyOne)
{
    std::unique_ptr<CRecipe> recipe = Recipe();
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    EXPECT_TRUE(Find<QRadioButton>(&page, "IDC_RECIPE_INFO_WEIGHS")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_QUANTITY")->text(), QStringLiteral("100"));
    // The servings are worked out here, 300 g divided by 100 g, and the field is locked as long as
    // the weight is what the user enters.
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_RECIPE_INFO_SERVINGS")->text(), QStringLiteral("3"));
    EXPECT_FALSE(Find<QLineEdit>(&page, "IDC_RECIPE_INFO_SERVINGS")->isEnabled());
    Type(&page, "IDC_INFO_QUANTITY", QStringLiteral("12.5"));
    ASSERT_TRUE(Leave());
    CBaseFoodMeasure serving;
    ASSERT_TRUE(recipe->GetMeasureByKey(31, serving));
    EXPECT_DOUBLE_EQ(serving.GetQuantity(), 1);
    EXPECT_DOUBLE_EQ(serving.GetGramWeight(), 12.5);
    EXPECT_TRUE(serving.IsUserAdded());

    // Back on the page: the recipe makes 6 servings.
    ASSERT_TRUE(sheet->SetActivePage(0));
    Find<QRadioButton>(&page, "IDC_RECIPE_INFO_MAKES")->click();
    EXPECT_TRUE(Find<QLineEdit>(&page, "IDC_RECIPE_INFO_SERVINGS")->isEnabled());
    Type(&page, "IDC_RECIPE_INFO_SERVINGS", QStringLiteral("6"));
    ASSERT_TRUE(Leave());
    ASSERT_TRUE(recipe->GetMeasureByKey(31, serving));
    EXPECT_DOUBLE_EQ(serving.GetQuantity(), 6);
    // The negative weight is the mark of a serving given by count; the grams typed before must not
    // survive the switch.
    EXPECT_LT(serving.GetGramWeight(), 0);
    EXPECT_EQ(recipe->GetServingSizeType(), 1);
}

TEST_P(InfoPages, OverlongTextsCannotBeTyped)
{
    std::unique_ptr<CRecipe> recipe = Recipe();
    recipe->SetName(std::string(60, 'n'));
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    auto* name = Find<QLineEdit>(&page, "IDC_INFO_NAME");
    name->setFocus();
    // Puts the cursor behind the last character with nothing selected, so the typed letter would
    // be a 61st character and not a replacement.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(name->text().size(), 60);
    // Sixteen digits are typed and the field keeps the first fifteen.
    Type(&page, "IDC_INFO_QUANTITY", QStringLiteral("1234567890123456"));
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_QUANTITY")->text(), QStringLiteral("123456789012345"));
}

// The page remembers the serving weight it was opened with and compares it on leaving. From 100 g
// to 150 g the protein goes from 10 to 10 * 150 / 100 = 15; from 100 g to 100.5 g the change is
// half a percent and the 10 stays.
TEST_P(InfoPages, AServingWeightChangedByMoreThanOnePercentRescalesStoredValues)
{
    struct Case
    {
        double newGrams;
        double protein;
    };
    for (const Case& c : {Case{150, 15}, Case{100.5, 10}}) {
        std::unique_ptr<CRecipe> recipe = Recipe(100);
        // A value set on the recipe itself, as opposed to one summed from its ingredients, is what
        // the rescaling acts on.
        ASSERT_TRUE(recipe->SetNutrientValue(kProtein, 10));
        CRecipeInfoPageXTP page(false);
        CRecipeYieldsPageXTP next(false);
        Host({&page, &next}, recipe.get());
        EXPECT_DOUBLE_EQ(page.GetCapturedServingWeight(), 100);
        // Another page changed the serving meanwhile.
        recipe->AddMeasure(CBaseFoodMeasure(1, 31, c.newGrams, true, false));
        ASSERT_TRUE(Leave());
        EXPECT_NEAR(recipe->GetNutrientList()->GetValue(kProtein), c.protein, 1e-9) << c.newGrams;
        sheet.reset();
    }
}

TEST_P(InfoPages, ARenameInLetterCaseOnlyAsksNoDatabaseAndAReadOnlyPageWritesNothing)
{
    std::unique_ptr<CRecipe> recipe = Recipe();
    // With no connection to be had, a name check against the database must fail, so leaving the
    // page after the rename shows that none was made.
    services().openConnection = [] { return _ConnectionPtr(); };
    {
        CRecipeInfoPageXTP page(false);
        CRecipeYieldsPageXTP next(false);
        Host({&page, &next}, recipe.get());
        Type(&page, "IDC_INFO_NAME", QStringLiteral("TEA CAKE"));
        EXPECT_TRUE(Leave());
        EXPECT_EQ(recipe->GetName(), "TEA CAKE");
        sheet.reset();
    }
    {
        // Without a database a new name cannot be checked, and says so as
        // every command says an outage.
        CRecipeInfoPageXTP page(false);
        CRecipeYieldsPageXTP next(false);
        Host({&page, &next}, recipe.get());
        Type(&page, "IDC_INFO_NAME", QStringLiteral("Seed cake"));
        messages.clear();
        EXPECT_FALSE(Leave());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The name could not be checked against the database. " +
                                   daxLayer::DescribeDatabaseUnavailable());
        // The name that could not be checked is not written; the recipe keeps the one from the
        // block before.
        EXPECT_EQ(recipe->GetName(), "TEA CAKE");
        sheet.reset();
    }
    CRecipeInfoPageXTP page(true);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    for (const char* name :
         {"IDC_INFO_NAME", "IDC_RECIPE_INFO_MAKES", "IDC_RECIPE_INFO_WEIGHS", "IDC_RECIPE_INFO_SERVINGS",
          "IDC_INFO_QUANTITY", "IDC_RECIPE_INFO_MEASURE", "IDC_INFO_USER_CODE", "IDC_INFO_COMMON_NAME",
          "IDC_INFO_SELECT_PRODUCT", "IDC_INFO_SELECT_SUPPLIER"})
        EXPECT_FALSE(Find<QWidget>(&page, name)->isEnabled()) << name;
    // An empty name would stop an editable page. Setting the text works on a disabled field too,
    // so this shows that a read-only page neither checks nor stores what its fields hold.
    Find<QLineEdit>(&page, "IDC_INFO_NAME")->setText(QString());
    EXPECT_TRUE(Leave());
    EXPECT_EQ(recipe->GetName(), "TEA CAKE");
}

TEST_P(InfoPages, TheIngredientReferenceWeightIsStoredInGrams)
{
    std::unique_ptr<CBaseFoodInterface> apples = stored.Load(kApple, 1);
    apples->MakeUserItem();
    CIngredientInfoPage page(false);
    CIngredientYieldsPageXTP next(false);
    Host({&page, &next}, apples.get());
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_QUANTITY")->text(), QStringLiteral("100"));
    auto* measure = Find<QComboBox>(&page, "IDC_ING_INFO_MEASURE");
    // Key 8 is the gram, the measure the page shows the reference weight in.
    EXPECT_EQ(measure->currentData().toInt(), 8);
    Type(&page, "IDC_INFO_QUANTITY", QStringLiteral("2"));
    measure->setCurrentIndex(measure->findData(kOunce));
    ASSERT_TRUE(Leave());
    // Two ounces come to 56.69904625 g, and that is the weight the item holds, without the measure
    // it was typed in.
    const double grams = 2 * 28.349523125;
    EXPECT_NEAR(apples->GetNutrientList()->GetGramWeight(), grams, 1e-9);
    // After a refresh the page no longer shows 2 ounces but the stored weight, rounded for
    // display, with the measure back at grams.
    page.RefreshPage();
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_QUANTITY")->text().toStdString(),
              FormatNumberText(grams, -2, true));
    EXPECT_EQ(measure->currentData().toInt(), 8);

    // A fraction, a number with ten decimals, a word, an empty field and zero are all refused with
    // the same message.
    for (const char* quantity : {"1/2", "1.0000000001", "abc", "", "0"}) {
        // The sheet stands on the second page after the successful leave above, so each round
        // first makes sure of the info page.
        ASSERT_TRUE(sheet->SetActivePage(0));
        messages.clear();
        Type(&page, "IDC_INFO_QUANTITY", QString::fromLatin1(quantity));
        EXPECT_FALSE(Leave()) << quantity;
        ASSERT_EQ(messages.size(), 1u) << quantity;
        EXPECT_EQ(messages[0], "Weight is invalid.");
    }
}

// The quantity and the weight in grams have separate limits. A recipe given by weight has quantity
// 1, so 100000000000 g breaks the weight limit; on the ingredient page the typed number is itself
// the quantity and that limit answers first. 100000000 is within the limit as a number and passes
// it only once measure 9 is converted to grams.
TEST_P(InfoPages, AnAmountBeyondWhatTheItemHoldsIsRefusedWithItsReason)
{
    // Each parses as a number; the item cannot hold it and the page says why,
    // once, and the stored serving or weight stays.
    const std::string quantityTooLarge =
        "\n\nThe quantity is larger than 1000000000, the most the program can hold.";
    const std::string weightTooLarge =
        "\n\nThe weight is larger than 1000000000 g, the most the program can hold.";
    struct Case
    {
        bool ingredient;
        const char* control;
        const char* typed;
        // Key of the measure to choose before typing; 0 leaves the page's own choice.
        int measure;
        std::string message;
    };
    const Case cases[] = {
        {false, "IDC_RECIPE_INFO_SERVINGS", "99999999999", 0,
         "The serving size is invalid." + quantityTooLarge},
        {false, "IDC_INFO_QUANTITY", "100000000000", 8, "The serving size is invalid." + weightTooLarge},
        {false, "IDC_INFO_QUANTITY", "100000000", 9, "The serving size is invalid." + weightTooLarge},
        {true, "IDC_INFO_QUANTITY", "99999999999", 8, "Weight is invalid." + quantityTooLarge},
        {true, "IDC_INFO_QUANTITY", "100000000000", 8, "Weight is invalid." + quantityTooLarge},
        {true, "IDC_INFO_QUANTITY", "100000000", 9, "Weight is invalid." + weightTooLarge},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::unique_ptr<CBaseFoodInterface> food;
        std::unique_ptr<CBaseFoodPageXTP> page;
        std::unique_ptr<CBaseFoodPageXTP> next;
        if (c.ingredient) {
            food = stored.Load(kApple, 1);
            food->MakeUserItem();
            page = std::make_unique<CIngredientInfoPage>(false);
            next = std::make_unique<CIngredientYieldsPageXTP>(false);
        } else {
            food = Recipe();
            page = std::make_unique<CRecipeInfoPageXTP>(false);
            next = std::make_unique<CRecipeYieldsPageXTP>(false);
        }
        Host({page.get(), next.get()}, food.get());
        // The recipe opens as one given by weight, with the servings field disabled until this
        // button is chosen.
        if (std::string(c.control) == "IDC_RECIPE_INFO_SERVINGS")
            Find<QRadioButton>(page.get(), "IDC_RECIPE_INFO_MAKES")->click();
        if (c.measure != 0) {
            auto* measure = Find<QComboBox>(page.get(), c.ingredient ? "IDC_ING_INFO_MEASURE"
                                                                     : "IDC_RECIPE_INFO_MEASURE");
            measure->setCurrentIndex(measure->findData(c.measure));
        }
        Type(page.get(), c.control, QString::fromLatin1(c.typed));
        EXPECT_FALSE(Leave()) << c.typed;
        // Comparing the whole list also catches a second message for the same refusal.
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.typed;
        // Both kinds start at 100 g, the apple as its reference weight and the recipe as its
        // serving, so 100 means that nothing was written.
        if (c.ingredient) {
            EXPECT_DOUBLE_EQ(food->GetNutrientList()->GetGramWeight(), 100) << c.typed;
        } else {
            CBaseFoodMeasure serving;
            ASSERT_TRUE(food->GetMeasureByKey(31, serving));
            EXPECT_DOUBLE_EQ(serving.GetGramWeight(), 100) << c.typed;
        }
        // The sheet goes before the smart pointers of this round delete its pages.
        sheet.reset();
    }
}

TEST_P(InfoPages, AMakersIngredientShowsNoDatesAndAReadOnlyPagePassesUnchanged)
{
    std::unique_ptr<CBaseFoodInterface> butter = stored.Load(kButter, 1);
    SYSTEMTIME day = butter->GetCreateDate(false);
    butter->SetModifyDate(day);
    CIngredientInfoPage page(true);
    CIngredientYieldsPageXTP next(true);
    Host({&page, &next}, butter.get());
    for (const char* name : {"IDC_INFO_CREATED", "IDC_INFO_MODIFIED"})
        EXPECT_TRUE(Find<QWidget>(&page, name)->isHidden()) << name;
    EXPECT_EQ(Find<QLabel>(&page, "IDC_ING_INFO_GOVERNMENT_CODE")->text(), QStringLiteral("1001"));
    EXPECT_TRUE(Find<QPushButton>(&page, "IDC_INFO_SELECT_PRODUCT")->isHidden());
    // An editable page refuses this text as a weight; the read-only one lets the user go on and
    // leaves the item as it was.
    Find<QLineEdit>(&page, "IDC_INFO_QUANTITY")->setText(QStringLiteral("abc"));
    EXPECT_TRUE(Leave());
    EXPECT_EQ(butter->GetName(), "Butter, salted");
}

TEST_P(InfoPages, ANewProductIsSavedAndChosenAndNoneStoresMinusOne)
{
    std::unique_ptr<CRecipe> recipe = Recipe();
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    {
        // The steps run nested, not one after the other. Clicking New inside the first step opens
        // the entry dialog, which takes the second step, and only then does the picker's OK run
        // and choose the new product.
        DialogScript script({[](mfc::CDialog& picker) {
                                 EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Product"));
                                 Click(&picker, "IDC_SELECT_LIST_NEW");
                                 picker.OnOK();
                             },
                             [](mfc::CDialog& entry) {
                                 EXPECT_EQ(entry.windowTitle(), QStringLiteral("New Product"));
                                 Type(&entry, "IDC_NEW_ENTRY_NAME", QStringLiteral("Oat Mills"));
                                 entry.OnOK();
                             }});
        Click(&page, "IDC_INFO_SELECT_PRODUCT");
    }
    EXPECT_EQ(
        Count(stored.conn, L"SELECT COUNT(*) AS N FROM ProductCode WHERE ProductName = ?", L"Oat Mills"), 1);
    // Products added by the user have keys from 2000000 up.
    EXPECT_GE(recipe->GetProductKey(), 2000000);
    EXPECT_EQ(recipe->GetProductName(), "Oat Mills");
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_PRODUCT")->text(), QStringLiteral("Oat Mills"));

    // Cancel in the entry dialog saves nothing; OK without a line is no product.
    DialogScript script({[](mfc::CDialog& picker) {
                             Click(&picker, "IDC_SELECT_LIST_NEW");
                             // With no line selected, OK stores -1 as the supplier key.
                             Find<QListWidget>(&picker, "IDC_SELECT_LIST_ITEMS")->clearSelection();
                             picker.OnOK();
                         },
                         [](mfc::CDialog&) {}});
    Click(&page, "IDC_INFO_SELECT_SUPPLIER");
    EXPECT_EQ(recipe->GetSupplierKey(), -1);
    // The cancelled entry must leave no row behind, so no supplier other than "<NONE>" is in the
    // table.
    EXPECT_EQ(Count(stored.conn, L"SELECT COUNT(*) AS N FROM Supplier WHERE SupplierName <> ?", L"<NONE>"),
              0);
}

// Without the database (the program's connection routine puts what failed
// into the reporter, as it does): Product > Select... shows no list read
// before (only "<NONE>" was left of it once) but says why, and a new product
// code asked for in a picker already open says the outage once, its
// sentences apart.
TEST_P(InfoPages, WithoutTheDatabaseThePickerSaysWhyAndANewCodeSaysItOnce)
{
    std::vector<CErrorMessage> shown;
    CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
    // Collects the reports in a local list, so that their number and their text can be compared.
    reporter.SetDisplay([&shown](const CErrorMessage& message) { shown.push_back(message); });
    const std::string unreachable = "The database server cannot be reached: it may be stopped.";
    // Behaves as a failed connection does: it clears the reporter, adds its two sentences with a
    // space between them, and returns no connection. The caller then has to add its headline
    // without losing or repeating this text.
    services().openConnection = [&] {
        reporter.ClearAll();
        reporter.AddText(IDS_OPEN_DATABASE_FAILED);
        reporter.AddText(" " + unreachable);
        reporter.AddDetails("connection to server failed");
        return _ConnectionPtr();
    };
    std::unique_ptr<CRecipe> recipe = Recipe();
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    {
        int pickers = 0;
        DialogScript script({[&pickers](mfc::CDialog& picker) {
            ++pickers;
            picker.OnCancel();
        }});
        Click(&page, "IDC_INFO_SELECT_PRODUCT");
        // The failed read is reported before a dialog is opened, so the step that counts pickers
        // must never run.
        EXPECT_EQ(pickers, 0);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].headline, "Failed to read the product codes.");
    EXPECT_EQ(shown[0].message, "Failed to open the database connection. " + unreachable);

    shown.clear();
    // Created directly, because the page's button does not open a picker while the database is
    // away.
    CSelectProductDialog picker;
    ASSERT_TRUE(picker.Create());
    {
        DialogScript script({[](mfc::CDialog& entry) {
            Type(&entry, "IDC_NEW_ENTRY_NAME", QStringLiteral("Oat Mills"));
            entry.OnOK();
        }});
        // The entry dialog is confirmed with a name, and the outage shows up only when the new
        // code is to be saved.
        picker.OnNewItem();
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].headline, "Failed to add new product code.");
    EXPECT_EQ(shown[0].message, "Failed to open the database connection. " + unreachable);
    // The display function refers to the local list, so it is taken off before that list goes out
    // of scope.
    reporter.SetDisplay({});
}

// Five records give four lines, as the one with an empty name is left out. "<NONE>" moves to the
// top and the others keep the order they were added in: Alpha (5), Beta, Alpha (8).
TEST_P(InfoPages, ThePickerPutsTheNoneRecordFirstAndStartsOnTheSecondLine)
{
    vdk::ClearProductList();
    vdk::AddProductInfo(CProductInfo(5, "Alpha"));
    vdk::AddProductInfo(CProductInfo(2000007, "Beta"));
    vdk::AddProductInfo(CProductInfo(0, "<NONE>"));
    vdk::AddProductInfo(CProductInfo(6, ""));
    vdk::AddProductInfo(CProductInfo(8, "Alpha"));
    CSelectProductDialog picker;
    ASSERT_TRUE(picker.Create());
    auto* list = Find<QListWidget>(&picker, "IDC_SELECT_LIST_ITEMS");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("<NONE>"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(list->currentRow(), 1);
    // The last record of a name is the one found.
    EXPECT_EQ(picker.FillList("Alpha"), 3);
    // A name that is not in the list gives -1.
    EXPECT_EQ(picker.FillList("Gamma"), -1);
    // Row 2 is Beta, and OK hands back the key of the record behind the line, not the row number.
    list->setCurrentRow(2);
    picker.OnOK();
    EXPECT_EQ(picker.GetSelectedData(), 2000007);
}

TEST_P(InfoPages, AMakersRecipeShowsNoDatesAndTheUsersNoCode)
{
    std::unique_ptr<CRecipe> recipe = Recipe();
    // The key and the code together set the recipe up as a maker's item, which the assertion
    // confirms before the page is looked at.
    recipe->SetKey(1500);
    recipe->SetUlvoCode(1500);
    ASSERT_TRUE(recipe->IsUlvoItem());
    CRecipeInfoPageXTP page(false);
    CRecipeYieldsPageXTP next(false);
    Host({&page, &next}, recipe.get());
    for (const char* name : {"IDC_INFO_CREATED_LABEL", "IDC_INFO_CREATED", "IDC_RECIPE_INFO_MODIFIED_LABEL",
                             "IDC_INFO_MODIFIED"})
        EXPECT_TRUE(Find<QWidget>(&page, name)->isHidden()) << name;
    EXPECT_EQ(Find<QLineEdit>(&page, "IDC_INFO_ULVO_CODE")->text(), QStringLiteral("1500"));
    std::unique_ptr<CRecipe> own = Recipe();
    CRecipeInfoPageXTP userPage(false);
    CRecipeYieldsPageXTP userNext(false);
    // The first pair of pages is still alive here, so its sheet is dropped before Host makes the
    // next one.
    sheet.reset();
    Host({&userPage, &userNext}, own.get());
    EXPECT_FALSE(Find<QWidget>(&userPage, "IDC_INFO_CREATED")->isHidden());
    // The user's recipe, stored with code 0, has no code to show.
    EXPECT_EQ(Find<QLineEdit>(&userPage, "IDC_INFO_ULVO_CODE")->text(), QString());
}

// The name check and the saving of new products run SQL of their own, so the suite has to pass on
// PostgreSQL as well as on SQLite.
KORVANA_ON_BOTH_BACKENDS(InfoPages);

} // namespace
