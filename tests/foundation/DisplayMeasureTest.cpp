#include "foundation/types/DisplayMeasure.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/MeasureInfo.h"
#include "foundation/types/MeasuredQuantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The shipped measures that take part in the display form (factors in grams
// and millilitres), a piece as a counted measure, and a volume measure of
// neither measure system.
std::vector<CMeasureInfo> DisplayMeasureTable()
{
    return {
        CMeasureInfo(1, CMeasureInfo::kVolume, 4.92892159375, "teaspoon", "tsp"),
        CMeasureInfo(2, CMeasureInfo::kVolume, 14.78676478125, "tablespoon", "tbsp"),
        CMeasureInfo(3, CMeasureInfo::kVolume, 236.5882365, "cup", "cup"),
        CMeasureInfo(10, CMeasureInfo::kVolume, 29.5735295625, "fluid ounce", "fl oz"),
        CMeasureInfo(14, CMeasureInfo::kVolume, 473.176473, "pint", "pt"),
        CMeasureInfo(15, CMeasureInfo::kVolume, 946.352946, "quart", "qt"),
        CMeasureInfo(13, CMeasureInfo::kVolume, 3785.411784, "gallon", "gal"),
        CMeasureInfo(11, CMeasureInfo::kVolume, 1, "milliliter", "mL"),
        CMeasureInfo(12, CMeasureInfo::kVolume, 1000, "liter", "L"),
        CMeasureInfo(6, CMeasureInfo::kWeight, 28.349523125, "ounce", "oz"),
        CMeasureInfo(7, CMeasureInfo::kWeight, 453.59237, "pound", "lb"),
        CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g"),
        CMeasureInfo(9, CMeasureInfo::kWeight, 1000, "kilogram", "kg"),
        CMeasureInfo(16, CMeasureInfo::kWeight, 0.001, "milligram", "mg"),
        CMeasureInfo(17, CMeasureInfo::kWeight, 0.000001, "microgram", "mcg"),
        CMeasureInfo(20, CMeasureInfo::kOther, 1, "piece", "pc"),
        CMeasureInfo(40, CMeasureInfo::kVolume, 5, "dessert spoon", "dsp"),
    };
}

class DisplayMeasureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetApplicationServices().SetMeasureLookup([](int key) {
            for (const CMeasureInfo& measure : DisplayMeasureTable())
                if (measure.GetKey() == key)
                    return measure;
            return CMeasureInfo();
        });
    }
    void TearDown() override { GetApplicationServices().SetMeasureLookup({}); }
};

// The customary measures' sizes in the table's base measure.
double InBaseMeasure(const CDisplayMeasureRow& row)
{
    static const std::map<int, double> ratio = {{1, 1},    {2, 3}, {3, 48}, {15, 192},
                                                {13, 768}, {6, 1}, {7, 16}};
    return row.value * ratio.at(row.measureKey);
}

TEST_F(DisplayMeasureTest, CustomaryTablesHoldTheirRowsInOrder)
{
    const struct
    {
        std::span<const CDisplayMeasureRow> rows;
        std::size_t count;
        std::vector<CDisplayMeasureRow> printed;
    } tables[] = {
        {CustomaryVolumeDisplayRows(),
         175,
         {{0.063, 0, 1},
          {0.188, 0.125, 1},
          {0.291, 0.25, 1},
          {0.354, 0.333, 1},
          {1.063, 1, 1},
          {2.875, 2.75, 1},
          {3.125, 1, 2},
          {4.583, 1.5, 2},
          {12.375, 0.25, 3},
          {51, 1, 3},
          {504, 2.5, 15},
          {792, 1, 13},
          {12672, 16, 13}}},
        {CustomaryWeightDisplayRows(),
         128,
         {{0.063, 0, 6},
          {0.188, 0.125, 6},
          {0.875, 0.75, 6},
          {1.063, 1, 6},
          {9.25, 9, 6},
          {16.25, 1, 7},
          {16.75, 16.5, 6},
          {20.25, 1.25, 7},
          {33, 2, 7},
          {51, 3.125, 7},
          {100, 6, 7},
          {264, 16, 7}}},
    };
    for (const auto& table : tables) {
        ASSERT_EQ(table.rows.size(), table.count);
        for (const CDisplayMeasureRow& printed : table.printed) {
            SCOPED_TRACE(printed.bound);
            bool found = false;
            for (const CDisplayMeasureRow& row : table.rows)
                found = found || (row.bound == printed.bound && row.value == printed.value &&
                                  row.measureKey == printed.measureKey);
            EXPECT_TRUE(found);
        }
        // Amounts and bounds rise, and each bound lies between its amount and
        // the next one, so that an amount goes to a neighbouring friendly amount.
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const double amount = InBaseMeasure(table.rows[i]);
            SCOPED_TRACE(i);
            EXPECT_GT(table.rows[i].bound, amount);
            if (i + 1 < table.rows.size()) {
                const double next = InBaseMeasure(table.rows[i + 1]);
                EXPECT_LT(amount, next);
                EXPECT_LT(table.rows[i].bound, table.rows[i + 1].bound);
                // Three decimals, halves up.
                EXPECT_LE(std::fabs(table.rows[i].bound - (amount + next) / 2), 0.0005 + 1e-12);
            }
        }
    }
}

TEST_F(DisplayMeasureTest, AmountsBecomeFriendlyAmounts)
{
    const struct
    {
        double amount;
        int measureKey;
        const char* text;
        double displayed;
        int displayedKey;
    } cases[] = {
        {3, 1, "1", 1, 2},              // 3 tsp is 1 tbsp
        {3.3, 1, "3 1/3", 3.33, 1},     // to the nearest friendly amount, as a fraction
        {0.05, 1, "0.05", 0.05, 1},     // below the first bound the amount stays
        {0.9, 1, "1", 1, 1},            // no seven-eighths step
        {12, 1, "1/4", 0.25, 3},        // a quarter cup in the tablespoons' range
        {1, 3, "1", 1, 3},              //
        {2, 15, "8", 8, 3},             // 2 qt are 8 cups
        {1, 10, "2", 2, 2},             // 1 fl oz is 2 tbsp
        {4, 15, "1", 1, 13},            // 4 qt are 1 gal
        {20, 13, "20", 20, 13},         // beyond the last row: gallons
        {500, 11, "500", 500, 11},      // metric volume stays in mL up to 1000
        {1500, 11, "1.5", 1.5, 12},     // and goes to litres above
        {1500, 17, "1.5", 1.5, 16},     // 1500 mcg are 1.5 mg
        {250, 8, "250", 250, 8},        // grams stay grams
        {2, 9, "2", 2, 9},              // beyond the last row: kilograms
        {20, 6, "1 1/4", 1.25, 7},      // 20 oz are 1 1/4 lb
        {0.9, 6, "1", 1, 6},            //
        {40, 7, "40", 40, 7},           // beyond the last row: pounds
        {5.3, 20, "5 1/4", 5.25, 20},   // counted measures: quarters below 8
        {2.3, 20, "2 1/4", 2.25, 20},   // eighths below 4
        {7.9, 20, "8", 8, 20},          //
        {12.3, 20, "12 1/2", 12.5, 20}, // halves below 32
        {33.4, 20, "33", 33, 20},       // wholes from 32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " of " << c.measureKey);
        std::string text;
        double amount = c.amount;
        int measureKey = c.measureKey;
        EXPECT_TRUE(ConvertToDisplayMeasure(text, amount, measureKey));
        EXPECT_EQ(text, c.text);
        EXPECT_NEAR(amount, c.displayed, 1e-9);
        EXPECT_EQ(measureKey, c.displayedKey);
    }
}

TEST_F(DisplayMeasureTest, AmountsWithoutADisplayFormSurvive)
{
    const struct
    {
        double amount;
        int measureKey;
        const char* text;
    } cases[] = {
        {2.5, 40, "2.5"}, // a volume measure of neither system
        {2.5, 55, "2.5"}, // a measure the table lacks
        {-1, 1, ""},      // not set
        {-1, 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measureKey);
        std::string text = "x";
        double amount = c.amount;
        int measureKey = c.measureKey;
        EXPECT_FALSE(ConvertToDisplayMeasure(text, amount, measureKey));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(amount, c.amount);
        EXPECT_EQ(measureKey, c.measureKey);
    }
}

TEST_F(DisplayMeasureTest, NormalizeQuantityTextStoresTheDisplayForm)
{
    CMeasuredQuantity amount(3.3, 1);
    EXPECT_TRUE(amount.NormalizeQuantityText());
    EXPECT_EQ(amount.GetMeasureKey(), 1);
    EXPECT_EQ(amount.GetQuantityText(), "3 1/3");
    EXPECT_NEAR(amount.GetQuantityValue(), 10.0 / 3, 1e-9);

    amount.Set(1500, 11);
    EXPECT_TRUE(amount.NormalizeQuantityText());
    EXPECT_EQ(amount.GetMeasureKey(), 12);
    EXPECT_EQ(amount.GetMeasureInfo().GetAbbreviatedName(), "L");
    EXPECT_DOUBLE_EQ(amount.GetQuantityValue(), 1.5);

    // A measure without a display form keeps its quantity to the last digit.
    amount.Set(1234.5678, 40);
    EXPECT_TRUE(amount.NormalizeQuantityText());
    EXPECT_EQ(amount.GetMeasureKey(), 40);
    EXPECT_DOUBLE_EQ(amount.GetQuantityValue(), 1234.5678);

    amount.Set(-1, 1);
    EXPECT_FALSE(amount.NormalizeQuantityText());
    EXPECT_EQ(amount.GetQuantityValue(), -1);
}

} // namespace
