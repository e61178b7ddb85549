#include "platform/mfc/RectTracker.h"

#include <QBrush>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <cstdlib>

namespace mfc {
namespace {

// Edges with exclusive right and bottom; right may lie left of left while an
// inverted rectangle is dragged.
struct Edges
{
    int left, top, right, bottom;
};

Edges EdgesOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect RectOf(const Edges& edges)
{
    return QRect(edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top);
}

QRect Normalized(const QRect& rect)
{
    Edges edges = EdgesOf(rect);
    if (edges.right < edges.left) {
        std::swap(edges.left, edges.right);
    }
    if (edges.bottom < edges.top) {
        std::swap(edges.top, edges.bottom);
    }
    return RectOf(edges);
}

// Which edges a hit moves: left, top, right, bottom.
struct MovedEdges
{
    bool left, top, right, bottom;
};

MovedEdges EdgesOfHit(int hit)
{
    switch (hit) {
    case CRectTracker::hitTopLeft:
        return {true, true, false, false};
    case CRectTracker::hitTopRight:
        return {false, true, true, false};
    case CRectTracker::hitBottomRight:
        return {false, false, true, true};
    case CRectTracker::hitBottomLeft:
        return {true, false, false, true};
    case CRectTracker::hitTop:
        return {false, true, false, false};
    case CRectTracker::hitRight:
        return {false, false, true, false};
    case CRectTracker::hitBottom:
        return {false, false, false, true};
    case CRectTracker::hitLeft:
        return {true, false, false, false};
    case CRectTracker::hitMiddle:
        return {true, true, true, true};
    default:
        return {false, false, false, false};
    }
}

// Runs a drag from a widget's mouse and key events.
class TrackFilter : public QObject
{
public:
    TrackFilter(CRectTracker& tracker, QEventLoop& loop) : m_tracker(tracker), m_loop(loop) {}
    bool m_completed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            m_tracker.TrackMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_tracker.TrackMove(static_cast<QMouseEvent*>(event)->position().toPoint());
                m_completed = true;
                m_loop.quit();
            }
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                m_loop.quit();
            }
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_loop.quit();
            }
            return true;
        default:
            return false;
        }
    }

private:
    CRectTracker& m_tracker;
    QEventLoop& m_loop;
};

} // namespace

unsigned CRectTracker::GetHandleMask() const
{
    unsigned mask = 0x0F;
    const QRect rect = Normalized(m_rect);
    if (rect.width() > 3 * m_nHandleSize) {
        mask |= (1u << hitTop) | (1u << hitBottom);
    }
    if (rect.height() > 3 * m_nHandleSize) {
        mask |= (1u << hitLeft) | (1u << hitRight);
    }
    return mask & m_handleMaskAllowed;
}

QRect CRectTracker::GetTrueRect() const
{
    QRect rect = Normalized(m_rect);
    if ((m_nStyle & resizeOutside) != 0) {
        rect.adjust(-m_nHandleSize, -m_nHandleSize, m_nHandleSize, m_nHandleSize);
    } else if ((m_nStyle & (hatchedBorder | solidLine | dottedLine)) != 0) {
        rect.adjust(-1, -1, 1, 1);
    }
    return rect;
}

QRect CRectTracker::GetHandleRect(int handle) const
{
    if (handle < hitTopLeft || handle > hitLeft || (GetHandleMask() & (1u << handle)) == 0) {
        return {};
    }
    const Edges edges = EdgesOf(Normalized(m_rect));
    const int size = m_nHandleSize;
    const bool outside = (m_nStyle & resizeOutside) != 0;
    // Handles outside sit just beyond the edges; inside ones just within.
    const int left = outside ? edges.left - size : edges.left;
    const int right = outside ? edges.right : edges.right - size;
    const int top = outside ? edges.top - size : edges.top;
    const int bottom = outside ? edges.bottom : edges.bottom - size;
    const int middleX = (edges.left + edges.right - size) / 2;
    const int middleY = (edges.top + edges.bottom - size) / 2;
    switch (handle) {
    case hitTopLeft:
        return {left, top, size, size};
    case hitTopRight:
        return {right, top, size, size};
    case hitBottomRight:
        return {right, bottom, size, size};
    case hitBottomLeft:
        return {left, bottom, size, size};
    case hitTop:
        return {middleX, top, size, size};
    case hitRight:
        return {right, middleY, size, size};
    case hitBottom:
        return {middleX, bottom, size, size};
    default:
        return {left, middleY, size, size};
    }
}

int CRectTracker::HitTest(const QPoint& point) const
{
    if (!GetTrueRect().contains(point)) {
        return hitNothing;
    }
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        for (int handle = hitTopLeft; handle <= hitLeft; ++handle) {
            if (GetHandleRect(handle).contains(point)) {
                return NormalizeHit(handle);
            }
        }
    }
    // A hatched border moves the rectangle like its inside; without one the
    // space between the handles is no hit.
    if ((m_nStyle & hatchedBorder) == 0) {
        QRect rect = Normalized(m_rect);
        if ((m_nStyle & (solidLine | dottedLine)) != 0) {
            rect.adjust(-1, -1, 1, 1);
        }
        if (!rect.contains(point)) {
            return hitNothing;
        }
    }
    return hitMiddle;
}

int CRectTracker::NormalizeHit(int hit) const
{
    if (hit < hitTopLeft || hit > hitLeft) {
        return hit;
    }
    // Swap left and right handles of a horizontally inverted rectangle, top
    // and bottom of a vertically inverted one.
    static const int swapX[] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                hitTop,      hitLeft,    hitBottom,     hitRight};
    static const int swapY[] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                hitBottom,     hitRight,       hitTop,      hitLeft};
    if (m_rect.width() < 0) {
        hit = swapX[hit];
    }
    if (m_rect.height() < 0) {
        hit = swapY[hit];
    }
    return hit;
}

bool CRectTracker::StartTrack(int hit, const QPoint& point)
{
    if (hit < hitTopLeft || hit > hitMiddle) {
        return false;
    }
    m_trackHit = hit;
    m_trackStart = point;
    m_trackRect = m_rect;
    return true;
}

void CRectTracker::TrackMove(const QPoint& point)
{
    if (!IsTracking()) {
        return;
    }
    const MovedEdges moved = EdgesOfHit(m_trackHit);
    const QPoint delta = point - m_trackStart;
    Edges edges = EdgesOf(m_trackRect);
    if (moved.left) {
        edges.left += delta.x();
    }
    if (moved.right) {
        edges.right += delta.x();
    }
    if (moved.top) {
        edges.top += delta.y();
    }
    if (moved.bottom) {
        edges.bottom += delta.y();
    }
    if (m_trackHit != hitMiddle) {
        // Keep at least the minimum size: the moving edge stops.
        if (std::abs(edges.right - edges.left) < m_sizeMin.width()) {
            if (moved.left) {
                edges.left = edges.right - m_sizeMin.width();
            } else if (moved.right) {
                edges.right = edges.left + m_sizeMin.width();
            }
        }
        if (std::abs(edges.bottom - edges.top) < m_sizeMin.height()) {
            if (moved.top) {
                edges.top = edges.bottom - m_sizeMin.height();
            } else if (moved.bottom) {
                edges.bottom = edges.top + m_sizeMin.height();
            }
        }
    }
    QRect rect = RectOf(edges);
    AdjustRect(m_trackHit, rect);
    m_rect = rect;
}

bool CRectTracker::EndTrack()
{
    if (!IsTracking()) {
        return false;
    }
    m_trackHit = hitNothing;
    if (!m_bAllowInvert) {
        m_rect = Normalized(m_rect);
    }
    return m_rect != m_trackRect;
}

void CRectTracker::CancelTrack()
{
    if (IsTracking()) {
        m_rect = m_trackRect;
        m_trackHit = hitNothing;
    }
}

void CRectTracker::AdjustRect(int, QRect&) {}

bool CRectTracker::Track(QWidget* widget, const QPoint& point, bool allowInvert)
{
    if (widget == nullptr || !StartTrack(HitTest(point), point)) {
        return false;
    }
    m_bAllowInvert = allowInvert;
    QEventLoop loop;
    TrackFilter filter(*this, loop);
    widget->installEventFilter(&filter);
    widget->grabMouse();
    loop.exec();
    widget->releaseMouse();
    widget->removeEventFilter(&filter);
    if (!filter.m_completed) {
        CancelTrack();
        return false;
    }
    return EndTrack();
}

bool CRectTracker::SetCursor(QWidget* widget, int hit) const
{
    if (widget == nullptr || hit == hitNothing) {
        return false;
    }
    Qt::CursorShape shape = Qt::SizeAllCursor;
    switch (NormalizeHit(hit)) {
    case hitTopLeft:
    case hitBottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case hitTopRight:
    case hitBottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    case hitTop:
    case hitBottom:
        shape = Qt::SizeVerCursor;
        break;
    case hitLeft:
    case hitRight:
        shape = Qt::SizeHorCursor;
        break;
    default:
        break;
    }
    widget->setCursor(shape);
    return true;
}

void CRectTracker::Draw(QPainter* painter) const
{
    if (painter == nullptr) {
        return;
    }
    painter->save();
    const QRect rect = Normalized(m_rect);
    if ((m_nStyle & (solidLine | dottedLine)) != 0) {
        painter->setPen(QPen(Qt::black, 1, (m_nStyle & dottedLine) != 0 ? Qt::DotLine : Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if ((m_nStyle & hatchInside) != 0) {
        painter->fillRect(rect, QBrush(Qt::black, Qt::BDiagPattern));
    }
    if ((m_nStyle & hatchedBorder) != 0) {
        // The band between the rectangle and its true rectangle.
        const QRect outer = GetTrueRect();
        const QBrush hatch(Qt::black, Qt::BDiagPattern);
        painter->fillRect(QRect(outer.left(), outer.top(), outer.width(), rect.top() - outer.top()), hatch);
        painter->fillRect(
            QRect(outer.left(), rect.bottom() + 1, outer.width(), outer.bottom() - rect.bottom()), hatch);
        painter->fillRect(QRect(outer.left(), rect.top(), rect.left() - outer.left(), rect.height()), hatch);
        painter->fillRect(QRect(rect.right() + 1, rect.top(), outer.right() - rect.right(), rect.height()),
                          hatch);
    }
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        for (int handle = hitTopLeft; handle <= hitLeft; ++handle) {
            const QRect square = GetHandleRect(handle);
            if (!square.isEmpty()) {
                painter->fillRect(square, Qt::black);
            }
        }
    }
    painter->restore();
}

} // namespace mfc
