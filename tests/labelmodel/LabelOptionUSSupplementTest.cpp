// The United States supplement-facts options: whole-percent %DV with the
// "< 1" wordings, other ingredients with the chosen decimals, the supplement
// order, footnote symbols, texts, seeding of the elements; and the option
// store's supplement elements (copying, validity, the macronutrient flag).

#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Pins down how the United States supplement options round, order, label and mark nutrients, and
// how the option store keeps supplement elements. Numeric cases go from a table row into a newly
// built options object, through RoundNutrient, and come back as an SRoundedNutrient whose numbers
// and texts are checked separately. Row tests need BuildNutrientRows before rows are read.
// Footnote symbols also depend on two program-wide values, the display-rule registry and the
// secondary override, so the tests that change them share a fixture that resets both.
struct SRounding
{
    const char* what;
    int key;
    double amount;
    int option1018;
    int option2007;
    double rounded;
    double percentDV;
    const char* amountText;
    const char* percentDVText;
};

TEST(LabelOptionUSSupplement, RoundingOfNutrientsWithADailyValue)
{
    // Vitamin C has a daily value of 60 mg and iron 18 mg, so 0.2 mg of vitamin C is 0.33 % and
    // 0.04 mg of iron 0.22 %: both round to 0 but read "< 1". Total fat of 0.3 g already rounds to
    // 0 as an amount, so its percent reads "0" and not "< 1".
    const SRounding cases[] = {
        // Whole percent: 0.83 % is 1, not the 2 % step of a nutrition label.
        {"vitamin C 0.5 mg", 37, 0.5, 0, 0, 0.5, 1, "0.5", "1"},
        {"iron 0.04 mg", 53, 0.04, 0, 0, 0.04, 0, "0.04", "< 1"},
        {"iron 0.04 mg, long form", 53, 0.04, 1, 0, 0.04, 0, "0.04", "Less than 1"},
        // Option 2007 = 2 keeps the amount instead of the marker.
        {"vitamin C 1 mg, marker", 37, 1, 0, 2, 1, 2, "1", "2"},
        {"vitamin C 0.2 mg, marker", 37, 0.2, 0, 2, 0.2, 0, "0.2", "< 1"},
        // Option 2007 = 1 writes 0: nothing is present, no "< 1".
        {"vitamin C 0.2 mg, zero", 37, 0.2, 0, 1, 0, 0, "0", "0"},
        {"sodium 140 mg", 60, 140, 0, 0, 140, 6, "140", "6"},
        {"total fat 0.3 g", 17, 0.3, 0, 0, 0, 0, "0", "0"},
        {"vitamin A 2500 IU", 25, 2500, 0, 0, 2500, 50, "2500", "50"},
    };
    for (const SRounding& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so a 1018 or 2007 choice cannot carry over into the next one.
        CLabelOptionUSSupplementStandard options;
        options.SetEnumerationOption(1018, c.option1018);
        options.SetRoundingOption(2007, c.option2007);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        EXPECT_DOUBLE_EQ(result.rounded, c.rounded);
        EXPECT_DOUBLE_EQ(result.percentDV, c.percentDV);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.percentDVText, c.percentDVText);
    }
}

// At a score of 0.5 only half of the 10 g counts: 5 g against the adult 50 g is 10 %. Without the
// correction it would be 20 %.
TEST(LabelOptionUSSupplement, ProteinKeepsItsQualityCorrectedPercent)
{
    CLabelOptionUSSupplementStandard options;
    options.SetShowProteinPercentDV(true);
    options.SetProteinQualityScore(0.5);
    const SRoundedNutrient protein = options.RoundNutrient(1, 10);
    EXPECT_DOUBLE_EQ(protein.percentDV, 10);
    EXPECT_EQ(protein.percentDVText, "10");
}

TEST(LabelOptionUSSupplement, IngredientsWithoutARowUseTheChosenDecimals)
{
    CLabelOptionUSSupplementStandard options;
    // Key 3001 has no row in the nutrient table, so option 3017 sets only the decimals of the
    // text; the rounded number stays 12.346, and the percent is -1 with an empty text.
    options.SetIntegerOption(3017, 2);
    SRoundedNutrient result = options.RoundNutrient(3001, 12.346);
    EXPECT_DOUBLE_EQ(result.rounded, 12.346);
    EXPECT_EQ(result.amountText, "12.35");
    EXPECT_DOUBLE_EQ(result.percentDV, -1);
    EXPECT_EQ(result.percentDVText, "");
    // A setting of 9 is held to four decimals, giving 12.3460.
    options.SetIntegerOption(3017, 9);
    EXPECT_EQ(options.RoundNutrient(3001, 12.346).amountText, "12.3460");
    options.SetIntegerOption(3017, 0);
    EXPECT_EQ(options.RoundNutrient(3001, 12.346).amountText, "12");
    EXPECT_EQ(options.RoundNutrient(3001, -1).amountText, "--");
}

TEST(LabelOptionUSSupplement, TheDualRecommendationRoundsOnItsColumnsTable)
{
    CLabelOptionUSSupplementDualRecommendation options;
    EXPECT_EQ(options.GetNutrientRowTableType(), kRowTableUSAdult);
    options.SetTableType(kRowTableUSChildInfants);
    EXPECT_EQ(options.GetNutrientRowTableType(), kRowTableUSChildInfants);
    const double dailyValue = options.GetDailyValue(37);
    // The amount below is derived from the daily value, so the case does not depend on the figure
    // in the infant table: 0.4 % rounds to 0 and reads "< 1". That needs a daily value above 0.
    ASSERT_GT(dailyValue, 0);
    const SRoundedNutrient result = options.RoundNutrient(37, dailyValue * 0.004);
    EXPECT_EQ(result.percentDVText, "< 1");
    // Clone must carry the selected table; a copy that fell back to the adult table would round
    // against other daily values.
    const std::unique_ptr<CLabelOption> copy = options.Clone();
    EXPECT_EQ(static_cast<CLabelOptionUSSupplementDualRecommendation&>(*copy).GetTableType(),
              kRowTableUSChildInfants);
}

TEST(LabelOptionUSSupplement, SupplementOrder)
{
    const std::vector<int> order = CLabelOptionUSSupplement::GetSupplementNutrientOrder();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[order.size() - 2], 60);
    EXPECT_EQ(order.back(), 58);
    const auto pantothenic = std::find(order.begin(), order.end(), 45);
    ASSERT_NE(pantothenic, order.end());
    EXPECT_EQ(*(pantothenic + 1), 47);
    EXPECT_EQ(*(pantothenic + 2), 53);
    // A key given a special place must not also remain at another position; a count of 1 rules
    // that out.
    for (int key : {60, 58, 47, 53})
        EXPECT_EQ(std::count(order.begin(), order.end(), key), 1) << key;
    // Every row of the adult table, once.
    int rows = 0;
    for (const SNutrientRow* row = GetNutrientRowTable(kRowTableUSAdult); !row->IsEndRow(); ++row)
        ++rows;
    EXPECT_EQ(static_cast<int>(order.size()), rows);

    // The displayed rows follow it, mandatory or not.
    CLabelOptionUSSupplementStandard options;
    options.BuildNutrientRows();
    std::vector<int> displayed;
    CLabelNutrientRow row;
    for (int i = 0; options.GetDisplayedRowAt(i, row); ++i)
        displayed.push_back(row.nutrientKey);
    EXPECT_EQ(displayed, order);
}

TEST(LabelOptionUSSupplement, SeedsStandardNutrientsFromTheMandatoryRows)
{
    CLabelOptionUSSupplementStandard options;
    // An element that is already there when seeding starts. It must be gone afterwards, which
    // shows that InitSupplementElements replaces the list instead of adding to it.
    options.AddSupplementElement(CreateSupplementElement(kSupplementOther, 3001, -1));
    options.BuildNutrientRows();
    options.InitSupplementElements();
    std::vector<int> keys;
    for (int i = 0; i < options.GetSupplementElementCount(); ++i) {
        EXPECT_EQ(options.GetSupplementElement(i)->GetSupplementTypeFlag(), kSupplementStandard);
        keys.push_back(options.GetSupplementElement(i)->GetItemKey().GetNutrientKey());
    }
    // The seeds follow the supplement order, with 47 and 53 after 37 and 60 last; 58, which closes
    // the full order, is not among them.
    EXPECT_EQ(keys, (std::vector<int>{0, 1004, 17, 18, 21, 22, 2, 3, 6, 1, 25, 37, 47, 53, 60}));
    EXPECT_FALSE(options.HasSupplementNutrient(3001));
    EXPECT_TRUE(options.HasSupplementNutrient(53));
}

TEST(LabelOptionUSSupplement, TextsAndFixedChoices)
{
    CLabelOptionUSSupplementLinear options;
    EXPECT_EQ(options.GetSupplementFactsText(1), "Supplement Facts");
    EXPECT_EQ(options.GetSupplementFactsText(3), "Datos Suplementos");
    EXPECT_EQ(options.GetSupplementFactsText(2), "Undefined GetSupplementFactsText");
    for (int language : {1, 2, 3}) {
        EXPECT_EQ(options.GetPercentDailyValueText(language, false), "% Daily Value");
        EXPECT_EQ(options.GetPercentDailyValueText(language, true), "% Daily Value");
    }
    options.SetBilingual(true);
    EXPECT_FALSE(options.IsBilingual());
    EXPECT_EQ(options.GetPrimaryLanguage(), 1);
    EXPECT_TRUE(options.GetOption3038());
    EXPECT_FALSE(options.ShowsFullFootnote());
    EXPECT_EQ(options.GetCountry(), 0);
    EXPECT_EQ(options.GetLabelType(), 11);
    // Option 509 for every element type.
    options.SetFirstColPercent(0.6);
    for (int elementType : {0, 1, 2}) {
        options.SetLabelElementType(elementType);
        EXPECT_DOUBLE_EQ(options.GetFirstColumnPercent(), 0.6);
    }
}

// Option 1023 with its two symbols in the program-wide registry, emptied
// again afterwards, as is the shared override.
class SupplementFootnotes : public ::testing::Test
{
protected:
    // Also runs when a fatal assertion has ended the test early. A registry or override left
    // filled would change the symbols that later tests read.
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        CLabelOptionUSSupplement::SetSecondaryFootnoteOverride("");
    }
    // Each object is completed before it is moved into its owner: choices into the option, the
    // option into the rules, the rules into the registry. Afterwards the local pointers are empty.
    static void AddSymbolRule()
    {
        auto us = CreateDisplayRules(kRuleKeyUS, "United States");
        auto option = std::make_unique<CLabelDisplayOptionEnumRule>(1023, -1, "symbols");
        option->AddEnum(CreateDisplayEnum(0, "†"));
        option->AddEnum(CreateDisplayEnum(1, "**"));
        us->AddOption(std::move(option));
        GetAllDisplayRules().Add(std::move(us));
    }
};

TEST_F(SupplementFootnotes, SymbolsByKind)
{
    CLabelOptionUSSupplementStandard options;
    // Without a rule for 1023 the base symbols.
    EXPECT_EQ(options.GetFootnoteSymbol(0), "*");
    EXPECT_EQ(options.GetFootnoteSymbol(1), "**");
    EXPECT_EQ(options.GetFootnoteSymbol(2), "*");
    EXPECT_EQ(options.GetFootnoteSymbol(3), "");
    // The override is static, so the existing object and a newly made one of another class both
    // see it at kind 3, which was empty before.
    CLabelOptionUSSupplement::SetSecondaryFootnoteOverride("‡");
    EXPECT_EQ(options.GetFootnoteSymbol(3), "‡");
    EXPECT_EQ(CLabelOptionUSSupplementSplit().GetFootnoteSymbol(3), "‡");

    AddSymbolRule();
    // Kind 1 reads choice 0 and kind 2 reads choice 1; kind 4 has no choice and falls back to the
    // base symbol.
    EXPECT_EQ(options.GetFootnoteSymbol(1), "†");
    EXPECT_EQ(options.GetFootnoteSymbol(2), "**");
    EXPECT_EQ(options.GetFootnoteSymbol(4), "*");
}

TEST_F(SupplementFootnotes, MacronutrientFlagAndMarkCount)
{
    AddSymbolRule();
    const struct
    {
        // Pairs of supplement type and nutrient key, in list order. The order matters: the 3001
        // element ends the leading run of standard nutrients, so key 2 behind it does not set the
        // flag.
        std::vector<std::pair<int, int>> elements;
        bool flag;
    } cases[] = {
        {{{1, 37}, {1, 1}}, true},
        {{{1, 37}, {1, 18}, {2, 3001}}, true},
        {{{1, 37}, {2, 3001}, {1, 2}}, false}, // only the leading standard nutrients count
        {{{1, 37}, {1, 53}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        CLabelOptionUSSupplementStandard options;
        for (const auto& [flag, key] : c.elements)
            options.AddSupplementElement(CreateSupplementElement(flag, key, -1));
        options.UpdateMacronutrientSupplementFlag();
        EXPECT_EQ(options.HasMacronutrientSupplement(), c.flag);
        EXPECT_EQ(options.GetSupplementFootnoteMarkCount(), c.flag ? 1 : 0);
        options.SetEnumerationOption(1023, 1);
        // With the flag set the count is the 1023 choice plus one, so choice 1 gives 2, and kind 2
        // in turn reads choice 1, "**". Without the flag the count is 0, and kind 0 gives "*".
        EXPECT_EQ(options.GetSupplementFootnoteMarkCount(), c.flag ? 2 : 0);
        EXPECT_EQ(options.GetFootnoteSymbol(options.GetSupplementFootnoteMarkCount()), c.flag ? "**" : "*");
    }
}

TEST(LabelOptionStoreSupplement, CopyingAndValidity)
{
    CLabelOptionUSSupplementStandard source;
    source.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 37, -1));
    auto blend = std::make_unique<CSupplementBlend>(2000100);
    auto item = std::make_unique<CSupplementBlendItem>(2000201, 2000301);
    item->SetBlendKey(2000100);
    blend->AddBlendItem(std::move(item));
    source.AddSupplementElement(std::move(blend));
    EXPECT_TRUE(source.IsValid());

    // Across classes, as a deep copy that replaces what was there.
    CLabelOptionUSAdult target;
    target.AddSupplementElement(CreateSupplementElement(kSupplementStandard, 53, -1));
    target.CopyFrom(source);
    ASSERT_EQ(target.GetSupplementElementCount(), 2);
    EXPECT_FALSE(target.HasSupplementNutrient(53));
    // Different pointers show that the blend was duplicated; sharing it would let a change to the
    // source reach the target.
    EXPECT_NE(target.GetSupplementElement(1), source.GetSupplementElement(1));
    EXPECT_EQ(static_cast<CSupplementBlend*>(target.GetSupplementElement(1))->GetItemCount(), 1);
    const std::unique_ptr<CLabelOption> clone = source.Clone();
    EXPECT_EQ(static_cast<CLabelOptionStore&>(*clone).GetSupplementElementCount(), 2);

    // An ingredient without its blend makes the options invalid.
    static_cast<CSupplementBlend*>(source.GetSupplementElement(1))->GetItemAt(0)->SetBlendKey(-1);
    EXPECT_FALSE(source.IsValid());
    source.ClearSupplementElements();
    EXPECT_EQ(source.GetSupplementElementCount(), 0);
    EXPECT_EQ(source.GetSupplementElement(0), nullptr);
    EXPECT_TRUE(source.IsValid());
}

} // namespace
