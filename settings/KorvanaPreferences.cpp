#include "settings/KorvanaPreferences.h"

#include "foundation/persist/PreferenceRows.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

CKorvanaPreferences::CKorvanaPreferences()
{
    // The computed defaults name this product's files.
    ResetUserSettings();
    PrimaryDisplayColsInfo.FromString(LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING));
    ClinicalDisplayColsInfo.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING));
}

std::string CKorvanaPreferences::GetNutrientFileName() const
{
    return LoadResourceString(IDS_NUTRIENT_FILE_NAME);
}

std::unique_ptr<CPreferences> CKorvanaPreferences::Clone() const
{
    return std::make_unique<CKorvanaPreferences>(*this);
}

std::string CKorvanaPreferences::GetDefaultDatabaseName() const
{
    return LoadResourceString(IDS_DEFAULT_DATABASE_NAME);
}

int CKorvanaPreferences::LoadProductUserSettings(_ConnectionPtr connection, long ownerId, std::string& error)
{
    int ok = 1;
    const auto read = [&](const char* key, std::string& text) {
        if (CPersist::GetPreference(connection, ownerId, key, text, error, std::string()) != 0) {
            ok = 0;
            MarkUnread(key);
            return false;
        }
        return true;
    };

    std::string text;
    bool primaryDefault = true;
    if (read("PrimaryDisplayColsInfo", text) && !text.empty()) {
        CPrimaryDisplayColsInfo primary;
        if (primary.FromString(text) && primary.GetCount() == CPrimaryDisplayColsInfo::kColumnCount) {
            PrimaryDisplayColsInfo = primary;
            primaryDefault = false;
        }
    }
    if (primaryDefault) {
        PrimaryDisplayColsInfo = CPrimaryDisplayColsInfo();
        PrimaryDisplayColsInfo.FromString(LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING));
    }

    bool clinicalDefault = true;
    if (read("ClinicalDisplayColsInfo", text) && !text.empty()) {
        CClinicalDisplayColsInfo clinical;
        if (clinical.FromString(text)) {
            ClinicalDisplayColsInfo = clinical;
            clinicalDefault = false;
        }
    }
    if (clinicalDefault) {
        ClinicalDisplayColsInfo = CClinicalDisplayColsInfo();
        ClinicalDisplayColsInfo.FromString(LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING));
    }

    NutrientsDisplayColsInfo.RemoveAll();
    if (read("NutrientsDisplayColsInfo", text))
        NutrientsDisplayColsInfo.FromString(text);

    if (primaryDefault && clinicalDefault) {
        CDisplayColsInfoSet older;
        std::string olderError;
        std::string olderText;
        if (CPersist::GetPreference(connection, ownerId, "DisplayColsInfo", olderText, olderError,
                                    std::string()) == 0 &&
            !olderText.empty() && older.FromString(olderText)) {
            PrimaryDisplayColsInfo = older.Primary;
            NutrientsDisplayColsInfo = older.Nutrients;
            ClinicalDisplayColsInfo = older.Clinical;
        }
    }
    // A row that could not be read must not be replaced by the defaults at exit.
    return ok;
}
