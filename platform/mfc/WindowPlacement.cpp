#include "platform/mfc/WindowPlacement.h"

#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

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
    const QRect normal(placement.left, placement.top, placement.right - placement.left,
                       placement.bottom - placement.top);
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
        break;
    }
    return true;
}

} // namespace mfc
