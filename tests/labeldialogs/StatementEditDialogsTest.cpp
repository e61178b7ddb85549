// The statement editors, the shared and duplicate questions, the select
// dialog and the export choice, driven offscreen over a database with stored
// statements shared by foods.

#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/ExportStmtDialogs.h"
#include "labeldialogs/FoodStatementCommands.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/ISSelectDialog.h"
#include "labeldialogs/ISSharedDialogs.h"
#include "labeldialogs/StatementList.h"
#include "platform/mfc/WinApp.h"
#include "resources/resource.h"
#include "tests/labeldialogs/DialogDriving.h"
#include "tests/labeldialogs/StatementFixture.h"
#include "tests/support/ScopedProcedure.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

using namespace statement_test;

namespace {

// The tests of the food commands share one shape: put the rows in place, script what the user does
// in each dialog, call the command, then compare the food in memory with its row in the database.
class StatementDialogs : public StatementDatabase
{
protected:
    // A food of the fixture as a recipe holds it: its key and its statement.
    std::unique_ptr<CIngredient> FoodOf(long key, long statement)
    {
        auto food = std::make_unique<CIngredient>(static_cast<int>(key), 1, 1);
        // The statement is read from the database here, so a food has to be built after the test
        // has put its rows in place.
        food->SetIngredientStatementInfo(Stored(statement));
        return food;
    }
    // Gives one string per top-level row in display order, so comparing the result checks the
    // sorting as well as the contents.
    static std::vector<std::string> Column(QTreeWidget* list, int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(column).toStdString());
        return texts;
    }
};

// One answer to the shared question and the state it has to leave. textA is read through the key
// the edited food links to afterwards, textB from statement 10, so the two can differ only when
// the edited food got a key of its own.
struct SharedAnswer
{
    const char* button;
    bool changed;      // the food took a statement
    bool newKey;       // the edited food was given a statement of its own
    const char* textA; // what the edited food shows
    const char* textB; // what the other food's stored statement says
};

// Sauce A and Sauce B both link to statement 10, so OK in the editor leads to the shared question.
// Update One moves Sauce A to a new statement and leaves 10 alone, Update All rewrites 10 under
// both foods, and Cancel changes neither texts nor links.
TEST_P(StatementDialogs, EditingASharedStatementAsksAndEachAnswerLeavesTheFoodsSo)
{
    const SharedAnswer answers[] = {
        {"IDC_IS_UPDATE_ONE", true, true, "Tomatoes, basil", "Tomatoes, water, salt"},
        {"IDC_IS_UPDATE_ALL", true, false, "Tomatoes, basil", "Tomatoes, basil"},
        {"IDCANCEL", false, false, "Tomatoes, water, salt", "Tomatoes, water, salt"},
    };
    for (const SharedAnswer& answer : answers) {
        SCOPED_TRACE(answer.button);
        // Undoes the pass before. New statements get keys from 2000000 up, so this removes the one
        // Update One added and leaves the fixture's 10 to 40.
        conn_->Execute(L"DELETE FROM BaseFoodIngredientStatement WHERE IngStmtKey >= 2000000");
        // The Update All pass leaves "Tomatoes, basil" in statement 10; without this reset the
        // Cancel pass would find the wrong text.
        conn_->Execute(L"UPDATE BaseFoodIngredientStatement SET IngStmtText = ? WHERE IngStmtKey = ? AND "
                       L"LanguageEnum = 1",
                       {ado::Variant::FromString(L"Tomatoes, water, salt"), Int(kShared)});
        conn_->Execute(L"UPDATE BaseFoodName SET IngStmtKey = ? WHERE PrimaryKey IN (?, ?)",
                       {Int(kShared), Int(kSauceA), Int(kSauceB)});
        std::unique_ptr<CIngredient> sauceA = FoodOf(kSauceA, kShared);
        std::vector<std::string> sharedList;
        // The steps run in the order the dialogs open, the editor first and then the shared
        // question, which the check of the titles confirms.
        DialogScript script({
            [](mfc::CDialog& edit) {
                Type(edit, "IDC_IS_TEXT", QStringLiteral("Tomatoes, basil"));
                Click(edit, "IDOK");
            },
            [&](mfc::CDialog& shared) {
                sharedList = Column(Find<QTreeWidget>(shared, "IDC_IS_LIST"), 0);
                Click(shared, answer.button);
            },
        });
        const bool changed = EditFoodIngredientStatement(*sauceA, services_, nullptr);
        EXPECT_EQ(changed, answer.changed);
        EXPECT_EQ(script.titles,
                  (std::vector<std::string>{"Edit Ingredient Statement", "Ingredient Statement Shared"}));
        EXPECT_EQ(sharedList, std::vector<std::string>{"Sauce B"}) << "the other foods, by name";
        const long keyA = LinkOf(kSauceA);
        EXPECT_EQ(keyA != kShared, answer.newKey);
        EXPECT_EQ(sauceA->GetIngredientStatementKey(), keyA) << "the food and its row agree";
        EXPECT_EQ(Stored(keyA).GetStatementText(1), answer.textA);
        EXPECT_EQ(LinkOf(kSauceB), kShared) << "the other food keeps its link";
        EXPECT_EQ(Stored(kShared).GetStatementText(1), answer.textB);
        if (answer.newKey) {
            EXPECT_EQ(Stored(keyA).GetAltName(1), "Tomato sauce") << "the untouched texts carry over";
        }
    }
}

// Only the food in memory is emptied, its row still links to 30, and so the editor treats the
// typed statement as new. "tomato sauce" equals the names of 10 and 20 when case is ignored, which
// brings up the duplicate question. Choosing a row there links the soup to that statement instead
// of storing another.
TEST_P(StatementDialogs, ANewStatementLikeAStoredOneOffersIt)
{
    std::unique_ptr<CIngredient> soup = FoodOf(kSoup, kAlone);
    soup->SetIngredientStatementInfo(CIngredientStatementInfo());
    std::vector<std::string> similarNames;
    bool stayedOpen = false;
    DialogScript script({
        [](mfc::CDialog& edit) {
            Type(edit, "IDC_IS_ALT_NAME", QStringLiteral("tomato sauce"));
            Type(edit, "IDC_IS_TEXT", QStringLiteral("Typed by the user"));
            Click(edit, "IDOK");
        },
        [&](mfc::CDialog& duplicate) {
            auto* list = Find<QTreeWidget>(duplicate, "IDC_IS_LIST");
            similarNames = Column(list, 0);
            // Drops any selected row, so that Use Selected is pressed with nothing to use. A modal
            // result of -1 means the dialog has not been ended yet.
            list->clearSelection();
            Click(duplicate, "IDC_IS_USE_SELECTED");
            stayedOpen = duplicate.GetModalResult() == -1;
            // The names differ only in case, so the texts decide the order: "Tomatoes, sugar"
            // comes before "Tomatoes, water, salt". The first row is therefore statement 20.
            DoubleClick(list, list->topLevelItem(0));
        },
    });
    ASSERT_TRUE(EditFoodIngredientStatement(*soup, services_, nullptr));
    EXPECT_EQ(similarNames, (std::vector<std::string>{"TOMATO SAUCE", "Tomato sauce"}))
        << "same names, ordered by their texts";
    EXPECT_TRUE(stayedOpen) << "Use Selected without a row";
    EXPECT_EQ(LinkOf(kSoup), kSimilar);
    EXPECT_EQ(soup->GetIngredientStatementInfo().GetStatementText(1), "Tomatoes, sugar")
        << "the stored texts replace the typed ones";
    // The four are 10, 20, 30 and 40. Statement 30 still counts although the soup, its only food,
    // now links to 20.
    EXPECT_EQ(StatementCount(), 4) << "no statement was added";
}

// Name and text match nothing in the fixture, so no second dialog comes up and a script of one
// step is enough. The statement itself is written at once; that the food has no row to take the
// link must not be reported as an error.
TEST_P(StatementDialogs, ANewIngredientNotYetStoredTakesItsStatementWithoutAMessage)
{
    // A new ingredient has its key but no row yet: the statement it is
    // given is kept with it and stored when the ingredient is saved.
    constexpr long kNewFood = 2000099;
    auto food = std::make_unique<CIngredient>(static_cast<int>(kNewFood), 1, 1);
    food->SetIngredientStatementInfo(CIngredientStatementInfo());
    const int statements = StatementCount();
    DialogScript script({[](mfc::CDialog& edit) {
        Type(edit, "IDC_IS_ALT_NAME", QStringLiteral("Fresh pesto"));
        Type(edit, "IDC_IS_TEXT", QStringLiteral("Basil, olive oil, pine nuts"));
        Click(edit, "IDOK");
    }});
    messages_.clear();
    EXPECT_TRUE(EditFoodIngredientStatement(*food, services_, nullptr));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(StatementCount(), statements + 1);
    EXPECT_GT(food->GetIngredientStatementKey(), 0);
    EXPECT_EQ(food->GetIngredientStatementInfo().GetStatementText(1), "Basil, olive oil, pine nuts");
}

TEST_P(StatementDialogs, EditorTabsFollowTheLanguagesAndAnUnchangedOKSavesNothing)
{
    preferences_.ShowFrench = 0;
    preferences_.ShowSpanish = 1;
    // The second argument is the tab to start on, counted among the tabs shown. With French hidden
    // these are English and Spanish, so 1 means Spanish, which is language 3 in the database and
    // not language 2.
    CISEdit edit(Stored(kAlone), 1, services_);
    std::vector<std::string> tabs;
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* bar = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
        for (int i = 0; i < bar->count(); ++i)
            tabs.push_back(bar->tabText(i).toStdString());
        EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_IS_ALT_NAME")->text(), "") << "the first tab given: Spanish";
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Agua, puerros"));
        // Leaving the Spanish tab has to keep the text typed there, since it is no longer on
        // screen when OK is pressed. Both languages are checked in the database afterwards.
        bar->setCurrentIndex(0);
        EXPECT_EQ(Find<QPlainTextEdit>(dialog, "IDC_IS_TEXT")->toPlainText(), "Water, leeks");
        Click(dialog, "IDOK");
    }});
    ASSERT_EQ(edit.DoModal(), mfc::IDOK);
    EXPECT_EQ(tabs, (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_EQ(Stored(kAlone).GetStatementText(3), "Agua, puerros");
    EXPECT_EQ(Stored(kAlone).GetStatementText(1), "Water, leeks");

    // The row is deleted while the copy in memory keeps key 40. If OK saved without a change, the
    // row would come back; Stored gives key -1 when there is none.
    conn_->Execute(L"DELETE FROM BaseFoodIngredientStatement WHERE IngStmtKey = ?", {Int(kUnused)});
    CIngredientStatementInfo gone;
    gone.SetKey(kUnused);
    gone.SetLanguageData(1, true, "Old blend", "Spices");
    CISEdit unchanged(gone, 0, services_);
    // Set after the editor is built and still expected to count, because services_ points at these
    // preferences and the tabs are settled when the dialog opens.
    preferences_.ShowSpanish = 0;
    DialogScript untouched({[](mfc::CDialog& dialog) {
        EXPECT_FALSE(Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS")->isVisible()) << "one language: no tabs";
        Click(dialog, "IDOK");
    }});
    EXPECT_EQ(unchanged.DoModal(), mfc::IDOK);
    EXPECT_EQ(Stored(kUnused).GetKey(), -1) << "nothing was written";
}

// The dialogs are not handed the application, so they have to find the CWinApp made here, whose
// profile holds the placement under the dialog's own section.
TEST_P(StatementDialogs, EditorsOpenWhereTheUserLeftThem)
{
    ASSERT_EQ(mfc::AfxGetApp(), nullptr);
    mfc::CWinApp app;
    QSize firstSize;
    QSize reopenedSize;
    DialogScript first({[&](mfc::CDialog& dialog) {
        // Growing the window by 120 by 80 gives a size it did not open with, so an editor that
        // forgot its placement would fail the comparison. It closes with Cancel, so the placement
        // is kept without saving the statement.
        firstSize = dialog.size() + QSize(120, 80);
        dialog.resize(firstSize);
        Click(dialog, "IDCANCEL");
    }});
    CISEdit(Stored(kAlone), 0, services_).DoModal();
    DialogScript second({[&](mfc::CDialog& dialog) {
        reopenedSize = dialog.size();
        Click(dialog, "IDCANCEL");
    }});
    CISEdit(Stored(kAlone), 0, services_).DoModal();
    EXPECT_EQ(reopenedSize, firstSize);
    EXPECT_FALSE(app.GetProfileString("ISEdit", "Placement").empty());
    EXPECT_TRUE(app.GetProfileString("CISSelectDialog", "Placement").empty()) << "each dialog its own";
}

TEST_P(StatementDialogs, AFailedSaveKeepsTheEditorOpenWithTheReason)
{
    RecordMessages(mfc::IDOK);
    CIngredientStatementInfo statement = Stored(kAlone);
    // The editor now gets a null connection when it saves. The fixture's own helpers go through
    // conn_ and keep working.
    services_.openConnection = [] { return _ConnectionPtr(); };
    CISEdit edit(statement, 0, services_);
    int result = 0;
    DialogScript script({[&](mfc::CDialog& dialog) {
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Water"));
        Click(dialog, "IDOK");
        // Taken right after the click, while the dialog still runs. The script does not press
        // Cancel itself, so the IDCANCEL from DoModal also shows that OK never took effect.
        result = dialog.GetModalResult();
    }});
    EXPECT_EQ(edit.DoModal(), mfc::IDCANCEL);
    EXPECT_EQ(result, -1) << "still open after the failed save";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0], "");
}

TEST_P(StatementDialogs, SelectListsSortsChoosesAndRemovesOnlyUnusedStatements)
{
    // A second name equal to "Old blend" apart from case. The five statements then hold two pairs
    // that only their texts can put in order.
    Statement(50, 1, L"old blend", L"Allspice");
    preferences_.ShowFrench = 0;
    // Answers Yes from here on, in place of the fixture's OK, so that the confirmation lets the
    // removal go ahead.
    RecordMessages();
    CISSelectDialog select(CLongVector(), kAlone, services_);
    std::vector<std::string> captions;
    std::vector<std::string> names;
    std::vector<std::string> afterRemoval;
    int widthShare = 0;
    long selectedAtStart = -1;
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "IDC_IS_LIST");
        for (int i = 0; i < list->columnCount(); ++i)
            captions.push_back(list->headerItem()->text(i).toStdString());
        // The second column as a percentage of the first: widths of 100 and 300 give 300 * 100 /
        // 100 = 300. The max avoids a division by zero when the first column has no width.
        widthShare = list->columnWidth(1) * 100 / std::max(1, list->columnWidth(0));
        names = Column(list, 1);
        selectedAtStart = StatementRowKey(list->currentItem());
        // Remove the shared statement, an unused one and the other unused one.
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const long key = StatementRowKey(list->topLevelItem(i));
            // Both sauces link to statement 10, while no food links to 40 or 50. One confirmation
            // covers all three rows; 40 and 50 go, and 10 stays and brings up the "still in use"
            // message.
            list->topLevelItem(i)->setSelected(key == kShared || key == kUnused || key == 50);
        }
        Click(dialog, "IDC_IS_REMOVE");
        afterRemoval = Column(list, 0);
        // In Qt the selected rows and the current row are separate things, so both are cleared
        // before OK is pressed without a choice.
        list->clearSelection();
        list->setCurrentItem(nullptr);
        Click(dialog, "IDOK");
        EXPECT_EQ(dialog.GetModalResult(), -1) << "OK without a row stays open";
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
        Click(dialog, "IDOK");
    }});
    ASSERT_EQ(select.DoModal(), mfc::IDOK);
    EXPECT_EQ(captions, (std::vector<std::string>{"Alternate Name", "Ingredient Statement Text"}));
    EXPECT_EQ(widthShare, 300) << "a quarter and three quarters";
    EXPECT_EQ(names, (std::vector<std::string>{"Allspice", "Spices", "Water, leeks", "Tomatoes, sugar",
                                               "Tomatoes, water, salt"}))
        << "by name ignoring case, then by text";
    EXPECT_EQ(selectedAtStart, kAlone);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{
                  "This will permanently remove the items from the database.\nAre you sure you want to "
                  "delete these items?",
                  "Ingredient statement still in use"}));
    EXPECT_EQ(afterRemoval, (std::vector<std::string>{"Soup", "TOMATO SAUCE", "Tomato sauce"}));
    EXPECT_EQ(select.GetChosenKey(), kAlone);
}

// Takes one recipe through three runs of the editor: from the built statement to a typed one, back
// to the built one, then a change that is cancelled. Each run starts from what the one before left
// in the recipe, so their order matters.
TEST_P(StatementDialogs, RecipeEditorSwitchesBetweenBuiltAndStoredStatements)
{
    CRecipe recipe(static_cast<int>(kSoup), 1, CRecipe::kDataType);
    recipe.SetName("Leek soup");
    recipe.SetUseStaticIngredientStatement(false);
    // Starts as the opposite of the expected value, so a script step that never ran cannot pass
    // the check.
    bool okAtStart = true;
    std::string generatedName;
    DialogScript script({[&](mfc::CDialog& dialog) {
        okAtStart = Find<QAbstractButton>(dialog, "IDOK")->isEnabled();
        EXPECT_FALSE(Find<QLineEdit>(dialog, "IDC_IS_ALT_NAME")->isEnabled());
        Click(dialog, "IDC_IS_PROGRAM_GENERATED");
        EXPECT_TRUE(Find<QAbstractButton>(dialog, "IDOK")->isEnabled()) << "the box alone enables OK";
        generatedName = Find<QLineEdit>(dialog, "IDC_IS_ALT_NAME")->text().toStdString();
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Leeks, water, cream"));
        Click(dialog, "IDOK");
    }});
    CISEditRecipe edit(recipe, services_);
    ASSERT_EQ(edit.DoModal(), mfc::IDOK);
    EXPECT_FALSE(okAtStart);
    EXPECT_EQ(generatedName, "Leek soup") << "the recipe's name starts the typed statement";
    EXPECT_TRUE(recipe.GetUseStaticIngredientStatement());
    const long key = recipe.GetIngredientStatementKey();
    EXPECT_GE(key, 2000000);
    EXPECT_EQ(Stored(key).GetStatementText(1), "Leeks, water, cream");
    // Only one text was typed and the fixture leaves Spanish off, yet language 3 has to be stored
    // with the recipe's name too.
    EXPECT_EQ(Stored(key).GetAltName(3), "Leek soup") << "every language got the generated texts";

    DialogScript back({[](mfc::CDialog& dialog) {
        Click(dialog, "IDC_IS_PROGRAM_GENERATED");
        Click(dialog, "IDOK");
    }});
    CISEditRecipe again(recipe, services_);
    ASSERT_EQ(again.DoModal(), mfc::IDOK);
    EXPECT_FALSE(recipe.GetUseStaticIngredientStatement());
    EXPECT_EQ(recipe.GetIngredientStatementKey(), -1);

    // The box and the text are both changed before Cancel, so a dialog that wrote to the recipe
    // before OK would be caught.
    DialogScript cancelled({[](mfc::CDialog& dialog) {
        Click(dialog, "IDC_IS_PROGRAM_GENERATED");
        Type(dialog, "IDC_IS_TEXT", QStringLiteral("Never kept"));
        Click(dialog, "IDCANCEL");
    }});
    CISEditRecipe dropped(recipe, services_);
    EXPECT_EQ(dropped.DoModal(), mfc::IDCANCEL);
    EXPECT_FALSE(recipe.GetUseStaticIngredientStatement()) << "Cancel leaves the recipe as it was";
    EXPECT_EQ(recipe.GetIngredientStatementKey(), -1);
}

// The soup goes from statement 30 to 40 by selection and then to none. Clearing has to remove the
// link from the food and from its row, and to delete statement 40, which no other food uses.
TEST_P(StatementDialogs, SelectAndClearLinkTheFood)
{
    std::unique_ptr<CIngredient> soup = FoodOf(kSoup, kAlone);
    DialogScript script({[](mfc::CDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "IDC_IS_LIST");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (StatementRowKey(list->topLevelItem(i)) == kUnused) {
                DoubleClick(list, list->topLevelItem(i));
            }
        }
    }});
    ASSERT_TRUE(SelectFoodIngredientStatement(*soup, services_, nullptr));
    EXPECT_EQ(LinkOf(kSoup), kUnused);
    EXPECT_EQ(soup->GetIngredientStatementInfo().GetStatementText(1), "Spices");
    ASSERT_TRUE(ClearFoodIngredientStatement(*soup, services_, nullptr));
    EXPECT_EQ(LinkOf(kSoup), -1);
    EXPECT_EQ(soup->GetIngredientStatementKey(), -1);
    EXPECT_EQ(Stored(kUnused).GetKey(), -1) << "the statement no food uses any more is removed";
}

// Runs Edit and Clear on one food per case. A refusal has to mean one message, no dialog and no
// change to the food, its row or the statements. The shipped item is refused even with security
// off and a database answer of 2. With security off an answer of 0 does not bar a user's food, and
// a program answer wins over the database both ways: 1 over 2 refuses, 0 under 2 allows.
TEST_P(StatementDialogs, OnlyAnItemTheUserMayChangeIsRelinked)
{
    // One of the maker's shipped items shares statement 10 with the users' sauces.
    constexpr long kShipped = 1500;
    Food(kShipped, kShared, L"Shipped sauce");
    const ado::ProcedureDefinition* real =
        ado::ProcedureCatalogue::Instance().Find(L"sp_Security_GetItemPermission");
    ASSERT_NE(real, nullptr);
    constexpr long kFailed = -2; // the permission question fails
    struct Case
    {
        const char* name;
        long food;
        bool securityOn;
        long permission;   // what the database answers for the item
        int programAnswer; // the program's own answer; 0: none installed
        bool relinks;
        // Null for a refused case means that one message is expected but its wording is not
        // compared.
        const char* message;
    };
    // The food as a recipe holds it; the shipped one carries the maker's code.
    auto ShippedOrNot = [this](long key) {
        std::unique_ptr<CIngredient> food = FoodOf(key, kShared);
        food->SetName(key == kShipped ? "Shipped sauce" : "Sauce A");
        food->SetUlvoCode(key == kShipped ? 1 : 0);
        return food;
    };
    const Case cases[] = {
        {"shipped item", kShipped, false, 2, 0, false,
         "The ingredient statement of Shipped sauce cannot be changed: it is one of the shipped items, which "
         "every user shares."},
        {"security off", kSauceA, false, 0, 0, true, nullptr},
        {"no access", kSauceA, true, 0, 0, false, "You do not have access to modify this item."},
        {"read-only", kSauceA, true, 1, 0, false, "You do not have access to modify this item."},
        {"full access", kSauceA, true, 2, 0, true, nullptr},
        {"question failed", kSauceA, true, kFailed, 0, false, nullptr},
        {"program says read-only", kSauceA, true, 2, 1, false, "You do not have access to modify this item."},
        {"program says full access", kSauceA, true, 0, 2, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves at most one row in the table: none for the cases with security off, one enabled
        // row for the others.
        conn_->Execute(L"DELETE FROM USecurity");
        if (c.securityOn)
            conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                           {ado::Variant::FromBool(true), ado::Variant::FromI2(0)});
        conn_->Execute(L"UPDATE BaseFoodName SET IngStmtKey = ? WHERE PrimaryKey = ?",
                       {Int(kShared), Int(c.food)});
        // The copy keeps the rest of the real definition and changes only the body, which gives
        // the answer of this case.
        ado::ProcedureDefinition stand = *real;
        stand.body = [level = c.permission](ado::ProcedureCall& call) {
            // A procedure that gives no number is a failed question.
            call.SetOut(L"@intPermission", level == kFailed
                                               ? ado::Variant()
                                               : ado::Variant::FromI4(static_cast<std::int32_t>(level)));
            return std::shared_ptr<ado::Recordset>();
        };
        const korvana::test::ScopedProcedure scoped(stand);
        std::vector<long> asked;
        if (c.programAnswer != 0)
            services_.itemPermission = [&asked, answer = c.programAnswer](_ConnectionPtr, long key) {
                asked.push_back(key);
                return answer;
            };
        std::unique_ptr<CIngredient> food = ShippedOrNot(c.food);
        // Counted anew in each pass, because statements added by earlier passes may still be in
        // the table.
        const long statements = StatementCount();

        // Edit: a refused item opens no editor and writes no statement.
        DialogScript script({[](mfc::CDialog& edit) {
                                 Type(edit, "IDC_IS_TEXT", QStringLiteral("Tomatoes only"));
                                 Click(edit, "IDOK");
                             },
                             [](mfc::CDialog& shared) { Click(shared, "IDC_IS_UPDATE_ONE"); }});
        messages_.clear();
        EXPECT_EQ(EditFoodIngredientStatement(*food, services_, nullptr), c.relinks);
        EXPECT_EQ(script.titles.empty(), !c.relinks);
        // Update One gives the food a statement of its own, hence one more statement and a link
        // other than 10.
        EXPECT_EQ(StatementCount(), statements + (c.relinks ? 1 : 0));
        EXPECT_EQ(LinkOf(c.food) != kShared, c.relinks);
        EXPECT_EQ(food->GetIngredientStatementKey(), LinkOf(c.food)) << "the food and its row agree";
        if (c.relinks) {
            EXPECT_TRUE(messages_.empty()) << messages_.front();
        } else {
            ASSERT_EQ(messages_.size(), 1u);
            if (c.message != nullptr) {
                EXPECT_EQ(messages_.front(), c.message);
            }
        }

        // Clear: a refused item keeps its link and its statement.
        conn_->Execute(L"UPDATE BaseFoodName SET IngStmtKey = ? WHERE PrimaryKey = ?",
                       {Int(kShared), Int(c.food)});
        // The edit may have given the old object a new statement, so the food is built again;
        // Clear then starts from statement 10 in both the food and its row.
        food = ShippedOrNot(c.food);
        messages_.clear();
        EXPECT_EQ(ClearFoodIngredientStatement(*food, services_, nullptr), c.relinks);
        EXPECT_EQ(LinkOf(c.food), c.relinks ? -1 : kShared);
        EXPECT_EQ(food->GetIngredientStatementKey(), c.relinks ? -1 : kShared);
        EXPECT_EQ(messages_.size(), c.relinks ? 0u : 1u);
        if (c.programAnswer != 0) {
            // One entry comes from Edit and one from Clear, so each command asks once.
            EXPECT_EQ(asked, (std::vector<long>{c.food, c.food})) << "the program is asked about the item";
        }
        // The function holds a reference to asked, which ends with this pass, and would also
        // override the database in the next case.
        services_.itemPermission = {};
    }
    conn_->Execute(L"DELETE FROM USecurity");
    EXPECT_EQ(LinkOf(kSauceB), kShared) << "the other user of the statement is never touched";
    EXPECT_EQ(Stored(kShared).GetKey(), kShared) << "a statement another food uses stays";
}

// Both export dialogs share a base class and have to behave alike, so each case runs once for
// either kind. Here 0 is the file and 1 the clipboard: the third case opens with the file chosen,
// clicks the clipboard and ends with choice 1.
TEST_P(StatementDialogs, ExportChoiceStartsFromTheCallersTarget)
{
    struct Case
    {
        int start;
        const char* click; // nullptr: just OK
        bool ok;
        int expected;
        bool clipboardCheckedAtStart;
    };
    const Case cases[] = {
        {0, nullptr, true, 0, false},
        {1, nullptr, true, 1, true},
        {0, "IDC_EXPORT_TO_CLIPBOARD", true, 1, false},
        {1, "IDC_EXPORT_TO_FILE", true, 0, true},
        {0, "IDC_EXPORT_TO_CLIPBOARD", false, 0, false},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE(std::to_string(c.start) + (c.click ? c.click : "") + std::to_string(kind));
            std::unique_ptr<CExportStmtDialog> dialog;
            if (kind == 0)
                dialog = std::make_unique<CExportIngredientStmtDialog>(c.start);
            else
                dialog = std::make_unique<CExportAllergenStmtDialog>(c.start);
            bool clipboardAtStart = false;
            DialogScript script({[&](mfc::CDialog& d) {
                clipboardAtStart = Find<QRadioButton>(d, "IDC_EXPORT_TO_CLIPBOARD")->isChecked();
                if (c.click != nullptr)
                    Click(d, c.click);
                Click(d, c.ok ? "IDOK" : "IDCANCEL");
            }});
            EXPECT_EQ(dialog->DoModal(), c.ok ? mfc::IDOK : mfc::IDCANCEL);
            EXPECT_EQ(clipboardAtStart, c.clipboardCheckedAtStart);
            if (c.ok) {
                EXPECT_EQ(dialog->GetChoice(), c.expected);
            }
            EXPECT_EQ(script.titles, std::vector<std::string>{"Export"});
        }
    }
}

// TEST_P only defines the test bodies; this line gives them their parameter, so that they run on
// each backend.
KORVANA_ON_BOTH_BACKENDS(StatementDialogs);

} // namespace
