/*
 * Adds, inserts, edits, deletes, appends and opens the items of a document's foodlist. A new item
 * passes from the selection through CreateItemFromKey, which loads it and refuses a recipe that
 * would contain itself, to the modify dialog and then into the list. The methods that take a
 * control wrap this work: they note item keys and the tree state, refresh, and find the rows again
 * by key, since items and rows may be replaced meanwhile. Items inside a sub-recipe are not edited
 * here; the user is offered the sub-recipe instead.
 */
#include "reports/framework/FoodlistDocumentReportHandler.h"

#include "app/UlvoApp.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foundation/persist/SearchAndReplace.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/Codes.h"
#include "foundation/types/SearchText.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/HandleSubstitutionDlg.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"

// The rows the user found and the text he searched for: a user who leaves
// the item dialog with Escape comes back to them, and no search runs again.
struct CKeptSelection
{
    // False until the dialog has been up once; until then the text and results below hold nothing
    // to go back to.
    bool shown = false;
    std::string text;
    CProxyBaseFoodList results;
};

namespace {

// A chosen item is loaded as 1.0 of this measure, and AppendRecipe gives its temporary holder a
// measure with this key.
constexpr int kWholeItemMeasure = 99;
constexpr int kServingMeasure = 31;
constexpr int kRecipeDataType = 2;
constexpr int kDietLogDataType = 12;

bool RunSelection(const std::string& caption, const std::string& title, const CSelectionCriteria& criteria,
                  CItemKey& chosen, bool moreSearch = false, bool nutrientSearch = false,
                  CKeptSelection* kept = nullptr)
{
    // On the first round the caller's title is the search text and the search flags count. On
    // later rounds the kept text replaces the title, both flags are 0 and the old rows are put
    // back, so no search starts by itself.
    const bool back = kept != nullptr && kept->shown;
    CSelectRecipeOrIngredientDialog dialog(caption, back ? kept->text : title, criteria,
                                           !back && moreSearch ? 1 : 0, !back && nutrientSearch ? 1 : 0);
    if (back)
        dialog.SetResults(kept->results);
    const int answer = dialog.DoModal();
    // Kept before the answer is examined, so the state is there whichever way the dialog was
    // closed.
    if (kept != nullptr) {
        kept->shown = true;
        kept->text = dialog.GetSearchText();
        kept->results = dialog.GetResultList();
    }
    // OK with no row selected counts as a cancelled selection, and chosen stays as it was.
    if (answer != mfc::IDOK || dialog.GetSelectedCount() < 1)
        return false;
    chosen = dialog.GetSelectedItemKey(0);
    return true;
}

std::string ReplaceAll(std::string text, const std::string& find, const std::string& with)
{
    // The search goes on behind the inserted text, so a name that itself contains "%1" is not
    // replaced again and the loop ends. The text to find must not be empty.
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + with.size()))
        text.replace(at, find.size(), with);
    return text;
}

// Whether an item of the list, at any depth, refers to the recipe of the key
// (also an item whose food is not loaded).
bool HoldsRecipe(const CFoodlist& list, int recipeKey)
{
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = list.GetFoodlistItem(i);
        // Tested before the food is looked at, so type and key are enough to recognise the recipe.
        // For document recipe 40, a chosen recipe 7 that holds recipe 9, which holds 40, is found
        // on the second level.
        if (item->GetItemDataType() == kRecipeDataType && item->GetKey() == recipeKey)
            return true;
        if (CBaseFoodInterface* food = item->GetFood()) {
            if (CFoodlist* sublist = food->GetFoodlist();
                sublist != nullptr && HoldsRecipe(*sublist, recipeKey))
                return true;
        }
    }
    return false;
}

} // namespace

void CFoodlistDocumentReportHandler::GetInsertMode(const CFoodlistItem& item, int& position, int& mode)
{
    // An item that already has a parent key sits in a list, so it replaces its old self there. One
    // without is appended for a negative position and inserted otherwise: position 2 inserts at 2,
    // position -5 appends with -1.
    if (item.GetParentKey() > 0) {
        mode = CFoodlist::kReplace;
    } else if (position < 0) {
        mode = CFoodlist::kAppend;
        position = -1;
    } else {
        mode = CFoodlist::kInsert;
    }
}

int CFoodlistDocumentReportHandler::QuickSearchMode(const std::string& text)
{
    // The UPC test comes first because such a code is made of digits and would also pass the
    // numeric test.
    if (IsValidUPCSearchText(text))
        return 8;
    // Only digits without a decimal point count as a code here: "12.5" is numeric but falls
    // through to 9.
    if (IsNumericText(text) && text.find('.') == std::string::npos)
        return 10;
    return 9;
}

_ConnectionPtr CFoodlistDocumentReportHandler::Connection() const
{
    // A connection given to the handler goes before the application's. Without both the answer is
    // null, which callers have to test.
    if (m_connection)
        return m_connection;
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->OpenDatabaseConnection() : nullptr;
}

void CFoodlistDocumentReportHandler::Refresh()
{
    // Set before the hook runs, so views that refresh already see the document as modified; it is
    // set even without a hook.
    m_modified = true;
    if (m_refresh)
        m_refresh();
}

std::unique_ptr<CFoodlistItem>
CFoodlistDocumentReportHandler::CreateItemFromKey(const CItemKey& key, const CMeasuredQuantity& amount,
                                                  bool* inItself)
{
    // Cleared first, so that after a null result true means the recipe would contain itself, and
    // false one of the other failures.
    if (inItself != nullptr)
        *inItself = false;
    CFoodlistItemFactory* factory = GetItemFactory();
    _ConnectionPtr connection = Connection();
    if (factory == nullptr || !connection)
        return nullptr;
    CItemKey reference = key;
    std::unique_ptr<CFoodlistItem> item = factory->CreateItem(reference);
    if (!item)
        return nullptr;
    std::string error;
    // Any result other than 0 is a failure. It is reported to the user here, so callers just see
    // null and add no message.
    const int result = item->LoadFromDB(amount, connection, error, nullptr);
    if (result != 0) {
        GetApplicationServices().ReportError("open foodlist item", FoodlistItemLoadFailureText(connection),
                                             error, result);
        return nullptr;
    }
    // Needs the loaded item, because the check walks through the food's own list.
    if (CheckRecipeInItself(*item)) {
        if (inItself != nullptr)
            *inItself = true;
        return nullptr;
    }
    return item;
}

bool CFoodlistDocumentReportHandler::CheckRecipeInItself(CFoodlistItem& item)
{
    CFoodlist* document = GetFoodlist();
    // Without a document there is nothing to contain, so the item passes.
    if (document == nullptr)
        return false;
    // Three cases are refused: the item is the document's own recipe, its list refers back to the
    // document's, or the recipe turns up somewhere inside it. The last also covers nested items
    // whose food is not loaded.
    bool inItself = item.GetItemDataType() == kRecipeDataType && item.GetKey() == document->GetKey();
    if (CBaseFoodInterface* food = item.GetFood()) {
        if (CFoodlist* list = food->GetFoodlist())
            inItself =
                inItself || document->IsCircularReference(*list) || HoldsRecipe(*list, document->GetKey());
    }
    if (!inItself)
        return false;
    mfc::AfxMessageBox(LoadResourceString(IDS_FOODLIST_RECIPE_IN_ITSELF), mfc::MB_OK | mfc::MB_ICONWARNING);
    return true;
}

void CFoodlistDocumentReportHandler::InitNewItem(CFoodlistItem& item)
{
    // Replaces the amount of 1.0 that was used just for loading, so the modify dialog does not
    // open with it as if the user had entered it.
    item.SetAmountAsStored(CMeasuredQuantity(-1, 0));
}

bool CFoodlistDocumentReportHandler::RunModifyDialog(CFoodlistItem& item, const char* prompt)
{
    CModifyFoodlistItemDialog dialog(&item, GetModifyDialogContext(), prompt, nullptr, Connection());
    return dialog.DoModal() == mfc::IDOK;
}

bool CFoodlistDocumentReportHandler::AddItemToFoodlist(std::unique_ptr<CFoodlistItem>& item, int position)
{
    CFoodlist* list = GetFoodlist();
    // The dialog edits the item before the list sees it, so a cancelled dialog leaves the list
    // unchanged and the item with the caller.
    if (list == nullptr || !item || !RunModifyDialog(*item, nullptr))
        return false;
    int mode = 0;
    GetInsertMode(*item, position, mode);
    // The list answers true also for an item it did not take; only a taken
    // item counts as added.
    return list->AddFoodlistItem(item, mode, position) && !item;
}

bool CFoodlistDocumentReportHandler::SelectItemToAdd(const std::string& title,
                                                     const CSelectionCriteria& criteria,
                                                     std::unique_ptr<CFoodlistItem>& item,
                                                     CKeptSelection* kept)
{
    CItemKey chosen;
    // A selector set on the handler replaces the dialog, and then the kept selection is not used.
    const bool picked = m_selector ? m_selector(title, criteria, chosen)
                                   : RunSelection("Select Recipe or Ingredient", title, criteria, chosen,
                                                  m_startWithMoreSearch, m_startWithNutrientSearch, kept);
    if (!picked)
        return false;
    // The result tells whether the user chose, not whether an item was made. True with an empty
    // item means an unusable choice, on which AddItems asks again; false ends the adding.
    if (chosen.IsValid())
        item = CreateItemFromKey(chosen, CMeasuredQuantity(1.0, kWholeItemMeasure));
    return true;
}

CFoodlistItem* CFoodlistDocumentReportHandler::AddItems(int position, const std::string& title,
                                                        const CSelectionCriteria& criteria)
{
    CFoodlistItem* added = nullptr;
    CKeptSelection kept;
    // Runs until an item is in the list or the user leaves the selection. Cancelling the modify
    // dialog also comes back here, and the item made for that round is freed.
    while (added == nullptr) {
        // A refused or unloadable choice returns to the selection, as the
        // user left it.
        std::unique_ptr<CFoodlistItem> item;
        if (!SelectItemToAdd(title, criteria, item, &kept))
            break;
        if (!item)
            continue;
        InitNewItem(*item);
        // The list takes the item over and empties the pointer, so its address has to be noted
        // before the call. It is used only when the list really took the item.
        CFoodlistItem* candidate = item.get();
        if (AddItemToFoodlist(item, position))
            added = candidate;
    }
    // This only warns; the item stays in the list and the adjustments are not changed.
    CFoodlist* list = GetFoodlist();
    if (added != nullptr && list != nullptr && list->HasYieldAdjustments() &&
        !list->AreYieldAdjustmentsValid())
        mfc::AfxMessageBox("Yield Adjustments are no longer valid. You may need to recalculate.", mfc::MB_OK);
    return added;
}

CFoodlistItem* CFoodlistDocumentReportHandler::AddItemsWithCriteria(const CSelectionCriteria& criteria,
                                                                    const std::string& title)
{
    // Position -1 appends an item that has no parent key yet.
    CFoodlistItem* added = AddItems(-1, title, criteria);
    if (added != nullptr)
        Refresh();
    return added;
}

CFoodlistItem* CFoodlistDocumentReportHandler::AddItemCommand(const std::string& title)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kSearchRecipes | kSearchIngredients);
    return AddItemsWithCriteria(criteria, title);
}

CFoodlistItem* CFoodlistDocumentReportHandler::QuickSearchAdd(const std::string& text)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, QuickSearchMode(text), kSearchRecipes | kSearchIngredients);
    return AddItemsWithCriteria(criteria, text);
}

int CFoodlistDocumentReportHandler::IsEditableHere(CFoodlistItem& item, CFoodlistItem*& parent)
{
    parent = nullptr;
    CFoodlist* list = GetFoodlist();
    // A direct item of the list is editable, and so is any item when there is no list to compare
    // with.
    if (list == nullptr || item.GetParentKey() == list->GetKey())
        return 1;
    int position = 0;
    parent = list->FindFoodlistItemByFoodKey(item.GetParentKey(), position, true);
    // Returns 0 only for an item held by a recipe, and parent is then set. It can also be set when
    // the answer is 1, so callers must test the answer before using parent.
    return parent != nullptr && parent->GetItemDataType() == kRecipeDataType ? 0 : 1;
}

bool CFoodlistDocumentReportHandler::OfferToOpenParent(CFoodlistItem& parent)
{
    const std::string text = ReplaceAll(LoadResourceString(IDS_FOODLIST_OPEN_PARENT), "%1", parent.GetName());
    // The result tells whether the user agreed, not whether the document could be opened.
    if (mfc::AfxMessageBox(text, mfc::MB_YESNO | mfc::MB_ICONQUESTION) != mfc::IDYES)
        return false;
    OpenItem(parent);
    return true;
}

bool CFoodlistDocumentReportHandler::AddCopyOfItem(CFoodlistItem& item, int position)
{
    // The dialog works on a copy, so cancelling leaves the original item as it was.
    std::unique_ptr<CFoodlistItem> copy = item.DuplicateWithNewKey();
    if (!copy || !copy->CopyFrom(item))
        return false;
    // An item without data may have a substitute. When none is found or the user declines, the
    // copy goes on to the dialog unchanged, so the result is not needed.
    if (!copy->HasData())
        HandleSubstitution(copy);
    return AddItemToFoodlist(copy, position);
}

bool CFoodlistDocumentReportHandler::InsertAtItem(CFoodlistItem*& item, int mode, const std::string& title)
{
    CFoodlist* list = GetFoodlist();
    if (list == nullptr || item == nullptr)
        return false;
    // Stays at -1 if the search does not set it, and GetInsertMode then appends.
    int position = -1;
    list->FindFoodlistItem(item->GetFoodlistItemKey(), position, false);
    bool added = false;
    // Mode 0 edits the item through a copy; any other mode selects a new item and inserts it at
    // this position. Only the second changes the caller's pointer; after mode 0 it may point to an
    // item that was replaced.
    if (mode == 0) {
        added = AddCopyOfItem(*item, position);
    } else {
        CSelectionCriteria criteria;
        InitSelectionCriteria(criteria, 0, kSearchRecipes | kSearchIngredients);
        if (CFoodlistItem* inserted = AddItems(position, title, criteria)) {
            item = inserted;
            added = true;
        }
    }
    if (added)
        m_modified = true;
    // Marks the document but does not refresh, so that callers can save keys and the tree state
    // first.
    return added;
}

bool CFoodlistDocumentReportHandler::ModifyItem(CFoodlistItem& item)
{
    CFoodlistItem* parent = nullptr;
    if (IsEditableHere(item, parent)) {
        CFoodlistItem* at = &item;
        return InsertAtItem(at, 0, {});
    }
    return parent != nullptr && OfferToOpenParent(*parent);
}

bool CFoodlistDocumentReportHandler::ModifySelectedItem(CFoodlistItem& item)
{
    if (!ModifyItem(item))
        return false;
    Refresh();
    return true;
}

CFoodlistItem* CFoodlistDocumentReportHandler::InsertItemCommand(CFoodlistItem& at, const std::string& title)
{
    CFoodlistItem* parent = nullptr;
    if (!IsEditableHere(at, parent)) {
        if (parent != nullptr)
            OfferToOpenParent(*parent);
        return nullptr;
    }
    // A local pointer, because InsertAtItem turns it into the inserted item, which is the one
    // returned.
    CFoodlistItem* item = &at;
    if (!InsertAtItem(item, 1, title))
        return nullptr;
    Refresh();
    return item;
}

bool CFoodlistDocumentReportHandler::RemoveItemByKey(int foodlistItemKey)
{
    CFoodlist* list = GetFoodlist();
    // A negative answer from the list means that nothing was removed.
    return list != nullptr && list->RemoveFoodlistItem(foodlistItemKey, true) >= 0;
}

bool CFoodlistDocumentReportHandler::DeleteItems(const std::vector<CFoodlistItem*>& items, bool confirm)
{
    CFoodlist* list = GetFoodlist();
    if (list == nullptr || items.empty())
        return false;
    if (confirm && mfc::AfxMessageBox(LoadResourceString(IDS_FOODLIST_DELETE_ITEMS),
                                      mfc::MB_YESNO | mfc::MB_ICONWARNING) != mfc::IDYES)
        return false;
    // Keys first: removing an item frees it and everything inside it.
    std::vector<int> keys;
    for (const CFoodlistItem* item : items)
        keys.push_back(item->GetFoodlistItemKey());
    bool removed = false;
    // Each item is looked up again by key: one that lay inside an item removed earlier in the loop
    // is gone and is skipped.
    for (int key : keys) {
        int index = -1;
        CFoodlistItem* item = list->FindFoodlistItem(key, index, true);
        if (item == nullptr)
            continue;
        CFoodlistItem* parent = nullptr;
        if (!IsEditableHere(*item, parent) && parent != nullptr) {
            // The first item that belongs to a sub-recipe ends the deletion; those removed before
            // it stay removed.
            OfferToOpenParent(*parent);
            break;
        }
        // The removal stands on the left so that it runs for each key; the other way round, ||
        // would skip it after the first success.
        removed = RemoveItemByKey(key) || removed;
    }
    Refresh();
    return removed;
}

bool CFoodlistDocumentReportHandler::RemoveItemsByKeys(const std::vector<int>& keys)
{
    CFoodlist* list = GetFoodlist();
    if (list == nullptr)
        return false;
    bool removed = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!RemoveItemByKey(keys[i]))
            continue;
        removed = true;
        // When keys are to be replaced, the copy at the same position takes over the removed
        // item's key. Keys 11 and 12 with replacements 101 and 102 turn item 101 into 11 and 102
        // into 12. The original goes first, so two items do not share one key.
        if (m_keyReplacement && static_cast<int>(i) < m_replacementKeys.GetCount()) {
            int index = -1;
            if (CFoodlistItem* copy =
                    list->FindFoodlistItem(m_replacementKeys.GetAt(static_cast<int>(i)), index, true))
                copy->SetFoodlistItemKey(keys[i]);
        }
    }
    if (removed)
        Refresh();
    return removed;
}

int CFoodlistDocumentReportHandler::AppendRecipe()
{
    CFoodlist* list = GetFoodlist();
    CFoodlistItemFactory* factory = GetItemFactory();
    _ConnectionPtr connection = Connection();
    if (list == nullptr || factory == nullptr || !connection)
        return 0;
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kSearchRecipes);
    CItemKey chosen;
    const bool picked = m_recipeSelector ? m_recipeSelector("Open Recipe", criteria, chosen)
                                         : RunSelection("Open Recipe", "", criteria, chosen);
    if (!picked || !chosen.IsValid())
        return 0;
    // Starts as a failure, so the recipe counts as loaded only when the call sets 0.
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> recipe =
        CBaseFoodInterfaceFactory().AllocAndLoadFromDB(chosen, false, connection, status, nullptr);
    if (!recipe || status != 0 || recipe->GetFoodlist() == nullptr)
        return 0;
    // The recipe is wrapped in a temporary item because the modify dialog asks for the amount of
    // an item. The holder itself does not enter the list.
    std::unique_ptr<CFoodlistItem> holder = factory->CreateItem(chosen);
    if (!holder)
        return 0;
    holder->SetFood(std::move(recipe));
    holder->AddMeasure(CBaseFoodMeasure(1.0, kWholeItemMeasure, 100.0, false, false));
    CMeasuredQuantity taken;
    holder->SetAmount(CMeasuredQuantity(1.0, kServingMeasure), taken);
    std::string prompt = LoadResourceString(IDS_FOODLIST_APPEND_PROMPT);
    ExtendAppendPrompt(prompt);
    // The food is tested again because the dialog had the item in its hands and the list below is
    // taken from it.
    if (!RunModifyDialog(*holder, prompt.c_str()) || holder->GetFood() == nullptr ||
        holder->GetFood()->GetFoodlist() == nullptr)
        return 0;
    CFoodlist* scaled = holder->GetFood()->GetFoodlist();
    // Scaling comes before the loop, as the new items take their amounts from the scaled ones. The
    // loaded recipe belongs to the holder and is freed with it, so changing it leaves the document
    // alone.
    scaled->ScaleToAmount(holder->GetAmount());
    int appended = 0;
    for (int i = 0; i < scaled->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* source = scaled->GetFoodlistItem(i);
        // Fresh items are made from the keys, which also runs the check for a recipe inside
        // itself. No dialog opens for single items; the one for the holder covered them all.
        std::unique_ptr<CFoodlistItem> item = CreateItemFromKey(source->GetItemKey(), source->GetAmount());
        // The last test catches an item the list answered true for but did not take; it stops the
        // append like a failed load.
        if (!item || !list->AddFoodlistItem(item, CFoodlist::kAppend, -1) || item)
            break;
        ++appended;
    }
    // Whatever was appended is the document's now, also when a later item
    // stopped the append.
    if (appended > 0)
        Refresh();
    return appended;
}

bool CFoodlistDocumentReportHandler::HandleSubstitution(std::unique_ptr<CFoodlistItem>& item)
{
    CFoodlist* list = GetFoodlist();
    _ConnectionPtr connection = Connection();
    if (list == nullptr || !item || !connection)
        return false;
    long substituteKey = 0;
    std::string error;
    CPersist::HasSubstitute(connection, item->GetKey(), substituteKey, error);
    // The key stays 0 when no substitute is found, and the failed query ends here as well.
    if (substituteKey < 1)
        return false;
    std::unique_ptr<CFoodlistItem> substitute = item->DuplicateWithNewKey();
    if (!substitute || !substitute->CopyFrom(*item))
        return false;
    // The copy keeps the yield key and data type and changes only the food it refers to; the load
    // that follows fetches that food with the old amount.
    substitute->SetItemKey(static_cast<int>(substituteKey), item->GetYieldKey(), item->GetItemDataType());
    if (substitute->LoadFromDB(item->GetAmount(), connection, error, nullptr) != 0 ||
        !substitute->HasData() || !substitute->CanConvertAmount(item->GetAmount()))
        return false;
    // A substitution is offered only in a diet log or a recipe; a list of another type gives 0 and
    // leaves the item as it is.
    const long kind = list->GetDataType() == kDietLogDataType  ? CPersist::kMealContainer
                      : list->GetDataType() == kRecipeDataType ? CPersist::kRecipeContainer
                                                               : 0;
    if (kind == 0)
        return false;
    CHandleSubstitutionDlg dialog(*item, *substitute, kind, list->GetKey(), nullptr, connection);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    // The caller's item is freed and its pointer now holds the substitute, so references to the
    // old item must not be used after a true result.
    item = std::move(substitute);
    return true;
}

bool CFoodlistDocumentReportHandler::OpenItem(CFoodlistItem& item)
{
    // Such an item has no document to open, which counts as done, not as a failure.
    if (!item.HasData() || item.GetItemDataType() == ulvo::kDataIntake)
        return true;
    if (m_opener)
        return m_opener(item.GetItemKey());
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return false;
    // A document that is already open is brought to the front; opening by key is left for when
    // there is none.
    if (app->ActivateOpenDocument(item.GetKey(), {}) != nullptr)
        return true;
    return app->OpenDocumentByKey(item.GetItemKey()) != nullptr;
}

// ---------------------------------------------------------------- the rows

namespace {

// One previewer shared by all handlers. It may be unset, so PreviewSelectedItem tests it before
// the call.
CFoodlistDocumentReportHandler::ItemPreviewer& PreviewerHook()
{
    static CFoodlistDocumentReportHandler::ItemPreviewer previewer;
    return previewer;
}

} // namespace

void CFoodlistDocumentReportHandler::SetItemPreviewer(ItemPreviewer previewer)
{
    PreviewerHook() = std::move(previewer);
}

CFoodlistItem* CFoodlistDocumentReportHandler::GetSelectedItem(CXTPReportControl* control, int position)
{
    CFoodlist* list = GetFoodlist();
    if (control == nullptr || list == nullptr || position < 0 ||
        position >= control->GetSelectedRows()->GetCount())
        return nullptr;
    // Key 0 marks a row without an item. The item is found by key in the list at any depth, so
    // rows need not hold item pointers that a rebuild would leave dangling.
    const int key = m_tree.GetRowKey(control->GetSelectedRows()->GetAt(position));
    int index = -1;
    return key != 0 ? list->FindFoodlistItem(key, index, true) : nullptr;
}

int CFoodlistDocumentReportHandler::GetSelectedCount(CXTPReportControl* control) const
{
    return control != nullptr ? control->GetSelectedRows()->GetCount() : 0;
}

void CFoodlistDocumentReportHandler::ClearSelection(CXTPReportControl* control)
{
    if (control != nullptr)
        control->GetSelectedRows()->Clear();
}

CXTPReportRow* CFoodlistDocumentReportHandler::FindRowByKey(CXTPReportControl* control, int key)
{
    if (control == nullptr)
        return nullptr;
    CXTPReportRows* rows = control->GetRows();
    // Walks the rows the control lists at present, so a child of a collapsed row may need
    // expanding first, as SelectItemRow does.
    for (int i = 0; i < rows->GetCount(); ++i) {
        if (m_tree.GetRowKey(rows->GetAt(i)) == key)
            return rows->GetAt(i);
    }
    return nullptr;
}

bool CFoodlistDocumentReportHandler::SelectItemRow(CXTPReportControl* control, int key)
{
    if (control == nullptr)
        return false;
    // The tree is opened just for the search and then put back, so other branches do not stay
    // open. Only the parents of the found row are expanded afterwards.
    const int token = m_tree.SaveTreeState(control);
    // Rows down to three levels take part in the search.
    for (int i = 0; i < 3; ++i)
        control->ExpandAll();
    // Rows stay what Populate made of the records while they are expanded
    // and collapsed, so the one found here is still the item's row.
    CXTPReportRow* row = FindRowByKey(control, key);
    m_tree.RestoreTreeState(control, token);
    if (row == nullptr)
        return false;
    for (CXTPReportRow* parent = row->GetParentRow(); parent != nullptr; parent = parent->GetParentRow())
        parent->SetExpanded(true);
    control->GetSelectedRows()->Select(row);
    control->SetFocusedRow(row);
    control->EnsureVisible(row);
    return true;
}

void CFoodlistDocumentReportHandler::ExpandParentOf(CFoodlist& foodlist, CFoodlistItem& item)
{
    // A direct item of the list has no parent row to expand.
    if (item.GetParentKey() == foodlist.GetKey())
        return;
    int position = -1;
    CFoodlistItem* holder = foodlist.FindFoodlistItemByFoodKey(item.GetParentKey(), position, true);
    if (holder == nullptr)
        return;
    CReportTreeState& state = m_tree.GetExpansionState();
    const int key = holder->GetFoodlistItemKey();
    // The holder's key is added just once; a second entry for the same row is avoided.
    for (int i = 0; i < state.GetCount(); ++i) {
        if (state.GetKeyAt(i) == key)
            return;
    }
    state.AddKey(key);
}

int CFoodlistDocumentReportHandler::CanModifySelectedItem(CXTPReportControl* control)
{
    CFoodlistItem* item = GetSelectedItem(control, 0);
    // The data type serves as the answer: nonzero types mean yes and tell the caller the kind of
    // item, 0 means no item is selected.
    return item != nullptr ? item->GetItemDataType() : 0;
}

void CFoodlistDocumentReportHandler::RefreshKeepingTree(CXTPReportControl* control)
{
    // The state must be read before Refresh, whose hook may rebuild the rows.
    const int token = m_tree.SaveTreeState(control);
    Refresh();
    m_tree.RestoreTreeState(control, token);
}

CFoodlistItem* CFoodlistDocumentReportHandler::AddItemCommand(CXTPReportControl* control,
                                                              const std::string& title)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kSearchRecipes | kSearchIngredients);
    CFoodlistItem* added = AddItems(-1, title, criteria);
    CFoodlist* list = GetFoodlist();
    if (added == nullptr || list == nullptr)
        return nullptr;
    // The key is read before the refresh and the item looked up again after it, so the caller gets
    // the item as the list then holds it.
    const int key = added->GetFoodlistItemKey();
    ExpandParentOf(*list, *added);
    RefreshKeepingTree(control);
    SelectItemRow(control, key);
    int index = -1;
    return list->FindFoodlistItem(key, index, true);
}

CFoodlistItem* CFoodlistDocumentReportHandler::InsertItemCommand(CXTPReportControl* control,
                                                                 const std::string& title)
{
    CFoodlistItem* at = GetSelectedItem(control, 0);
    if (at == nullptr)
        return nullptr;
    CFoodlistItem* parent = nullptr;
    if (!IsEditableHere(*at, parent)) {
        if (parent != nullptr)
            OfferToOpenParent(*parent);
        return nullptr;
    }
    CFoodlistItem* item = at;
    if (!InsertAtItem(item, 1, title))
        return nullptr;
    // InsertAtItem has turned the pointer into the inserted item, so this is the new item's key,
    // not that of the selected row.
    const int key = item->GetFoodlistItemKey();
    RefreshKeepingTree(control);
    SelectItemRow(control, key);
    return item;
}

bool CFoodlistDocumentReportHandler::ModifySelectedItem(CXTPReportControl* control)
{
    CFoodlistItem* item = GetSelectedItem(control, 0);
    if (item == nullptr)
        return false;
    // The edited copy replaces the item under the same key.
    const int key = item->GetFoodlistItemKey();
    if (!ModifyItem(*item))
        return false;
    m_modified = true;
    RefreshKeepingTree(control);
    SelectItemRow(control, key);
    return true;
}

bool CFoodlistDocumentReportHandler::DeleteSelectedItems(CXTPReportControl* control, bool confirm)
{
    // The selection is read completely before anything is deleted, since the rebuild changes the
    // selected rows.
    std::vector<CFoodlistItem*> items;
    for (int i = 0; i < GetSelectedCount(control); ++i) {
        if (CFoodlistItem* item = GetSelectedItem(control, i))
            items.push_back(item);
    }
    if (items.empty())
        return false;
    // DeleteItems refreshes; the tree state is kept around it.
    const int token = m_tree.SaveTreeState(control);
    const bool removed = DeleteItems(items, confirm);
    m_tree.RestoreTreeState(control, token);
    return removed;
}

bool CFoodlistDocumentReportHandler::OpenSelectedItem(CXTPReportControl* control)
{
    CFoodlistItem* item = GetSelectedItem(control, 0);
    return item != nullptr && OpenItem(*item);
}

bool CFoodlistDocumentReportHandler::PreviewSelectedItem(CXTPReportControl* control)
{
    CFoodlistItem* item = GetSelectedItem(control, 0);
    if (item == nullptr || !item->HasData() || !PreviewerHook())
        return false;
    const int type = item->GetItemDataType();
    // Only data type 1 and recipes have a preview; other items answer false, as does an item
    // without data.
    if (type != 1 && type != kRecipeDataType)
        return false;
    PreviewerHook()(item->GetItemKey(), control);
    return true;
}

int CFoodlistDocumentReportHandler::AppendRecipe(CXTPReportControl* control)
{
    // The overload without a control refreshes by itself, so the tree state has to be saved before
    // it and restored after it, also when nothing was appended.
    const int token = m_tree.SaveTreeState(control);
    const int appended = AppendRecipe();
    m_tree.RestoreTreeState(control, token);
    return appended;
}

CFoodlistItem* CFoodlistDocumentReportHandler::SearchAndAdd(CXTPReportControl* control,
                                                            const std::string& text,
                                                            const CSelectionCriteria& criteria)
{
    // A copy, so that the caller's criteria keep their own text. An empty text leaves the criteria
    // as given.
    CSelectionCriteria search = criteria;
    if (!text.empty())
        search.SetText(0, text);
    const int token = m_tree.SaveTreeState(control);
    CFoodlistItem* added = AddItems(-1, text, search);
    CFoodlist* list = GetFoodlist();
    if (added == nullptr || list == nullptr) {
        // The saved state is restored on this way out too, when the user cancelled and no refresh
        // took place.
        m_tree.RestoreTreeState(control, token);
        return nullptr;
    }
    const int key = added->GetFoodlistItemKey();
    ExpandParentOf(*list, *added);
    Refresh();
    m_tree.RestoreTreeState(control, token);
    // Follows the restoring of the tree, which could otherwise close the parents that
    // SelectItemRow has just expanded.
    SelectItemRow(control, key);
    int index = -1;
    return list->FindFoodlistItem(key, index, true);
}

CFoodlistItem* CFoodlistDocumentReportHandler::AddBySearch(CXTPReportControl* control,
                                                           const std::string& text)
{
    CSelectionCriteria criteria;
    // The form of the text picks the search mode, and both recipes and ingredients are searched.
    InitSelectionCriteria(criteria, QuickSearchMode(text), kSearchRecipes | kSearchIngredients);
    return SearchAndAdd(control, text, criteria);
}
