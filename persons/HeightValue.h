#pragma once
// A body height, kept in centimetres. Unit codes: 0 inches (shown as feet and
// inches), 1 centimetres (shown as metres and centimetres); any other code is
// accepted and ignored by Set and reads 0.

#include <string>

class CHeightValue
{
public:
    static constexpr double kCentimetresPerInch = 2.54;
    static constexpr double kUnset = -1.0;

    CHeightValue() = default;

    // Accepts 0 < value <= 5000 in the unit; otherwise fails and keeps the old value.
    bool Set(double value, int unit);
    // 0 < centimetres < 5000.
    bool IsValid() const;
    // Inches for unit 0, centimetres for unit 1, 0 for others; no validity
    // test, so an unset height reads -1 / 2.54 or -1.
    double Get(int unit) const;
    // Splits the height in the unit (plus 0.001, truncated to whole units) into
    // feet and inches (unit 0) or metres and centimetres (unit 1); answers the
    // untruncated height in the unit.
    double GetParts(int unit, long& first, long& second) const;
    // The box texts: unit 0 feet and inches; unit 1 an empty first text and the
    // whole centimetres. A part of 0 or less is an empty text; other units give
    // two empty texts.
    void GetTextParts(int unit, std::string& first, std::string& second) const;
    // From the two box texts: fails when both are empty or both count 0 (a text
    // that is not numeric counts 0); the total in inches or centimetres goes to Set.
    bool SetFromParts(const std::string& first, const std::string& second, int unit);

    double GetRawValue() const { return m_centimetres; }
    void SetRawValue(double centimetres) { m_centimetres = centimetres; }

private:
    double m_centimetres = kUnset;
};
