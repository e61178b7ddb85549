#include "dbadmin/DatabaseAdminCommands.h"

#include "app/MainMenus.h"
#include "dbadmin/DatabaseSecurityDialog.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/mfc/WinApp.h"

#include <QApplication>

CDatabaseAdminCommands::CDatabaseAdminCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_DATABASE_USERS_AND_ROLES, [this] { OnUsersAndRoles(); });
    // The program's own database: the window needs its connection.
    OnUpdateCommandUI(shell::ID_DATABASE_USERS_AND_ROLES,
                      [](mfc::CCmdUI* ui) { ui->Enable(!daxLayer::GetConnectionString(0).empty()); });
}

void CDatabaseAdminCommands::OnUsersAndRoles()
{
    CDatabaseSecurityDialog dialog(daxLayer::GetConnection(0), QApplication::activeWindow());
    dialog.DoModal();
}
