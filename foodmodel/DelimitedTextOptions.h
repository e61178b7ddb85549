#pragma once
// The settings of delimited text (item and analysis exports, the report data
// transfer, the text import of recipes): the analysis amount, delimiter and
// text qualifier, decimals, the text of a missing value, the fields, display
// settings and flags; with the quoting of values written and the unquoting of
// values read.

#include "foodmodel/ApplicationDisplayOption.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/NutrientFormatOption.h"

#include <cstdint>
#include <string>

class CDelimitedTextOptions : public CNutrientFormatOption
{
public:
    // The analysis amount is always one serving (1 of measure 31) with the
    // cooked yield and the losses applied and value source 1. The field keys
    // are not copied: the list must outlive the options.
    CDelimitedTextOptions(int numberOfDecimals, std::string noDataString, std::string delimiter,
                          std::string qualifier, bool replaceLineBreaks, const CLongVector* fieldKeys,
                          const CApplicationDisplayOption& displayOption, std::uint32_t featureFlags,
                          std::string furtherText1, int furtherValue, bool ingredientStmtForceUpperCase,
                          bool ingredientStmtLessThan2Pct, std::string furtherText2);

    std::string GetDelimiter() const { return m_delimiter; }
    void SetDelimiter(const std::string& delimiter) { m_delimiter = delimiter; }
    std::string GetQualifier() const { return m_qualifier; }
    void SetQualifier(const std::string& qualifier) { m_qualifier = qualifier; }
    const CLongVector* GetFieldKeys() const { return m_fieldKeys; }
    const CApplicationDisplayOption& GetDisplayOption() const { return m_displayOption; }
    bool GetReplaceLineBreaks() const { return m_replaceLineBreaks; }
    // Set by every construction; the maker's nutrient values of the maker's
    // foods are left alone by an import while it is on.
    bool KeepsMakerNutrients() const { return m_keepMakerNutrients; }
    std::string GetFurtherText1() const { return m_furtherText1; }
    std::string GetFurtherText2() const { return m_furtherText2; }
    int GetFurtherValue() const { return m_furtherValue; }

    // The feature flags and the mask have a bit in common.
    bool HasFeature(std::uint32_t mask) const { return (m_featureFlags & mask) != 0; }

    // Enclosed in the qualifier with every qualifier inside doubled (unchanged
    // without a qualifier); line breaks replaced when asked.
    std::string QuoteValue(const std::string& text) const;
    // An enclosing pair of qualifiers is removed; inside, a single qualifier
    // disappears and a doubled one becomes one.
    std::string UnquoteValue(const std::string& text) const;
    // Every carriage return and every line feed becomes one blank.
    static std::string ReplaceLineBreaks(std::string text);

    bool IsValid() const;

    int NumberOfDecimals;
    std::string NoDataString;
    bool IngredientStmtForceUpperCase;
    bool IngredientStmtLessThan2Pct;

private:
    std::string m_delimiter;
    std::string m_qualifier;
    const CLongVector* m_fieldKeys;
    bool m_keepMakerNutrients = true;
    CApplicationDisplayOption m_displayOption;
    std::uint32_t m_featureFlags;
    bool m_replaceLineBreaks;
    std::string m_furtherText1;
    std::string m_furtherText2;
    int m_furtherValue;
};
