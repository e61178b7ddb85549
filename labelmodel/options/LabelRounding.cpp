#include "labelmodel/options/LabelRounding.h"

#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"

#include <cmath>

namespace labelrounding {

namespace {

bool IsNear(double a, double limit)
{
    return std::fabs(a - limit) <= 1e-9 * std::fabs(limit);
}

} // namespace

bool IsBelow(double a, double limit)
{
    return a < limit && !IsNear(a, limit);
}

bool IsAtMost(double a, double limit)
{
    return a <= limit || IsNear(a, limit);
}

double Nearest(double a, double step)
{
    return RoundToMultiple(a, step);
}

std::string AmountText(double amount)
{
    return FormatNutrientValueText(amount, kPrecisionShort, false);
}

std::string PercentText(double percent)
{
    return FormatNutrientValueText(percent, 0, false);
}

std::string GramWeightText(double grams, double step, int decimals, const std::string& unit,
                           bool inParentheses)
{
    if (!(grams >= 0))
        return std::string();
    std::string text;
    FormatNumber(text, Nearest(grams, step), decimals, std::string());
    text = TrimTrailingDecimalZerosText(text) + unit;
    return inParentheses ? "(" + text + ")" : text;
}

} // namespace labelrounding
