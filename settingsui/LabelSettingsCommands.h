#pragma once
// The label settings commands: the label view's Settings command (the sheet
// of the label the active label view shows) and the recipe's Label Settings
// command (the sheet of the active recipe's or label document's label).
// After OK the label's rows are rebuilt, the document is marked modified and
// its views show the new panel.

#include "platform/mfc/CmdTarget.h"

class CLabelViewBase;
class CLabelSettingsSheetXTP;
class CRecipeDoc;
namespace mfc {
class CDocument;
}

class CLabelSettingsCommands : public mfc::CCmdTarget
{
public:
    CLabelSettingsCommands();
    // Runs the sheet for the view's label; true when it ended with OK.
    static bool RunLabelSettingsSheet(CLabelViewBase& view);
    // The label settings of the active document: a recipe's or a label
    // document's; objectType opens the object properties on that object (0
    // for the page used last). True when they were accepted.
    static bool ShowLabelSettings(int objectType);
    // The recipe's label settings, run on a copy of the recipe: OK copies it
    // back, Cancel leaves the recipe as it was. A new country or label type
    // has the panel's size calculated again.
    static bool RunRecipeLabelSettings(CRecipeDoc& document, int objectType);
    // Shows the object properties page on the object, or the page used last.
    static void SelectStartPage(CLabelSettingsSheetXTP& sheet, int objectType);
};
