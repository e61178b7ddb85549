// The display-rule classes and the registry's lookups, built in memory.

#include "labelmodel/options/DisplayRules.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CLabelDisplayOption> Option(int key, int dataType, int nutrientKey = -1)
{
    return CreateDisplayOption(key, dataType, nutrientKey, "option " + std::to_string(key));
}

std::unique_ptr<CLabelDisplayOption> EnumOption(int key, int dataType, std::initializer_list<int> choices)
{
    auto option = Option(key, dataType);
    auto* enumerated = dynamic_cast<CLabelDisplayOptionEnum*>(option.get());
    for (int choice : choices)
        enumerated->AddEnum(CreateDisplayEnum(choice, "choice " + std::to_string(choice)));
    return option;
}

TEST(DisplayRules, DefaultValueTextsByDataTypeAndKey)
{
    const struct
    {
        int dataType;
        int key;
        const char* text;
    } cases[] = {
        {1, 4021, "2"},  {1, 4023, "2"},  {1, 1024, "0"},  {2, 2007, "0"},  {3, 506, "1"},   {3, 507, "2.0"},
        {3, 508, "1.0"}, {3, 509, "1.0"}, {3, 510, "1.0"}, {3, 3000, "-1"}, {3, 3001, "-1"}, {3, 3011, "0"},
        {3, 3017, "-1"}, {4, 506, "1"},   {4, 505, "0"},   {4, 3009, "1"},  {4, 3010, "1"},  {4, 3035, "1"},
        {4, 6000, "1"},  {4, 9002, "1"},  {4, 9003, "1"},  {4, 3034, "0"},  {5, 513, "0"},   {5, 514, "1"},
        {5, 3012, "1"},  {5, 3013, "3"},  {5, 6001, "1"},  {5, 6002, "2"},  {5, 9000, "3"},  {5, 9001, "1"},
        {5, 3036, "0"},  {6, 3025, ""},   {7, 1000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataType) + "/" + std::to_string(c.key));
        EXPECT_EQ(GetDisplayDefaultValueText(c.dataType, c.key), c.text);
        if (auto option = Option(c.key, c.dataType)) {
            std::string text = "stale";
            option->GetDefaultValueText(text);
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(DisplayRules, ExtendedDescriptionsWaitingForWordingShowAsDots)
{
    auto option = Option(3036, 5);
    EXPECT_EQ(option->GetExtendedDescription(), "no extended description");
    const struct
    {
        const char* text;
        const char* kept;
    } cases[] = {
        {"Title size <NEED wording>", "..."},
        {"<NEED ", "..."},
        {"<NEED> is not a marker", "<NEED> is not a marker"},
        {" ", " "},
        {"The point size of the title.", "The point size of the title."},
    };
    for (const auto& c : cases) {
        option->SetExtendedDescription(c.text);
        EXPECT_EQ(option->GetExtendedDescription(), c.kept) << c.text;
    }
}

TEST(DisplayRules, FactoriesMakeTheClassOfTheirNumber)
{
    for (int ruleKey = 0; ruleKey <= 3; ++ruleKey) {
        auto rules = CreateDisplayRules(ruleKey, "set");
        ASSERT_TRUE(rules);
        EXPECT_EQ(rules->GetRuleKey(), ruleKey);
    }
    EXPECT_EQ(CreateDisplayRules(4, "set"), nullptr);
    EXPECT_EQ(CreateDisplayRules(-1, "set"), nullptr);
    for (int dataType = 1; dataType <= 6; ++dataType)
        EXPECT_EQ(Option(500, dataType)->GetDataType(), dataType);
    EXPECT_EQ(Option(500, 0), nullptr);
    EXPECT_EQ(Option(500, 7), nullptr);
    // Only enumerations and roundings carry choices.
    EXPECT_NE(dynamic_cast<CLabelDisplayOptionEnum*>(Option(1000, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CLabelDisplayOptionEnum*>(Option(2000, 2).get()), nullptr);
    EXPECT_EQ(dynamic_cast<CLabelDisplayOptionEnum*>(Option(3000, 3).get()), nullptr);
}

TEST(DisplayRules, RuleSetLookupsAndValidity)
{
    auto us = CreateDisplayRules(0, "United States");
    us->AddOption(Option(2008, 2, 3));
    us->AddOption(Option(3008, 4, 1));
    us->AddOption(Option(3000, 3, 1));
    us->AddOption(Option(2007, 2));
    us->AddOption(Option(3008, 5)); // a second option of a key: the first is found
    EXPECT_EQ(us->GetOptionCount(), 5);
    EXPECT_EQ(us->FindOption(3008)->GetDataType(), 4);
    EXPECT_EQ(us->FindOption(1000), nullptr);
    EXPECT_EQ(us->GetOptionAt(5), nullptr);

    CLongVector protein;
    us->GetOptionKeysForNutrient(1, protein);
    EXPECT_EQ(protein.ToString(), "3008,3000");
    CLongVector roundings;
    us->GetOptionKeysOfType(2, roundings);
    EXPECT_EQ(roundings.ToString(), "2008,2007");

    EXPECT_TRUE(us->IsValid());
    us->AddOption(Option(500, 4));
    EXPECT_FALSE(us->IsValid());
    EXPECT_TRUE(CreateDisplayRules(3, "empty")->IsValid());

    auto mexico = CreateDisplayRules(3, "Mexico");
    mexico->AddOption(Option(9999, 4));
    EXPECT_TRUE(mexico->IsValid());
}

TEST(DisplayRules, RegistryAnswersFromTheFirstRuleSetInOrder)
{
    CAllDisplayRules registry;
    auto canada = CreateDisplayRules(1, "Canada");
    canada->AddOption(EnumOption(4021, 1, {0, 1, 2}));
    canada->AddOption(Option(3036, 4)); // out of its range, yet found by key
    auto us = CreateDisplayRules(0, "United States");
    us->AddOption(Option(3036, 5));
    us->AddOption(EnumOption(1024, 1, {0, 1}));
    us->AddOption(Option(3000, 3));
    auto secondUs = CreateDisplayRules(0, "United States again");
    secondUs->AddOption(Option(3037, 4));
    registry.Add(std::move(canada));
    registry.Add(std::move(us));
    registry.Add(std::move(secondUs));
    registry.Add(nullptr);

    EXPECT_EQ(registry.GetCount(), 3);
    EXPECT_EQ(registry.FindRules(0)->GetDescription(), "United States");
    EXPECT_EQ(registry.FindRules(2), nullptr);
    EXPECT_EQ(registry.FindDisplayOption(3036)->GetDataType(), 4);
    EXPECT_EQ(registry.GetOptionDataType(3036), 4);
    EXPECT_EQ(registry.FindOption(0, 3036)->GetDataType(), 5);
    EXPECT_EQ(registry.FindOption(0, 3037), nullptr); // only the first set of a key is searched
    EXPECT_EQ(registry.GetOptionDataType(3037), 4);
    EXPECT_EQ(registry.GetOptionDataType(1), 0);

    ASSERT_NE(registry.FindEnum(0, 1024, 1), nullptr);
    EXPECT_EQ(registry.FindEnum(0, 1024, 1)->GetEnumDescription(), "choice 1");
    EXPECT_EQ(registry.FindEnum(1, 4021, 2)->GetEnumKey(), 2);
    EXPECT_EQ(registry.FindEnum(0, 1024, 7), nullptr);
    EXPECT_EQ(registry.FindEnum(0, 3000, 0), nullptr); // a double has no choices
    EXPECT_EQ(registry.FindEnum(0, 4021, 0), nullptr); // not in that rule set
    EXPECT_EQ(registry.FindEnum(3, 4021, 0), nullptr);

    registry.Clear();
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_EQ(registry.GetOptionDataType(3036), 0);
}

TEST(DisplayRules, RuleKeysOfOptionKeys)
{
    const struct
    {
        int optionKey;
        int ruleKey;
    } cases[] = {{0, 2},    {999, 2},  {1000, 0}, {3999, 0}, {4000, 1},
                 {6999, 1}, {7000, 3}, {9999, 3}, {-1, -1},  {10000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetRuleKeyOfOption(c.optionKey), c.ruleKey) << c.optionKey;
}

} // namespace
