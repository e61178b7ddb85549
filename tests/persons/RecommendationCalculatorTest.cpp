#include "persons/RecommendationCalculator.h"
#include "persons/LabelDailyValues.h"
#include "persons/PersonProfile.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

CPersonProfile MakeProfile(double age, int gender, double cm, double kg, int activity = 1)
{
    CPersonProfile profile;
    profile.Set(-1, age, cm, kg, gender, activity, 0);
    return profile;
}

double Recommend(const CPersonProfile& profile, int key)
{
    return CRecommendationCalculator(profile).GetRecommendation(key);
}

TEST(RecommendationCalculatorTest, AdultMaleWorkedCase)
{
    const CPersonProfile man = MakeProfile(30, 0, 177, 70);
    CRecommendationCalculator calculator(man);
    EXPECT_NEAR(calculator.GetEnergyRequirement(), 2672.46, 0.005);

    struct Case
    {
        int key;
        double value;
    };
    const Case cases[] = {
        {0, 2672.46}, {1, 56},     {2, 367.46},  {3, 37.41}, {17, 83.14},     {18, 26.72},    {19, 29.69},
        {20, 26.72},  {91, 2.672}, {92, 23.755}, {22, 300},  {129, 11181.57}, {1004, 748.29}, {1005, 240.52},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(calculator.GetRecommendation(c.key), c.value, 0.01) << c.key;
}

TEST(RecommendationCalculatorTest, EnergyRequirementByLifeStage)
{
    struct Case
    {
        const char* what;
        double age;
        int gender;
        double cm;
        double kg;
        int activity;
        double kcal;
    };
    const Case cases[] = {
        {"male of BMI 26 takes the overweight equation", 30, 0, 177, 26 * 1.77 * 1.77, 1, 2857.53},
        {"female 25", 25, 1, 163, 57, 0, 1898.15},
        {"pregnant: 60 kg plus 260", 25, 2, 163, 57, 0, 2186.23},
        {"lactating: 60 kg plus 330", 25, 3, 163, 57, 0, 2256.23},
        {"overweight female", 30, 1, 163, 70, 2, 2504.35},
        {"child of 24 months, male", 2, 0, 86, 12, 1, 988},
        {"child of 24 months, female", 2, 1, 86, 12, 1, 988},
        {"infant of 2 months", 2.0 / 12, 0, 58, 5, 1, 520},
        {"infant of 5 months", 5.0 / 12, 1, 64, 7, 1, 579},
        {"infant of 9 months", 0.75, 0, 71, 9, 1, 723},
        {"child of 35 months", 35.0 / 12, 0, 95, 14, 1, 1166},
        {"child of 36 months takes the boys' equation", 3, 0, 95, 14, 1, 1314.56},
        {"boy of 10", 10, 0, 140, 32, 2, 2163.94},
        {"overweight boy of 10", 10, 0, 140, 45, 1, 2180.88},
        {"girl of 6, unchosen activity counts as the most active", 6, 1, 115, 20, 4, 1958.10},
        {"overweight girl of 12", 12, 1, 150, 60, 0, 1847},
        {"unchosen gender from 36 months", 30, 666, 177, 70, 1, 0},
    };
    for (const auto& c : cases) {
        const CPersonProfile profile = MakeProfile(c.age, c.gender, c.cm, c.kg, c.activity);
        EXPECT_NEAR(CRecommendationCalculator(profile).GetEnergyRequirement(), c.kcal, 0.01) << c.what;
    }
}

TEST(RecommendationCalculatorTest, WeightPlanChangesEnergy)
{
    struct Case
    {
        const char* what;
        bool gain;
        double weeklyPounds;
        double currentPounds;
        double desiredPounds;
        double change;
    };
    const Case cases[] = {
        {"loss towards a lower weight", false, 1, 180, 160, -500},
        {"loss already below the goal", false, 1, 150, 160, 0},
        {"gain towards a higher weight", true, 2, 150, 160, 1000},
        {"gain already above the goal", true, 2, 180, 160, 0},
        {"no weekly amount", false, -1, 180, 160, 0},
    };
    for (const auto& c : cases) {
        CPersonProfile profile = MakeProfile(30, 0, 177, 70);
        profile.GetCurrentWeight().Set(c.currentPounds, 0);
        const double plain = CRecommendationCalculator(profile).GetEnergyRequirement();
        profile.SetGain(c.gain);
        profile.GetDesiredWeight().Set(c.desiredPounds, 0);
        if (c.weeklyPounds > 0) {
            ASSERT_TRUE(profile.GetGainLossWeight().Set(c.weeklyPounds, 0));
        }
        EXPECT_NEAR(CRecommendationCalculator(profile).GetEnergyRequirement() - plain, c.change, 1e-6)
            << c.what;
    }
}

TEST(RecommendationCalculatorTest, ProteinByWeightOrByEnergy)
{
    struct Case
    {
        const char* what;
        double age;
        int gender;
        double kg;
        double desiredKg;
        double grams;
    };
    const Case cases[] = {
        {"infant of 3 months", 0.25, 0, 6, -1, 9.12},
        {"infant of 8 months", 8.0 / 12, 1, 9, -1, 10.8},
        {"child of 2", 2, 0, 12, -1, 12.6},
        {"child of 10", 10, 1, 32, -1, 30.4},
        {"teenager", 16, 0, 61, -1, 51.85},
        {"adult, desired weight wins", 30, 0, 80, 70, 56},
        {"pregnant at 25: weight x 1.1 + 25", 25, 2, 57, -1, 87.7},
        {"lactating at 25: weight x 1.1 + 25", 25, 3, 57, 50, 87.7},
        {"pregnant at 9 keeps 1.1 per kg", 9, 2, 30, -1, 33},
        {"lactating at 9 keeps 1.3 per kg", 9, 3, 30, -1, 39},
        {"unchosen gender", 30, 666, 70, -1, -1},
    };
    for (const auto& c : cases) {
        CPersonProfile profile = MakeProfile(c.age, c.gender, 170, c.kg);
        if (c.desiredKg > 0)
            profile.GetDesiredWeight().Set(c.desiredKg, 1);
        EXPECT_NEAR(Recommend(profile, 1), c.grams, 1e-9) << c.what;
    }

    CPersonProfile byEnergy = MakeProfile(30, 0, 177, 70);
    byEnergy.SetCalcProteinByWeight(false);
    EXPECT_NEAR(Recommend(byEnergy, 1), 2672.459 * 17 / 100 / 4, 0.01);
    EXPECT_NEAR(CRecommendationCalculator(byEnergy).GetProtein(2000), 85, 1e-9);
    byEnergy.SetGender(2); // pregnancy changes protein only when it goes by weight
    EXPECT_NEAR(CRecommendationCalculator(byEnergy).GetProtein(2000), 85, 1e-9);
}

TEST(RecommendationCalculatorTest, OverridesDriveTheEnergyShares)
{
    const CPersonProfile man = MakeProfile(30, 0, 177, 70);
    CRecommendationCalculator calculator(man, 2000, 90);
    EXPECT_EQ(calculator.GetRecommendation(0), 2000);
    EXPECT_EQ(calculator.GetRecommendation(1), 90);
    EXPECT_NEAR(calculator.GetRecommendation(2), 275, 1e-9);
    EXPECT_NEAR(calculator.GetRecommendation(3), 28, 1e-9);
    EXPECT_NEAR(calculator.GetRecommendation(1004), 560, 1e-9);
    // The kilojoules stay with the estimated requirement.
    EXPECT_NEAR(calculator.GetRecommendation(129), 11181.57, 0.01);

    EXPECT_NEAR(calculator.GetCarbohydrate(1000), 137.5, 1e-9);
    EXPECT_NEAR(calculator.GetFiber(1000), 14, 1e-9);
    EXPECT_NEAR(calculator.GetFat(900), 28, 1e-9);
    EXPECT_NEAR(calculator.GetSaturatedFat(900), 9, 1e-9);
    EXPECT_NEAR(calculator.GetMonounsaturatedFat(900), 10, 1e-9);
    EXPECT_NEAR(calculator.GetPolyunsaturatedFat(900), 9, 1e-9);
    EXPECT_EQ(calculator.GetThiamin(5000), 1.2);
    EXPECT_EQ(calculator.GetRiboflavin(5000), 1.3);
    EXPECT_EQ(calculator.GetNiacin(5000), 16);
    EXPECT_EQ(calculator.GetVitaminB6(500), 1.3);
}

struct LifeStageCase
{
    const char* what;
    double age;
    int gender;
    int key;
    double value;
};

// Spot checks against the DRI tables, by nutrient and life stage, with the
// values where this program departs from them on purpose (chloride and sodium
// of 9 to 30 years).
TEST(RecommendationCalculatorTest, LifeStageTables)
{
    const LifeStageCase cases[] = {
        {"water, infant", 0.25, 0, 23, 700},
        {"water, woman", 40, 1, 23, 2700},
        {"water, pregnant", 25, 2, 23, 3000},
        {"water, lactating", 25, 3, 23, 3800},
        {"thiamin, 7-12 months", 0.75, 1, 30, 0.3},
        {"thiamin, girl 15", 15, 1, 30, 1.0},
        {"thiamin, pregnant", 30, 2, 30, 1.4},
        {"riboflavin, man", 50, 0, 31, 1.3},
        {"riboflavin, lactating", 30, 3, 31, 1.6},
        {"niacin, woman", 30, 1, 32, 14},
        {"niacin equivalents, man", 30, 0, 33, 16},
        {"niacin, unchosen gender takes the not-male value", 30, 666, 33, 14},
        {"niacin, lactating", 30, 3, 33, 17},
        {"vitamin B6, woman 60", 60, 1, 34, 1.5},
        {"vitamin B6, man 75", 75, 0, 34, 1.7},
        {"vitamin B6, pregnant", 30, 2, 34, 1.9},
        {"vitamin B12, child 5", 5, 0, 35, 1.2},
        {"vitamin B12, lactating", 30, 3, 35, 2.8},
        {"biotin, 9-13", 10, 1, 36, 20},
        {"biotin, lactating", 30, 3, 36, 35},
        {"vitamin C, child 2", 2, 0, 37, 15},
        {"vitamin C, man", 40, 0, 37, 90},
        {"vitamin C, pregnant 12 (from 10 years on)", 12, 2, 37, 80},
        {"vitamin C, pregnant 9 keeps the child value", 9, 2, 37, 45},
        {"vitamin C, pregnant 30", 30, 2, 37, 85},
        {"vitamin C, lactating 17", 17, 3, 37, 115},
        {"vitamin C, unchosen gender", 40, 666, 37, -1},
        {"vitamin D, infant", 0.5, 0, 39, 10},
        {"vitamin D, 70", 70, 1, 39, 15},
        {"vitamin D, 71+", 71, 1, 39, 20},
        {"vitamin D, pregnant 30", 30, 2, 39, 15},
        {"folate, teenager", 16, 0, 43, 400},
        {"folate DFE, pregnant", 30, 2, 183, 600},
        {"folate DFE, lactating", 30, 3, 183, 500},
        {"vitamin K, man", 30, 0, 44, 120},
        {"vitamin K, woman", 30, 1, 44, 90},
        {"pantothenic acid, lactating", 30, 3, 45, 7},
        {"calcium, 7-12 months", 0.75, 0, 47, 260},
        {"calcium, man 60", 60, 0, 47, 1000},
        {"calcium, woman 60", 60, 1, 47, 1200},
        {"calcium, pregnant 16", 16, 2, 47, 1300},
        {"chloride, 31-50", 40, 0, 48, 2300},
        {"chloride, 71+", 75, 1, 48, 1800},
        {"chloride, 14-18 (upper level)", 16, 0, 48, 3600},
        {"chloride, pregnant", 25, 2, 48, 2300},
        {"chromium, girl 12", 12, 1, 49, 21},
        {"chromium, pregnant 12 (table value)", 12, 2, 49, 29},
        {"chromium, lactating 25", 25, 3, 49, 45},
        {"chromium, woman 60", 60, 1, 49, 20},
        {"copper, 14-18", 16, 1, 50, 0.89},
        {"copper, lactating", 25, 3, 50, 1.3},
        {"fluoride, man", 30, 0, 51, 4},
        {"fluoride, woman", 30, 1, 51, 3},
        {"iodine, pregnant", 25, 2, 52, 220},
        {"iodine, lactating 12", 12, 3, 52, 290},
        {"iron, 7-12 months", 0.75, 1, 53, 11},
        {"iron, girl 15", 15, 1, 53, 15},
        {"iron, woman 30", 30, 1, 53, 18},
        {"iron, woman 55", 55, 1, 53, 8},
        {"iron, pregnant", 30, 2, 53, 27},
        {"iron, lactating 17", 17, 3, 53, 10},
        {"iron, lactating 20", 20, 3, 53, 9},
        {"magnesium, boy 15", 15, 0, 54, 410},
        {"magnesium, pregnant 16", 16, 2, 54, 400},
        {"magnesium, lactating 25", 25, 3, 54, 310},
        {"magnesium, pregnant 40", 40, 2, 54, 360},
        {"magnesium, woman 40", 40, 1, 54, 320},
        {"manganese, woman", 30, 1, 55, 1.8},
        {"manganese, lactating", 30, 3, 55, 2.6},
        {"molybdenum, man", 30, 0, 56, 45},
        {"molybdenum, pregnant", 30, 2, 56, 50},
        {"phosphorus, 9-13", 11, 0, 57, 1250},
        {"phosphorus, adult", 40, 1, 57, 700},
        {"potassium, lactating", 30, 3, 58, 5100},
        {"potassium, child 6", 6, 0, 58, 3800},
        {"selenium, pregnant", 30, 2, 59, 60},
        {"sodium, 51-70", 60, 0, 60, 1300},
        {"sodium, 9-13 (upper level)", 11, 1, 60, 2200},
        {"sodium, lactating", 30, 3, 60, 1500},
        {"zinc, woman", 30, 1, 61, 8},
        {"zinc, pregnant 17", 17, 2, 61, 12},
        {"zinc, lactating 30", 30, 3, 61, 12},
        {"linoleic acid, man 60", 60, 0, 83, 14},
        {"linoleic acid, pregnant", 30, 2, 83, 13},
        {"alpha-linolenic acid, lactating", 30, 3, 84, 1.3},
        {"alpha-linolenic acid, unchosen gender", 30, 666, 84, -1},
        {"choline, woman", 30, 1, 127, 425},
        {"choline, pregnant", 30, 2, 127, 450},
        {"vitamin E, infant", 0.25, 0, 135, 4},
        {"vitamin E, pregnant keeps the adult value", 30, 2, 135, 15},
        {"vitamin E, lactating", 30, 3, 135, 19},
        {"vitamin A, child 2", 2, 1, 198, 300},
        {"vitamin A, man", 30, 0, 198, 900},
        {"vitamin A, pregnant 17", 17, 2, 198, 750},
        {"vitamin A, lactating 30", 30, 3, 198, 1300},
        {"water, pregnant 9: no table value before 10 years", 9, 2, 23, -1},
        {"cholesterol below 11 years", 10, 0, 22, -1},
        {"omega-3 in the first year", 0.75, 0, 91, -1},
        {"omega-6 in the first year", 0.75, 0, 92, -1},
        {"vitamin A in IU", 30, 0, 25, -1},
        {"vitamin A RE", 30, 0, 26, -1},
        {"vitamin D in IU", 30, 0, 38, -1},
        {"vitamin E added", 30, 0, 40, -1},
        {"cost", 30, 0, 1000, -1},
    };
    for (const auto& c : cases) {
        const CPersonProfile profile = MakeProfile(c.age, c.gender, 165, 60);
        EXPECT_NEAR(Recommend(profile, c.key), c.value, 1e-9) << c.what;
    }
}

class LabelReferenceProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetLabelDailyValueLookup([](int set, int key) -> double {
            if (key == 17)
                return set == kLabelDVCanadaAdult ? 65 : set == kLabelDVUSAdult ? 65.5 : 99;
            if (key == 0)
                return -1; // the calories row carries no daily value
            return set * 1000 + key;
        });
    }
    void TearDown() override { SetLabelDailyValueLookup(std::move(m_previous)); }

    LabelDailyValueLookup m_previous;
};

TEST_F(LabelReferenceProfileTest, LabelProfilesAnswerFromTheirDailyValueSet)
{
    struct Case
    {
        int profileKey;
        double age;
        int gender;
        int key;
        double value;
    };
    const Case cases[] = {
        {4700, 35, 3, 17, 65}, // whatever the age or gender
        {4700, 2, 0, 17, 65},   {100, 45, 0, 17, 65.5},  {350, 0.5, 0, 37, 5037},
        {100, 45, 0, 0, -1},    {100, 45, 0, 129, 1129}, // no energy equation for label persons
        {300, 0.75, 0, 37, 50},                          // the DRI infant row keeps the DRI values
        {800, 22, 0, 37, 90},
    };
    for (const auto& c : cases) {
        CPersonProfile profile;
        profile.Set(c.profileKey, c.age, 170, 70, c.gender, 1, 0);
        CRecommendationCalculator calculator(profile, 2000, 50);
        EXPECT_NEAR(calculator.GetRecommendation(c.key), c.value, 1e-9) << c.profileKey << " " << c.key;
    }
}

TEST(LabelDailyValuesTest, NoLookupInstalledMeansNoValue)
{
    const LabelDailyValueLookup previous = SetLabelDailyValueLookup({});
    CPersonProfile profile;
    profile.Set(100, 45, 180, 70, 0, 1, 0);
    EXPECT_EQ(Recommend(profile, 17), -1);
    SetLabelDailyValueLookup(previous);
}

TEST(RecommendationCalculatorTest, Classification)
{
    for (int key : {1, 2, 3, 17, 18, 19, 20, 1004, 1005})
        EXPECT_TRUE(CRecommendationCalculator::DependsOnEnergy(key, 0)) << key;
    for (int key : {0, 22, 30, 34, 129, 91})
        EXPECT_FALSE(CRecommendationCalculator::DependsOnEnergy(key, 0)) << key;
    for (int key : {1, 34, 0})
        EXPECT_FALSE(CRecommendationCalculator::DependsOnProtein(key, 0)) << key;
    EXPECT_TRUE(CRecommendationCalculator::IsFatCaloriesKey(1004));
    EXPECT_TRUE(CRecommendationCalculator::IsFatCaloriesKey(1005));
    EXPECT_FALSE(CRecommendationCalculator::IsFatCaloriesKey(17));
}

} // namespace
