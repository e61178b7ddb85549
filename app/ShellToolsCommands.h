#pragma once
// The shell's own dialogs reached from the menus: Help > Information and
// Window > Windows....

#include "platform/mfc/CmdTarget.h"

class CShellToolsCommands : public mfc::CCmdTarget
{
public:
    CShellToolsCommands();
};
