/*
 * Hands the food editor pages a database connection and the user's settings from one shared
 * object. The connection and the settings come from what was set on that object, else from the
 * application, else they are null, and the setting getters then fall back to plain defaults such
 * as 2 decimals.
 */
#include "editors/FoodPageServices.h"

#include "app/UlvoApp.h"
#include "settings/Preferences.h"

namespace {

CFoodPageServices& Services()
{
    static CFoodPageServices services;
    return services;
}

} // namespace

_ConnectionPtr CFoodPageServices::OpenConnection() const
{
    if (openConnection)
        return openConnection();
    if (CUlvoApp* app = GetUlvoApp())
        return app->OpenDatabaseConnection();
    return nullptr;
}

std::string CFoodPageServices::ConnectionErrorText() const
{
    if (connectionErrorText)
        return connectionErrorText();
    return {};
}

CPreferences* CFoodPageServices::GetPreferences() const
{
    if (preferences != nullptr)
        return preferences;
    if (CUlvoApp* app = GetUlvoApp())
        return app->GetPreferences();
    return nullptr;
}

int CFoodPageServices::GetDecimals() const
{
    const CPreferences* settings = GetPreferences();
    return settings != nullptr ? settings->GetNumberOfDecimals() : 2;
}

std::string CFoodPageServices::GetDateFormat() const
{
    const CPreferences* settings = GetPreferences();
    return settings != nullptr ? settings->GetDateFormat() : std::string();
}

bool CFoodPageServices::GetShowCost() const
{
    const CPreferences* settings = GetPreferences();
    return settings != nullptr && settings->ShowCost == 1;
}

CFoodPageServices& GetFoodPageServices()
{
    return Services();
}

void ResetFoodPageServices()
{
    // Overwrites the shared object in place, so references handed out earlier stay valid and see
    // the overrides gone.
    Services() = CFoodPageServices();
}
