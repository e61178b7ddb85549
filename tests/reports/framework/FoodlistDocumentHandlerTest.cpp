// The item editing of a recipe document on both backends: items added,
// inserted, modified (in place, Cancel changing nothing) and deleted through
// the real modify dialog; items of a sub-recipe offered to open instead; a
// recipe appended scaled to an amount; and a recipe refused inside itself,
// directly or through a sub-recipe.
#include "reports/framework/FoodlistDocumentReportHandler.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// The measure key that ModifyReplacesInPlaceAndCancelChangesNothing expects on the milk after
// typing "c" in the measure box.
constexpr int kCup = 3;

TEST(FoodlistDocumentHandler, QuickSearchModeFollowsTheText)
{
    const struct
    {
        // Twelve digits, or digits ending in a star, give mode 8. A short run of digits, or digits
        // joined by a comma, gives 10. Everything else gives 9, so "1.5" counts as text although
        // "1,5" does not.
        const char* text;
        int mode;
    } cases[] = {{"036000291452", 8}, {"03600*", 8}, {"12345", 10}, {"1,5", 10}, {"1.5", 9}, {"apple", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(CFoodlistDocumentReportHandler::QuickSearchMode(c.text), c.mode) << c.text;
}

// The recipe document's handler over a loaded recipe.
class RecipeHandler : public CFoodlistDocumentReportHandler
{
public:
    // Keeps only a reference, so the recipe must outlive the handler. The fixture resets the
    // handler before it replaces or frees the loaded recipe.
    explicit RecipeHandler(CBaseFoodInterface& recipe) : recipe_(recipe) {}
    CFoodlist* GetFoodlist() override { return recipe_.GetFoodlist(); }
    CFoodlistItemFactory* GetItemFactory() override { return &recipe_.GetFoodlist()->GetItemFactory(); }

private:
    CBaseFoodInterface& recipe_;
};

// Sets up a stored recipe with a sub-recipe inside it and scripts the user around it: choices,
// dialog edits and message box answers come from queues and fields that a test fills before it
// calls the handler. What the handler did is then read from the counters, the recorded messages
// and the list itself.
class FoodlistDocumentItems : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before a connection is opened.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // A topping (butter 50 g, sugar 20 g, servings of 35 g) inside the
        // document's recipe, and an outer recipe that holds the document's.
        std::unique_ptr<CRecipe> topping = stored.Make("Butter topping", {{kButter, 50}, {kSugar, 20}}, 35);
        // The topping is saved first because the next recipe needs its key. Recipes refer to one
        // another by negated key, as in {-toppingKey, 30}, while the loaded item reports the
        // positive key.
        std::unique_ptr<CBaseFoodInterface> savedTopping = stored.SaveAndLoad(*topping);
        ASSERT_NE(savedTopping, nullptr);
        toppingKey = savedTopping->GetKey();
        std::unique_ptr<CRecipe> recipe =
            stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}, {-toppingKey, 30}}, 175);
        loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        // Stops here if an ingredient was lost, since the tests address the items by fixed index:
        // 0 apple, 1 milk, 2 topping.
        ASSERT_EQ(List().GetFoodlistItemCount(), 3);
        std::unique_ptr<CRecipe> outer = stored.Make("Outer", {{kFlour, 10}, {-loaded->GetKey(), 30}}, 40);
        std::unique_ptr<CBaseFoodInterface> savedOuter = stored.SaveAndLoad(*outer);
        ASSERT_NE(savedOuter, nullptr);
        outerKey = savedOuter->GetKey();

        handler = std::make_unique<RecipeHandler>(*loaded);
        handler->SetConnection(stored.conn);
        handler->SetRefresh([this] { ++refreshes; });
        // Stands in for the food selection. Each call takes the next pick, and an empty queue acts
        // as the user leaving without a choice, which is what ends a command that keeps returning
        // to the selection.
        handler->SetSelector(
            [this](const std::string&, const CSelectionCriteria& criteria, CItemKey& chosen) {
                // Recorded before the queue is checked, so a search that ends without a choice
                // still leaves its mode behind.
                modes.push_back(criteria.GetMode());
                if (picks.empty())
                    return false;
                chosen = picks.front();
                picks.pop_front();
                return true;
            });
        // Reads the answer field at the time of each call, so a test can change the reply between
        // two commands.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            // Makes an empty queue mean that no dialog may open. The assertion returns from this
            // lambda only, so the test goes on with the failure recorded.
            ASSERT_FALSE(edits.empty()) << "an unexpected dialog";
            auto edit = edits.front();
            edits.pop_front();
            // The cast is to a reference, so a dialog of another type throws std::bad_cast instead
            // of being edited by mistake.
            edit(dynamic_cast<CModifyFoodlistItemDialog&>(dialog));
        });
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message); });
    }
    // The global hooks capture this fixture, so they are cleared before anything they use is
    // destroyed. The handler goes before the recipe it refers to, and the database closes after
    // both. It also runs after a skipped SetUp, when the pointers are still null.
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        handler.reset();
        loaded.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    // Looks the list up through the loaded recipe on every call, so it stays right when a test
    // loads the recipe again.
    CFoodlist& List() { return *loaded->GetFoodlist(); }
    // The index must name an existing item, because the result is dereferenced unchecked.
    CFoodlistItem& Item(int index) { return *List().GetFoodlistItem(index); }
    std::vector<int> Keys()
    {
        std::vector<int> keys;
        for (int i = 0; i < List().GetFoodlistItemCount(); ++i)
            keys.push_back(Item(i).GetKey());
        return keys;
    }

    // A modify-dialog step: types the quantity and picks the measure by its
    // first letter, then OK; or cancels.
    static std::function<void(CModifyFoodlistItemDialog&)> Enter(const char* quantity, char measure)
    {
        // Copies the pointer and not the text, so the quantity must live until the dialog runs;
        // the tests pass string literals.
        return [quantity, measure](CModifyFoodlistItemDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
            // Key clicks add to what the box already holds, so the old quantity is cleared first.
            edit->clear();
            QTest::keyClicks(edit, quantity);
            auto* measureEdit = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
            measureEdit->clear();
            QTest::keyClicks(measureEdit, std::string(1, measure).c_str());
            dialog.OnOK();
        };
    }
    static void Cancel(CModifyFoodlistItemDialog& dialog) { dialog.OnCancel(); }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
    std::unique_ptr<RecipeHandler> handler;
    int toppingKey = 0;
    int outerKey = 0;
    int refreshes = 0;
    // Picks and edits are used up from the front, one per selection or dialog. Tests assign the
    // whole queue, which also drops anything left from an earlier step.
    std::deque<CItemKey> picks;
    std::deque<std::function<void(CModifyFoodlistItemDialog&)>> edits;
    std::vector<int> modes;
    std::vector<std::string> messages;
    std::vector<CErrorMessage> errors;
    int answer = mfc::IDYES;
};

TEST_P(FoodlistDocumentItems, InsertModeFollowsTheParentAndPosition)
{
    std::unique_ptr<CFoodlistItem> fresh = List().CreateNewFoodlistItem();
    ASSERT_NE(fresh, nullptr);
    const struct
    {
        int parentKey;
        int position;
        int mode;
        // With parent key 0 the position decides: negative appends and is normalised, so -7 comes
        // back as -1, while 0 or more inserts there. A nonzero parent key means replace, whatever
        // the position, which is left as it was.
        int positionAfter;
    } cases[] = {{0, -1, CFoodlist::kAppend, -1},  {0, -7, CFoodlist::kAppend, -1},
                 {0, 0, CFoodlist::kInsert, 0},    {0, 2, CFoodlist::kInsert, 2},
                 {5, -1, CFoodlist::kReplace, -1}, {5, 2, CFoodlist::kReplace, 2}};
    for (const auto& c : cases) {
        fresh->SetParentKey(c.parentKey);
        // The position is both input and output, so each case works on a copy.
        int position = c.position;
        int mode = -1;
        CFoodlistDocumentReportHandler::GetInsertMode(*fresh, position, mode);
        EXPECT_EQ(mode, c.mode) << c.parentKey << " " << c.position;
        EXPECT_EQ(position, c.positionAfter) << c.parentKey << " " << c.position;
    }
}

TEST_P(FoodlistDocumentItems, AddReturnsToTheChoiceAfterCancelAndAppendsTheEditedItem)
{
    // Nothing chosen: nothing added, the document untouched.
    EXPECT_EQ(handler->AddItemCommand("Add Item"), nullptr);
    EXPECT_FALSE(handler->IsModified());
    EXPECT_EQ(refreshes, 0);

    // The almonds are picked and their dialog cancelled, which leads back to the selection; the
    // broccoli is picked next and accepted. Both queues advance together.
    picks = {CItemKey(kAlmonds, 1, 1), CItemKey(kBroccoli, 1, 1)};
    edits = {Cancel, Enter("1 1/2", 'o')};
    CFoodlistItem* added = handler->AddItemCommand("Add Item");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Keys(), (std::vector<int>{kApple, kMilk, toppingKey, kBroccoli}))
        << "the cancelled almonds are not";
    // The returned pointer is the item held by the list, not a temporary used for editing.
    EXPECT_EQ(added, &Item(3));
    EXPECT_EQ(added->GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(added->GetAmountMeasureKey(), 6) << "ounce";
    EXPECT_EQ(added->GetParentKey(), loaded->GetKey());
    EXPECT_TRUE(handler->IsModified());
    EXPECT_EQ(refreshes, 1);

    // Quick search: the mode follows the text.
    modes.clear();
    // No picks remain, so each search ends at the selection and adds nothing; only its mode is of
    // interest.
    handler->QuickSearchAdd("036000291452");
    handler->QuickSearchAdd("1234");
    handler->QuickSearchAdd("apple");
    EXPECT_EQ(modes, (std::vector<int>{8, 10, 9}));
    EXPECT_TRUE(errors.empty());
}

TEST_P(FoodlistDocumentItems, ARecipeIsRefusedInsideItself)
{
    const std::string refused = "You are attempting to add a recipe to itself which is not allowed.";
    // Directly, then through the outer recipe that holds it; each refusal
    // returns to the choice, which the user then leaves.
    picks = {CItemKey(loaded->GetKey(), 1, 2), CItemKey(outerKey, 1, 2)};
    EXPECT_EQ(handler->AddItemCommand("Add Item"), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(List().GetFoodlistItemCount(), 3);
    EXPECT_FALSE(handler->IsModified());

    // Appending the outer recipe appends its flour, then stops at the
    // document's own recipe; what was appended is kept and refreshed.
    messages.clear();
    handler->SetRecipeSelector([this](const std::string&, const CSelectionCriteria&, CItemKey& chosen) {
        chosen = CItemKey(outerKey, 1, 2);
        return true;
    });
    edits = {[](CModifyFoodlistItemDialog& dialog) { dialog.OnOK(); }};
    // The result counts the items appended: 1 for the flour, with the refused recipe left out.
    EXPECT_EQ(handler->AppendRecipe(), 1);
    EXPECT_EQ(Keys(), (std::vector<int>{kApple, kMilk, toppingKey, kFlour}));
    EXPECT_EQ(messages, (std::vector<std::string>{refused}));
    EXPECT_TRUE(handler->IsModified());
    EXPECT_EQ(refreshes, 1);
}

TEST_P(FoodlistDocumentItems, ModifyReplacesInPlaceAndCancelChangesNothing)
{
    CFoodlistItem* milk = &Item(1);
    // Saved before the edit, to show that the edited line keeps its item key. After the accepted
    // edit the item is fetched again by index, as the old object may have been replaced.
    const int itemKey = milk->GetFoodlistItemKey();
    edits = {Cancel};
    EXPECT_FALSE(handler->ModifySelectedItem(*milk));
    EXPECT_EQ(&Item(1), milk) << "the same item object";
    EXPECT_DOUBLE_EQ(milk->GetAmountQuantity().GetValue(), 120);
    EXPECT_FALSE(handler->IsModified());

    edits = {Enter("1 1/2", 'c')};
    EXPECT_TRUE(handler->ModifySelectedItem(*milk));
    EXPECT_EQ(Keys(), (std::vector<int>{kApple, kMilk, toppingKey}));
    EXPECT_EQ(Item(1).GetFoodlistItemKey(), itemKey);
    EXPECT_EQ(Item(1).GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(Item(1).GetAmountMeasureKey(), kCup);
    EXPECT_EQ(refreshes, 1);

    // Insert before the milk.
    picks = {CItemKey(kAlmonds, 1, 1)};
    edits = {Enter("10", 'g')};
    // The milk at index 1 marks the place: the almonds take index 1 and the milk moves to 2.
    CFoodlistItem* inserted = handler->InsertItemCommand(Item(1), "Insert Item");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(Keys(), (std::vector<int>{kApple, kAlmonds, kMilk, toppingKey}));
    EXPECT_EQ(refreshes, 2);
}

TEST_P(FoodlistDocumentItems, ItemsOfASubRecipeOfferToOpenIt)
{
    CFoodlist* topping = Item(2).GetFood()->GetFoodlist();
    ASSERT_NE(topping, nullptr);
    // This item belongs to the topping's own list and not to the document's, which is what makes
    // the handler offer to open the topping.
    CFoodlistItem& butter = *topping->GetFoodlistItem(0);
    std::vector<int> opened;
    handler->SetOpener([&](const CItemKey& key) {
        opened.push_back(key.GetKey());
        return true;
    });
    const std::string offer =
        "Items from Butter topping cannot be edited from this view. Do you want to open "
        "Butter topping so you can edit this item?";
    // Declining leaves both commands without effect, and the opener is not called.
    answer = mfc::IDNO;
    EXPECT_FALSE(handler->ModifySelectedItem(butter));
    EXPECT_EQ(handler->InsertItemCommand(butter, "Insert Item"), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{offer, offer}));
    EXPECT_TRUE(opened.empty());
    answer = mfc::IDYES;
    EXPECT_TRUE(handler->ModifySelectedItem(butter));
    EXPECT_EQ(opened, (std::vector<int>{toppingKey}));
    EXPECT_EQ(topping->GetFoodlistItemCount(), 2) << "nothing changed in the sub-recipe";
    EXPECT_EQ(Keys(), (std::vector<int>{kApple, kMilk, toppingKey}));
}

TEST_P(FoodlistDocumentItems, DeleteRemovesTheSelectedItemsAfterConfirmation)
{
    answer = mfc::IDNO;
    EXPECT_FALSE(handler->DeleteItems({&Item(0), &Item(2)}, true));
    EXPECT_EQ(List().GetFoodlistItemCount(), 3);
    EXPECT_EQ(refreshes, 0);
    answer = mfc::IDYES;
    // The items are named by pointer, so removing the first does not shift which one is meant by
    // the second, as an index would.
    EXPECT_TRUE(handler->DeleteItems({&Item(0), &Item(2)}, true));
    EXPECT_EQ(Keys(), (std::vector<int>{kMilk}));
    EXPECT_EQ(messages.back(), "Are you sure you want to delete the selected item(s)?");
    EXPECT_EQ(refreshes, 1);
}

TEST_P(FoodlistDocumentItems, AppendRecipeScalesTheItemsToTheAmount)
{
    handler->SetRecipeSelector([this](const std::string&, const CSelectionCriteria&, CItemKey& chosen) {
        chosen = CItemKey(toppingKey, 1, 2);
        return true;
    });
    // Cancelling the scaling dialog appends nothing and leaves the document unmodified.
    edits = {Cancel};
    EXPECT_EQ(handler->AppendRecipe(), 0);
    EXPECT_EQ(List().GetFoodlistItemCount(), 3);
    EXPECT_FALSE(handler->IsModified());
    // Four servings of 35 g: 140 g of a 70 g recipe doubles each item.
    edits = {[](CModifyFoodlistItemDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Append Recipe");
        EXPECT_EQ(dialog.findChild<QLabel*>("IDC_MFI_PROMPT")->text(),
                  "Enter quantity and measure to scale recipe. ");
        auto* quantity = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
        quantity->clear();
        // Only the quantity is typed; the measure stays at the serving the dialog opens with,
        // which the weights checked below depend on.
        QTest::keyClicks(quantity, "4");
        dialog.OnOK();
    }};
    EXPECT_EQ(handler->AppendRecipe(), 2);
    // Asserted, because the checks that follow dereference items 3 and 4.
    ASSERT_EQ(Keys(), (std::vector<int>{kApple, kMilk, toppingKey, kButter, kSugar}));
    // The topping's 50 g of butter and 20 g of sugar are scaled by 140 / 70 = 2, giving 100 g and
    // 40 g.
    EXPECT_NEAR(Item(3).GetAmountWeight(0), 100, 1e-6);
    EXPECT_NEAR(Item(4).GetAmountWeight(0), 40, 1e-6);
    EXPECT_EQ(refreshes, 1);
}

TEST_P(FoodlistDocumentItems, AnItemOfARetiredFoodOffersItsSubstitute)
{
    // The apple line refers to a food retired from the database, whose
    // substitute is the almonds.
    constexpr int kRetired = 1999999;
    // Changes the stored rows behind the loaded recipe, so it must be loaded again to see them.
    stored.conn->Execute(L"UPDATE RecipeItem SET ItemKey = ? WHERE ItemKey = ?",
                         {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(kApple)});
    stored.conn->Execute(
        L"INSERT INTO BaseFoodSubstitutions (RetiredPrimaryKey, SubstitutePrimaryKey) VALUES (?, ?)",
        {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(kAlmonds)});
    // Released first, because it refers to the recipe that the next line frees.
    handler.reset();
    loaded = stored.Load(loaded->GetKey(), CRecipe::kDataType);
    ASSERT_NE(loaded, nullptr);
    handler = std::make_unique<RecipeHandler>(*loaded);
    handler->SetConnection(stored.conn);
    ASSERT_FALSE(Item(0).HasData());

    // Cancel has to come first: it leaves the retired item in place for the second pass, whereas
    // OK replaces it.
    for (int answerSubstitute : {mfc::IDCANCEL, mfc::IDOK}) {
        std::vector<int> shown;
        // Replaces the fixture's runner, so the edits queue plays no part here. It refers to
        // variables of this pass and is installed anew in the next.
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            shown.push_back(dialog.GetDialogTemplateId());
            if (dialog.GetDialogTemplateId() == IDD_SUBSTITUTE_FOUND)
                dialog.EndDialog(answerSubstitute);
            else
                dialog.OnOK();
        });
        handler->ModifySelectedItem(Item(0));
        EXPECT_EQ(shown, (std::vector<int>{IDD_SUBSTITUTE_FOUND, IDD_MODIFY_FOODLIST_ITEM}));
    }
    // "No" kept the retired item (the modify dialog still opened on it);
    // "Yes" put the almonds in its place at the apple's amount.
    EXPECT_EQ(Item(0).GetKey(), kAlmonds);
    EXPECT_TRUE(Item(0).HasData());
    // The amount is the apple's 200, so the substitution changed the food but not the quantity.
    EXPECT_DOUBLE_EQ(Item(0).GetAmountQuantity().GetValue(), 200);
    EXPECT_EQ(Keys(), (std::vector<int>{kAlmonds, kMilk, toppingKey}));
}

// Runs each TEST_P of the fixture on both backends; the plain TEST above needs no database and is
// not part of it.
KORVANA_ON_BOTH_BACKENDS(FoodlistDocumentItems);

} // namespace
