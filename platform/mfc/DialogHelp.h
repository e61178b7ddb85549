#pragma once
// The help every dialog answers F1 with: when no control and no shortcut of a
// dialog took the key, the dialog asks the application's help for its
// context, as the class library asks the application for the help of any
// window. The context is the dialog's template id; a property sheet's is its
// page in front's.

#include <functional>

namespace mfc {

class CDialog;

// The application's help, asked with a context id; without one F1 in a
// dialog does nothing.
using HelpRequest = std::function<void(int contextId)>;
void SetHelpRequest(HelpRequest request);
// The context F1 in the dialog asks help for.
int GetHelpContextId(const CDialog& dialog);

} // namespace mfc
