#pragma once
// Control ids of dialogs: every numbered control of a dialog carries its id
// (besides its object name), so that code written against ids finds it.

class QWidget;

namespace mfc {

void SetDlgCtrlID(QWidget* control, int id);
// The control's id; 0 when it has none.
int GetDlgCtrlID(const QWidget* control);
// The first descendant of the parent with that id; null when none.
QWidget* GetDlgItem(const QWidget* parent, int id);

} // namespace mfc
