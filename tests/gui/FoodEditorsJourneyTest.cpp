// The food editor pages on a real display: a new recipe of four USDA foods
// (three found by name in the Open Ingredient dialog and weighed, one given
// as "1 cup"), named and given
// its serving on the "Recipe" page, its measures and a price on the
// "Measures" and "Cost" pages with their dialogs, previewed on "Items" and
// saved. Its per-serving values are checked against the USDA files
// themselves; an ingredient's pages and the product picker are looked at
// too. Every page and dialog is grabbed as the X server shows it.

#include "GuiShots.h"
#include "tests/support/SourceTree.h"

#include "editors/CostPages.h"
#include "editors/FoodPageServices.h"
#include "editors/IngredientInfoPage.h"
#include "editors/RecipeInfoPageXTP.h"
#include "editors/RecipeItemsPage.h"
#include "editors/YieldsPages.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/mfc/PropertySheet.h"
#include "search/SearchParameters.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

using namespace reports_test;

namespace {

// Drives the recipe and ingredient property pages on a SQLite test database and compares the saved
// recipe with figures worked out from the raw USDA text files. The fixture points shared settings
// (connection string, page services, message box handler) at its own objects and puts them back
// afterwards. Dialogs opened from a page are played by Script, which must be set up before the
// button is clicked because the click itself runs the dialog. The Open Ingredient dialog is driven
// by a queued timer instead. Pages edit the recipe in memory, so the final checks load it again
// from the database.
constexpr int kCup = 3;

// SR28 values per 100 g of the foods, by nutrient number, read from the
// fixture's copy of the USDA files.
std::map<std::pair<QString, QString>, double> ReadNutrientData()
{
    // Decompression is left to the external xz program, which writes to standard output. If it
    // cannot run, the check below fails without stopping, the map stays empty, and the later at()
    // lookups throw.
    QProcess xz;
    xz.start(QStringLiteral("xz"),
             {QStringLiteral("-dc"), QString::fromStdString(korvana::test::SourcePath(
                                         "/tests/fixtures/database/usda-sr28/NUT_DATA.txt.xz"))});
    EXPECT_TRUE(xz.waitForFinished(30000));
    std::map<std::pair<QString, QString>, double> values;
    for (const QByteArray& line : xz.readAllStandardOutput().split('\n')) {
        // Fields are separated by '^' and text fields are wrapped in '~', so "~01001~^~208~^717"
        // becomes the entry {"01001", "208"} = 717. The empty piece after the last newline has a
        // single field and is dropped by the size check.
        const QList<QByteArray> fields = line.split('^');
        if (fields.size() < 3)
            continue;
        // Food and nutrient numbers stay text once the '~' is gone, so the leading zero of "09003"
        // survives and matches the ndb strings of the test.
        const auto field = [](const QByteArray& text) {
            return QString::fromLatin1(text).remove(QLatin1Char('~'));
        };
        values[{field(fields[0]), field(fields[1])}] = fields[2].toDouble();
    }
    return values;
}

// The grams of a household measure of a food in WEIGHT.txt.
double ReadWeight(const QString& food, const QString& measure)
{
    QFile file(
        QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/database/usda-sr28/WEIGHT.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Field 2 is the amount the row describes and field 4 its grams, so the result is grams for
    // one unit: a row of 0.5 weighing 60 gives 120. The measure text must match in full, and the
    // first matching row wins.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('^');
        if (fields.size() > 4 && fields[0] == "~" + food.toLatin1() + "~" &&
            fields[3] == "~" + measure.toLatin1() + "~")
            return fields[4].toDouble() / fields[2].toDouble();
    }
    // Stands for "no such food or measure"; the caller's check against 244 stops the test before
    // it could enter the sums.
    return -1;
}

// Matches the whole description exactly and takes the first row returned, or -1 when there is
// none. The name is bound as a parameter, so commas and percent signs in it need no quoting.
long KeyByName(const _ConnectionPtr& connection, const std::wstring& name)
{
    _RecordsetPtr rs = connection->Query(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Description = ?",
                                         {ado::Variant::FromString(name)});
    std::int64_t key = -1;
    if (!rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(key);
    return static_cast<long>(key);
}

// The food the Open Ingredient dialog finds for the text (the first row of
// its search); -1 when it finds none.
long FindByName(const QString& text)
{
    long found = -1;
    // Has to be queued before RunOpenDocumentDialog, which does not return until the dialog
    // closes. The lambda runs from an event loop while that call is waiting, and its OK click is
    // what lets the call return.
    QTimer::singleShot(0, qApp, [&] {
        CSelectBaseFoodDialog* open = nullptr;
        // The dialog may not be active yet when the timer fires, so it is looked for up to 100
        // times at 20 ms, about two seconds.
        for (int i = 0; i < 100 && open == nullptr; ++i) {
            open = dynamic_cast<CSelectBaseFoodDialog*>(QApplication::activeModalWidget());
            if (open == nullptr)
                QTest::qWait(20);
        }
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
        QTest::keyClicks(open->findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT")), text);
        QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("IDC_SELECT_SEARCH")), Qt::LeftButton);
        CSelectBaseFoodTreeReportControl* tree = open->GetTreeControl();
        ASSERT_GT(tree->GetRowCount(), 0);
        // Only the first row is chosen, so the caller's comparison with KeyByName also tests that
        // the search puts the expected food on top.
        tree->SelectRow(0);
        QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    const std::vector<CItemKey> chosen = RunOpenDocumentDialog(kKindIngredient, nullptr);
    // A cancelled dialog or more than one chosen item leaves -1, which the caller's ASSERT_GT
    // rejects.
    if (chosen.size() == 1)
        found = chosen[0].GetKey();
    return found;
}

// Shows the page in the sheet, looks at it and keeps its picture.
void LookAt(mfc::CPropertySheet& sheet, int index, const QString& shot)
{
    // A failure here leaves only this helper: the test is marked failed, but its body goes on with
    // the next step.
    ASSERT_TRUE(sheet.SetActivePage(index)) << shot.toStdString();
    QTest::qWait(100);
    ExpectControlsInside(sheet.GetPage(index));
    SaveShot(&sheet, shot);
}

// Called from inside a Script step, while the dialog is still open. The exposure check does not
// return early, so the picture is still taken and the step can finish its work.
void LookAtDialog(mfc::CDialog& dialog, const QString& shot)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    ExpectControlsInside(&dialog);
    SaveShot(&dialog, shot);
}

// Gives each test its own database and its own preferences, and collects the text of message boxes
// so that a test can assert that none appeared.
class FoodEditorsJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, since the pictures come from an X display; TearDown
        // still runs.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        stored.Open(database.Connect());
        search::RegisterSearchProcedures();
        // The connection string outlives the fixture, so the old value is kept before it is
        // replaced and TearDown restores it.
        savedConnection = daxLayer::GetConnectionString(0);
        daxLayer::SetConnectionString(0, database.ConnectionString());
        std::string error;
        ASSERT_TRUE(vdk::LoadProductList(stored.conn, error)) << error;
        ASSERT_TRUE(vdk::LoadSupplierList(stored.conn, error)) << error;
        preferences.NumberOfDecimals = 2;
        preferences.ShowCost = 1;
        // The services hold the address of a fixture member, and the lambda on the next line holds
        // this, so TearDown has to reset them before the fixture is destroyed.
        GetFoodPageServices().preferences = &preferences;
        GetFoodPageServices().openConnection = [this] { return stored.conn; };
        // Answers each message box with OK and records its text, so that no box waits for a user
        // and blocks the run.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // Both handlers capture the fixture and would dangle if they stayed installed. The stored
        // connection is closed last, after everything set up with it has been released.
        mfc::SetMessageBoxHandler({});
        mfc::SetDialogRunner({});
        ResetFoodPageServices();
        vdk::ClearProductList();
        vdk::ClearSupplierList();
        daxLayer::SetConnectionString(0, savedConnection);
        stored.Close();
    }
    // Runs the steps on the dialogs that open, one each, in order.
    void Script(std::vector<std::function<void(mfc::CDialog&)>> steps)
    {
        // Replaces the earlier steps and starts counting again. It must not be called from inside
        // a step, because the assignment would destroy the function being run.
        script = std::move(steps);
        next = 0;
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            // The index moves on before the step runs. When step 0 clicks a button that opens a
            // second dialog, next is already 1 and the nested dialog gets step 1 instead of step 0
            // again. Dialogs beyond the last step are left untouched.
            if (next < script.size())
                script[next++](dialog);
        });
    }

    // Declared before stored, so it is destroyed after the object that keeps a connection to it.
    korvana::test::TestDatabase database{korvana::test::Backend::SQLite};
    StoredRecipes stored;
    CPreferences preferences;
    std::vector<std::string> messages;
    std::vector<std::function<void(mfc::CDialog&)>> script;
    // Index of the next step, and so also the number of steps started since Script was last
    // called.
    std::size_t next = 0;
    std::wstring savedConnection;
};

TEST_F(FoodEditorsJourney, ANewRecipeOfFourFoodsKeepsTheUsdaValuesPerServing)
{
    // Three foods found by their names and weighed, milk by the cup.
    struct Food
    {
        // The search text is what gets typed, the name is the exact description the first hit must
        // have, and ndb is the food's number in the USDA files. The quantity counts in units of
        // the measure, so milk's 1 is one cup, not one gram.
        const char* search;
        const wchar_t* name;
        const char* ndb;
        double quantity;
        int measure;
    };
    const Food foods[] = {
        {"apples", L"Apples, raw, with skin", "09003", 300, kGram},
        {"butter", L"Butter, salted", "01001", 60, kGram},
        {"almonds", L"Nuts, almonds", "12061", 45, kGram},
        {"milk", L"Milk, whole, 3.25% milkfat, with added vitamin D", "01077", 1, kCup},
    };
    std::unique_ptr<CRecipe> recipe = stored.Make("New Recipe", {}, 100);
    ASSERT_NE(recipe, nullptr);
    for (const Food& food : foods) {
        const long key = FindByName(QString::fromLatin1(food.search));
        ASSERT_GT(key, 0) << food.search;
        // Does not stop the test: a wrong first hit is reported, and the recipe is still built
        // with the food that was found.
        EXPECT_EQ(key, KeyByName(stored.conn, food.name)) << food.search;
        std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(stored.Load(key, 1));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->SetAmount(CMeasuredQuantity(food.quantity, food.measure)));
        ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }

    CRecipeInfoPageXTP info(false);
    CRecipeItemsPage items(true);
    CRecipeYieldsPageXTP measures(false);
    CRecipeCostPageXTP cost(false);
    mfc::CPropertySheet sheet("Edit Recipe");
    // The order of this list fixes the page indexes used with LookAt and SetActivePage: 0 info, 1
    // items, 2 measures, 3 cost. All four pages get the same recipe pointer, and the recipe is
    // declared before them, so it outlives them.
    for (CBaseFoodPageXTP* page : std::initializer_list<CBaseFoodPageXTP*>{&info, &items, &measures, &cost}) {
        page->SetBaseFood(recipe.get());
        sheet.AddPage(page);
    }
    sheet.SetNoApplyButton();
    ASSERT_TRUE(sheet.Create());
    sheet.resize(760, 560);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

    // "Recipe": the name, and one serving weighs 150 g.
    auto* name = info.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
    ASSERT_NE(name, nullptr);
    // Selecting the old text makes the typed name replace it; otherwise the keys would be inserted
    // into what is already there.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Almond apple crumble"));
    info.findChild<QRadioButton*>(QStringLiteral("IDC_RECIPE_INFO_WEIGHS"))->click();
    auto* weight = info.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"));
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("150"));
    LookAt(sheet, 0, QStringLiteral("editors-recipe-info"));
    // "Items", "Measures" with its dialogs, "Cost" with a price of 4.50 a serving.
    LookAt(sheet, 1, QStringLiteral("editors-recipe-items"));
    EXPECT_EQ(items.GetTree()->GetRows()->GetCount(), 4);
    LookAt(sheet, 2, QStringLiteral("editors-recipe-measures"));
    // The Add click in the first step opens the second dialog before that click returns, so the
    // second step runs nested inside the first.
    Script({[this](mfc::CDialog& edit) {
                LookAtDialog(edit, QStringLiteral("editors-edit-measures"));
                edit.findChild<QPushButton*>(QStringLiteral("IDC_MEASURES_ADD"))->click();
            },
            [](mfc::CDialog& measure) {
                auto* combo = measure.findChild<QComboBox*>(QStringLiteral("IDC_MEASURE_MEASURE"));
                // The row is found by the measure key stored with it, so the test does not depend
                // on the order of the list.
                combo->setCurrentIndex(combo->findData(kCup));
                measure.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_QUANTITY"))
                    ->setText(QStringLiteral("1"));
                measure.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_WEIGHT"))
                    ->setText(QStringLiteral("120"));
                LookAtDialog(measure, QStringLiteral("editors-edit-measure"));
            }});
    measures.findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_EDIT"))->click();
    // Both steps started, which shows that the Add button really opened the nested dialog.
    EXPECT_EQ(next, 2u);
    LookAt(sheet, 3, QStringLiteral("editors-recipe-cost"));
    Script({[](mfc::CDialog& edit) {
        auto* measure = edit.findChild<QComboBox*>(QStringLiteral("IDC_EDIT_COST_MEASURE"));
        measure->setCurrentIndex(measure->findData(kServing));
        edit.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_PRICE"))->setText(QStringLiteral("4.50"));
        edit.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_AMOUNT"))->setText(QStringLiteral("1"));
        LookAtDialog(edit, QStringLiteral("editors-edit-cost"));
        // The step accepts the dialog itself; the rows read below must show the price entered
        // here.
        edit.OnOK();
    }});
    cost.findChild<QPushButton*>(QStringLiteral("IDC_COST_EDIT"))->click();
    QTest::qWait(200);
    SaveShot(&sheet, QStringLiteral("editors-recipe-cost-overridden"));
    auto* rows = cost.GetList();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QStringLiteral("Overridden: Active"));
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QStringLiteral("4.50"));
    // Back on "Recipe" and out again: the page wrote its fields.
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(1));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(recipe->GetName(), "Almond apple crumble");

    std::string error;
    // Zero means success; on failure the error text goes into the test's output.
    ASSERT_EQ(recipe->SaveToDB(stored.conn, error), 0) << error;
    // Loading builds a new object, so the checks from here on see what reached the database, not
    // what the pages left in memory.
    std::unique_ptr<CBaseFoodInterface> saved = stored.Load(recipe->GetKey(), CRecipe::kDataType);
    ASSERT_NE(saved, nullptr);
    auto* loaded = dynamic_cast<CRecipe*>(saved.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Almond apple crumble");
    EXPECT_NEAR(loaded->GetPropertyAt(0)->GetCost().GetCost(), 4.5, 1e-9);
    EXPECT_NEAR(loaded->GetServingWeight(1), 150, 1e-9);

    // Per serving: each food's USDA value per 100 g times its grams, over the
    // recipe's grams, times the serving's 150 g.
    const auto usda = ReadNutrientData();
    const double cupOfMilk = ReadWeight(QStringLiteral("01077"), QStringLiteral("cup"));
    // Pins the cup at 244 g, which also catches the -1 of a missing row before it spoils the
    // total.
    ASSERT_NEAR(cupOfMilk, 244, 1e-9);
    // With the cup at 244 g the recipe weighs 300 + 60 + 45 + 244 = 649 g.
    double total = 0;
    for (const Food& food : foods)
        total += food.measure == kCup ? food.quantity * cupOfMilk : food.quantity;
    // Pairs the program's nutrient key, used to ask the recipe, with the USDA nutrient number,
    // used to look up the file.
    for (const auto& [key, number] : std::vector<std::pair<int, QString>>{{0, QStringLiteral("208")},
                                                                          {1, QStringLiteral("203")},
                                                                          {17, QStringLiteral("204")},
                                                                          {60, QStringLiteral("307")}}) {
        double sum = 0;
        for (const Food& food : foods) {
            const double grams = food.measure == kCup ? food.quantity * cupOfMilk : food.quantity;
            // The file's values are per 100 g, so the 60 g of butter add 0.6 of butter's value.
            sum += usda.at({QString::fromLatin1(food.ndb), number}) * grams / 100;
        }
        // One serving is 150 of the 649 g, about 0.231 of the whole recipe's sum.
        const double expected = sum * 150 / total;
        CNutrientFormatOption serving(1.0, kServing, CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
        // The tolerance is a billionth of the expected value, so large and small nutrients are
        // held to the same relative precision.
        EXPECT_NEAR(loaded->GetNutrientValue(key, serving), expected, expected * 1e-9) << "nutrient " << key;
    }
}

TEST_F(FoodEditorsJourney, AnIngredientsPagesAndTheProductPickerReadWell)
{
    std::unique_ptr<CBaseFoodInterface> apples =
        stored.Load(KeyByName(stored.conn, L"Apples, raw, with skin"), 1);
    ASSERT_NE(apples, nullptr);
    apples->MakeUserItem();
    // The cooked property, with its own yield and cup measure, is added before the pages are given
    // the food, so they are built on the finished item.
    auto cooked = std::make_unique<CBaseFoodProperty>();
    cooked->Initialize(2);
    cooked->SetCookedYield(CCookedYield(80, 25));
    cooked->AddMeasure(1, kCup, 110, true, false);
    apples->AddProperty(cooked);
    CIngredientInfoPage info(false);
    CIngredientYieldsPageXTP yields(false);
    CIngredientCostPageXTP cost(false);
    mfc::CPropertySheet sheet("Edit Ingredient");
    for (CBaseFoodPageXTP* page : std::initializer_list<CBaseFoodPageXTP*>{&info, &yields, &cost}) {
        page->SetBaseFood(apples.get());
        sheet.AddPage(page);
    }
    sheet.SetNoApplyButton();
    ASSERT_TRUE(sheet.Create());
    sheet.resize(760, 560);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    LookAt(sheet, 0, QStringLiteral("editors-ingredient-info"));
    // Clicking New opens the entry dialog inside the first step. The second step names the product
    // and accepts it, and only then does the first step go on to accept the picker.
    Script({[](mfc::CDialog& picker) {
                LookAtDialog(picker, QStringLiteral("editors-select-product"));
                picker.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_LIST_NEW"))->click();
                picker.OnOK();
            },
            [](mfc::CDialog& entry) {
                entry.findChild<QLineEdit*>(QStringLiteral("IDC_NEW_ENTRY_NAME"))
                    ->setText(QStringLiteral("Orchard Co"));
                LookAtDialog(entry, QStringLiteral("editors-new-product"));
                entry.OnOK();
            }});
    info.findChild<QPushButton*>(QStringLiteral("IDC_INFO_SELECT_PRODUCT"))->click();
    // The name has to pass through both dialogs, from the entry to the picker and from there to
    // the ingredient.
    EXPECT_EQ(apples->GetProductName(), "Orchard Co");
    LookAt(sheet, 1, QStringLiteral("editors-ingredient-yields"));
    Script(
        {[](mfc::CDialog& edit) { LookAtDialog(edit, QStringLiteral("editors-edit-measures-and-yields")); }});
    // Makes the second top-level row current before Edit is clicked.
    yields.GetTree()->setCurrentItem(yields.GetTree()->topLevelItem(1));
    yields.findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_EDIT"))->click();
    // A fresh script for the Add button; the step of the Edit click above is discarded and
    // counting restarts at 0.
    Script({[](mfc::CDialog& choose) { LookAtDialog(choose, QStringLiteral("editors-add-yield")); }});
    yields.findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_ADD"))->click();
    LookAt(sheet, 2, QStringLiteral("editors-ingredient-cost"));
}

} // namespace
