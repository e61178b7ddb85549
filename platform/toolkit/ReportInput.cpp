/*
 * Turns mouse, keyboard and drag events of the report into notifications for its owner. Mouse
 * events pass through QTreeView first and are reported afterwards, whereas a key is offered to the
 * owner first and reaches the tree only if nobody used it. Drags carry the owner's bytes under
 * dragFormat_, and the owner decides whether a drag starts, where it may hover and whether a drop
 * counts.
 */
#include "platform/toolkit/ReportControlInternals.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>

// ---------------------------------------------------------------- mouse, keyboard, drag and drop

void CXTPReportControl::mousePressEvent(QMouseEvent* event)
{
    // The tree goes first, so focus, selection and a toggled check box are up to date when the
    // owner hears of the click.
    QTreeView::mousePressEvent(event);
    const CXTPReportHitTestInfo hit = HitTest(event->position().toPoint());
    XTP_NM_REPORT nm;
    nm.code = event->button() == Qt::RightButton ? toolkit::ReportNotification::RightClick
                                                 : toolkit::ReportNotification::Click;
    nm.row = hit.row;
    nm.column = hit.column;
    nm.item = hit.item;
    nm.point = event->position().toPoint();
    // A right click on an unselected row selects it before the notification, so that a menu opened
    // by the owner applies to the row under the pointer. A row already selected is left alone,
    // which preserves a multiple selection.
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
    // While a cell is being edited, Space is not a toggle.
    if (event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState) {
        const QModelIndex current = currentIndex();
        CXTPReportRow* row = RowOf(current);
        CXTPReportColumn* column = columns_.GetAt(current.column());
        CXTPReportRecordItem* item = model_->ItemAt(current);
        if (item == nullptr || !item->HasCheckbox()) {
            // The focused row's first check box, whatever cell has the focus.
            for (int i = 0; row != nullptr && i < columns_.GetCount(); ++i) {
                CXTPReportRecordItem* candidate = row->record_->GetItem(columns_.GetAt(i)->GetItemIndex());
                // The focused cell's own check box has priority; this search runs only without
                // one. It follows the order of columns_ and skips hidden columns, so the user
                // never toggles a box that is out of sight.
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
    // The owner fills nm.data during this call, or cancels the drag with a nonzero result.
    if (OnBeginDrag(nm) != 0) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(dragFormat_, nm.data);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec returns only when the drag is over. The tree's own startDrag is not called, so no rows
    // are removed here after a move; DragCompleted tells the owner the outcome, with effect 0 when
    // nothing was dropped.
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
    // The upper half of a row means "insert above". For a row at y = 40 with height 20 the centre
    // is 49, so 48 is above and 49 is below. Over empty space the record stays null and above
    // stays false.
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
    // The base class handles auto-scrolling and the drop indicator, but its verdict on the event
    // does not stand: one of the calls below replaces it.
    QTreeView::dragMoveEvent(event);
    XTP_NM_REPORT nm;
    nm.code = toolkit::ReportNotification::DragOver;
    DropTarget(event->position().toPoint(), nm.targetRecord, nm.above);
    nm.effect = event->dropAction() == Qt::MoveAction ? toolkit::kDragMove : toolkit::kDragCopy;
    nm.data = event->mimeData()->data(dragFormat_);
    // Nonzero refuses the position here, whereas OnDrop accepts with exactly 1.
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
    // The tree's dropEvent is not called, so its clean-up is done here: scrolling stops, the
    // dragging state ends and the repaint removes the drop indicator.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}
