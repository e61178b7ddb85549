#include "editors/CheckDataCommands.h"

#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "editors/CheckComponentsDialog.h"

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

} // namespace

CCheckDataCommands::CCheckDataCommands()
{
    BeginMessageMap();
    OnCommand(shell::ID_CHECK_WEIGHT, [] { RunCheck<CCheckWeightComponentDlg>(); });
    OnCommand(shell::ID_CHECK_CALORIES, [] { RunCheck<CCheckCalorieComponentDlg>(); });
    OnCommand(shell::ID_CHECK_FAT, [] { RunCheck<CCheckFatComponentDlg>(); });
    const auto enable = [](mfc::CCmdUI* ui) { ui->Enable(GetUlvoApp() != nullptr); };
    OnUpdateCommandUI(shell::ID_CHECK_WEIGHT, enable);
    OnUpdateCommandUI(shell::ID_CHECK_CALORIES, enable);
    OnUpdateCommandUI(shell::ID_CHECK_FAT, enable);
}
