#include "app/ShellToolsCommands.h"

#include "app/InformationDialog.h"
#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "app/WindowWindowsDialog.h"
#include "platform/mfc/Frames.h"

CShellToolsCommands::CShellToolsCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_INFORMATION, [] {
        CUlvoApp* app = GetUlvoApp();
        CInformationDialog dialog(app != nullptr ? app->GetMainWidget() : nullptr);
        dialog.DoModal();
    });
    OnUpdateCommandUI(shell::ID_INFORMATION, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    OnCommand(shell::ID_WINDOWS_DIALOG, [] {
        CUlvoApp* app = GetUlvoApp();
        CWindowWindowsDialog dialog(app != nullptr ? app->GetMainWidget() : nullptr);
        dialog.DoModal();
    });
    // Only while a document window is open.
    OnUpdateCommandUI(shell::ID_WINDOWS_DIALOG, [](mfc::CCmdUI* ui) {
        CUlvoApp* app = GetUlvoApp();
        ui->Enable(app != nullptr && app->GetMainWindow() != nullptr &&
                   !app->GetMainWindow()->GetChildFrames().empty());
    });
}
