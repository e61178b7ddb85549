#pragma once
// The commands of the database administration windows, added to the
// application's command targets: Database > Users and Roles, Database >
// Modify... and Search and Replace...

#include "platform/mfc/CmdTarget.h"

class CDatabaseAdminCommands : public mfc::CCmdTarget
{
public:
    CDatabaseAdminCommands();

    void OnUsersAndRoles();
    void OnModifyDatabase();
    void OnSearchAndReplace();
};
