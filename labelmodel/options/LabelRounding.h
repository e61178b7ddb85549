#pragma once
// The number rules the country label options share: limits compared on the
// decimal value (an amount within 1e-9 relative of a limit counts as the
// limit, as the rounding itself treats halves), rounding to a step, and the
// texts of amounts, percentages and serving weights.

#include <cstddef>
#include <string>

namespace labelrounding {

// a lies below the limit (a value that only misses it by binary error does not).
bool IsBelow(double a, double limit);
// a lies at or below the limit.
bool IsAtMost(double a, double limit);
// The nearest multiple of the step, halves away from zero on the decimal value.
double Nearest(double a, double step);
// An amount as a label prints it: the fewest decimals that keep it within seven
// characters; the no-data text for a negative amount.
std::string AmountText(double amount);
// A %DV with no decimals; the no-data text for a negative value.
std::string PercentText(double percent);
// The grams to the step with the decimals given, trailing zeros and a bare
// point removed, then the unit text; in parentheses when asked. Empty for a
// missing (negative) weight.
std::string GramWeightText(double grams, double step, int decimals, const std::string& unit,
                           bool inParentheses);
// Whether the key is in the list.
template <std::size_t N>
bool HasKey(const int (&keys)[N], int key)
{
    for (int k : keys) {
        if (k == key)
            return true;
    }
    return false;
}

} // namespace labelrounding
