#include "foodmodel/DelimitedTextOptions.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

namespace {

CApplicationDisplayOption Display(int decimals = 2, int measureKey = 6)
{
    return CApplicationDisplayOption(decimals, true, false, 0, '.',
                                     CMeasureInfo(measureKey, 1, 1.0, "gram", "g"), false, false);
}

CDelimitedTextOptions Options(const std::string& qualifier, bool replaceLineBreaks, const CLongVector* fields,
                              int decimals = 2, const std::string& delimiter = ",")
{
    return CDelimitedTextOptions(decimals, "--", delimiter, qualifier, replaceLineBreaks, fields, Display(),
                                 0x3, "", 0, true, false, "");
}

TEST(DelimitedTextOptions, QuotingAndUnquotingRoundTrips)
{
    const CLongVector fields("10000,17");
    struct Case
    {
        std::string qualifier;
        bool replaceLineBreaks;
        std::string value, written, readBack;
    };
    const Case cases[] = {
        {"\"", false, "plain", "\"plain\"", "plain"},
        {"\"", false, "5\" pan", "\"5\"\" pan\"", "5\" pan"},
        {"\"", false, "ends in \"", "\"ends in \"\"\"", "ends in \""},
        {"\"", false, "\"", "\"\"\"\"", "\""},
        {"\"", false, "", "\"\"", ""},
        {"'", false, "it's", "'it''s'", "it's"},
        {"", false, "a \"b\"", "a \"b\"", "a \"b\""},
        {"", true, "a\r\nb", "a  b", "a  b"},
        {"\"", true, "line\none", "\"line one\"", "line one"},
    };
    for (const Case& c : cases) {
        const CDelimitedTextOptions options = Options(c.qualifier, c.replaceLineBreaks, &fields);
        const std::string written = options.QuoteValue(c.value);
        EXPECT_EQ(written, c.written) << c.value;
        EXPECT_EQ(options.UnquoteValue(written), c.readBack) << c.value;
    }
    // Reading: a single qualifier disappears wherever it stands, a doubled
    // one becomes one.
    const CDelimitedTextOptions quoted = Options("\"", false, &fields);
    EXPECT_EQ(quoted.UnquoteValue("ab\"c"), "abc");
    EXPECT_EQ(quoted.UnquoteValue("a\"\"b"), "a\"b");
    EXPECT_EQ(quoted.UnquoteValue("\""), "");
    EXPECT_EQ(CDelimitedTextOptions::ReplaceLineBreaks("\r\n\n"), "   ");
}

TEST(DelimitedTextOptions, AnalysisAmountFlagsAndValidity)
{
    foodmodel_test::MeasureTableScope measures;
    const CLongVector fields("10000");
    const CLongVector none;
    const CDelimitedTextOptions options = Options("\"", false, &fields);
    EXPECT_EQ(options.GetAmount().GetQuantityValue(), 1);
    EXPECT_EQ(options.GetAmount().GetMeasureKey(), 31);
    EXPECT_EQ(options.GetFlags(), 6);
    EXPECT_EQ(options.GetValueSource(), 1);
    EXPECT_TRUE(options.KeepsMakerNutrients());
    EXPECT_TRUE(options.HasFeature(0x2));
    EXPECT_FALSE(options.HasFeature(0x4));
    EXPECT_TRUE(options.IsValid());

    EXPECT_FALSE(Options("\"", false, &fields, 2, "").IsValid());
    EXPECT_FALSE(Options("\"", false, &fields, 7).IsValid());
    EXPECT_TRUE(Options("\"", false, &fields, 6).IsValid());
    EXPECT_FALSE(Options("\"", false, &none).IsValid());
    EXPECT_FALSE(Options("\"", false, nullptr).IsValid());
    EXPECT_FALSE(Display(2, 0).IsValid());
    EXPECT_FALSE(Display(-1).IsValid());
}

} // namespace
