#include "persons/AgeValue.h"

#include "foundation/text/ClassicLocale.h"
#include "foundation/text/NumberText.h"

#include <cmath>
#include <cstdio>

bool CAgeValue::Set(double years)
{
    if (years > 0 && years <= kRefused) {
        m_years = years;
        return true;
    }
    m_years = kRefused;
    return false;
}

bool CAgeValue::IsValid() const
{
    return m_years > 0 && m_years < kRefused;
}

bool CAgeValue::SetFromText(const std::string& text)
{
    double years = 0;
    if (!ParseNumber(text, years)) {
        return Set(kUnset);
    }
    return Set(years);
}

std::string CAgeValue::GetYearsText() const
{
    if (m_years < 0) {
        return {};
    }
    if (m_years < 5) {
        CClassicLocaleScope classic;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", m_years);
        return buffer;
    }
    return std::to_string(static_cast<unsigned long>(std::trunc(m_years)));
}

std::string CAgeValue::GetMonthsText() const
{
    if (m_years < 0) {
        return {};
    }
    const double months = GetMonths();
    if (months < 1) {
        return "1";
    }
    return std::to_string(static_cast<unsigned long>(std::trunc(months)));
}
