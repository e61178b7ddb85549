#include "persons/RecommendationsEAR.h"
#include "persons/PersonProfile.h"

#include <gtest/gtest.h>

namespace {

double EAR(double age, int gender, double kg, int key, bool proteinByWeight = true)
{
    CPersonProfile profile;
    profile.Set(-1, age, 165, kg, gender, 1, 0);
    profile.SetCalcProteinByWeight(proteinByWeight);
    return CRecommendationsEAR(profile).GetEAR(key);
}

TEST(RecommendationsEARTest, ProteinByBodyWeight)
{
    struct Case
    {
        const char* what;
        double age;
        int gender;
        double kg;
        bool byWeight;
        double grams;
    };
    const Case cases[] = {
        {"adult", 30, 0, 70, true, 46.2},
        {"adult, protein as a share of energy", 30, 0, 70, false, -1},
        {"lactating", 25, 3, 60, true, 63},
        {"pregnant", 25, 2, 60, true, 52.8},
        {"infant below 6 months", 0.25, 0, 6, true, -1},
        {"infant of 8 months", 8.0 / 12, 0, 9, true, 9.9},
        {"child of 2", 2, 1, 12, true, 10.56},
        {"child of 10", 10, 0, 32, true, 24.32},
        {"boy of 16", 16, 0, 61, true, 44.53},
        {"girl of 16", 16, 1, 54, true, 38.34},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EAR(c.age, c.gender, c.kg, 1, c.byWeight), c.grams, 1e-9) << c.what;

    CPersonProfile dieting;
    dieting.Set(-1, 30, 177, 90, 0, 1, 0);
    dieting.GetDesiredWeight().Set(70, 1);
    EXPECT_NEAR(CRecommendationsEAR(dieting).GetEAR(1), 46.2, 1e-9);
}

TEST(RecommendationsEARTest, VitaminsAndMineralsByLifeStage)
{
    struct Case
    {
        const char* what;
        double age;
        int gender;
        int key;
        double value;
    };
    const Case cases[] = {
        {"thiamin, child 2", 2, 0, 30, 0.4},
        {"thiamin, woman", 30, 1, 30, 0.9},
        {"thiamin, lactating", 30, 3, 30, 1.2},
        {"riboflavin, man", 40, 0, 31, 1.1},
        {"riboflavin, lactating", 30, 3, 31, 1.3},
        {"niacin, pregnant 25", 25, 2, 33, 14},
        {"niacin under key 32 has none", 25, 0, 32, -1},
        {"vitamin B6, woman 60", 60, 1, 34, 1.3},
        {"vitamin B6, pregnant", 30, 2, 34, 1.6},
        {"vitamin B12, child 6", 6, 1, 35, 1.0},
        {"vitamin B12, lactating", 30, 3, 35, 2.4},
        {"vitamin C, infant of 8 months", 0.7, 0, 37, -1},
        {"vitamin C, man", 30, 0, 37, 75},
        {"vitamin C, pregnant 17", 17, 2, 37, 66},
        {"vitamin C, lactating 30", 30, 3, 37, 100},
        {"vitamin C, pregnant 9 keeps the child value", 9, 2, 37, 39},
        {"vitamin D, pregnant 30", 30, 2, 39, 10},
        {"calcium, man 60", 60, 0, 47, 800},
        {"calcium, woman 60", 60, 1, 47, 1000},
        {"calcium, pregnant 16", 16, 2, 47, 1100},
        {"calcium, lactating 40", 40, 3, 47, 800},
        {"copper, man 30", 30, 0, 50, 0.685},
        {"copper, 60", 60, 1, 50, 0.7},
        {"copper, lactating 20", 20, 3, 50, 1.0},
        {"copper, pregnant 17", 17, 2, 50, 0.785},
        {"iodine, lactating", 30, 3, 52, 209},
        {"iron, infant of 8 months", 8.0 / 12, 1, 53, 6.9},
        {"iron, woman 30", 30, 1, 53, 8.1},
        {"iron, woman 60", 60, 1, 53, 5},
        {"iron, pregnant 30", 30, 2, 53, 22},
        {"iron, lactating 17", 17, 3, 53, 7},
        {"magnesium, pregnant 30", 30, 2, 54, 290},
        {"magnesium, pregnant 31", 31, 2, 54, 300},
        {"magnesium, lactating 17", 17, 3, 54, 300},
        {"magnesium, woman 40", 40, 1, 54, 265},
        {"molybdenum, lactating 17", 17, 3, 56, 35},
        {"molybdenum, lactating 30", 30, 3, 56, 36},
        {"phosphorus, pregnant 17", 17, 2, 57, 1055},
        {"phosphorus, pregnant 30", 30, 2, 57, 580},
        {"selenium, lactating", 30, 3, 59, 59},
        {"zinc, infant of 8 months", 8.0 / 12, 0, 61, 2.5},
        {"zinc, man", 30, 0, 61, 9.4},
        {"zinc, pregnant 17", 17, 2, 61, 10.0},
        {"zinc, lactating 30", 30, 3, 61, 10.4},
        {"vitamin E, lactating 25", 25, 3, 135, 16},
        {"folate, pregnant 25", 25, 2, 183, 520},
        {"folate under key 43 has none", 25, 2, 43, -1},
        {"vitamin A, man 18", 18, 0, 198, 630},
        {"vitamin A, man 19", 19, 0, 198, 625},
        {"vitamin A, lactating 17", 17, 3, 198, 885},
        {"vitamin A, unchosen gender", 30, 666, 198, -1},
        {"calcium, unchosen gender at 60 takes the not-male value", 60, 666, 47, 1000},
        {"energy has none", 30, 0, 0, -1},
        {"sodium has none", 30, 0, 60, -1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EAR(c.age, c.gender, 60, c.key), c.value, 1e-9) << c.what;
}

} // namespace
