#include "foundation/types/NutrientFormatOption.h"

CNutrientFormatOption::CNutrientFormatOption(const CMeasuredQuantity& amount, int flags, int valueSource)
    : m_flags(flags), m_valueSource(valueSource), m_amount(amount)
{
}

CNutrientFormatOption::CNutrientFormatOption(double quantity, int measureKey, int flags, int valueSource)
    : m_flags(flags), m_valueSource(valueSource), m_amount(quantity, measureKey)
{
}
