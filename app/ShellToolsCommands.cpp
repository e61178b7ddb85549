#include "app/ShellToolsCommands.h"

#include "app/InformationDialog.h"
#include "app/MainMenus.h"
#include "app/UlvoApp.h"

CShellToolsCommands::CShellToolsCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_INFORMATION, [] {
        CUlvoApp* app = GetUlvoApp();
        CInformationDialog dialog(app != nullptr ? app->GetMainWidget() : nullptr);
        dialog.DoModal();
    });
    OnUpdateCommandUI(shell::ID_INFORMATION, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}
