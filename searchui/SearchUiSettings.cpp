/*
 * Answers what the selection dialogs ask of the program, falling back to something usable when
 * nothing is installed. The access function, the default settings and the remembered choices are
 * function-local statics, so each is made at first use and shared by all callers until the program
 * ends.
 */
#include "searchui/SearchUiSettings.h"

#include "app/UlvoApp.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/LogonUserName.h"
#include "settings/Preferences.h"

#include <exception>

namespace searchui {

namespace {

AccessLevelFunction& AccessFunction()
{
    static AccessLevelFunction function;
    return function;
}

} // namespace

CPreferences& Preferences()
{
    if (auto* installed = dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences()))
        return *installed;
    static CPreferences defaults;
    return defaults;
}

_ConnectionPtr OpenConnection()
{
    try {
        return daxLayer::GetConnection(0);
    } catch (const std::exception& e) {
        // The database's own text (a socket path, an error code) is for the
        // details; the message says what the user can do.
        GetApplicationServices().ReportError("open the database", daxLayer::DescribeDatabaseUnavailable(),
                                             e.what(), 1);
        return nullptr;
    }
}

void SetAccessLevelFunction(AccessLevelFunction function)
{
    AccessFunction() = std::move(function);
}

int GetItemAccessLevel(_ConnectionPtr connection, long itemKey)
{
    // An installed function decides alone. Otherwise the application is asked, and no application
    // object or security switched off gives level 2.
    if (AccessFunction())
        return AccessFunction()(connection, itemKey);
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || !app->IsSecurityEnabled(connection))
        return 2;
    return app->GetItemPermission(connection, itemKey, "");
}

std::string GetLogonUserName()
{
    // The leading :: picks the global function; without it this one would call itself without end.
    return ::GetLogonUserName();
}

RememberedSearch& Remembered()
{
    static RememberedSearch remembered;
    return remembered;
}

} // namespace searchui
