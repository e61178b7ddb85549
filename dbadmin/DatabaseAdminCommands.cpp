#include "dbadmin/DatabaseAdminCommands.h"

#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "dbadmin/DatabaseSecurityDialog.h"
#include "dbadmin/ModifyDatabaseSheet.h"
#include "dbadmin/SearchAndReplaceDialog.h"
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
    for (int id : {shell::ID_DATABASE_MODIFY, shell::ID_SEARCH_AND_REPLACE}) {
        OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(!daxLayer::GetConnectionString(0).empty()); });
    }
    OnCommand(shell::ID_DATABASE_MODIFY, [this] { OnModifyDatabase(); });
    OnCommand(shell::ID_SEARCH_AND_REPLACE, [this] { OnSearchAndReplace(); });
}

void CDatabaseAdminCommands::OnModifyDatabase()
{
    // The sheet's lists are read from the database: out of reach, the user
    // is told so, rather than shown the sheet with empty lists.
    if (CUlvoApp* app = GetUlvoApp();
        app != nullptr && app->OpenDatabaseConnectionOrTell("open Modify Database") == nullptr)
        return;
    RunModifyDatabaseSheet(nullptr);
    // What the sheet removed from items reaches their open windows now.
    if (CUlvoApp* app = GetUlvoApp())
        app->BringDocumentsUpToDate();
}

void CDatabaseAdminCommands::OnSearchAndReplace()
{
    CSearchAndReplaceDialog dialog(nullptr);
    dialog.DoModal();
    // The recipes it changed are shown as they are stored now.
    if (CUlvoApp* app = GetUlvoApp())
        app->BringDocumentsUpToDate();
}

void CDatabaseAdminCommands::OnUsersAndRoles()
{
    CUlvoApp* app = GetUlvoApp();
    _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnectionOrTell("open Users and Roles")
                                               : daxLayer::GetConnection(0);
    if (connection == nullptr)
        return;
    CDatabaseSecurityDialog dialog(connection, QApplication::activeWindow());
    dialog.DoModal();
}
