#include "refdata/records/PackedNutrientValue.h"

#include "foundation/text/NumberText.h"

#include <cmath>

namespace {

constexpr double kLargestPackable = 99999999.4;
constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};

} // namespace

std::int32_t PackNutrientValue(double value)
{
    if (std::isnan(value) || value < 0)
        return -1;
    if (value > kLargestPackable)
        return -2;
    // The fewest digits dropped (e) that bring value x 10^(5 - e) within
    // eight digits. A value that passed the test above needs at most five,
    // which also keeps binary noise from dropping a sixth.
    int e = 0;
    double scaled = value * kPowersOfTen[5];
    while (scaled > kLargestPackable && e < 5) {
        ++e;
        scaled = value * kPowersOfTen[5 - e];
    }
    const double mantissa = RoundToMultiple(scaled, 1.0);
    return static_cast<std::int32_t>(8 * static_cast<std::int64_t>(mantissa) + e);
}

double UnpackNutrientValue(std::int32_t code)
{
    if (code == -1 || code == -2)
        return -1.0;
    const std::int32_t exponent = code % 8;
    if (exponent < 0)
        return -1.0;
    const double mantissa = static_cast<double>(code / 8);
    // Dividing by an exact power of ten gives the double nearest the decimal
    // value (12345600 / 100000 is exactly the double of 123.456).
    if (exponent <= 5)
        return mantissa / kPowersOfTen[5 - exponent];
    return mantissa * kPowersOfTen[exponent - 5];
}
