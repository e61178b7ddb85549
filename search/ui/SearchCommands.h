#pragma once
// The commands of the selection dialogs the main window offers: Database >
// Delete > Recipe, Ingredient and Advanced Labels.

#include "platform/mfc/CmdTarget.h"

class CSearchCommands : public mfc::CCmdTarget
{
public:
    CSearchCommands();
};
