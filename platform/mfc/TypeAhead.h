#pragma once
// Keys typed while a dialog opens: the window system still sends them to
// the window the dialog is opening over, which the dialog blocks, and they
// were dropped until the dialog had the keyboard ("Pasta, Large" typed over
// as "Large" right after File > Save As was saved as "arge"). They go to the
// field that has the focus in the dialog, as text only: a key that is no
// text (Enter, Escape, a shortcut) typed before the dialog was seen is not
// taken, so that it answers no question the user has not read.

namespace mfc {

// From now on, for the whole program (on the X11 window system; elsewhere
// the system queues such keys itself).
void InstallDialogTypeAhead();

} // namespace mfc
