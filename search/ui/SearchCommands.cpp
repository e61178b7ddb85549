/*
 * Ties three delete commands to one shared dialog routine, each passing its own document kind. The
 * commands stay enabled, and the main widget becomes the dialog's parent when there is an
 * application object, otherwise null is passed.
 */
#include "search/ui/SearchCommands.h"

#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "search/ui/SelectDocumentDlg.h"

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
        const int kind = entry.kind;
        OnCommand(entry.command, [kind]() {
            CUlvoApp* app = GetUlvoApp();
            RunDeleteDocumentDialog(kind, app != nullptr ? app->GetMainWidget() : nullptr);
        });
        OnUpdateCommandUI(entry.command, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    }
}
