/*
 * Ties four menu commands to modal dialogs parented to the application's main widget. The three
 * component checks run through one template, each dialog living only for its own call. The fat
 * formulator hands its result on: the created ingredient is parked in the application as the
 * pending item, and a document opened under a pseudo path then takes it as new content. Parking
 * therefore has to come before opening.
 */
#include "editors/CheckDataCommands.h"

#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "editors/CheckComponentsDialog.h"
#include "editors/FatFormulatorDialog.h"
#include "foodmodel/BaseFoodInterface.h"
#include "settings/Preferences.h"

namespace {

QWidget* MainWidget()
{
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->GetMainWidget() : nullptr;
}

template <typename Dialog>
void RunCheck()
{
    Dialog dialog(MainWidget());
    dialog.DoModal();
}

// The pseudo path under which a document takes the application's pending
// item as a new item.
constexpr const char* kNewItemPath = " NEW FROM DISK";
constexpr int kIngredientType = 1;

} // namespace

bool CCheckDataCommands::RunFatFormulator()
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return false;
    CPreferences* preferences = app->GetPreferences();
    CFatFormulator dialog(preferences != nullptr ? preferences->FatFormulatorMeatOrDairy : 0, MainWidget());
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    // Stored only after OK and before the document opens, so the chosen kind is kept even when
    // opening fails.
    if (preferences != nullptr)
        preferences->FatFormulatorMeatOrDairy = dialog.GetKind();
    app->SetPendingDiskItem(dialog.TakeCreatedIngredient());
    CBaseFoodDocument* document =
        app->OpenDocumentByPath(kNewItemPath, app->GetDocumentTemplate(kIngredientType));
    // Runs before the null check, so the pending item is withdrawn on failure as well and cannot
    // turn up in a later open.
    app->TakePendingDiskItem();
    if (document == nullptr)
        return false;
    // The item came from no file: saving it asks for its name and stores it
    // in the database.
    document->SetDiskDocument(false);
    document->SetDiskFile(std::string());
    document->UpdateFrameTitles();
    return true;
}

CCheckDataCommands::CCheckDataCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_CHECK_WEIGHT, [] { RunCheck<CCheckWeightComponentDlg>(); });
    OnCommand(shell::ID_CHECK_CALORIES, [] { RunCheck<CCheckCalorieComponentDlg>(); });
    OnCommand(shell::ID_CHECK_FAT, [] { RunCheck<CCheckFatComponentDlg>(); });
    OnCommand(shell::ID_FAT_FORMULATOR, [] { RunFatFormulator(); });
    const auto enable = [](mfc::CCmdUI* ui) { ui->Enable(GetUlvoApp() != nullptr); };
    OnUpdateCommandUI(shell::ID_CHECK_WEIGHT, enable);
    OnUpdateCommandUI(shell::ID_CHECK_CALORIES, enable);
    OnUpdateCommandUI(shell::ID_CHECK_FAT, enable);
    OnUpdateCommandUI(shell::ID_FAT_FORMULATOR, enable);
}
