#include "platform/toolkit/ReportControl.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>
#include <unordered_map>

namespace toolkit {

std::vector<QIcon> MakeImageList(const QImage& strip, int size, QColor mask)
{
    std::vector<QIcon> icons;
    if (size <= 0) {
        return icons;
    }
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb maskRgb = mask.rgb() & 0xFFFFFF;
    for (int x = 0; x + size <= argb.width(); x += size) {
        QImage picture = argb.copy(x, 0, size, std::min(size, argb.height()));
        for (int py = 0; py < picture.height(); ++py) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(py));
            for (int px = 0; px < picture.width(); ++px) {
                if ((line[px] & 0xFFFFFF) == maskRgb) {
                    line[px] = 0;
                }
            }
        }
        icons.emplace_back(QPixmap::fromImage(picture));
    }
    return icons;
}

} // namespace toolkit

namespace {

Qt::Alignment ToQtAlignment(int flags)
{
    Qt::Alignment result = Qt::AlignVCenter;
    if (flags & toolkit::kAlignCenter) {
        result |= Qt::AlignHCenter;
    } else if (flags & toolkit::kAlignRight) {
        result |= Qt::AlignRight;
    } else {
        result |= Qt::AlignLeft;
    }
    return result;
}

constexpr int kCheckSize = 16;
constexpr int kCellMargin = 2;

} // namespace

// ---------------------------------------------------------------- items

QString CXTPReportRecordItem::GetCaption(const CXTPReportColumn*) const
{
    return caption_;
}

void CXTPReportRecordItem::SetCaption(const QString& caption)
{
    caption_ = caption;
}

int CXTPReportRecordItem::Compare(const CXTPReportColumn* column, const CXTPReportRecordItem* other) const
{
    if (other == nullptr) {
        return 1;
    }
    if (sortPriority_ != -1 || other->sortPriority_ != -1) {
        if (sortPriority_ != other->sortPriority_) {
            return sortPriority_ < other->sortPriority_ ? -1 : 1;
        }
    }
    return QString::compare(GetCaption(column), other->GetCaption(column), Qt::CaseInsensitive);
}

void CXTPReportRecordItem::OnEditChanged(const QString& text)
{
    SetCaption(text);
}

int CXTPReportRecordItem::GetIndex() const
{
    return record_ == nullptr ? -1 : record_->IndexOf(this);
}

// ---------------------------------------------------------------- records

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* record)
{
    record->parent_ = owner_;
    record->index_ = GetCount();
    records_.emplace_back(record);
    return record;
}

CXTPReportRecord* CXTPReportRecords::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return records_[static_cast<size_t>(index)].get();
}

void CXTPReportRecords::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    records_.erase(records_.begin() + index);
    for (int i = index; i < GetCount(); ++i) {
        records_[static_cast<size_t>(i)]->index_ = i;
    }
}

CXTPReportRecord::CXTPReportRecord() : children_(this) {}

CXTPReportRecord::~CXTPReportRecord() = default;

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* item)
{
    item->record_ = this;
    items_.emplace_back(item);
    return item;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)].get();
}

int CXTPReportRecord::IndexOf(const CXTPReportRecordItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------- columns

CXTPReportColumn::CXTPReportColumn(int itemIndex, const QString& caption, int width, bool autoSize,
                                   int iconId, bool sortable, bool visible)
    : itemIndex_(itemIndex), caption_(caption), width_(width), autoSize_(autoSize), sortable_(sortable),
      visible_(visible), iconId_(iconId)
{
}

int CXTPReportColumn::GetVisibleIndex() const
{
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

int CXTPReportColumns::GetVisibleColumnsCount() const
{
    return static_cast<int>(std::count_if(columns_.begin(), columns_.end(),
                                          [](const auto& column) { return column->IsVisible(); }));
}

void CXTPReportColumns::SetSortColumn(CXTPReportColumn* column, bool increasing)
{
    sortOrder_.clear();
    if (column != nullptr) {
        column->increasing_ = increasing;
        sortOrder_.push_back(column);
    }
}

// ---------------------------------------------------------------- model

class ReportModel : public QAbstractItemModel
{
public:
    explicit ReportModel(CXTPReportControl* control) : QAbstractItemModel(control), control_(control) {}

    using QAbstractItemModel::beginInsertColumns;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertColumns;
    using QAbstractItemModel::endResetModel;

    QModelIndex IndexFor(const CXTPReportRow* row, int column) const
    {
        return createIndex(row->childIndex_, column, const_cast<CXTPReportRow*>(row));
    }

    const std::vector<CXTPReportRow*>& ListOf(const QModelIndex& parent) const
    {
        if (!parent.isValid()) {
            return control_->topRows_;
        }
        return static_cast<CXTPReportRow*>(parent.internalPointer())->children_;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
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

    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid()) {
            return {};
        }
        const auto* row = static_cast<CXTPReportRow*>(child.internalPointer());
        if (row->parent_ == nullptr) {
            return {};
        }
        return IndexFor(row->parent_, 0);
    }

    int rowCount(const QModelIndex& parent) const override
    {
        if (parent.isValid() && parent.column() != 0) {
            return 0;
        }
        return static_cast<int>(ListOf(parent).size());
    }

    int columnCount(const QModelIndex&) const override { return control_->columns_.GetCount(); }

    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }

    CXTPReportRecordItem* ItemAt(const QModelIndex& index, CXTPReportColumn** columnOut = nullptr) const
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
        return row->record_->GetItem(column->GetItemIndex());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = ItemAt(index, &column);
        if (item == nullptr) {
            return {};
        }
        const int alignment = item->GetAlignment() == -1 ? column->GetAlignment() : item->GetAlignment();
        switch (role) {
        case Qt::DisplayRole:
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

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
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

    bool IsEditable(const QModelIndex& index) const
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = ItemAt(index, &column);
        return item != nullptr && control_->allowEdit_ && column->IsEditable() && item->IsEditable() &&
               item->GetRecord()->IsEditable();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) {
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

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = ItemAt(index, &column);
        if (item == nullptr || role != Qt::EditRole) {
            return false;
        }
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

    QStringList mimeTypes() const override
    {
        return control_->dragFormat_.isEmpty() ? QStringList{} : QStringList{control_->dragFormat_};
    }

    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override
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

    void ChangedAll()
    {
        if (rowCount({}) > 0 && columnCount({}) > 0) {
            emit dataChanged(index(0, 0, {}), index(rowCount({}) - 1, columnCount({}) - 1, {}));
        }
    }

    void Changed(const QModelIndex& index) { emit dataChanged(index, index); }

private:
    CXTPReportControl* control_;
};

// ---------------------------------------------------------------- delegate

namespace {

class CallbackValidator : public QValidator
{
public:
    CallbackValidator(std::function<bool(const QString&)> accept, QObject* parent)
        : QValidator(parent), accept_(std::move(accept))
    {
    }
    State validate(QString& input, int&) const override { return accept_(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString&)> accept_;
};

} // namespace

class ReportDelegate : public QStyledItemDelegate
{
public:
    explicit ReportDelegate(CXTPReportControl* control) : QStyledItemDelegate(control), control_(control) {}

    XTP_REPORTRECORDITEM_METRICS Metrics(CXTPReportRow* row, CXTPReportColumn* column,
                                         CXTPReportRecordItem* item) const
    {
        XTP_REPORTRECORDITEM_METRICS metrics;
        metrics.font = control_->paintManager_->GetTextFont();
        if (item != nullptr) {
            metrics.textColor = item->GetTextColor();
            metrics.backColor = item->GetBackgroundColor();
            if (item->GetFont()) {
                metrics.font = *item->GetFont();
            }
        }
        control_->paintManager_->GetItemMetrics(row, column, item, metrics);
        return metrics;
    }

    static QRect CheckRect(const QRect& cell)
    {
        return QRect(cell.left() + 1, cell.top() + (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
        auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
        const XTP_REPORTRECORDITEM_METRICS metrics = Metrics(row, column, item);
        const bool selected = option.state & QStyle::State_Selected;
        if (metrics.backColor.isValid() && !selected) {
            painter->fillRect(option.rect, metrics.backColor);
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.font = metrics.font;
        opt.fontMetrics = QFontMetrics(metrics.font);
        if (metrics.textColor.isValid()) {
            opt.palette.setColor(QPalette::Text, metrics.textColor);
        }
        if (!(column != nullptr && (column->GetAlignment() & toolkit::kAlignWordBreak))) {
            opt.features &= ~QStyleOptionViewItem::WrapText;
        }
        if (item != nullptr && item->HasCheckbox()) {
            QStyleOptionButton check;
            check.rect = CheckRect(option.rect);
            check.state = QStyle::State_Enabled | (item->IsChecked() ? QStyle::State_On : QStyle::State_Off);
            control_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, control_);
            opt.rect.setLeft(opt.rect.left() + kCheckSize + 2);
        }
        const int alignment =
            item == nullptr ? 0
                            : (item->GetAlignment() == -1 ? column->GetAlignment() : item->GetAlignment());
        if (item != nullptr && (alignment & toolkit::kAlignIconCenter) && item->GetIconIndex() >= 0) {
            const QIcon icon = control_->GetImage(item->GetIconIndex());
            const QRect iconRect(opt.rect.center().x() - 8, opt.rect.center().y() - 8, 16, 16);
            icon.paint(painter, iconRect);
        }
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = painter;
        args.control = control_;
        args.row = row;
        args.column = column;
        args.item = item;
        args.rect = option.rect;
        args.captionRect = opt.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
        if (!control_->paintManager_->DrawItemCaption(args)) {
            QStyledItemDelegate::paint(painter, opt, index);
        }
        const CXTPReportPaintManager& pm = *control_->paintManager_;
        painter->save();
        painter->setPen(pm.GetGridColor());
        if (pm.GetVerticalGridStyle() != toolkit::kGridNone) {
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
        auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
        QStyleOptionViewItem opt = option;
        opt.font = Metrics(row, column, item).font;
        opt.fontMetrics = QFontMetrics(opt.font);
        QSize size = QStyledItemDelegate::sizeHint(opt, index);
        size.setHeight(std::max(size.height(), kCheckSize + 2));
        return size;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            CXTPReportRecordItem* item = control_->model_->ItemAt(index);
            if (mouse->button() == Qt::LeftButton && item != nullptr && item->HasCheckbox() &&
                CheckRect(option.rect).contains(mouse->position().toPoint())) {
                control_->ToggleCheck(static_cast<CXTPReportRow*>(index.internalPointer()),
                                      control_->columns_.GetAt(index.column()));
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
        if (item == nullptr) {
            return nullptr;
        }
        auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
        if (!item->GetEditOptions().empty()) {
            auto* combo = new QComboBox(parent);
            for (const auto& constraint : item->GetEditOptions()) {
                combo->addItem(constraint.caption, QVariant::fromValue<qlonglong>(constraint.data));
            }
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        CXTPReportControl* control = control_;
        edit->setValidator(new CallbackValidator(
            [control, row, column, item](const QString& text) {
                return control->ValidateText(row, column, item, text);
            },
            edit));
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        CXTPReportColumn* column = nullptr;
        CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
        auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() < 0 || combo->currentText() == item->GetCaption(column)) {
                return;
            }
            model->setData(index, combo->currentText(), Qt::EditRole);
            XTP_NM_REPORT nm;
            nm.code = toolkit::ReportNotification::ConstraintChanged;
            nm.row = row;
            nm.column = column;
            nm.item = item;
            control_->Notify(nm);
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit == nullptr || item == nullptr) {
            return;
        }
        const QString text = edit->text();
        if (text == item->GetCaption(column) || !control_->ValidateText(row, column, item, text)) {
            return;
        }
        model->setData(index, text, Qt::EditRole);
    }

private:
    CXTPReportControl* control_;
};

// ---------------------------------------------------------------- paint manager

void CXTPReportPaintManager::GetItemMetrics(CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*,
                                            XTP_REPORTRECORDITEM_METRICS&)
{
}

bool CXTPReportPaintManager::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS&)
{
    return false;
}

void CXTPReportPaintManager::DrawColumnHeader(QPainter*, CXTPReportColumn*, const QRect&) {}

void CXTPReportPaintManager::DrawHorizontalLine(QPainter*, CXTPReportRow*, const QRect&) {}

void CXTPReportPaintManager::SetGridStyle(bool vertical, int style)
{
    (vertical ? verticalGrid_ : horizontalGrid_) = style;
}

namespace {

// The header view: the paint manager's hook runs after each section is drawn.
class ReportHeaderView : public QHeaderView
{
public:
    explicit ReportHeaderView(CXTPReportControl* control)
        : QHeaderView(Qt::Horizontal, control), control_(control)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (CXTPReportColumn* column = control_->GetColumns()->GetAt(logicalIndex)) {
            control_->GetPaintManager()->DrawColumnHeader(painter, column, rect);
        }
    }

private:
    CXTPReportControl* control_;
};

} // namespace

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
    record_->SetExpanded(expanded);
    control_->setExpanded(control_->IndexOf(this), expanded);
    control_->InvalidateDisplayed();
}

int CXTPReportRow::GetIndex() const
{
    control_->DisplayedRows();
    return displayIndex_;
}

int CXTPReportRow::GetTreeDepth() const
{
    int depth = 0;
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
    return control_->selectionOrder_[static_cast<size_t>(index)];
}

bool CXTPReportSelectedRows::Contains(const CXTPReportRow* row) const
{
    const auto& order = control_->selectionOrder_;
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
    control_->selectionModel()->select(control_->IndexOf(row),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CXTPReportSelectedRows::Clear()
{
    control_->selectionModel()->clearSelection();
}

// ---------------------------------------------------------------- header

void CXTPReportHeader::SetAutoColumnSizing(bool autoSizing)
{
    autoSizing_ = autoSizing;
    control_->ApplyHeaderModes();
}

void CXTPReportHeader::AllowColumnReorder(bool allow)
{
    allowReorder_ = allow;
    control_->header()->setSectionsMovable(allow);
    control_->header()->setFirstSectionMovable(allow);
}

void CXTPReportHeader::AllowColumnResize(bool allow)
{
    allowResize_ = allow;
    control_->ApplyHeaderModes();
}

CXTPReportColumn* CXTPReportHeader::HitTest(QPoint point) const
{
    const QHeaderView* header = control_->header();
    if (!header->isVisible() || !header->geometry().contains(point)) {
        return nullptr;
    }
    const int logical = header->logicalIndexAt(header->mapFrom(control_, point));
    return control_->columns_.GetAt(logical);
}

// ---------------------------------------------------------------- control

CXTPReportControl::CXTPReportControl(QWidget* parent)
    : QTreeView(parent), columns_(this), header_(this), rows_(this), selectedRows_(this),
      model_(new ReportModel(this)), delegate_(new ReportDelegate(this)),
      paintManager_(std::make_unique<CXTPReportPaintManager>())
{
    setHeader(new ReportHeaderView(this));
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(false);
    header()->setSectionsMovable(true);
    header()->setFirstSectionMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setMinimumSectionSize(1);
    paintManager_->SetTextFont(font());
    QFont caption = font();
    caption.setBold(true);
    paintManager_->SetCaptionFont(caption);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { OnSelectionChanged(s, d); });
    const auto expansion = [this](const QModelIndex& index, bool expanded) {
        CXTPReportRow* row = RowOf(index);
        if (row == nullptr || populating_) {
            return;
        }
        row->record_->SetExpanded(expanded);
        InvalidateDisplayed();
        XTP_NM_REPORT nm;
        nm.code = toolkit::ReportNotification::RowExpanded;
        nm.row = row;
        Notify(nm);
    };
    connect(this, &QTreeView::expanded, this, [expansion](const QModelIndex& i) { expansion(i, true); });
    connect(this, &QTreeView::collapsed, this, [expansion](const QModelIndex& i) { expansion(i, false); });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        CXTPReportColumn* column = columns_.GetAt(logical);
        if (column == nullptr) {
            return;
        }
        XTP_NM_REPORT click;
        click.code = toolkit::ReportNotification::Click;
        click.column = column;
        Notify(click);
        if (!column->IsSortable()) {
            return;
        }
        const auto& order = columns_.GetSortOrder();
        const bool toggle = order.size() == 1 && order.front() == column;
        SortBy(column, toggle ? !column->IsSortedIncreasing() : true);
        XTP_NM_REPORT sorted;
        sorted.code = toolkit::ReportNotification::SortOrderChanged;
        sorted.column = column;
        Notify(sorted);
    });
    connect(header(), &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        if (!reordering_ && (oldVisual < freezeColumns_ || newVisual < freezeColumns_)) {
            reordering_ = true;
            header()->moveSection(newVisual, oldVisual);
            reordering_ = false;
        }
        (void)logical;
    });
    connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        CXTPReportColumn* column = columns_.GetAt(logical);
        if (column == nullptr || !column->IsVisible() || size <= 0) {
            return;
        }
        if (size < column->GetMinWidth()) {
            header()->resizeSection(logical, column->GetMinWidth());
        } else if (!adjusting_) {
            column->width_ = size;
        }
    });
}

CXTPReportControl::~CXTPReportControl()
{
    // The view may still ask the model while it goes; give it nothing to read.
    setModel(nullptr);
}

CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* column)
{
    const int position = columns_.GetCount();
    model_->beginInsertColumns({}, position, position);
    columns_.Add(column);
    model_->endInsertColumns();
    ApplyColumn(column);
    if (column->IsTreeColumn()) {
        SetTreeColumn(column);
    }
    return column;
}

void CXTPReportControl::ApplyColumn(CXTPReportColumn* column)
{
    const int index = column->GetIndex();
    header()->setSectionHidden(index, !column->IsVisible());
    if (column->IsVisible()) {
        header()->resizeSection(index, std::max(column->width_, column->GetMinWidth()));
    }
    ApplyHeaderModes();
}

void CXTPReportControl::ApplyHeaderModes()
{
    const QHeaderView::ResizeMode mode =
        header_.IsAllowColumnResize() ? QHeaderView::Interactive : QHeaderView::Fixed;
    adjusting_ = true;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        header()->setSectionResizeMode(i, mode);
        const CXTPReportColumn* column = columns_.GetAt(i);
        if (column->IsVisible() && !header_.IsAutoColumnSizing()) {
            header()->resizeSection(i, std::max(column->width_, column->GetMinWidth()));
        }
    }
    adjusting_ = false;
    AdjustColumnWidths();
}

void CXTPReportControl::AdjustColumnWidths()
{
    if (!header_.IsAutoColumnSizing() || adjusting_ || !isVisible()) {
        return;
    }
    int fixed = 0;
    int flexible = 0;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        const CXTPReportColumn* column = columns_.GetAt(i);
        if (column->IsVisible()) {
            (column->IsAutoSize() ? flexible : fixed) += std::max(column->width_, column->GetMinWidth());
        }
    }
    const int available = viewport()->width() - fixed;
    if (flexible <= 0 || available <= 0) {
        return;
    }
    adjusting_ = true;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        const CXTPReportColumn* column = columns_.GetAt(i);
        if (column->IsVisible() && column->IsAutoSize()) {
            const int share = static_cast<int>(static_cast<long long>(column->width_) * available / flexible);
            header()->resizeSection(i, std::max(share, column->GetMinWidth()));
        }
    }
    adjusting_ = false;
}

void CXTPReportControl::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    AdjustColumnWidths();
}

void CXTPReportControl::ShowHeader(bool show)
{
    setHeaderHidden(!show);
}

void CXTPReportControl::SetFreezeColumnsCount(int count)
{
    freezeColumns_ = std::max(0, count);
}

void CXTPReportControl::SetTreeColumn(CXTPReportColumn* column)
{
    if (column != nullptr && column->GetIndex() >= 0) {
        setTreePosition(column->GetIndex());
    }
}

CXTPReportRecord* CXTPReportControl::AddRecord(CXTPReportRecord* record)
{
    return records_.Add(record);
}

void CXTPReportControl::BuildRows(CXTPReportRecords* records, CXTPReportRow* parent,
                                  std::vector<CXTPReportRow*>& out)
{
    out.reserve(static_cast<size_t>(records->GetCount()));
    for (int i = 0; i < records->GetCount(); ++i) {
        auto row = std::make_unique<CXTPReportRow>();
        row->control_ = this;
        row->record_ = records->GetAt(i);
        row->parent_ = parent;
        CXTPReportRow* raw = row.get();
        rowStore_.push_back(std::move(row));
        out.push_back(raw);
        if (raw->record_->HasChildren()) {
            BuildRows(raw->record_->GetChilds(), raw, raw->children_);
        }
    }
}

void CXTPReportControl::SortRows(std::vector<CXTPReportRow*>& rows, bool recurse)
{
    const auto& order = columns_.GetSortOrder();
    if (!order.empty()) {
        std::stable_sort(rows.begin(), rows.end(), [this, &order](CXTPReportRow* a, CXTPReportRow* b) {
            for (CXTPReportColumn* column : order) {
                int result = 0;
                if (compare_) {
                    result = compare_(a, b, column);
                } else {
                    const CXTPReportRecordItem* ia = a->record_->GetItem(column->GetItemIndex());
                    const CXTPReportRecordItem* ib = b->record_->GetItem(column->GetItemIndex());
                    if (ia == nullptr || ib == nullptr) {
                        result = (ia != nullptr) - (ib != nullptr);
                    } else {
                        result = ia->Compare(column, ib);
                    }
                }
                if (result != 0) {
                    return column->IsSortedIncreasing() ? result < 0 : result > 0;
                }
            }
            return false;
        });
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->childIndex_ = static_cast<int>(i);
        if (!rows[i]->children_.empty()) {
            SortRows(rows[i]->children_, recurse);
        }
    }
    (void)recurse;
}

void CXTPReportControl::Populate()
{
    std::vector<CXTPReportRecord*> selected;
    for (CXTPReportRow* row : selectionOrder_) {
        selected.push_back(row->record_);
    }
    CXTPReportRow* focused = GetFocusedRow();
    CXTPReportRecord* focusedRecord = focused == nullptr ? nullptr : focused->record_;

    // Rows of one height are far quicker to lay out; wrapped text needs rows that grow.
    bool wraps = false;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        wraps = wraps || (columns_.GetAt(i)->GetAlignment() & toolkit::kAlignWordBreak);
    }
    setUniformRowHeights(paintManager_->IsFixedRowHeight() && !wraps);
    setWordWrap(wraps);

    populating_ = true;
    model_->beginResetModel();
    selectionOrder_.clear();
    topRows_.clear();
    rowStore_.clear();
    BuildRows(&records_, nullptr, topRows_);
    // Children keep their record order unless asked to sort along.
    const std::vector<CXTPReportColumn*> order = columns_.GetSortOrder();
    SortRows(topRows_, false);
    if (!sortChildren_) {
        std::vector<CXTPReportRow*> stack(topRows_.begin(), topRows_.end());
        while (!stack.empty()) {
            CXTPReportRow* row = stack.back();
            stack.pop_back();
            std::sort(row->children_.begin(), row->children_.end(), [](CXTPReportRow* a, CXTPReportRow* b) {
                return a->record_->GetIndex() < b->record_->GetIndex();
            });
            for (size_t i = 0; i < row->children_.size(); ++i) {
                row->children_[i]->childIndex_ = static_cast<int>(i);
                stack.push_back(row->children_[i]);
            }
        }
    }
    model_->endResetModel();
    InvalidateDisplayed();
    // A flat list gets no room for expansion marks before its first column.
    setRootIsDecorated(std::any_of(topRows_.begin(), topRows_.end(),
                                   [](const CXTPReportRow* row) { return row->HasChildren(); }));

    std::unordered_map<const CXTPReportRecord*, CXTPReportRow*> byRecord;
    for (const auto& row : rowStore_) {
        byRecord.emplace(row->record_, row.get());
        if (row->HasChildren() && row->record_->IsExpanded()) {
            setExpanded(IndexOf(row.get()), true);
        }
    }
    for (CXTPReportRecord* record : selected) {
        auto found = byRecord.find(record);
        if (found != byRecord.end()) {
            found->second->SetSelected(true);
        }
    }
    if (focusedRecord != nullptr) {
        auto found = byRecord.find(focusedRecord);
        if (found != byRecord.end()) {
            selectionModel()->setCurrentIndex(IndexOf(found->second), QItemSelectionModel::NoUpdate);
        }
    }
    populating_ = false;

    if (order.size() == 1) {
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(order.front()->GetIndex(), order.front()->IsSortedIncreasing()
                                                                  ? Qt::AscendingOrder
                                                                  : Qt::DescendingOrder);
    } else {
        header()->setSortIndicatorShown(false);
    }
    setDropIndicatorShown(order.empty() && (dragFlags_ & toolkit::kDropEnabled));
}

void CXTPReportControl::ResetContent(bool redraw)
{
    populating_ = true;
    model_->beginResetModel();
    selectionOrder_.clear();
    topRows_.clear();
    rowStore_.clear();
    records_.RemoveAll();
    model_->endResetModel();
    InvalidateDisplayed();
    populating_ = false;
    if (redraw) {
        viewport()->update();
    }
}

const std::vector<CXTPReportRow*>& CXTPReportControl::DisplayedRows() const
{
    if (displayedValid_) {
        return displayed_;
    }
    for (const auto& row : rowStore_) {
        row->displayIndex_ = -1;
    }
    displayed_.clear();
    displayed_.reserve(rowStore_.size());
    std::vector<CXTPReportRow*> stack(topRows_.rbegin(), topRows_.rend());
    while (!stack.empty()) {
        CXTPReportRow* row = stack.back();
        stack.pop_back();
        row->displayIndex_ = static_cast<int>(displayed_.size());
        displayed_.push_back(row);
        if (row->record_->IsExpanded()) {
            stack.insert(stack.end(), row->children_.rbegin(), row->children_.rend());
        }
    }
    displayedValid_ = true;
    return displayed_;
}

QModelIndex CXTPReportControl::IndexOf(const CXTPReportRow* row, int column) const
{
    if (row == nullptr) {
        return {};
    }
    return model_->IndexFor(row, column);
}

CXTPReportRow* CXTPReportControl::RowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<CXTPReportRow*>(index.internalPointer()) : nullptr;
}

CXTPReportRow* CXTPReportControl::GetFocusedRow() const
{
    return RowOf(currentIndex());
}

void CXTPReportControl::SetFocusedRow(CXTPReportRow* row)
{
    if (row == nullptr) {
        return;
    }
    const QItemSelectionModel::SelectionFlags flags =
        selectionMode() == QAbstractItemView::NoSelection
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(IndexOf(row), flags);
    scrollTo(IndexOf(row));
}

void CXTPReportControl::ExpandAll()
{
    const std::vector<CXTPReportRow*> rows = DisplayedRows();
    for (CXTPReportRow* row : rows) {
        if (row->HasChildren() && !row->IsExpanded()) {
            row->SetExpanded(true);
        }
    }
}

void CXTPReportControl::CollapseAll()
{
    for (const auto& row : rowStore_) {
        if (row->HasChildren() && row->IsExpanded()) {
            row->SetExpanded(false);
        }
    }
}

int CXTPReportControl::GetTopRowIndex() const
{
    const CXTPReportRow* row = RowOf(indexAt(QPoint(1, 1)));
    return row == nullptr ? 0 : row->GetIndex();
}

void CXTPReportControl::SetTopRowIndex(int index)
{
    const int count = rows_.GetCount();
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    scrollTo(IndexOf(rows_.GetAt(index)), QAbstractItemView::PositionAtTop);
}

void CXTPReportControl::EnsureVisible(CXTPReportRow* row)
{
    if (row != nullptr) {
        scrollTo(IndexOf(row), QAbstractItemView::EnsureVisible);
    }
}

void CXTPReportControl::SortBy(CXTPReportColumn* column, bool increasing)
{
    columns_.SetSortColumn(column, increasing);
    Populate();
}

void CXTPReportControl::SetMultipleSelection(bool multiple)
{
    if (selectionMode() != QAbstractItemView::NoSelection) {
        setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
    }
}

void CXTPReportControl::SelectionEnable(bool enable)
{
    setSelectionMode(enable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

void CXTPReportControl::EditOnClick(bool onClick)
{
    setEditTriggers(onClick ? QAbstractItemView::EditKeyPressed | QAbstractItemView::CurrentChanged |
                                  QAbstractItemView::SelectedClicked
                            : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void CXTPReportControl::SetFullColumnScrolling(bool full)
{
    setHorizontalScrollMode(full ? QAbstractItemView::ScrollPerItem : QAbstractItemView::ScrollPerPixel);
}

bool CXTPReportControl::StartEdit(CXTPReportRow* row, CXTPReportColumn* column)
{
    if (row == nullptr || column == nullptr) {
        return false;
    }
    const QModelIndex index = IndexOf(row, column->GetIndex());
    if (!model_->IsEditable(index)) {
        return false;
    }
    setCurrentIndex(index);
    edit(index);
    return state() == QAbstractItemView::EditingState;
}

bool CXTPReportControl::ValidateText(CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                                     const QString& text) const
{
    return !validator_ || validator_(row, column, item, text);
}

void CXTPReportControl::EnableDragDrop(const QString& format, int flags)
{
    dragFormat_ = format;
    dragFlags_ = format.isEmpty() ? 0 : flags;
    setDragEnabled(dragFlags_ & (toolkit::kDragCopy | toolkit::kDragMove));
    setAcceptDrops(dragFlags_ & toolkit::kDropEnabled);
    viewport()->setAcceptDrops(dragFlags_ & toolkit::kDropEnabled);
    setDragDropMode(dragFlags_ == 0 ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setDropIndicatorShown(dragFlags_ & toolkit::kDropEnabled);
}

QIcon CXTPReportControl::GetImage(int index) const
{
    if (index < 0 || index >= static_cast<int>(images_.size())) {
        return {};
    }
    return images_[static_cast<size_t>(index)];
}

void CXTPReportControl::SetPaintManager(CXTPReportPaintManager* manager)
{
    if (manager != nullptr) {
        paintManager_.reset(manager);
        viewport()->update();
    }
}

long CXTPReportControl::Notify(XTP_NM_REPORT& nm)
{
    return notify_ ? notify_(nm) : 0;
}

void CXTPReportControl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() != 0) {
            continue;
        }
        CXTPReportRow* row = RowOf(index);
        selectionOrder_.erase(std::remove(selectionOrder_.begin(), selectionOrder_.end(), row),
                              selectionOrder_.end());
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() != 0) {
            continue;
        }
        CXTPReportRow* row = RowOf(index);
        if (std::find(selectionOrder_.begin(), selectionOrder_.end(), row) == selectionOrder_.end()) {
            selectionOrder_.push_back(row);
        }
    }
    if (!populating_) {
        XTP_NM_REPORT nm;
        nm.code = toolkit::ReportNotification::SelectionChanged;
        Notify(nm);
    }
}

CXTPReportHitTestInfo CXTPReportControl::HitTest(QPoint point) const
{
    CXTPReportHitTestInfo info;
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return info;
    }
    info.row = RowOf(index);
    info.column = columns_.GetAt(index.column());
    info.item = model_->ItemAt(index);
    info.cellRect = visualRect(index);
    info.onCheckbox = info.item != nullptr && info.item->HasCheckbox() &&
                      ReportDelegate::CheckRect(info.cellRect).contains(point);
    return info;
}

QRect CXTPReportControl::GetCellRect(CXTPReportRow* row, CXTPReportColumn* column) const
{
    if (row == nullptr || column == nullptr) {
        return {};
    }
    return visualRect(IndexOf(row, column->GetIndex()));
}

QRect CXTPReportControl::GetCheckboxRect(CXTPReportRow* row, CXTPReportColumn* column) const
{
    return ReportDelegate::CheckRect(GetCellRect(row, column));
}

void CXTPReportControl::ToggleCheck(CXTPReportRow* row, CXTPReportColumn* column)
{
    if (row == nullptr || column == nullptr) {
        return;
    }
    CXTPReportRecordItem* item = row->record_->GetItem(column->GetItemIndex());
    if (item == nullptr || !item->HasCheckbox()) {
        return;
    }
    item->SetChecked(!item->IsChecked());
    model_->Changed(IndexOf(row, column->GetIndex()));
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::Checked;
    nm.row = row;
    nm.column = column;
    nm.item = item;
    Notify(nm);
}

void CXTPReportControl::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    const CXTPReportHitTestInfo hit = HitTest(event->position().toPoint());
    XTP_NM_REPORT nm;
    nm.code = event->button() == Qt::RightButton ? toolkit::ReportNotification::RightClick
                                                 : toolkit::ReportNotification::Click;
    nm.row = hit.row;
    nm.column = hit.column;
    nm.item = hit.item;
    nm.point = event->position().toPoint();
    if (event->button() == Qt::RightButton && hit.row != nullptr && !hit.row->IsSelected()) {
        selectedRows_.Select(hit.row);
    }
    Notify(nm);
}

void CXTPReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    const CXTPReportHitTestInfo hit = HitTest(event->position().toPoint());
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::DoubleClick;
    nm.row = hit.row;
    nm.column = hit.column;
    nm.item = hit.item;
    nm.point = event->position().toPoint();
    Notify(nm);
}

void CXTPReportControl::keyPressEvent(QKeyEvent* event)
{
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::KeyDown;
    nm.key = event->key();
    nm.row = GetFocusedRow();
    if (Notify(nm) != 0) {
        return; // the owner handled the key
    }
    if (event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState) {
        const QModelIndex current = currentIndex();
        CXTPReportRow* row = RowOf(current);
        CXTPReportColumn* column = columns_.GetAt(current.column());
        CXTPReportRecordItem* item = model_->ItemAt(current);
        if (item == nullptr || !item->HasCheckbox()) {
            // The focused row's first check box, whatever cell has the focus.
            for (int i = 0; row != nullptr && i < columns_.GetCount(); ++i) {
                CXTPReportRecordItem* candidate = row->record_->GetItem(columns_.GetAt(i)->GetItemIndex());
                if (candidate != nullptr && candidate->HasCheckbox() && columns_.GetAt(i)->IsVisible()) {
                    column = columns_.GetAt(i);
                    item = candidate;
                    break;
                }
            }
        }
        if (item != nullptr && item->HasCheckbox()) {
            ToggleCheck(row, column);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CXTPReportControl::startDrag(Qt::DropActions actions)
{
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::BeginDrag;
    nm.row = GetFocusedRow();
    if (OnBeginDrag(nm) != 0) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(dragFormat_, nm.data);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction done =
        drag->exec(actions, (actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
    XTP_NM_REPORT completed;
    completed.code = toolkit::ReportNotification::DragCompleted;
    completed.effect =
        done == Qt::MoveAction ? toolkit::kDragMove : (done == Qt::CopyAction ? toolkit::kDragCopy : 0);
    Notify(completed);
}

void CXTPReportControl::DropTarget(QPoint pos, CXTPReportRecord*& record, bool& above) const
{
    const QModelIndex index = indexAt(pos);
    record = nullptr;
    above = false;
    if (!index.isValid()) {
        return;
    }
    record = RowOf(index)->record_;
    const QRect rect = visualRect(index);
    above = pos.y() < rect.center().y();
}

void CXTPReportControl::dragEnterEvent(QDragEnterEvent* event)
{
    if ((dragFlags_ & toolkit::kDropEnabled) && event->mimeData()->hasFormat(dragFormat_)) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void CXTPReportControl::dragMoveEvent(QDragMoveEvent* event)
{
    if (!(dragFlags_ & toolkit::kDropEnabled) || !event->mimeData()->hasFormat(dragFormat_)) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::DragOver;
    DropTarget(event->position().toPoint(), nm.targetRecord, nm.above);
    nm.effect = event->dropAction() == Qt::MoveAction ? toolkit::kDragMove : toolkit::kDragCopy;
    nm.data = event->mimeData()->data(dragFormat_);
    if (OnDragOver(nm) != 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CXTPReportControl::dropEvent(QDropEvent* event)
{
    if (!(dragFlags_ & toolkit::kDropEnabled) || !event->mimeData()->hasFormat(dragFormat_)) {
        event->ignore();
        return;
    }
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::Drop;
    DropTarget(event->position().toPoint(), nm.targetRecord, nm.above);
    nm.effect = event->dropAction() == Qt::MoveAction ? toolkit::kDragMove : toolkit::kDragCopy;
    nm.data = event->mimeData()->data(dragFormat_);
    if (OnDrop(nm) == 1) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void CXTPReportControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    if (paintManager_->GetHorizontalGridStyle() != toolkit::kGridNone) {
        painter->save();
        painter->setPen(paintManager_->GetGridColor());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
    paintManager_->DrawHorizontalLine(painter, RowOf(index), option.rect);
}

std::vector<CXTPReportColumn*> CXTPReportControl::GetVisibleColumns() const
{
    std::vector<CXTPReportColumn*> result;
    for (int visual = 0; visual < header()->count(); ++visual) {
        CXTPReportColumn* column = columns_.GetAt(header()->logicalIndex(visual));
        if (column != nullptr && column->IsVisible()) {
            result.push_back(column);
        }
    }
    return result;
}

int CXTPReportControl::GetHeaderHeight(QPainter* painter) const
{
    const QFontMetrics metrics(paintManager_->GetCaptionFont(), painter->device());
    return metrics.height() + 2 * kCellMargin + 2;
}

int CXTPReportControl::GetRowHeight(QPainter* painter, CXTPReportRow* row,
                                    const std::vector<int>& widths) const
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    int height = QFontMetrics(paintManager_->GetTextFont(), painter->device()).height();
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        CXTPReportRecordItem* item = row->record_->GetItem(columns[i]->GetItemIndex());
        if (item == nullptr) {
            continue;
        }
        const XTP_REPORTRECORDITEM_METRICS metrics = delegate_->Metrics(row, columns[i], item);
        const QFontMetrics fm(metrics.font, painter->device());
        const int flags = (columns[i]->GetAlignment() & toolkit::kAlignWordBreak) ? Qt::TextWordWrap : 0;
        const QRect bounds = fm.boundingRect(QRect(0, 0, std::max(1, widths[i] - 2 * kCellMargin), 100000),
                                             flags, item->GetCaption(columns[i]));
        height = std::max(height, bounds.height());
    }
    return height + 2 * kCellMargin;
}

void CXTPReportControl::DrawHeader(QPainter* painter, const QRect& rect, const std::vector<int>& widths)
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    int x = rect.left();
    painter->save();
    painter->setFont(paintManager_->GetCaptionFont());
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        const QRect cell(x, rect.top(), widths[i], rect.height());
        painter->setPen(paintManager_->GetGridColor());
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->drawText(cell.adjusted(kCellMargin, 0, -kCellMargin, 0),
                          static_cast<int>(ToQtAlignment(columns[i]->GetHeaderAlignment())) |
                              Qt::TextWordWrap,
                          columns[i]->GetCaption());
        paintManager_->DrawColumnHeader(painter, columns[i], cell);
        x += widths[i];
    }
    painter->restore();
}

void CXTPReportControl::DrawRow(QPainter* painter, CXTPReportRow* row, const QRect& rect,
                                const std::vector<int>& widths)
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    int x = rect.left();
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        const QRect cell(x, rect.top(), widths[i], rect.height());
        x += widths[i];
        CXTPReportRecordItem* item = row->record_->GetItem(columns[i]->GetItemIndex());
        if (item == nullptr) {
            continue;
        }
        const XTP_REPORTRECORDITEM_METRICS metrics = delegate_->Metrics(row, columns[i], item);
        painter->save();
        if (metrics.backColor.isValid()) {
            painter->fillRect(cell, metrics.backColor);
        }
        QRect caption = cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
        if (item->HasCheckbox()) {
            const QRect box = ReportDelegate::CheckRect(cell);
            painter->setPen(Qt::black);
            painter->drawRect(box.adjusted(2, 2, -3, -3));
            if (item->IsChecked()) {
                painter->drawLine(box.left() + 4, box.center().y(), box.center().x(), box.bottom() - 4);
                painter->drawLine(box.center().x(), box.bottom() - 4, box.right() - 4, box.top() + 4);
            }
            caption.setLeft(box.right() + 2);
        }
        if (i == 0 || columns[i]->IsTreeColumn()) {
            caption.setLeft(caption.left() + row->GetTreeDepth() * indentation());
        }
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = painter;
        args.control = this;
        args.row = row;
        args.column = columns[i];
        args.item = item;
        args.rect = cell;
        args.captionRect = caption;
        args.printing = true;
        if (!paintManager_->DrawItemCaption(args)) {
            painter->setFont(metrics.font);
            painter->setPen(metrics.textColor.isValid() ? metrics.textColor : QColor(Qt::black));
            const int alignment =
                item->GetAlignment() == -1 ? columns[i]->GetAlignment() : item->GetAlignment();
            int flags = static_cast<int>(ToQtAlignment(alignment));
            if (alignment & toolkit::kAlignWordBreak) {
                flags |= Qt::TextWordWrap;
            }
            painter->drawText(caption, flags, item->GetCaption(columns[i]));
        }
        painter->restore();
    }
}

XTP_REPORT_LAYOUT CXTPReportControl::GetLayout() const
{
    XTP_REPORT_LAYOUT layout;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        const CXTPReportColumn* column = columns_.GetAt(i);
        layout.columns.push_back({column->GetItemIndex(),
                                  column->IsVisible() ? column->GetWidth() : column->width_,
                                  column->IsVisible(), header()->visualIndex(i)});
    }
    const auto& order = columns_.GetSortOrder();
    if (!order.empty()) {
        layout.sortItemIndex = order.front()->GetItemIndex();
        layout.sortIncreasing = order.front()->IsSortedIncreasing();
    }
    return layout;
}

void CXTPReportControl::SetLayout(const XTP_REPORT_LAYOUT& layout)
{
    std::vector<XTP_REPORT_COLUMN_LAYOUT> entries;
    for (const XTP_REPORT_COLUMN_LAYOUT& entry : layout.columns) {
        CXTPReportColumn* column = columns_.Find(entry.itemIndex);
        if (column == nullptr) {
            continue;
        }
        column->SetVisible(entry.visible);
        if (entry.width > 0) {
            column->width_ = std::max(entry.width, column->GetMinWidth());
            if (entry.visible) {
                header()->resizeSection(column->GetIndex(), column->width_);
            }
        }
        entries.push_back(entry);
    }
    // Place the columns from the leftmost on, each at its stored position.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.position < b.position; });
    int next = 0;
    for (const XTP_REPORT_COLUMN_LAYOUT& entry : entries) {
        const int logical = columns_.Find(entry.itemIndex)->GetIndex();
        reordering_ = true;
        header()->moveSection(header()->visualIndex(logical), next++);
        reordering_ = false;
    }
    CXTPReportColumn* sortColumn = columns_.Find(layout.sortItemIndex);
    const auto& order = columns_.GetSortOrder();
    const bool same = sortColumn == nullptr ? order.empty()
                                            : order.size() == 1 && order.front() == sortColumn &&
                                                  sortColumn->IsSortedIncreasing() == layout.sortIncreasing;
    if (!same) {
        if (sortColumn == nullptr) {
            columns_.ClearSortOrder();
        } else {
            columns_.SetSortColumn(sortColumn, layout.sortIncreasing);
        }
        Populate();
    }
    ApplyHeaderModes();
}
