#include "persons/HeightValue.h"

#include "foundation/text/NumberText.h"

#include <cmath>

namespace {

constexpr double kMostCentimetres = 5000;

std::string PartText(long part)
{
    return part > 0 ? std::to_string(part) : std::string();
}

double PartNumber(const std::string& text)
{
    double value = 0;
    return ParseNumber(text, value) ? value : 0;
}

} // namespace

bool CHeightValue::Set(double value, int unit)
{
    if (!(value > 0 && value <= kMostCentimetres)) {
        return false;
    }
    if (unit == 0) {
        m_centimetres = value * kCentimetresPerInch;
    } else if (unit == 1) {
        m_centimetres = value;
    }
    return true;
}

bool CHeightValue::IsValid() const
{
    return m_centimetres > 0 && m_centimetres < kMostCentimetres;
}

double CHeightValue::Get(int unit) const
{
    if (unit == 0) {
        return m_centimetres / kCentimetresPerInch;
    }
    if (unit == 1) {
        return m_centimetres;
    }
    return 0;
}

double CHeightValue::GetParts(int unit, long& first, long& second) const
{
    const double height = Get(unit);
    // The small addition keeps 70.99999 inches (from 180.34 cm) at 71.
    const long whole = static_cast<long>(std::trunc(height + 0.001));
    const long perFirst = unit == 0 ? 12 : 100;
    first = whole / perFirst;
    second = whole % perFirst;
    return height;
}

void CHeightValue::GetTextParts(int unit, std::string& first, std::string& second) const
{
    first.clear();
    second.clear();
    if (unit == 0) {
        long feet = 0;
        long inches = 0;
        GetParts(unit, feet, inches);
        first = PartText(feet);
        second = PartText(inches);
    } else if (unit == 1) {
        second = PartText(static_cast<long>(std::trunc(Get(unit))));
    }
}

bool CHeightValue::SetFromParts(const std::string& first, const std::string& second, int unit)
{
    if (first.empty() && second.empty()) {
        return false;
    }
    const double high = PartNumber(first);
    const double low = PartNumber(second);
    if (high == 0 && low == 0) {
        return false;
    }
    const double total = low + high * (unit == 0 ? 12 : 100);
    return Set(total, unit);
}
