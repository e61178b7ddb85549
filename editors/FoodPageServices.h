#pragma once
// What the food editor pages and their dialogs take from the program: the
// database connection, the user's settings and the error reporter. In the
// program they come from the application object; tests point them at a
// throw-away database.

#include "platform/ado/Ado.h"

#include <functional>
#include <string>

class CPreferences;

struct CFoodPageServices
{
    // The open connection; null when there is none.
    std::function<_ConnectionPtr()> openConnection;
    // The text that says why there is no connection.
    std::function<std::string()> connectionErrorText;
    // Null: the application's settings (or none).
    CPreferences* preferences = nullptr;

    _ConnectionPtr OpenConnection() const;
    std::string ConnectionErrorText() const;
    CPreferences* GetPreferences() const;
    // The settings' number of decimals (2 without settings).
    int GetDecimals() const;
    // The settings' date format (empty without settings).
    std::string GetDateFormat() const;
    // The settings' cost switch.
    bool GetShowCost() const;
};

// The services of the pages: the application's unless a test set others.
CFoodPageServices& GetFoodPageServices();
// Puts back the application's services.
void ResetFoodPageServices();
