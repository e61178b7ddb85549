#pragma once
// An age in years (fractions allowed; months = years x 12). -1 means unset and
// 200 marks an entry that was refused, so that the profile reads as invalid
// until a good age is entered.

#include <string>

class CAgeValue
{
public:
    static constexpr double kUnset = -1.0;
    static constexpr double kRefused = 200.0;

    CAgeValue() = default;

    // Accepts 0 < years <= 200; otherwise stores 200 and fails.
    bool Set(double years);
    // 0 < years < 200.
    bool IsValid() const;
    // A numeric text goes to Set; any other text stores 200 and fails.
    bool SetFromText(const std::string& text);

    double GetYears() const { return m_years; }
    double GetMonths() const { return m_years * 12; }
    // Below 5 years two decimals ("4.50"), from 5 years on the whole years
    // ("12"); an unset (negative) age gives the empty text.
    std::string GetYearsText() const;
    // The whole months; "1" below one month; an unset (negative) age gives the
    // empty text.
    std::string GetMonthsText() const;

    void SetRawValue(double years) { m_years = years; }

private:
    double m_years = kUnset;
};
