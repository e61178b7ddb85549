#include "app/ShellToolsCommands.h"

#include "app/MainMenus.h"
#include "app/NutrientFileList.h"
#include "app/SkinSelectionDialog.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "app/WindowWindowsDialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/WaitCursor.h"
#include "settings/Preferences.h"

namespace {

// The update hint with which documents show the new nutrients to view.
constexpr long kNutrientsToViewHint = 0x10000000;

} // namespace

CShellToolsCommands::CShellToolsCommands()
{
    BeginMessageMap();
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
    // Nutrients to View > Files List: the file picked becomes the nutrients
    // to view, and every open document shows them.
    for (int id = CNutrientFileList::kFirstCommand; id <= CNutrientFileList::kLastCommand; ++id) {
        OnCommand(id, [id] {
            CUlvoApp* app = GetUlvoApp();
            const CNutrientFileList::Entry* entry = GetNutrientFileList().FindByCommand(id);
            if (app == nullptr || app->GetPreferences() == nullptr || entry == nullptr)
                return;
            app->GetPreferences()->SelectedNutrientsToViewFileName = entry->path;
            if (app->CreateDefaultActiveNutrientsFile())
                app->UpdateAllDocuments(kNutrientsToViewHint);
        });
        OnUpdateCommandUI(id, [id](mfc::CCmdUI* ui) {
            const CNutrientFileList::Entry* entry = GetNutrientFileList().FindByCommand(id);
            CUlvoApp* app = GetUlvoApp();
            ui->Enable(entry != nullptr);
            ui->SetCheck(entry != nullptr && app != nullptr && app->GetPreferences() != nullptr &&
                         app->GetPreferences()->SelectedNutrientsToViewFileName == entry->path);
        });
    }
}
