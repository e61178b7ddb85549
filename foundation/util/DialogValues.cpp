/*
 * Turns text typed into dialog fields into numbers, leaving the parsing to the number and fraction
 * readers and adding the rules for empty and oversized input.
 */
#include "foundation/util/DialogValues.h"

#include "foundation/text/FractionText.h"
#include "foundation/text/NumberText.h"

#include <climits>
#include <cmath>

bool ParseNumberText(const std::string& text, double& value)
{
    if (text.empty()) {
        value = -1;
        return true;
    }
    return ParseNumber(text, value);
}

bool ParseIntegerText(const std::string& text, int& value)
{
    double number = value;
    if (!ParseNumberText(text, number)) {
        return false;
    }
    // A value outside the integer range cannot be stored.
    if (!std::isfinite(number) || number >= static_cast<double>(INT_MAX) + 1.0 ||
        number <= static_cast<double>(INT_MIN) - 1.0) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ParseQuantityText(const std::string& text, double& value)
{
    return ParseQuantityString(text, value);
}

unsigned char ByteMaskFromBool(bool flag)
{
    return flag ? 255 : 0;
}

std::string GetStopShowMessageKey(const std::string& text)
{
    const std::size_t lineFeed = text.find('\n');
    return lineFeed == std::string::npos ? text : text.substr(0, lineFeed);
}
