#pragma once
// The report control: a list of records, each a row of cells (record items)
// with optional child records, shown as a tree of rows under a header of
// columns. Records are added first; Populate() builds the rows (sorted by the
// sort order) that the view shows. Built on QTreeView with our own model and
// delegate; owners are told what happens through one notification callback.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CXTPReportControl;
class CXTPReportColumn;
class CXTPReportRecord;
class CXTPReportRow;
class QImage;
class QPainter;

namespace toolkit {

// Column and cell alignment flags; the values are those of the drawing
// library's text flags, so callers may pass either.
constexpr int kAlignLeft = 0x0;
constexpr int kAlignCenter = 0x1;
constexpr int kAlignRight = 0x2;
constexpr int kAlignWordBreak = 0x10;
// A cell that shows only its icon, centred.
constexpr int kAlignIconCenter = 0x00200000;

// Grid line styles of the paint manager.
constexpr int kGridNone = 0;
constexpr int kGridSolid = 4;

// The glyphs of printed rows: a collapsed row's expand sign, an expanded
// row's collapse sign, and a cell's check box unchecked or checked, enabled
// or disabled.
constexpr int kGlyphExpand = 0;
constexpr int kGlyphCollapse = 1;
constexpr int kGlyphUnchecked = 2;
constexpr int kGlyphChecked = 3;
constexpr int kGlyphUncheckedDisabled = 4;
constexpr int kGlyphCheckedDisabled = 5;

// Drag and drop switches of EnableDragDrop.
constexpr int kDropEnabled = 1;
constexpr int kDragCopy = 2;
constexpr int kDragMove = 4;

// Notification codes sent to the owner.
enum class ReportNotification : int
{
    Checked = -53,          // a cell's check box was toggled
    SelectionChanged = -60, // the selected rows changed
    Click = -2,             // left click on a row or header
    DoubleClick = -3,       // double click on a cell
    RightClick = -5,        // right click, with the hit row
    KeyDown = -155,         // a key pressed on the control
    RowExpanded = -61,      // a row was expanded or collapsed
    ValueChanged = -62,     // an in-place edit was committed
    ConstraintChanged = -63,
    BeginDrag = -64, // a non-zero answer cancels the drag
    DragOver = -65,
    Drop = -66, // the answer is 1 when the owner took the drop
    DragCompleted = -67,
    SortOrderChanged = -68,
};

// Cuts an image list out of a strip of square pictures; pixels of the mask
// colour become transparent.
std::vector<QIcon> MakeImageList(const QImage& strip, int size, QColor mask);

} // namespace toolkit

// One entry of a cell's choice list (shown as a drop-down while editing).
struct CXTPReportRecordItemConstraint
{
    QString caption;
    std::intptr_t data = 0;
};

// A cell of a record.
class CXTPReportRecordItem
{
public:
    CXTPReportRecordItem() = default;
    virtual ~CXTPReportRecordItem() = default;
    CXTPReportRecordItem(const CXTPReportRecordItem&) = delete;
    CXTPReportRecordItem& operator=(const CXTPReportRecordItem&) = delete;

    // The text shown in the cell.
    virtual QString GetCaption(const CXTPReportColumn* column) const;
    void SetCaption(const QString& caption);
    // Orders this cell against another of the same column: the sort priority
    // first (-1, the default, takes no part), then the captions ignoring case.
    virtual int Compare(const CXTPReportColumn* column, const CXTPReportRecordItem* other) const;
    // Called when an in-place edit of the cell is committed.
    virtual void OnEditChanged(const QString& text);

    QColor GetTextColor() const { return textColor_; }
    void SetTextColor(QColor color) { textColor_ = color; }
    QColor GetBackgroundColor() const { return backColor_; }
    void SetBackgroundColor(QColor color) { backColor_ = color; }
    const std::optional<QFont>& GetFont() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }

    std::intptr_t GetItemData() const { return itemData_; }
    void SetItemData(std::intptr_t data) { itemData_ = data; }
    int GetSortPriority() const { return sortPriority_; }
    void SetSortPriority(int priority) { sortPriority_ = priority; }

    bool HasCheckbox() const { return hasCheckbox_; }
    void HasCheckbox(bool has) { hasCheckbox_ = has; }
    bool IsChecked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }

    bool IsEditable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }
    int GetIconIndex() const { return iconIndex_; }
    void SetIconIndex(int index) { iconIndex_ = index; }
    // -1 takes the column's alignment.
    int GetAlignment() const { return alignment_; }
    void SetAlignment(int alignment) { alignment_ = alignment; }

    std::vector<CXTPReportRecordItemConstraint>& GetEditOptions() { return constraints_; }

    CXTPReportRecord* GetRecord() const { return record_; }
    int GetIndex() const;

protected:
    QString caption_;

private:
    friend class CXTPReportRecord;
    CXTPReportRecord* record_ = nullptr;
    QColor textColor_;
    QColor backColor_;
    std::optional<QFont> font_;
    std::intptr_t itemData_ = 0;
    int sortPriority_ = -1;
    bool hasCheckbox_ = false;
    bool checked_ = false;
    bool editable_ = true;
    int iconIndex_ = -1;
    int alignment_ = -1;
    std::vector<CXTPReportRecordItemConstraint> constraints_;
};

// A text cell.
class CXTPReportRecordItemText : public CXTPReportRecordItem
{
public:
    explicit CXTPReportRecordItemText(const QString& text = {}) { caption_ = text; }
    QString GetValue() const { return caption_; }
    void SetValue(const QString& text) { caption_ = text; }
};

// An ordered list of records that owns them.
class CXTPReportRecords
{
public:
    explicit CXTPReportRecords(CXTPReportRecord* owner = nullptr) : owner_(owner) {}
    // Takes ownership; answers the record.
    CXTPReportRecord* Add(CXTPReportRecord* record);
    int GetCount() const { return static_cast<int>(records_.size()); }
    CXTPReportRecord* GetAt(int index) const;
    void RemoveAt(int index);
    void RemoveAll() { records_.clear(); }

private:
    CXTPReportRecord* owner_;
    std::vector<std::unique_ptr<CXTPReportRecord>> records_;
};

// A row of cells; may hold child records.
class CXTPReportRecord
{
public:
    CXTPReportRecord();
    virtual ~CXTPReportRecord();
    CXTPReportRecord(const CXTPReportRecord&) = delete;
    CXTPReportRecord& operator=(const CXTPReportRecord&) = delete;

    // Takes ownership; answers the item.
    CXTPReportRecordItem* AddItem(CXTPReportRecordItem* item);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    CXTPReportRecordItem* GetItem(int index) const;
    int IndexOf(const CXTPReportRecordItem* item) const;

    CXTPReportRecords* GetChilds() { return &children_; }
    bool HasChildren() const { return children_.GetCount() > 0; }
    CXTPReportRecord* GetParentRecord() const { return parent_; }
    // Position among its siblings; -1 before it was added.
    int GetIndex() const { return index_; }

    // Whether its row starts expanded; follows the row afterwards.
    bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded) { expanded_ = expanded; }
    bool IsEditable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }

private:
    friend class CXTPReportRecords;
    std::vector<std::unique_ptr<CXTPReportRecordItem>> items_;
    CXTPReportRecords children_;
    CXTPReportRecord* parent_ = nullptr;
    int index_ = -1;
    bool expanded_ = false;
    bool editable_ = true;
};

// A column of the header; reads the record item at its item index.
class CXTPReportColumn
{
public:
    CXTPReportColumn(int itemIndex, const QString& caption, int width, bool autoSize = true, int iconId = -1,
                     bool sortable = true, bool visible = true);

    int GetItemIndex() const { return itemIndex_; }
    // Position in the control's column list (the model column); -1 before added.
    int GetIndex() const { return index_; }
    // Position on screen after reordering; -1 when hidden or not added.
    int GetVisibleIndex() const;

    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    int GetWidth() const;
    void SetWidth(int width);
    int GetMinWidth() const { return minWidth_; }
    void SetMinWidth(int width) { minWidth_ = width; }
    bool IsAutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    bool IsSortable() const { return sortable_; }
    void SetSortable(bool sortable) { sortable_ = sortable; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    int GetAlignment() const { return alignment_; }
    // A negative alignment (none given) is the default, left.
    void SetAlignment(int alignment) { alignment_ = alignment < 0 ? toolkit::kAlignLeft : alignment; }
    int GetHeaderAlignment() const { return headerAlignment_; }
    void SetHeaderAlignment(int alignment) { headerAlignment_ = alignment; }
    bool IsEditable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }
    int GetIconID() const { return iconId_; }
    void SetIconID(int id) { iconId_ = id; }
    bool IsTreeColumn() const { return treeColumn_; }
    void SetTreeColumn(bool tree);
    bool IsSortedIncreasing() const { return increasing_; }
    bool IsSorted() const;

    CXTPReportControl* GetControl() const { return control_; }

private:
    friend class CXTPReportColumns;
    friend class CXTPReportControl;
    CXTPReportControl* control_ = nullptr;
    int itemIndex_;
    int index_ = -1;
    QString caption_;
    int width_;
    int minWidth_ = 10;
    bool autoSize_;
    bool sortable_;
    bool visible_;
    int alignment_ = toolkit::kAlignLeft;
    int headerAlignment_ = toolkit::kAlignLeft;
    bool editable_ = false;
    int iconId_;
    bool treeColumn_ = false;
    bool increasing_ = true;
};

// The columns in the order they were added, and the sort order.
class CXTPReportColumns
{
public:
    explicit CXTPReportColumns(CXTPReportControl* control) : control_(control) {}
    CXTPReportColumn* Add(CXTPReportColumn* column);
    int GetCount() const { return static_cast<int>(columns_.size()); }
    CXTPReportColumn* GetAt(int index) const;
    // The column that reads that record item; null when none does.
    CXTPReportColumn* Find(int itemIndex) const;
    void Clear();
    int GetVisibleColumnsCount() const;

    // The sorted columns, most significant first.
    const std::vector<CXTPReportColumn*>& GetSortOrder() const { return sortOrder_; }
    void SetSortColumn(CXTPReportColumn* column, bool increasing);
    void ClearSortOrder() { sortOrder_.clear(); }

private:
    friend class CXTPReportControl;
    CXTPReportControl* control_;
    std::vector<std::unique_ptr<CXTPReportColumn>> columns_;
    std::vector<CXTPReportColumn*> sortOrder_;
};

// A displayed row: a record placed in the row tree by Populate().
class CXTPReportRow
{
public:
    CXTPReportRecord* GetRecord() const { return record_; }
    CXTPReportRow* GetParentRow() const { return parent_; }
    const std::vector<CXTPReportRow*>& GetChilds() const { return children_; }
    bool HasChildren() const { return !children_.empty(); }
    bool IsExpanded() const;
    void SetExpanded(bool expanded);
    // Position in the list of displayed rows; -1 when inside a collapsed parent.
    int GetIndex() const;
    // 0 for a top-level row.
    int GetTreeDepth() const;
    bool IsSelected() const;
    void SetSelected(bool selected);
    CXTPReportControl* GetControl() const { return control_; }

private:
    friend class CXTPReportControl;
    friend class ReportModel;
    CXTPReportControl* control_ = nullptr;
    CXTPReportRecord* record_ = nullptr;
    CXTPReportRow* parent_ = nullptr;
    std::vector<CXTPReportRow*> children_;
    int childIndex_ = 0;
    mutable int displayIndex_ = -1;
};

// The displayed rows, in display order (children of collapsed rows left out).
class CXTPReportRows
{
public:
    explicit CXTPReportRows(CXTPReportControl* control) : control_(control) {}
    int GetCount() const;
    CXTPReportRow* GetAt(int index) const;

private:
    CXTPReportControl* control_;
};

// The selected rows, in the order they were selected.
class CXTPReportSelectedRows
{
public:
    explicit CXTPReportSelectedRows(CXTPReportControl* control) : control_(control) {}
    int GetCount() const;
    CXTPReportRow* GetAt(int index) const;
    bool Contains(const CXTPReportRow* row) const;
    void Add(CXTPReportRow* row);
    void Select(CXTPReportRow* row); // the only selected row afterwards
    void Clear();

private:
    CXTPReportControl* control_;
};

// Switches of the header.
class CXTPReportHeader
{
public:
    explicit CXTPReportHeader(CXTPReportControl* control) : control_(control) {}
    // Columns share the control's width (auto-size columns stretch).
    void SetAutoColumnSizing(bool autoSizing);
    bool IsAutoColumnSizing() const { return autoSizing_; }
    void AllowColumnRemove(bool allow) { allowRemove_ = allow; }
    bool IsAllowColumnRemove() const { return allowRemove_; }
    void AllowColumnReorder(bool allow);
    bool IsAllowColumnReorder() const { return allowReorder_; }
    void AllowColumnResize(bool allow);
    bool IsAllowColumnResize() const { return allowResize_; }
    // The column under a point of the control; null when none.
    CXTPReportColumn* HitTest(QPoint point) const;

private:
    friend class CXTPReportControl;
    CXTPReportControl* control_;
    bool autoSizing_ = true;
    bool allowRemove_ = true;
    bool allowReorder_ = true;
    bool allowResize_ = true;
};

// What a cell is drawn with; the paint manager may change it per row or cell.
struct XTP_REPORTRECORDITEM_METRICS
{
    QColor textColor;
    QColor backColor;
    QFont font;
};

// What a cell drawing hook receives.
struct XTP_REPORTRECORDITEM_DRAWARGS
{
    QPainter* painter = nullptr;
    CXTPReportControl* control = nullptr;
    CXTPReportRow* row = nullptr;
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = nullptr;
    QRect rect;        // the whole cell
    QRect captionRect; // where the text goes
    bool printing = false;
};

// The look of the control and the hooks around its drawing. Owned by the
// control; a subclass replaces it to draw cells or headers of its own.
class CXTPReportPaintManager
{
public:
    virtual ~CXTPReportPaintManager() = default;

    // Per-cell colours and font, after the item's own.
    virtual void GetItemMetrics(CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                                XTP_REPORTRECORDITEM_METRICS& metrics);
    // Before a cell's caption is drawn; answering true skips the default drawing.
    virtual bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args);
    // After a column header was drawn.
    virtual void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect);
    // After the horizontal grid line under a row was drawn.
    virtual void DrawHorizontalLine(QPainter* painter, CXTPReportRow* row, const QRect& rowRect);
    // Before the tree glyph (expand button and branch lines) left of a row is
    // drawn; answering true skips the default drawing.
    virtual bool DrawTreeGlyph(QPainter* painter, CXTPReportRow* row, const QRect& rect);
    // Draws a glyph of a printed row (toolkit::kGlyph...) in the square and
    // answers the width it takes, 0 for a glyph it does not know. Printed
    // rows draw their tree signs and check boxes only through it.
    virtual int DrawGlyph(QPainter* painter, const QRect& rect, int glyph);

    int GetColumnStyle() const { return columnStyle_; }
    void SetColumnStyle(int style) { columnStyle_ = style; }
    bool IsFixedRowHeight() const { return fixedRowHeight_; }
    void SetFixedRowHeight(bool fixed) { fixedRowHeight_ = fixed; }
    int GetHorizontalGridStyle() const { return horizontalGrid_; }
    void SetGridStyle(bool vertical, int style);
    int GetVerticalGridStyle() const { return verticalGrid_; }
    QColor GetGridColor() const { return gridColor_; }
    void SetGridColor(QColor color) { gridColor_ = color; }
    QFont GetTextFont() const { return textFont_; }
    void SetTextFont(const QFont& font) { textFont_ = font; }
    QFont GetCaptionFont() const { return captionFont_; }
    void SetCaptionFont(const QFont& font) { captionFont_ = font; }

private:
    int columnStyle_ = 0;
    bool fixedRowHeight_ = true;
    int horizontalGrid_ = toolkit::kGridNone;
    int verticalGrid_ = toolkit::kGridNone;
    QColor gridColor_ = QColor(125, 125, 125);
    QFont textFont_;
    QFont captionFont_;
};

// Where a point falls.
struct CXTPReportHitTestInfo
{
    CXTPReportRow* row = nullptr;
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = nullptr;
    QRect cellRect;
    bool onCheckbox = false;
    bool onHeader = false;
};

// What the owner is told.
struct XTP_NM_REPORT
{
    toolkit::ReportNotification code{};
    CXTPReportRow* row = nullptr;
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = nullptr;
    QPoint point;
    int key = 0;
    // Drag and drop: the record dropped on (null below the last row), whether
    // the drop is above it, the effect (kDragCopy or kDragMove) and the payload.
    CXTPReportRecord* targetRecord = nullptr;
    bool above = false;
    int effect = 0;
    QByteArray data;
};

// The user's arrangement of the columns, for storing between sessions.
struct XTP_REPORT_COLUMN_LAYOUT
{
    int itemIndex = 0;
    int width = 0;
    bool visible = true;
    int position = 0; // on screen, among all columns

    friend bool operator==(const XTP_REPORT_COLUMN_LAYOUT&, const XTP_REPORT_COLUMN_LAYOUT&) = default;
};

struct XTP_REPORT_LAYOUT
{
    std::vector<XTP_REPORT_COLUMN_LAYOUT> columns;
    int sortItemIndex = -1; // -1: not sorted
    bool sortIncreasing = true;

    friend bool operator==(const XTP_REPORT_LAYOUT&, const XTP_REPORT_LAYOUT&) = default;
};

class ReportModel;
class ReportDelegate;

class CXTPReportControl : public QTreeView
{
public:
    explicit CXTPReportControl(QWidget* parent = nullptr);
    ~CXTPReportControl() override;

    // Columns.
    CXTPReportColumn* AddColumn(CXTPReportColumn* column);
    CXTPReportColumns* GetColumns() { return &columns_; }
    CXTPReportHeader* GetReportHeader() { return &header_; }
    void ShowHeader(bool show);
    // Leading columns that stay in place: they cannot be moved.
    void SetFreezeColumnsCount(int count);
    int GetFreezeColumnsCount() const { return freezeColumns_; }

    // Records and rows.
    CXTPReportRecord* AddRecord(CXTPReportRecord* record);
    CXTPReportRecords* GetRecords() { return &records_; }
    // Builds the rows from the records in the sort order and shows them;
    // expansion and selection follow the records.
    virtual void Populate();
    // Removes every record and row.
    void ResetContent(bool redraw = true);
    CXTPReportRows* GetRows() { return &rows_; }
    CXTPReportSelectedRows* GetSelectedRows() { return &selectedRows_; }
    CXTPReportRow* GetFocusedRow() const;
    void SetFocusedRow(CXTPReportRow* row);
    // Expands every row that has children one level (call again for deeper levels).
    void ExpandAll();
    void CollapseAll();
    int GetTopRowIndex() const;
    void SetTopRowIndex(int index);
    void EnsureVisible(CXTPReportRow* row);

    // Sorting.
    using RowCompare = std::function<int(CXTPReportRow*, CXTPReportRow*, CXTPReportColumn*)>;
    // Replaces the default cell comparison (CXTPReportRecordItem::Compare).
    void SetRowCompareFunc(RowCompare compare) { compare_ = std::move(compare); }
    void SetSortRecordChilds(bool sort) { sortChildren_ = sort; }
    // Sorts by one column and rebuilds the rows.
    void SortBy(CXTPReportColumn* column, bool increasing);

    // Behaviour switches.
    void SetMultipleSelection(bool multiple);
    void SelectionEnable(bool enable);
    void AllowEdit(bool allow) { allowEdit_ = allow; }
    bool IsAllowEdit() const { return allowEdit_; }
    void EditOnClick(bool onClick);
    // Focus on single cells instead of whole rows.
    void FocusSubItems(bool focus) { setAllColumnsShowFocus(!focus); }
    // Horizontal scrolling by whole columns instead of pixels.
    void SetFullColumnScrolling(bool full);
    void SetTreeColumn(CXTPReportColumn* column);

    // In-place editing: the validator sees the text while it is typed and
    // again when it is committed; a refused text never reaches the cell.
    using EditValidator =
        std::function<bool(CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString&)>;
    void SetEditValidator(EditValidator validator) { validator_ = std::move(validator); }
    // Says why a committed text cannot be taken (empty when it can). Unlike
    // the validator, it lets every key through: the user sees what was typed,
    // and Enter or Tab on a refused text shows the reason in a message box and
    // keeps the editor open with the text as typed.
    using EditRefusal =
        std::function<QString(CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString&)>;
    void SetEditRefusal(EditRefusal refusal) { refusal_ = std::move(refusal); }
    bool StartEdit(CXTPReportRow* row, CXTPReportColumn* column);
    // Whether a cell's editor is open.
    bool IsEditing() const;
    // Ends the open in-place edit as Enter ends it: the typed text goes into
    // its cell and the editor closes. False when the control refuses the text
    // (its reason shown; the editor stays open with the text as typed); true
    // when nothing was being edited.
    bool CommitEdit();

    // Drag and drop of rows.
    void EnableDragDrop(const QString& format, int flags);
    QString GetDragDropFormat() const { return dragFormat_; }

    // Pictures of cells, check boxes and headers.
    void SetImageList(std::vector<QIcon> images) { images_ = std::move(images); }
    QIcon GetImage(int index) const;

    CXTPReportPaintManager* GetPaintManager() { return paintManager_.get(); }
    // Takes ownership.
    void SetPaintManager(CXTPReportPaintManager* manager);

    // The owner's answer matters for BeginDrag and Drop only.
    using NotifyHandler = std::function<long(XTP_NM_REPORT&)>;
    void SetNotifyHandler(NotifyHandler handler) { notify_ = std::move(handler); }

    // Where a point of the control's viewport falls.
    CXTPReportHitTestInfo HitTest(QPoint point) const;
    QRect GetCellRect(CXTPReportRow* row, CXTPReportColumn* column) const;
    // The square of a cell's check box, at the cell's left edge + 1.
    QRect GetCheckboxRect(CXTPReportRow* row, CXTPReportColumn* column) const;
    // Toggles a cell's check box as a click would, and tells the owner.
    void ToggleCheck(CXTPReportRow* row, CXTPReportColumn* column);

    // Printing: heights and drawing of the header and rows on any painter,
    // through the same paint manager hooks as the screen.
    int GetHeaderHeight(QPainter* painter) const;
    int GetRowHeight(QPainter* painter, CXTPReportRow* row, const std::vector<int>& widths) const;
    void DrawHeader(QPainter* painter, const QRect& rect, const std::vector<int>& widths);
    void DrawRow(QPainter* painter, CXTPReportRow* row, const QRect& rect, const std::vector<int>& widths);
    // The visible columns in screen order.
    std::vector<CXTPReportColumn*> GetVisibleColumns() const;

    // The columns' order, widths, visibility and the sort column. Applying a
    // layout ignores columns it does not name and entries of unknown columns;
    // the rows are sorted again when the sort column changes.
    XTP_REPORT_LAYOUT GetLayout() const;
    void SetLayout(const XTP_REPORT_LAYOUT& layout);
    // The layout as an XML element, for storing beside other settings:
    // <ReportLayout SortItemIndex=".." SortIncreasing="0|1"><Column ItemIndex=".."
    // Width=".." Visible="0|1" Position=".."/>...</ReportLayout>.
    QString GetLayoutXml() const;
    // Applies a layout read from that text; false, and nothing applied, when
    // the text is not such a layout.
    bool SetLayoutXml(const QString& xml);

    // Sends a notification; answers the owner's result (0 without an owner).
    long Notify(XTP_NM_REPORT& nm);

protected:
    virtual long OnBeginDrag(XTP_NM_REPORT& nm) { return Notify(nm); }
    virtual long OnDragOver(XTP_NM_REPORT& nm) { return Notify(nm); }
    virtual long OnDrop(XTP_NM_REPORT& nm) { return Notify(nm); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CXTPReportColumn;
    friend class CXTPReportColumns;
    friend class CXTPReportRow;
    friend class CXTPReportRows;
    friend class CXTPReportSelectedRows;
    friend class CXTPReportHeader;
    friend class ReportModel;
    friend class ReportDelegate;

    void BuildRows(CXTPReportRecords* records, CXTPReportRow* parent, std::vector<CXTPReportRow*>& out);
    void SortRows(std::vector<CXTPReportRow*>& rows, bool recurse);
    const std::vector<CXTPReportRow*>& DisplayedRows() const;
    void InvalidateDisplayed() const { displayedValid_ = false; }
    void ApplyColumn(CXTPReportColumn* column);
    // Removes every column; the records keep their items.
    void ClearColumns();
    void ApplyHeaderModes();
    // With auto column sizing, shares the viewport's width among the
    // auto-size columns in proportion to their widths.
    void AdjustColumnWidths();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    QModelIndex IndexOf(const CXTPReportRow* row, int column = 0) const;
    CXTPReportRow* RowOf(const QModelIndex& index) const;
    bool ValidateText(CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                      const QString& text) const;
    QString RefusalText(CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                        const QString& text) const;
    void DropTarget(QPoint pos, CXTPReportRecord*& record, bool& above) const;

    CXTPReportColumns columns_;
    CXTPReportHeader header_;
    CXTPReportRecords records_;
    CXTPReportRows rows_;
    CXTPReportSelectedRows selectedRows_;
    std::vector<std::unique_ptr<CXTPReportRow>> rowStore_;
    std::vector<CXTPReportRow*> topRows_;
    mutable std::vector<CXTPReportRow*> displayed_;
    mutable bool displayedValid_ = false;
    std::vector<CXTPReportRow*> selectionOrder_;
    ReportModel* model_;
    ReportDelegate* delegate_;
    std::unique_ptr<CXTPReportPaintManager> paintManager_;
    std::vector<QIcon> images_;
    RowCompare compare_;
    EditValidator validator_;
    EditRefusal refusal_;
    NotifyHandler notify_;
    QString dragFormat_;
    int dragFlags_ = 0;
    int freezeColumns_ = 0;
    bool sortChildren_ = false;
    bool allowEdit_ = false;
    bool populating_ = false;
    bool adjusting_ = false;
    bool reordering_ = false; // moving columns by code: frozen columns do not object
};

namespace toolkit {

// Whether a report control inside root (root itself) has a cell editor open
// whose text the user changed (an editor only opened is no change).
bool HasOpenCellEditor(const QWidget* root);
// Every open cell editor inside root ended as Enter ends it; false at the
// first the control refuses (its reason shown, that editor left open).
bool CommitOpenCellEditors(QWidget* root);

} // namespace toolkit
