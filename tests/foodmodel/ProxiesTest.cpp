#include "foodmodel/ProxyBaseFood.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

CProxyBaseFood Proxy(int key, const std::string& name, int dataType = 1, int yieldKey = 1)
{
    CProxyBaseFood proxy;
    proxy.SetItemKey(CItemKey(key, yieldKey, dataType));
    proxy.SetName(name);
    return proxy;
}

std::vector<int> Keys(const CProxyBaseFoodList& list)
{
    std::vector<int> keys;
    CProxyBaseFood proxy;
    for (int i = 0; list.GetAt(i, proxy); ++i)
        keys.push_back(proxy.GetKey());
    return keys;
}

template <typename Dumpable>
std::string DumpText(const Dumpable& dumpable)
{
    std::FILE* file = std::tmpfile();
    dumpable.Dump(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(Proxies, ListsHoldEachItemKeyOnce)
{
    CProxyBaseFoodList list;
    EXPECT_TRUE(list.Add(Proxy(5, "Rye bread")));
    EXPECT_TRUE(list.Add(Proxy(5, "Rye bread, toasted", 1, 2))); // another yield of the same item
    EXPECT_TRUE(list.Add(Proxy(6, "Oats")));
    EXPECT_EQ(list.GetCount(), 2);
    list.Append(list);
    EXPECT_EQ(list.GetCount(), 2);
    CProxyBaseFoodList other;
    other.Add(Proxy(6, "Oats again"));
    other.Add(Proxy(7, "Barley"));
    list.Append(other);
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(DumpText(list), " Key = 5  Rye bread\n Key = 6  Oats\n Key = 7  Barley\n");
    list.Clear();
    EXPECT_TRUE(list.Add(Proxy(5, "Rye bread")));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(Proxies, ReadingOutsideTheListClearsFoodProxiesOnly)
{
    CProxyBaseFoodList list;
    list.Add(Proxy(5, "Rye"));
    for (int index : {-1, 1}) {
        CProxyBaseFood proxy = Proxy(9, "Kept?");
        proxy.SetUserCode("U1");
        proxy.AddYield(CYieldInfo(2, "Cooked"));
        proxy.AddNutrientValue(17, 3.0);
        proxy.SetUlvoCode(4);
        EXPECT_FALSE(list.GetAt(index, proxy));
        EXPECT_EQ(proxy.GetName(), "");
        EXPECT_EQ(proxy.GetUserCode(), "");
        EXPECT_EQ(proxy.GetItemKey().ToString(), "-1|-1|0");
        EXPECT_EQ(proxy.GetYieldCount(), 0);
        EXPECT_EQ(proxy.GetNutrientValueCount(), 0);
        EXPECT_EQ(proxy.GetUlvoCode(), 4); // set anew by every search
    }

    CProxyActivityList activities;
    CProxyActivity walking;
    walking.SetName("Walking");
    walking.SetActivityKey(12);
    activities.Add(walking);
    activities.Add(walking);
    EXPECT_EQ(activities.GetCount(), 1);
    EXPECT_EQ(walking.GetItemKey().ToString(), "12|1|6");
    EXPECT_TRUE(walking.IsValid());
    CProxyActivity untouched;
    untouched.SetName("Swimming");
    EXPECT_FALSE(activities.GetAt(1, untouched));
    EXPECT_EQ(untouched.GetName(), "Swimming");
    EXPECT_EQ(DumpText(activities), " Key = 12  Walking\n");
    EXPECT_EQ(DumpText(walking), "ActivityItem:\t12\tWalking\n");
}

TEST(Proxies, SortsKeepTheOrderOfEqualEntries)
{
    CProxyBaseFoodList list;
    const struct
    {
        int key;
        const char* name;
        int dataType;
        int usda;
        const char* supplier;
    } rows[] = {
        {1, "bread", 1, 30, "b"}, {2, "Apple", 2, 10, "A"},  {3, "BREAD", 18, 30, ""},
        {4, "Bread", 1, 20, "a"}, {5, "apple", 18, 10, "B"},
    };
    for (const auto& r : rows) {
        CProxyBaseFood proxy = Proxy(r.key, r.name, r.dataType);
        proxy.SetUSDACode(r.usda);
        proxy.SetSupplierName(r.supplier);
        list.Add(proxy);
    }
    list.SortByName();
    EXPECT_EQ(Keys(list), (std::vector<int>{2, 5, 1, 3, 4}));
    list.SortByDataType();
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 3, 2, 1, 4}));
    list.SortByUSDACode();
    EXPECT_EQ(Keys(list), (std::vector<int>{5, 2, 4, 3, 1}));
    list.SortBySupplierName();
    EXPECT_EQ(Keys(list), (std::vector<int>{3, 2, 4, 5, 1}));
}

TEST(Proxies, MakerItemsNutrientValuesAndValidity)
{
    struct Case
    {
        int key, ulvoCode;
        bool maker;
    };
    const Case cases[] = {{1500, 3, true}, {1'999'999, 1, true}, {2'000'000, 3, false},
                          {0, 3, false},   {-1, 3, false},       {1500, 0, false}};
    for (const Case& c : cases) {
        CProxyBaseFood proxy = Proxy(c.key, "x");
        proxy.SetUlvoCode(c.ulvoCode);
        EXPECT_EQ(proxy.IsUlvoItem(), c.maker) << c.key << " " << c.ulvoCode;
    }

    CProxyBaseFood proxy = Proxy(5, "Rye");
    proxy.AddNutrientValue(17, 1.5);
    proxy.AddNutrientValue(0, 250);
    CProxyBaseFood::NutrientValue found{-1, -1};
    EXPECT_TRUE(proxy.FindNutrientValue(found, 0));
    EXPECT_EQ(found.second, 250);
    EXPECT_FALSE(proxy.FindNutrientValue(found, 3));
    EXPECT_TRUE(proxy.IsValid());
    EXPECT_FALSE(Proxy(5, "").IsValid());
    EXPECT_FALSE(Proxy(5, "Rye", 0).IsValid());
    EXPECT_TRUE(Proxy(5, "rye") == Proxy(6, "RYE"));
    EXPECT_TRUE(Proxy(5, "apple") < Proxy(6, "Banana"));
}

} // namespace
