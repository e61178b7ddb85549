#include "persons/WeightValue.h"

#include "foundation/text/NumberText.h"

namespace {
constexpr double kMostKilograms = 20000;
}

bool CWeightValue::Set(double value, int unit)
{
    if (!(value > 0 && value <= kMostKilograms)) {
        return false;
    }
    if (unit == 0) {
        m_kilograms = value / kPoundsPerKilogram;
    } else if (unit == 1) {
        m_kilograms = value;
    }
    return true;
}

bool CWeightValue::IsValid() const
{
    return m_kilograms >= 0 && m_kilograms < kMostKilograms;
}

double CWeightValue::Get(int unit) const
{
    if (!IsValid()) {
        return kUnset;
    }
    if (unit == 0) {
        return m_kilograms * kPoundsPerKilogram;
    }
    if (unit == 1) {
        return m_kilograms;
    }
    return 0;
}

bool CWeightValue::SetFromText(const std::string& text, int unit)
{
    double value = 0;
    if (!ParseNumber(text, value)) {
        return false;
    }
    return Set(value, unit);
}
