/*
 * Turns the user's preferences and two export codes into one options object. The codes become
 * texts first, then the measure is looked up because the display option is built from it, and the
 * display option in turn goes into the result.
 */
#include "app/AnalysisExportSettings.h"

#include "app/UlvoApp.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "settings/Preferences.h"

std::unique_ptr<CDelimitedTextOptions> CreateAnalysisExportSettings(const CPreferences& preferences,
                                                                    int delimiterCode, int qualifierCode,
                                                                    const CLongVector* keys,
                                                                    const std::string& furtherText1,
                                                                    const std::string& furtherText2)
{
    // The delimiter has no empty case: whatever character the code gives, the text is exactly one
    // character long.
    const std::string delimiter(1, GetExportDelimiter(delimiterCode));
    const char qualifierCharacter = GetExportTextQualifier(qualifierCode);
    // A null character must become an empty text here, since a string built from it would have
    // length one.
    const std::string qualifier =
        qualifierCharacter == '\0' ? std::string() : std::string(1, qualifierCharacter);
    const CMeasureInfo measure = GetApplicationServices().GetMeasureInfo(preferences.DisplayMeasure);
    const CApplicationDisplayOption display(preferences.NumberOfDecimals, true, measure.IsMeasureGroup1(),
                                            preferences.StandardOfMeasure, GetDecimalSeparator(), measure,
                                            preferences.AllergenStmtForceUpperCase != 0,
                                            preferences.AdditionalAllergenStmtForceUpperCase != 0);
    // Without an application object the feature flags go in as 0, so the settings can still be
    // built.
    const CUlvoApp* app = GetUlvoApp();
    return std::make_unique<CDelimitedTextOptions>(
        preferences.NumberOfDecimals, preferences.GetNoDataString(), delimiter, qualifier, false, keys,
        display, app != nullptr ? static_cast<std::uint32_t>(app->GetFeatureFlags()) : 0U, furtherText1, 0,
        preferences.IngredientStmtForceUpperCase != 0, preferences.IngredientStmtLessThan2Pct != 0,
        furtherText2);
}
