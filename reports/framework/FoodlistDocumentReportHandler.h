#pragma once
// The document report handler of a foodlist document (a recipe, a diet log):
// the item editing the foodlist section offers — add, insert, modify, delete,
// preview and open items, append a whole recipe scaled to an amount, add by a
// typed search text — with the refusal of a recipe inside itself.
//
// The handler works on foodlist items; which rows are selected, and how the
// document is refreshed, come from the view that owns it (the selection, the
// refresh and the opening of items are virtual, with hooks for the view).

#include "foundation/types/ItemKey.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/Ado.h"
#include "reports/framework/ReportHandler.h"
#include "reports/framework/ReportTreeState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CFoodlist;
class CFoodlistItem;
class CFoodlistItemFactory;
class CXTPReportControl;
class CXTPReportRow;
class QWidget;

class IFoodlistDocumentReportHandler
{
public:
    virtual ~IFoodlistDocumentReportHandler() = default;
    // The document's foodlist.
    virtual CFoodlist* GetFoodlist() = 0;
    virtual CFoodlistItemFactory* GetItemFactory() = 0;
};

// What the selection dialog last showed while items are being added.
struct CKeptSelection;

class CFoodlistDocumentReportHandler : public CReportHandler, public IFoodlistDocumentReportHandler
{
public:
    CFoodlistDocumentReportHandler() = default;
    CFoodlistDocumentReportHandler(const CFoodlistDocumentReportHandler&) = delete;
    CFoodlistDocumentReportHandler& operator=(const CFoodlistDocumentReportHandler&) = delete;

    void Update(std::uint32_t) override {}

    // Mode 2 (replace) for an edited copy of an item (parent key above 0);
    // else 1 (insert) at a position of 0 or more, or 0 (append) with the
    // position set to -1.
    static void GetInsertMode(const CFoodlistItem& item, int& position, int& mode);
    // The search mode of a typed quick-search text: 8 a bar code, 10 a whole
    // number, else 9.
    static int QuickSearchMode(const std::string& text);

    // Key replacement while items are moved or pasted.
    void SetKeyReplacement(bool on)
    {
        m_replacementKeys.RemoveAll();
        m_keyReplacement = on;
    }
    bool IsKeyReplacement() const { return m_keyReplacement; }
    void AddReplacementKey(long key) { m_replacementKeys.Add(key); }

    // A new item of the factory for the key, loaded at the amount; null when
    // that fails or the item is the document's recipe (or holds it), which
    // sets inItself when given.
    std::unique_ptr<CFoodlistItem> CreateItemFromKey(const CItemKey& key, const CMeasuredQuantity& amount,
                                                     bool* inItself = nullptr);
    // True (after message 58572) when the item refers to the document's own
    // foodlist or to one that holds it at any depth.
    bool CheckRecipeInItself(CFoodlistItem& item);
    // Clears the amount so that the modify dialog starts empty.
    virtual void InitNewItem(CFoodlistItem& item);
    // Runs the modify dialog on the item; on OK adds it (mode from
    // GetInsertMode). The item is taken only when it was added.
    virtual bool AddItemToFoodlist(std::unique_ptr<CFoodlistItem>& item, int position);
    // Choose, edit, add; cancelling the modify dialog returns to the choice.
    // The added item, or null.
    CFoodlistItem* AddItems(int position, const std::string& title, const CSelectionCriteria& criteria);
    // "Add Item" (recipes and ingredients, by name), refreshed.
    CFoodlistItem* AddItemCommand(const std::string& title);
    CFoodlistItem* AddItemsWithCriteria(const CSelectionCriteria& criteria, const std::string& title);
    CFoodlistItem* QuickSearchAdd(const std::string& text);
    // 1 when the item is the document's own; else 0 for an item of a
    // sub-recipe, whose holding item is handed back.
    int IsEditableHere(CFoodlistItem& item, CFoodlistItem*& parent);
    // Message 58566; true when the parent was opened.
    bool OfferToOpenParent(CFoodlistItem& parent);
    // Mode 0 edits a copy that replaces the item; mode 1 inserts a new item
    // before it (handed back through item). True when something was added.
    bool InsertAtItem(CFoodlistItem*& item, int mode, const std::string& title);
    bool ModifyItem(CFoodlistItem& item);
    // "Modify Item" and "Insert Item" on the item, refreshed.
    bool ModifySelectedItem(CFoodlistItem& item);
    CFoodlistItem* InsertItemCommand(CFoodlistItem& at, const std::string& title);
    // Removes the items (after 58573 when asked to); stops at an item of a
    // sub-recipe with the offer to open it. True when anything was removed.
    bool DeleteItems(const std::vector<CFoodlistItem*>& items, bool confirm);
    bool RemoveItemByKey(int foodlistItemKey);
    // Moves: removes the items of the keys; the copies made while moving take
    // the removed keys.
    bool RemoveItemsByKeys(const std::vector<int>& keys);
    // Appends the items of a chosen recipe, scaled to the entered amount.
    // The number of items appended.
    int AppendRecipe();
    // For an item whose food cannot be loaded: asks to take the stored
    // substitute; true when the item was replaced by it.
    bool HandleSubstitution(std::unique_ptr<CFoodlistItem>& item);
    // Opens the item's document; true when done or nothing to do.
    virtual bool OpenItem(CFoodlistItem& item);

    // The foodlist rows of a report control: each row's first cell holds
    // its item's key. The tree state is kept across every refresh, so that
    // expanded sub-recipes stay expanded and the top row stays in place.
    CTreeViewReportHandler& GetTreeView() { return m_tree; }
    // The item of the selected row at the position among the selected
    // rows; null when there is none or its key is not in the foodlist.
    CFoodlistItem* GetSelectedItem(CXTPReportControl* control, int position);
    int GetSelectedCount(CXTPReportControl* control) const;
    void ClearSelection(CXTPReportControl* control);
    // The first shown row with the item key; null when none is shown.
    CXTPReportRow* FindRowByKey(CXTPReportControl* control, int key);
    // Shows the item's row (its parents expanded), selects, focuses and
    // scrolls to it; the tree state stays as it was when no row has the key.
    bool SelectItemRow(CXTPReportControl* control, int key);
    // Notes the holder of the item's sub-foodlist as expanded, so its row
    // comes back expanded after the refresh.
    void ExpandParentOf(CFoodlist& foodlist, CFoodlistItem& item);
    // The data type of the first selected item; 0 with nothing selected.
    int CanModifySelectedItem(CXTPReportControl* control);
    // The commands of the foodlist rows, on the selected rows; each
    // refreshes with the tree state kept and selects the row it changed.
    CFoodlistItem* AddItemCommand(CXTPReportControl* control, const std::string& title);
    CFoodlistItem* InsertItemCommand(CXTPReportControl* control, const std::string& title);
    bool ModifySelectedItem(CXTPReportControl* control);
    bool DeleteSelectedItems(CXTPReportControl* control, bool confirm);
    bool OpenSelectedItem(CXTPReportControl* control);
    // Shows the first selected item read-only in its editor; false when
    // nothing is selected, the item has no data or no previewer is set.
    bool PreviewSelectedItem(CXTPReportControl* control);
    int AppendRecipe(CXTPReportControl* control);
    // Search and add from the item list: the selection dialog with the
    // criteria (the typed text as its first text), the chosen item added at
    // the end, refreshed and selected. AddBySearch chooses the search by the
    // text (QuickSearchMode).
    CFoodlistItem* SearchAndAdd(CXTPReportControl* control, const std::string& text,
                                const CSelectionCriteria& criteria);
    CFoodlistItem* AddBySearch(CXTPReportControl* control, const std::string& text);
    // The selection dialog starts on More Search or Nutrient Search while set.
    void SetSearchStart(bool moreSearch, bool nutrientSearch)
    {
        m_startWithMoreSearch = moreSearch;
        m_startWithNutrientSearch = nutrientSearch;
    }
    bool IsStartWithMoreSearch() const { return m_startWithMoreSearch; }
    bool IsStartWithNutrientSearch() const { return m_startWithNutrientSearch; }
    // Marks the document modified and rebuilds its views (hint 0x10000001):
    // what the item list runs after items were pasted or moved.
    void NotifyItemsChanged() { Refresh(); }
    // How an item is previewed (the editor sheets live above this library).
    using ItemPreviewer = std::function<void(const CItemKey& key, QWidget* parent)>;
    static void SetItemPreviewer(ItemPreviewer previewer);

    // Whether the document was changed since the handler was made.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // The view's side; tests replace them.
    using ItemSelector =
        std::function<bool(const std::string& title, const CSelectionCriteria& criteria, CItemKey& chosen)>;
    using ItemOpener = std::function<bool(const CItemKey& key)>;
    void SetSelector(ItemSelector selector) { m_selector = std::move(selector); }
    void SetRecipeSelector(ItemSelector selector) { m_recipeSelector = std::move(selector); }
    void SetOpener(ItemOpener opener) { m_opener = std::move(opener); }
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }

protected:
    // Lets a derived handler add its own instructions to the append prompt.
    virtual void ExtendAppendPrompt(std::string&) {}
    // The diet log the modify dialog shows days and meals of; null here.
    virtual CFoodlist* GetModifyDialogContext() { return nullptr; }
    // Marks the document modified and rebuilds its views (hint 0x10000001).
    virtual void Refresh();
    _ConnectionPtr Connection() const;

private:
    // False when nothing was chosen; the item stays null when the choice was
    // refused or could not be loaded. Coming back (kept holds what the user
    // last had in the selection dialog), the dialog shows that again instead
    // of searching anew.
    bool SelectItemToAdd(const std::string& title, const CSelectionCriteria& criteria,
                         std::unique_ptr<CFoodlistItem>& item, CKeptSelection* kept = nullptr);
    bool RunModifyDialog(CFoodlistItem& item, const char* prompt);
    bool AddCopyOfItem(CFoodlistItem& item, int position);

    // Runs the refresh with the control's tree state saved around it.
    void RefreshKeepingTree(CXTPReportControl* control);

    CTreeViewReportHandler m_tree;
    bool m_keyReplacement = false;
    CLongVector m_replacementKeys;
    bool m_modified = false;
    ItemSelector m_selector;
    ItemSelector m_recipeSelector;
    ItemOpener m_opener;
    std::function<void()> m_refresh;
    _ConnectionPtr m_connection;
    bool m_startWithMoreSearch = false;
    bool m_startWithNutrientSearch = false;
};
