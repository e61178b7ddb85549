#pragma once
// Database > Check My Data: "&Weight Components...", "&Calorie
// Components..." and "&Fat Components..." open their check dialog.

#include "platform/mfc/CmdTarget.h"

class CCheckDataCommands : public mfc::CCmdTarget
{
public:
    CCheckDataCommands();
};
