/*
 * Ties a foodlist's item list control to the Edit, search and sort commands and to dropped items.
 * The constructor swaps the list in for the base view's control and registers the commands. An
 * Edit command is then routed by the kind of widget that has the focus, while searches, sort
 * clearing and drops go through the document's foodlist handler. That handler can be null, in
 * which case these operations do nothing. Clearing the sort order and dropping both save the tree
 * state first and restore it after the update.
 */
#include "reports/framework/FoodlistDocumentReportView.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

KORVANA_IMPLEMENT_DYNAMIC(CFoodlistDocumentReportView, CDocumentReportControlView)

namespace {

// These choose the search field in InitSelectionCriteria; the recipe-only search passes 0 instead.
constexpr int kSearchByName = 1;
constexpr int kSearchByGovernmentCode = 3;
constexpr int kSearchByUserCode = 4;

} // namespace

CFoodlistDocumentReportView::CFoodlistDocumentReportView(
    std::unique_ptr<CFoodlistDocumentReportControl> control, int captionFormatId, int repeatedColumns)
    : CDocumentReportControlView(captionFormatId, repeatedColumns), m_itemsControl(std::move(control))
{
    // The view's own control stays hidden under another name; the list
    // takes its place and name.
    CReportControl* own = GetReportControl();
    // The name is copied before the old control is renamed. With a control named "List", the item
    // list becomes "List" and the old one "ListUnused"; in the other order both would carry the
    // suffix.
    m_itemsControl->setObjectName(own->objectName());
    own->setObjectName(own->objectName() + QStringLiteral("Unused"));
    // The base gets a plain pointer only; m_itemsControl keeps the ownership.
    AttachReportControl(m_itemsControl.get());
    m_itemsControl->SetView(this);
    m_itemsControl->EnableDragDrop(QString::fromLatin1(kFoodlistDragFormat),
                                   toolkit::kDropEnabled | toolkit::kDragCopy | toolkit::kDragMove);
    RegisterFoodlistCommands();
}

// Members are destroyed after this body and before the base destructor runs, so the pointer has to
// be withdrawn here.
CFoodlistDocumentReportView::~CFoodlistDocumentReportView()
{
    // The base must not reach the list once it is gone.
    AttachReportControl(nullptr);
}

bool CFoodlistDocumentReportView::DeleteSelectedItems()
{
    CFoodlistDocumentReportHandler* handler = GetFoodlistReportHandler();
    return handler != nullptr && handler->DeleteSelectedItems(m_itemsControl.get(), true);
}

// The foodlist itself is the base food of the analysis; null without a handler.
CBaseFoodInterface* CFoodlistDocumentReportView::GetAnalysisBaseFood()
{
    CFoodlistDocumentReportHandler* handler = GetFoodlistReportHandler();
    return handler != nullptr ? handler->GetFoodlist() : nullptr;
}

int CFoodlistDocumentReportView::GetCurrentSectionId()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    return handler != nullptr ? handler->GetSectionList().GetCurrentSectionId() : 0;
}

// The update pass comes first, so the conditions that disable a command also stop a direct call.
// Paste with a read-only field focused, for example, returns false and never reaches
// RunEditCommand.
bool CFoodlistDocumentReportView::RunOwnCommand(int command)
{
    mfc::CCmdUI ui(command);
    if (!DispatchOwnMaps(command, mfc::CmdMsg::Update, &ui) || !ui.IsEnabled())
        return false;
    return DispatchOwnMaps(command, mfc::CmdMsg::Execute, nullptr);
}

void CFoodlistDocumentReportView::RegisterFoodlistCommands()
{
    BeginMessageMap();
    // The lambdas copy the command id, because the loop variable is gone by the time a handler
    // runs.
    for (const int command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL}) {
        OnCommand(command, [this, command] { RunEditCommand(command); });
        OnUpdateCommandUI(command, [this, command](mfc::CCmdUI* ui) { UpdateEditCommand(command, ui); });
    }
    // Search and sort commands depend on the handler alone; an empty search text does not disable
    // them.
    const auto whenHandled = [this](mfc::CCmdUI* ui) { ui->Enable(GetFoodlistReportHandler() != nullptr); };
    for (const int command :
         {ID_SELECT_MORE_SEARCH_KEY, ID_SELECT_NAME_ONLY, ID_SELECT_NUTRIENT_SEARCH, ID_SELECT_USER_CODE,
          ID_SELECT_RECIPE_ONLY, ID_SELECT_NAME_OR_CODE, ID_SELECT_GOV_CODE}) {
        OnCommand(command, [this, command] { Search(command); });
        OnUpdateCommandUI(command, whenHandled);
    }
    OnCommand(ID_TREE_CLEAR_SORT, [this] { ClearSortOrder(); });
    OnUpdateCommandUI(ID_TREE_CLEAR_SORT, whenHandled);
}

QWidget* CFoodlistDocumentReportView::FocusedWidget() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == window())
        return focus;
    // A window remembers its focused child while inactive, which covers a click that comes before
    // activation.
    QWidget* own = window()->focusWidget();
    // Without such a child the application's focus is returned, which may be in another window or
    // null.
    return own != nullptr ? own : focus;
}

CFoodlistDocumentReportView::Focus CFoodlistDocumentReportView::FocusKind() const
{
    QWidget* focus = FocusedWidget();
    if (focus == nullptr)
        return Focus::None;
    // The list is tested before the edit classes, so an edit field inside the list counts as List
    // and its Edit commands go to the list's own methods.
    if (focus == m_itemsControl.get() || m_itemsControl->isAncestorOf(focus))
        return Focus::List;
    if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
        qobject_cast<QTextEdit*>(focus) != nullptr)
        return Focus::Edit;
    return Focus::Other;
}

// Acts on the same focus kinds as UpdateEditCommand; the two must be changed together. Only four
// commands are registered for it, so the last branch of each chain is Select All. With no focus,
// or with the focus on another kind of widget, nothing happens.
void CFoodlistDocumentReportView::RunEditCommand(int command)
{
    switch (FocusKind()) {
    case Focus::List:
        switch (command) {
        case ID_EDIT_CUT:
            m_itemsControl->Cut();
            break;
        case ID_EDIT_COPY:
            m_itemsControl->Copy();
            break;
        case ID_EDIT_PASTE:
            m_itemsControl->Paste();
            break;
        default:
            // Rows are added to the current selection, which is not cleared first.
            for (int i = 0; i < m_itemsControl->GetRows()->GetCount(); ++i)
                m_itemsControl->GetSelectedRows()->Add(m_itemsControl->GetRows()->GetAt(i));
            break;
        }
        return;
    case Focus::Edit: {
        QWidget* focus = FocusedWidget();
        // The three Qt edit classes have no common base that offers cut, copy and paste, so each
        // needs its own cast.
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            if (command == ID_EDIT_CUT)
                line->cut();
            else if (command == ID_EDIT_COPY)
                line->copy();
            else if (command == ID_EDIT_PASTE)
                line->paste();
            else
                line->selectAll();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            if (command == ID_EDIT_CUT)
                plain->cut();
            else if (command == ID_EDIT_COPY)
                plain->copy();
            else if (command == ID_EDIT_PASTE)
                plain->paste();
            else
                plain->selectAll();
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            if (command == ID_EDIT_CUT)
                rich->cut();
            else if (command == ID_EDIT_COPY)
                rich->copy();
            else if (command == ID_EDIT_PASTE)
                rich->paste();
            else
                rich->selectAll();
        }
        return;
    }
    default:
        return;
    }
}

void CFoodlistDocumentReportView::UpdateEditCommand(int command, mfc::CCmdUI* ui)
{
    switch (FocusKind()) {
    case Focus::List:
        switch (command) {
        case ID_EDIT_CUT:
            ui->Enable(m_itemsControl->CanCut());
            break;
        case ID_EDIT_COPY:
            ui->Enable(m_itemsControl->CanCopy());
            break;
        case ID_EDIT_PASTE:
            ui->Enable(m_itemsControl->CanPaste());
            break;
        default:
            // Select All is offered while the counts differ: with 10 rows and 4 selected it is on,
            // with all 10 selected or an empty list it is off.
            ui->Enable(m_itemsControl->GetRows()->GetCount() !=
                       m_itemsControl->GetSelectedRows()->GetCount());
            break;
        }
        return;
    case Focus::Edit: {
        QWidget* focus = FocusedWidget();
        bool hasSelection = false;
        // Starting as read-only with no selection keeps all four commands off if none of the casts
        // below matches.
        bool readOnly = true;
        int selected = 0;
        int length = 0;
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            hasSelection = line->hasSelectedText();
            readOnly = line->isReadOnly();
            selected = static_cast<int>(line->selectedText().size());
            length = static_cast<int>(line->text().size());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            hasSelection = plain->textCursor().hasSelection();
            readOnly = plain->isReadOnly();
            // selectedText has a paragraph separator where toPlainText has a newline. Each is one
            // character, so the two lengths can be compared.
            selected = static_cast<int>(plain->textCursor().selectedText().size());
            length = static_cast<int>(plain->toPlainText().size());
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            hasSelection = rich->textCursor().hasSelection();
            readOnly = rich->isReadOnly();
            selected = static_cast<int>(rich->textCursor().selectedText().size());
            length = static_cast<int>(rich->toPlainText().size());
        }
        const QMimeData* clip =
            QApplication::clipboard() != nullptr ? QApplication::clipboard()->mimeData() : nullptr;
        switch (command) {
        case ID_EDIT_CUT:
            ui->Enable(hasSelection && !readOnly);
            break;
        case ID_EDIT_COPY:
            ui->Enable(hasSelection);
            break;
        case ID_EDIT_PASTE:
            // Only text on the clipboard enables Paste in an edit field.
            ui->Enable(!readOnly && clip != nullptr && clip->hasText());
            break;
        default:
            // Off once the whole text is selected, and also for an empty field, where 0 < 0 is
            // false. With 3 of 4 characters selected it is on.
            ui->Enable(selected < length);
            break;
        }
        return;
    }
    default:
        ui->Enable(false);
        return;
    }
}

// The name, code and recipe commands fill a CSelectionCriteria and call SearchAndAdd; the others
// leave the criteria unused and call AddBySearch.
void CFoodlistDocumentReportView::Search(int command)
{
    CFoodlistDocumentReportHandler* handler = GetFoodlistReportHandler();
    if (handler == nullptr)
        return;
    CXTPReportControl* control = m_itemsControl.get();
    const std::string text = GetSearchText();
    CSelectionCriteria criteria;
    switch (command) {
    case ID_SELECT_NAME_ONLY:
        InitSelectionCriteria(criteria, kSearchByName, kSearchRecipes | kSearchIngredients);
        handler->SearchAndAdd(control, text, criteria);
        break;
    case ID_SELECT_USER_CODE:
        InitSelectionCriteria(criteria, kSearchByUserCode, kSearchRecipes | kSearchIngredients);
        handler->SearchAndAdd(control, text, criteria);
        break;
    case ID_SELECT_GOV_CODE:
        InitSelectionCriteria(criteria, kSearchByGovernmentCode, kSearchRecipes | kSearchIngredients);
        handler->SearchAndAdd(control, text, criteria);
        break;
    case ID_SELECT_RECIPE_ONLY:
        // Only this search leaves ingredients out of the kinds to look for.
        InitSelectionCriteria(criteria, 0, kSearchRecipes);
        handler->SearchAndAdd(control, text, criteria);
        break;
    case ID_SELECT_MORE_SEARCH_KEY:
    case ID_SELECT_NUTRIENT_SEARCH: {
        // The flag holds for this one search, whatever happens in it.
        struct Reset
        {
            CFoodlistDocumentReportHandler* handler;
            // Runs when the case block is left, by break or by an exception. Being created before
            // SetSearchStart, it also covers a failure in that call.
            ~Reset() { handler->SetSearchStart(false, false); }
        } reset{handler};
        // Exactly one of the two flags is true here, depending on the command.
        handler->SetSearchStart(command == ID_SELECT_MORE_SEARCH_KEY, command == ID_SELECT_NUTRIENT_SEARCH);
        handler->AddBySearch(control, text);
        break;
    }
    // ID_SELECT_NAME_OR_CODE ends up here: the same call as above, but with neither start flag
    // set.
    default:
        handler->AddBySearch(control, text);
        break;
    }
}

void CFoodlistDocumentReportView::ClearSortOrder()
{
    CFoodlistDocumentReportHandler* handler = GetFoodlistReportHandler();
    if (handler == nullptr)
        return;
    CReportControl* control = m_itemsControl.get();
    CTreeViewReportHandler& tree = handler->GetTreeView();
    // Saved before the sort is removed and the view updated; the token hands the same state back
    // to RestoreTreeState.
    const int token = tree.SaveTreeState(control);
    // The sort is cleared both on the control and on its columns before OnUpdate, so the update
    // already works without it.
    control->SetSortColumn(-1);
    control->GetColumns()->ClearSortOrder();
    OnUpdate(this, static_cast<long>(kUpdateColumnsHint), nullptr);
    tree.RestoreTreeState(control, token);
}

// Checks that the drop is allowed, pastes, then brings the rows, tree and selection in line with
// the result. The checks come before anything is changed.
int CFoodlistDocumentReportView::DropItems(int targetKey, bool above, const std::string& text)
{
    CFoodlistDocumentReportHandler* handler = GetFoodlistReportHandler();
    IFoodlistDocumentReportCutCopyPasteHandler* clipboard = m_itemsControl->GetCutCopyPasteHandler();
    CFoodlist* list = handler != nullptr ? handler->GetFoodlist() : nullptr;
    // Emptied before the early returns, so that a refused drop does not leave the keys of an
    // earlier one behind.
    CFoodlistDocumentReportControl::SetLastDropAnswers({});
    if (list == nullptr || clipboard == nullptr || targetKey == 0)
        return 0;
    int index = -1;
    // Besides the item, this yields its index, from which the paste position is worked out.
    CFoodlistItem* target = list->FindFoodlistItem(targetKey, index, true);
    if (target == nullptr)
        return 0;
    CFoodlistItem* parent = nullptr;
    // An item that cannot be edited here ends the drop. If the check names a parent, the user is
    // offered to open that instead.
    if (!handler->IsEditableHere(*target, parent)) {
        if (parent != nullptr)
            handler->OfferToOpenParent(*parent);
        return 0;
    }
    CTreeViewReportHandler& tree = handler->GetTreeView();
    const int token = tree.SaveTreeState(m_itemsControl.get());
    CLongVector keys;
    // With the target at index 4, a drop above pastes at 4 and a drop below at 5.
    clipboard->Paste(m_itemsControl.get(), *handler, text, keys, above ? index : index + 1);
    CFoodlistDocumentReportControl::SetLastDropAnswers(keys);
    // An entry of -1 stands for no pasted item and is skipped: keys of -1, 57, 58 give 57. If all
    // are -1, or there are none, first stays -1 and nothing is looked up.
    int first = -1;
    for (int i = 0; i < keys.GetCount() && first == -1; ++i)
        first = keys.GetAt(i);
    int found = -1;
    CFoodlistItem* pasted = first != -1 ? list->FindFoodlistItem(first, found, true) : nullptr;
    if (pasted != nullptr)
        handler->ExpandParentOf(*list, *pasted);
    m_itemsControl->RebuildAndSelect(keys);
    tree.RestoreTreeState(m_itemsControl.get(), token);
    // Selected again because the tree state was restored after RebuildAndSelect; the pasted items
    // are thus the last selection requested.
    m_itemsControl->SelectItemsByKey(keys);
    // Tells whether something was pasted, not how many items: three pasted items also give 1.
    return pasted != nullptr ? 1 : 0;
}
