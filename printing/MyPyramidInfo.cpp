#include "printing/MyPyramidInfo.h"

#include <array>

namespace {

constexpr std::array<double, 11> kUpperBounds{1100, 1300, 1500, 1700, 1900, 2100,
                                              2300, 2500, 2700, 2900, 3100};

// The published patterns name each level by its own calories (1000 + 200 per
// step), so the ninth and tenth read 2800 and 3000.
constexpr std::array<const char*, 12> kNames{
    "1000 Calories Pattern", "1200 Calories Pattern", "1400 Calories Pattern", "1600 Calories Pattern",
    "1800 Calories Pattern", "2000 Calories Pattern", "2200 Calories Pattern", "2400 Calories Pattern",
    "2600 Calories Pattern", "2800 Calories Pattern", "3000 Calories Pattern", "3200 Calories Pattern"};

// The USDA Food Patterns of the Dietary Guidelines for Americans 2010
// (Appendix 7, "USDA Food Patterns"), one column per calorie level from 1000
// to 3200. Daily amounts: grains and protein foods in ounce equivalents,
// vegetables, fruits and dairy in cup equivalents.
constexpr double kAmounts[5][12] = {
    {3, 4, 5, 5, 6, 6, 7, 8, 9, 10, 10, 10},          // grains
    {1, 1.5, 1.5, 2, 2.5, 2.5, 3, 3, 3.5, 3.5, 4, 4}, // vegetables
    {1, 1, 1.5, 1.5, 1.5, 2, 2, 2, 2, 2.5, 2.5, 2.5}, // fruits
    {2, 2.5, 2.5, 3, 3, 3, 3, 3, 3, 3, 3, 3},         // dairy
    {2, 3, 4, 5, 5, 5.5, 6, 6.5, 6.5, 7, 7, 7},       // protein foods
};

// The same table's vegetable subgroups, in cup equivalents a week; each
// column adds up to seven times the day's vegetables.
constexpr double kWeeklyVegetables[5][12] = {
    {0.5, 1, 1, 1.5, 1.5, 1.5, 2, 2, 2.5, 2.5, 2.5, 2.5}, // dark green
    {2.5, 3, 3, 4, 5.5, 5.5, 6, 6, 7, 7, 7.5, 7.5},       // red and orange
    {0.5, 0.5, 0.5, 1, 1.5, 1.5, 2, 2, 2.5, 2.5, 3, 3},   // beans and peas
    {2, 3.5, 3.5, 4, 5, 5, 6, 6, 7, 7, 8, 8},             // starchy
    {1.5, 2.5, 2.5, 3.5, 4, 4, 5, 5, 5.5, 5.5, 7, 7},     // other
};

} // namespace

int CMyPyramidInfo::GetCaloriePattern(double calorieLevel, std::string& name)
{
    int index = static_cast<int>(kUpperBounds.size());
    for (std::size_t i = 0; i < kUpperBounds.size(); ++i) {
        if (calorieLevel < kUpperBounds[i]) {
            index = static_cast<int>(i);
            break;
        }
    }
    name = kNames[static_cast<std::size_t>(index)];
    return index;
}

double CMyPyramidInfo::GetPatternAmount(int groupId, int patternIndex)
{
    if (groupId < 1 || groupId > 5 || patternIndex < 0 || patternIndex > 11)
        return 0.0;
    return kAmounts[groupId - 1][patternIndex];
}

double CMyPyramidInfo::GetWeeklyVegetableAmount(int subgroup, int patternIndex)
{
    if (subgroup < 0 || subgroup > 4 || patternIndex < 0 || patternIndex > 11)
        return -1;
    return kWeeklyVegetables[subgroup][patternIndex];
}
