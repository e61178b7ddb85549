// The preferences sheet as the application runs it: on a copy of the
// preferences, so that a cancelled sheet leaves every setting and every open
// document as it was. The sheet and its pages belong to the preferences
// window folder, which installs the runner.

#include "app/KorvanaApp.h"
#include "settings/Preferences.h"

#include <memory>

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
    // when it is left, so the copy is complete here.
    SetPreferences(std::move(copy));
    UpdateAllDocuments(kPreferencesChangedHint);
    return 1;
}
