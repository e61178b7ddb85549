/*
 * Keeps the tree of property rows behind a grid, with each row's text, list of choices and
 * in-place buttons. A row works without a grid: its setters then just store state, and Attach
 * later hands the grid pointer down the tree. Once attached, changes reach the grid through
 * Redraw, Refresh or NotifyGrid. SetValue stores text and reselects the matching choice, while
 * OnValueChanged does that and then sends the ValueChanged notification. Choices, buttons and
 * child rows are held by owning pointers, so raw pointers given to callers last only until the
 * entry is removed.
 */
#include "platform/toolkit/PropertyGrid.h"

#include <algorithm>

// ---------------------------------------------------------------- constraints and buttons

CXTPPropertyGridItemConstraint* CXTPPropertyGridItemConstraints::AddConstraint(const QString& text,
                                                                               std::intptr_t data, int image)
{
    auto constraint = std::make_unique<CXTPPropertyGridItemConstraint>();
    constraint->text_ = text;
    constraint->data_ = data;
    constraint->image_ = image;
    // Taken before the push, so the count equals the slot the new entry is about to fill.
    constraint->index_ = GetCount();
    constraints_.push_back(std::move(constraint));
    return constraints_.back().get();
}

CXTPPropertyGridItemConstraint* CXTPPropertyGridItemConstraints::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return constraints_[static_cast<size_t>(index)].get();
}

void CXTPPropertyGridItemConstraints::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    constraints_.erase(constraints_.begin() + index);
    // Entries behind the gap have moved down one slot, so the stored indexes are rewritten to
    // match their positions.
    for (int i = 0; i < GetCount(); ++i) {
        constraints_[static_cast<size_t>(i)]->index_ = i;
    }
    // Keeps the selection on the same entry: with current_ at 2, removing index 0 makes it 1, and
    // removing index 2 itself leaves -1, meaning no choice.
    if (current_ == index) {
        current_ = -1;
    } else if (current_ > index) {
        --current_;
    }
}

void CXTPPropertyGridItemConstraints::RemoveAll()
{
    constraints_.clear();
    current_ = -1;
}

// Ignores case and returns the first match, so of two choices with equal text the later one is
// never found here.
int CXTPPropertyGridItemConstraints::FindConstraint(const QString& text) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (QString::compare(constraints_[static_cast<size_t>(i)]->text_, text, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int CXTPPropertyGridItemConstraints::FindConstraintByData(std::intptr_t data) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (constraints_[static_cast<size_t>(i)]->data_ == data) {
            return i;
        }
    }
    return -1;
}

CXTPPropertyGridInplaceButton* CXTPPropertyGridInplaceButtons::AddButton(int id, const QString& caption)
{
    buttons_.push_back(std::make_unique<CXTPPropertyGridInplaceButton>(item_, id, caption));
    return buttons_.back().get();
}

// Takes ownership of a button the caller allocated, so the caller must not delete it. The pointer
// must not be null, and the button is tied to this row before the redraw.
CXTPPropertyGridInplaceButton*
CXTPPropertyGridInplaceButtons::AddButton(CXTPPropertyGridInplaceButton* button)
{
    button->item_ = item_;
    buttons_.emplace_back(button);
    item_->Redraw();
    return button;
}

void CXTPPropertyGridInplaceButton::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (item_ != nullptr) {
        item_->Redraw();
    }
}

CXTPPropertyGridInplaceButton* CXTPPropertyGridInplaceButtons::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return buttons_[static_cast<size_t>(index)].get();
}

CXTPPropertyGridInplaceButton* CXTPPropertyGridInplaceButtons::Find(int id) const
{
    for (const auto& button : buttons_) {
        if (button->GetID() == id) {
            return button.get();
        }
    }
    return nullptr;
}

void CXTPPropertyGridInplaceButtons::Remove(int id)
{
    buttons_.erase(
        std::remove_if(buttons_.begin(), buttons_.end(), [id](const auto& b) { return b->GetID() == id; }),
        buttons_.end());
}

CXTPPropertyGridItem* CXTPPropertyGridItems::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)].get();
}

// Searches depth first: a row is tested before its descendants, and its whole subtree before the
// next sibling. With duplicate ids, the first one in that order wins.
CXTPPropertyGridItem* CXTPPropertyGridItems::FindItem(int id) const
{
    for (const auto& item : items_) {
        if (item->GetID() == id) {
            return item.get();
        }
        if (CXTPPropertyGridItem* found = item->GetChilds()->FindItem(id)) {
            return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- items

CXTPPropertyGridItem::CXTPPropertyGridItem(const QString& caption, const QString& value)
    : value_(value), caption_(caption), buttons_(this)
{
    SetFlags(toolkit::kGridItemHasEdit);
}

CXTPPropertyGridItem::~CXTPPropertyGridItem() = default;

void CXTPPropertyGridItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    Redraw();
}

// Text that matches no choice is still stored; FindConstraint then yields -1 and no choice is
// current. No notification is sent from here.
void CXTPPropertyGridItem::SetValue(const QString& value)
{
    value_ = value;
    constraints_.SetCurrent(constraints_.FindConstraint(value));
    Redraw();
}

void CXTPPropertyGridItem::OnValueChanged(const QString& value)
{
    // The value is stored before the notification, so a handler that reads the row sees the new
    // text.
    SetValue(value);
    NotifyGrid(toolkit::GridNotification::ValueChanged);
}

// Returning true accepts the typed text. The base row accepts anything and ignores the handler's
// result; kinds with a stricter format check first and return false.
bool CXTPPropertyGridItem::OnAfterEdit(QString&)
{
    NotifyGrid(toolkit::GridNotification::AfterEdit);
    return true;
}

QString CXTPPropertyGridItem::GetRefusalText(const QString&) const
{
    return QStringLiteral("This value cannot be used here.");
}

void CXTPPropertyGridItem::OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button)
{
    // A nonzero answer means the handler dealt with the click, so the default action is skipped.
    if (NotifyGrid(toolkit::GridNotification::InplaceButtonDown) != 0) {
        return;
    }
    if (button != nullptr && button->GetID() == toolkit::kGridButtonCombo && grid_ != nullptr) {
        grid_->EditItem(this);
    }
}

void CXTPPropertyGridItem::OnLButtonDblClk()
{
    if (readOnly_) {
        return;
    }
    // Rows with a choice list change value directly on a double click; others fall through to the
    // editor.
    if ((flags_ & toolkit::kGridItemHasComboButton) && constraints_.GetCount() > 0) {
        // Step to the next enabled choice, round the end.
        const int count = constraints_.GetCount();
        // With three choices and the last one current, step 1 gives (2 + 1) % 3 = 0. With no
        // current choice, -1 + 1 also starts at 0. The last step lands on the current choice
        // again, so the loop ends even when the others are disabled.
        for (int step = 1; step <= count; ++step) {
            const CXTPPropertyGridItemConstraint* next =
                constraints_.GetAt((constraints_.GetCurrent() + step) % count);
            if (next->GetEnabled()) {
                OnValueChanged(next->GetText());
                return;
            }
        }
        return;
    }
    if (grid_ != nullptr) {
        grid_->EditItem(this);
    }
}

QWidget* CXTPPropertyGridItem::CreateValueWidget(QWidget*)
{
    return nullptr;
}

// Rebuilds the button list from the flags, which discards buttons added by hand and invalidates
// pointers to them. Set the flags first, then add custom buttons.
void CXTPPropertyGridItem::SetFlags(int flags)
{
    flags_ = flags;
    buttons_.RemoveAll();
    if (flags & toolkit::kGridItemHasComboButton) {
        buttons_.AddButton(toolkit::kGridButtonCombo, QString());
    }
    if (flags & toolkit::kGridItemHasExpandButton) {
        buttons_.AddButton(toolkit::kGridButtonExpand, QStringLiteral("..."));
    }
    Redraw();
}

void CXTPPropertyGridItem::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    Redraw();
}

void CXTPPropertyGridItem::SetHidden(bool hidden)
{
    // An unchanged state returns early and spares the grid a full refresh.
    if (hidden_ == hidden) {
        return;
    }
    hidden_ = hidden;
    if (grid_ != nullptr) {
        grid_->Refresh();
    }
}

void CXTPPropertyGridItem::SetDescription(const QString& text)
{
    description_ = text;
    if (grid_ != nullptr && IsSelected()) {
        grid_->UpdateDescription();
    }
}

void CXTPPropertyGridItem::Expand()
{
    // An attached row leaves the change to the grid; a detached one only records the state.
    if (grid_ != nullptr) {
        grid_->ItemExpansion(this, true);
    } else {
        expanded_ = true;
    }
}

void CXTPPropertyGridItem::Collapse()
{
    if (grid_ != nullptr) {
        grid_->ItemExpansion(this, false);
    } else {
        expanded_ = false;
    }
}

// Takes ownership of the child, which must not be null. The parent link and list entry are in
// place before Attach runs, and the refresh comes last so the grid sees the finished subtree.
CXTPPropertyGridItem* CXTPPropertyGridItem::AddChildItem(CXTPPropertyGridItem* item)
{
    item->parent_ = this;
    children_.items_.emplace_back(item);
    if (grid_ != nullptr) {
        item->Attach(grid_);
        grid_->Refresh();
    }
    return item;
}

// The target is the child's final index, not an insertion point. From A B C D, moving 0 to 2 gives
// B C A D, and moving 3 to 1 gives A D B C. The other rows keep their relative order.
bool CXTPPropertyGridItem::MoveChildItem(int from, int to)
{
    auto& items = children_.items_;
    const int count = static_cast<int>(items.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from < to)
        std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    else if (to < from)
        std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    if (grid_ != nullptr)
        grid_->Refresh();
    return true;
}

void CXTPPropertyGridItem::Attach(CXTPPropertyGrid* grid)
{
    // Must be set before OnAddChildItem, so that children added there through AddChildItem are
    // attached at once.
    grid_ = grid;
    if (!category_) {
        OnAddChildItem();
    }
    for (const auto& child : children_.items_) {
        // Skips children that are already attached to this grid, so their own OnAddChildItem does
        // not run a second time.
        if (child->grid_ != grid) {
            child->Attach(grid);
        }
    }
}

bool CXTPPropertyGridItem::IsSelected() const
{
    return grid_ != nullptr && grid_->GetSelectedItem() == this;
}

void CXTPPropertyGridItem::Redraw()
{
    if (grid_ != nullptr) {
        grid_->ItemChanged(this);
    }
}

long CXTPPropertyGridItem::NotifyGrid(toolkit::GridNotification code)
{
    return grid_ == nullptr ? 0 : grid_->Notify(code, this);
}
