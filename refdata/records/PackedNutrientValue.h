#pragma once
// The packed code in which the database (BaseFoodNutrientData.NutrientValue of
// the maker's nutrients of the maker's foods) and some exchange values hold
// one nutrient value: 8 x mantissa + decimal exponent code, a 32-bit integer
// carrying up to eight significant digits and at most five decimals.
//   value = mantissa x 10^(code - 5), code 0 to 7
// 123.456 packs to 98764800, 0.5 to 400000, 250000 to 200000003.

#include <cstdint>

// -1 for a negative value or one that is not a number (missing); -2 for a
// value above 99999999.4 (too large to pack). The mantissa is rounded half
// away from zero on the decimal value.
std::int32_t PackNutrientValue(double value);
// -1 (missing) for the codes -1 and -2 and for a negative exponent code.
double UnpackNutrientValue(std::int32_t code);
