#include "foundation/types/LongVector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

std::vector<int> Keys(const CLongVector& list)
{
    std::vector<int> keys;
    for (int i = 0; i < list.GetCount(); ++i) {
        keys.push_back(list.GetAt(i));
    }
    return keys;
}

CLongVector Make(std::initializer_list<int> keys)
{
    CLongVector list;
    for (int key : keys) {
        list.Add(key);
    }
    return list;
}

TEST(LongVector, ReadsItsTextForm)
{
    const struct
    {
        const char* text;
        std::vector<int> keys;
    } cases[] = {
        {"", {}},
        {"12,5,7", {12, 5, 7}},
        {"5,,7", {5, 0, 7}},
        {"3,,", {3, 0, 0}},
        {"1,2,", {1, 2, 0}},
        {" 4,-3,+8", {4, -3, 8}},
        {"x,9,7abc", {0, 9, 7}},
        {",", {0, 0}},
        {"99999999999", {2147483647}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CLongVector list = Make({42});
        list.FromString(c.text);
        EXPECT_EQ(Keys(list), c.keys);
    }
}

TEST(LongVector, TextFormRoundTripsNegativeKeys)
{
    const CLongVector list = Make({-1, 0, 2000000, -2147483647 - 1, 2147483647});
    EXPECT_EQ(list.ToString(), "-1,0,2000000,-2147483648,2147483647");
    const CLongVector copy(list.ToString());
    EXPECT_TRUE(copy.IsEqual(list));
    EXPECT_EQ(CLongVector().ToString(), "");
}

TEST(LongVector, EmptyList)
{
    const CLongVector empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_FALSE(empty.HasKey(0));
    EXPECT_EQ(empty.IndexOf(0), -1);
    EXPECT_TRUE(empty.IsEqual(CLongVector()));
    EXPECT_THROW(empty.GetAt(0), std::out_of_range);
}

TEST(LongVector, UniqueAddsAndRemovals)
{
    CLongVector list = Make({4, 7});
    EXPECT_TRUE(list.AddUnique(9));
    EXPECT_FALSE(list.AddUnique(9));
    EXPECT_EQ(Keys(list), (std::vector<int>{4, 7, 9}));

    list.Append(Make({7, 1, 4, 2, 1}), true);
    EXPECT_EQ(Keys(list), (std::vector<int>{4, 7, 9, 1, 2}));
    list.Append(Make({7}), false);
    EXPECT_EQ(Keys(list), (std::vector<int>{4, 7, 9, 1, 2, 7}));

    EXPECT_TRUE(list.Remove(7));
    EXPECT_EQ(Keys(list), (std::vector<int>{4, 9, 1, 2, 7}));
    EXPECT_FALSE(list.Remove(5));

    EXPECT_FALSE(list.RemoveAt(5));
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(Keys(list), (std::vector<int>{9, 1, 2, 7}));

    EXPECT_TRUE(list.RemoveKeys(Make({2, 3, 9})));
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 7}));
    list.RemoveKeys(list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LongVector, InsertAtClampsToTheList)
{
    CLongVector list = Make({1, 3});
    list.InsertAt(1, 2);
    list.InsertAt(3, 4);
    list.InsertAt(99, 5);
    list.InsertAt(-4, 0);
    EXPECT_EQ(Keys(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(LongVector, EqualityIsOrderSensitiveAndCopiesAreIndependent)
{
    EXPECT_FALSE(Make({1, 2}).IsEqual(Make({2, 1})));
    EXPECT_FALSE(Make({1, 2}).IsEqual(Make({1, 2, 2})));
    EXPECT_TRUE(Make({1, 2}).IsEqual(Make({1, 2})));

    CLongVector original = Make({1, 2});
    CLongVector copy = original;
    copy.Add(3);
    CLongVector assigned;
    assigned = original;
    original.RemoveAll();
    EXPECT_EQ(Keys(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Keys(assigned), (std::vector<int>{1, 2}));
}

// A list that refuses negative keys sees every key that is added, whichever
// operation adds it.
class CNonNegativeList : public CLongVector
{
public:
    void Add(int key) override
    {
        if (key >= 0) {
            CLongVector::Add(key);
        }
    }
};

TEST(LongVector, EveryAdditionGoesThroughAdd)
{
    CNonNegativeList list;
    list.FromString("1,-2,3");
    list.AddUnique(-4);
    list.Append(Make({-5, 6}), false);
    list.Append(Make({-7, 8}), true);
    EXPECT_EQ(list.ToString(), "1,3,6,8");
}

} // namespace
