/*
 * Turns keys, clicks, clipboard commands and drags on the item list into changes of the document,
 * through the borrowed handler and view. Paste and moves within the list end in RebuildAndSelect,
 * which lets the handler rebuild the views and then finds the rows again by item key, because rows
 * do not outlive a rebuild. A drag runs inside startDrag, and OnDrop of the receiving list is
 * called before startDrag goes on. The two lists share the drag source and the last drop answers
 * through function statics, so that the source knows which originals to remove.
 */
#include "reports/framework/FoodlistDocumentReportControl.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/FoodlistDocumentReportView.h"
#include "resources/resource.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace {

// The list whose drag is running (drops on it move within it).
CFoodlistDocumentReportControl*& DragSource()
{
    // Set just around the drag's exec call and null otherwise. It is returned by reference so that
    // startDrag can assign it; OnDrop compares it with its own list to tell a move from a paste.
    static CFoodlistDocumentReportControl* source = nullptr;
    return source;
}

// One set of answers serves all the item lists: startDrag empties it before a drag and reads it
// afterwards, when the receiving list may be another control.
CLongVector& LastDropAnswers()
{
    static CLongVector answers;
    return answers;
}

// CanCopy accepts the selection in these two sections; the second also stands in when the list has
// no view.
constexpr int kDietSection = 5;
constexpr int kRecipeItemsSection = 32;

} // namespace

// F9, F10 and F12 have no command here, so they give 0 and keyPressEvent leaves them to the base
// control.
int FoodlistQuickSearchCommand(int key)
{
    switch (key) {
    case Qt::Key_F3:
        return ID_SELECT_MORE_SEARCH_KEY;
    case Qt::Key_F4:
        return ID_SELECT_NAME_ONLY;
    case Qt::Key_F5:
        return ID_SELECT_NUTRIENT_SEARCH;
    case Qt::Key_F6:
        return ID_SELECT_USER_CODE;
    case Qt::Key_F7:
        return ID_SELECT_RECIPE_ONLY;
    case Qt::Key_F8:
        return ID_SELECT_NAME_OR_CODE;
    case Qt::Key_F11:
        return ID_SELECT_GOV_CODE;
    default:
        return 0;
    }
}

int CFoodlistReportControl::GetContextMenuId() const
{
    return IDR_FOODLIST_REPORT_MENU;
}

int CNutrientListReportControl::GetContextMenuId() const
{
    return IDR_NUTRIENT_LIST_REPORT_MENU;
}

int CRecipeReportControl::GetContextMenuId() const
{
    return IDR_RECIPE_ITEMS_MENU;
}

// The handler may still be null at this point. Methods that need it test it first, and
// SetFoodlistHandler can supply it later.
CFoodlistDocumentReportControl::CFoodlistDocumentReportControl(CFoodlistDocumentReportHandler* handler,
                                                               QWidget* parent)
    : CReportControl(nullptr, parent), m_foodlistHandler(handler)
{
    SetRowCompareFunc(&CReportControl::CompareRows);
    SelectionEnable(true);
    SetMultipleSelection(true);
}

const CLongVector& CFoodlistDocumentReportControl::GetLastDropAnswers()
{
    return LastDropAnswers();
}

void CFoodlistDocumentReportControl::SetLastDropAnswers(const CLongVector& answers)
{
    LastDropAnswers() = answers;
}

int CFoodlistDocumentReportControl::RecordKey(CXTPReportRecord* record)
{
    // The key travels as item data of the first cell, so a record without cells answers 0, the
    // same as no record.
    CXTPReportRecordItem* first = record != nullptr ? record->GetItem(0) : nullptr;
    return first != nullptr ? static_cast<int>(first->GetItemData()) : 0;
}

void CFoodlistDocumentReportControl::SelectItemsByKey(CLongVector keys)
{
    if (keys.GetCount() < 1 || m_foodlistHandler == nullptr)
        return;
    // An empty key list has already returned and left the selection alone; from here the old
    // selection is gone even if no key has a row.
    GetSelectedRows()->Clear();
    bool first = true;
    // Keys without a row are skipped, and the focus goes to the first key that has one. With keys
    // 7, 9 and 12 and no row for 7, row 9 is focused and row 12 joins it.
    for (int i = 0; i < keys.GetCount(); ++i) {
        CXTPReportRow* row = m_foodlistHandler->FindRowByKey(this, keys.GetAt(i));
        if (row == nullptr)
            continue;
        if (first) {
            // Focusing selects the row alone; the others join it after.
            SetFocusedRow(row);
            EnsureVisible(row);
            first = false;
        }
        GetSelectedRows()->Add(row);
    }
}

void CFoodlistDocumentReportControl::RebuildAndSelect(const CLongVector& keys)
{
    if (m_foodlistHandler == nullptr)
        return;
    // Entries of -1 stand for elements that gave no item. Answers 21, -1, 23 leave 21 and 23 to
    // select; a list of nothing but -1 ends the method before the document is marked modified.
    CLongVector pasted;
    for (int i = 0; i < keys.GetCount(); ++i) {
        if (keys.GetAt(i) != -1)
            pasted.Add(keys.GetAt(i));
    }
    // Nothing made, nothing changed.
    if (pasted.GetCount() == 0)
        return;
    // The document's views rebuild (this list among them) and the document
    // is marked modified.
    m_foodlistHandler->NotifyItemsChanged();
    // Must follow the rebuild: rows selected earlier would belong to the old report.
    SelectItemsByKey(pasted);
}

// ---------------------------------------------------------------- edit commands

bool CFoodlistDocumentReportControl::CanCut()
{
    // Items of a sub-recipe pass this test too; they are turned away later, when
    // DeleteSelectedItems finds they cannot be edited here.
    return CanCopy();
}

bool CFoodlistDocumentReportControl::CanCopy()
{
    // At least one selected row is needed. Without a view the section test below passes, so the
    // selection alone decides.
    if (m_foodlistHandler == nullptr || GetSelectedRows()->GetCount() < 1)
        return false;
    // The recipe window and the diet tab make their item section current.
    const int section = m_view != nullptr ? m_view->GetCurrentSectionId() : kRecipeItemsSection;
    return section == kDietSection || section == kRecipeItemsSection;
}

bool CFoodlistDocumentReportControl::CanPaste()
{
    IFoodlistDocumentReportCutCopyPasteHandler* clipboard = GetCutCopyPasteHandler();
    return clipboard != nullptr && clipboard->HasClipboardData(this);
}

bool CFoodlistDocumentReportControl::Copy()
{
    IFoodlistDocumentReportCutCopyPasteHandler* clipboard = GetCutCopyPasteHandler();
    if (clipboard == nullptr || m_foodlistHandler == nullptr || !CanCopy())
        return false;
    // Building the text puts it on the clipboard.
    return !clipboard->BuildClipboardXml(this, *m_foodlistHandler).empty();
}

bool CFoodlistDocumentReportControl::Cut()
{
    // Items whose copy did not reach the clipboard stay.
    if (!Copy())
        return false;
    // Passing false leaves out the delete question. The handler needs no null test, since Copy has
    // already failed without one.
    return m_foodlistHandler->DeleteSelectedItems(this, false);
}

bool CFoodlistDocumentReportControl::Paste()
{
    IFoodlistDocumentReportCutCopyPasteHandler* clipboard = GetCutCopyPasteHandler();
    if (clipboard == nullptr || m_foodlistHandler == nullptr)
        return false;
    std::string text;
    if (!clipboard->GetClipboardText(this, text))
        return false;
    CLongVector keys;
    // Paste fills the keys of the items it made and reports separately whether the text was read.
    // RebuildAndSelect ignores an empty key list, so it can be called whatever the result.
    const bool read = clipboard->Paste(this, *m_foodlistHandler, text, keys, -1);
    RebuildAndSelect(keys);
    return read;
}

// ---------------------------------------------------------------- keys and clicks

bool CFoodlistDocumentReportControl::IsSiblingOfSelection(CXTPReportRow* row) const
{
    // The cast is there because GetSelectedRows is not const; the selection is just read.
    auto* self = const_cast<CFoodlistDocumentReportControl*>(this);
    CXTPReportSelectedRows* selected = self->GetSelectedRows();
    // With nothing selected the loop does not run and the row may join. Top-level rows have no
    // parent row, so they compare equal and count as siblings.
    for (int i = 0; i < selected->GetCount(); ++i) {
        if (selected->GetAt(i)->GetParentRow() != row->GetParentRow())
            return false;
    }
    return true;
}

void CFoodlistDocumentReportControl::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // Ctrl+Space toggles the focused row. A row of another level is left unselected, but the key
    // is still accepted so that the base control does not select it.
    if (ctrl && event->key() == Qt::Key_Space) {
        CXTPReportRow* focused = GetFocusedRow();
        if (focused != nullptr) {
            if (focused->IsSelected())
                focused->SetSelected(false);
            else if (IsSiblingOfSelection(focused))
                GetSelectedRows()->Add(focused);
            viewport()->update();
        }
        event->accept();
        return;
    }
    // The standard edit keys are tried first, and the quick-search keys count only without a
    // modifier, so Ctrl+F4 is not taken for F4. Without a view there is nobody to run a command
    // and the key goes to the base control.
    if (m_view != nullptr) {
        int command = 0;
        if (event->matches(QKeySequence::Cut))
            command = ID_EDIT_CUT;
        else if (event->matches(QKeySequence::Copy))
            command = ID_EDIT_COPY;
        else if (event->matches(QKeySequence::Paste))
            command = ID_EDIT_PASTE;
        else if (event->matches(QKeySequence::SelectAll))
            command = ID_EDIT_SELECT_ALL;
        else if (event->modifiers() == Qt::NoModifier)
            command = FoodlistQuickSearchCommand(event->key());
        if (command != 0) {
            m_view->RunOwnCommand(command);
            event->accept();
            return;
        }
    }
    CReportControl::keyPressEvent(event);
}

void CFoodlistDocumentReportControl::mousePressEvent(QMouseEvent* event)
{
    // Ctrl and Shift add to the selection only rows of the selection's level.
    if (event->button() == Qt::LeftButton &&
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0 &&
        GetSelectedRows()->GetCount() > 0) {
        const CXTPReportHitTestInfo hit = HitTest(event->position().toPoint());
        if (hit.row != nullptr && !hit.onHeader && !IsSiblingOfSelection(hit.row)) {
            // The refused click still gives the list the keyboard focus, as a normal click would.
            setFocus();
            m_ignoreRelease = true;
            event->accept();
            return;
        }
    }
    // Clears a flag left by a refused press whose release did not arrive; otherwise this click's
    // release would be swallowed.
    m_ignoreRelease = false;
    CReportControl::mousePressEvent(event);
}

void CFoodlistDocumentReportControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of an ignored click must not select either.
    if (m_ignoreRelease) {
        m_ignoreRelease = false;
        event->accept();
        return;
    }
    CReportControl::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- drag and drop

void CFoodlistDocumentReportControl::startDrag(Qt::DropActions)
{
    IFoodlistDocumentReportCutCopyPasteHandler* clipboard = GetCutCopyPasteHandler();
    if (m_foodlistHandler == nullptr || clipboard == nullptr)
        return;
    // Both members describe one drag. OnDrop reads the keys and sets the flag while exec is
    // running, so leftovers of an earlier drag must go first.
    m_dragKeys.clear();
    m_movedByDrop = false;
    std::vector<CFoodlistItem*> items;
    // All or nothing: one selected item that belongs to a sub-recipe stops the whole drag before
    // it starts.
    for (int i = 0; i < m_foodlistHandler->GetSelectedCount(this); ++i) {
        CFoodlistItem* item = m_foodlistHandler->GetSelectedItem(this, i);
        if (item == nullptr)
            continue;
        CFoodlistItem* parent = nullptr;
        if (!m_foodlistHandler->IsEditableHere(*item, parent)) {
            // An item of a sub-recipe is edited in the sub-recipe.
            if (parent != nullptr)
                m_foodlistHandler->OfferToOpenParent(*parent);
            return;
        }
        items.push_back(item);
        // Pushed together with the item, so a key's position equals its element's position in the
        // dragged text. The matching of answers after the drop depends on this.
        m_dragKeys.push_back(item->GetFoodlistItemKey());
    }
    if (items.empty() || GetDragDropFormat().isEmpty())
        return;
    auto* base = dynamic_cast<CFoodlistDocumentReportCutCopyPasteHandler*>(clipboard);
    // The drag carries the items' text without taking the clipboard.
    const std::string text =
        base != nullptr ? base->BuildXml(items) : clipboard->BuildClipboardXml(this, *m_foodlistHandler);
    // The drag takes ownership of the mime data, and Qt deletes the drag object itself after exec.
    auto* mime = new QMimeData;
    mime->setData(GetDragDropFormat(), QByteArray::fromStdString(text));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Answers of an earlier drop must not be matched with the keys of this one.
    LastDropAnswers().RemoveAll();
    m_dragging = true;
    DragSource() = this;
    // Blocks until the drag ends; a drop on an item list of this program has run its OnDrop by the
    // time this returns. Move is the default action.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    DragSource() = nullptr;
    m_dragging = false;
    // Position i of the answers belongs to position i of the dragged keys. Keys 5, 6, 8 with
    // answers 31, -1, 33 remove 5 and 8 and keep 6; an original without an answer stays as well.
    if (done == Qt::MoveAction && !m_movedByDrop) {
        // Moved to another list: only the originals whose copy was made there go.
        const CLongVector& answers = LastDropAnswers();
        std::vector<int> keys;
        for (std::size_t i = 0; i < m_dragKeys.size(); ++i) {
            if (static_cast<int>(i) < answers.GetCount() && answers.GetAt(static_cast<int>(i)) != -1)
                keys.push_back(m_dragKeys[i]);
        }
        if (!keys.empty())
            m_foodlistHandler->RemoveItemsByKeys(keys);
    }
    m_dragKeys.clear();
}

long CFoodlistDocumentReportControl::OnDrop(XTP_NM_REPORT& nm)
{
    if (nm.targetRecord == nullptr || m_view == nullptr || m_foodlistHandler == nullptr)
        return 0;
    const int targetKey = RecordKey(nm.targetRecord);
    // Only a move that began in this list takes this branch. A copy within the list falls through
    // to the paste below, which makes new items.
    if (nm.effect == toolkit::kDragMove && m_dragging && DragSource() == this) {
        // Within this list the items themselves move.
        int index = -1;
        CFoodlist* list = m_foodlistHandler->GetFoodlist();
        // The search goes into sub-recipes, so that a drop on one of their items is recognised and
        // the sub-recipe offered instead.
        CFoodlistItem* target = list != nullptr ? list->FindFoodlistItem(targetKey, index, true) : nullptr;
        if (target == nullptr)
            return 0;
        CFoodlistItem* parent = nullptr;
        if (!m_foodlistHandler->IsEditableHere(*target, parent)) {
            if (parent != nullptr)
                m_foodlistHandler->OfferToOpenParent(*parent);
            return 0;
        }
        if (!MoveItemsWithin(m_dragKeys, targetKey, nm.above))
            return 0;
        // Tells startDrag, still waiting in exec, that the originals have their new places.
        // Without it the move could be taken for one to another list, whose originals are removed.
        m_movedByDrop = true;
        CLongVector keys;
        for (int key : m_dragKeys)
            keys.Add(key);
        RebuildAndSelect(keys);
        return 1;
    }
    // The row dropped on becomes the selection: a diet log pastes meals and
    // items into the day and meal of the selected row.
    CLongVector target;
    target.Add(targetKey);
    SelectItemsByKey(target);
    // The drop may rebuild and scroll the report; putting the top row back keeps the user's place.
    const int top = GetTopRowIndex();
    const int answer = m_view->DropItems(targetKey, nm.above, nm.data.toStdString());
    SetTopRowIndex(top);
    return answer;
}

bool CFoodlistDocumentReportControl::MoveItemsWithin(const std::vector<int>& keys, int targetKey, bool above)
{
    CFoodlist* list = m_foodlistHandler != nullptr ? m_foodlistHandler->GetFoodlist() : nullptr;
    if (list == nullptr || keys.empty())
        return false;
    for (int key : keys) {
        if (key == targetKey)
            return true; // dropped on itself: nothing moves
    }
    // Copies first (each under its original's key): when one cannot be
    // made, nothing is changed.
    std::vector<std::unique_ptr<CFoodlistItem>> moved;
    for (int key : keys) {
        // Looks on the list's own level. A key that is not found there stops the move while the
        // list is still unchanged.
        int index = -1;
        CFoodlistItem* item = list->FindFoodlistItem(key, index, false);
        if (item == nullptr)
            return false;
        std::unique_ptr<CFoodlistItem> copy = item->DuplicateWithNewKey();
        if (!copy || !copy->CopyFrom(*item))
            return false;
        copy->SetFoodlistItemKey(key);
        // The copies become direct items of this list. Validation also comes before any removal,
        // so a refused copy loses nothing.
        copy->SetParentKey(list->GetKey());
        if (!copy->Validate())
            return false;
        moved.push_back(std::move(copy));
    }
    // The originals go before the target's position is read, because their removal shifts it.
    // Moving A after C in A B C D leaves B C D with C at 1; below, the index becomes 2 and the
    // result is B C A D.
    for (int key : keys)
        list->RemoveFoodlistItem(key, false);
    int index = -1;
    // A target that is not on the list's own level sends the items to the end.
    if (list->FindFoodlistItem(targetKey, index, false) == nullptr)
        index = list->GetFoodlistItemCount();
    else if (!above)
        ++index;
    for (auto& item : moved) {
        // The insert mode is given outright: GetInsertMode would choose replacing for an item with
        // a parent key. Raising the index after each insertion keeps the items in the order of the
        // keys.
        list->AddFoodlistItem(item, CFoodlist::kInsert, index);
        ++index;
    }
    return true;
}
