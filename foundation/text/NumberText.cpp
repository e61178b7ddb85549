#include "foundation/text/NumberText.h"

#include "foundation/text/ClassicLocale.h"

#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kLargestShownValue = 9.99e13;
constexpr int kMaxDecimals = 36;
// Beyond this many decimals a double carries no digits worth rounding.
constexpr int kMaxRoundedDecimals = 15;
// From here on a double has no fractional part.
constexpr double kNoFractionAbove = 4503599627370496.0; // 2^52

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::string TrimWhiteSpace(const std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && IsSpace(text[first])) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first && IsSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// A non-negative scaled value rounded to a whole number, halves (within the
// tolerance) up.
double RoundScaledHalfUp(double scaled)
{
    const double lower = std::floor(scaled);
    const double half = lower + 0.5;
    const double ulp = std::nextafter(half, std::numeric_limits<double>::infinity()) - half;
    const double tolerance = std::max(std::min(1e-9 * half, 1e-4), 4 * ulp);
    return scaled >= half - tolerance ? lower + 1 : lower;
}

double PowerOfTen(int exponent)
{
    double result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= 10;
    }
    return result;
}

// Fixed notation with exactly the given decimals, rounded on the decimal value.
std::string FormatDecimalFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const double rounded = RoundToDecimals(value, decimals);
    std::string text(std::numeric_limits<double>::max_exponent10 + kMaxDecimals + 8, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return {};
    }
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

void TrimTrailingZerosText(std::string& text, char separator)
{
    if (text.find(separator) == std::string::npos) {
        return;
    }
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == separator) {
        text.pop_back();
    }
}

void TrimTrailingDecimalZerosInText(std::string& text)
{
    TrimTrailingZerosText(text, '.');
    TrimTrailingZerosText(text, ',');
}

std::string FormatNumberText(double value, int precision, const std::string& negativeText)
{
    if (std::isnan(value) || value < 0) {
        return negativeText;
    }
    if (value > kLargestShownValue) {
        return {};
    }
    if (value == 0) {
        return "0";
    }
    std::string text;
    if (precision == kPrecisionShort) {
        for (int decimals = 6; decimals >= 0; --decimals) {
            text = FormatDecimalFixed(value, decimals);
            if (text.size() <= 7 || text.find('.') == std::string::npos) {
                break;
            }
        }
        TrimTrailingDecimalZerosInText(text);
    } else if (precision == kPrecisionTrimmed) {
        text = FormatDecimalFixed(value, 6);
        TrimTrailingDecimalZerosInText(text);
    } else {
        text = FormatDecimalFixed(value, std::max(precision, 0));
    }
    return text;
}

void CopyIntoBuffer(char* buffer, std::size_t size, const std::string& text)
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// The number of decimals of a step such as 0.1, 0.25 or 5; -1 when the step has
// no short decimal form.
int StepDecimals(double step)
{
    for (int decimals = 0; decimals <= kMaxRoundedDecimals; ++decimals) {
        const double scaled = step * PowerOfTen(decimals);
        if (scaled >= 1e12) {
            break;
        }
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6) {
            return decimals;
        }
    }
    return -1;
}

} // namespace

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value) || decimals > kMaxRoundedDecimals) {
        return value;
    }
    decimals = std::max(decimals, 0);
    const double scale = PowerOfTen(decimals);
    const double scaled = std::fabs(value) * scale;
    if (scaled >= kNoFractionAbove) {
        return value;
    }
    const double rounded = RoundScaledHalfUp(scaled) / scale;
    return value < 0 ? -rounded : rounded;
}

std::string& FormatNumber(std::string& out, double value, int precision, const std::string& negativeText)
{
    out = FormatNumberText(value, precision, negativeText);
    return out;
}

char* FormatNumberBuffer(char* buffer, std::size_t size, double value, int precision,
                         const char* negativeText)
{
    CopyIntoBuffer(buffer, size, FormatNumberText(value, precision, negativeText ? negativeText : ""));
    return buffer;
}

std::string& FormatUnsignedNumber(std::string& out, std::uint32_t value, int decimals)
{
    if (value == 0xFFFFFFFFu) {
        out.clear();
    } else if (decimals <= 0) {
        out = std::to_string(value);
    } else {
        FormatNumber(out, static_cast<double>(value), decimals, "");
    }
    return out;
}

std::string& FormatFixedNumber(std::string& out, double value, int decimals, char trimChar)
{
    out.clear();
    if (!std::isfinite(value)) {
        return out;
    }
    std::string text = FormatDecimalFixed(std::fabs(value), std::max(decimals, 0));
    if (text == "0" || text.rfind("0.", 0) == 0) {
        text.erase(0, 1);
    }
    const std::size_t firstTrim = text.find(trimChar);
    if (firstTrim != std::string::npos) {
        while (text.size() > firstTrim && (text.back() == '0' || text.back() == trimChar)) {
            text.pop_back();
        }
    }
    if (text.empty()) {
        text = "0";
    }
    // No sign on a value that rounds to nothing.
    if (value < 0 && text.find_first_not_of("0.") != std::string::npos) {
        text.insert(0, 1, '-');
    }
    out = text;
    return out;
}

void TrimTrailingZeros(char* buffer, char separator)
{
    if (buffer == nullptr || std::strchr(buffer, separator) == nullptr) {
        return;
    }
    std::size_t length = std::strlen(buffer);
    while (length > 0 && buffer[length - 1] == '0') {
        buffer[--length] = '\0';
    }
    if (length > 0 && buffer[length - 1] == separator) {
        buffer[--length] = '\0';
    }
}

void TrimTrailingDecimalZeros(char* buffer)
{
    TrimTrailingZeros(buffer, '.');
    TrimTrailingZeros(buffer, ',');
}

std::string TrimTrailingDecimalZerosText(std::string text)
{
    TrimTrailingDecimalZerosInText(text);
    return text;
}

char GetDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    const char ch = point.isEmpty() ? '\0' : point.at(0).toLatin1();
    return ch == '\0' ? '.' : ch;
}

double RoundToMultiple(double value, double step)
{
    if (!std::isfinite(value) || !std::isfinite(step) || !(step > 0)) {
        return value;
    }
    const double magnitude = std::fabs(value);
    double rounded = 0;
    const int decimals = StepDecimals(step);
    if (decimals >= 0) {
        // Work in whole units of the step's last decimal, so that 0.35 at a step
        // of 0.1 is seen as the half it is meant to be.
        const double scale = PowerOfTen(decimals);
        const double steps = std::round(step * scale);
        const double count = RoundScaledHalfUp(magnitude * scale / steps);
        rounded = count * steps / scale;
    } else {
        rounded = RoundScaledHalfUp(magnitude / step) * step;
    }
    return value < 0 ? -rounded : rounded;
}

bool IsWithinTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= std::fabs(a * tolerance);
}

bool IsWithinAbsoluteTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

bool IsPercentInRange(int value)
{
    return value >= 0 && value <= 100;
}

double SolveRemovalForShare(double targetShare, double total, double part)
{
    if (part < 0) {
        return 0;
    }
    if (part > total || !(total > 0) || part / total < targetShare) {
        return -1;
    }
    const auto shareAfterRemoving = [&](double removed) {
        const double remainingTotal = total - removed;
        const double remainingPart = part - removed;
        if (remainingTotal < remainingPart || !(remainingTotal > 0)) {
            return 0.0;
        }
        return remainingPart / remainingTotal;
    };
    double removed = part / 2;
    double step = removed / 2;
    double share = shareAfterRemoving(removed);
    for (int round = 0; std::fabs(share - targetShare) > 0.0001; ++round) {
        if (round >= 200) {
            return -1;
        }
        if (targetShare > share) {
            removed -= step;
        } else {
            removed += step;
        }
        step /= 2;
        share = shareAfterRemoving(removed);
    }
    return share;
}

bool IsNumericText(std::string text)
{
    text = TrimWhiteSpace(text);
    if (text.empty()) {
        return false;
    }
    int separators = 0;
    for (char ch : text) {
        if (ch == '.' || ch == ',') {
            ++separators;
        } else if (!IsDigit(ch)) {
            return false;
        }
    }
    return separators <= 1;
}

bool IsNumericCText(const char* text)
{
    return text != nullptr && IsNumericText(text);
}

bool IsDigitsOnly(const std::string& text)
{
    return IsNumericText(text) && std::all_of(text.begin(), text.end(), IsDigit);
}

bool ParseNumber(const std::string& text, double& value)
{
    value = -1;
    if (!IsNumericText(text)) {
        return false;
    }
    std::string number = TrimWhiteSpace(text);
    std::replace(number.begin(), number.end(), ',', '.');
    value = ClassicStrtod(number.c_str(), nullptr);
    return true;
}

bool ParseNumberCText(const char* text, double& value)
{
    return ParseNumber(text != nullptr ? std::string(text) : std::string(), value);
}

bool ParseStrictNumber(const char* text, double& value)
{
    if (text == nullptr || *text == '\0') {
        value = -1;
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = ClassicStrtod(text, &end);
    if (errno == ERANGE) {
        return false;
    }
    return end != text && *end == '\0';
}

double ParseSimpleNumber(const std::string& text)
{
    const std::size_t nul = text.find('\0');
    const std::string number = nul == std::string::npos ? text : text.substr(0, nul);
    if (number.find_first_not_of(' ') == std::string::npos) {
        return -1;
    }
    for (char ch : number) {
        if (!IsDigit(ch) && ch != ' ' && ch != '.') {
            return -1;
        }
    }
    return ClassicStrtod(number.c_str(), nullptr);
}

double ParseSimpleNumberCText(const char* text)
{
    return text == nullptr ? -1 : ParseSimpleNumber(text);
}

bool ContainsSlash(const std::string& text)
{
    return text.find('/') != std::string::npos;
}

bool ContainsDecimalPoint(const std::string& text)
{
    return text.find('.') != std::string::npos;
}

long VersionTextToNumber(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const std::string version = text;
    long parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t start = 0;
    while (count < 3 && start <= version.size()) {
        std::size_t dot = version.find('.', start);
        if (dot == std::string::npos) {
            dot = version.size();
        }
        if (dot > start) {
            parts[count++] = ParseLeadingInteger(version.substr(start, dot - start));
        }
        start = dot + 1;
    }
    return parts[0] * 1000000L + parts[1] * 1000L + parts[2];
}

int ParseLeadingInteger(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long magnitude = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kLimit);
    }
    const long long result = negative ? -magnitude : magnitude;
    return static_cast<int>(
        std::clamp<long long>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
