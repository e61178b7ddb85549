#include "persons/AgeValue.h"
#include "persons/EnergyDistribution.h"
#include "persons/HeightValue.h"
#include "persons/PersonProfile.h"
#include "persons/ProfileEnumValue.h"
#include "foodmodel/StandardProfile.h"
#include "persons/WeightValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WeightCase
{
    const char* what;
    double value;
    int unit;
    bool accepted;
    double kilograms; // stored afterwards (from a start of 50 kg)
    bool valid;
};

TEST(WeightValueTest, SetKeepsRangeAndUnit)
{
    const WeightCase cases[] = {
        {"pounds", 150, 0, true, 150 / 2.204622, true},
        {"kilograms", 70, 1, true, 70, true},
        {"upper bound is accepted but not valid", 20000, 1, true, 20000, false},
        {"above the bound", 20000.5, 1, false, 50, true},
        {"zero", 0, 1, false, 50, true},
        {"negative", -3, 0, false, 50, true},
        {"unknown unit stores nothing", 80, 7, true, 50, true},
    };
    for (const auto& c : cases) {
        CWeightValue weight;
        ASSERT_TRUE(weight.Set(50, 1));
        EXPECT_EQ(weight.Set(c.value, c.unit), c.accepted) << c.what;
        EXPECT_NEAR(weight.GetRawValue(), c.kilograms, 1e-9) << c.what;
        EXPECT_EQ(weight.IsValid(), c.valid) << c.what;
    }
}

TEST(WeightValueTest, ReadsInEitherUnit)
{
    CWeightValue weight;
    EXPECT_EQ(weight.Get(1), -1);
    ASSERT_TRUE(weight.Set(150, 0));
    EXPECT_NEAR(weight.Get(1), 68.0389, 1e-4);
    EXPECT_NEAR(weight.Get(0), 150, 1e-9);
    EXPECT_EQ(weight.Get(2), 0);

    weight.SetRawValue(0); // a stored 0 is valid although Set refuses it
    EXPECT_TRUE(weight.IsValid());
    EXPECT_EQ(weight.Get(1), 0);
    weight.SetRawValue(20000);
    EXPECT_EQ(weight.Get(0), -1);
}

TEST(WeightValueTest, TextMustBeNumeric)
{
    CWeightValue weight;
    EXPECT_TRUE(weight.SetFromText(" 72,5 ", 1));
    EXPECT_DOUBLE_EQ(weight.Get(1), 72.5);
    for (const char* text : {"abc", "", "-5", "1.2.3", "70kg"}) {
        EXPECT_FALSE(weight.SetFromText(text, 1)) << text;
        EXPECT_DOUBLE_EQ(weight.Get(1), 72.5) << text;
    }
    EXPECT_FALSE(weight.SetFromText("0", 1));
}

TEST(HeightValueTest, FeetAndInchesAndMetricParts)
{
    CHeightValue height;
    ASSERT_TRUE(height.SetFromParts("5", "11", 0));
    EXPECT_NEAR(height.Get(1), 180.34, 1e-9);

    long first = -1;
    long second = -1;
    EXPECT_NEAR(height.GetParts(0, first, second), 71, 1e-9);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 11);
    EXPECT_NEAR(height.GetParts(1, first, second), 180.34, 1e-9);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 80);

    std::string a;
    std::string b;
    height.GetTextParts(0, a, b);
    EXPECT_EQ(a, "5");
    EXPECT_EQ(b, "11");
    height.GetTextParts(1, a, b);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "180");
    height.GetTextParts(3, a, b);
    EXPECT_EQ(a + b, "");

    ASSERT_TRUE(height.SetFromParts("", "72", 0)); // 6 ft: inches part 0 shows empty
    height.GetTextParts(0, a, b);
    EXPECT_EQ(a, "6");
    EXPECT_EQ(b, "");
}

TEST(HeightValueTest, PartsThatSetNothing)
{
    struct Case
    {
        const char* first;
        const char* second;
        int unit;
        bool accepted;
        double centimetres;
    };
    const Case cases[] = {
        {"", "", 0, false, 150},     {"0", "0", 1, false, 150},
        {"abc", "x", 0, false, 150}, {"abc", "170", 1, true, 170}, // a text that is not numeric counts 0
        {"1", "65", 1, true, 165},   {"60", "0", 1, false, 150},   // 6000 cm is out of range
    };
    for (const auto& c : cases) {
        CHeightValue height;
        ASSERT_TRUE(height.Set(150, 1));
        EXPECT_EQ(height.SetFromParts(c.first, c.second, c.unit), c.accepted) << c.first << "|" << c.second;
        EXPECT_DOUBLE_EQ(height.Get(1), c.centimetres) << c.first << "|" << c.second;
    }
    CHeightValue unset;
    EXPECT_FALSE(unset.IsValid());
    EXPECT_DOUBLE_EQ(unset.Get(0), -1 / 2.54);
}

TEST(AgeValueTest, SetAndTexts)
{
    struct Case
    {
        const char* text;
        bool accepted;
        bool valid;
        const char* years;
        const char* months;
    };
    const Case cases[] = {
        {"4.5", true, true, "4.50", "54"},    {"12", true, true, "12", "144"},
        {"5", true, true, "5", "60"},         {"0.04", true, true, "0.04", "1"},
        {"abc", false, false, "200", "2400"}, {"0", false, false, "200", "2400"},
        {"200", true, false, "200", "2400"},  {"201", false, false, "200", "2400"},
    };
    for (const auto& c : cases) {
        CAgeValue age;
        EXPECT_EQ(age.SetFromText(c.text), c.accepted) << c.text;
        EXPECT_EQ(age.IsValid(), c.valid) << c.text;
        EXPECT_EQ(age.GetYearsText(), c.years) << c.text;
        EXPECT_EQ(age.GetMonthsText(), c.months) << c.text;
    }
    CAgeValue unset;
    EXPECT_EQ(unset.GetYearsText(), "");
    EXPECT_EQ(unset.GetMonthsText(), "");
}

TEST(ProfileEnumValueTest, UnchosenActivitySettlesAsMostActive)
{
    CProfileEnumValue level(CProfileEnumValue::kActivityUnchosen);
    EXPECT_EQ(level.GetRawValue(), 4);
    EXPECT_TRUE(level.IsValidLevel());
    EXPECT_EQ(level.GetRawValue(), 3); // for good
    level.SetValue(4);
    EXPECT_EQ(level.GetRawValue(), 3);
    level.SetRawValue(5);
    EXPECT_FALSE(level.IsValidLevel());
    EXPECT_EQ(level.GetValue(), 5);

    CProfileEnumValue gender(CProfileEnumValue::kGenderUnchosen);
    EXPECT_FALSE(gender.IsValid());
    gender.SetRawValue(4);
    EXPECT_FALSE(gender.IsValid());
    EXPECT_EQ(gender.GetRawValue(), 4); // the gender is read as stored
    gender.SetRawValue(3);
    EXPECT_TRUE(gender.IsValid());
}

TEST(EnergyDistributionTest, TextForms)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char* written;
    };
    const Case cases[] = {
        {"50 30 10 10 10 20", true, "50 30 10 10 10 20"},
        {"  60\t25 10 10 5 15 trailing", true, "60 25 10 10 5 15"},
        {"50 30", true, "55 28 10 9 9 17"},
        {"", true, "55 28 10 9 9 17"},
        {"50,30,10,10,10,20", true, "55 28 10 9 9 17"},
        {"50 30 10 10 10 30", false, "55 28 10 9 9 17"},   // sum 110
        {"50 30 10 10 5 20", false, "55 28 10 9 9 17"},    // fats sum 25
        {"120 -20 -10 -5 -5 0", false, "55 28 10 9 9 17"}, // sums hold, ranges do not
        {"99999999999 0 0 0 0 0", false, "55 28 10 9 9 17"},
    };
    for (const auto& c : cases) {
        CEnergyDistribution split;
        split.SetFromText(c.text);
        EXPECT_EQ(split.IsValid(), c.valid) << c.text;
        EXPECT_EQ(split.GetText(), c.written) << c.text;
        EXPECT_TRUE(split.IsValid()) << c.text; // GetText repaired it
    }
    CEnergyDistribution cleared;
    cleared.Clear();
    EXPECT_FALSE(cleared.IsValid());
    EXPECT_EQ(cleared.GetProtein(), -1);
}

CPersonProfile ValidProfile()
{
    CPersonProfile profile;
    profile.Set(-1, 30, 177, 70, 0, 1, 0);
    return profile;
}

TEST(PersonProfileTest, NewProfileIsUnchosen)
{
    CPersonProfile profile;
    EXPECT_EQ(profile.GetStandardProfileKey(), -1);
    EXPECT_EQ(profile.GetAge().GetYears(), -1);
    EXPECT_EQ(profile.GetGender().GetRawValue(), 666);
    EXPECT_EQ(profile.GetActivityLevel().GetRawValue(), 4);
    EXPECT_EQ(profile.GetGainLossWeight().Get(0), -1);
    EXPECT_FALSE(profile.IsGain());
    EXPECT_TRUE(profile.GetCalcProteinByWeight());
    EXPECT_EQ(profile.GetEnergyDistribution().GetCarbohydrate(), 55);
    EXPECT_FALSE(profile.IsValid());
    EXPECT_EQ(profile.GetActivityLevel().GetValue(), 3);
    EXPECT_EQ(profile.GetActivityLevel().GetRawValue(), 3); // settled by the read
    EXPECT_EQ(profile.GetBMI(), -1);
    EXPECT_EQ(profile.GetRestingEnergy(), -1);
}

TEST(PersonProfileTest, ValidityNeedsEveryPart)
{
    struct Case
    {
        const char* what;
        void (*change)(CPersonProfile&);
        bool valid;
    };
    const Case cases[] = {
        {"complete", [](CPersonProfile&) {}, true},
        {"standard key", [](CPersonProfile& p) { p.Set(800, 30, 177, 70, 0, 1, 0); }, true},
        {"key below -1", [](CPersonProfile& p) { p.Set(-2, 30, 177, 70, 0, 1, 0); }, false},
        {"refused age", [](CPersonProfile& p) { p.GetAge().SetFromText("abc"); }, false},
        {"no height", [](CPersonProfile& p) { p.SetHeight(CHeightValue()); }, false},
        {"no weight", [](CPersonProfile& p) { p.SetCurrentWeight(CWeightValue()); }, false},
        {"unchosen gender", [](CPersonProfile& p) { p.SetGender(666); }, false},
        {"lactating", [](CPersonProfile& p) { p.SetGender(3); }, true},
        {"activity 5", [](CPersonProfile& p) { p.SetActivityLevel(5); }, false},
        {"unchosen activity", [](CPersonProfile& p) { p.SetActivityLevel(4); }, true},
        {"bad split", [](CPersonProfile& p) { p.GetEnergyDistribution().Set(50, 30, 10, 10, 10, 30); },
         false},
        {"plan weights never fail", [](CPersonProfile& p) { p.GetDesiredWeight().SetRawValue(-7); }, true},
    };
    for (const auto& c : cases) {
        CPersonProfile profile = ValidProfile();
        c.change(profile);
        EXPECT_EQ(profile.IsValid(), c.valid) << c.what;
    }
}

TEST(PersonProfileTest, SetStoresRowValuesAndKeepsTheRest)
{
    CPersonProfile profile;
    profile.SetGain(true);
    profile.SetCalcProteinByWeight(false);
    profile.GetDesiredWeight().Set(60, 1);
    profile.Set(4700, 35, 175, 74, 3, 1, 1);
    EXPECT_EQ(profile.GetStandardProfileKey(), 4700);
    EXPECT_EQ(profile.GetAge().GetYears(), 35);
    EXPECT_EQ(profile.GetHeight().Get(1), 175);
    EXPECT_EQ(profile.GetCurrentWeight().Get(1), 74);
    EXPECT_EQ(profile.GetGender().GetRawValue(), 3);
    EXPECT_EQ(profile.GetRecommendationMethod(), 0);
    EXPECT_TRUE(profile.IsGain());
    EXPECT_FALSE(profile.GetCalcProteinByWeight());
    EXPECT_EQ(profile.GetDesiredWeight().Get(1), 60);

    CPersonProfile copy;
    copy = profile;
    EXPECT_EQ(copy.GetStandardProfileKey(), 4700);
    EXPECT_EQ(copy.GetDesiredWeight().Get(1), 60);
    EXPECT_TRUE(copy.IsGain());
}

TEST(PersonProfileTest, BodyMassIndex)
{
    struct Case
    {
        double age;
        double cm;
        double kg;
        double bmi;
    };
    const Case cases[] = {
        {30, 175, 70, 22.857},
        {1.5, 80, 11, -1},
        {2, 86, 12, 16.225},
        {30, 0, 70, -1},
        {30, 175, -5, -1 / (1.75 * 1.75)}, // invalid weight reads -1
    };
    for (const auto& c : cases) {
        CPersonProfile profile;
        profile.Set(-1, c.age, c.cm, c.kg, 0, 1, 0);
        EXPECT_NEAR(profile.GetBMI(), c.bmi, 1e-3) << c.age << " " << c.cm << " " << c.kg;
    }
}

TEST(PersonProfileTest, RestingEnergyByBand)
{
    struct Case
    {
        double age;
        int gender;
        double kg;
        double kcal;
    };
    const Case cases[] = {
        {30, 0, 70, 1695.92}, {31, 0, 70, 1691.00}, {60, 0, 70, 1440.63}, {61, 0, 70, 1432.00},
        {19, 0, 70, 1750.00}, {2, 0, 12, 676.80},   {2, 1, 12, 681.00},   {8, 0, 25, 1062.50},
        {8, 2, 25, 1061.50},  {15, 0, 60, 1701.00}, {15, 3, 50, 1356.00}, {25, 1, 57, 1329.40},
        {45, 1, 57, 1264.05}, {80, 1, 57, 1194.50}, {-1, 0, 70, 1432.00}, {30, 666, 70, -1},
    };
    for (const auto& c : cases) {
        CPersonProfile profile;
        profile.Set(-1, c.age, 170, c.kg, c.gender, 1, 0);
        EXPECT_NEAR(profile.GetRestingEnergy(), c.kcal, 0.01) << c.age << " " << c.gender;
    }
}

TEST(StandardProfileTest, TableAndNames)
{
    ASSERT_EQ(GetStandardProfileCount(), 47u);
    const CStandardProfile* rows = GetStandardProfiles();
    EXPECT_EQ(rows[47].key, -1);
    EXPECT_EQ(rows[0].key, 100);
    EXPECT_EQ(rows[1].key, 4700);
    EXPECT_EQ(rows[1].gender, 3);

    // The recipe comparison offers the rows before the first Canadian RNI row.
    std::size_t offered = 0;
    while (rows[offered].key < 2400 || rows[offered].key > 4600)
        ++offered;
    EXPECT_EQ(offered, 24u);

    for (std::size_t i = 0; i < GetStandardProfileCount(); ++i) {
        EXPECT_EQ(rows[i].activityLevel, 1) << rows[i].key;
        EXPECT_LT(std::string(rows[i].name).size(), 60u) << rows[i].key;
        EXPECT_EQ(FindStandardProfile(rows[i].key), &rows[i]);
    }

    const CStandardProfile* row = FindStandardProfile(1400);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "DRI Female (19-30 years)");
    EXPECT_EQ(row->heightCm, 163);
    EXPECT_EQ(row->weightKg, 57);
    EXPECT_EQ(FindStandardProfile(350), nullptr);
    EXPECT_EQ(FindStandardProfile(-1), nullptr);

    struct NameCase
    {
        int key;
        const char* name;
    };
    const NameCase names[] = {
        {100, "US Label Adult"},
        {2700, "Canadian RNI Child   (2-3 years)"},
        {4600, "Canadian RNI Female - Lactating"},
        {350, ""},
        {-1, ""},
        {2000001, ""},
    };
    for (const auto& c : names) {
        CPersonProfile profile;
        profile.Set(c.key, 30, 170, 70, 0, 1, 0);
        EXPECT_EQ(profile.GetStandardProfileName(), c.name) << c.key;
    }
}

} // namespace
