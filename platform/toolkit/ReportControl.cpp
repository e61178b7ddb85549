/*
 * Shows a tree of records in a QTreeView: Populate turns records into row objects, sorts them,
 * gives them to the view in a model reset and then restores expansion, selection and focus. User
 * actions arrive through signals connected in the constructor, which update the stored state and
 * report through Notify. The flags populating_, adjusting_ and reordering_ mark changes the
 * control makes itself, so that its handlers don't take them for the user's. Rows die with the
 * next Populate or ResetContent, so only records can be remembered across those calls. Layouts
 * travel as a struct or XML, and helper functions settle open cell editors below a widget.
 */
#include "platform/toolkit/ReportControlInternals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <unordered_map>

using toolkit::detail::ReportHeaderView;

namespace toolkit {

// Cuts a horizontal strip into square pictures from left to right and makes the mask colour
// transparent. A remainder narrower than one picture is dropped: a strip 50 wide with size 16
// gives icons at 0, 16 and 32, and the last 2 pixels are ignored. A size of 0 or less must return
// early, since the loop would never advance.
std::vector<QIcon> MakeImageList(const QImage& strip, int size, QColor mask)
{
    std::vector<QIcon> icons;
    if (size <= 0) {
        return icons;
    }
    // The pixel loop below reads each scan line as 32-bit QRgb values, which holds only in this
    // format.
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb maskRgb = mask.rgb() & 0xFFFFFF;
    for (int x = 0; x + size <= argb.width(); x += size) {
        QImage picture = argb.copy(x, 0, size, std::min(size, argb.height()));
        for (int py = 0; py < picture.height(); ++py) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(py));
            for (int px = 0; px < picture.width(); ++px) {
                // Alpha is left out of the comparison, so a pixel of the mask colour matches
                // whatever its opacity.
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

// ---------------------------------------------------------------- control

CXTPReportControl::CXTPReportControl(QWidget* parent)
    : QTreeView(parent), columns_(this), header_(this), rows_(this), selectedRows_(this),
      model_(new ReportModel(this)), delegate_(new ReportDelegate(this)),
      paintManager_(std::make_unique<CXTPReportPaintManager>())
{
    // The header is replaced before anything is set on it or connected to it; settings made on the
    // default header would be lost with it.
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
    // The header's own minimum is set as low as this so that each column's minimum width decides;
    // the sectionResized handler below enforces it.
    header()->setMinimumSectionSize(1);
    paintManager_->SetTextFont(font());
    QFont caption = font();
    caption.setBold(true);
    paintManager_->SetCaptionFont(caption);

    // setModel creates the selection model, so this connection has to come after it. Setting
    // another model later would leave the handler attached to the old selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { OnSelectionChanged(s, d); });
    const auto expansion = [this](const QModelIndex& index, bool expanded) {
        CXTPReportRow* row = RowOf(index);
        // Populate expands rows again from their records' state; without this test each of those
        // would be reported as if the user had opened the row.
        if (row == nullptr || populating_) {
            return;
        }
        // The expanded state is kept in the record because the row object is replaced at the next
        // Populate.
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
        // The click is reported for columns that can't be sorted too; only the sorting below
        // depends on IsSortable.
        Notify(click);
        if (!column->IsSortable()) {
            return;
        }
        const auto& order = columns_.GetSortOrder();
        // Only a click on the sole sort column turns the direction round. The first click on a
        // column sorts it increasing, the second decreasing, the third increasing again; coming
        // from another column or from a sort over several columns starts with increasing.
        const bool toggle = order.size() == 1 && order.front() == column;
        SortBy(column, toggle ? !column->IsSortedIncreasing() : true);
        // Sent after SortBy has rebuilt the rows, so the receiver already sees the new order.
        XTP_NM_REPORT sorted;
        sorted.code = toolkit::ReportNotification::SortOrderChanged;
        sorted.column = column;
        Notify(sorted);
    });
    connect(header(), &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        // The header has no notion of frozen columns, so a move into or out of the frozen range is
        // undone afterwards. With one frozen column, a drag from position 3 to 0 is answered by a
        // move from 0 to 3. That move raises this signal again, and reordering_ keeps it from
        // being undone in turn.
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
        // A column with minimum 20 dragged to 12 is set back to 20. The correction raises this
        // signal once more, and that second pass stores the 20.
        if (size < column->GetMinWidth()) {
            header()->resizeSection(logical, column->GetMinWidth());
        } else if (!adjusting_) {
            // width_ is the width wanted by the user or the program. Sizes computed while
            // adjusting_ is set are kept out of it, since AdjustColumnWidths uses width_ as the
            // weight for sharing space.
            column->width_ = size;
        }
    });
}

CXTPReportControl::~CXTPReportControl()
{
    // The view may still ask the model while it goes; give it nothing to read.
    setModel(nullptr);
}

// The control takes ownership of the column through the column list. The column goes to the end,
// and its flags and width, set while it had no control, are applied to the header here.
CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* column)
{
    // A default width narrower than a word of the caption would show a cut
    // word ("hromiur" for "Chromium"): the column starts wide enough.
    if (const auto* view = dynamic_cast<const ReportHeaderView*>(header())) {
        column->width_ = std::max(column->width_, view->WordFittingWidth(column));
    }
    const int position = columns_.GetCount();
    // The position announced to the views must be the one Add is about to assign, and the list may
    // grow only between the begin and end calls.
    model_->beginInsertColumns({}, position, position);
    columns_.Add(column);
    model_->endInsertColumns();
    ApplyColumn(column);
    // A tree flag set before the column had a control was only stored, so it takes effect now that
    // the column has an index.
    if (column->IsTreeColumn()) {
        SetTreeColumn(column);
    }
    return column;
}

void CXTPReportControl::ClearColumns()
{
    // Columns and the sort order that points to them go inside one model reset, so the views don't
    // ask for a column that no longer exists. The tree position returns to 0 because its former
    // column is gone.
    model_->beginResetModel();
    columns_.columns_.clear();
    columns_.sortOrder_.clear();
    setTreePosition(0);
    InvalidateDisplayed();
    model_->endResetModel();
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

// Sets the resize mode for each section and brings the widths in line with the stored ones.
// Without automatic sizing a visible column gets its own width, at least its minimum; with it, the
// widths are left to AdjustColumnWidths.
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
    // Must be cleared before the next call, because AdjustColumnWidths returns at once while the
    // flag is set.
    adjusting_ = false;
    AdjustColumnWidths();
}

// Shares the room left by the fixed columns among the automatic ones in proportion to their stored
// widths. In a viewport 900 wide with fixed columns of 100, automatic columns of 100 and 300 share
// 800 and become 200 and 600. Nothing changes when no room is left or no automatic column is
// visible.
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
            // The product is formed in 64 bits so that it can't overflow an int. The division
            // rounds down, so the shares don't exceed the room unless a minimum width raises one
            // of them.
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
    // Counts visual positions from the left edge. Negative counts become 0, which lets the user
    // move every column.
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

// Creates a row for each record, also below collapsed ones, going depth first so that a parent is
// stored before its children. rowStore_ owns the rows; the lists of top rows and children hold
// plain pointers, which stay valid while rowStore_ grows because each row is allocated separately.
// childIndex_ is filled in later by SortRows.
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
        // Columns are tried in sort order until one differs, so the second column decides only
        // among rows equal in the first. The sort is stable: rows equal in all of them keep the
        // order they had.
        std::stable_sort(rows.begin(), rows.end(), [this, &order](CXTPReportRow* a, CXTPReportRow* b) {
            for (CXTPReportColumn* column : order) {
                int result = 0;
                if (compare_) {
                    result = compare_(a, b, column);
                } else {
                    const CXTPReportRecordItem* ia = a->record_->GetItem(column->GetItemIndex());
                    const CXTPReportRecordItem* ib = b->record_->GetItem(column->GetItemIndex());
                    if (ia == nullptr || ib == nullptr) {
                        // A missing item ranks below a present one: if only a lacks it, the result
                        // is 0 - 1 = -1 and a comes first when increasing. Two missing items are
                        // equal, and the next column decides.
                        result = (ia != nullptr) - (ib != nullptr);
                    } else {
                        result = ia->Compare(column, ib);
                    }
                }
                if (result != 0) {
                    // Both directions use a strict comparison, and ties fall through to false
                    // below. std::stable_sort requires this, as equal rows must not each claim to
                    // come before the other.
                    return column->IsSortedIncreasing() ? result < 0 : result > 0;
                }
            }
            return false;
        });
    }
    // Positions are numbered even when nothing is sorted, so this method has to run after every
    // BuildRows.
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
    // All row objects are about to be destroyed, so selection and focus are remembered by record.
    // The selected records are listed in the order in which they were selected.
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

    // Stays set until expansion, selection and focus are restored, so none of that is reported as
    // a user action.
    populating_ = true;
    model_->beginResetModel();
    // The lists of plain pointers are emptied along with the store that owns the rows, before new
    // rows are built.
    selectionOrder_.clear();
    topRows_.clear();
    rowStore_.clear();
    BuildRows(&records_, nullptr, topRows_);
    // Children keep their record order unless asked to sort along.
    const std::vector<CXTPReportColumn*> order = columns_.GetSortOrder();
    SortRows(topRows_, false);
    // SortRows has sorted the children as well. Here each list of children is put back into record
    // order and renumbered, level by level through a stack; this must happen before the reset
    // ends, because the views then start reading positions.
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

    // The reset made the view forget expansion and selection, so both are looked up again by
    // record. A remembered record that has been removed is not found and is simply skipped; the
    // pointer serves as a key here and is not followed.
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
            // NoUpdate moves the focus without touching the selection just restored.
            selectionModel()->setCurrentIndex(IndexOf(found->second), QItemSelectionModel::NoUpdate);
        }
    }
    populating_ = false;

    // The header can show one arrow only, so it appears for a single sort column and is hidden for
    // none or several.
    if (order.size() == 1) {
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(order.front()->GetIndex(), order.front()->IsSortedIncreasing()
                                                                  ? Qt::AscendingOrder
                                                                  : Qt::DescendingOrder);
    } else {
        header()->setSortIndicatorShown(false);
    }
    // Under a sort order the values decide where a row stands, so the mark for a drop position is
    // offered only for unsorted rows.
    setDropIndicatorShown(order.empty() && (dragFlags_ & toolkit::kDropEnabled));
}

// Removes all records and rows but keeps the columns and their sort order. Rows point to records,
// so they are dropped first, and the whole change sits in one model reset with notifications
// muted.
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

// Returns the rows in the order shown, leaving out those below collapsed parents. The list is
// built on demand and kept until InvalidateDisplayed; a returned reference therefore changes its
// contents when the list is rebuilt.
const std::vector<CXTPReportRow*>& CXTPReportControl::DisplayedRows() const
{
    if (displayedValid_) {
        return displayed_;
    }
    // Rows not reached by the walk below keep -1, which marks them as not displayed.
    for (const auto& row : rowStore_) {
        row->displayIndex_ = -1;
    }
    displayed_.clear();
    displayed_.reserve(rowStore_.size());
    // Rows are pushed in reverse so that the first one is popped first. For A (expanded, with A1
    // and A2) and B, the stack starts as B, A; popping A adds A2, A1, and the result is A, A1, A2,
    // B with display indexes 0 to 3.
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
    // The model's indexes carry the row's address, so an index kept from before a Populate would
    // lead to a destroyed row.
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
    // Where selection is switched off only the focus moves; otherwise the row also becomes the
    // sole selected one.
    const QItemSelectionModel::SelectionFlags flags =
        selectionMode() == QAbstractItemView::NoSelection
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(IndexOf(row), flags);
    scrollTo(IndexOf(row));
}

void CXTPReportControl::ExpandAll()
{
    // A copy, because expanding a row invalidates the cached list, and a receiver of the
    // notification may cause it to be rebuilt during the loop.
    const std::vector<CXTPReportRow*> rows = DisplayedRows();
    for (CXTPReportRow* row : rows) {
        if (row->HasChildren() && !row->IsExpanded()) {
            row->SetExpanded(true);
        }
    }
}

void CXTPReportControl::CollapseAll()
{
    // Goes through the store instead of the displayed list, so rows hidden below collapsed parents
    // are collapsed too. Collapsing doesn't change the store, so no copy is needed.
    for (const auto& row : rowStore_) {
        if (row->HasChildren() && row->IsExpanded()) {
            row->SetExpanded(false);
        }
    }
}

// Looks for the row under a point just inside the top left corner. The answer 0 can mean the first
// row or no row at all.
int CXTPReportControl::GetTopRowIndex() const
{
    const CXTPReportRow* row = RowOf(indexAt(QPoint(1, 1)));
    return row == nullptr ? 0 : row->GetIndex();
}

void CXTPReportControl::SetTopRowIndex(int index)
{
    // Without rows the upper bound below would be -1, and std::clamp is undefined when the upper
    // bound is less than the lower.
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

// A null column removes the sorting, and Populate then shows the rows in record order again.
void CXTPReportControl::SortBy(CXTPReportColumn* column, bool increasing)
{
    columns_.SetSortColumn(column, increasing);
    Populate();
}

void CXTPReportControl::SetMultipleSelection(bool multiple)
{
    // A control with selection switched off stays that way. SelectionEnable(true) always sets
    // single selection, so multiple selection has to be requested after it.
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
    // A grid edited by clicks also edits on a double click and on typing, so
    // that the cell that got the focus without an editor still takes what
    // the user does next.
    setEditTriggers(onClick ? QAbstractItemView::EditKeyPressed | QAbstractItemView::CurrentChanged |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void CXTPReportControl::SetFullColumnScrolling(bool full)
{
    setHorizontalScrollMode(full ? QAbstractItemView::ScrollPerItem : QAbstractItemView::ScrollPerPixel);
}

// Opens the editor of a cell and tells whether one is open afterwards. A missing row or column, or
// a cell the model calls not editable, gives false and leaves the focus where it was.
bool CXTPReportControl::StartEdit(CXTPReportRow* row, CXTPReportColumn* column)
{
    if (row == nullptr || column == nullptr) {
        return false;
    }
    const QModelIndex index = IndexOf(row, column->GetIndex());
    if (!model_->IsEditable(index)) {
        return false;
    }
    // The cell must be current first, since IsEditing and CommitEdit look for the editor at the
    // current index.
    setCurrentIndex(index);
    // A grid that edits on a change of the current cell has its editor open
    // already; asking once more would only be refused.
    if (state() != QAbstractItemView::EditingState || indexWidget(index) == nullptr)
        static_cast<void>(edit(index, QAbstractItemView::AllEditTriggers, nullptr));
    return state() == QAbstractItemView::EditingState;
}

bool CXTPReportControl::IsEditing() const
{
    // The state alone isn't enough: CommitEdit needs the editor widget at the current index, so
    // editing counts only when there is one.
    return state() == QAbstractItemView::EditingState && indexWidget(currentIndex()) != nullptr;
}

// True means that nothing stands in the way of going on, which includes the case of no open
// editor. When the delegate refuses the text, the result is false and the editor isn't closed
// here.
bool CXTPReportControl::CommitEdit()
{
    if (!IsEditing())
        return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!delegate_->Commit(editor))
        return false;
    // The editor is gone with its text taken; the focus goes back to the
    // grid as after Enter.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool CXTPReportControl::ValidateText(CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                                     const QString& text) const
{
    // Without a validator every text is accepted.
    return !validator_ || validator_(row, column, item, text);
}

QString CXTPReportControl::RefusalText(CXTPReportRow* row, CXTPReportColumn* column,
                                       CXTPReportRecordItem* item, const QString& text) const
{
    return refusal_ ? refusal_(row, column, item, text) : QString();
}

void CXTPReportControl::EnableDragDrop(const QString& format, int flags)
{
    dragFormat_ = format;
    // An empty format switches drag and drop off whatever flags are passed, since everything below
    // follows from dragFlags_.
    dragFlags_ = format.isEmpty() ? 0 : flags;
    setDragEnabled(dragFlags_ & (toolkit::kDragCopy | toolkit::kDragMove));
    setAcceptDrops(dragFlags_ & toolkit::kDropEnabled);
    viewport()->setAcceptDrops(dragFlags_ & toolkit::kDropEnabled);
    setDragDropMode(dragFlags_ == 0 ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setDropIndicatorShown(dragFlags_ & toolkit::kDropEnabled);
}

QIcon CXTPReportControl::GetImage(int index) const
{
    // An index outside the list, such as -1, gives an empty icon, so callers need no test of their
    // own.
    if (index < 0 || index >= static_cast<int>(images_.size())) {
        return {};
    }
    return images_[static_cast<size_t>(index)];
}

void CXTPReportControl::SetPaintManager(CXTPReportPaintManager* manager)
{
    // The control takes ownership and destroys the previous manager, so pointers to that one
    // become invalid. Null is ignored because the drawing code and Populate use the manager
    // without testing it.
    if (manager != nullptr) {
        paintManager_.reset(manager);
        viewport()->update();
    }
}

// Returns the handler's answer, or 0 when no handler is set. The structure is passed by reference,
// so a handler can also write into it.
long CXTPReportControl::Notify(XTP_NM_REPORT& nm)
{
    return notify_ ? notify_(nm) : 0;
}

// Keeps selectionOrder_ in the order of selecting: picking row 5 and then adding row 2 gives 5, 2.
// Qt reports only what changed, so deselected rows are taken out and new ones appended at the end.
void CXTPReportControl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (const QModelIndex& index : deselected.indexes()) {
        // Whole rows are selected, so a row shows up once for each column; counting only column 0
        // handles it once.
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
    // The list is updated during Populate as well, as it was emptied there; only the notification
    // is held back.
    if (!populating_) {
        XTP_NM_REPORT nm;
        nm.code = toolkit::ReportNotification::SelectionChanged;
        Notify(nm);
    }
}

// Outside any cell the returned info stays as constructed. The checkbox test uses the same
// CheckRect as GetCheckboxRect, so both agree on where the box is.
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
    // The item changes first, then the model announces the cell for repainting, and the receiver
    // is told last, so it reads the new state from the item.
    item->SetChecked(!item->IsChecked());
    model_->Changed(IndexOf(row, column->GetIndex()));
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::Checked;
    nm.row = row;
    nm.column = column;
    nm.item = item;
    Notify(nm);
}

void CXTPReportControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // The row is painted first so that the grid line along its bottom edge isn't covered by cell
    // backgrounds.
    QTreeView::drawRow(painter, option, index);
    if (paintManager_->GetHorizontalGridStyle() != toolkit::kGridNone) {
        painter->save();
        painter->setPen(paintManager_->GetGridColor());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
    paintManager_->DrawHorizontalLine(painter, RowOf(index), option.rect);
}

void CXTPReportControl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // The paint manager is asked first; the style's own branch marks are drawn only when it
    // returns false.
    if (!paintManager_->DrawTreeGlyph(painter, RowOf(index), rect)) {
        QTreeView::drawBranches(painter, rect, index);
    }
}

// Writes the layout as a ReportLayout element with one empty Column element for each column. Flags
// are written as 1 or 0, and the names and forms must match what SetLayoutXml reads, as that
// rejects any deviation.
QString CXTPReportControl::GetLayoutXml() const
{
    const XTP_REPORT_LAYOUT layout = GetLayout();
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("ReportLayout"));
    writer.writeAttribute(QStringLiteral("SortItemIndex"), QString::number(layout.sortItemIndex));
    writer.writeAttribute(QStringLiteral("SortIncreasing"),
                          layout.sortIncreasing ? QStringLiteral("1") : QStringLiteral("0"));
    for (const XTP_REPORT_COLUMN_LAYOUT& column : layout.columns) {
        writer.writeEmptyElement(QStringLiteral("Column"));
        writer.writeAttribute(QStringLiteral("ItemIndex"), QString::number(column.itemIndex));
        writer.writeAttribute(QStringLiteral("Width"), QString::number(column.width));
        writer.writeAttribute(QStringLiteral("Visible"),
                              column.visible ? QStringLiteral("1") : QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("Position"), QString::number(column.position));
    }
    writer.writeEndElement();
    return xml;
}

namespace {

// A missing attribute reads as empty text, which fails the conversion just as text that isn't a
// number does.
bool ReadInt(const QXmlStreamAttributes& attributes, const char* name, int& value)
{
    bool ok = false;
    value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok;
}

bool ReadFlag(const QXmlStreamAttributes& attributes, const char* name, bool& value)
{
    const QStringView text = attributes.value(QLatin1String(name));
    // Only 1 and 0 are valid. Anything else, such as true or an absent attribute, sets the value
    // to false and returns false.
    value = text == QLatin1String("1");
    return value || text == QLatin1String("0");
}

} // namespace

// Reads everything into a local layout and applies it only at the end, so text that is malformed
// or incomplete returns false and leaves the control unchanged.
bool CXTPReportControl::SetLayoutXml(const QString& xml)
{
    QXmlStreamReader reader(xml);
    XTP_REPORT_LAYOUT layout;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("ReportLayout") ||
        !ReadInt(reader.attributes(), "SortItemIndex", layout.sortItemIndex) ||
        !ReadFlag(reader.attributes(), "SortIncreasing", layout.sortIncreasing)) {
        return false;
    }
    while (reader.readNextStartElement()) {
        XTP_REPORT_COLUMN_LAYOUT column;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() != QLatin1String("Column") || !ReadInt(attributes, "ItemIndex", column.itemIndex) ||
            !ReadInt(attributes, "Width", column.width) || !ReadFlag(attributes, "Visible", column.visible) ||
            !ReadInt(attributes, "Position", column.position)) {
            return false;
        }
        layout.columns.push_back(column);
        // Moves to the end of this Column element. Otherwise the next readNextStartElement would
        // meet that end, return false, and stop the loop after the first column.
        reader.skipCurrentElement();
    }
    // The loop also ends on broken XML, for instance text cut off after some columns, so an error
    // has to be told apart from the regular end.
    if (reader.hasError()) {
        return false;
    }
    SetLayout(layout);
    return true;
}

XTP_REPORT_LAYOUT CXTPReportControl::GetLayout() const
{
    XTP_REPORT_LAYOUT layout;
    for (int i = 0; i < columns_.GetCount(); ++i) {
        const CXTPReportColumn* column = columns_.GetAt(i);
        // A hidden column is stored with the width it had before it was hidden, so it can come
        // back at that size. The position is the visual one, which reflects the user's dragging.
        layout.columns.push_back({column->GetItemIndex(),
                                  column->IsVisible() ? column->GetWidth() : column->width_,
                                  column->IsVisible(), header()->visualIndex(i)});
    }
    const auto& order = columns_.GetSortOrder();
    // Only the first sort column is recorded; further ones are not part of the layout.
    if (!order.empty()) {
        layout.sortItemIndex = order.front()->GetItemIndex();
        layout.sortIncreasing = order.front()->IsSortedIncreasing();
    }
    return layout;
}

// Applies a stored layout to the columns the control has now, in the order visibility, width,
// position and sorting. Entries for unknown item indexes are skipped, and columns without an entry
// keep their visibility and width.
void CXTPReportControl::SetLayout(const XTP_REPORT_LAYOUT& layout)
{
    std::vector<XTP_REPORT_COLUMN_LAYOUT> entries;
    for (const XTP_REPORT_COLUMN_LAYOUT& entry : layout.columns) {
        CXTPReportColumn* column = columns_.Find(entry.itemIndex);
        if (column == nullptr) {
            continue;
        }
        // Has to come before the width is set, because hiding a column overwrites width_ with its
        // current size on screen. A stored width of 0 or less keeps the column's own.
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
    // With stored positions 2, 0, 1 for columns 0, 1, 2, the moves go in the order 1, 2, 0: the
    // header becomes 1, 0, 2 and then 1, 2, 0. Each column is fetched from the right of those
    // already placed, so these stay put.
    int next = 0;
    for (const XTP_REPORT_COLUMN_LAYOUT& entry : entries) {
        const int logical = columns_.Find(entry.itemIndex)->GetIndex();
        // Lets the move pass the sectionMoved handler, which would otherwise undo it within the
        // frozen columns.
        reordering_ = true;
        header()->moveSection(header()->visualIndex(logical), next++);
        reordering_ = false;
    }
    // A sort index that matches no column means unsorted. The rows are rebuilt only if column or
    // direction really differs, since Populate replaces every row object.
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
    // Brings the header in line with the widths just stored, or shares the room anew when columns
    // are sized automatically.
    ApplyHeaderModes();
}

namespace toolkit {

namespace {

std::vector<CXTPReportControl*> ControlsIn(const QWidget* root)
{
    std::vector<CXTPReportControl*> controls;
    if (root == nullptr)
        return controls;
    // The control declares no meta-object of its own: found as the tree view it is.
    if (auto* self = dynamic_cast<CXTPReportControl*>(const_cast<QWidget*>(root)))
        controls.push_back(self);
    // findChildren searches all levels below root but not root itself, hence the separate test
    // above.
    for (QTreeView* view : root->findChildren<QTreeView*>())
        if (auto* control = dynamic_cast<CXTPReportControl*>(view))
            controls.push_back(control);
    return controls;
}

} // namespace

// Tells whether a cell editor below root holds input that isn't stored yet. An editor that is
// merely open doesn't count.
bool HasOpenCellEditor(const QWidget* root)
{
    const std::vector<CXTPReportControl*> controls = ControlsIn(root);
    return std::any_of(controls.begin(), controls.end(), [](const CXTPReportControl* control) {
        if (!control->IsEditing())
            return false;
        // The editor shows the cell as it was until the user types or
        // chooses another value.
        QWidget* editor = control->indexWidget(control->currentIndex());
        // Qt sets this flag when the user edits and clears it when setText fills the field, so the
        // initial text doesn't count as a change.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            return edit->isModified();
        // A combo box has no such flag, so its text is compared with the cell's edit value.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->currentText() != control->currentIndex().data(Qt::EditRole).toString();
        // For other kinds of editor a change can't be detected here, so they count as changed.
        return true;
    });
}

// Takes over the text of each open cell editor below root. It stops at the first one refused and
// returns false; editors handled before that stay committed.
bool CommitOpenCellEditors(QWidget* root)
{
    for (CXTPReportControl* control : ControlsIn(root)) {
        if (!control->IsEditing())
            continue;
        if (!control->CommitEdit())
            return false;
        // What the control's owners put off until the edit ended (rows
        // rebuilt over the item) runs now: the caller may save the item and
        // close its window before the event loop would get to it.
        for (QObject* owner = control; owner != nullptr; owner = owner->parent())
            QCoreApplication::sendPostedEvents(owner, QEvent::MetaCall);
    }
    return true;
}

} // namespace toolkit
