#include "ServicesFixture.h"

#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "foundation/types/Quantity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

TEST(Quantity, SetTextKeepsFractionsAndDropsDecimals)
{
    const struct
    {
        const char* typed;
        double value;
        bool hasText;
        const char* shown;
        bool valid;
    } cases[] = {
        {"1 1/2", 1.5, true, "1 1/2", true},  {"  3/4 ", 0.75, true, "3/4", true},
        {"3 / 4", 0.75, true, "3 / 4", true}, {"2.5", 2.5, false, "2.5", true},
        {"2.50", 2.5, false, "2.5", true},    {"1,5", 1.5, false, "1.5", true},
        {"0", 0, false, "0", true},           {"1234.5678", 1234.5678, false, "1234.57", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CQuantity quantity(7.0);
        quantity.SetText(c.typed);
        EXPECT_DOUBLE_EQ(quantity.GetValue(), c.value);
        EXPECT_EQ(quantity.HasText(), c.hasText);
        std::string shown;
        EXPECT_DOUBLE_EQ(quantity.GetText(shown), c.value);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(quantity.IsValid(), c.valid);
        EXPECT_TRUE(quantity.IsSet());
    }
}

TEST(Quantity, EmptyAndBadEntries)
{
    CQuantity quantity(std::string(""));
    EXPECT_EQ(quantity.GetValue(), -1);
    EXPECT_FALSE(quantity.IsSet());
    EXPECT_FALSE(quantity.HasText());
    EXPECT_EQ(quantity.GetText(), "");
    EXPECT_FALSE(quantity.IsValid());

    // A bad entry keeps the old value and the typed text, and is not valid.
    const char* bad[] = {"abc", "1/0", "0/4", "1.6 1/2", " 1-1/2"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        CQuantity typed(2.0);
        typed.SetText(text);
        EXPECT_EQ(typed.GetValue(), 2);
        EXPECT_EQ(typed.GetText(), text);
        EXPECT_FALSE(typed.IsValid());
    }
}

TEST(Quantity, MultiplyAndNotSetValues)
{
    CQuantity half(std::string("1/2"));
    half.Multiply(2);
    EXPECT_EQ(half.GetValue(), 1);
    EXPECT_FALSE(half.HasText());
    EXPECT_EQ(half.GetText(), "1");

    CQuantity unset;
    unset.Multiply(2);
    EXPECT_EQ(unset.GetValue(), -1);
    EXPECT_FALSE(unset.IsSet());

    EXPECT_FALSE(CQuantity(-2.0).IsSet());
    EXPECT_FALSE(CQuantity(-2.0).IsValid());
    EXPECT_TRUE(CQuantity(0.0).IsSet());
    CQuantity cleared(std::string("3/4"));
    cleared.SetEmpty();
    EXPECT_FALSE(cleared.HasText());
    EXPECT_FALSE(cleared.IsSet());
}

class MeasuredQuantityTest : public ::testing::Test
{
protected:
    MeasuredQuantityTest()
    {
        GetApplicationServices().SetMeasureLookup([this](int key) {
            const auto it = measures.find(key);
            return it == measures.end() ? CMeasureInfo() : it->second;
        });
    }

    CServicesScope scope;
    std::map<int, CMeasureInfo> measures{
        {1, CMeasureInfo(1, CMeasureInfo::kWeight, 1, "gram", "g")},
        {6, CMeasureInfo(6, CMeasureInfo::kWeight, 28.35, "ounce", "oz")},
        {8, CMeasureInfo(8, CMeasureInfo::kVolume, 240, "cup", "c")},
        {9, CMeasureInfo(9, CMeasureInfo::kVolume, 15, "tablespoon", "tbsp")},
        {31, CMeasureInfo(31, CMeasureInfo::kOther, 1, "serving", "svg")},
        {40, CMeasureInfo(40, CMeasureInfo::kWeight, 0, "broken", "")},
    };
};

TEST_F(MeasuredQuantityTest, GramsAndConversions)
{
    EXPECT_DOUBLE_EQ(CMeasuredQuantity(2, 6).GetGrams(), 56.7);
    EXPECT_EQ(CMeasuredQuantity(2, 8).GetGrams(), -1);
    EXPECT_EQ(CMeasuredQuantity(2, 31).GetGrams(), -1);
    EXPECT_EQ(CMeasuredQuantity(-1, 6).GetGrams(), -1);

    EXPECT_DOUBLE_EQ(CMeasuredQuantity(1, 8).ConvertTo(9), 16);
    EXPECT_DOUBLE_EQ(CMeasuredQuantity(2, 6).ConvertTo(1), 56.7);
    EXPECT_EQ(CMeasuredQuantity(1, 8).ConvertTo(1), 0);
    EXPECT_EQ(CMeasuredQuantity(1, 31).ConvertTo(31), 0);
    EXPECT_EQ(CMeasuredQuantity(1, 6).ConvertTo(40), 0);
    EXPECT_EQ(CMeasuredQuantity(-1, 6).ConvertTo(1), -1);
}

TEST_F(MeasuredQuantityTest, MeasureLookupValidityAndReset)
{
    CMeasuredQuantity amount(CQuantity(std::string("1 1/2")), 8);
    EXPECT_TRUE(amount.IsValid());
    EXPECT_TRUE(amount.IsSet());
    EXPECT_EQ(amount.GetMeasureKey(), 8);
    EXPECT_EQ(amount.GetMeasureType(), CMeasureInfo::kVolume);
    EXPECT_EQ(amount.GetConversionFactor(), 240);
    EXPECT_EQ(amount.GetMeasureInfo().GetName(), "cup");
    EXPECT_EQ(amount.GetQuantityText(), "1 1/2");

    const CMeasuredQuantity copy = amount;
    amount.Set(3, 0);
    EXPECT_EQ(amount.GetMeasureKey(), 0);
    EXPECT_EQ(amount.GetConversionFactor(), -1);
    EXPECT_FALSE(amount.IsValid());
    EXPECT_FALSE(amount.IsSet());
    EXPECT_EQ(copy.GetQuantityText(), "1 1/2");

    // A key the measure table lacks gives the default record.
    amount.Set(3, 77);
    EXPECT_EQ(amount.GetMeasureKey(), 0);
    EXPECT_FALSE(amount.IsValid());

    CMeasuredQuantity scaled(2, 1);
    EXPECT_TRUE(scaled.ScaleQuantity(1.5));
    EXPECT_EQ(scaled.GetQuantityValue(), 3);
    EXPECT_TRUE(scaled.ScaleQuantity(-4));
    EXPECT_EQ(scaled.GetQuantityValue(), 3);
    EXPECT_FALSE(CMeasuredQuantity(2, 40).IsValid());

    scaled.Reset();
    EXPECT_EQ(scaled.GetQuantityValue(), -1);
    EXPECT_EQ(scaled.GetMeasureKey(), 0);
    EXPECT_FALSE(scaled.IsSet());

    CMeasuredQuantity assigned;
    assigned.Assign(copy);
    EXPECT_EQ(assigned.GetMeasureKey(), 8);
    EXPECT_TRUE(assigned.GetQuantity().HasText());
}

TEST_F(MeasuredQuantityTest, DumpWritesQuantityAndMeasure)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CMeasuredQuantity(2.345, 6).Dump(file);
    std::rewind(file);
    char text[64] = {};
    ASSERT_NE(std::fgets(text, sizeof text, file), nullptr);
    std::fclose(file);
    EXPECT_STREQ(text, "Quantity: 2.35 Measure: 6");
}

TEST_F(MeasuredQuantityTest, NutrientFormatOptionCarriesTheRequest)
{
    CNutrientFormatOption serving(1, 31, 6, 1);
    EXPECT_EQ(serving.GetFlags(), 6);
    EXPECT_EQ(serving.GetValueSource(), 1);
    EXPECT_FALSE(serving.IsStoredValue());
    EXPECT_FALSE(serving.Incomplete);
    EXPECT_EQ(serving.GetAmount().GetMeasureKey(), 31);
    EXPECT_EQ(serving.GetAmount().GetQuantityValue(), 1);

    CNutrientFormatOption request(CMeasuredQuantity(100, 1), CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kComputedOnly);
    request.SetStoredValue(true);
    request.SetFlags(CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses);
    request.SetValueSource(CNutrientFormatOption::kStoredOnly);
    request.SetAmount(2, 8);
    const CNutrientFormatOption copy = request;
    EXPECT_TRUE(copy.IsStoredValue());
    EXPECT_EQ(copy.GetFlags(), 6);
    EXPECT_EQ(copy.GetValueSource(), 2);
    EXPECT_EQ(copy.GetAmount().GetMeasureKey(), 8);
    EXPECT_EQ(copy.GetAmount().GetQuantityValue(), 2);
}

TEST(MeasureInfo, ValidityAndGroups)
{
    EXPECT_FALSE(CMeasureInfo().HasKey());
    EXPECT_FALSE(CMeasureInfo().IsValid());
    EXPECT_FALSE(CMeasureInfo(6, 1, 0, "", "").IsValid());
    EXPECT_TRUE(CMeasureInfo(6, 1, 1, "", "").IsValid());
    EXPECT_TRUE(CMeasureInfo(1, 2, 240, "", "").IsValid());
    EXPECT_EQ(CMeasureInfo(15, 1, 1, "", "").GetMeasureGroup(), 0);
    EXPECT_EQ(CMeasureInfo(17, 1, 1, "", "").GetMeasureGroup(), 1);
    for (int key : {4, 5, 18, 31}) {
        EXPECT_EQ(CMeasureInfo(key, 1, 1, "", "").GetMeasureGroup(), -1);
    }
    CMeasureInfo info(6, 1, 28.35, "ounce", "oz");
    info.Clear();
    EXPECT_EQ(info.GetKey(), 0);
    EXPECT_EQ(info.GetConversionFactor(), -1);
    EXPECT_EQ(info.GetName(), "");
}

} // namespace
