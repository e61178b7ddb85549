#include "platform/mfc/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace mfc {

QRect MapDialogRect(const QWidget* dialog, int left, int top, int width, int height)
{
    const QFontMetrics metrics = dialog != nullptr ? dialog->fontMetrics() : QFontMetrics(QFont());
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    auto x = [baseX](int units) { return units * baseX / 4; };
    auto y = [baseY](int units) { return units * baseY / 8; };
    return QRect(x(left), y(top), x(width), y(height));
}

} // namespace mfc
