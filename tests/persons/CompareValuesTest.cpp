/*
 * Checks that a compare source gives the same numbers as the object behind it. One test selects a
 * standard profile by key and compares it with a calculator built from the same row; the other
 * hands over a person and asks for values with and without naming a source. The fixture installs
 * the lookups before each test and puts the previous ones back afterwards.
 */
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "persons/PersonProfile.h"
#include "persons/RecommendationCalculator.h"
#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::GiveValidProfile;
using persons_test::MakePerson;

class CompareValues : public ::testing::Test
{
protected:
    void SetUp() override { previous_ = InstallCompareValueLookups(); }
    void TearDown() override { SetCompareValueLookups(previous_); }

private:
    CCompareValueLookups previous_;
};

TEST_F(CompareValues, StandardProfilesAskTheCalculator)
{
    for (std::size_t i = 0; i < GetStandardProfileCount(); ++i) {
        const CStandardProfile& row = GetStandardProfiles()[i];
        CCompare compare;
        compare.SetCompareProfile(CItemKey(row.key, 1, 5));
        CPersonProfile profile;
        profile.Set(row.key, row.ageYears, row.heightCm, row.weightKg, row.gender, row.activityLevel,
                    row.recommendationMethod);
        // Every row makes a profile the person model accepts.
        EXPECT_TRUE(profile.IsValid()) << row.key;
        EXPECT_TRUE(compare.IsValid()) << row.key;
        const CRecommendationCalculator calculator(profile);
        for (int nutrient : {0, 17, 60, 203, 401})
            EXPECT_EQ(compare.GetCompareValue(nutrient), calculator.GetRecommendation(nutrient))
                << row.key << " " << nutrient;
    }
}

TEST_F(CompareValues, APersonAnswersForItsSource)
{
    std::unique_ptr<CPerson> person = MakePerson();
    ASSERT_NE(person, nullptr);
    GiveValidProfile(*person);
    ASSERT_TRUE(person->SetRecommendationOverride(2, 300, 0));
    // Read before the move below, which leaves person empty.
    const double calculated = person->GetRecommendationValue(2, 4);
    EXPECT_GT(calculated, 0);

    CCompare compare;
    compare.SetComparePerson(std::move(person));
    EXPECT_EQ(compare.GetCompareValue(2), 300);
    EXPECT_EQ(compare.GetCompareValueFromSource(2, 4), calculated);
    // Nutrient 17 has no override, so asking for source 2 gives -1 instead of falling back to the
    // calculated value.
    EXPECT_EQ(compare.GetCompareValueFromSource(17, 2), -1);
}

} // namespace
