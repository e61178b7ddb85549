/*
 * Tests a list of nutrient values by key, in which -1 stands for a missing value, and the packing
 * of such a value into a 32-bit integer. Some keys are never stored but worked out from stored
 * ones when read; the fixture marks them in the shared nutrient map before each test. MakeList
 * builds the lists, and the tests then read, edit, scale, add and copy them, holding to the rule
 * that a missing value stays apart from a real 0.
 */
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/BasicNutrientList.h"
#include "refdata/records/PackedNutrientValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Values = std::initializer_list<std::pair<int, double>>;

// Entries must be created before a value can be added, and AddValue returns null when it refuses
// one. EXPECT is used because the ASSERT macros need a function that returns void, so a failed
// setup is reported but the test goes on with a partial list.
CNutrientList MakeList(Values values)
{
    CNutrientList list;
    EXPECT_TRUE(list.CreateEntries());
    for (const auto& [key, value] : values)
        EXPECT_NE(list.AddValue(key, value), nullptr) << key;
    return list;
}

class NutrientValueListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The computed keys as the shipped nutrient table marks them.
        for (int key : {129, 1004, 1005, 1015, 1016}) {
            CNutrientInfo info;
            info.SetAll(key, true, false, "computed " + std::to_string(key), "", "kcal", 60001, 1);
            vdk::AddNutrientInfo(info);
        }
    }
    void TearDown() override { vdk::ClearNutrientInfoList(); }
};

struct ComputedCase
{
    const char* what;
    Values stored;
    int key;
    // Kept apart from value because -1 is ambiguous: with kcal stored as missing, key 129 is
    // present and reads -1; with no kcal it is absent and also reads -1.
    bool present;
    double value;
};

TEST_F(NutrientValueListTest, ComputedKeysFollowTheirSources)
{
    // The cases fit these sums. 129 is key 0 times 4.184. 1004 is 9 times key 17, so 20 gives 180,
    // cut to key 0 when that is above zero. 1005 and 1015 are 9 times keys 18 and 21, cut to the
    // already capped 1004, so 15 gives 135, or 100 under a cap of 100. 1016 is key 2 less keys 3
    // and 116: 30 - 5 - 4 = 21, a missing 116 takes nothing off, and a result below zero reads as
    // -1.
    const ComputedCase cases[] = {
        {"kJ from kcal", {{0, 100}}, 129, true, 418.4},
        {"kJ of missing kcal", {{0, -1}}, 129, true, -1},
        {"kJ without kcal", {{17, 5}}, 129, false, -1},
        {"fat calories capped by calories", {{0, 100}, {17, 20}}, 1004, true, 100},
        {"fat calories below the cap", {{0, 500}, {17, 20}}, 1004, true, 180},
        {"fat calories without calories", {{17, 20}}, 1004, true, 180},
        {"fat calories with zero calories", {{0, 0}, {17, 20}}, 1004, true, 180},
        {"fat calories of missing fat", {{0, 100}, {17, -1}}, 1004, true, -1},
        {"fat calories without fat", {{0, 100}}, 1004, false, -1},
        {"saturated capped by fat calories", {{0, 100}, {17, 20}, {18, 15}}, 1005, true, 100},
        {"saturated below the cap", {{0, 500}, {17, 20}, {18, 15}}, 1005, true, 135},
        {"trans capped by fat calories", {{0, 50}, {17, 20}, {21, 10}}, 1015, true, 50},
        {"trans without fat calories", {{21, 2}}, 1015, true, 18},
        {"available carbohydrate", {{2, 30}, {3, 5}, {116, -1}}, 1016, true, 25},
        {"less fiber and sugar alcohol", {{2, 30}, {3, 5}, {116, 4}}, 1016, true, 21},
        {"negative available", {{2, 3}, {3, 5}}, 1016, true, -1},
        {"missing carbohydrate", {{2, -1}, {3, 5}}, 1016, true, -1},
        {"no carbohydrate", {{3, 5}}, 1016, false, -1},
        {"every source missing",
         {{0, -1}, {2, -1}, {3, -1}, {17, -1}, {18, -1}, {21, -1}, {116, -1}},
         1005,
         true,
         -1},
        {"zero sources", {{0, 0}, {2, 0}, {3, 0}, {17, 0}, {18, 0}, {21, 0}, {116, 0}}, 1016, true, 0},
        {"fiber above carbohydrate", {{2, 4}, {3, 4}, {116, 0.5}, {17, 1}, {18, 0.5}}, 1016, true, -1},
    };
    for (const ComputedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CNutrientList list = MakeList(c.stored);
        EXPECT_EQ(list.HasKey(c.key), c.present);
        EXPECT_NEAR(list.GetValue(c.key), c.value, 1e-9);
        // The table of every key answers exactly what GetValue answers.
        std::vector<double> table;
        ASSERT_TRUE(list.GetValueTable(table, 4095));
        ASSERT_GT(table.size(), 1016u);
        // Runs two keys past the end of the table, where GetValue must answer -1, and compares
        // exactly, so the two ways of reading may not differ even by rounding.
        for (int key = 0; key < static_cast<int>(table.size()) + 2; ++key) {
            const double expected = list.GetValue(key);
            const double tabled =
                key < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(key)] : -1;
            EXPECT_EQ(tabled, expected) << "key " << key;
        }
        // So do the pairs, each key once; every key left out answers -1.
        std::vector<std::pair<int, double>> pairs;
        list.GetValues(pairs);
        std::vector<double> listed(table.size() + 2, -1);
        std::vector<bool> seen(listed.size(), false);
        for (const auto& [key, value] : pairs) {
            ASSERT_GE(key, 0);
            ASSERT_LT(key, static_cast<int>(listed.size()));
            EXPECT_FALSE(seen[static_cast<std::size_t>(key)]) << "key " << key << " twice";
            seen[static_cast<std::size_t>(key)] = true;
            listed[static_cast<std::size_t>(key)] = value;
        }
        for (int key = 0; key < static_cast<int>(listed.size()); ++key)
            EXPECT_EQ(listed[static_cast<std::size_t>(key)], list.GetValue(key)) << "pair of key " << key;
    }
}

TEST_F(NutrientValueListTest, ComputedKeysAreNeverStored)
{
    CNutrientList list = MakeList({{0, 100}});
    EXPECT_EQ(list.AddValue(129, 5), nullptr);   // present through key 0
    EXPECT_EQ(list.AddValue(1016, 5), nullptr);  // calculated in the nutrient map
    EXPECT_TRUE(list.SetNutrientValue(1004, 7)); // passed over without error
    // SetNutrientValue returned true for 1004 yet stored nothing, so its result does not tell that
    // an entry exists.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.IndexOf(1004), -1);
    EXPECT_NEAR(list.GetValue(129), 418.4, 1e-9);
}

TEST_F(NutrientValueListTest, EntriesKeepTheValueRuleAndOneEntryPerKey)
{
    CNutrientList list = MakeList({{1001, 100}, {0, 717}, {17, 81.11}});
    EXPECT_EQ(list.GetKeyListText(), "1001,0,17");
    // AddValue refuses a key that is already there; SetNutrientValue overwrites it in place or
    // appends a new entry, as 60 is appended with NaN turned into -1.
    EXPECT_EQ(list.AddValue(17, 1), nullptr);
    EXPECT_TRUE(list.SetNutrientValue(17, -0.5)); // negative → missing
    EXPECT_EQ(list.GetValue(17), -1);
    EXPECT_TRUE(list.SetNutrientValue(60, std::nan("")));
    EXPECT_EQ(list.GetValue(60), -1);
    EXPECT_TRUE(list.SetNutrientValue(60, 0)); // 0 is a real value
    EXPECT_EQ(list.GetValue(60), 0);
    EXPECT_EQ(list.GetKeyListText(), "1001,0,17,60");
    EXPECT_EQ(list.IndexOf(60), 3);

    EXPECT_TRUE(list.Remove(12345)); // absent
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.HasKey(0));
    EXPECT_EQ(list.GetKeyListText(), "1001,17,60");
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    CNutrientList empty;
    EXPECT_FALSE(empty.Remove(1)); // no entry sequence yet
    EXPECT_EQ(empty.AddValue(1, 1), nullptr);
    EXPECT_EQ(empty.GetKeyListText(), "");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasKey(1001));
}

TEST_F(NutrientValueListTest, ScalingKeepsMissingValuesMissing)
{
    CNutrientList list = MakeList({{1001, 100}, {17, 20}, {60, -1}});
    // A negative factor is ignored, which keeps 20 from becoming -40 and being read as missing.
    list.ScaleValues(-2);
    EXPECT_EQ(list.GetValue(17), 20);
    list.ScaleValues(2);
    EXPECT_EQ(list.GetValue(17), 40);
    EXPECT_EQ(list.GetValue(60), -1);
    list.ScaleValues(0);
    EXPECT_EQ(list.GetValue(17), 0);
    EXPECT_EQ(list.GetValue(60), -1); // a missing value never becomes a real 0

    CNutrientList food = MakeList({{1001, 100}, {17, 81.11}, {60, 643}});
    // Key 1001 holds the gram weight, so the factor is 14.2 / 100 = 0.142 and 643 becomes 91.306.
    // Without that key there is no factor, and noWeight below keeps its value and gains no weight.
    food.RescaleToGramWeight(14.2);
    EXPECT_NEAR(food.GetGramWeight(), 14.2, 1e-9);
    EXPECT_NEAR(food.GetValue(17), 11.51762, 1e-9);
    EXPECT_NEAR(food.GetValue(60), 91.306, 1e-9);

    CNutrientList noWeight = MakeList({{17, 20}});
    noWeight.RescaleToGramWeight(50);
    EXPECT_EQ(noWeight.GetValue(17), 20);
    EXPECT_FALSE(noWeight.HasGramWeight());
    EXPECT_EQ(noWeight.GetGramWeight(), -1);
    EXPECT_TRUE(noWeight.SetGramWeight(50));
    EXPECT_TRUE(noWeight.HasGramWeight());
}

TEST_F(NutrientValueListTest, SumsTreatMissingValuesAsNoContribution)
{
    // Adding to a missing value starts from nothing, so 60 becomes 3 and not 2; adding a missing
    // value changes nothing, so 22 stays 5. Key 1 is absent and gets a new entry.
    CNutrientList list = MakeList({{17, 10}, {60, -1}, {22, 5}});
    EXPECT_TRUE(list.AccumulateEntry(CNutrientValueEntry(17, 2.5)));
    EXPECT_TRUE(list.AccumulateEntry(CNutrientValueEntry(60, 3)));
    EXPECT_TRUE(list.AccumulateEntry(CNutrientValueEntry(22, -1)));
    EXPECT_TRUE(list.AccumulateEntry(CNutrientValueEntry(1, 4)));
    EXPECT_EQ(list.GetValue(17), 12.5);
    EXPECT_EQ(list.GetValue(60), 3);
    EXPECT_EQ(list.GetValue(22), 5);
    EXPECT_EQ(list.GetValue(1), 4);

    CNutrientList mine = MakeList({{1001, 100}, {17, 10}, {60, -1}, {22, 5}});
    const CNutrientList theirs = MakeList({{60, 7}, {22, -1}, {17, 1}, {3, 2}});
    // The merge changes the order: 1001, which theirs lacks, stays in front, and the rest follow
    // in the order of theirs. An index taken before the merge may point to another entry
    // afterwards.
    EXPECT_TRUE(mine.MergeAdd(theirs));
    EXPECT_EQ(mine.GetKeyListText(), "1001,60,22,17,3");
    EXPECT_EQ(mine.GetValue(1001), 100);
    EXPECT_EQ(mine.GetValue(60), 7);
    EXPECT_EQ(mine.GetValue(22), 5);
    EXPECT_EQ(mine.GetValue(17), 11);
    EXPECT_EQ(mine.GetValue(3), 2);
    EXPECT_EQ(mine.GetAt(1)->GetKey(), 60); // the index follows the new sequence
    EXPECT_EQ(mine.IndexOf(3), 4);
}

TEST_F(NutrientValueListTest, ClonesAreIndependentCopies)
{
    const CNutrientList list = MakeList({{1001, 100}, {0, 50}, {17, 2}});
    std::unique_ptr<CNutrientList> clone = list.CloneAsNutrientList();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKeyListText(), "1001,0,17");
    clone->SetNutrientValue(0, 70);
    EXPECT_EQ(list.GetValue(0), 50);
    EXPECT_EQ(clone->GetValue(1004), 18);

    std::unique_ptr<CBasicNutrientList> basic = list.CloneAsBasicList();
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->GetValue(17), 2);

    CNutrientList target = MakeList({{5, 5}});
    EXPECT_TRUE(target.CopyFrom(list));
    EXPECT_EQ(target.GetKeyListText(), "1001,0,17");
    EXPECT_FALSE(target.HasKey(5));
}

TEST(PackedNutrientValueTest, PacksAndUnpacksTheDocumentedCodes)
{
    // The codes of zero or more split into digits * 8 + exponent, for a value of digits *
    // 10^(exponent - 5). So 123.456 is 12345600 * 8 + 0, and 250000 is 25000000 * 8 + 3. 0.000015
    // is one and a half steps and rounds to 2 * 8 = 16. A negative value gives -1 and one too
    // large gives -2.
    const struct
    {
        double value;
        std::int32_t code;
    } packs[] = {
        {123.456, 98764800},     {0.5, 400000}, {250000, 200000003}, {0.000004, 0},    {0, 0},
        {99999999.4, 799999997}, {-0.5, -1},    {100000000, -2},     {717, 573600000}, {0.000015, 16},
        {1234.5678, 98765425},
    };
    for (const auto& p : packs)
        EXPECT_EQ(PackNutrientValue(p.value), p.code) << p.value;
    EXPECT_EQ(PackNutrientValue(std::numeric_limits<double>::quiet_NaN()), -1);

    // Reading back loses the reason for a missing value: -1 and -2 both give -1. Code 7 has zero
    // digits, so its exponent has no effect; 15 is 1 * 8 + 7, giving 1 * 10^2 = 100.
    const struct
    {
        std::int32_t code;
        double value;
    } unpacks[] = {
        {98764800, 123.456},
        {400000, 0.5},
        {200000003, 250000},
        {799999997, 99999999},
        {-1, -1},
        {-2, -1},
        {-8, -0.00001},
        {-9, -1},
        {0, 0},
        {7, 0},
        {15, 100},
    };
    for (const auto& u : unpacks)
        EXPECT_EQ(UnpackNutrientValue(u.code), u.value) << u.code;
}

TEST(PackedNutrientValueTest, RoundTripKeepsEightSignificantDigits)
{
    // The finest step is 0.00001, so small values are held to that and not to eight digits:
    // 3.14159265 comes back as 3.14159. Above 1000 the relative bound, v * 1e-8, is the larger one
    // and takes over.
    for (double v : {81.11, 643.0, 0.06, 24.0, 0.001, 1.5e-5, 3.14159265, 12345678.0, 99999.999})
        EXPECT_NEAR(UnpackNutrientValue(PackNutrientValue(v)), v, std::max(1e-5, v * 1e-8)) << v;
}

} // namespace
