// The preferences sheet as the application runs it: on a copy of the
// preferences, so that a cancelled sheet leaves every setting and every open
// document as it was. The sheet and its pages belong to the preferences
// window folder, which installs the runner.

#include "app/KorvanaApp.h"
#include "app/PreferencesStore.h"
#include "foundation/errors/ErrorHandler.h"
#include "settings/Preferences.h"

#include <memory>
#include <string>

void StorePreferences(CUlvoApp& application)
{
    CPreferences* preferences = application.GetPreferences();
    if (preferences == nullptr)
        return;
    if (preferences->WriteMachineSettings() != 1)
        application.TellSettingsNotKept(preferences->GetFileName(), preferences->GetWriteFailure(),
                                        preferences->GetNotKeptParts());
    if (!application.IsConnected() || application.IsDatabaseFileDamaged())
        return;
    _ConnectionPtr connection = application.OpenDatabaseConnection(0);
    if (connection == nullptr) {
        // A server that stopped answering a moment ago (at the window's
        // settings, say) is no reason to lose the preferences without a word.
        std::string failure = application.GetErrorHandler().GetDetails();
        application.GetErrorHandler().ClearAll();
        application.TellUserSettingsNotKept(failure.empty() ? "no connection to the server" : failure);
        return;
    }
    std::string error;
    // An owner that cannot be looked up (the server stopped answering) is
    // no reason to lose the settings without a word.
    const long owner = application.GetOwnerId(connection, true, error);
    if (owner == 0 || preferences->SaveUserSettings(connection, owner, error) != 1)
        application.TellUserSettingsNotKept(error);
}

int CKorvanaApp::RunPreferencesSheet(int page)
{
    CPreferences* current = GetPreferences();
    if (current == nullptr || !HasPreferencesSheetRunner())
        return 0;
    std::unique_ptr<CPreferences> copy = current->Clone();
    int activePage = -1;
    if (!GetPreferencesSheetRunner()(*copy, page, activePage))
        return 0;
    if (activePage >= 0)
        SetPreferencesPage(activePage);
    // The label-object defaults page writes its defaults into the copy itself
    // when it is left, so the copy is complete here. The accepted settings go
    // into the installed object rather than replacing it: the task panel's
    // report groups, open report windows, printers and the application
    // services all hold that object for the whole run, and a replaced one
    // would leave them reading and writing freed memory.
    current->CopyFrom(*copy);
    // Stored now: a crash later must not lose what was accepted.
    StorePreferences(*this);
    UpdateAllDocuments(kPreferencesChangedHint);
    return 1;
}
