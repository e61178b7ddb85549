#include "search/NutrientSearchCriterion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NutrientSearchCriterion, TextForms)
{
    const struct
    {
        std::string text;
        int key;
        int op;
        double value;
        std::string written;
    } cases[] = {
        {"1,>=,10", 1, 3, 10, "1,>=,10"},
        {"60,<=,2.5", 60, 4, 2.5, "60,<=,2.5"},
        {"17,=,0", 17, 0, 0, "17,=,0"},
        {"2,<,1/2", 2, 2, 0.5, "2,<,0.5"},
        {"3,>,12.3456789", 3, 1, 12.3456789, "3,>,12.3457"},
        {"3, >,4", 3, 0, 4, "3,=,4"}, // the operator is compared exactly
        {"5,>,", 5, 1, -1, "5,>,"},   // no value reads as missing
        {"12", 12, 0, 12, "12,=,12"}, // no commas: the whole text is operator and value
        {"x,>,1", 0, 1, 1, "0,>,1"},  // no number: key 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CNutrientSearchCriterion criterion(c.text);
        EXPECT_EQ(criterion.GetNutrientKey(), c.key);
        EXPECT_EQ(criterion.GetOperator(), c.op);
        EXPECT_DOUBLE_EQ(criterion.GetValue(), c.value);
        EXPECT_EQ(criterion.ToText(), c.written);
    }
    EXPECT_EQ(CNutrientSearchCriterion(4, 1, -5).ToText(), "4,>,");
    EXPECT_EQ(CNutrientSearchCriterion(4, 9, 1).GetOperatorText(), "");

    CNutrientSearchCriterion unchanged(7, 2, 3);
    unchanged.FromText("");
    EXPECT_EQ(unchanged.ToText(), "7,<,3");
    unchanged.Reset();
    EXPECT_EQ(unchanged.ToText(), "-1,=,0");
}

TEST(NutrientSearchCriterionList, KeysOrderAndText)
{
    CNutrientSearchCriterionList list;
    EXPECT_EQ(list.ToText(), "");
    EXPECT_TRUE(list.FromText("1,>,10:60,<=,2.5;"));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetNutrientKeyAt(0), 1);
    EXPECT_EQ(list.GetNutrientKeyAt(1), 60);
    EXPECT_EQ(list.ToText(), "1,>,10:60,<=,2.5;");

    // One criterion per key: the first stays.
    EXPECT_TRUE(list.AddValues(60, 1, 99));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_DOUBLE_EQ(list.FindByNutrientKey(60)->GetValue(), 2.5);
    EXPECT_EQ(list.FindByNutrientKey(61), nullptr);

    for (int index : {-1, 2}) {
        EXPECT_EQ(list.GetAt(index), nullptr);
        EXPECT_EQ(list.GetNutrientKeyAt(index), -1);
    }

    // The empty text keeps the list; any other replaces it.
    EXPECT_TRUE(list.FromText(""));
    EXPECT_EQ(list.GetCount(), 2);
    list.FromText("3,<,4;5,>,6");
    EXPECT_EQ(list.ToText(), "3,<,4;") << "a ';' ends the text";

    // Empty entries give key -1, once.
    list.ParseText("::");
    EXPECT_EQ(list.ToText(), "-1,=,0;");

    CNutrientSearchCriterionList copy;
    copy.AddValues(9, 1, 1);
    list.FromText("1,>,10:60,<=,2.5;");
    EXPECT_TRUE(copy.CopyFrom(list));
    EXPECT_EQ(copy.ToText(), "1,>,10:60,<=,2.5;");
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_TRUE(copy.Add(CNutrientSearchCriterion(60)));
    EXPECT_EQ(copy.FindByNutrientKey(60)->GetNutrientKey(), 60);
}

} // namespace
