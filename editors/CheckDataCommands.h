#pragma once
// Database menu commands of the editing dialogs: under Check My Data,
// "&Weight Components...", "&Calorie Components..." and "&Fat
// Components..." open their check dialog; "&Fat Formulator..." runs the
// fat formulator and opens the ingredient it made as a new, unsaved
// ingredient document.

#include "platform/mfc/CmdTarget.h"

class CCheckDataCommands : public mfc::CCmdTarget
{
public:
    CCheckDataCommands();

    // "&Fat Formulator...": true when an ingredient document was opened.
    static bool RunFatFormulator();
};
