#pragma once
// Kitchen fractions: writing a quantity as "1 1/2" and reading typed quantities
// such as "3/4", "1 1/2" or "2.5".

#include <string>

// Writes the whole number (when not 0) and the fraction of the value's
// fractional part from a fixed table (1/8, 1/4, 1/3, 3/8, 1/2, 5/8, 2/3, 3/4,
// 7/8); answers whether a fraction was written: 1.5 gives "1 1/2" (true), 2.0
// gives "2" (false), 0.1 gives "" (false). Callers show the decimal text when the
// answer is false. Negative, not-finite and very large values (above 9.99e13)
// give the empty text and false.
bool FormatFraction(std::string& out, double value);

// The check of a typed quantity. A text without "/" is read by ParseNumber.
// Otherwise [whole] [numerator] "/" [denominator] with blanks between the parts:
// "1/2" gives 0.5, "1 1/2" 1.5, "3 / 4" 0.75, "/2" 0. A text that stops right
// after the "/" ("1 1/", "3/") is accepted as still being typed, with the value
// -1. Decimal points in a fraction ("1.5/2", "1/2.5"), other characters
// ("1-1/2") and a zero denominator are rejected: false with -1.
bool ParseQuantityValue(std::string text, double& value);

// Sets -1 first; a text holding "/" is read by ParseFractionText, any other by
// ParseNumber.
bool ParseQuantityString(const std::string& text, double& value);

// A fraction written [whole] numerator "/" denominator, each a run of digits,
// blanks around the parts allowed: "1 1/2" gives 1.5, "3/4" 0.75, "3 / 4" 0.75.
// A numerator or denominator below 1, a part that is not a whole number
// ("1.6 1/2") or any other character rejects the text: false, value untouched.
bool ParseFractionText(const std::string& text, double& value);
