/*
 * Checks how a person's recommended values are chosen, overridden and recalculated. Source 1 takes
 * an override if there is one and else the calculated value, source 2 takes only the override and
 * source 4 only the calculated value. The source that answered is reported back as 2 for an
 * override and 1 for a calculation. Each test starts with a new person and a valid profile,
 * without overrides.
 */
#include "persons/Person.h"

#include "refdata/records/NutrientValueEntry.h"
#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::GiveValidProfile;
using persons_test::MakePerson;

constexpr double kCalculatedCarbohydrate = 367.46; // 55 % of 2672.46 kcal at 4 kcal/g

class PersonRecommendationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        person_ = MakePerson();
        ASSERT_NE(person_, nullptr);
        GiveValidProfile(*person_);
    }

    double Ask(int key, int source, int* answeredBy = nullptr) const
    {
        return person_->GetRecommendationValue(key, source, answeredBy);
    }

    std::unique_ptr<CPerson> person_;
};

TEST_F(PersonRecommendationsTest, SourcesWithAndWithoutAnOverride)
{
    int by = 0;
    EXPECT_NEAR(Ask(2, 1, &by), kCalculatedCarbohydrate, 0.01);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(Ask(2, 4), Ask(2, 1));
    EXPECT_EQ(Ask(2, 2, &by), -1);
    EXPECT_EQ(by, 2);
    CNutrientValueEntry entry(2);
    // Source 3 has no value for this nutrient, and the entry form reports that as false.
    EXPECT_FALSE(person_->GetRecommendation(entry, 3));

    ASSERT_TRUE(person_->SetRecommendationOverride(2, 300, 0));
    EXPECT_EQ(Ask(2, 1, &by), 300);
    EXPECT_EQ(by, 2);
    EXPECT_NEAR(Ask(2, 4, &by), kCalculatedCarbohydrate, 0.01);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(person_->GetRecommendationOverride(2), 300);

    // An energy override does not move the calculated share of another nutrient.
    ASSERT_TRUE(person_->SetRecommendationOverride(0, 2000, 0));
    // 28 % of the calculated 2672.46 kcal at 9 kcal/g is 83.14. Following the override of 2000
    // kcal would give 62.22.
    EXPECT_NEAR(Ask(17, 1), 83.14, 0.01);

    person_->ClearRecommendationOverrides();
    for (int key : {0, 2, 17})
        EXPECT_EQ(Ask(key, 2), -1) << key;
}

TEST_F(PersonRecommendationsTest, SettingAnOverride)
{
    // Source 4 ignores overrides, so this base also holds for the cases that start from 400 g.
    const double calculated = Ask(2, 4);
    struct Case
    {
        const char* what;
        int key;
        double value;
        double tolerance;
        bool result;
        double stored; // the carbohydrate override afterwards, -1 for none
    };
    // The tolerance is a percentage of the calculated value: with 5, a value 6 % above it is
    // stored and one 4 % above it removes the override. As a plain 5 g it would have stored both.
    const Case cases[] = {
        {"outside the tolerance is stored", 2, calculated * 1.06, 5, true, calculated * 1.06},
        {"within the tolerance removes it", 2, calculated * 1.04, 5, true, -1},
        {"no tolerance stores the calculated value itself", 2, calculated, 0, true, calculated},
        {"a negative value is refused", 2, -5, 0, false, 400},
        {"calories from trans fat are computed", 1015, 10, 0, true, 400},
        {"available carbohydrate is computed", 1016, 10, 0, true, 400},
    };
    for (const Case& c : cases) {
        person_->ClearRecommendationOverrides();
        // Every case starts from an override of 400 g carbohydrate.
        ASSERT_TRUE(person_->SetRecommendationOverride(2, 400, 0));
        // A computed nutrient returns true although nothing is stored for it. The negative value
        // returns false and leaves the 400 g in place.
        EXPECT_EQ(person_->SetRecommendationOverride(c.key, c.value, c.tolerance), c.result) << c.what;
        if (c.key == 2) {
            EXPECT_NEAR(person_->GetRecommendationOverride(2), c.stored, 1e-9) << c.what;
        } else {
            // Nothing stored beside the carbohydrate.
            EXPECT_EQ(person_->GetRecommendationOverrides()->GetCount(), 1) << c.what;
            EXPECT_EQ(person_->GetRecommendationOverrides()->IndexOf(c.key), -1) << c.what;
        }
    }
    EXPECT_TRUE(person_->RemoveRecommendationOverride(2));
    // Removing an override that is already gone succeeds too.
    EXPECT_TRUE(person_->RemoveRecommendationOverride(2));
}

TEST_F(PersonRecommendationsTest, CalorieDependentNutrientsFollowTheEnergy)
{
    ASSERT_TRUE(person_->SetRecommendationOverride(0, 2000, 0));
    // With tolerance 0, values equal to the calculated ones are stored as well, which is why
    // nutrient 1 and nutrients 30 to 34 below have overrides.
    ASSERT_TRUE(person_->UpdateCalorieDependentNutrients(0));
    struct Case
    {
        int key;
        double value;
    };
    const Case cases[] = {
        {0, 2000},
        {1, 56},               // by body weight: 0.8 g/kg, whatever the energy
        {2, 275},              // 2000 x 55 % / 4
        {3, 28},               // 14 g per 1000 kcal
        {17, 2000 * 0.28 / 9}, // fat
        {18, 2000 * 0.09 / 9},
        {19, 2000 * 0.10 / 9},
        {20, 2000 * 0.09 / 9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(person_->GetRecommendationOverride(c.key), c.value, 1e-6) << c.key;
    for (int key : {30, 31, 33, 34})
        EXPECT_EQ(person_->GetRecommendationOverride(key), Ask(key, 4)) << key;

    // Back at the calculated energy, every dependent override lies within the
    // tolerance of its calculated value and goes.
    ASSERT_TRUE(person_->RemoveRecommendationOverride(0));
    ASSERT_TRUE(person_->UpdateCalorieDependentNutrients(0.05));
    for (int key : {1, 2, 3, 17, 18, 19, 20, 30, 31, 33, 34})
        EXPECT_EQ(person_->GetRecommendationOverride(key), -1) << key;
}

TEST_F(PersonRecommendationsTest, EstimatedAverageRequirementIgnoresOverrides)
{
    ASSERT_TRUE(person_->SetRecommendationOverride(1, 90, 0));
    // The 56 g at 0.8 g/kg above imply a body weight of 70 kg, and 46.2 is 0.66 g/kg of that. The
    // override of 90 has no effect.
    EXPECT_NEAR(person_->GetEARValue(1), 46.2, 1e-9);
    CNutrientValueEntry energy(0);
    // Energy has no such requirement: the entry form returns false and the value form -1.
    EXPECT_FALSE(person_->GetEAR(energy));
    EXPECT_EQ(person_->GetEARValue(0), -1);
}

} // namespace
