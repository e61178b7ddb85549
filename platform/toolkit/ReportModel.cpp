/*
 * Presents the control's rows and columns to Qt as a tree model, reading them from the control
 * instead of keeping a copy. An index carries its row pointer, and ItemAt combines that with the
 * column to find the record item on which data, flags and setData all rely. An edit enters through
 * setData, which changes the item, then tells the views and last the owner.
 */
#include "platform/toolkit/ReportControlInternals.h"

using toolkit::detail::ToQtAlignment;

// ---------------------------------------------------------------- model

const std::vector<CXTPReportRow*>& ReportModel::ListOf(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        return control_->topRows_;
    }
    return static_cast<CXTPReportRow*>(parent.internalPointer())->children_;
}

// Only column 0 has children, here and in rowCount alike. The internal pointer is the row itself,
// not its parent, so an index must not be used after its row is destroyed.
QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0) {
        return {};
    }
    const auto& list = ListOf(parent);
    if (row < 0 || row >= static_cast<int>(list.size()) || column < 0 || column >= columnCount({})) {
        return {};
    }
    return createIndex(row, column, list[static_cast<size_t>(row)]);
}

QModelIndex ReportModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) {
        return {};
    }
    const auto* row = static_cast<CXTPReportRow*>(child.internalPointer());
    if (row->parent_ == nullptr) {
        return {};
    }
    // Column 0 is required, because index and rowCount give no children to a parent in another
    // column.
    return IndexFor(row->parent_, 0);
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(ListOf(parent).size());
}

// Writes columnOut only for a valid index, so callers set their pointer to null beforehand. The
// column can be set although the result is null, when the record has no item for it.
CXTPReportRecordItem* ReportModel::ItemAt(const QModelIndex& index, CXTPReportColumn** columnOut) const
{
    if (!index.isValid()) {
        return nullptr;
    }
    CXTPReportColumn* column = control_->columns_.GetAt(index.column());
    if (columnOut != nullptr) {
        *columnOut = column;
    }
    if (column == nullptr) {
        return nullptr;
    }
    const auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
    // A column names its item by GetItemIndex, which need not equal its position: the column at
    // position 0 may show item 3 of the record.
    return row->record_->GetItem(column->GetItemIndex());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = ItemAt(index, &column);
    if (item == nullptr) {
        return {};
    }
    const int alignment = item->GetAlignment() == -1 ? column->GetAlignment() : item->GetAlignment();
    switch (role) {
    case Qt::DisplayRole:
        // The text is hidden when the icon takes the middle of the cell, and DecorationRole below
        // withholds the icon as well, because ReportDelegate::paint draws it. EditRole still gives
        // the caption, so an editor starts with the real text.
        if (alignment & toolkit::kAlignIconCenter) {
            return {};
        }
        return item->GetCaption(column);
    case Qt::EditRole:
        return item->GetCaption(column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ToQtAlignment(alignment));
    case Qt::DecorationRole:
        if (item->GetIconIndex() >= 0 && !(alignment & toolkit::kAlignIconCenter)) {
            return control_->GetImage(item->GetIconIndex());
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const CXTPReportColumn* column = control_->columns_.GetAt(section);
    if (orientation != Qt::Horizontal || column == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return column->GetCaption();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ToQtAlignment(column->GetHeaderAlignment()));
    case Qt::DecorationRole:
        if (column->GetIconID() >= 0) {
            return control_->GetImage(column->GetIconID());
        }
        return {};
    default:
        return {};
    }
}

bool ReportModel::IsEditable(const QModelIndex& index) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = ItemAt(index, &column);
    // Four parties must agree: the control, the column, the item and its record. One refusal makes
    // the cell read-only.
    return item != nullptr && control_->allowEdit_ && column->IsEditable() && item->IsEditable() &&
           item->GetRecord()->IsEditable();
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        // An invalid index stands for the empty area, which can accept a drop but cannot be
        // selected or dragged.
        return (control_->dragFlags_ & toolkit::kDropEnabled) ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsEditable(index)) {
        result |= Qt::ItemIsEditable;
    }
    if (control_->dragFlags_ & (toolkit::kDragCopy | toolkit::kDragMove)) {
        result |= Qt::ItemIsDragEnabled;
    }
    if (control_->dragFlags_ & toolkit::kDropEnabled) {
        result |= Qt::ItemIsDropEnabled;
    }
    return result;
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = ItemAt(index, &column);
    if (item == nullptr || role != Qt::EditRole) {
        return false;
    }
    // The text is stored without a check, so callers validate beforehand, as the delegate does.
    // The item changes before either announcement so that views and owner both read the new value.
    item->OnEditChanged(value.toString());
    emit dataChanged(index, index);
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::ValueChanged;
    nm.row = static_cast<CXTPReportRow*>(index.internalPointer());
    nm.column = column;
    nm.item = item;
    control_->Notify(nm);
    return true;
}

QStringList ReportModel::mimeTypes() const
{
    // Without a drag format no type is offered at all, rather than one with an empty name.
    return control_->dragFormat_.isEmpty() ? QStringList{} : QStringList{control_->dragFormat_};
}

Qt::DropActions ReportModel::supportedDragActions() const
{
    Qt::DropActions actions;
    if (control_->dragFlags_ & toolkit::kDragCopy) {
        actions |= Qt::CopyAction;
    }
    if (control_->dragFlags_ & toolkit::kDragMove) {
        actions |= Qt::MoveAction;
    }
    return actions;
}

void ReportModel::ChangedAll()
{
    // An empty model has no first or last cell to name, so nothing is emitted. With 5 top-level
    // rows and 3 columns the range runs from (0, 0) to (4, 2).
    if (rowCount({}) > 0 && columnCount({}) > 0) {
        emit dataChanged(index(0, 0, {}), index(rowCount({}) - 1, columnCount({}) - 1, {}));
    }
}
