// The settings of an analysis export: delimiter and qualifier by their codes
// and the user's number display and statement settings.

#include "app/AnalysisExportSettings.h"
#include "foundation/types/LongVector.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

namespace {

// Builds export settings from four pairs of delimiter and qualifier codes and reads back the
// characters, the key list, the two closing texts and the user's preferences. One preferences
// object and one key list serve all the pairs, so what differs between the rounds comes from the
// codes alone. Two further settings, made without the closing texts, are used to check QuoteValue.
TEST(AnalysisExportSettings, DelimiterQualifierAndTheUsersDisplay)
{
    CPreferences preferences;
    preferences.NumberOfDecimals = 3;
    preferences.NoDataString = "n/a";
    preferences.StandardOfMeasure = 2;
    // Ones and zeros alternate over neighbouring flags, so a value copied into the wrong field
    // fails a check below.
    preferences.AllergenStmtForceUpperCase = 1;
    preferences.AdditionalAllergenStmtForceUpperCase = 0;
    preferences.IngredientStmtForceUpperCase = 1;
    preferences.IngredientStmtLessThan2Pct = 0;
    CLongVector keys;
    keys.Add(0);
    keys.Add(17);
    const struct
    {
        int delimiterCode;
        int qualifierCode;
        const char* delimiter;
        const char* qualifier;
    } cases[] = {
        {0, 6, "\t", "\""},
        {1, 0, ",", "|"},
        {8, 5, "|", "'"},
        // A qualifier of none gives no qualifier at all.
        {1, 7, ",", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.delimiterCode) + " " + std::to_string(c.qualifierCode));
        const std::unique_ptr<CDelimitedTextOptions> settings = CreateAnalysisExportSettings(
            preferences, c.delimiterCode, c.qualifierCode, &keys, "first", "second");
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetDelimiter(), c.delimiter);
        EXPECT_EQ(settings->GetQualifier(), c.qualifier);
        // Compares addresses: the settings point at the caller's list itself, so the list has to
        // outlive them. Here keys is declared outside the loop.
        EXPECT_EQ(settings->GetFieldKeys(), &keys);
        EXPECT_EQ(settings->NumberOfDecimals, 3);
        EXPECT_EQ(settings->NoDataString, "n/a");
        EXPECT_TRUE(settings->IngredientStmtForceUpperCase);
        EXPECT_FALSE(settings->IngredientStmtLessThan2Pct);
        EXPECT_EQ(settings->GetFurtherText1(), "first");
        EXPECT_EQ(settings->GetFurtherText2(), "second");
        const CApplicationDisplayOption& display = settings->GetDisplayOption();
        EXPECT_EQ(display.NumberOfDecimals, 3);
        // Nothing above asks for trimming; the settings are expected to have it on all the same.
        EXPECT_TRUE(display.TrimTrailingZeros);
        EXPECT_EQ(display.StandardOfMeasure, 2);
        EXPECT_TRUE(display.AllergenStmtForceUpperCase);
        EXPECT_FALSE(display.AdditionalAllergenStmtForceUpperCase);
    }
    // Quoting follows the qualifier: doubled inside, none without one.
    EXPECT_EQ(CreateAnalysisExportSettings(preferences, 0, 6, &keys)->QuoteValue("a \"b\""),
              "\"a \"\"b\"\"\"");
    // Code 7 gives an empty qualifier, so the value comes back bare, where code 6 would put quotes
    // around it.
    EXPECT_EQ(CreateAnalysisExportSettings(preferences, 0, 7, &keys)->QuoteValue("a"), "a");
}

} // namespace
