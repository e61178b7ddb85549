#include "foundation/text/FractionText.h"

#include "foundation/text/NumberText.h"

#include <cmath>
#include <cstddef>

namespace {

struct FractionRow
{
    double low;
    double high;
    const char* text;
};

// Searched in order; a fractional part f matches when low <= f <= high.
constexpr FractionRow kFractions[] = {
    {0.12, 0.13, "1/8"}, {0.24, 0.26, "1/4"}, {0.32, 0.34, "1/3"}, {0.37, 0.38, "3/8"}, {0.45, 0.55, "1/2"},
    {0.62, 0.63, "5/8"}, {0.65, 0.67, "2/3"}, {0.74, 0.76, "3/4"}, {0.87, 0.88, "7/8"},
};

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

void SkipBlanks(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

// Reads a run of digits as a whole number; false when there is none.
bool ReadDigits(const std::string& text, std::size_t& pos, double& number)
{
    const std::size_t start = pos;
    number = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        number = number * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

} // namespace

bool FormatFraction(std::string& out, double value)
{
    out.clear();
    if (!std::isfinite(value) || value < 0) {
        return false;
    }
    std::string decimal;
    FormatNumber(decimal, value, 6, "");
    if (decimal.empty()) {
        return false;
    }
    const std::size_t point = decimal.find('.');
    const std::string whole = decimal.substr(0, point);
    if (whole.find_first_not_of('0') != std::string::npos) {
        out = whole.substr(whole.find_first_not_of('0')) + " ";
    }
    bool matched = false;
    if (point != std::string::npos) {
        double fraction = 0;
        ParseNumber("0" + decimal.substr(point), fraction);
        for (const FractionRow& row : kFractions) {
            if (row.low <= fraction && fraction <= row.high) {
                out += row.text;
                matched = true;
                break;
            }
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return matched;
}

bool ParseQuantityValue(std::string text, double& value)
{
    if (text.find('/') == std::string::npos) {
        return ParseNumber(text, value);
    }
    value = -1;
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    double whole = 0;
    ReadDigits(text, pos, whole);
    if (pos < text.size() && text[pos] == '.') {
        return false;
    }
    SkipBlanks(text, pos);
    double numerator = 0;
    if (pos < text.size() && text[pos] == '/') {
        numerator = whole;
        whole = 0;
    } else if (pos < text.size() && IsDigit(text[pos])) {
        ReadDigits(text, pos, numerator);
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != '/') {
            return false;
        }
    } else {
        return false;
    }
    ++pos; // the "/"
    SkipBlanks(text, pos);
    double denominator = 0;
    if (!ReadDigits(text, pos, denominator)) {
        // An entry still being typed ("1 1/") has no value yet.
        return pos >= text.size();
    }
    SkipBlanks(text, pos);
    if (pos < text.size() || denominator == 0) {
        return false;
    }
    value = numerator / denominator + whole;
    return true;
}

bool ParseQuantityString(const std::string& text, double& value)
{
    value = -1;
    if (text.find('/') != std::string::npos) {
        return ParseFractionText(text, value);
    }
    return ParseNumber(text, value);
}

bool ParseFractionText(const std::string& text, double& value)
{
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    double first = 0;
    if (!ReadDigits(text, pos, first)) {
        return false;
    }
    SkipBlanks(text, pos);
    double whole = 0;
    double numerator = first;
    if (pos < text.size() && IsDigit(text[pos])) {
        whole = first;
        ReadDigits(text, pos, numerator);
        SkipBlanks(text, pos);
    }
    if (pos >= text.size() || text[pos] != '/') {
        return false;
    }
    ++pos;
    SkipBlanks(text, pos);
    double denominator = 0;
    if (!ReadDigits(text, pos, denominator)) {
        return false;
    }
    SkipBlanks(text, pos);
    if (pos < text.size() || numerator < 1 || denominator < 1) {
        return false;
    }
    value = whole + numerator / denominator;
    return true;
}
