#pragma once
// Menu commands of the editing dialogs: Database > Check My Data's
// "&Weight Components...", "&Calorie Components..." and "&Fat
// Components..." open their check dialog; Tools > "&Fat Formulator..." runs
// the fat formulator and opens the ingredient it made as a new, unsaved
// ingredient document.

#include "platform/mfc/CmdTarget.h"

class CCheckDataCommands : public mfc::CCmdTarget
{
public:
    CCheckDataCommands();

    // "&Fat Formulator...": true when an ingredient document was opened.
    static bool RunFatFormulator();
};
