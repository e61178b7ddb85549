// Selected-option sets: defaults from a display rule set, adding, validity by
// key range and cloning.

#include "labelmodel/options/SelectedOption.h"
#include "labelmodel/options/DisplayRules.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CLOInterface> Value(int key, int dataType, const char* text = "", int nutrientKey = -1)
{
    return CreateLabelOptionValue(key, dataType, nutrientKey, text);
}

std::unique_ptr<CLabelDisplayRules> CommonRules()
{
    auto rules = CreateDisplayRules(2, "All Countries");
    rules->AddOption(CreateDisplayOption(506, 4, -1, "size"));
    rules->AddOption(CreateDisplayOption(513, 5, -1, "country"));
    rules->AddOption(CreateDisplayOption(507, 3, -1, "width"));
    rules->AddOption(CreateDisplayOption(514, 5, -1, "label type"));
    rules->AddOption(CreateDisplayOption(505, 4, -1, "bilingual"));
    return rules;
}

TEST(SelectedOption, ASetWithDefaultsHoldsEveryOptionButCountryAndLabelType)
{
    auto rules = CommonRules();
    auto set = CreateSelectedOption(2, rules.get());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetCount(), 3);
    EXPECT_EQ(set->GetAt(0)->GetOptionKey(), 506);
    EXPECT_EQ(set->GetAt(0)->GetValueText(), "1");
    EXPECT_EQ(set->GetAt(1)->GetValueText(), "2");
    EXPECT_EQ(set->GetAt(2)->GetValueText(), "0");
    EXPECT_EQ(set->Find(513), nullptr);
    EXPECT_EQ(set->Find(514), nullptr);
    EXPECT_EQ(CreateSelectedOption(2, nullptr)->GetCount(), 0);
}

TEST(SelectedOption, AddTakesOneValidValuePerKey)
{
    CSelectedOptionUS set;
    auto first = Value(3036, 5, "12");
    ASSERT_TRUE(set.Add(first));
    EXPECT_EQ(first, nullptr);
    auto second = Value(3036, 5, "24");
    EXPECT_FALSE(set.Add(second));
    ASSERT_NE(second, nullptr); // the caller keeps the refused value
    EXPECT_EQ(set.Find(3036)->GetValueText(), "12");

    std::unique_ptr<CLOInterface> refused = std::make_unique<CLOBoolean>(3008, -2);
    EXPECT_FALSE(set.Add(refused));
    EXPECT_EQ(set.GetCount(), 1);

    EXPECT_TRUE(set.SetValueBytes(3036, CLOTypedValue{std::int32_t{18}}));
    EXPECT_EQ(set.Find(3036)->GetValueText(), "18");
    EXPECT_FALSE(set.SetValueBytes(3036, CLOTypedValue{18.0}));
    EXPECT_FALSE(set.SetValueBytes(3037, CLOTypedValue{true}));
}

TEST(SelectedOption, ValidityFollowsTheKeyRangeOfTheClass)
{
    const struct
    {
        int ruleKey;
        int optionKey;
        bool valid;
    } cases[] = {
        {3, 9999, true}, {3, 7000, true},  {3, 6999, false}, {0, 500, false},  {0, 3999, true},
        {1, 4000, true}, {1, 7000, false}, {2, 999, true},   {2, 1000, false},
    };
    for (const auto& c : cases) {
        auto set = CreateSelectedOption(c.ruleKey, nullptr);
        auto value = Value(c.optionKey, 4);
        ASSERT_TRUE(set->Add(value));
        EXPECT_EQ(set->IsValid(), c.valid) << c.ruleKey << "/" << c.optionKey;
    }
    EXPECT_TRUE(CSelectedOptionCO().IsValid());
    EXPECT_EQ(CreateSelectedOption(4, nullptr), nullptr);
    EXPECT_EQ(CreateSelectedOption(-1, nullptr), nullptr);
}

TEST(SelectedOption, AllSetsFromTheRegistryAndTheirClones)
{
    CAllDisplayRules registry;
    registry.Add(CommonRules());
    auto us = CreateDisplayRules(0, "United States");
    us->AddOption(CreateDisplayOption(3012, 5, -1, "primary"));
    us->AddOption(CreateDisplayOption(2008, 2, 3, "fiber"));
    registry.Add(std::move(us));
    auto mexico = CreateDisplayRules(3, "Mexico");
    mexico->AddOption(CreateDisplayOption(9002, 4, -1, "energy"));
    registry.Add(std::move(mexico));

    CSelectedOptionAll all(&registry);
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all.GetAt(0)->GetRuleKey(), 2);
    EXPECT_EQ(all.Find(0)->Find(3012)->GetValueText(), "1");
    EXPECT_EQ(all.Find(0)->Find(2008)->GetNutrientKey(), 3);
    EXPECT_EQ(all.Find(3)->Find(9002)->GetValueText(), "1");
    EXPECT_EQ(all.Find(1), nullptr);
    EXPECT_TRUE(all.IsValid());
    EXPECT_FALSE(all.Add(nullptr));

    all.Find(0)->Find(3012)->SetValueText("2");
    auto copy = all.Clone();
    ASSERT_EQ(copy->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CSelectedOption* original = all.GetAt(i);
        const CSelectedOption* cloned = copy->GetAt(i);
        ASSERT_EQ(cloned->GetRuleKey(), original->GetRuleKey());
        ASSERT_EQ(cloned->GetCount(), original->GetCount());
        for (int j = 0; j < original->GetCount(); ++j) {
            EXPECT_NE(cloned->GetAt(j), original->GetAt(j));
            EXPECT_EQ(cloned->GetAt(j)->GetOptionKey(), original->GetAt(j)->GetOptionKey());
            EXPECT_EQ(cloned->GetAt(j)->GetDataType(), original->GetAt(j)->GetDataType());
            EXPECT_EQ(cloned->GetAt(j)->GetValueText(), original->GetAt(j)->GetValueText());
        }
    }
    EXPECT_EQ(copy->Find(0)->Find(3012)->GetValueText(), "2");

    // An invalid value makes its set and the whole invalid.
    auto stray = Value(500, 4);
    ASSERT_TRUE(copy->Find(3)->Add(stray));
    EXPECT_FALSE(copy->IsValid());
    EXPECT_TRUE(CSelectedOptionAll().IsValid());
}

} // namespace
