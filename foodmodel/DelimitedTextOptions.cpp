#include "foodmodel/DelimitedTextOptions.h"

#include <utility>

CDelimitedTextOptions::CDelimitedTextOptions(int numberOfDecimals, std::string noDataString,
                                             std::string delimiter, std::string qualifier,
                                             bool replaceLineBreaks, const CLongVector* fieldKeys,
                                             const CApplicationDisplayOption& displayOption,
                                             std::uint32_t featureFlags, std::string furtherText1,
                                             int furtherValue, bool ingredientStmtForceUpperCase,
                                             bool ingredientStmtLessThan2Pct, std::string furtherText2)
    : CNutrientFormatOption(1, 31, kApplyCookedYield | kApplyLosses, kStoredElseComputed),
      NumberOfDecimals(numberOfDecimals), NoDataString(std::move(noDataString)),
      IngredientStmtForceUpperCase(ingredientStmtForceUpperCase),
      IngredientStmtLessThan2Pct(ingredientStmtLessThan2Pct), m_delimiter(std::move(delimiter)),
      m_qualifier(std::move(qualifier)), m_fieldKeys(fieldKeys), m_displayOption(displayOption),
      m_featureFlags(featureFlags), m_replaceLineBreaks(replaceLineBreaks),
      m_furtherText1(std::move(furtherText1)), m_furtherText2(std::move(furtherText2)),
      m_furtherValue(furtherValue)
{
}

std::string CDelimitedTextOptions::QuoteValue(const std::string& text) const
{
    std::string result;
    if (m_qualifier.empty()) {
        result = text;
    } else {
        result = m_qualifier;
        for (std::size_t pos = 0;;) {
            const std::size_t found = text.find(m_qualifier, pos);
            if (found == std::string::npos) {
                result.append(text, pos, std::string::npos);
                break;
            }
            result.append(text, pos, found - pos);
            result += m_qualifier;
            result += m_qualifier;
            pos = found + m_qualifier.size();
        }
        result += m_qualifier;
    }
    if (m_replaceLineBreaks)
        result = ReplaceLineBreaks(std::move(result));
    return result;
}

std::string CDelimitedTextOptions::UnquoteValue(const std::string& text) const
{
    if (text.empty() || m_qualifier.empty() || text.find(m_qualifier) == std::string::npos)
        return text;
    const std::size_t q = m_qualifier.size();
    // A value written enclosed loses its enclosing pair first: read from its
    // start, an opening qualifier followed by a doubled one would otherwise be
    // taken for a doubled one (an empty value would read back as a qualifier).
    std::size_t pos = 0;
    std::size_t end = text.size();
    if (text.size() >= 2 * q && text.compare(0, q, m_qualifier) == 0 &&
        text.compare(text.size() - q, q, m_qualifier) == 0) {
        pos = q;
        end = text.size() - q;
    }
    std::string result;
    while (pos < end) {
        const std::size_t found = text.find(m_qualifier, pos);
        if (found == std::string::npos || found + q > end) {
            result.append(text, pos, end - pos);
            break;
        }
        result.append(text, pos, found - pos);
        if (found + 2 * q <= end && text.compare(found + q, q, m_qualifier) == 0) {
            result += m_qualifier;
            pos = found + 2 * q;
        } else {
            pos = found + q;
        }
    }
    return result;
}

std::string CDelimitedTextOptions::ReplaceLineBreaks(std::string text)
{
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

bool CDelimitedTextOptions::IsValid() const
{
    return m_displayOption.IsValid() && NumberOfDecimals >= 0 && NumberOfDecimals <= 6 &&
           !m_delimiter.empty() && m_fieldKeys != nullptr && m_fieldKeys->GetCount() > 0;
}
