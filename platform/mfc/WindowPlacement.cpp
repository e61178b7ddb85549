#include "platform/mfc/WindowPlacement.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace mfc {
namespace {
// The normal geometry of a minimised or maximised window, as last set or seen.
constexpr const char* kNormalProperty = "korvanaNormalGeometry";

QRect NormalGeometry(const QWidget* window)
{
    if (window->isMinimized() || window->isMaximized()) {
        const QVariant stored = window->property(kNormalProperty);
        if (stored.isValid()) {
            return stored.toRect();
        }
        if (window->isWindow()) {
            return window->normalGeometry();
        }
    }
    return window->geometry();
}

// The rectangle moved (and, when larger, cut) to lie inside the area.
QRect InsideArea(const QRect& rect, const QRect& area)
{
    QRect inside(rect.topLeft(), rect.size().boundedTo(area.size()));
    inside.moveLeft(std::clamp(inside.left(), area.left(), area.left() + area.width() - inside.width()));
    inside.moveTop(std::clamp(inside.top(), area.top(), area.top() + area.height() - inside.height()));
    return inside;
}

// The rectangle moved (and, when larger, cut) to lie inside the screen that
// shows most of it, or the primary screen: a placement stored on a larger or
// another screen would open the window out of reach.
QRect InsideScreen(const QRect& rect)
{
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best == nullptr) {
        best = QGuiApplication::primaryScreen();
    }
    if (best == nullptr) {
        return rect;
    }
    return InsideArea(rect, best->availableGeometry());
}

// Moves a shown top-level window whose frame overhangs its screen inside it.
void KeepFrameInside(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = InsideScreen(frame);
    if (inside != frame) {
        const QRect client = window->geometry();
        window->setGeometry(inside.marginsRemoved(
            QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom())));
    }
}

} // namespace

WINDOWPLACEMENT GetWindowPlacement(const QWidget* window)
{
    WINDOWPLACEMENT placement;
    if (window == nullptr) {
        return placement;
    }
    const QRect normal = NormalGeometry(window);
    placement.left = normal.left();
    placement.top = normal.top();
    placement.right = normal.left() + normal.width();
    placement.bottom = normal.top() + normal.height();
    placement.showCmd = window->isHidden()      ? SW_HIDE
                        : window->isMinimized() ? SW_SHOWMINIMIZED
                        : window->isMaximized() ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
    return placement;
}

bool SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& placement)
{
    if (window == nullptr || placement.right < placement.left || placement.bottom < placement.top) {
        return false;
    }
    QRect normal(placement.left, placement.top, placement.right - placement.left,
                 placement.bottom - placement.top);
    if (window->isWindow()) {
        // At the size it will have: no smaller than its layout allows.
        normal.setSize(normal.size().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize()));
        normal = InsideScreen(normal);
    } else if (QWidget* parent = window->parentWidget();
               parent != nullptr && parent->isVisible() && !parent->rect().isEmpty()) {
        // A window inside another (a document window in the main window's
        // area) stands inside it as it is now: stored under a larger main
        // window or screen, its bottom stood out of reach.
        normal = InsideArea(normal, parent->rect());
    }
    window->setProperty(kNormalProperty, QVariant());
    if (window->isMinimized() || window->isMaximized()) {
        window->showNormal();
    }
    window->setGeometry(normal);
    switch (placement.showCmd) {
    case SW_HIDE:
        window->hide();
        break;
    case SW_SHOWMINIMIZED:
        window->setProperty(kNormalProperty, normal);
        window->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        window->setProperty(kNormalProperty, normal);
        window->showMaximized();
        break;
    default:
        window->show();
        if (window->isWindow()) {
            // The frame, now that it is known, comes inside too; and again
            // once the window has settled (its layout may widen it).
            KeepFrameInside(window);
            QTimer::singleShot(0, window, [window] { KeepFrameInside(window); });
        }
        break;
    }
    return true;
}

} // namespace mfc
