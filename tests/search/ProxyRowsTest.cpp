#include "SearchRowsTest.h"

#include "search/Database.h"

#include <gtest/gtest.h>

namespace {

using search_test::Items;
using search_test::Row;
using search_test::Rows;

std::vector<int> Keys(const CProxyBaseFoodList& list)
{
    std::vector<int> keys;
    CProxyBaseFood proxy;
    for (int i = 0; list.GetAt(i, proxy); ++i)
        keys.push_back(proxy.GetKey());
    return keys;
}

TEST(ProxyRows, LimitAndTruncation)
{
    const struct
    {
        int rows;
        int limit;
        int listed;
        bool truncated;
    } cases[] = {{501, 500, 500, true}, {500, 500, 500, false}, {0, 500, 0, false}, {3, 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CSelectionCriteria criteria;
        criteria.SetSearchLimit(c.limit);
        CDatabase search(criteria);
        CProxyBaseFoodList list;
        bool truncated = !c.truncated;
        EXPECT_TRUE(search.ReadProxyRows(Rows(Items(c.rows)), &list, &truncated));
        EXPECT_EQ(list.GetCount(), c.listed);
        EXPECT_EQ(truncated, c.truncated);
    }
}

TEST(ProxyRows, ItemsAndYields)
{
    CDatabase search;
    CProxyBaseFoodList list;
    bool truncated = true;
    ASSERT_TRUE(search.ReadProxyRows(Rows({{7, 11, L"Stew", L"Raw"},
                                           {7, 12, L"ignored", L"Cooked"},
                                           {7, 13, std::nullopt, L"Baked"},
                                           {8, 1, L"Pie", L"As Purchased", 0, L"No product", 5, L"Acme"},
                                           {7, 1, L"Stew again"}}),
                                     &list, &truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(Keys(list), (std::vector<int>{7, 8})) << "the second run of key 7 is not listed again";
    CProxyBaseFood stew;
    list.GetAt(0, stew);
    EXPECT_EQ(stew.GetName(), "Stew");
    EXPECT_EQ(stew.GetItemKey().GetYieldKey(), 11);
    EXPECT_EQ(stew.GetItemKey().GetDataType(), 1);
    EXPECT_EQ(stew.GetUSDACode(), 107);
    EXPECT_EQ(stew.GetUlvoCode(), -1) << "NULL gives the default";
    EXPECT_EQ(stew.GetUserCode(), "U7");
    ASSERT_EQ(stew.GetYieldCount(), 2);
    EXPECT_EQ(stew.GetYieldAt(0).GetKey(), 12);
    EXPECT_EQ(stew.GetYieldAt(0).GetName(), "Cooked");
    EXPECT_EQ(stew.GetYieldAt(1).GetKey(), 13);
    CProxyBaseFood pie;
    list.GetAt(1, pie);
    EXPECT_EQ(pie.GetProductName(), "") << "product key 0 means no product";
    EXPECT_EQ(pie.GetSupplierName(), "Acme");
}

TEST(ProxyRows, ItemsWithoutNameAreLeftOut)
{
    for (int position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        std::vector<Row> rows = Items(3);
        rows[static_cast<std::size_t>(position)].name = std::nullopt;
        CDatabase search;
        CProxyBaseFoodList list;
        bool truncated = true;
        ASSERT_TRUE(search.ReadProxyRows(Rows(rows), &list, &truncated));
        EXPECT_EQ(list.GetCount(), 2);
        CProxyBaseFood proxy;
        for (int i = 0; list.GetAt(i, proxy); ++i)
            EXPECT_NE(proxy.GetKey(), position + 1);
    }
}

TEST(ProxyRows, MissingColumnFailsAndKeepsEarlierItems)
{
    CDatabase search;
    CProxyBaseFoodList list;
    bool truncated = true;
    EXPECT_FALSE(search.ReadProxyRows(Rows(Items(2), false), &list, &truncated));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(search.GetErrorMessage().empty());
}

} // namespace
