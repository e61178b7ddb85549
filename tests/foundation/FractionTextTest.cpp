#include "foundation/text/FractionText.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFraction, TableRowsAndWholeNumbers)
{
    const struct
    {
        double value;
        const char* text;
        bool fraction;
    } cases[] = {
        {1.5, "1 1/2", true},     {0.25, "1/4", true},   {2.0, "2", false},      {0.1, "", false},
        {0.6666, "2/3", true},    {0.125, "1/8", true},  {3.75, "3 3/4", true},  {10.5, "10 1/2", true},
        {0.13, "1/8", true},      {0.131, "", false},    {2.375, "2 3/8", true}, {0.875, "7/8", true},
        {0.3333333, "1/3", true}, {0.62, "5/8", true},   {0, "", false},         {-1.5, "", false},
        {1e15, "", false},        {100.2, "100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out = "stale";
        EXPECT_EQ(FormatFraction(out, c.value), c.fraction);
        EXPECT_EQ(out, c.text);
    }
}

TEST(ParseQuantityValue, AcceptsTypedQuantitiesAndRejectsMalformedOnes)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1/2", true, 0.5},   {"1 1/2", true, 1.5}, {"3 / 4", true, 0.75}, {" 2 3/4 ", true, 2.75},
        {"/2", true, 0},      {"1 1/", true, -1},   {"3/", true, -1},      {"2.5", true, 2.5},
        {"1.5/2", false, -1}, {"1/2.5", false, -1}, {"1-1/2", false, -1},  {"1/0", false, -1},
        {"1 1/0", false, -1}, {"1/ x", false, -1},  {"a/2", false, -1},    {"1 2 3/4", false, -1},
        {"abc", false, -1},   {"", false, -1},      {"1/2/3", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99;
        EXPECT_EQ(ParseQuantityValue(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(ParseFractionText, WholeNumeratorAndDenominator)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1 1/2", true, 1.5},     {"3/4", true, 0.75},    {" 3 / 4 ", true, 0.75}, {"0 1/2", true, 0.5},
        {"10 3/8", true, 10.375}, {"0/2", false, 99},     {"1/0", false, 99},      {"1.6 1/2", false, 99},
        {"1.5/2", false, 99},     {"1 1 1/2", false, 99}, {"1/2/3", false, 99},    {"3/", false, 99},
        {"/2", false, 99},        {"a 1/2", false, 99},   {"1/2x", false, 99},     {"", false, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99;
        EXPECT_EQ(ParseFractionText(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

TEST(ParseQuantityString, ChoosesTheParserByTheSlash)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2.5", true, 2.5}, {"1 1/2", true, 1.5}, {"abc", false, -1}, {"1/0", false, -1}, {"0/4", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99;
        EXPECT_EQ(ParseQuantityString(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

} // namespace
