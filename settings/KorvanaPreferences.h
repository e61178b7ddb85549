#pragma once
// This product's preferences: its file names, its default database name and
// its display-column settings.

#include "settings/Preferences.h"

class CKorvanaPreferences : public CPreferences
{
public:
    CKorvanaPreferences();

    // Reads the three display-column keys; when neither the primary nor the
    // clinical key held a usable list, the older combined "DisplayColsInfo".
    int LoadProductUserSettings(_ConnectionPtr connection, long ownerId, std::string& error) override;
    std::string GetNutrientFileName() const override;
    std::unique_ptr<CPreferences> Clone() const override;
    std::string GetDefaultDatabaseName() const override;
};
