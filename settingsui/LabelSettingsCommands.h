#pragma once
// The label view's Settings command: the label settings sheet of the label
// the active label view shows (a label document's advanced sheet, or a
// recipe's label sheet). After OK the label's rows are rebuilt, the document
// is marked modified and its views show the new panel.

#include "platform/mfc/CmdTarget.h"

class CLabelViewBase;

class CLabelSettingsCommands : public mfc::CCmdTarget
{
public:
    CLabelSettingsCommands();
    // Runs the sheet for the view's label; true when it ended with OK.
    static bool RunLabelSettingsSheet(CLabelViewBase& view);
};
