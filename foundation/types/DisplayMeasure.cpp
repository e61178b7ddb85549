#include "foundation/types/DisplayMeasure.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/FractionText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/MeasureInfo.h"

namespace {

constexpr int kTeaspoon = 1;
constexpr int kMillilitre = 11;
constexpr int kLitre = 12;
constexpr int kGallon = 13;
constexpr int kOunce = 6;
constexpr int kPound = 7;
constexpr int kMicrogram = 17;
constexpr int kKilogram = 9;

// The customary tables are built from a short list of friendly amounts and
// these ratios between the measures: 1 tbsp (2) = 3 tsp (1), 1 cup (3) = 48 tsp,
// 1 qt (15) = 192 tsp, 1 gal (13) = 768 tsp; 1 lb (7) = 16 oz (6).
//
// Volume, in teaspoons and upwards: teaspoons from 0 to 2 3/4 in eighths,
// quarters and thirds (never 7/8), then 1 tbsp; teaspoons from 3 1/4 to 8 3/4
// in quarters and thirds (thirds up to 6 1/3), 4 1/2, 6 and 7 1/2 tsp being
// written as 1 1/2, 2 and 2 1/2 tbsp; tablespoons from 3 to 15 (quarters to 5,
// halves to 9 1/2, then 11 1/2, 13, 14, 15) with 1/4, 1/3, 1/2, 2/3 and 3/4 cup
// in their places among them (for 4, 8 and 12 tbsp); cups from 1 to 9 1/2
// (eighths only at 1 1/8 and 2 1/8, quarters and thirds to 4, quarters to 5,
// halves above); quarts from 2 1/2 by quarters to 8, then 8 1/2, 9 1/2 and 11,
// with 1, 2, 2 1/4, 2 1/2 and 3 gal in place of 4, 8, 9, 10 and 12 qt;
// gallons from 3 1/4 to 6 by quarters and to 16 by halves.
//
// Weight, in ounces and upwards: ounces from 0 to 1 1/8 in eighths (never
// 7/8), quarters to 8 3/4, halves to 15 1/2; 1 lb; ounces from 16 1/2 to
// 31 1/2 by halves, with 1 1/4, 1 1/2 and 1 3/4 lb in place of 20, 24 and
// 28 oz; pounds from 2 in eighths to 3 1/8, quarters to 6, halves to 16.
//
// Each row's bound lies halfway (in the base measure) between its own amount
// and the next row's, the exact binary midpoint rounded to three decimals
// with halves up, so an amount goes to the nearest friendly amount and a tie
// to the smaller one. The last row's bound lies halfway to one more unit of
// its measure (17 gal, 17 lb). Thirds are written 0.333 and 0.666 (0.667 for
// the thirds of a cup among the tablespoons); the fraction text reads either
// as a third.
constexpr CDisplayMeasureRow kCustomaryVolume[] = {
    {0.063, 0, 1},       {0.188, 0.125, 1},   {0.291, 0.25, 1},    {0.354, 0.333, 1},   {0.438, 0.375, 1},
    {0.563, 0.5, 1},     {0.645, 0.625, 1},   {0.708, 0.666, 1},   {0.875, 0.75, 1},    {1.063, 1, 1},
    {1.188, 1.125, 1},   {1.292, 1.25, 1},    {1.354, 1.333, 1},   {1.438, 1.375, 1},   {1.563, 1.5, 1},
    {1.645, 1.625, 1},   {1.708, 1.666, 1},   {1.875, 1.75, 1},    {2.125, 2, 1},       {2.292, 2.25, 1},
    {2.417, 2.333, 1},   {2.583, 2.5, 1},     {2.708, 2.666, 1},   {2.875, 2.75, 1},    {3.125, 1, 2},
    {3.292, 3.25, 1},    {3.417, 3.333, 1},   {3.583, 3.5, 1},     {3.708, 3.666, 1},   {3.875, 3.75, 1},
    {4.125, 4, 1},       {4.292, 4.25, 1},    {4.417, 4.333, 1},   {4.583, 1.5, 2},     {4.708, 4.666, 1},
    {4.875, 4.75, 1},    {5.125, 5, 1},       {5.292, 5.25, 1},    {5.417, 5.333, 1},   {5.583, 5.5, 1},
    {5.708, 5.666, 1},   {5.875, 5.75, 1},    {6.125, 2, 2},       {6.292, 6.25, 1},    {6.417, 6.333, 1},
    {6.625, 6.5, 1},     {6.875, 6.75, 1},    {7.125, 7, 1},       {7.375, 7.25, 1},    {7.625, 2.5, 2},
    {7.875, 7.75, 1},    {8.125, 8, 1},       {8.375, 8.25, 1},    {8.625, 8.5, 1},     {8.875, 8.75, 1},
    {9.375, 3, 2},       {10.125, 3.25, 2},   {10.875, 3.5, 2},    {11.625, 3.75, 2},   {12.375, 0.25, 3},
    {13.125, 4.25, 2},   {13.875, 4.5, 2},    {14.625, 4.75, 2},   {15.492, 5.0, 2},    {16.242, 0.333, 3},
    {17.25, 5.5, 2},     {18.75, 6.0, 2},     {20.25, 6.5, 2},     {21.75, 7.0, 2},     {23.25, 7.5, 2},
    {24.75, 0.5, 3},     {26.25, 8.5, 2},     {27.75, 9.0, 2},     {30.258, 9.5, 2},    {33.258, 0.667, 3},
    {35.25, 11.5, 2},    {37.5, 0.75, 3},     {40.5, 13, 2},       {43.5, 14, 2},       {46.5, 15, 2},
    {51, 1, 3},          {57, 1.125, 3},      {61.992, 1.25, 3},   {67.992, 1.333, 3},  {75.984, 1.5, 3},
    {81.984, 1.666, 3},  {90, 1.75, 3},       {99, 2, 3},          {105, 2.125, 3},     {109.992, 2.25, 3},
    {115.992, 2.333, 3}, {123.984, 2.5, 3},   {129.984, 2.666, 3}, {138, 2.75, 3},      {150, 3, 3},
    {157.992, 3.25, 3},  {163.992, 3.333, 3}, {171.984, 3.5, 3},   {177.984, 3.666, 3}, {186, 3.75, 3},
    {198, 4, 3},         {210, 4.25, 3},      {222, 4.5, 3},       {234, 4.75, 3},      {252, 5, 3},
    {276, 5.5, 3},       {300, 6.0, 3},       {324, 6.5, 3},       {348, 7.0, 3},       {372, 7.5, 3},
    {396, 8.0, 3},       {420, 8.5, 3},       {444, 9.0, 3},       {468, 9.5, 3},       {504, 2.5, 15},
    {552, 2.75, 15},     {600, 3.0, 15},      {648, 3.25, 15},     {696, 3.5, 15},      {744, 3.75, 15},
    {792, 1, 13},        {840, 4.25, 15},     {888, 4.5, 15},      {936, 4.75, 15},     {984, 5.0, 15},
    {1032, 5.25, 15},    {1080, 5.5, 15},     {1128, 5.75, 15},    {1176, 6.0, 15},     {1224, 6.25, 15},
    {1272, 6.5, 15},     {1320, 6.75, 15},    {1368, 7.0, 15},     {1416, 7.25, 15},    {1464, 7.5, 15},
    {1512, 7.75, 15},    {1584, 2, 13},       {1680, 8.5, 15},     {1776, 2.25, 13},    {1872, 9.5, 15},
    {2016, 2.5, 13},     {2208, 11.0, 15},    {2400, 3, 13},       {2592, 3.25, 13},    {2784, 3.5, 13},
    {2976, 3.75, 13},    {3168, 4.0, 13},     {3360, 4.25, 13},    {3552, 4.5, 13},     {3744, 4.75, 13},
    {3936, 5.0, 13},     {4128, 5.25, 13},    {4320, 5.5, 13},     {4512, 5.75, 13},    {4800, 6.0, 13},
    {5184, 6.5, 13},     {5568, 7.0, 13},     {5952, 7.5, 13},     {6336, 8.0, 13},     {6720, 8.5, 13},
    {7104, 9.0, 13},     {7488, 9.5, 13},     {7872, 10.0, 13},    {8256, 10.5, 13},    {8640, 11.0, 13},
    {9024, 11.5, 13},    {9408, 12.0, 13},    {9792, 12.5, 13},    {10176, 13.0, 13},   {10560, 13.5, 13},
    {10944, 14.0, 13},   {11328, 14.5, 13},   {11712, 15.0, 13},   {12096, 15.5, 13},   {12672, 16.0, 13},
};

constexpr CDisplayMeasureRow kMetricVolume[] = {{1000, 1, kMillilitre}};

constexpr CDisplayMeasureRow kCustomaryWeight[] = {
    {0.063, 0, 6},     {0.188, 0.125, 6}, {0.313, 0.25, 6}, {0.438, 0.375, 6}, {0.563, 0.5, 6},
    {0.688, 0.625, 6}, {0.875, 0.75, 6},  {1.063, 1, 6},    {1.188, 1.125, 6}, {1.375, 1.25, 6},
    {1.625, 1.5, 6},   {1.875, 1.75, 6},  {2.125, 2.0, 6},  {2.375, 2.25, 6},  {2.625, 2.5, 6},
    {2.875, 2.75, 6},  {3.125, 3.0, 6},   {3.375, 3.25, 6}, {3.625, 3.5, 6},   {3.875, 3.75, 6},
    {4.125, 4.0, 6},   {4.375, 4.25, 6},  {4.625, 4.5, 6},  {4.875, 4.75, 6},  {5.125, 5.0, 6},
    {5.375, 5.25, 6},  {5.625, 5.5, 6},   {5.875, 5.75, 6}, {6.125, 6.0, 6},   {6.375, 6.25, 6},
    {6.625, 6.5, 6},   {6.875, 6.75, 6},  {7.125, 7.0, 6},  {7.375, 7.25, 6},  {7.625, 7.5, 6},
    {7.875, 7.75, 6},  {8.125, 8.0, 6},   {8.375, 8.25, 6}, {8.625, 8.5, 6},   {8.875, 8.75, 6},
    {9.25, 9, 6},      {9.75, 9.5, 6},    {10.25, 10.0, 6}, {10.75, 10.5, 6},  {11.25, 11.0, 6},
    {11.75, 11.5, 6},  {12.25, 12.0, 6},  {12.75, 12.5, 6}, {13.25, 13.0, 6},  {13.75, 13.5, 6},
    {14.25, 14.0, 6},  {14.75, 14.5, 6},  {15.25, 15.0, 6}, {15.75, 15.5, 6},  {16.25, 1, 7},
    {16.75, 16.5, 6},  {17.25, 17.0, 6},  {17.75, 17.5, 6}, {18.25, 18.0, 6},  {18.75, 18.5, 6},
    {19.25, 19.0, 6},  {19.75, 19.5, 6},  {20.25, 1.25, 7}, {20.75, 20.5, 6},  {21.25, 21.0, 6},
    {21.75, 21.5, 6},  {22.25, 22.0, 6},  {22.75, 22.5, 6}, {23.25, 23.0, 6},  {23.75, 23.5, 6},
    {24.25, 1.5, 7},   {24.75, 24.5, 6},  {25.25, 25.0, 6}, {25.75, 25.5, 6},  {26.25, 26.0, 6},
    {26.75, 26.5, 6},  {27.25, 27.0, 6},  {27.75, 27.5, 6}, {28.25, 1.75, 7},  {28.75, 28.5, 6},
    {29.25, 29.0, 6},  {29.75, 29.5, 6},  {30.25, 30.0, 6}, {30.75, 30.5, 6},  {31.25, 31.0, 6},
    {31.75, 31.5, 6},  {33, 2, 7},        {35, 2.125, 7},   {37, 2.25, 7},     {39, 2.375, 7},
    {41, 2.5, 7},      {43, 2.625, 7},    {45, 2.75, 7},    {47, 2.875, 7},    {49, 3.0, 7},
    {51, 3.125, 7},    {54, 3.25, 7},     {58, 3.5, 7},     {62, 3.75, 7},     {66, 4.0, 7},
    {70, 4.25, 7},     {74, 4.5, 7},      {78, 4.75, 7},    {82, 5.0, 7},      {86, 5.25, 7},
    {90, 5.5, 7},      {94, 5.75, 7},     {100, 6.0, 7},    {108, 6.5, 7},     {116, 7.0, 7},
    {124, 7.5, 7},     {132, 8.0, 7},     {140, 8.5, 7},    {148, 9.0, 7},     {156, 9.5, 7},
    {164, 10.0, 7},    {172, 10.5, 7},    {180, 11.0, 7},   {188, 11.5, 7},    {196, 12.0, 7},
    {204, 12.5, 7},    {212, 13.0, 7},    {220, 13.5, 7},   {228, 14.0, 7},    {236, 14.5, 7},
    {244, 15.0, 7},    {252, 15.5, 7},    {264, 16.0, 7},
};

constexpr CDisplayMeasureRow kMetricWeight[] = {
    {999, 1, 17},
    {999999, 1000, 16},
    {999999999, 1000000, 8},
};

double FactorOf(int measureKey)
{
    return GetApplicationServices().GetMeasureInfo(measureKey).GetConversionFactor();
}

std::string NumberTextOf(double amount)
{
    std::string text;
    FormatNumber(text, amount, kPrecisionShort, "");
    return text;
}

std::string FractionOrNumberTextOf(double amount)
{
    std::string text;
    if (FormatFraction(text, amount))
        return text;
    return NumberTextOf(amount);
}

// A count of a measure that is neither weight nor volume: eighths below 4,
// quarters below 8, halves below 32, wholes above.
double RoundCount(double amount)
{
    double step = 1;
    if (amount < 4)
        step = 0.125;
    else if (amount < 8)
        step = 0.25;
    else if (amount < 32)
        step = 0.5;
    return RoundToMultiple(amount, step);
}

} // namespace

std::span<const CDisplayMeasureRow> CustomaryVolumeDisplayRows()
{
    return kCustomaryVolume;
}

std::span<const CDisplayMeasureRow> MetricVolumeDisplayRows()
{
    return kMetricVolume;
}

std::span<const CDisplayMeasureRow> CustomaryWeightDisplayRows()
{
    return kCustomaryWeight;
}

std::span<const CDisplayMeasureRow> MetricWeightDisplayRows()
{
    return kMetricWeight;
}

bool ConvertToDisplayMeasure(std::string& text, double& amount, int& measureKey)
{
    const CMeasureInfo measure = GetApplicationServices().GetMeasureInfo(measureKey);
    if (measure.GetType() == CMeasureInfo::kOther) {
        amount = RoundCount(amount);
        if (amount < 0) {
            text.clear();
            return false;
        }
        text = FractionOrNumberTextOf(amount);
        return true;
    }

    const int group = measure.GetMeasureGroup();
    const bool volume = measure.GetType() == CMeasureInfo::kVolume;
    const bool weight = measure.GetType() == CMeasureInfo::kWeight;
    const bool customary = group == 0;
    int baseKey = 0;
    int largestKey = 0;
    std::span<const CDisplayMeasureRow> rows;
    if (volume && group >= 0) {
        baseKey = customary ? kTeaspoon : kMillilitre;
        largestKey = customary ? kGallon : kLitre;
        rows = customary ? CustomaryVolumeDisplayRows() : MetricVolumeDisplayRows();
    } else if (weight && group >= 0) {
        baseKey = customary ? kOunce : kMicrogram;
        largestKey = customary ? kPound : kKilogram;
        rows = customary ? CustomaryWeightDisplayRows() : MetricWeightDisplayRows();
    }
    const double factor = measure.GetConversionFactor();
    const double baseFactor = baseKey > 0 ? FactorOf(baseKey) : -1;
    const double largestFactor = largestKey > 0 ? FactorOf(largestKey) : -1;
    // Without a table, or without the factors to reach it, the amount stays
    // as it is: the quantity must never be lost.
    if (rows.empty() || !(factor > 0) || !(baseFactor > 0) || !(largestFactor > 0) || amount < 0) {
        text = NumberTextOf(amount);
        return false;
    }

    double a = amount * factor / baseFactor;
    int k = baseKey;
    if (customary)
        a = RoundToDecimals(a, 2);
    if (a >= rows.front().bound) {
        bool found = false;
        for (const CDisplayMeasureRow& row : rows) {
            if (row.bound >= a) {
                a = customary ? row.value : a / row.value;
                k = row.measureKey;
                found = true;
                break;
            }
        }
        if (!found) {
            a = a * baseFactor / largestFactor;
            k = largestKey;
        }
    }
    a = RoundToDecimals(a, 2);
    amount = a;
    measureKey = k;
    text = customary ? FractionOrNumberTextOf(a) : NumberTextOf(a);
    return true;
}
