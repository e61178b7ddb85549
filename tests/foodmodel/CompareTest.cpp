#include "foodmodel/Compare.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <set>

using foodmodel_test::CTestFood;
using foodmodel_test::MakeFood;
using foodmodel_test::TestKindScope;

namespace {

// Lookups that answer from the values they are given, installed for one test.
class LookupScope
{
public:
    LookupScope()
    {
        previous_ = SetCompareValueLookups({
            [](const CCompareProfile& profile, int nutrientKey) {
                return nutrientKey == 0 ? profile.weightKg * 30 : -1.0;
            },
            [](CBaseFoodInterface& person, int nutrientKey, int source) {
                return nutrientKey == 0 ? person.GetKey() % 10 * 1000.0 + source : -1.0;
            },
        });
    }
    ~LookupScope() { SetCompareValueLookups(previous_); }
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;

private:
    CCompareValueLookups previous_;
};

class CTestPerson : public CTestFood
{
public:
    explicit CTestPerson(int key) : CTestFood(key) {}
    bool Validate() override { return valid; }
    bool valid = true;
};

std::unique_ptr<CTestPerson> Person(int key, const std::string& name)
{
    auto person = std::make_unique<CTestPerson>(key);
    person->CreateLists();
    person->MakeUserItem();
    person->SetName(name);
    return person;
}

TEST(Compare, TheStandardProfileTable)
{
    ASSERT_EQ(GetStandardProfileCount(), 47u);
    std::set<int> keys;
    const CStandardProfile* rows = GetStandardProfiles();
    for (std::size_t i = 0; i < GetStandardProfileCount(); ++i) {
        EXPECT_TRUE(keys.insert(rows[i].key).second) << rows[i].key;
        EXPECT_GT(rows[i].key, 0);
        EXPECT_LT(rows[i].key, 2'000'000);
    }
    EXPECT_EQ(rows[GetStandardProfileCount()].key, -1);

    // Rows picked from every part of the table, each value as listed.
    const CStandardProfile expected[] = {
        {100, "US Label Adult", 45, 180, 70, 0, 1, 0},
        {4700, "Canadian Label Adult", 35, 175, 74, 3, 1, 1},
        {200, "DRI Infant (2-6 months)", 0.25, 62, 6, 0, 1, 0},
        {1200, "DRI Female (9-13 years)", 11, 144, 37, 1, 1, 0},
        {2000, "DRI Female - Pregnant (31-50 years)", 40, 163, 61, 2, 1, 0},
        {2300, "DRI Female - Lactating (31-50 years)", 40, 163, 61, 3, 1, 0},
        {2500, "Canadian RNI Infant (5-12 months)", 0.75, 68, 9, 0, 1, 1},
        {2700, "Canadian RNI Child   (2-3 years)", 2.5, 89, 14, 0, 1, 1},
        {3600, "Canadian RNI Male (75+ years)", 76, 173, 69, 0, 1, 1},
        {4300, "Canadian RNI Female (50-74 years)", 60, 157, 63, 1, 1, 1},
        {4600, "Canadian RNI Female - Lactating", 26, 162, 59, 3, 1, 1},
    };
    for (const CStandardProfile& row : expected) {
        CCompare compare;
        compare.SetCompareProfile(CItemKey(row.key, 1, 5));
        const CCompareProfile& profile = compare.GetCompareProfile();
        EXPECT_EQ(compare.GetKind(), CCompare::kStandardProfile) << row.key;
        EXPECT_EQ(compare.GetCompareName(), row.name);
        EXPECT_EQ(profile.key, row.key);
        EXPECT_EQ(profile.ageYears, row.ageYears) << row.key;
        EXPECT_EQ(profile.heightCm, row.heightCm) << row.key;
        EXPECT_EQ(profile.weightKg, row.weightKg) << row.key;
        EXPECT_EQ(profile.sexOrLifeStage, row.gender) << row.key;
        EXPECT_EQ(profile.activityLevel, row.activityLevel) << row.key;
        EXPECT_EQ(profile.standard, row.recommendationMethod) << row.key;
        EXPECT_TRUE(compare.IsValid()) << row.key;
    }
}

TEST(Compare, ChoosingAProfile)
{
    CCompare compare;
    int kind = -1;
    EXPECT_FALSE(compare.GetCompareType(kind));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(compare.GetCompareName(), "Undefined");
    EXPECT_EQ(compare.GetCompareValue(0), -1);
    EXPECT_TRUE(compare.GetCompareItemKey().IsEqual(CItemKey(-1, -1, 0)));
    EXPECT_TRUE(compare.IsValid());

    compare.SetCompareProfile(CItemKey(100, 1, 5));
    EXPECT_TRUE(compare.GetCompareType(kind));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(compare.GetCompareName(), "US Label Adult");
    EXPECT_TRUE(compare.GetCompareItemKey().IsEqual(CItemKey(100, 1, 5)));

    // Keys the table lacks and keys of users' items change nothing.
    for (int key : {150, 0, 350, 2'000'000, 2'000'100}) {
        compare.SetCompareProfile(CItemKey(key, 1, 5));
        EXPECT_EQ(compare.GetKind(), 1) << key;
        EXPECT_EQ(compare.GetCompareProfile().key, 100) << key;
    }
    // Without a lookup installed there is no value.
    EXPECT_EQ(compare.GetCompareValue(0), -1);

    compare.SetCompareProfile(CItemKey(-1, 1, 5));
    EXPECT_EQ(compare.GetKind(), 0);
    EXPECT_EQ(compare.GetCompareName(), "Undefined");

    compare.SetCompareKind(1); // the profile was kept
    EXPECT_EQ(compare.GetCompareName(), "US Label Adult");
    compare.SetCompareKind(3);
    EXPECT_FALSE(compare.IsValid());
    EXPECT_EQ(compare.GetCompareName(), "");
    EXPECT_EQ(compare.GetCompareValue(0), -1);
}

TEST(Compare, ValuesComeFromTheInstalledLookups)
{
    LookupScope lookups;
    CCompare compare;
    EXPECT_EQ(compare.GetCompareValue(0), -1);
    compare.SetCompareProfile(CItemKey(4700, 1, 5));
    EXPECT_EQ(compare.GetCompareValue(0), 74 * 30);
    EXPECT_EQ(compare.GetCompareValueFromSource(0, 4), 74 * 30);
    EXPECT_EQ(compare.GetCompareValue(208), -1);

    compare.SetComparePerson(Person(2'000'007, "Ann"));
    EXPECT_EQ(compare.GetKind(), CCompare::kPerson);
    EXPECT_EQ(compare.GetCompareValue(0), 7001);
    EXPECT_EQ(compare.GetCompareValueFromSource(0, 2), 7002);

    // A person kind without a person has no value.
    CCompare empty;
    empty.SetCompareKind(CCompare::kPerson);
    EXPECT_EQ(empty.GetCompareValue(0), -1);
    EXPECT_TRUE(empty.GetCompareItemKey().IsEqual(CItemKey()));
}

TEST(Compare, APerson)
{
    TestKindScope kinds;
    CCompare compare;
    compare.SetCompareProfile(CItemKey(1400, 1, 5));
    auto ann = Person(2'000'007, "Ann");
    CTestPerson* annPtr = ann.get();
    compare.SetComparePerson(std::move(ann));
    EXPECT_EQ(compare.GetComparePerson(), annPtr);
    EXPECT_EQ(compare.GetCompareName(), "Ann");
    EXPECT_TRUE(compare.GetCompareItemKey().IsEqual(annPtr->GetItemKey()));
    EXPECT_TRUE(compare.IsValid());

    annPtr->valid = false;
    EXPECT_EQ(compare.GetCompareName(), "");
    EXPECT_FALSE(compare.IsValid());
    annPtr->valid = true;

    // A negative key stops comparing but keeps the person.
    compare.SetCompareProfile(CItemKey(-1, -1, 0));
    EXPECT_EQ(compare.GetKind(), 0);
    EXPECT_EQ(compare.GetComparePerson(), annPtr);

    // Copies hold their own person; copying none drops the held one.
    compare.SetCompareKind(CCompare::kPerson);
    CCompare copy;
    copy.SetComparePerson(Person(2'000'008, "Bob"));
    copy.CopyFrom(compare);
    EXPECT_EQ(copy.GetKind(), CCompare::kPerson);
    ASSERT_NE(copy.GetComparePerson(), nullptr);
    EXPECT_NE(copy.GetComparePerson(), annPtr);
    EXPECT_EQ(copy.GetComparePerson()->GetName(), "Ann");
    EXPECT_EQ(copy.GetCompareProfile().key, 1400);

    CCompare none;
    copy.CopyFrom(none);
    EXPECT_EQ(copy.GetComparePerson(), nullptr);
    EXPECT_EQ(copy.GetKind(), 0);
    EXPECT_EQ(copy.GetCompareProfile().key, -1);
}

} // namespace
