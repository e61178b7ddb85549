#pragma once
// Control ids of dialogs: every numbered control of a dialog carries its id
// (besides its object name), so that code written against ids finds it.

class QWidget;

namespace mfc {

void SetDlgCtrlID(QWidget* control, int id);
// The id and, as the control's object name, the id's name (tests find
// controls by it).
void SetDlgCtrlID(QWidget* control, int id, const char* name);
// The control's id; 0 when it has none.
int GetDlgCtrlID(const QWidget* control);
// The first descendant of the parent with that id; null when none.
QWidget* GetDlgItem(const QWidget* parent, int id);
// The first enabled descendant of the parent, in tab order, that the Tab
// key reaches (shown or to be shown with the parent); null when none.
QWidget* FirstTabStop(QWidget* parent);

} // namespace mfc

// Gives the control the id and the id's name: KORVANA_SET_ID(edit, IDC_NAME).
#define KORVANA_SET_ID(control, id) ::mfc::SetDlgCtrlID((control), (id), #id)
