/*
 * Answers the editors' requests from the application object when there is one, and otherwise from
 * the data layer and the application services; the two switches then answer false.
 */
#include "editors/EditorServices.h"

#include "app/UlvoApp.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "settings/Preferences.h"

_ConnectionPtr OpenEditorConnection()
{
    if (CUlvoApp* app = GetUlvoApp())
        return app->OpenDatabaseConnection(0);
    try {
        return daxLayer::GetConnection(0);
    } catch (...) {
        // The data layer throws its own exceptions as well as standard ones.
        return nullptr;
    }
}

CPreferences* EditorPreferences()
{
    if (CUlvoApp* app = GetUlvoApp())
        return app->GetPreferences();
    // Null as well when the services hold settings of another type than CPreferences.
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

bool EditorAuditTrailEnabled()
{
    const CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->IsAuditTrailEnabled();
}

bool EditorSupportsPersons()
{
    const CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->SupportsPersonDocuments();
}
