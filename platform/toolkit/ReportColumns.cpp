/*
 * Holds the columns of a report grid and passes changes of caption, width, visibility and tree
 * role on to the control's header and model. A column also works before it joins a control: it
 * then keeps plain stored values, and Add supplies the control and index that link it up. index_
 * is the header's logical section number, which stays the same when the user drags columns about.
 * The list owns its columns, while the sort order merely points into it.
 */
#include "platform/toolkit/ReportControl.h"
#include "platform/toolkit/ReportControlInternals.h"

#include <QHeaderView>

#include <algorithm>

// ---------------------------------------------------------------- columns

CXTPReportColumn::CXTPReportColumn(int itemIndex, const QString& caption, int width, bool autoSize,
                                   int iconId, bool sortable, bool visible)
    : itemIndex_(itemIndex), caption_(caption), width_(width), autoSize_(autoSize), sortable_(sortable),
      visible_(visible), iconId_(iconId)
{
}

int CXTPReportColumn::GetVisibleIndex() const
{
    // With visual order A (hidden), B, C, column C is at visual index 2, but only B counts before
    // it, so the result is 1.
    if (control_ == nullptr || index_ < 0 || !visible_) {
        return -1;
    }
    const QHeaderView* header = control_->header();
    const int visual = header->visualIndex(index_);
    int position = 0;
    for (int v = 0; v < visual; ++v) {
        if (!header->isSectionHidden(header->logicalIndex(v))) {
            ++position;
        }
    }
    return position;
}

void CXTPReportColumn::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (control_ != nullptr && index_ >= 0) {
        control_->model()->headerDataChanged(Qt::Horizontal, index_, index_);
    }
}

int CXTPReportColumn::GetWidth() const
{
    // The header reports 0 for a hidden section, so a hidden column answers with its stored width.
    if (control_ != nullptr && index_ >= 0 && visible_) {
        return control_->header()->sectionSize(index_);
    }
    return width_;
}

void CXTPReportColumn::SetWidth(int width)
{
    width_ = std::max(width, minWidth_);
    if (control_ != nullptr && index_ >= 0) {
        control_->header()->resizeSection(index_, width_);
    }
}

void CXTPReportColumn::SetVisible(bool visible)
{
    // The width must be taken before the section is hidden, or showing the column again could not
    // restore it.
    if (control_ != nullptr && index_ >= 0 && visible_ && !visible) {
        width_ = control_->header()->sectionSize(index_);
    }
    visible_ = visible;
    if (control_ != nullptr && index_ >= 0) {
        control_->ApplyColumn(this);
    }
}

void CXTPReportColumn::SetTreeColumn(bool tree)
{
    treeColumn_ = tree;
    if (tree && control_ != nullptr) {
        control_->SetTreeColumn(this);
    }
}

bool CXTPReportColumn::IsSorted() const
{
    if (control_ == nullptr) {
        return false;
    }
    const auto& order = control_->columns_.GetSortOrder();
    return std::find(order.begin(), order.end(), this) != order.end();
}

CXTPReportColumn* CXTPReportColumns::Add(CXTPReportColumn* column)
{
    column->control_ = control_;
    // Taken before the insertion, so the count equals the position the column is about to get.
    column->index_ = GetCount();
    columns_.emplace_back(column);
    return column;
}

CXTPReportColumn* CXTPReportColumns::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return columns_[static_cast<size_t>(index)].get();
}

CXTPReportColumn* CXTPReportColumns::Find(int itemIndex) const
{
    for (const auto& column : columns_) {
        if (column->GetItemIndex() == itemIndex) {
            return column.get();
        }
    }
    return nullptr;
}

void CXTPReportColumns::Clear()
{
    // The model's column count follows this list: the views hear of the
    // change as a reset.
    ReportModel* model = control_ != nullptr ? control_->model_ : nullptr;
    if (model != nullptr)
        model->beginResetModel();
    // The sort order holds bare pointers to the columns, so it must not outlive them.
    sortOrder_.clear();
    columns_.clear();
    if (model != nullptr) {
        model->endResetModel();
        control_->InvalidateDisplayed();
    }
}

int CXTPReportColumns::GetVisibleColumnsCount() const
{
    return static_cast<int>(std::count_if(columns_.begin(), columns_.end(),
                                          [](const auto& column) { return column->IsVisible(); }));
}

void CXTPReportColumns::SetSortColumn(CXTPReportColumn* column, bool increasing)
{
    sortOrder_.clear();
    // A null column leaves the order empty, meaning unsorted. The rows move only when Populate
    // runs.
    if (column != nullptr) {
        column->increasing_ = increasing;
        sortOrder_.push_back(column);
    }
}
