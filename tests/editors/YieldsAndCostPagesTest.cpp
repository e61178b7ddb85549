// The yields and cost pages in a sheet of their own over the fixture's
// foods: the yields tree with its measures, adding, editing and removing
// yields (the primary item and the maker's items protected), and the cost
// rows of ingredients and recipes before and after a price is entered.

#include "EditorFixture.h"

#include "editors/CostPages.h"
#include "editors/SelectListItemDialog.h"
#include "editors/YieldsPages.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/ItemCosts.h"
#include "platform/mfc/PropertySheet.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

using namespace editors_test;

namespace {

// Hosts the yields and cost pages in a property sheet over foods loaded or made through the
// fixture, clicks their buttons and compares the rows shown with what the food then holds. The
// page works on the food it is given, so a test keeps the food and looks at its properties after
// each action. Dialogs opened by a button are worked by a DialogScript, one step per dialog in the
// order they open, and a step that does not call OnOK stands for a cancel. Prices and names
// changed directly on a food reach the page only when it is refreshed or filled again.
constexpr int kCup = 3;
constexpr int kCookedYield = 2;

// Gathers the cells of a row so that a whole row can be compared at once. The row has to be in a
// tree already, because the number of columns comes from there.
QStringList Row(QTreeWidgetItem* row)
{
    QStringList cells;
    for (int i = 0; i < row->treeWidget()->columnCount(); ++i)
        cells << row->text(i);
    return cells;
}

class YieldsAndCostPages : public EditorDatabase
{
protected:
    // A user's copy of the apples: an ingredient that is not the maker's.
    std::unique_ptr<CBaseFoodInterface> UserApples()
    {
        std::unique_ptr<CBaseFoodInterface> apples = stored.Load(kApple, 1);
        apples->MakeUserItem();
        return apples;
    }
    // The food is set before the sheet is created, so that the page has it when its controls are
    // filled. The page and the food stay owned by the test.
    void Host(CBaseFoodPageXTP& page, CBaseFoodInterface* food)
    {
        page.SetBaseFood(food);
        sheet = std::make_unique<mfc::CPropertySheet>("Edit");
        sheet->AddPage(&page);
        // A fatal assertion leaves only this helper. The calling test goes on with its next line.
        ASSERT_TRUE(sheet->Create());
    }
    void TearDown() override
    {
        sheet.reset();
        EditorDatabase::TearDown();
    }
    std::unique_ptr<mfc::CPropertySheet> sheet;
};

TEST_P(YieldsAndCostPages, TheTreeListsYieldsWithTheirMeasuresAndProtectsThePrimaryItem)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    auto cooked = std::make_unique<CBaseFoodProperty>();
    cooked->Initialize(kCookedYield);
    // The first number is the cooked yield, where -1 means not given, and the second is the refuse
    // of 10 percent.
    cooked->SetCookedYield(CCookedYield(-1, 10));
    cooked->AddMeasure(1, kCup, 200, true, false);
    cooked->AddMeasure(1, 40, -1, true, false);
    ASSERT_TRUE(apples->AddProperty(cooked));
    CIngredientYieldsPageXTP page(false);
    Host(page, apples.get());
    auto* tree = Find<QTreeWidget>(&page, "IDC_YIELDS_TREE");
    // The primary item comes first and the cooked yield second, each with its measures as child
    // rows.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Name: Apples, raw, with skin"));
    EXPECT_EQ(Row(tree->topLevelItem(0)), (QStringList{QStringLiteral("Apples, raw, with skin"),
                                                       QStringLiteral("100"), QStringLiteral("0")}));
    // These measures come from the stored food, so only a lower bound is checked.
    EXPECT_GT(tree->topLevelItem(0)->childCount(), 3);
    // A cooked yield of -1 shows empty; the bar without a weight gets no row.
    EXPECT_EQ(tree->topLevelItem(1)->text(1), QString());
    EXPECT_EQ(tree->topLevelItem(1)->text(2), QStringLiteral("10"));
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0).toStdString(), GetMeasureText(1, "cup", 200));
    // The primary item cannot be removed; the cooked yield can.
    auto* remove = Find<QPushButton>(&page, "IDC_YIELDS_REMOVE");
    EXPECT_FALSE(remove->isEnabled());
    // The row chosen is a measure, but Remove acts on the yield above it: the food goes from two
    // properties to one, and the branch disappears from the tree.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(apples->GetPropertyCount(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// The pages that show the item's name show the name it has now once the
// window refreshes them (after Save As), not the one it opened with.
TEST_P(YieldsAndCostPages, PagesShowTheNameTheItemHasAfterARefresh)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    CIngredientYieldsPageXTP yields(false);
    CIngredientCostPageXTP cost(false);
    apples->SetName("Apples, raw, with skin");
    yields.SetBaseFood(apples.get());
    cost.SetBaseFood(apples.get());
    sheet = std::make_unique<mfc::CPropertySheet>("Edit");
    sheet->AddPage(&yields);
    sheet->AddPage(&cost);
    ASSERT_TRUE(sheet->Create());
    // With the cost page in front, the refresh below also has to work for the yields page behind
    // it.
    sheet->SetActivePage(&cost);
    auto* tree = Find<QTreeWidget>(&yields, "IDC_YIELDS_TREE");
    auto* list = Find<QTreeWidget>(&cost, "IDC_COST_LIST");
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Apples, raw, with skin"));
    // The name is changed on the food alone, so the pages still show the old one until they are
    // refreshed.
    apples->SetName("Orchard apples");
    for (CUlvoPropertyPageXTP* page : std::initializer_list<CUlvoPropertyPageXTP*>{&yields, &cost})
        EXPECT_TRUE(page->RefreshPage());
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Name: Orchard apples"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Orchard apples"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Orchard apples"));
    // The sheet points to both pages, which are local to this test, so it is taken down while they
    // still exist.
    sheet.reset();
}

TEST_P(YieldsAndCostPages, AddingAYieldRunsItsDialogAndCancelAddsNothing)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    CIngredientYieldsPageXTP page(false);
    Host(page, apples.get());
    int modified = 0;
    // Counts the reports of a change. A cancelled add must leave it at 0.
    page.m_onModified = [&modified] { ++modified; };
    std::string offered;
    {
        // Adding opens two dialogs in turn, the choice of a yield and then its percentages. The
        // first step accepts and the second cancels, so the chosen yield must not stay on the
        // food.
        DialogScript script({[&offered](mfc::CDialog& choose) {
                                 auto* list = Find<QListWidget>(&choose, "IDC_SELECT_LIST_ITEMS");
                                 offered = list->item(0)->text().toStdString();
                                 choose.OnOK();
                             },
                             [](mfc::CDialog&) {}});
        Click(&page, "IDC_YIELDS_ADD");
    }
    // Entry 0 of the yield table is passed over and entry 1 is the first one offered: a yield that
    // the food already has is not in the list.
    EXPECT_EQ(offered, vdk::GetYieldInfoAt(1).GetName());
    EXPECT_EQ(apples->GetPropertyCount(), 1);
    EXPECT_EQ(modified, 0);

    // OK is given without picking a row, so the list has to open with its first entry selected.
    DialogScript script({[](mfc::CDialog& choose) { choose.OnOK(); },
                         [](mfc::CDialog& edit) {
                             Type(&edit, "IDC_MEASURES_COOKED_YIELD", QStringLiteral("80"));
                             Type(&edit, "IDC_MEASURES_REFUSE", QStringLiteral("25"));
                             edit.OnOK();
                         }});
    Click(&page, "IDC_YIELDS_ADD");
    ASSERT_EQ(apples->GetPropertyCount(), 2);
    // 80 percent cooked with 25 percent refuse gives 80 * 0.75 = 60.
    EXPECT_DOUBLE_EQ(apples->GetPropertyAt(1)->GetCookedYield().GetEffectiveYieldPercent(), 60);
    // Only that a change was reported matters, not how many times.
    EXPECT_GT(modified, 0);
    auto* tree = Find<QTreeWidget>(&page, "IDC_YIELDS_TREE");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
}

TEST_P(YieldsAndCostPages, EditingWorksOnACopyThatOnlyOkGivesBack)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    // Taken before any editing, as the stored food decides how many measures there are.
    const int measures = apples->GetPropertyAt(0)->GetMeasureCount();
    CIngredientYieldsPageXTP page(false);
    Host(page, apples.get());
    {
        // The measures dialog removes from the yield it holds as soon as Remove is clicked. The
        // food stays as it was after a cancel only because the page gives the dialog a copy.
        DialogScript script({[](mfc::CDialog& edit) {
            Find<QListWidget>(&edit, "IDC_MEASURES_LIST")->setCurrentRow(0);
            Click(&edit, "IDC_MEASURES_REMOVE");
        }});
        Click(&page, "IDC_YIELDS_EDIT");
    }
    EXPECT_EQ(apples->GetPropertyAt(0)->GetMeasureCount(), measures);
    DialogScript script({[](mfc::CDialog& edit) {
        Find<QListWidget>(&edit, "IDC_MEASURES_LIST")->setCurrentRow(0);
        Click(&edit, "IDC_MEASURES_REMOVE");
        edit.OnOK();
    }});
    Click(&page, "IDC_YIELDS_EDIT");
    // The same removal followed by OK puts the copy back, so exactly one measure is gone.
    EXPECT_EQ(apples->GetPropertyAt(0)->GetMeasureCount(), measures - 1);
}

TEST_P(YieldsAndCostPages, MakersItemsAndRecipesOfferOnlyTheirMeasures)
{
    // Loaded without MakeUserItem, so it is still the maker's item.
    std::unique_ptr<CBaseFoodInterface> butter = stored.Load(kButter, 1);
    CIngredientYieldsPageXTP makers(false);
    Host(makers, butter.get());
    // Add and Remove are taken away altogether for such an item, while Edit stays, since its
    // measures can still be changed.
    EXPECT_TRUE(Find<QPushButton>(&makers, "IDC_YIELDS_ADD")->isHidden());
    EXPECT_TRUE(Find<QPushButton>(&makers, "IDC_YIELDS_REMOVE")->isHidden());
    EXPECT_FALSE(Find<QPushButton>(&makers, "IDC_YIELDS_EDIT")->isHidden());
    sheet.reset();

    std::unique_ptr<CRecipe> recipe = stored.Make("Tea cake", {{kFlour, 200}, {kSugar, 100}}, 50);
    CRecipeYieldsPageXTP measures(false);
    Host(measures, recipe.get());
    EXPECT_EQ(measures.GetCaption(), "Measures");
    EXPECT_TRUE(Find<QPushButton>(&measures, "IDC_YIELDS_ADD")->isHidden());
    EXPECT_TRUE(Find<QPushButton>(&measures, "IDC_YIELDS_REMOVE")->isHidden());
    // rfind with position 0 can only match at the start, so this checks how the text begins and
    // leaves the serving's weight open.
    EXPECT_EQ(Find<QLabel>(&measures, "IDC_YIELDS_SERVING")->text().toStdString().rfind("1 Serving = ", 0),
              0u);
    sheet.reset();

    // Passing true makes the page a preview, which hides even the Edit button that the same butter
    // had above.
    CIngredientYieldsPageXTP preview(true);
    Host(preview, butter.get());
    EXPECT_TRUE(Find<QPushButton>(&preview, "IDC_YIELDS_EDIT")->isHidden());
}

TEST_P(YieldsAndCostPages, ARecipeShowsItsCalculatedCostUntilAPriceOverridesIt)
{
    std::unique_ptr<CRecipe> recipe = stored.Make("Tea cake", {{kFlour, 200}, {kSugar, 100}}, 50);
    // Flour at 2.00 per kilogram, sugar at 1.50 per pound: priced items.
    for (auto [index, price, quantity, measure] : {std::tuple{0, 2.0, 1.0, 9}, std::tuple{1, 1.5, 1.0, 7}}) {
        // The price goes on the food held by the recipe's own item, which is where the calculation
        // finds it.
        CBaseFoodInterface* food = recipe->GetFoodlistItem(index)->GetFood();
        CCost cost;
        // Set takes quantity, measure and price, an order that differs from the tuple above, which
        // has the price first.
        cost.Set(quantity, measure, price);
        food->GetPropertyAt(0)->SetCost(cost);
    }
    CRecipeCostPageXTP page(false);
    Host(page, recipe.get());
    auto* list = Find<QTreeWidget>(&page, "IDC_COST_LIST");
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Status"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const double perServing = recipe->GetCostPerServing();
    // A cost of zero would mean that the prices did not reach the calculation, and the row
    // compared below would prove nothing.
    ASSERT_GT(perServing, 0);
    EXPECT_EQ(Row(list->topLevelItem(0)),
              (QStringList{QStringLiteral("Calculated: Active"),
                           QString::fromStdString(FormatNumberText(perServing, 2, false)),
                           QStringLiteral("1.00"), QStringLiteral("serving")}));
    EXPECT_EQ(Find<QLabel>(&page, "IDC_COST_LABEL")->text(), QStringLiteral("Tea cake"));

    // The step checks that a negative price disables OK before it enters a valid one, all within
    // the same dialog.
    DialogScript script({[](mfc::CDialog& edit) {
        EXPECT_EQ(Find<QLabel>(&edit, "IDC_EDIT_COST_YIELD_NAME")->text(), QStringLiteral("Primary Item"));
        Type(&edit, "IDC_EDIT_COST_PRICE", QStringLiteral("-5"));
        EXPECT_FALSE(Find<QPushButton>(&edit, "IDOK")->isEnabled());
        Type(&edit, "IDC_EDIT_COST_PRICE", QStringLiteral("0.75"));
        edit.OnOK();
    }});
    Click(&page, "IDC_COST_EDIT");
    // The entered price takes the first row as the active cost. The calculated one moves below it
    // and keeps its value, now marked inactive.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(Row(list->topLevelItem(0)),
              (QStringList{QStringLiteral("Overridden: Active"), QStringLiteral("0.75"),
                           QStringLiteral("1.00"), QStringLiteral("serving")}));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Calculated: Inactive"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString::fromStdString(FormatNumberText(perServing, 2, false)));
    // Only the active cost can be edited or removed.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(Find<QPushButton>(&page, "IDC_COST_EDIT")->isEnabled());
    // Goes back to the entered price, since Remove acts on the current row.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_TRUE(Find<QPushButton>(&page, "IDC_COST_REMOVE")->isEnabled());
    Click(&page, "IDC_COST_REMOVE");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // With the entered price gone, the calculated cost is active again without having been entered
    // anywhere.
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Calculated: Active"));
}

TEST_P(YieldsAndCostPages, ACalculatedCostNamesTheItemsItLeavesOut)
{
    // A negative value stands for no price. The empty CCost is then still written, so that a price
    // stored with the food does not remain.
    const auto price = [](CBaseFoodInterface* food, double value) {
        CCost cost;
        if (value >= 0)
            cost.Set(1.0, 9, value); // per kilogram
        food->GetPropertyAt(0)->SetCost(cost);
    };
    // A crust whose flour is priced and whose butter is not, in a tart of
    // flour (priced), sugar, apples and milk (none priced) and the crust.
    std::unique_ptr<CRecipe> crust = stored.Make("Crust", {{kFlour, 200}, {kButter, 100}}, 50);
    // The crust has to be saved before the tart is made, because the tart refers to it by its key,
    // negated to mark a recipe.
    std::unique_ptr<CBaseFoodInterface> savedCrust = stored.SaveAndLoad(*crust);
    ASSERT_NE(savedCrust, nullptr);
    std::unique_ptr<CRecipe> tart = stored.Make(
        "Tart", {{kFlour, 200}, {kSugar, 100}, {kApple, 300}, {kMilk, 50}, {-crust->GetKey(), 100}}, 100);
    // Only the flour at index 0 gets a price. The crust at index 4 is left out of the loop, as its
    // cost comes from its own items.
    for (int index = 0; index < 4; ++index)
        price(tart->GetFoodlistItem(index)->GetFood(), index == 0 ? 2.0 : -1);
    // The crust's items are reached through the tart, so the prices land on the foods that the
    // tart's calculation uses and not on the separate crust object above.
    CFoodlist* inner = tart->GetFoodlistItem(4)->GetFood()->GetFoodlist();
    ASSERT_NE(inner, nullptr);
    price(inner->GetFoodlistItem(0)->GetFood(), 2.0);
    price(inner->GetFoodlistItem(1)->GetFood(), -1);
    const std::string sugar = tart->GetFoodlistItem(1)->GetName();
    const std::string apples = tart->GetFoodlistItem(2)->GetName();
    const std::string milk = tart->GetFoodlistItem(3)->GetName();
    const std::string butter = inner->GetFoodlistItem(1)->GetName();
    // The names come in recipe order. An unpriced item inside a sub-recipe carries the name of
    // that recipe in front, and the crust itself is not listed.
    EXPECT_EQ(GetItemsWithoutCost(*tart),
              (std::vector<std::string>{sugar, apples, milk, "Crust: " + butter}));

    CRecipeCostPageXTP page(false);
    Host(page, tart.get());
    auto* list = Find<QTreeWidget>(&page, "IDC_COST_LIST");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Calculated: Active"));
    // A cost is shown even though items are missing from it, which is why the note has to say so.
    EXPECT_FALSE(list->topLevelItem(0)->text(1).isEmpty());
    auto* note = Find<QTextEdit>(&page, "CostNote");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    // The names are joined with semicolons. Food names such as "Apples, raw, with skin" contain
    // commas, which would not keep the items apart.
    EXPECT_EQ(note->toPlainText().toStdString(),
              "The calculated cost leaves out the items that have no cost: " + sugar + "; " + apples + "; " +
                  milk + "; Crust: " + butter + ".");
    // A picture is saved only if the variable names a folder. Without it the test runs the same
    // checks and writes nothing.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        sheet->grab().save(shots + QStringLiteral("/recipe-cost-items-without-cost.png"));

    // An entered price: the calculated cost below it still says what it
    // leaves out.
    DialogScript script({[](mfc::CDialog& edit) {
        Type(&edit, "IDC_EDIT_COST_PRICE", QStringLiteral("0.75"));
        edit.OnOK();
    }});
    // Entering a price makes the calculated cost inactive but leaves it on the page, so its note
    // has to stay too.
    Click(&page, "IDC_COST_EDIT");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Calculated: Inactive"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_NE(note->toPlainText().toStdString().find("Crust: " + butter), std::string::npos);

    // Every item priced: nothing is left out and nothing is said.
    Click(&page, "IDC_COST_REMOVE");
    // Starts at 1 because the flour at index 0 already has a price. The butter inside the crust is
    // priced separately below.
    for (int index = 1; index < 4; ++index)
        price(tart->GetFoodlistItem(index)->GetFood(), 1.0);
    price(inner->GetFoodlistItem(1)->GetFood(), 1.0);
    EXPECT_TRUE(GetItemsWithoutCost(*tart).empty());
    // The prices were set directly on the foods, which the page does not notice, so it has to be
    // filled again before the note is checked.
    page.FillRecords();
    EXPECT_TRUE(note->isHidden());
    // A price of the recipe's own leaves nothing out.
    CCost own;
    own.Set(1, kServing, 0.5);
    tart->GetPropertyAt(0)->SetCost(own);
    // The sugar loses its price again, so the empty result that follows can only come from the
    // recipe's own price.
    price(tart->GetFoodlistItem(1)->GetFood(), -1);
    EXPECT_TRUE(GetItemsWithoutCost(*tart).empty());
    tart->GetPropertyAt(0)->SetCost(CCost());
}

TEST_P(YieldsAndCostPages, TheNoteOfAFiftyItemRecipeReadsWholeFromItsFirstLineToItsLast)
{
    // Fifty items, none priced, each named apart.
    const int foods[] = {kFlour, kSugar, kApple, kMilk, kButter};
    std::vector<std::pair<int, double>> items;
    // Five foods are taken in turn, so each of them occurs ten times: index 0, 5, 10 and so on are
    // flour.
    for (int index = 0; index < 50; ++index)
        items.emplace_back(foods[index % 5], 10);
    std::unique_ptr<CRecipe> recipe = stored.Make("Fifty", items, 100);
    ASSERT_NE(recipe, nullptr);
    for (int index = 0; index < 50; ++index) {
        CBaseFoodInterface* food = recipe->GetFoodlistItem(index)->GetFood();
        // Removes any price stored with the food, so that all fifty items belong in the note.
        food->GetPropertyAt(0)->SetCost(CCost());
        // Since the foods repeat, a running number tells the items apart. It starts at 1 for index
        // 0, so the last one is 50.
        food->SetName("Ingredient number " + std::to_string(index + 1) + " of the long recipe");
    }
    const std::vector<std::string> names = GetItemsWithoutCost(*recipe);
    ASSERT_EQ(names.size(), 50U);

    CRecipeCostPageXTP page(false);
    Host(page, recipe.get());
    sheet->show();
    // Showing a window is asynchronous. Sizes and scroll ranges are only settled once it is really
    // on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    auto* note = Find<QTextEdit>(&page, "CostNote");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    // The expected text comes from the same helper function as the names' sentence, so this checks
    // that the whole note is in the widget, while the wording is checked with the tart above.
    EXPECT_EQ(note->toPlainText().toStdString(), CalculatedCostNote(names));
    // Inside the page, above its buttons.
    EXPECT_TRUE(page.rect().contains(note->geometry()));
    // The note must end at or above the top of the Edit button, however many names it holds.
    EXPECT_LE(note->geometry().bottom(), Find<QPushButton>(&page, "IDC_COST_EDIT")->geometry().top());
    // The first line shows whole; the rest scrolls into view down to the
    // last name.
    const QRect shown = note->viewport()->rect();
    QTextCursor cursor(note->document());
    cursor.movePosition(QTextCursor::Start);
    // A QTextCursor is a copy: moving it does nothing on screen until it is handed back to the
    // text box.
    note->setTextCursor(cursor);
    note->ensureCursorVisible();
    EXPECT_TRUE(shown.contains(note->cursorRect())) << "the first line is cut";
    // A maximum above 0 means that the text is taller than the visible part, so the note keeps its
    // height and scrolls.
    EXPECT_GT(note->verticalScrollBar()->maximum(), 0) << "the note takes the page instead of scrolling";
    // The end of the document is the end of the last name, so reaching it shows that no line is
    // out of reach.
    cursor.movePosition(QTextCursor::End);
    note->setTextCursor(cursor);
    note->ensureCursorVisible();
    EXPECT_TRUE(shown.contains(note->cursorRect())) << "the last name cannot be reached";
    // Back to the top, so that a picture shows the beginning of the note.
    note->verticalScrollBar()->setValue(0);
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        sheet->grab().save(shots + QStringLiteral("/recipe-cost-fifty-items-without-cost.png"));
}

TEST_P(YieldsAndCostPages, AnIngredientYieldWithoutCostShowsItsNameAndClearStartsDisabled)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    // Clears whatever price the stored apples have, so that the row starts with a name and three
    // empty cells.
    apples->GetPropertyAt(0)->SetCost(CCost());
    CIngredientCostPageXTP page(false);
    Host(page, apples.get());
    auto* list = Find<QTreeWidget>(&page, "IDC_COST_LIST");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(Row(list->topLevelItem(0)),
              (QStringList{QStringLiteral("Apples, raw, with skin"), QString(), QString(), QString()}));
    auto* clear = Find<QPushButton>(&page, "IDC_COST_REMOVE");
    EXPECT_EQ(clear->text(), QStringLiteral("Clear"));
    EXPECT_FALSE(clear->isEnabled());
    DialogScript script({[](mfc::CDialog& edit) {
        auto* measure = Find<QComboBox>(&edit, "IDC_EDIT_COST_MEASURE");
        measure->setCurrentIndex(measure->findData(7));
        Type(&edit, "IDC_EDIT_COST_PRICE", QStringLiteral("1.20"));
        // The amount is read as a fraction, so "1/2" is stored as 0.5, giving 1.20 for half a
        // pound.
        Type(&edit, "IDC_EDIT_COST_AMOUNT", QStringLiteral("1/2"));
        edit.OnOK();
    }});
    Click(&page, "IDC_COST_EDIT");
    // The cost is read from the food and not from the page, so this shows that OK wrote it
    // through.
    const CCost cost = apples->GetPropertyAt(0)->GetCost();
    EXPECT_DOUBLE_EQ(cost.GetCost(), 1.2);
    EXPECT_DOUBLE_EQ(cost.GetQuantity(), 0.5);
    EXPECT_EQ(cost.GetMeasureKey(), 7);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("pound"));
    // The row is still the selected one, so the button has to react to the new cost and not only
    // to a change of selection.
    EXPECT_TRUE(clear->isEnabled()) << "the selected row now holds a cost to clear";
    Click(&page, "IDC_COST_REMOVE");
    // Clearing empties the cost but keeps the row, since an ingredient's yield is listed with or
    // without a price.
    EXPECT_FALSE(apples->GetPropertyAt(0)->GetCost().HasCost());
    EXPECT_FALSE(clear->isEnabled());
}

// A page opened on a stored cost: its row is selected and "Clear" is offered
// at once, as Edit is (it stayed greyed until another click).
TEST_P(YieldsAndCostPages, AStoredCostCanBeClearedAsThePageOpens)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    CCost cost;
    // A price of 2.50 for one pound, set before the page is hosted, so that the page finds it on
    // opening.
    cost.Set(1, 7, 2.5);
    apples->GetPropertyAt(0)->SetCost(cost);
    ASSERT_TRUE(apples->GetPropertyAt(0)->GetCost().HasCost());
    CIngredientCostPageXTP page(false);
    Host(page, apples.get());
    EXPECT_TRUE(Find<QPushButton>(&page, "IDC_COST_EDIT")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(&page, "IDC_COST_REMOVE")->isEnabled());
}

TEST_P(YieldsAndCostPages, AFoodWithEveryYieldIsOfferedNoneAndOkAddsNothing)
{
    std::unique_ptr<CBaseFoodInterface> apples = UserApples();
    // Goes through the whole yield table, including entries the food may already have. The result
    // of AddProperty is therefore not checked.
    for (int i = 0; i < vdk::GetYieldInfoCount(); ++i) {
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(vdk::GetYieldInfoAt(i).GetKey());
        apples->AddProperty(yield);
    }
    // Counted after the loop instead of worked out from the table, so the comparison holds
    // whichever yields were accepted.
    const int yields = apples->GetPropertyCount();
    CIngredientYieldsPageXTP page(false);
    Host(page, apples.get());
    // Both start with values that the checks below reject, so a dialog that did not open makes the
    // test fail.
    int offered = -1;
    int chosen = 0;
    DialogScript script({[&](mfc::CDialog& dialog) {
        offered = Find<QListWidget>(&dialog, "IDC_SELECT_LIST_ITEMS")->count();
        // OK with an empty list must close without a choice. The script has no second step,
        // because no dialog for a yield's percentages may follow.
        dialog.OnOK();
        // Read after OnOK and inside the step, while the dialog is at hand. The cast to a
        // reference throws if another kind of dialog was opened.
        chosen = dynamic_cast<CSelectListItemDialog&>(dialog).GetSelectedData();
    }});
    Click(&page, "IDC_YIELDS_ADD");
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(apples->GetPropertyCount(), yields);
    // One title only: the list of yields was the single dialog that opened.
    EXPECT_EQ(script.titles, std::vector<std::string>{"Add Available Yields"});
}

KORVANA_ON_SQLITE(YieldsAndCostPages);

} // namespace
