#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Format(double value, int precision)
{
    std::string out = "stale";
    return FormatNumber(out, value, precision, "n/a");
}

TEST(FormatNumber, PrecisionCodes)
{
    const struct
    {
        double value;
        int precision;
        const char* expected;
    } cases[] = {
        {0, 2, "0"},
        {0, -2, "0"},
        {-0.0, 3, "0"},
        {1.5, 2, "1.50"},
        {1.5, -3, "1.5"},
        {2, -3, "2"},
        {1234.5678, -2, "1234.57"},
        {12.345678, -2, "12.3457"},
        {0.125, -2, "0.125"},
        {2.5, -2, "2.5"},
        {123456.7, -2, "123457"},
        {1234567.891, -2, "1234568"},
        {0.0000001, -2, "0"},
        {1234567.891, -3, "1234567.891"},
        {5, -5, "5"},
        {3.14159, 0, "3"},
        {1, 36, "1.000000000000000000000000000000000000"},
        {9.99e13, 0, "99900000000000"},
        {9.99e13 * 1.0000001, 2, ""},
        {std::numeric_limits<double>::infinity(), 2, ""},
        {-1, 2, "n/a"},
        {-0.001, -2, "n/a"},
        {std::nan(""), 2, "n/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " code " << c.precision);
        EXPECT_EQ(Format(c.value, c.precision), c.expected);
    }
}

TEST(FormatNumber, TiesRoundHalfAwayFromZeroOnTheDecimalValue)
{
    const struct
    {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.35, 1, "0.4"},
        {0.25, 1, "0.3"},
        {0.45, 1, "0.5"},
        {1.15, 1, "1.2"},
        {0.125, 2, "0.13"},
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {0.1 + 0.25, 1, "0.4"},
        {0.349999, 1, "0.3"},
        {1.0049, 2, "1.00"},
        {1e12 + 0.5, 0, "1000000000001"},
        {1e12 + 0.49, 0, "1000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(Format(c.value, c.decimals), c.expected);
    }
    // Code -1 counts as no decimals.
    EXPECT_EQ(Format(0.5, -1), "1");
}

TEST(FormatNumber, BufferAndUnsignedForms)
{
    char buffer[52];
    EXPECT_STREQ(FormatNumberBuffer(buffer, sizeof buffer, 1234.5678, -2, "--"), "1234.57");
    EXPECT_STREQ(FormatNumberBuffer(buffer, sizeof buffer, -1, -2, nullptr), "");
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_STREQ(FormatNumberBuffer(small, sizeof small, 1234.5678, -2, ""), "123");

    std::string out;
    EXPECT_EQ(FormatUnsignedNumber(out, 0xFFFFFFFFu, 2), "");
    EXPECT_EQ(FormatUnsignedNumber(out, 4294967294u, 0), "4294967294");
    EXPECT_EQ(FormatUnsignedNumber(out, 42, 2), "42.00");
}

// Puts the process's C locale back as it was when the object was made.
class LocaleRestorer
{
public:
    LocaleRestorer() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleRestorer() { std::setlocale(LC_ALL, saved_.c_str()); }
    LocaleRestorer(const LocaleRestorer&) = delete;
    LocaleRestorer& operator=(const LocaleRestorer&) = delete;

private:
    std::string saved_;
};

TEST(FormatNumber, NumbersIgnoreTheUsersLocale)
{
    std::string out;
    const LocaleRestorer restorer;
    const char* comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (comma == nullptr) {
        FAIL() << "no locale with a decimal comma installed (tools/install-deps installs it)";
    }
    double value = 0;
    EXPECT_EQ(Format(1.5, 2), "1.50");
    EXPECT_TRUE(ParseNumber("2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(FormatString(out, "%.2f", 2.5), "2.50");
}

TEST(FormatFixedNumber, NoLeadingZeroAndTrimmedEnd)
{
    const struct
    {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.5, 2, ".5"},    {0.05, 2, ".05"},       {1.0, 2, "1"},   {0, 2, "0"},      {-0.5, 2, "-.5"},
        {10.5, 2, "10.5"}, {100, 0, "100"},        {100, 2, "100"}, {-0.001, 2, "0"}, {2.675, 2, "2.68"},
        {0.35, 1, ".4"},   {12.3456, 3, "12.346"}, {-12, 1, "-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        std::string out;
        EXPECT_EQ(FormatFixedNumber(out, c.value, c.decimals, '.'), c.expected);
    }
    std::string out = "x";
    EXPECT_EQ(FormatFixedNumber(out, std::nan(""), 2, '.'), "");
}

TEST(NumberText, TrimTrailingZeros)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"100", "100"}, {"1,50", "1,5"},
        {"10.", "10"},    {"0.0", "0"},   {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimTrailingDecimalZerosText(c.text), c.expected);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        TrimTrailingDecimalZeros(buffer);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(RoundToMultiple, HalvesGoAwayFromZeroOnTheDecimalValue)
{
    const struct
    {
        double value;
        double step;
        double expected;
    } cases[] = {
        {0.35, 0.1, 0.4},
        {0.45, 0.1, 0.5},
        {2.45, 0.1, 2.5},
        {2.55, 0.1, 2.6},
        {1.15, 0.1, 1.2},
        {4.75, 0.5, 5},
        {2.25, 0.5, 2.5},
        {142.5, 5, 145},
        {12.5, 5, 15},
        {534.5, 1, 535},
        {75, 10, 80},
        {0.25, 0.1, 0.3},
        {14.95, 0.1, 15.0},
        {0.3 * 3, 0.1, 0.9},
        {0.349, 0.1, 0.3},
        {47.5, 5, 50},
        {52, 10, 50},
        {55, 10, 60},
        {0.25, 0.5, 0.5},
        {0.74, 0.5, 0.5},
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {-0.35, 0.1, -0.4},
        {0, 5, 0},
        {7, 0, 7},
        {7, -1, 7},
        {1.0 / 3, 1.0 / 3, 1.0 / 3},
        {1e12 + 0.49, 1, 1e12},
        {1e12 + 0.5, 1, 1e12 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " step " << c.step);
        EXPECT_DOUBLE_EQ(RoundToMultiple(c.value, c.step), c.expected);
    }
    // A result at a decimal step is the double nearest the decimal, so it prints exactly.
    EXPECT_EQ(RoundToMultiple(0.25, 0.1), 0.3);
    EXPECT_EQ(RoundToMultiple(0.35, 0.05), 0.35);
}

TEST(NumberText, Tolerances)
{
    EXPECT_TRUE(IsWithinTolerance(100, 105, 0.05));
    EXPECT_FALSE(IsWithinTolerance(100, 105.5, 0.05));
    EXPECT_TRUE(IsWithinTolerance(0, 0, 0));
    EXPECT_TRUE(IsWithinAbsoluteTolerance(1, 1.5, 0.6));
    EXPECT_FALSE(IsWithinAbsoluteTolerance(1, 1.5, 0.5));
    EXPECT_TRUE(IsPercentInRange(0));
    EXPECT_TRUE(IsPercentInRange(100));
    EXPECT_FALSE(IsPercentInRange(101));
    EXPECT_FALSE(IsPercentInRange(-1));
}

TEST(NumberText, SolveRemovalForShare)
{
    // 20 parts fat in 100: removing r of fat leaves (20 - r) / (100 - r).
    const double share = SolveRemovalForShare(0.1, 100, 20);
    EXPECT_NEAR(share, 0.1, 0.0001);
    EXPECT_EQ(SolveRemovalForShare(0.1, 100, -1), 0);
    EXPECT_EQ(SolveRemovalForShare(0.1, 10, 20), -1);
    EXPECT_EQ(SolveRemovalForShare(0.1, 0, 0), -1);
    EXPECT_EQ(SolveRemovalForShare(0.3, 100, 20), -1);
    // Unreachable targets end the search instead of running for ever.
    EXPECT_EQ(SolveRemovalForShare(0.5, 50, 50), -1);
    EXPECT_EQ(SolveRemovalForShare(-0.2, 100, 20), -1);
}

TEST(NumberParsing, NumericTextAndParseNumber)
{
    const struct
    {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"12", true, 12},   {" 2.50 ", true, 2.5}, {".", true, 0},       {".5", true, 0.5},
        {"1,5", true, 1.5}, {"5.", true, 5},       {"1.2.3", false, -1}, {"1,5.0", false, -1},
        {"", false, -1},    {"  ", false, -1},     {"-1", false, -1},    {"1a", false, -1},
        {"1 2", false, -1}, {"1e5", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumericText(c.text), c.numeric);
        EXPECT_EQ(IsNumericCText(c.text), c.numeric);
        double value = 99;
        EXPECT_EQ(ParseNumber(c.text, value), c.numeric);
        EXPECT_DOUBLE_EQ(value, c.value);
        value = 99;
        EXPECT_EQ(ParseNumberCText(c.text, value), c.numeric);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_FALSE(IsNumericCText(nullptr));
    EXPECT_TRUE(IsDigitsOnly("123"));
    EXPECT_FALSE(IsDigitsOnly(" 123"));
    EXPECT_FALSE(IsDigitsOnly("12.3"));
    EXPECT_FALSE(IsDigitsOnly(""));
}

TEST(NumberParsing, StrictAndSimpleNumbers)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } strict[] = {
        {"12abc", false, 12}, {"", false, -1},   {"-3.5", true, -3.5}, {" 7", true, 7},
        {"1e-2", true, 0.01}, {"abc", false, 0}, {"7 ", false, 7},
    };
    for (const auto& c : strict) {
        SCOPED_TRACE(c.text);
        double value = 99;
        EXPECT_EQ(ParseStrictNumber(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    double value = 0;
    EXPECT_FALSE(ParseStrictNumber("1e999", value));
    EXPECT_FALSE(ParseStrictNumber(nullptr, value));
    EXPECT_EQ(value, -1);

    const struct
    {
        const char* text;
        double value;
    } simple[] = {
        {"", -1}, {"  ", -1}, {"1.5", 1.5}, {" 3", 3}, {"1-2", -1}, {"2,5", -1}, {"4 5", 4},
    };
    for (const auto& c : simple) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParseSimpleNumber(c.text), c.value);
        EXPECT_DOUBLE_EQ(ParseSimpleNumberCText(c.text), c.value);
    }
    EXPECT_EQ(ParseSimpleNumberCText(nullptr), -1);
    EXPECT_TRUE(ContainsSlash("1/2"));
    EXPECT_FALSE(ContainsSlash("1.2"));
    EXPECT_TRUE(ContainsDecimalPoint("1.2"));
    EXPECT_FALSE(ContainsDecimalPoint("1,2"));
}

TEST(NumberParsing, VersionTexts)
{
    const struct
    {
        const char* text;
        long value;
    } cases[] = {
        {"9.4.0", 9004000}, {"9.4", 9004000},    {"9..4", 9004000}, {"9.4.0.7", 9004000}, {".9.4.", 9004000},
        {"9.5", 9005000},   {"9.4.12", 9004012}, {"", 0},           {"10", 10000000},     {"9.x.3", 9000003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionTextToNumber(c.text), c.value);
    }
    EXPECT_EQ(VersionTextToNumber(nullptr), 0);
    EXPECT_LT(VersionTextToNumber("9.4.9"), VersionTextToNumber("9.5.0"));
}

TEST(NumberParsing, LeadingIntegers)
{
    EXPECT_EQ(ParseLeadingInteger(" -12x"), -12);
    EXPECT_EQ(ParseLeadingInteger("+7"), 7);
    EXPECT_EQ(ParseLeadingInteger("x7"), 0);
    EXPECT_EQ(ParseLeadingInteger("99999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInteger("-99999999999"), -2147483647 - 1);
}

} // namespace
