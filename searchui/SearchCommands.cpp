/*
 * Binds the delete, open and nutrient-view menu commands to their dialogs and passes the results
 * on to the application. The constructor registers a handler and an enabling rule for each
 * command, mostly from small tables, and also installs the function that selection dialogs use to
 * start a New command. Handlers ask for the application when they run, not when they are
 * registered. After Nutrients to View closes with OK, ApplyNutrientsToView carries the result into
 * the preferences, the application's list and the open documents.
 */
#include "searchui/SearchCommands.h"

#include "app/MainMenus.h"
#include "app/NutrientFile.h"
#include "app/UlvoApp.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "searchui/NutrientsToViewDialog.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

CSearchCommands::CSearchCommands()
{
    BeginMessageMap();
    const struct
    {
        int command;
        int kind;
    } deletes[] = {{shell::ID_DELETE_RECIPE, kKindRecipe},
                   {shell::ID_DELETE_INGREDIENT, kKindIngredient},
                   {shell::ID_DELETE_ADVANCED_LABEL, kKindLabel}};
    for (const auto& entry : deletes) {
        // Copied into a local so that the handler captures the value; the table is gone once the
        // constructor returns.
        const int kind = entry.kind;
        OnCommand(entry.command, [kind]() {
            CUlvoApp* app = GetUlvoApp();
            RunDeleteDocumentDialog(kind, app != nullptr ? app->GetMainWidget() : nullptr);
        });
        OnUpdateCommandUI(entry.command, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    }
    // Open: the open dialog of the kind, then every chosen item in the
    // dialog's order. A second Open while a dialog is up shows no second one.
    const struct
    {
        int command;
        int kind;
        int dataType;
    } opens[] = {{shell::ID_OPEN_RECIPE, kKindRecipe, 2},
                 {shell::ID_OPEN_INGREDIENT, kKindIngredient, 1},
                 {shell::ID_OPEN_ADVANCED_LABEL, kKindLabel, 18}};
    for (const auto& entry : opens) {
        const int kind = entry.kind;
        const int dataType = entry.dataType;
        OnCommand(entry.command, [this, kind, dataType]() {
            CUlvoApp* app = GetUlvoApp();
            if (app == nullptr || m_openDialogShown)
                return;
            // The modal dialog keeps handling messages, so this command can arrive again before
            // the call below returns. The flag is cleared before the chosen items are opened, and
            // an empty choice opens nothing.
            m_openDialogShown = true;
            const std::vector<CItemKey> chosen = RunOpenDocumentDialog(kind, app->GetMainWidget());
            m_openDialogShown = false;
            if (!chosen.empty())
                app->OpenSelectedItems(chosen, dataType);
        });
        OnUpdateCommandUI(entry.command, [](mfc::CCmdUI* ui) {
            ui->Enable(GetUlvoApp() != nullptr && GetUlvoApp()->IsConnected());
        });
    }
    // New in a selection dialog ends the dialog; the New command of its kind
    // runs next, as if chosen from the menu.
    CSelectBaseFoodDialog::SetNewFunction([](int command) {
        // Captures nothing, so the stored function does not depend on this object's lifetime.
        CUlvoApp* app = GetUlvoApp();
        if (app != nullptr && app->GetMainWindow() != nullptr)
            mfc::PostCommand(app->GetMainWindow(), app->GetMainWindow(), command);
    });
    OnCommand(shell::ID_NUTRIENTS_TO_VIEW, []() {
        CUlvoApp* app = GetUlvoApp();
        if (app == nullptr)
            return;
        CNutrientsToViewDialog dialog(app->GetNutrientsToView(), app->GetMainWidget());
        if (dialog.DoModal() == mfc::IDOK)
            ApplyNutrientsToView(*app, dialog);
    });
    OnUpdateCommandUI(shell::ID_NUTRIENTS_TO_VIEW, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

bool ApplyNutrientsToView(CUlvoApp& app, const CNutrientsToViewDialog& dialog)
{
    CPreferences* prefs = app.GetPreferences();
    // The dialog's path may still carry the '*' of an unsaved edit, which is not part of the file
    // name.
    std::string file = dialog.GetCurrentFile();
    while (!file.empty() && file.back() == '*')
        file.pop_back();
    if (prefs != nullptr) {
        prefs->ShowNutrientCategories = dialog.GetShowCategories();
        // A temporary list is used now, but its path is not remembered as the user's chosen file.
        if (!dialog.IsSavedToTemporaryFile())
            prefs->SelectedNutrientsToViewFileName = file;
    }
    // Reads into a separate selection so that a failed read cannot leave the application's list
    // half replaced. The documents are updated in either case.
    CNutrientSelection read(true);
    const bool loaded = ReadNutrientFile(read, file) == 1;
    if (loaded)
        app.GetNutrientsToView() = read;
    else
        mfc::AfxMessageBox("Failed to load nutrients file.", mfc::MB_OK | mfc::MB_ICONWARNING,
                           app.GetMainWidget());
    // Every open document shows the new nutrients.
    app.UpdateAllDocuments(0x10000000);
    return loaded;
}
