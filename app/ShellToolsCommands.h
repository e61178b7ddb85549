#pragma once
// The shell's own dialogs reached from the menus: Help > Information,
// Window > Windows... and the Skins and Styles dialog.

#include "platform/mfc/CmdTarget.h"

class CShellToolsCommands : public mfc::CCmdTarget
{
public:
    CShellToolsCommands();
};
