#pragma once
// The food intake patterns by calorie level: twelve levels from 1000 to 3200
// calories, each with the daily amounts of the five food groups (1 grains and
// 5 protein foods in ounce equivalents, 2 vegetables, 3 fruits and 4 dairy in
// cup equivalents).

#include <string>

class CMyPyramidInfo
{
public:
    // Said for a food group whose amount no food gives (USDA SR28 foods carry
    // none), so that a missing amount never reads as a measured zero.
    static constexpr const char* kNoGroupData = "No group data";

    virtual ~CMyPyramidInfo() = default;

    // The pattern index (0 to 11) of a calorie level, its name in name. A
    // level on a bound belongs to the higher pattern.
    static int GetCaloriePattern(double calorieLevel, std::string& name);
    // The daily amount of a food group (1 to 5) in a pattern (0 to 11); 0
    // outside these.
    static double GetPatternAmount(int groupId, int patternIndex);
    // The weekly cup equivalents of a vegetable subgroup (0 dark green, 1 red
    // and orange, 2 beans and peas, 3 starchy, 4 other) in a pattern; -1
    // outside these.
    static double GetWeeklyVegetableAmount(int subgroup, int patternIndex);
};
