#pragma once
// Fields that cannot be typed into look so: a read-only line or text field
// of the program is drawn on the window's colour instead of the white of a
// field that takes typing (an Alternate Name field drawn white took the
// focus and silently dropped what was typed). The look follows the field's
// read-only state and every change of the program's colours (a skin).

namespace mfc {

// Watches every line and text field of the application from now on; once is
// enough, later calls change nothing.
void InstallReadOnlyFieldLook();

} // namespace mfc
