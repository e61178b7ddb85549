/*
 * Keeps the missing mark out of the arithmetic on nutrient values.
 */
#include "refdata/records/NutrientValueEntry.h"

#include "refdata/lookups/NutrientMap.h"

#include <cmath>

void CNutrientValueEntry::SetValue(double value)
{
    // NaN needs its own test because NaN < 0 is false.
    m_value = (std::isnan(value) || value < 0) ? kMissing : value;
}

void CNutrientValueEntry::ScaleUnlessMissing(double factor)
{
    if (!IsMissing())
        SetValue(factor * m_value);
}

void CNutrientValueEntry::Accumulate(const CNutrientValueEntry& other)
{
    if (other.m_value < 0)
        return;
    // A missing value is replaced, not summed: adding 5 to the mark -1 would give 4.
    SetValue(IsMissing() ? other.m_value : m_value + other.m_value);
}

bool CNutrientValueEntry::IsCalculated() const
{
    return vdk::GetNutrientInfo(m_key).IsCalculated();
}

void CNutrientValueEntry::Dump(std::FILE* file) const
{
    if (file != nullptr)
        std::fprintf(file, "%d\t%.4f\n", m_key, m_value);
}
