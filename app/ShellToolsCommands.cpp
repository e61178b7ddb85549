#include "app/ShellToolsCommands.h"

#include "app/InformationDialog.h"
#include "app/MainMenus.h"
#include "app/SkinSelectionDialog.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "app/WindowWindowsDialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/WaitCursor.h"

CShellToolsCommands::CShellToolsCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_INFORMATION, [] {
        CUlvoApp* app = GetUlvoApp();
        CInformationDialog dialog(app != nullptr ? app->GetMainWidget() : nullptr);
        dialog.DoModal();
    });
    OnUpdateCommandUI(shell::ID_INFORMATION, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    OnCommand(shell::ID_SKINS_AND_STYLES, [] {
        CUlvoApp* app = GetUlvoApp();
        auto* frame = app != nullptr ? dynamic_cast<CUlvoMainFrame*>(app->GetMainWindow()) : nullptr;
        if (frame == nullptr)
            return;
        CSkinSelectionPropertyPage dialog(frame, frame);
        int result;
        {
            mfc::CWaitCursor wait;
            result = dialog.DoModal();
        }
        // OK keeps the look for the user; anything else goes back to what was kept.
        if (result == mfc::IDOK)
            frame->StoreSkinSettings(app->GetPreferences());
        else
            frame->ApplySkinSettings(app->GetPreferences());
    });
    OnUpdateCommandUI(shell::ID_SKINS_AND_STYLES, [](mfc::CCmdUI* ui) { ui->Enable(true); });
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
