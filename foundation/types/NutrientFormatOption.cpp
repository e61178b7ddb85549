#include "foundation/types/NutrientFormatOption.h"

#include <utility>

CNutrientFormatOption::CNutrientFormatOption(const CMeasuredQuantity& amount, int flags, int valueSource)
    : m_flags(flags), m_valueSource(valueSource), m_amount(amount)
{
}

CNutrientFormatOption::CNutrientFormatOption(CMeasuredQuantity&& amount, int flags, int valueSource)
    : m_flags(flags), m_valueSource(valueSource), m_amount(std::move(amount))
{
}

CNutrientFormatOption::CNutrientFormatOption(double quantity, int measureKey, int flags, int valueSource)
    : m_flags(flags), m_valueSource(valueSource), m_amount(quantity, measureKey)
{
}
