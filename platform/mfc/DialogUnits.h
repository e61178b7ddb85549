#pragma once
// Dialog units: a quarter of the average character width across, an eighth of
// the font height down, in the dialog's font.

#include <QRect>

class QWidget;

namespace mfc {

// The rectangle (left, top, width, height in dialog units) in pixels.
QRect MapDialogRect(const QWidget* dialog, int left, int top, int width, int height);

} // namespace mfc
