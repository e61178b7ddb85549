/*
 * Gives rows and the selected rows an interface over the control's own state. Expansion is kept in
 * the record and mirrored in the tree view, while selection changes go through the selection model
 * and are read back from the control's selectionOrder_. None of the methods here writes that list
 * itself.
 */
#include "platform/toolkit/ReportControl.h"

#include <algorithm>

// ---------------------------------------------------------------- rows

bool CXTPReportRow::IsExpanded() const
{
    return record_->IsExpanded();
}

void CXTPReportRow::SetExpanded(bool expanded)
{
    if (!HasChildren()) {
        return;
    }
    // The record changes before the view, so code that runs during the view's call already sees
    // the new state in IsExpanded. The displayed list is invalidated last.
    record_->SetExpanded(expanded);
    control_->setExpanded(control_->IndexOf(this), expanded);
    control_->InvalidateDisplayed();
}

int CXTPReportRow::GetIndex() const
{
    // The result is dropped: the call comes first so that displayIndex_ is read from a current
    // list.
    control_->DisplayedRows();
    return displayIndex_;
}

int CXTPReportRow::GetTreeDepth() const
{
    int depth = 0;
    // Counts the ancestors: 0 for a top-level row, 2 for a grandchild.
    for (const CXTPReportRow* p = parent_; p != nullptr; p = p->parent_) {
        ++depth;
    }
    return depth;
}

bool CXTPReportRow::IsSelected() const
{
    return control_->selectedRows_.Contains(this);
}

void CXTPReportRow::SetSelected(bool selected)
{
    // The Rows flag widens the change from one cell to the whole row; other selected rows are left
    // alone.
    control_->selectionModel()->select(
        control_->IndexOf(this),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

int CXTPReportRows::GetCount() const
{
    return static_cast<int>(control_->DisplayedRows().size());
}

CXTPReportRow* CXTPReportRows::GetAt(int index) const
{
    const auto& rows = control_->DisplayedRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    return rows[static_cast<size_t>(index)];
}

int CXTPReportSelectedRows::GetCount() const
{
    return static_cast<int>(control_->selectionOrder_.size());
}

CXTPReportRow* CXTPReportSelectedRows::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    // The index counts along selectionOrder_, not along the rows as displayed.
    return control_->selectionOrder_[static_cast<size_t>(index)];
}

bool CXTPReportSelectedRows::Contains(const CXTPReportRow* row) const
{
    const auto& order = control_->selectionOrder_;
    // A linear search, so testing every row costs rows times selected rows.
    return std::find(order.begin(), order.end(), row) != order.end();
}

void CXTPReportSelectedRows::Add(CXTPReportRow* row)
{
    if (row != nullptr) {
        row->SetSelected(true);
    }
}

void CXTPReportSelectedRows::Select(CXTPReportRow* row)
{
    if (row == nullptr) {
        Clear();
        return;
    }
    // Clears and selects in one call, so there is no step in between with nothing selected.
    control_->selectionModel()->select(control_->IndexOf(row),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CXTPReportSelectedRows::Clear()
{
    control_->selectionModel()->clearSelection();
}
