#include "foundation/types/ItemKey.h"
#include "foundation/types/KeyNameList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ItemKey, Validity)
{
    const struct
    {
        CItemKey key;
        bool valid;
    } cases[] = {
        {CItemKey(), false},         {CItemKey(25, 3, 24), false},
        {CItemKey(25, 3, 23), true}, {CItemKey(0, 3, 1), false},
        {CItemKey(-1, 3, 1), true},  {CItemKey(-2, 3, 1), false},
        {CItemKey(25, 0, 1), false}, {CItemKey(25, -1, 1), false},
        {CItemKey(25, 1, 0), false}, {CItemKey(2000000, 1, 18), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.ToString());
        EXPECT_EQ(c.key.IsValid(), c.valid);
    }
}

TEST(ItemKey, TextFormRoundTrips)
{
    EXPECT_EQ(CItemKey().ToString(), "-1|-1|0");
    CItemKey key(5, 5, 5);
    ASSERT_TRUE(key.FromString("-1|-1|0"));
    EXPECT_TRUE(key.IsEqual(CItemKey()));

    const CItemKey large(2147483647, 2000001, 23);
    ASSERT_TRUE(key.FromString(large.ToString()));
    EXPECT_TRUE(key.IsEqual(large));
}

TEST(ItemKey, FromStringReadsWhatIsThere)
{
    const struct
    {
        const char* text;
        int key;
        int yieldKey;
        int dataType;
    } cases[] = {
        {"512|7|2", 512, 7, 2}, {"17", 17, 0, 0}, {"17|", 17, 0, 0}, {"1|2|3|4", 1, 2, 3},
        {" 5| 6x|+2", 5, 6, 2}, {"|9", 0, 9, 0},  {"abc", 0, 0, 0},  {"-1|-1|0", -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CItemKey key(99, 99, 99);
        EXPECT_TRUE(key.FromString(c.text));
        int k = 0;
        int y = 0;
        int t = 0;
        EXPECT_EQ(key.Get(k, y, t), c.dataType);
        EXPECT_EQ(k, c.key);
        EXPECT_EQ(y, c.yieldKey);
        EXPECT_EQ(t, c.dataType);
    }

    CItemKey unchanged(1, 2, 3);
    EXPECT_FALSE(unchanged.FromString(""));
    EXPECT_TRUE(unchanged.IsEqual(CItemKey(1, 2, 3)));
}

TEST(KeyNameList, FindOrAddAddsOneBlankEntryPerKey)
{
    CKeyNameList list;
    list.Add(std::make_unique<CKeyNameEntry>(7, "seven"));
    CKeyNameEntry* added = list.FindOrAdd(12);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetKey(), 12);
    EXPECT_EQ(added->GetName(), " ");
    EXPECT_EQ(list.GetCount(), 2);

    EXPECT_EQ(list.FindOrAdd(12), added);
    EXPECT_EQ(list.FindOrAdd(7)->GetName(), "seven");
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(KeyNameList, AddRefusesAnEqualEntry)
{
    CKeyNameList list;
    EXPECT_TRUE(list.Add(std::make_unique<CKeyNameEntry>(1, "Fat")));
    EXPECT_FALSE(list.Add(std::make_unique<CKeyNameEntry>(1, "Fat")));
    EXPECT_EQ(list.GetCount(), 1);
    // Same key, other text (the comparison is case-sensitive): a second entry.
    EXPECT_TRUE(list.Add(std::make_unique<CKeyNameEntry>(1, "fat")));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_FALSE(list.Add(nullptr));

    EXPECT_EQ(list.Find(CKeyNameEntry(1, "fat")), 1);
    EXPECT_EQ(list.Find(CKeyNameEntry(2, "Fat")), -1);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetAt(0)->GetName(), "fat");
    list.RemoveAt(5);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(1), nullptr);
}

TEST(KeyNameList, Validity)
{
    CKeyNameList list;
    EXPECT_FALSE(list.IsValid());
    list.Add(std::make_unique<CKeyNameEntry>(1, "a"));
    EXPECT_TRUE(list.IsValid());
    list.Add(std::make_unique<CKeyNameEntry>(2, ""));
    EXPECT_FALSE(list.IsValid());
    list.RemoveAll();
    list.Add(std::make_unique<CKeyNameEntry>(-1, "b"));
    EXPECT_FALSE(list.IsValid());
    EXPECT_EQ(list.GetCount(), 1);
}

} // namespace
