/*
 * Lets the user reorder a list box by dragging rows, with Qt's drag and drop underneath. A left
 * press arms the list's drop target with a row and a point, and a later mouse move past the
 * threshold runs the drag loop, which blocks until the drag ends. During that loop Qt sends drag
 * events back to the same list box, which forwards them to the target, and an accepted drop leaves
 * its point there. Only after the loop returns as a move is the list rebuilt, the moved row
 * selected and the owner told. One scroll timer is shared by all lists.
 */
#include "app/ListDragDrop.h"

#include "app/ShellBitmaps.h"
#include "platform/mfc/BitmapResources.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>
#include <vector>

const char* const kNutrientDragFormat = "Nutrient DragnDrop Format";

namespace {

constexpr int kDragThreshold = 5;
constexpr int kScrollBand = 16;
constexpr int kScrollInterval = 250;

// The one drop target whose scroll timer runs.
CListItemOleDropTarget* g_scrollingTarget = nullptr;
// Created by the first list that needs to scroll and then reused; g_scrollingTarget decides which
// list a tick works on.
QTimer* g_scrollTimer = nullptr;

// Accepts null, so callers can pass item(row) directly: Qt answers null for a row out of range.
bool HasKey(const QListWidgetItem* item)
{
    return item != nullptr && item->data(Qt::UserRole).isValid();
}

} // namespace

QString NutrientDragMimeType()
{
    return QStringLiteral("application/x-korvana-nutrient-dragndrop");
}

// ---- CItemOleDropTarget ------------------------------------------------------

CItemOleDropTarget::CItemOleDropTarget() = default;

// Either axis is enough by itself, and the distance must exceed the threshold: from (10, 10), the
// point (15, 15) is still too near, while (16, 10) counts.
bool CItemOleDropTarget::MovedFarEnough(QPoint point) const
{
    return std::abs(point.x() - m_dragStartPoint.x()) > kDragThreshold ||
           std::abs(point.y() - m_dragStartPoint.y()) > kDragThreshold;
}

bool CItemOleDropTarget::IsDragStarted(QPoint point, int&)
{
    return m_dragStartPoint != QPoint(-1, -1) && MovedFarEnough(point);
}

// A negative row disarms the drag: (-1, -1) is the mark for "no start point" that IsDragStarted
// tests.
void CItemOleDropTarget::SetDragStartPoint(int row, QPoint point)
{
    m_dragStartPoint = row < 0 ? QPoint(-1, -1) : point;
}

// The effect stays at none until OnDragOver sees a point other than the one stored here.
int CItemOleDropTarget::OnDragEnter(QPoint point)
{
    m_lastPoint = point;
    m_currentEffect = DROPEFFECT_NONE;
    return DROPEFFECT_NONE;
}

int CItemOleDropTarget::OnDragOver(QPoint point)
{
    if (point == m_lastPoint) {
        return m_currentEffect;
    }
    m_lastPoint = point;
    m_currentEffect = DROPEFFECT_MOVE;
    return m_currentEffect;
}

// Succeeds only for a drag this target started, and clears the flag so that one drag yields one
// drop. The stored point is what IsDragStarted reads once the drag loop has returned.
bool CItemOleDropTarget::OnDrop(QPoint point, int effect)
{
    if (m_dragInProgress == 0 || effect != DROPEFFECT_MOVE) {
        return false;
    }
    m_dragInProgress = 0;
    m_lastPoint = point;
    return true;
}

void CItemOleDropTarget::OnDragLeave()
{
    m_lastPoint = QPoint(-1, -1);
}

// ---- CListItemOleDropTarget --------------------------------------------------

CListItemOleDropTarget::~CListItemOleDropTarget()
{
    // The timer's callback reads g_scrollingTarget, which would dangle if a target went away while
    // its list was scrolling.
    StopScrollTimer();
}

// Keeps the pointer without owning it. With null registered, the methods that test m_list do
// nothing.
void CListItemOleDropTarget::Register(IDragAndDropEnabledListBox* list)
{
    m_list = list;
    if (list != nullptr) {
        list->GetListBox()->setAcceptDrops(true);
        list->GetListBox()->viewport()->setAcceptDrops(true);
    }
}

// Works in viewport coordinates and takes the first row's height for every row, so rows must be
// equally high. With rows 16 pixels high and row 3 at the top, y = 40 gives 40 / 16 + 3 = row 5. A
// point below the last row gives the row count, which is not a valid row, and so does an empty
// list with its 0.
int CListItemOleDropTarget::ItemFromPoint(QPoint point) const
{
    if (m_list == nullptr) {
        return -1;
    }
    QListWidget* list = m_list->GetListBox();
    if (!list->viewport()->rect().contains(point)) {
        return -1;
    }
    const int count = list->count();
    if (count == 0) {
        return 0;
    }
    const int rowHeight = std::max(1, list->visualItemRect(list->item(0)).height());
    const int top = list->verticalScrollBar()->value();
    return std::min(point.y() / rowHeight + top, count);
}

bool CListItemOleDropTarget::ScrollBy(int direction)
{
    if (m_list == nullptr) {
        return false;
    }
    QListWidget* list = m_list->GetListBox();
    const int top = list->verticalScrollBar()->value() + direction;
    // Failing at either end is what tells OnScrollTimer to stop.
    if (top < 0 || top > list->count() - 1 || top > list->verticalScrollBar()->maximum()) {
        return false;
    }
    list->verticalScrollBar()->setValue(top);
    return true;
}

// Collects the keys in their new order, then clears and refills the list. Moving row 1 to row 3 of
// A B C D E gathers A C D, notes 3 as the new row, adds B and then E. A target equal to the row
// count puts the dragged row last. New items get only text and key, so other item data is lost,
// and text lists need distinct keys because m_rowTexts holds one text per key.
void CListItemOleDropTarget::MoveItem(int from, int to)
{
    if (m_list == nullptr || from == to || to == -1) {
        return;
    }
    QListWidget* list = m_list->GetListBox();
    const int count = list->count();
    std::vector<int> keys;
    // The texts must be saved before clear() deletes the items, as GetItemText may read them from
    // this map.
    m_rowTexts.clear();
    for (int row = 0; row < count; ++row) {
        if (HasKey(list->item(row))) {
            m_rowTexts[list->item(row)->data(Qt::UserRole).toInt()] = list->item(row)->text().toStdString();
        }
    }
    auto take = [&](int row) {
        if (row >= 0 && row < count && HasKey(list->item(row))) {
            keys.push_back(list->item(row)->data(Qt::UserRole).toInt());
        }
    };
    for (int row = 0; row <= to; ++row) {
        if (row != from) {
            take(row);
        }
    }
    const int newRow = static_cast<int>(keys.size());
    take(from);
    for (int row = to + 1; row < count; ++row) {
        if (row != from) {
            take(row);
        }
    }
    // Clearing resets the scroll position, so it is kept here and put back after the refill.
    const int top = list->verticalScrollBar()->value();
    list->clear();
    for (int key : keys) {
        auto* item = new QListWidgetItem(QString::fromStdString(GetItemText(key)));
        item->setData(Qt::UserRole, key);
        list->addItem(item);
    }
    m_rowTexts.clear();
    list->verticalScrollBar()->setValue(top);
    m_list->OnItemDropped(newRow);
}

void CListItemOleDropTarget::SetDragStartPoint(int row, QPoint point)
{
    CItemOleDropTarget::SetDragStartPoint(row, point);
    m_dragRow = row < 0 ? -1 : row;
}

// Returns true whenever the drag loop has run, even if the drag was cancelled, and effect then
// tells how it ended. False means no drag took place and the caller should handle the mouse move
// as usual.
bool CListItemOleDropTarget::IsDragStarted(QPoint point, int& effect)
{
    if (m_list == nullptr || m_dragRow < 0 || m_dragStartPoint == QPoint(-1, -1) || !MovedFarEnough(point)) {
        return false;
    }
    m_currentEffect = DROPEFFECT_NONE;
    // Has to be set before the loop starts, because OnDrop, called from within it, refuses drops
    // otherwise.
    m_dragInProgress = 1;
    QListWidget* list = m_list->GetListBox();
    if (list->currentRow() != m_dragRow) {
        list->setCurrentRow(m_dragRow);
        if (list->currentRow() != m_dragRow) {
            return false;
        }
    }
    effect = RunDragLoop();
    if (effect == DROPEFFECT_MOVE) {
        OnItemDropped(m_lastPoint, m_dragRow);
    }
    // Disarms the target, so that further moves need a new press before they can start another
    // drag.
    m_dragRow = -1;
    m_dragStartPoint = QPoint(-1, -1);
    return true;
}

int CListOleDropSource::GetCursorId(int effect) const
{
    if (effect != DROPEFFECT_MOVE) {
        return 0;
    }
    return m_draggedItemCount > 1 ? IDCUR_DRAG_MANY : IDCUR_DRAG_ONE;
}

void CListOleDropSource::ApplyCursors(QDrag* drag) const
{
    RegisterShellBitmaps();
    const QImage cursor = mfc::LoadBitmapResource(GetCursorId(DROPEFFECT_MOVE));
    // Without an image the drag keeps the system's cursor.
    if (drag != nullptr && !cursor.isNull()) {
        drag->setDragCursor(QPixmap::fromImage(cursor), Qt::MoveAction);
    }
}

int CListItemOleDropTarget::RunDragLoop()
{
    QListWidget* list = m_list->GetListBox();
    // Qt deletes the drag object after the drag, and the drag owns its mime data, so neither is
    // deleted here.
    auto* drag = new QDrag(list);
    auto* data = new QMimeData;
    // The data is empty: dragEnterEvent checks only that the format is present.
    data->setData(NutrientDragMimeType(), QByteArray());
    drag->setMimeData(data);
    CListOleDropSource(m_draggedItemCount).ApplyCursors(drag);
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Covers drags that end without a leave or drop event reaching the list.
    StopScrollTimer();
    return action == Qt::MoveAction   ? DROPEFFECT_MOVE
           : action == Qt::CopyAction ? DROPEFFECT_COPY
                                      : DROPEFFECT_NONE;
}

void CListItemOleDropTarget::OnItemDropped(QPoint point, int fromRow)
{
    MoveItem(fromRow, ItemFromPoint(point));
}

// Compares the point with m_lastPoint, so it must be called before OnDragOver overwrites that. In
// a viewport 100 pixels high the bands are y 0 to 15 and y 84 to 99.
int CListItemOleDropTarget::OnDragScroll(QPoint point)
{
    if (m_list != nullptr && std::abs(point.y() - m_lastPoint.y()) > 1) {
        const QRect client = m_list->GetListBox()->viewport()->rect();
        const bool inTop = point.y() >= client.top() && point.y() < client.top() + kScrollBand;
        const bool inBottom = point.y() <= client.bottom() && point.y() > client.bottom() - kScrollBand;
        if ((inTop || inBottom) && g_scrollingTarget == nullptr) {
            g_scrollingTarget = this;
            if (g_scrollTimer == nullptr) {
                g_scrollTimer = new QTimer(qApp);
                g_scrollTimer->setInterval(kScrollInterval);
                // The callback looks up the scrolling target at each tick instead of capturing
                // one, since the timer outlives the list that created it. It asks for the cursor
                // position because a resting mouse sends no event to take it from.
                QObject::connect(g_scrollTimer, &QTimer::timeout, [] {
                    if (g_scrollingTarget != nullptr && g_scrollingTarget->m_list != nullptr) {
                        QWidget* viewport = g_scrollingTarget->m_list->GetListBox()->viewport();
                        g_scrollingTarget->OnScrollTimer(viewport->mapFromGlobal(QCursor::pos()));
                    }
                });
            }
            g_scrollTimer->start();
        }
    }
    return m_currentEffect;
}

void CListItemOleDropTarget::OnScrollTimer(QPoint point)
{
    if (m_list == nullptr) {
        StopScrollTimer();
        return;
    }
    const QRect client = m_list->GetListBox()->viewport()->rect();
    const bool inTop = point.y() >= client.top() && point.y() < client.top() + kScrollBand;
    const bool inBottom = point.y() <= client.bottom() && point.y() > client.bottom() - kScrollBand;
    if (!inTop && !inBottom) {
        StopScrollTimer();
        return;
    }
    // In a viewport under 32 pixels high the bands overlap, and the top one wins.
    if (ScrollBy(inTop ? -1 : 1)) {
        m_lastPoint = point;
    } else {
        StopScrollTimer();
    }
}

bool CListItemOleDropTarget::IsScrollTimerRunning() const
{
    return g_scrollingTarget == this;
}

// Does nothing while another list is the one scrolling, so a target can call it at any time
// without stopping someone else's timer.
void CListItemOleDropTarget::StopScrollTimer()
{
    if (g_scrollingTarget == this) {
        g_scrollingTarget = nullptr;
        if (g_scrollTimer != nullptr) {
            g_scrollTimer->stop();
        }
    }
}

// The map is filled only during MoveItem; at other times the answer is an empty string.
std::string CTextListItemOleDropTarget::GetItemText(int key)
{
    const auto it = m_rowTexts.find(key);
    return it == m_rowTexts.end() ? std::string() : it->second;
}

// ---- CNutrientListItemOleDropTarget ------------------------------------------

bool CNutrientListItemOleDropTarget::IsDragStarted(QPoint point, int& effect)
{
    // Category rows are turned away before the base class changes the selection or enters the drag
    // loop.
    if (m_list != nullptr && m_dragRow >= 0) {
        QListWidgetItem* item = m_list->GetListBox()->item(m_dragRow);
        if (HasKey(item) && IsNutrientCategoryKey(item->data(Qt::UserRole).toInt())) {
            return false;
        }
    }
    return CListItemOleDropTarget::IsDragStarted(point, effect);
}

// Checks the drop before moving: the row it lands on must be the dragged nutrient's own category
// row or a nutrient of the same primary group. Otherwise the list stays as it is. Dropping on the
// category row makes the nutrient the first below it.
void CNutrientListItemOleDropTarget::OnItemDropped(QPoint point, int fromRow)
{
    if (m_list == nullptr) {
        return;
    }
    QListWidget* list = m_list->GetListBox();
    QListWidgetItem* dragged = list->item(fromRow);
    if (!HasKey(dragged)) {
        return;
    }
    const int draggedKey = dragged->data(Qt::UserRole).toInt();
    if (IsNutrientCategoryKey(draggedKey)) {
        return;
    }
    int target = ItemFromPoint(point);
    // Unlike the base class, a point outside the list counts as the last row, which must still
    // pass the category check.
    if (target == -1 || target >= list->count()) {
        target = list->count() - 1;
    }
    QListWidgetItem* targetItem = list->item(target);
    if (!HasKey(targetItem)) {
        return;
    }
    const int targetKey = targetItem->data(Qt::UserRole).toInt();
    const int draggedCategory = vdk::GetNutrientInfo(draggedKey).GetPrimaryGroup();
    const bool allowed = IsNutrientCategoryKey(targetKey)
                             ? draggedCategory == targetKey
                             : draggedCategory == vdk::GetNutrientInfo(targetKey).GetPrimaryGroup();
    if (allowed) {
        MoveItem(fromRow, target);
    }
}

// Names come from the nutrient data, not from the old rows, so a rebuild replaces any other text a
// row was given.
std::string CNutrientListItemOleDropTarget::GetItemText(int key)
{
    return vdk::GetNutrientDisplayName(key, false, nullptr);
}

// ---- CReorderableListBox -----------------------------------------------------

CReorderableListBox::CReorderableListBox(IReorderableListOwner* owner, QWidget* parent)
    : CReorderableListBox(owner, new CTextListItemOleDropTarget, parent)
{
}

// Takes ownership of the target, which the destructor deletes.
CReorderableListBox::CReorderableListBox(IReorderableListOwner* owner, CListItemOleDropTarget* target,
                                         QWidget* parent)
    : QListWidget(parent), m_owner(owner), m_dropTarget(target)
{
    // MoveItem, ScrollBy and ItemFromPoint treat the scroll bar's value as the index of the top
    // row, which holds only when scrolling goes by item.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // This switches off Qt's own item dragging and also drop acceptance, so Register, which turns
    // acceptance on again, must come after it.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    m_dropTarget->Register(this);
}

CReorderableListBox::~CReorderableListBox()
{
    delete m_dropTarget;
}

void CReorderableListBox::AddRow(const std::string& text, int key)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(Qt::UserRole, key);
    addItem(item);
}

// Answers -1 for a row that doesn't exist or has no key.
int CReorderableListBox::GetRowKey(int row) const
{
    const QListWidgetItem* it = item(row);
    return HasKey(it) ? it->data(Qt::UserRole).toInt() : -1;
}

// Called by MoveItem after the refill, so the owner sees the finished order with the moved row
// selected.
void CReorderableListBox::OnItemDropped(int newRow)
{
    setCurrentRow(newRow);
    if (m_owner != nullptr) {
        m_owner->OnListNotify(this);
    }
}

// The base class runs first, so the selection is already updated. A press with Ctrl arms nothing.
// In a list of 4 rows, a press on the blank area below gives row 4, which is passed on as -1 and
// disarms the target.
void CReorderableListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        const QPoint point = event->position().toPoint();
        const int row = m_dropTarget->ItemFromPoint(point);
        if (row >= 0) {
            m_dropTarget->SetDragStartPoint(row < count() ? row : -1, point);
        }
    }
}

void CReorderableListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragEnabled != 0 && (event->buttons() & Qt::LeftButton)) {
        int effect = DROPEFFECT_NONE;
        // By the time this is true the whole drag is over, so the base class must not treat the
        // move as part of a selection.
        if (m_dropTarget->IsDragStarted(event->position().toPoint(), effect)) {
            return;
        }
    }
    QListWidget::mouseMoveEvent(event);
}

void CReorderableListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Rows move only within their own list, so a drag from another list is refused even if its
    // format matches.
    if (!event->mimeData()->hasFormat(NutrientDragMimeType()) || event->source() != this) {
        event->ignore();
        return;
    }
    m_dropTarget->OnDragEnter(event->position().toPoint());
    event->acceptProposedAction();
}

void CReorderableListBox::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Keep this ahead of OnDragOver, which replaces the point the scroll check compares with.
    m_dropTarget->OnDragScroll(point);
    const int effect = m_dropTarget->OnDragOver(point);
    if (effect == DROPEFFECT_MOVE) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->accept();
    }
}

void CReorderableListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropTarget->OnDragLeave();
    m_dropTarget->StopScrollTimer();
    event->accept();
}

// Moves no rows itself. Accepting with the move action makes the drag loop return a move, and
// IsDragStarted then rebuilds the list.
void CReorderableListBox::dropEvent(QDropEvent* event)
{
    m_dropTarget->StopScrollTimer();
    if (m_dropTarget->OnDrop(event->position().toPoint(), DROPEFFECT_MOVE)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

CNutrientReorderableListBox::CNutrientReorderableListBox(IReorderableListOwner* owner, QWidget* parent)
    : CReorderableListBox(owner, new CNutrientListItemOleDropTarget, parent)
{
}

// The owner gets the same call as after a row move, so the call alone doesn't tell the two apart.
void CNutrientReorderableListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (m_owner != nullptr) {
        m_owner->OnListNotify(this);
    }
}
