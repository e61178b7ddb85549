#pragma once
// A body weight, kept in kilograms. Unit codes of the conversions:
// 0 pounds, 1 kilograms (the StandardOfMeasure preference passes 0 English or
// 1 Metric); any other code is accepted and ignored by Set and reads 0.

#include <string>

class CWeightValue
{
public:
    static constexpr double kPoundsPerKilogram = 2.204622;
    static constexpr double kUnset = -1.0;

    CWeightValue() = default;

    // Accepts 0 < value <= 20000 in the unit; otherwise fails and keeps the old value.
    bool Set(double value, int unit);
    // 0 <= kilograms < 20000: a stored 0 counts, while 20000 (which Set accepts)
    // reads back as not valid.
    bool IsValid() const;
    // -1 when not valid; pounds for unit 0, kilograms for unit 1, 0 for others.
    double Get(int unit) const;
    // A numeric text (digits with at most one "." or ",") passed to Set; any
    // other text fails and keeps the value.
    bool SetFromText(const std::string& text, int unit);

    // The stored kilograms as they stand, and a store without checks (loading
    // and the standard-profile rows).
    double GetRawValue() const { return m_kilograms; }
    void SetRawValue(double kilograms) { m_kilograms = kilograms; }

private:
    double m_kilograms = kUnset;
};
