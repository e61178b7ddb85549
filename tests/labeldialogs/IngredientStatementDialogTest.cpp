// The ingredient statement dialog on a recipe of two foods sharing stored
// statements and a sub-recipe: the working copy, the panes, the styles of
// the sub-recipe, the item commands and the length limit.

#include "labeldialogs/IngredientStatementDialog.h"
#include "app/FileDialog.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "labeldialogs/StatementCommands.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WinApp.h"
#include "resources/resource.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/labeldialogs/DialogDriving.h"
#include "tests/labeldialogs/StatementFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

using namespace statement_test;

namespace {

// Drives the ingredient statement dialog, scripted step by step, on a recipe rebuilt in memory
// before each test. SetUp gives that recipe two foods and a sub-recipe, and the tests reach their
// rows through the three item keys below. Some tests go through RunIngredientStatement, which
// edits a working copy and reports OK or Cancel. Others construct the dialog directly, so that its
// panes can be read after DoModal and its edits land in the recipe itself. A derived fixture at
// the end sends the menu commands to the same recipe.
constexpr int kSauceItem = 2000701;
constexpr int kSoupItem = 2000702;
constexpr int kSubRecipeItem = 2000703;

class IngredientStatementDialogTest : public StatementDatabase
{
protected:
    // The base fixture goes first because the foods take their statement info from what it stored.
    // When it skips the test, nothing of the recipe is built and recipe_ stays null.
    void SetUp() override
    {
        StatementDatabase::SetUp();
        if (IsSkipped())
            return;
        // Installing returns the builder that was there before, which TearDown needs to put back.
        previousBuilder_ = InstallIngredientStatementBuilder();
        recipe_ = MakeRecipe(2000500, "Pasta bake");
        // The item key names the line in the recipe and the food key names the food on it. The two
        // are separate numbers, and the lookups in these tests go by the item key.
        AddFood(*recipe_, kSauceItem, kSauceA, "Sauce A", kShared, 60);
        AddFood(*recipe_, kSoupItem, kSoup, "Leek soup", kAlone, 30);
        auto sub = MakeRecipe(2000600, "Crumb topping");
        // Sauce B carries the same stored statement as Sauce A. Its 10 g are the whole topping,
        // and the recipe uses 10 g of the topping, so Sauce B comes to 10% of the 100 g recipe.
        AddFood(*sub, 2000801, kSauceB, "Sauce B", kShared, 10);
        std::unique_ptr<CFoodlistItem> item = recipe_->CreateFoodlistItem(std::move(sub));
        item->SetAmount(CMeasuredQuantity(10, foodlist_test::kGram));
        item->SetFoodlistItemKey(kSubRecipeItem);
        // Sub-recipe and recipe both start at style 1. The tests count their style changes from
        // this value.
        item->SetIngredientStatementStyle(1);
        recipe_->AddFoodlistItem(item, CFoodlist::kAppend, -1);
        recipe_->SetIngredientStatementStyle(1);
    }
    // The recipe is released while the statement builder and the database of the base fixture are
    // still in place; the base is torn down last.
    void TearDown() override
    {
        recipe_.reset();
        CRecipe::InstallIngredientStatementBuilder(previousBuilder_);
        StatementDatabase::TearDown();
    }
    // CreateLists comes before any food is added, so callers get a recipe whose food list is ready
    // for AddFood.
    static std::unique_ptr<CRecipe> MakeRecipe(int key, const std::string& name)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName(name);
        return recipe;
    }
    // Makes a food in memory under foodKey, gives it the stored statement's info and appends it as
    // a line weighing the given grams. The recipe owns the food through that line afterwards.
    void AddFood(CRecipe& recipe, int itemKey, long foodKey, const std::string& name, long statement,
                 double grams)
    {
        foodlist_test::StoredFood stored;
        stored.name = name;
        auto food = foodlist_test::MakeIngredient(static_cast<int>(foodKey), stored);
        food->SetIngredientStatementInfo(Stored(statement));
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        item->SetAmount(CMeasuredQuantity(grams, foodlist_test::kGram));
        item->SetFoodlistItemKey(itemKey);
        recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    // Returns a pointer into the recipe, which keeps ownership. The position in index is dropped.
    // Callers use the result without a null check, so the key has to be one SetUp gave out.
    CFoodlistItem* ItemOf(CRecipe& recipe, int key)
    {
        int index = -1;
        return recipe.FindFoodlistItem(key, index, true);
    }
    // The iterator visits a parent before its children, depth first, so the indexes are stable:
    // row 0 is the recipe, row 1 Sauce A, row 2 Leek soup, row 3 Crumb topping and row 4 Sauce B.
    static std::vector<std::string> Rows(QTreeWidget* pane, int column)
    {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(pane); *it != nullptr; ++it)
            texts.push_back((*it)->text(column).toStdString());
        return texts;
    }

    // Constructed with the fixture, so it is in place before SetUp states amounts in grams.
    // Declared ahead of recipe_, it is also destroyed after it.
    foodmodel_test::MeasureTableScope measures_;
    CRecipe::IngredientStatementBuilder previousBuilder_;
    std::unique_ptr<CRecipe> recipe_;
};

// Cancel runs first, then OK, with one script for both. On OK the sub-recipe's style goes from 1
// to 2, the recipe's from 1 to 3 and the setting from 1 to 0. On Cancel all three end at 1, though
// the setting was 0 while the dialog was open.
TEST_P(IngredientStatementDialogTest, OKKeepsTheCopysChangesAndCancelLeavesTheRecipe)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Styles and setting are put back to 1 on each pass, so the OK pass does not depend on
        // what the Cancel pass left behind.
        ItemOf(*recipe_, kSubRecipeItem)->SetIngredientStatementStyle(1);
        recipe_->SetIngredientStatementStyle(1);
        preferences_.IncludeIngredientStmtRecipeItems = 1;
        DialogScript script({[&](mfc::CDialog& dialog) {
            // A cast to a reference throws if another kind of dialog opens, so the script cannot
            // go on in the wrong window.
            auto& statements = dynamic_cast<CIngredientStatementDialog&>(dialog);
            ASSERT_TRUE(statements.SelectItemRow(kSubRecipeItem));
            statements.SetSelectedItemStyle(2);
            Click(dialog, "IDC_ISD_INCLUDE_ITEMS");
            EXPECT_EQ(preferences_.IncludeIngredientStmtRecipeItems, 0) << "stored at once";
            Click(dialog, ok ? "IDOK" : "IDCANCEL");
        }});
        EXPECT_EQ(RunIngredientStatement(*recipe_, services_, "Pasta bake"), ok);
        EXPECT_EQ(ItemOf(*recipe_, kSubRecipeItem)->GetIngredientStatementStyle(), ok ? 2 : 1);
        EXPECT_EQ(recipe_->GetIngredientStatementStyle(), ok ? 3 : 1) << "the dialog opens the copy Expanded";
        EXPECT_EQ(preferences_.IncludeIngredientStmtRecipeItems, ok ? 0 : 1) << "Cancel restores the setting";
    }
}

// Each shown language adds a name and a statement column to the two fixed ones: English and
// Spanish make 2 + 2 x 2 = 6 columns. With French switched off, neither the panes nor the text may
// hold it.
TEST_P(IngredientStatementDialogTest, PanesShowItemsWeightsAndTheStatementInTheShownLanguages)
{
    preferences_.ShowFrench = 0;
    preferences_.ShowSpanish = 1;
    CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
    // A step that does nothing is enough here. The dialog object outlives DoModal, so its panes
    // are read afterwards.
    DialogScript script({[](mfc::CDialog&) {}});
    dialog.DoModal();
    QTreeWidget* items = dialog.GetItemsPane();
    std::vector<std::string> captions;
    for (int i = 0; i < items->columnCount(); ++i)
        captions.push_back(items->headerItem()->text(i).toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Item Name", "% Weight", "English Name",
                                                  "English Statement", "Spanish Name", "Spanish Statement"}));
    EXPECT_EQ(Rows(items, 0),
              (std::vector<std::string>{"Pasta bake", "Sauce A", "Leek soup", "Crumb topping", "Sauce B"}));
    // Shares are of the whole recipe at every depth. Sauce B shows 10.00, its part of the pasta
    // bake, and not the 100% it makes up of the topping.
    EXPECT_EQ(Rows(items, 1), (std::vector<std::string>{"100.00", "60.00", "30.00", "10.00", "10.00"}));
    // Column 3 is the English statement and row 1 is Sauce A.
    EXPECT_EQ(Rows(items, 3)[1], "Tomatoes, water, salt");
    // Child 2 is the topping, after Sauce A and Leek soup. Its tool tip names style 1, while a
    // plain food such as child 0 has none.
    EXPECT_EQ(items->topLevelItem(0)->child(2)->toolTip(0), "Single Item") << "a sub-recipe shows its style";
    EXPECT_EQ(items->topLevelItem(0)->child(0)->toolTip(0), "");
    const std::vector<std::string> weights = Rows(dialog.GetWeightPane(), 0);
    ASSERT_FALSE(weights.empty());
    EXPECT_EQ(weights.front(), "60.000000") << "the heaviest first, a percent with six decimals";
    const std::string text = Find<QPlainTextEdit>(dialog, "IDC_ISD_TEXT")->toPlainText().toStdString();
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the English heading.
    EXPECT_EQ(text.rfind("INGREDIENTS: ", 0), 0u) << text;
    EXPECT_NE(text.find("\n\nINGREDIENTES: "), std::string::npos)
        << "English, a blank line, Spanish: " << text;
    EXPECT_EQ(text.find("INGRÉDIENTS"), std::string::npos) << text;
}

// The sub-recipe's mix weighs twice the 10 g the recipe uses of it (its
// raw mix, which loses half in cooking) and its ingredients mix into the
// recipe's list: the Recipe Items pane and the percent-weight list weigh on
// one basis, so an item shows one share in both, and each pane's parts add
// up to its whole.
TEST_P(IngredientStatementDialogTest, BothPanesWeighTheItemsAlikeAndAddUpToTheWhole)
{
    auto* topping = dynamic_cast<CRecipe*>(ItemOf(*recipe_, kSubRecipeItem)->GetFood());
    ASSERT_NE(topping, nullptr);
    // Sauce B now weighs 20 g inside the topping while the recipe still takes 10 g of the topping,
    // which gives the factor of two.
    topping->GetFoodlistItem(0)->SetAmountQuantity(20);
    // Style 2 is Merge All, which is what puts the topping's ingredients into the recipe's own
    // list.
    ItemOf(*recipe_, kSubRecipeItem)->SetIngredientStatementStyle(2);
    CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
    DialogScript script({[](mfc::CDialog&) {}});
    dialog.DoModal();
    QTreeWidget* items = dialog.GetItemsPane();
    QTreeWidget* weights = dialog.GetWeightPane();
    // The panes hold their columns in opposite order. The items pane has the name in column 0 and
    // the weight in column 1, the weight pane the reverse, so the weight is read from the column
    // that does not hold the name. Names are trimmed before they are compared, and -1 means no row
    // matched.
    const auto share = [](QTreeWidget* pane, int column, const QString& name) {
        for (QTreeWidgetItemIterator it(pane); *it != nullptr; ++it)
            if ((*it)->text(column).trimmed() == name)
                return (*it)->text(column == 0 ? 1 : 0).toDouble();
        return -1.0;
    };
    // The same food goes by its item name in one pane and by its statement text in the other. The
    // tolerance is the rounding of two decimals: 33.33 against 33.333333 differs by 0.0033, below
    // 0.005.
    EXPECT_NEAR(share(items, 0, QStringLiteral("Leek soup")),
                share(weights, 1, QStringLiteral("Soup Water, leeks")), 0.005);
    // Direct children of the recipe's row alone are added up. Sauce B sits one level deeper and is
    // already part of the topping's share, so adding it would count it twice.
    double itemsTotal = 0;
    for (int i = 0; i < items->topLevelItem(0)->childCount(); ++i)
        itemsTotal += items->topLevelItem(0)->child(i)->text(1).toDouble();
    double weightsTotal = 0;
    for (int i = 0; i < weights->topLevelItemCount(); ++i)
        weightsTotal += weights->topLevelItem(i)->text(0).toDouble();
    // Three children, each rounded by at most 0.005, can move the sum by 0.015. The weight list
    // has six decimals, so its sum is held to a much tighter bound.
    EXPECT_NEAR(itemsTotal, 100, 0.015) << testing::PrintToString(Rows(items, 1));
    EXPECT_NEAR(weightsTotal, 100, 1e-4) << testing::PrintToString(Rows(weights, 0));
}

// Every way the statement window puts its text out (Print, Export to a file,
// Export to the clipboard): a statement built from the foods that prints
// names they do not give in French (the soup's and the topping's
// descriptions under "INGRÉDIENTS: ") is marked under the statement, and
// each way asks once before it goes; No puts nothing out, Yes goes on. A
// statement the user typed in each language is neither marked nor asked.
TEST_P(IngredientStatementDialogTest, EveryWayOutAsksOnceWhenTheStatementIsMarked)
{
    mfc::CWinApp app; // the printer's settings, in memory
    preferences_.ShowFrench = 1;
    preferences_.IncludeIngredientStmtIngredientStmt = 1;
    // A Canadian label prints English and French: both are judged.
    recipe_->SetLabelOption(new CLabelOptionCanadaAdult);
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("statement.pdf"));
    const QString exported = folder.filePath(QStringLiteral("statement.txt"));
    // Takes the place of the print dialog and sends the page to a PDF file, so that the file's
    // existence shows whether printing went ahead. Both runners refer to local variables by
    // reference and are therefore taken out again before the test ends.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return mfc::IDOK;
    });
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(exported);
        return mfc::IDOK;
    });
    const QString clipboardBefore = QApplication::clipboard()->text();
    // A clipboard has no "file exists" to ask, so it is filled with a known text first; any other
    // text found later means something was exported.
    const QString marker = QStringLiteral("nothing exported yet");
    const struct
    {
        const char* name;
        const char* target; // the export dialog's choice, or none for Print
        const char* question;
        // Called after the dialog has closed, so it looks at the file or clipboard as that run
        // left it.
        std::function<bool()> wentOut;
    } ways[] = {
        {"Print", nullptr, "Print anyway?", [&] { return QFile::exists(printed); }},
        {"Export to File", "IDC_EXPORT_TO_FILE", "Export anyway?", [&] { return QFile::exists(exported); }},
        {"Export to Clipboard", "IDC_EXPORT_TO_CLIPBOARD", "Export anyway?",
         [&] { return QApplication::clipboard()->text() != marker; }},
    };
    // Three ways out, two kinds of statement and two answers make twelve runs of the dialog.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "typed in each language" : "built from the foods");
            // The typed statement is set in both cases. SetUseStaticIngredientStatement alone
            // decides whether it is used or the statement is built from the foods, so the built
            // case also shows that typed text lying unused does not silence the question.
            CIngredientStatementInfo own;
            own.SetLanguageData(1, true, "Pasta bake", "Pasta, tomato sauce, leeks");
            own.SetLanguageData(2, true, "Gratin", "P\u00e2tes, sauce tomate, poireaux");
            recipe_->SetIngredientStatementInfo(own);
            recipe_->SetUseStaticIngredientStatement(typed);
            for (const int answer : {mfc::IDNO, mfc::IDYES}) {
                SCOPED_TRACE(answer == mfc::IDYES ? "Yes" : "No");
                // Output from the run before has to go first, or a No after an earlier Yes would
                // find the old file and look as if it had exported. Removing a file that is not
                // there just returns false.
                QFile::remove(printed);
                QFile::remove(exported);
                QApplication::clipboard()->setText(marker);
                messages_.clear();
                RecordMessages(answer);
                // Copied out during the step, because RunIngredientStatement has destroyed the
                // dialog by the time the mark is checked.
                QString mark;
                // The first step belongs to the statement window. Its click on Print or Export
                // returns once that output is dealt with, and then Cancel closes the window. The
                // export ways add a second step, for the dialog where the target is chosen.
                std::vector<DialogScript::Step> steps{[&](mfc::CDialog& d) {
                    mark = dynamic_cast<CIngredientStatementDialog&>(d).GetStatementMark();
                    Click(d, way.target == nullptr ? "IDC_ISD_PRINT" : "IDC_ISD_EXPORT");
                    Click(d, "IDCANCEL");
                }};
                if (way.target != nullptr)
                    steps.push_back([&](mfc::CDialog& d) {
                        Click(d, way.target);
                        Click(d, "IDOK");
                    });
                DialogScript script(steps);
                RunIngredientStatement(*recipe_, services_, "Pasta bake");
                // With a typed statement the prepared answer is never asked for, so the text has
                // to go out on the No pass as well as on the Yes pass.
                if (typed) {
                    EXPECT_TRUE(mark.isEmpty()) << mark.toStdString();
                    EXPECT_EQ(messages_, std::vector<std::string>{});
                    EXPECT_TRUE(way.wentOut());
                    continue;
                }
                EXPECT_TRUE(mark.contains(QStringLiteral("French ingredient statement prints")))
                    << mark.toStdString();
                // Stops the test unless exactly one box came up, since the checks below read
                // messages_[0].
                ASSERT_EQ(messages_.size(), 1u);
                EXPECT_EQ(
                    messages_[0].rfind("The ingredient statement prints names its foods do not give:\n", 0),
                    0u)
                    << messages_[0];
                EXPECT_NE(messages_[0].find("\"Leek soup\""), std::string::npos) << messages_[0];
                // The question closes the message after a blank line, and its verb depends on the
                // way out: "Print anyway?" or "Export anyway?".
                EXPECT_NE(messages_[0].find(std::string("\n\n") + way.question), std::string::npos)
                    << messages_[0];
                EXPECT_EQ(way.wentOut(), answer == mfc::IDYES);
            }
        }
    }
    QApplication::clipboard()->setText(clipboardBefore);
    // An empty runner drops the lambda that refers to this test's local paths.
    mfc::SetPrintDialogRunner({});
    SetFileDialogRunner({});
}

// Works on the dialog object directly. The style read from recipe_ changes while the dialog is
// still open, which shows that the dialog edits the recipe it was given; the working copy in the
// first test comes from RunIngredientStatement.
TEST_P(IngredientStatementDialogTest, SubRecipeStylesCycleAndTheMenuMarksTheStyleByValue)
{
    CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
    std::vector<int> cycled;
    std::vector<std::string> checked;
    std::vector<bool> enabledForFood;
    DialogScript script({[&](mfc::CDialog&) {
        ASSERT_TRUE(dialog.SelectItemRow(kSubRecipeItem));
        // From style 1, four edits give 2, 3, 4 and then 1 again, so the fourth proves the wrap.
        for (int i = 0; i < 4; ++i) {
            dialog.EditSelectedItem();
            cycled.push_back(ItemOf(*recipe_, kSubRecipeItem)->GetIngredientStatementStyle());
        }
        dialog.SetSelectedItemStyle(2);
        // The caller owns the menu that BuildItemMenu returns. It is built after the style is set,
        // so its check mark shows style 2.
        std::unique_ptr<QMenu> menu(dialog.BuildItemMenu());
        for (QAction* action : menu->actions()) {
            if (action->isChecked())
                checked.push_back(action->text().toStdString());
        }
        ASSERT_TRUE(dialog.SelectItemRow(kSoupItem));
        std::unique_ptr<QMenu> foodMenu(dialog.BuildItemMenu());
        for (QAction* action : foodMenu->actions()) {
            // Being checkable picks the four style entries out from the other commands in the
            // menu. They stay in a food's menu but are disabled.
            if (action->isCheckable())
                enabledForFood.push_back(action->isEnabled());
        }
    }});
    dialog.DoModal();
    EXPECT_EQ(cycled, (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(checked, std::vector<std::string>{"&Merge All"});
    EXPECT_EQ(enabledForFood, (std::vector<bool>{false, false, false, false}))
        << "styles are for sub-recipes";
    // The mapping from command to style is tested on its own, without a dialog: Expanded is 3, the
    // style the first test finds on the recipe after OK, and Merge All is 2.
    EXPECT_EQ(CIngredientStatementDialog::StyleOfCommand(CIngredientStatementDialog::kExpanded), 3);
    EXPECT_EQ(CIngredientStatementDialog::StyleOfCommand(CIngredientStatementDialog::kMergeAll), 2);
}

// From style 1 the double click gives 2 and the click on the picture 3. The last click, further
// right on the name, leaves it at 3.
TEST_P(IngredientStatementDialogTest, ADoubleClickOrAClickOnItsPictureCyclesASubRecipesStyle)
{
    CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
    std::vector<int> styles;
    DialogScript script({[&](mfc::CDialog&) {
        QTreeWidget* items = dialog.GetItemsPane();
        // Looks the row up again before every use, so the test does not rely on a row item
        // surviving a change of style.
        const auto subRecipeRow = [&] {
            dialog.SelectItemRow(kSubRecipeItem);
            return items->currentItem();
        };
        DoubleClick(items, subRecipeRow());
        styles.push_back(ItemOf(*recipe_, kSubRecipeItem)->GetIngredientStatementStyle());
        // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not
        // to the tree. At 8 pixels from the left edge the click meets the picture, at 60 the name.
        const QRect cell = items->visualItemRect(subRecipeRow());
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
        styles.push_back(ItemOf(*recipe_, kSubRecipeItem)->GetIngredientStatementStyle());
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 60, cell.center().y()));
        styles.push_back(ItemOf(*recipe_, kSubRecipeItem)->GetIngredientStatementStyle());
    }});
    dialog.DoModal();
    EXPECT_EQ(styles, (std::vector<int>{2, 3, 3})) << "a click on the name itself changes nothing";
}

// Three dialogs are open inside one another, with one step for each. EditSelectedItem in the first
// step opens the edit dialog, whose OK leads to the choice about the shared statement. Once both
// have closed, the first step goes on and clears the soup.
TEST_P(IngredientStatementDialogTest, EditingAnItemsSharedStatementUpdatesEveryItemThatShowsIt)
{
    CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
    std::string subRecipeText;
    DialogScript script({
        [&](mfc::CDialog&) {
            ASSERT_TRUE(dialog.SelectItemRow(kSauceItem));
            dialog.EditSelectedItem();
            subRecipeText = Rows(dialog.GetItemsPane(), 3)[1];
            dialog.SelectItemRow(kSoupItem);
            dialog.ClearSelectedItem();
        },
        [](mfc::CDialog& edit) {
            Type(edit, "IDC_IS_TEXT", QStringLiteral("Tomatoes, basil"));
            Click(edit, "IDOK");
        },
        [](mfc::CDialog& shared) { Click(shared, "IDC_IS_UPDATE_ALL"); },
    });
    dialog.DoModal();
    EXPECT_EQ(subRecipeText, "Tomatoes, basil");
    // Asked for again after the dialog has run, this shows that the new text reached the shared
    // statement itself and not just the rows on screen.
    EXPECT_EQ(Stored(kShared).GetStatementText(1), "Tomatoes, basil");
    EXPECT_EQ(LinkOf(kSoup), -1) << "Clear unlinks the food";
    // The unlinking has to show in the food object the recipe holds as well as in the stored link;
    // both use -1 for no statement.
    EXPECT_EQ(ItemOf(*recipe_, kSoupItem)->GetFood()->GetIngredientStatementKey(), -1);
}

// Tests both sides of the boundary: 7962 letters close the dialog with OK, and 7963 leave it open
// with one message. The message speaks of 8000 characters, 38 more than the longest text accepted
// here.
TEST_P(IngredientStatementDialogTest, AStatementOfTheLongestLengthIsAcceptedAndOneMoreIsRefused)
{
    RecordMessages(mfc::IDOK);
    for (const std::size_t length : {std::size_t{7962}, std::size_t{7963}}) {
        SCOPED_TRACE(length);
        messages_.clear();
        CIngredientStatementInfo statement;
        statement.SetLanguageData(3, true, "", std::string(length, 'a'));
        recipe_->SetIngredientStatementInfo(statement);
        CIngredientStatementDialog dialog(*recipe_, services_, "Pasta bake");
        int result = 0;
        DialogScript script({[&](mfc::CDialog& d) {
            Click(d, "IDOK");
            // Read inside the step, straight after the click. A refused OK sets no result, and the
            // value is then still -1.
            result = d.GetModalResult();
        }});
        dialog.DoModal();
        EXPECT_EQ(result, length == 7962 ? mfc::IDOK : -1);
        EXPECT_EQ(messages_.size(), length == 7962 ? 0u : 1u);
        if (!messages_.empty()) {
            EXPECT_EQ(messages_[0], "Ingredient statement exceeds the maximum length of 8000 characters");
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(IngredientStatementDialogTest);

} // namespace

namespace {

// The menu commands: greyed without an active recipe; run on the active
// recipe's working copy, telling its document when OK changed it.
class StatementCommandsTest : public IngredientStatementDialogTest
{
protected:
    // The source is cleared before the base fixture frees recipe_, because it hands out a raw
    // pointer to that recipe and counts in a local variable of the test.
    void TearDown() override
    {
        CStatementCommands::SetActiveRecipeSource({});
        IngredientStatementDialogTest::TearDown();
    }
    // Asks for the command's state the way a menu does before it opens. The update has to be
    // handled even when the answer is "disabled"; an unhandled command fails the check.
    bool Enabled(CStatementCommands& commands, int id)
    {
        mfc::CCmdUI ui(id);
        EXPECT_TRUE(commands.OnCmdMsg(id, mfc::CmdMsg::Update, &ui));
        return ui.IsEnabled();
    }
};

TEST_P(StatementCommandsTest, CommandsRunOnTheActiveRecipeAndMarkItModifiedOnOK)
{
    CStatementCommands commands(services_);
    EXPECT_FALSE(Enabled(commands, ID_INGREDIENT_STATEMENT));
    EXPECT_FALSE(Enabled(commands, ID_ALLERGEN_STATEMENT));
    int modified = 0;
    // Runs whenever a command asks for the active recipe. The pointer is lent, the fixture keeps
    // ownership, and the callback is how a command reports a change.
    CStatementCommands::SetActiveRecipeSource([&] {
        return CActiveRecipe{recipe_.get(), "Pasta bake", [&] { ++modified; }, nullptr};
    });
    EXPECT_TRUE(Enabled(commands, ID_INGREDIENT_STATEMENT));
    EXPECT_TRUE(Enabled(commands, ID_ALLERGEN_STATEMENT));
    for (const char* button : {"IDCANCEL", "IDOK"}) {
        SCOPED_TRACE(button);
        DialogScript script({[&](mfc::CDialog& dialog) { Click(dialog, button); }});
        // Execute returns after the dialog has closed, so the titles are complete when they are
        // compared. The script is new on each pass and therefore lists one title.
        commands.OnCmdMsg(ID_INGREDIENT_STATEMENT, mfc::CmdMsg::Execute, nullptr);
        EXPECT_EQ(script.titles, std::vector<std::string>{"Ingredient Statement"});
    }
    // The counter runs across both passes: Cancel leaves it at 0 and OK raises it to 1.
    EXPECT_EQ(modified, 1) << "only OK changes the document";
}

// Parameterised tests are instantiated per suite, so the instantiation of the base fixture does
// not reach this derived one. Without these lines its test would not run.
INSTANTIATE_TEST_SUITE_P(Backends, StatementCommandsTest,
                         ::testing::Values(korvana::test::Backend::SQLite,
                                           korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
