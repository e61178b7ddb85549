/*
 * Checks how nutrient keys are listed, chosen and shown, against a ten-row nutrient map held in
 * the shared vdk lookup lists. SetUp fills those lists before each test and TearDown empties them,
 * so a test may clear the map itself without harming the next. The same rows pass through several
 * layers: sorted listings, the subset that may be chosen, the chosen keys with an optional primary
 * section, and the category buckets. Lookups that find nothing answer with a record whose key is
 * -1 or with an empty text.
 */
#include "refdata/records/NutrientSelection.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Keys(const CLongVector& list)
{
    std::vector<int> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetAt(i));
    return keys;
}

// A small nutrient map: names that differ only in case (1003, 1005), a name
// beyond ASCII (1009), and nutrients of 60010 and of no category, which are
// never listed by category.
class NutrientSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct Row
        {
            int key;
            const char* name;
            const char* unit;
            int primary;
            int secondary;
        };
        // The 1009 name is split into two literals because a hex escape takes in every hex digit
        // after it: written as one, the d of dulcorant would become part of the escape. Rows 1003
        // and 1005 tie by name, and the secondary groups run from 0 to 2 so that category order
        // differs from name order.
        const Row rows[] = {
            {1000, "Energy", "kcal", 60001, 2},
            {1001, "Protein", "g", 60001, 1},
            {1002, "Calcium", "mg", 60002, 1},
            {1003, "iron", "mg", 60002, 1},
            {1004, "Vitamin C", "mg", 60003, 1},
            {1005, "IRON", "", 60002, 2},
            {1006, "Ash", "g", 60010, 0},
            {1007, "Caffeine", "mg", 60000, 0},
            {1008, "Zinc", "mg", 60002, 0},
            {1009,
             "\xC3\x89"
             "dulcorant",
             "g", 60003, 2},
        };
        for (const Row& row : rows) {
            CNutrientInfo info;
            info.SetAll(row.key, false, false, row.name, row.name, row.unit, row.primary, row.secondary);
            vdk::AddNutrientInfo(info);
        }
        // 60004 is listed without a nutrient and 60010 with one, so the tests can tell a category
        // left out for being empty from one left out for its key.
        const std::pair<int, const char*> categories[] = {{60001, "Proximates"},
                                                          {60002, "Minerals"},
                                                          {60003, "Vitamins"},
                                                          {60004, "Lipids"},
                                                          {60010, "Other"}};
        for (const auto& [key, name] : categories)
            vdk::AddNutrientCategoryInfo(CNutrientCategoryInfo(key, name));
    }
    void TearDown() override
    {
        // The lists outlive the fixture, so rows left here would show up in the next test's
        // counts, such as the 10 expected of the whole map.
        vdk::ClearNutrientInfoList();
        vdk::ClearNutrientCategoryInfoList();
    }
};

TEST_F(NutrientSelectionTest, EveryNutrientByNameOrByCategory)
{
    const CLongVector none;
    const CLongVector energyAndProtein("1000,1001");
    struct Case
    {
        CNutrientListOrder order;
        const CLongVector* excluded;
        std::vector<int> expected;
    };
    // Each row is an order given as (by category, ascending names), the keys to leave out and the
    // keys expected. The default order behaves as (false, false). In the category rows 60002 gives
    // 1008 first because its secondary group is 0, then 1002 and 1003 in group 1, then 1005 in
    // group 2, although 1003 and 1005 have equal names.
    const Case cases[] = {
        // Z to A; the two irons keep the order of the map.
        {CNutrientListOrder(), nullptr, {1008, 1004, 1001, 1003, 1005, 1000, 1002, 1007, 1006, 1009}},
        // A to Z; the name beyond ASCII sorts before every ASCII name.
        {CNutrientListOrder(false, true),
         nullptr,
         {1009, 1006, 1007, 1002, 1000, 1003, 1005, 1001, 1004, 1008}},
        {CNutrientListOrder(false, true),
         &energyAndProtein,
         {1009, 1006, 1007, 1002, 1003, 1005, 1004, 1008}},
        {CNutrientListOrder(false, false),
         &none,
         {1008, 1004, 1001, 1003, 1005, 1000, 1002, 1007, 1006, 1009}},
        // By category, under headings, by secondary group within a category;
        // 60004 has no nutrients, 60010 and 60000 are never listed.
        {CNutrientListOrder(true, false),
         nullptr,
         {60001, 1001, 1000, 60002, 1008, 1002, 1003, 1005, 60003, 1004, 1009}},
        // The ascending flag plays no part by category; a category whose
        // nutrients are all excluded loses its heading.
        {CNutrientListOrder(true, true),
         &energyAndProtein,
         {60002, 1008, 1002, 1003, 1005, 60003, 1004, 1009}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Keys(GetSortedNutrientKeys(c.order, nullptr, c.excluded)), c.expected)
            << c.order.IsByCategory() << c.order.IsAscendingNames();
        // A source without a selection is the whole map with nothing chosen.
        const CNutrientKeySource empty;
        EXPECT_EQ(Keys(GetSortedNutrientKeys(c.order, &empty, c.excluded)), c.expected);
    }
    CNutrientListOrder order(true, true);
    order.Clear();
    EXPECT_FALSE(order.IsByCategory());
    EXPECT_FALSE(order.IsAscendingNames());
}

TEST_F(NutrientSelectionTest, SortingASelectionsAvailableNutrientsLeavesOutTheChosenOnes)
{
    // Once 1002 is chosen and 9999 is dropped, 1004, 1003 and 1001 remain; by name that is iron,
    // Protein, Vitamin C, hence 1003, 1001, 1004.
    const CLongVector available("1004,1002,9999,1003,1001");
    CNutrientSelection selection(false);
    selection.SetAvailableSubset(CAvailableNutrientsSubset(&available, true));
    ASSERT_TRUE(selection.AddNutrient(1002));

    CNutrientKeySource source(&selection);
    // 9999 is not in the nutrient map: nothing to show for it.
    EXPECT_EQ(Keys(GetSortedNutrientKeys(CNutrientListOrder(false, true), &source, nullptr)),
              (std::vector<int>{1003, 1001, 1004}));
    EXPECT_EQ(Keys(GetSortedNutrientKeys(CNutrientListOrder(true, true), &source, nullptr)),
              (std::vector<int>{60001, 1001, 60002, 1003, 60003, 1004}));
    EXPECT_TRUE(source.IsChosen(1002));

    // A list of chosen keys stands in for the selection's own.
    const CLongVector chosen("1004");
    source.SetChosenKeys(&chosen);
    EXPECT_EQ(Keys(GetSortedNutrientKeys(CNutrientListOrder(false, true), &source, nullptr)),
              (std::vector<int>{1002, 1003, 1001}));
    EXPECT_FALSE(source.IsChosen(1002));
    EXPECT_EQ(source.GetNutrientInfo(1000).GetNutrientKey(), -1); // not available

    // Clear drops the selection as well as the chosen keys, so the source falls back to the whole
    // map and 1000, not available just above, is found again.
    source.Clear();
    EXPECT_EQ(source.GetCount(), 10);
    EXPECT_FALSE(source.IsChosen(1002));
    EXPECT_EQ(source.GetNutrientInfo(1000).GetName(), "Energy");
}

TEST_F(NutrientSelectionTest, TheAvailableSubset)
{
    // A subset built without keys stands for the whole map. It has no key list of its own, so
    // IndexOf answers -1 even for a key that is in the map; HasKey is the call that tells whether
    // a key is available.
    const CAvailableNutrientsSubset all;
    EXPECT_EQ(all.GetCount(), 10);
    EXPECT_EQ(all.GetNutrientInfoAt(1).GetNutrientKey(), 1001); // the map by key
    EXPECT_TRUE(all.HasKey(1009));
    EXPECT_FALSE(all.HasKey(9999));
    EXPECT_EQ(all.IndexOf(1000), -1);
    EXPECT_EQ(all.GetNutrientInfo(1004).GetName(), "Vitamin C");

    CLongVector keys("1004,1002");
    // With keys given, positions follow the order of the list, not of the map: 1004 is at 0 and
    // 1002 at 1. Position 2 is past the end and yields a record with key -1.
    const CAvailableNutrientsSubset some(&keys, true);
    keys.Add(1000); // the subset holds its own copy
    EXPECT_EQ(some.GetCount(), 2);
    EXPECT_TRUE(some.GetFlag());
    EXPECT_EQ(some.GetNutrientInfoAt(0).GetNutrientKey(), 1004);
    EXPECT_EQ(some.GetNutrientInfoAt(2).GetNutrientKey(), -1);
    EXPECT_TRUE(some.HasKey(1002));
    EXPECT_FALSE(some.HasKey(1000));
    EXPECT_EQ(some.IndexOf(1002), 1);
    EXPECT_EQ(some.GetNutrientInfo(1000).GetNutrientKey(), -1);
    EXPECT_EQ(some.GetNutrientInfo(1002).GetName(), "Calcium");

    CNutrientSelection selection;
    selection.SetAvailableSubset(some);
    EXPECT_TRUE(selection.GetAvailableSubset().GetFlag());
    EXPECT_EQ(selection.GetAvailableCount(), 2);
    EXPECT_EQ(selection.GetAvailableNutrientInfoAt(1).GetNutrientKey(), 1002);
}

TEST_F(NutrientSelectionTest, ChoosingNutrients)
{
    CNutrientSelection selection(false);
    // Only keys of nutrients in the map are accepted: 9999 is unknown, and 60001 further down is a
    // category key. Duplicates are accepted.
    EXPECT_FALSE(selection.AddNutrient(9999));
    EXPECT_TRUE(selection.AddNutrient(1004));
    EXPECT_TRUE(selection.AddNutrient(1000));
    EXPECT_TRUE(selection.AddNutrient(1004)); // chosen twice
    EXPECT_TRUE(selection.InsertNutrient(0, 1002));
    EXPECT_FALSE(selection.InsertNutrient(0, 60001));
    EXPECT_EQ(selection.GetKeysText(), "1002,1004,1000,1004");
    EXPECT_EQ(selection.GetNutrientKey(1), 1004);
    EXPECT_EQ(selection.GetNutrientKey(4), -1);
    // Removes the first match only: 1002,1004,1000,1004 becomes 1002,1000,1004, so the second 1004
    // is still found, at index 2.
    EXPECT_TRUE(selection.RemoveNutrient(1004));
    EXPECT_FALSE(selection.RemoveNutrient(1009));
    EXPECT_EQ(selection.GetKeysText(), "1002,1000,1004");
    EXPECT_EQ(selection.IndexOf(1004), 2);

    CNutrientSelection other(false);
    other.AddNutrient(1009);
    other.AddNutrient(1000);
    other.AddNutrient(1001);
    // Keys already chosen are skipped and the others are appended in their own order: 1000 is held
    // already, so 1009 and then 1001 go to the end.
    selection.MergeFrom(other);
    EXPECT_EQ(selection.GetKeysText(), "1002,1000,1004,1009,1001");

    const CLongVector excluded("1000,1001");
    EXPECT_EQ(Keys(selection.CopyNutrientKeys(&excluded)), (std::vector<int>{1002, 1004, 1009}));
    EXPECT_EQ(Keys(selection.GetNutrientKeys(false, nullptr)),
              (std::vector<int>{1002, 1000, 1004, 1009, 1001}));

    EXPECT_TRUE(selection.IsValid());
    vdk::ClearNutrientInfoList(); // the chosen nutrients are gone from the map
    // Validity is judged against the map as it is at the time of the call, so the same selection
    // can turn invalid without being changed.
    EXPECT_FALSE(selection.IsValid());

    selection.SetPrimaryCount(2); // no primary section: ignored
    EXPECT_EQ(selection.GetPrimaryCount(), 0);
    selection.Clear();
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_EQ(selection.GetNutrientKeys(true, nullptr).GetCount(), 0);
}

TEST_F(NutrientSelectionTest, ChosenKeysByCategoryWithAPrimarySection)
{
    // A = 1004 (vitamins), B = 1000, C = 1002 (minerals), D = 1001 (proximates);
    // 1006 is in 60010 and 1007 in no category.
    const std::vector<int> chosen = {1004, 1000, 1002, 1001, 1006, 1007};
    CNutrientSelection primary(true);
    CNutrientSelection plain(false);
    for (const int key : chosen) {
        primary.AddNutrient(key);
        plain.AddNutrient(key);
    }
    primary.SetPrimaryCount(2);
    plain.SetPrimaryCount(2);
    EXPECT_TRUE(primary.HasPrimarySection());
    EXPECT_EQ(primary.GetPrimaryCount(), 2);

    // The first two chosen keys, 1004 and 1000, come first without a heading. The others follow by
    // category, where 1006 and 1007 drop out because 60010 and 60000 are not listed.
    EXPECT_EQ(Keys(primary.GetNutrientKeys(true, nullptr)),
              (std::vector<int>{1004, 1000, 60001, 1001, 60002, 1002}));
    // Stored order within a category, no secondary-group ordering.
    EXPECT_EQ(Keys(plain.GetKeysByCategory(nullptr)),
              (std::vector<int>{60001, 1000, 1001, 60002, 1002, 60003, 1004}));
    // The primary count refers to places in the stored list, before exclusion: with 1000 left out
    // the section shrinks to 1004, and 1002 does not move up but stays under 60002.
    const CLongVector excluded("1000,1001");
    EXPECT_EQ(Keys(primary.GetKeysByCategory(&excluded)), (std::vector<int>{1004, 60002, 1002}));
    EXPECT_EQ(Keys(plain.GetKeysByCategory(&excluded)), (std::vector<int>{60002, 1002, 60003, 1004}));

    // A primary count beyond the chosen keys takes them all.
    primary.SetPrimaryCount(10);
    EXPECT_EQ(Keys(primary.GetKeysByCategory(nullptr)), chosen);

    // Keys outside the available subset are not listed by category.
    const CLongVector available("1002,1004");
    plain.SetAvailableSubset(CAvailableNutrientsSubset(&available, false));
    EXPECT_EQ(Keys(plain.GetKeysByCategory(nullptr)), (std::vector<int>{60002, 1002, 60003, 1004}));
}

TEST_F(NutrientSelectionTest, CategoryBuckets)
{
    CNutrientCategoryBuckets buckets;
    // 60010 lies inside the category range but has no bucket. The comparison of 60009 with 60011
    // checks that skipping it does not make its neighbours share one.
    EXPECT_EQ(buckets.GetBucket(60010), nullptr);
    EXPECT_EQ(buckets.GetBucket(60000), nullptr);
    EXPECT_EQ(buckets.GetBucket(60015), nullptr);
    ASSERT_NE(buckets.GetBucket(60014), nullptr);
    EXPECT_NE(buckets.GetBucket(60009), buckets.GetBucket(60011));

    CNutrientInfo late;
    late.SetAll(2000001, false, true, "Late", "", "", 60014, 1);
    buckets.InsertNutrient(late, false);
    EXPECT_EQ(buckets.GetBucket(60014)->GetCount(), 1);
    // 60014 is not in the category list: its bucket is not listed.
    EXPECT_EQ(buckets.Flatten(nullptr, true).GetCount(), 0);

    // The keys go in out of order, and the bucket still lists them by secondary group: 1008 with
    // group 0 comes first although it is inserted third, and 1005 with group 2 ends up last.
    for (const int key : {1005, 1002, 1008, 1003})
        buckets.InsertNutrient(vdk::GetNutrientInfo(key), true);
    EXPECT_EQ(Keys(buckets.Flatten(nullptr, true)), (std::vector<int>{60002, 1008, 1002, 1003, 1005}));
    EXPECT_EQ(Keys(buckets.Flatten(nullptr, false)), (std::vector<int>{1008, 1002, 1003, 1005}));
    const CLongVector all("1002,1003,1005,1008");
    EXPECT_EQ(buckets.Flatten(&all, true).GetCount(), 0);
}

TEST_F(NutrientSelectionTest, NamesAndDisplayNames)
{
    EXPECT_LT(CompareNutrientNames("apple", "Banana"), 0);
    EXPECT_EQ(CompareNutrientNames("IRON", "iron"), 0);
    EXPECT_LT(CompareNutrientNames("Iron", "Iron, total"), 0);
    EXPECT_LT(CompareNutrientNames("\xC3\x89"
                                   "a",
                                   "A"),
              0);
    // '[' is 91, between 'Z' at 90 and 'z' at 122, so this result holds only if letters are folded
    // to lower case.
    EXPECT_LT(CompareNutrientNames("[x", "Zinc"), 0); // compared with 'z', not 'Z'
    for (const int key : {60000, 60001, 60014, 60015, 1000})
        EXPECT_EQ(IsNutrientCategoryKey(key), key >= 60001 && key <= 60014) << key;

    CNutrientInfo record;
    record.SetAll(7, false, false, "untouched", "", "", 60001, 0);
    // A category key is answered from the category list and leaves the record as it was, while a
    // nutrient key fills it. After a category lookup the record may therefore still describe an
    // earlier nutrient.
    EXPECT_EQ(vdk::GetNutrientDisplayName(60003, true, &record), "Vitamins");
    EXPECT_EQ(record.GetName(), "untouched");
    EXPECT_EQ(vdk::GetNutrientDisplayName(60005, true, nullptr), "");
    EXPECT_EQ(vdk::GetNutrientDisplayName(1004, true, &record), "Vitamin C (mg)");
    EXPECT_EQ(record.GetNutrientKey(), 1004);
    EXPECT_EQ(vdk::GetNutrientDisplayName(1004, false, nullptr), "Vitamin C");
    EXPECT_EQ(vdk::GetNutrientDisplayName(1005, true, nullptr), "IRON");
    EXPECT_EQ(vdk::GetNutrientDisplayName(4242, true, nullptr), "");
}

} // namespace
