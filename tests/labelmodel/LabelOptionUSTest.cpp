// The United States label rules: rounding at every boundary of the rounding
// table (exact halves included), %DV steps, the "0" and "less than" choices,
// protein quality, the marker flags, insignificance, the simplified format,
// footnote and column shares, gram weights, row names and the texts in
// English, Spanish and French.

#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks the United States label options, mostly from tables whose rows set options or scores,
// call a method and compare the number and text it returns. The rounding cases go through
// RoundNutrient, which rounds the amount, works out the %DV and picks the wording; a missing
// amount is passed as -1 and shows as the dashes below. Row names and units are fixed when
// BuildNutrientRows runs, so options come before it. The nutrient list and the display rules are
// program-wide, and the tests that fill them clear them again.
constexpr const char* kNoData = "--";

// The limit is tested on the unrounded amount before a step is applied. Sodium of 4.99 mg lies
// nearest to 5 but is below the limit of 5, so it gives 0; calories of 51 are above 50, so the
// step of 10 takes them back to 50. Exact halves go up: 47.5 calories to 50, 2.25 g of fat to 2.5.
TEST(LabelOptionUS, RoundingAtEveryBoundary)
{
    const struct
    {
        int key;
        double amount;
        // For vitamins and minerals this equals the input, since only their %DV is stepped. -1
        // means that there is no amount to show.
        double rounded;
        const char* amountText;
        // Taken from the rounded amount: 0.75 g of fat becomes 1 g, 1.5 % of 65 g, and gives 2.
        // For vitamins and minerals the percent itself picks the step: 5.3 mg of vitamin C is 8.83
        // % of 60 mg and goes to 8 in steps of 2, 7.5 mg is 12.5 % and goes to 15 in steps of 5,
        // 33 mg is 55 % and goes to 60 in steps of 10. -1 means no %DV.
        double percentDV;
    } cases[] = {
        // Calories: to 5 up to 50, to 10 above.
        {0, 0, 0, "0", -1},
        {0, 2.5, 5, "5", -1},
        {0, 4.9, 5, "5", -1},
        {0, 5, 5, "5", -1},
        {0, 47.5, 50, "50", -1},
        {0, 50, 50, "50", -1},
        {0, 51, 50, "50", -1},
        {0, 54.9, 50, "50", -1},
        {0, 55, 60, "60", -1},
        {1004, 12.5, 15, "15", -1},
        {1005, 50.0000000001, 50, "50", -1},
        // Fats: 0 below 0.5, to 0.5 below 5, to 1 above.
        {17, 0.49, 0, "0", 0},
        {17, 0.5, 0.5, "0.5", 1},
        {17, 0.74, 0.5, "0.5", 1},
        {17, 0.75, 1, "1", 2},
        {17, 2.25, 2.5, "2.5", 4},
        {17, 4.74, 4.5, "4.5", 7},
        {17, 4.75, 5, "5", 8},
        {17, 5, 5, "5", 8},
        {17, 5.4, 5, "5", 8},
        {17, 5.5, 6, "6", 9},
        {18, 0.45, 0, "0", 0},
        {18, 1.25, 1.5, "1.5", 8},
        {21, 0.5, 0.5, "0.5", -1},
        {71, 3.75, 4, "4", -1},
        {20, 0.3, 0, "0", -1},
        {19, 9.5, 10, "10", -1},
        // Grams to 1.
        {2, 0.49, 0, "0", 0},
        {2, 0.5, 1, "1", 0},
        {2, 2.5, 3, "3", 1},
        {3, 0.45, 0, "0", 0},
        {3, 12.5, 13, "13", 52},
        {6, 1.5, 2, "2", -1},
        {116, 0.5, 1, "1", -1},
        // Cholesterol to 5.
        {22, 1.9, 0, "0", 0},
        {22, 2, 0, "0", 0},
        {22, 2.2, 0, "0", 0},
        {22, 2.49, 0, "0", 0},
        {22, 2.5, 5, "5", 2},
        {22, 3, 5, "5", 2},
        {22, 7.5, 10, "10", 3},
        // Sodium and potassium: 0 below 5, to 5 up to 140, to 10 above.
        {60, 4, 0, "0", 0},
        {60, 4.99, 0, "0", 0},
        {60, 5, 5, "5", 0},
        {60, 137.5, 140, "140", 6},
        {60, 140, 140, "140", 6},
        {60, 141, 140, "140", 6},
        {60, 144.9, 140, "140", 6},
        {60, 145, 150, "150", 6},
        {58, 4, 0, "0", 0},
        {58, 87.5, 90, "90", 3},
        // Vitamins and minerals keep their amount; %DV by 2, 5 and 10 steps.
        {37, 1, 1, "1", 2},           // 1.67 %
        {37, 1.8, 1.8, "1.8", 4},     // 3 %: a half at the 2 % step
        {37, 4.2, 4.2, "4.2", 8},     // 7 %
        {37, 5.3, 5.3, "5.3", 8},     // 8.83 %
        {37, 5.4, 5.4, "5.4", 10},    // 9 %
        {37, 6, 6, "6", 10},          // 10 %: the 5 % step
        {37, 6.6, 6.6, "6.6", 10},    // 11 %: 5 % steps from 10 %, not 2 %
        {37, 7.2, 7.2, "7.2", 10},    // 12 %
        {37, 7.49, 7.49, "7.49", 10}, // 12.48 %
        {37, 7.5, 7.5, "7.5", 15},    // 12.5 %
        {37, 29.7, 29.7, "29.7", 50},
        {37, 30, 30, "30", 50},   // 50 %: the 10 % step
        {37, 33, 33, "33", 60},   // 55 %
        {37, 45, 45, "45", 80},   // 75 %
        {47, 25, 25, "25", 2},    // 2.5 %
        {53, 0.9, 0.9, "0.9", 6}, // 5 %
        // Limits and halves are decimal: a value that misses one only by binary
        // error (1e-15 relative) counts as the limit.
        {17, 0.49999999999999994, 0.5, "0.5", 1},
        {17, 4.999999999999999, 5, "5", 8},
        {60, 4.999999999999999, 5, "5", 0},
        {60, 140.00000000000003, 140, "140", 6},
        {0, 50.00000000000001, 50, "50", -1},
        {22, 2.4999999999999996, 5, "5", 2},
        {37, 7.499999999999999, 7.499999999999999, "7.5", 15},
        // Keys without a rule are not shown.
        {92, 3, -1, kNoData, -1},
        {999, 3, -1, kNoData, -1},
        // Missing amounts pass through.
        {17, -1, -1, kNoData, -1},
        {37, -1, -1, kNoData, -1},
    };
    CLabelOptionUSAdult options;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " amount " << c.amount);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        // Compared exactly and not within a tolerance. It matters for the row 7.499999999999999:
        // the number must come back unchanged, while its text reads 7.5 and its percent counts as
        // 12.5 and gives 15.
        EXPECT_EQ(result.rounded, c.rounded);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.percentDV, c.percentDV);
    }
}

TEST(LabelOptionUS, PercentTextsAndTheUnroundedBase)
{
    CLabelOptionUSAdult options;
    EXPECT_EQ(options.RoundNutrient(17, 4.75).percentDVText, "8");
    // There are two kinds of blank: a nutrient without a daily value has an empty text, while a
    // missing amount of a nutrient that has one gives the dashes.
    EXPECT_EQ(options.RoundNutrient(0, 120).percentDVText, "");
    EXPECT_EQ(options.RoundNutrient(6, 12).percentDVText, "");
    EXPECT_EQ(options.RoundNutrient(17, -1).percentDVText, kNoData);
    EXPECT_EQ(options.RoundNutrient(37, 1).percentDVText, "2");
    // Protein shows no %DV unless option 3008 is set.
    EXPECT_EQ(options.RoundNutrient(1, 10).percentDVText, "");
    // From here the percent comes from the amount as entered: 4.75 g of 65 g is 7.3 %, so 7, where
    // the rounded 5 g gave 7.7 % and 8. The printed amount is not affected.
    options.SetCalcPercentDVFromRaw(true);
    EXPECT_EQ(options.RoundNutrient(17, 4.75).percentDV, 7);
    EXPECT_EQ(options.RoundNutrient(17, 4.75).amountText, "5");
    EXPECT_EQ(options.RoundNutrient(60, 4).percentDV, 0);
}

TEST(LabelOptionUS, ZeroAndLessThanChoices)
{
    // What a value means depends on the option. For 2000 and 2001 value 1 writes 0 below 5
    // calories; for 2002 it writes "less than 5" and value 2 writes "<5". Value 3 of option 2008
    // uses "<1" only above 0.5 and below 1: fiber of 0.6 g reads "<1", 0.5 g reads "1" and 0.3 g
    // reads "0".
    const struct
    {
        int key;
        double amount;
        int option;
        int value;
        const char* amountText;
        // A "less than" wording does not alter this number: cholesterol of 2.2 mg rounds to 0 and
        // keeps 0 although its text reads "<5", and 3 mg rounds to 5 under the same text. The "0"
        // choice does alter it: 4.9 calories become 0 instead of 5.
        double rounded;
    } cases[] = {
        {0, 4.9, 2000, 1, "0", 0},
        {0, 4.9, 2000, 2, "5", 5},
        {0, 5, 2000, 1, "5", 5},
        {1004, 4.9, 2001, 1, "0", 0},
        {1005, 4.9, 2001, 1, "5", 5},
        {22, 3, 2002, 1, "less than 5", 5},
        {22, 3, 2002, 2, "<5", 5},
        {22, 2, 2002, 2, "0", 0},
        {22, 2.01, 2002, 1, "less than 5", 0}, // from above 2 mg, not from 2.5 mg
        {22, 2.2, 2002, 2, "<5", 0},
        {22, 2.49, 2002, 2, "<5", 0},
        {22, 1.9999999999999998, 2002, 2, "0", 0},
        {22, 4.99, 2002, 2, "<5", 5},
        {22, 5, 2002, 2, "5", 5},
        {22, 3, 2002, 0, "5", 5},
        {2, 0.7, 2003, 1, "less than 1", 1},
        {2, 0.7, 2003, 3, "1", 1},
        {16, 0.4, 2004, 2, "<1", 0},
        {6, 0.99, 2005, 2, "<1", 1},
        {6, 1, 2005, 2, "1", 1},
        {1, 0.5, 2006, 1, "less than 1", 1},
        {1, 1, 2006, 1, "1", 1},
        {3, 0.5, 2008, 3, "1", 1},
        {3, 0.6, 2008, 3, "<1", 1},
        {3, 0.3, 2008, 3, "0", 0},
        {3, 0.3, 2008, 1, "less than 1", 0},
        {4, 0.0005, 2009, 1, "0", 0},
        {4, 0.001, 2009, 1, "less than 1", 0},
        {5, 0.7, 2010, 3, "<1", 1},
        {5, 0.5, 2010, 3, "1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " amount " << c.amount << " value " << c.value);
        // A new object per row keeps the choice of one row from reaching the next.
        CLabelOptionUSAdult options;
        options.SetRoundingOption(c.option, c.value);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.rounded, c.rounded);
    }
}

TEST(LabelOptionUS, VitaminsBelowTwoPercentAndTheMarkerFlags)
{
    CLabelOptionUSAdult options;
    // 1.67 % with the "0" choice.
    options.SetRoundingOption(2007, 1);
    // Choice 1 treats a vitamin below 2 % as absent: amount text, number and percent all turn to
    // 0, so they agree with each other.
    SRoundedNutrient result = options.RoundNutrient(37, 1);
    EXPECT_EQ(result.amountText, "0");
    EXPECT_EQ(result.rounded, 0);
    EXPECT_EQ(result.percentDV, 0);
    EXPECT_EQ(result.percentDVText, "0");

    // The marker choice; exactly 2 % is not below 2 %.
    options.SetRoundingOption(2007, 2);
    result = options.RoundNutrient(37, 1);
    EXPECT_EQ(result.amountText, "");
    // The constant stands in place of the quantity here, so a caller cannot use rounded as an
    // amount without testing for it.
    EXPECT_EQ(result.rounded, kMarkedVitaminAmount);
    EXPECT_EQ(result.percentDV, 0);
    result = options.RoundNutrient(37, 1.2);
    EXPECT_EQ(result.amountText, "1.2");
    EXPECT_EQ(result.percentDV, 2);

    const std::string marker = "*";
    std::string amountText;
    std::string percentText;
    // FormatNutrient takes the amount first and the key second, the reverse of RoundNutrient. Both
    // are numbers, so a swapped call would still compile.
    options.FormatNutrient(1.2, 37, amountText, percentText, false, &marker);
    EXPECT_EQ(percentText, "2");
    EXPECT_FALSE(options.GetMarkerFlag());
    // Without a marker text the %DV stays and no flag is set.
    options.FormatNutrient(1, 37, amountText, percentText, false, nullptr);
    EXPECT_EQ(percentText, "0");
    EXPECT_FALSE(options.GetMarkerFlag());
    // The flags build up over calls on the same object, so the order of these calls matters. The
    // first nutrient replaced by the marker sets only the first flag; the next one, 10 mg of
    // calcium at 1 % of 1000 mg, sets the second.
    options.FormatNutrient(1, 37, amountText, percentText, false, &marker);
    EXPECT_EQ(percentText, "*");
    EXPECT_TRUE(options.GetMarkerFlag());
    EXPECT_FALSE(options.GetSecondMarkerFlag());
    options.FormatNutrient(10, 47, amountText, percentText, false, &marker);
    EXPECT_EQ(percentText, "*");
    EXPECT_TRUE(options.GetSecondMarkerFlag());
}

// The amount is rounded to whole grams and multiplied by the quality. An infant label with 7 g at
// PER 1.25 has the quality 1.25 / 2.5 = 0.5; the 3.5 g go to 4 g, and 4 of 14 g is 29 %, where the
// unrounded 3.5 g would give 25 %. An adult label with 12.5 g starts from 13 g, 26 % of 50 g.
TEST(LabelOptionUS, ProteinPercentByQuality)
{
    const struct
    {
        int labelType;
        // Table 1 is the one for ages 1 to 4, table 2 the one for infants. -1 leaves the table
        // alone, and only rows of type 4 may hold another value, because the cast in the loop is
        // valid for that class alone.
        int tableType; // for the combined class
        double amount;
        // -1 means no score. Adults and small children use this one even when a PER is given.
        // Infants need the PER; without it the uncorrected percent is computed, but no text
        // appears.
        double pdcaas;
        double per;
        bool showProtein;
        // The number is filled in even where the text is empty, so whether a %DV is shown has to
        // be read from the text.
        double percentDV;
        const char* percentText;
    } cases[] = {
        // Adults (DV 50) by PDCAAS.
        {1, -1, 10, 0.9, -1, true, 18, "18"},
        {1, -1, 10, 0.9, -1, false, 18, ""},
        {1, -1, 10, -1, -1, true, 20, ""},
        {1, -1, 10, 0.9, 3.1, true, 18, "18"},
        {1, -1, 12.5, 1, -1, true, 26, "26"}, // rounded 13 g
        // Children 1 to 4 years (DV 16) by PDCAAS, always shown.
        {2, -1, 10, 0.5, -1, false, 31, "31"},
        // Infants (DV 14) by PER, at most 2.5 counting as full quality.
        {3, -1, 10, -1, 3.1, false, 71, "71"},
        {3, -1, 10, -1, 1.25, false, 36, "36"},
        {3, -1, 7, -1, 1.25, false, 29, "29"}, // corrected 3.5 g gives 4 g
        {3, -1, 10, 0.9, -1, false, 71, ""},
        // The combined class by its current table.
        {4, 1, 10, 0.5, 1.25, false, 31, "31"},
        {4, 2, 10, 0.5, 1.25, false, 36, "36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.labelType << " amount " << c.amount << " pdcaas "
                                        << c.pdcaas << " per " << c.per);
        auto options = CreateLabelOption(0, c.labelType);
        if (c.tableType >= 0)
            static_cast<CLabelOptionUSChildCombined&>(*options).SetTableType(c.tableType);
        options->SetProteinQualityScore(c.pdcaas);
        options->SetProteinScorePER(c.per);
        options->SetShowProteinPercentDV(c.showProtein);
        const SRoundedNutrient result = options->RoundNutrient(1, c.amount);
        EXPECT_EQ(result.percentDV, c.percentDV);
        EXPECT_EQ(result.percentDVText, c.percentText);
    }
}

// The quality limits are exclusive: adults are low below a PDCAAS of 0.2, small children below
// 0.4, infants below a PER of 1. A score that the class does not use has no influence, so an
// infant label with PDCAAS 0.1 and PER 1 is not low. A missing score does not count as low either.
TEST(LabelOptionUS, ProteinQualityAndExclusionsByClass)
{
    const struct
    {
        int labelType;
        double pdcaas;
        double per;
        bool low;
    } cases[] = {
        {1, 0.19, -1, true}, {1, 0.2, -1, false},  {1, -1, 0.5, false}, {2, 0.39, -1, true},
        {2, 0.4, -1, false}, {3, 0.1, 0.99, true}, {3, 0.1, 1, false},  {3, 0.1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.labelType << " pdcaas " << c.pdcaas << " per " << c.per);
        auto options = CreateLabelOption(0, c.labelType);
        options->SetProteinQualityScore(c.pdcaas);
        options->SetProteinScorePER(c.per);
        EXPECT_EQ(options->IsProteinQualityLow(), c.low);
    }
    CLabelOptionUSChildCombined combined;
    combined.SetProteinQualityScore(0.3);
    combined.SetProteinScorePER(2);
    EXPECT_FALSE(combined.IsProteinQualityLow());
    combined.SetTableType(1);
    EXPECT_TRUE(combined.IsProteinQualityLow());

    CLabelOptionUSChildInfants infants;
    EXPECT_TRUE(infants.IsNutrientExcluded(18));
    EXPECT_TRUE(infants.IsNutrientExcluded(1005));
    EXPECT_FALSE(infants.IsNutrientExcluded(17));
    EXPECT_FALSE(combined.IsNutrientExcluded(18));
    CLabelOptionUSChildToddlers toddlers;
    EXPECT_FALSE(toddlers.IsNutrientExcluded(22));
    toddlers.SetOption3016(true);
    EXPECT_TRUE(toddlers.IsNutrientExcluded(22));
    EXPECT_FALSE(CLabelOptionUSAdult().IsNutrientExcluded(18));

    CLabelOptionUSAdult adult;
    EXPECT_TRUE(adult.CanShowNutrient(37));
    adult.SetHideVitsACCalciumIron(true);
    for (int key : {25, 26, 37, 47, 53})
        EXPECT_FALSE(adult.CanShowNutrient(key)) << key;
    EXPECT_TRUE(adult.CanShowNutrient(38));
    EXPECT_TRUE(adult.CanShowNutrient(21));
    adult.SetOption3014(true);
    EXPECT_FALSE(adult.CanShowNutrient(21));
    // Protein's %DV follows option 3008.
    EXPECT_FALSE(adult.DisplaysPercentDV(1));
    adult.SetShowsPercentDV(1, true);
    EXPECT_TRUE(adult.DisplaysPercentDV(1));
    // The setter reaches protein but not fat: switching off key 17 is ignored. Key 6 has no %DV to
    // show.
    adult.SetShowsPercentDV(17, false);
    EXPECT_TRUE(adult.DisplaysPercentDV(17));
    EXPECT_FALSE(adult.DisplaysPercentDV(6));
}

TEST(LabelOptionUS, Insignificance)
{
    const struct
    {
        // The limit belongs to the key: 0.5 for 1004 and 18, 2 mg for cholesterol, 1 g for keys 3
        // and 6, and 2 % of the daily value for vitamin C and iron, which is 1.2 mg and 0.36 mg.
        // An amount equal to the limit is significant. A missing amount, -1, is not reported as
        // insignificant.
        double value;
        int key;
        // A boolean option that keeps the nutrient significant below its limit. Each is tied to a
        // nutrient: 3021 goes with 1004, 3022 with 1005.
        int keepOption; // 0: none
        bool insignificant;
    } cases[] = {
        {0.4, 1004, 0, true},     {0.5, 1004, 0, false},  {0.4, 1004, 3021, false}, {0.4, 1005, 0, true},
        {0.4, 1005, 3022, false}, {0.49, 18, 0, true},    {0.5, 18, 0, false},      {0.4, 18, 3023, false},
        {0.4, 21, 0, true},       {0.4, 21, 3005, false}, {1.9, 22, 0, true},       {2, 22, 0, false},
        {1.9, 22, 3024, false},   {0.9, 6, 0, true},      {1, 6, 0, false},         {0.9, 6, 3020, false},
        {0.9, 3, 0, true},        {1, 3, 0, false},       {1.19, 37, 0, true},      {1.2, 37, 0, false},
        {0.35, 53, 0, true},      {0.36, 53, 0, false},   {0, 17, 0, true},         {0.5, 17, 0, false},
        {0, 60, 0, true},         {1, 0, 0, false},       {-1, 22, 0, false},       {-1, 999, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " value " << c.value);
        CLabelOptionUSAdult options;
        if (c.keepOption != 0)
            options.SetBooleanOption(c.keepOption, true);
        EXPECT_EQ(options.IsInsignificant(c.value, c.key), c.insignificant);
        // The pair is expected to give the answer of its first value and key; the second pair, 5
        // of key 21, does not change it in these rows.
        EXPECT_EQ(options.IsInsignificantPair(c.value, c.key, 5, 21), c.insignificant);
    }
}

TEST(LabelOptionUS, SimplifiedFormatNeedsEnoughInsignificantNutrients)
{
    // Clearing the list first lets one object be tested repeatedly; keys from an earlier call
    // would otherwise still be in it. The parameter is the common base class, so the same helper
    // serves adults, infants and toddlers.
    const auto supports = [](CLabelOptionStore& options, std::initializer_list<int> keys) {
        options.SetStyleFormat(1);
        options.ClearInsignificantNutrients();
        for (int key : keys)
            options.AddInsignificantNutrient(key);
        return options.SupportsFormat(-1);
    };
    CLabelOptionUSAdult adult;
    // Eight counted nutrients are enough, seven are not. The third call passes nine keys, but 38
    // and 41 are not among the counted ones, so it stays at seven.
    EXPECT_TRUE(supports(adult, {0, 1, 2, 3, 6, 17, 18, 21}));
    EXPECT_FALSE(supports(adult, {0, 1, 2, 3, 6, 17, 18}));
    EXPECT_FALSE(supports(adult, {0, 1, 2, 3, 6, 17, 18, 38, 41}));
    EXPECT_TRUE(supports(adult, {22, 25, 37, 47, 53, 60, 21, 18}));
    EXPECT_FALSE(adult.SupportsFormat(0));

    // Infant rules: 6 of 11, saturated and trans fat and cholesterol not counted.
    CLabelOptionUSChildInfants infants;
    EXPECT_TRUE(supports(infants, {0, 1, 2, 3, 6, 17}));
    // Eight keys, but 18, 21 and 22 do not count for infants, which leaves five of the six needed.
    EXPECT_FALSE(supports(infants, {0, 1, 2, 3, 6, 18, 21, 22}));
    CLabelOptionUSChildToddlers toddlers;
    EXPECT_FALSE(supports(toddlers, {0, 1, 2, 3, 6, 17}));
    EXPECT_TRUE(supports(toddlers, {0, 1, 2, 3, 6, 17, 18, 21}));
}

TEST(LabelOptionUS, FootnoteAndColumnShares)
{
    // The full footnote needs several conditions at once. On the adult label element 0 needs
    // orientation 2 or 3, element 1 also takes orientation 1, and element 2 does not get it with
    // orientation 3; style 1 or a hidden standard footnote turns it off. Type 6 allows it, while
    // types 5 and 2 do not in the rows tested.
    const struct
    {
        int labelType;
        int elementType;
        int styleFormat;
        int orientation;
        bool footnoteShown;
        bool fullFootnote;
    } cases[] = {
        {1, 0, 0, 1, true, false},  {1, 0, 0, 2, true, true},  {1, 0, 0, 3, true, true},
        {1, 1, 0, 1, true, true},   {1, 2, 0, 3, true, false}, {1, 1, 1, 1, true, false},
        {1, 1, 0, 1, false, false}, {6, 1, 0, 1, true, true},  {5, 1, 0, 1, true, false},
        {2, 1, 0, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.labelType << " element " << c.elementType << " style "
                                        << c.styleFormat << " orientation " << c.orientation);
        auto options = CreateLabelOption(0, c.labelType);
        options->SetLabelElementType(c.elementType);
        options->SetStyleFormat(c.styleFormat);
        options->SetFootnoteOrientation(c.orientation);
        options->SetShowStandardFootnote(c.footnoteShown);
        options->SetDoubleOption(kOptNutrFactsAreaPercent, 0.7);
        EXPECT_EQ(options->ShowsFullFootnote(), c.fullFootnote);
        // The stored 0.7 is used only next to a full footnote; otherwise the nutrition facts take
        // the whole area, 1.
        EXPECT_EQ(options->GetNutritionFactsAreaPercent(), c.fullFootnote ? 0.7 : 1);
    }

    const struct
    {
        int labelType;
        int elementType;
        // A share is used only within a range: 0.2 passes on type 5, while 0.1 and 1.2 on the
        // adult label fall back to 1. Element 0 of the adult label ignores the share, so its 0.4
        // also gives 1. -1 leaves the option unset to test the default.
        double share;
        double expected;
    } columns[] = {
        {1, 1, 0.4, 0.4}, {1, 0, 0.4, 1},   {1, 1, 0.1, 1},   {1, 1, 1.2, 1},
        {1, 1, -1, 1},    {6, 0, 0.4, 0.4}, {5, 2, 0.2, 0.2}, {2, 0, 0.5, 0.5},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(testing::Message() << "type " << c.labelType << " element " << c.elementType);
        auto options = CreateLabelOption(0, c.labelType);
        options->SetLabelElementType(c.elementType);
        if (c.share >= 0)
            options->SetDoubleOption(kOptFirstColPercent, c.share);
        EXPECT_EQ(options->GetFirstColumnPercent(), c.expected);
    }

    CLabelOptionUSAdult adult;
    EXPECT_FALSE(adult.GetOption3038());
    adult.SetOption3038(true);
    EXPECT_TRUE(adult.GetOption3038());
    // Construction: standard element, full format, monolingual, footnote shown.
    EXPECT_EQ(adult.GetLabelElementType(), 0);
    EXPECT_FALSE(adult.IsBilingual());
    EXPECT_TRUE(adult.GetShowStandardFootnote());
    EXPECT_FALSE(adult.GetOption3019());
}

// The step depends on the weight: 0.1 g below 2 g, 0.5 g from 2 to 5 g, 1 g above. Halves go up as
// decimals, so 1.15 gives 1.2 although its binary value lies slightly below the half. 1.96 is
// still rounded in steps of 0.1 and prints as 2g, without a trailing .0.
TEST(LabelOptionUS, GramWeights)
{
    const struct
    {
        double grams;
        bool parentheses;
        // A missing weight gives an empty text, without the parentheses that were asked for.
        const char* text;
    } cases[] = {
        {0.25, false, "0.3g"}, {0.35, false, "0.4g"}, {1.15, false, "1.2g"}, {0.45, false, "0.5g"},
        {1.25, false, "1.3g"}, {1.94, false, "1.9g"}, {1.96, false, "2g"},   {2, false, "2g"},
        {2.24, false, "2g"},   {2.25, false, "2.5g"}, {3.3, false, "3.5g"},  {4.75, false, "5g"},
        {5, false, "5g"},      {5.4, false, "5g"},    {5.5, false, "6g"},    {12.4, true, "(12g)"},
        {228, true, "(228g)"}, {-1, true, ""},
    };
    CLabelOptionUSAdult options;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grams);
        EXPECT_EQ(options.FormatGramWeight(c.grams, c.parentheses), c.text);
    }
}

TEST(LabelOptionUS, RowNamesByOption)
{
    const struct
    {
        int option;
        // Chooses the wording of the name. 9 is no known choice for 1003 and falls back to the
        // full name; its English sentence form lowers only the first letter, "saturated Fat",
        // while choice 0 gives "saturated fat".
        int value;
        bool abbreviations;
        int key;
        const char* english;
        const char* spanish;
        // Listed apart from the name because it is not simply the name in lower case: "vitamin C"
        // keeps its capital C.
        const char* englishSentence;
        const char* spanishSentence;
    } cases[] = {
        {1000, 0, false, 0, "Calories", "Calorías", "calories", "calorías"},
        {1000, 3, false, 0, "Calories (Energy)", "Calorías (Energía)", "calories (energy)",
         "calorías (energía)"},
        {1003, 0, false, 18, "Saturated Fat", "Grasa Saturada", "saturated fat", "grasa saturada"},
        {1003, 1, false, 18, "Saturated", "saturada", "saturated", "saturada"},
        {1003, 2, false, 18, "Sat. Fat", "Grasa Sat.", "sat. fat", "grasa sat."},
        {1003, 1, true, 18, "Sat. Fat", "Grasa Sat.", "sat. fat", "grasa sat."},
        {1003, 9, false, 18, "Saturated Fat", "Grasa Saturada", "saturated Fat", "grasa saturada"},
        {1007, 0, false, 1005, "Calories from Saturated Fat", "Calorías de Grasa Saturada",
         "calories from saturated fat", "calorías de grasa saturada"},
        {1008, 1, false, 37, "Vitamin C (Ascorbic Acid)", "Vitamina C (Ácido Ascórbico)",
         "vitamin C (ascorbic acid)", "vitamina C (ácido ascórbico)"},
        {1011, 1, false, 1004, "Fat Cal.", "Cal. de Grasa", "fat cal.", "cal. de grasa"},
        {1012, 0, false, 22, "Cholesterol", "Colesterol", "cholesterol", "colesterol"},
        {1012, 1, false, 22, "Cholest.", "Colest.", "cholest.", "colest."},
        {1013, 1, false, 3, "Fiber", "Fibra", "fiber", "fibra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " value " << c.value);
        CLabelOptionUSAdult options;
        options.SetEnumerationOption(c.option, c.value);
        options.SetUseAbbreviations(c.abbreviations);
        // A row has to be displayed before it can be copied; making the nutrient voluntary covers
        // the keys that are not mandatory.
        options.SetVoluntaryNutrient(c.key, true);
        // The options have to be set before this call, which writes the names into the rows.
        options.BuildNutrientRows();
        CLabelNutrientRow row;
        ASSERT_TRUE(options.CopyDisplayedRow(row, c.key));
        EXPECT_EQ(row.GetName(1), c.english);
        EXPECT_EQ(row.GetName(3), c.spanish);
        EXPECT_EQ(row.GetSentenceName(1), c.englishSentence);
        EXPECT_EQ(row.GetSentenceName(3), c.spanishSentence);
    }
}

TEST(LabelOptionUS, RowUnitsComeFromTheNutrientList)
{
    CNutrientInfo sodium;
    sodium.SetNutrientKey(60);
    sodium.SetName("Sodium");
    sodium.SetUnitOfMeasure("mg");
    // The list is program-wide and read while the rows are built, so the entry has to be in place
    // before BuildNutrientRows.
    vdk::AddNutrientInfo(sodium);
    CLabelOptionUSAdult options;
    options.BuildNutrientRows();
    // Cleared before the rows are read: the unit "mg" survives because the row holds it by then,
    // and no entry remains for other tests.
    vdk::ClearNutrientInfoList();
    CLabelNutrientRow row;
    ASSERT_TRUE(options.CopyDisplayedRow(row, 60));
    EXPECT_EQ(row.unitText, "mg");
    ASSERT_TRUE(options.CopyDisplayedRow(row, 17));
    EXPECT_EQ(row.unitText, "Undef Measure");
}

TEST(LabelOptionUS, TextsByLanguage)
{
    CLabelOptionUSAdult options;
    using Text = std::function<std::string(int)>;
    // The lambdas hold options by reference and run in the loop below, so they see its state at
    // that moment. The loop therefore comes before any option is changed; with abbreviations on or
    // another 1024 choice, several texts would differ.
    const struct
    {
        const char* name;
        Text text;
        const char* english;
        const char* french;
        const char* spanish;
        const char* other;
    } cases[] = {
        {"nutrition facts", [&](int l) { return options.GetNutritionFactsText(l); }, "Nutrition Facts",
         "Valeur nutritive", "Datos de Nutrición", "Undefined GetNutritionFactsText"},
        {"serving size", [&](int l) { return options.GetServingSizeText(l); }, "Serving Size", "Portion",
         "Tamaño por Ración", "Undefined Serving Size Language"},
        {"servings", [&](int l) { return options.GetServingsPerContainerText(l); }, "Servings Per Container",
         "Portions par contenant", "Raciones por Envase", "Undefined Serving Size Language"},
        {"amount per serving", [&](int l) { return options.GetAmountPerServingText(l, false); },
         "Amount Per Serving", "Teneur par portion", "Cantidad por Ración",
         "Undefined GetAmountPerServingText"},
        {"amount / serving", [&](int l) { return options.GetAmountPerServingText(l, true); },
         "Amount / Serving", "Teneur / portion", "Cantidad / Ración", "Undefined GetAmountPerServingText"},
        {"%DV", [&](int l) { return options.GetPercentDailyValueText(l, false); }, "% Daily Value",
         "% valeur quotidienne", "% Valor Diario", "Undefined GetPercentDailyValueText"},
        {"%DV short", [&](int l) { return options.GetPercentDailyValueText(l, true); }, "%DV", "%VQ", "%VD",
         "Undefined GetPercentDailyValueText"},
        {"legend", [&](int l) { return options.GetDailyValueAbbreviationText(l); }, "%DV = %Daily Value",
         "%VQ = % valeur quotidienne", "%VD = % Valor Diario", "Undefined % Daily Value language"},
        {"amount in", [&](int l) { return options.GetAmountInText(l); }, "Amount in", "Teneur de",
         "Cantidad de", "Undefined % Daily Value language"},
        {"and", [&](int l) { return options.GetAndText(l); }, "and", "et", "y", "Undefined GetAndText"},
        {"DV legend", [&](int l) { return options.GetAbbreviatedDailyValueFootnoteText(l); },
         "DV = Daily Value", "VQ = Value Quotidienne", "VD = Valor Diario",
         "Undefined Abbreviated Percent Daily Values footnote"},
        {"not significant", [&](int l) { return options.GetNotASignificantSourceText(l); },
         "Not a significant source of", "Source négligeable de", "No es una fuente importante de",
         "Not a significant source of text language undefined."},
        {"protein", [&](int l) { return options.GetNotASignificantSourceOfProteinText(l); },
         "not a significant source of protein", "source négligeable de protéines",
         "no es una fuente importante de proteínas",
         "Not a significant source of protein text language undefined."},
        {"less than 2 %", [&](int l) { return options.GetPercentDailyValuesFootnoteText(l, true, true); },
         "Contains < 2 percent of the daily value of these nutrients.",
         "Contient < 2 pour cent de la valeur quotidienne de ces éléments nutritifs.",
         "Contiene < 2 por ciento del valor diario de estos nutrientes.",
         "Undefined GetPercentDailyValuesFootnoteText"},
        {"less than 2 % long",
         [&](int l) { return options.GetPercentDailyValuesFootnoteText(l, false, false); },
         "Contains less than 2 percent of the daily value of this nutrient.",
         "Contient moins de 2 pour cent de la valeur quotidienne de cet élément nutritif.",
         "Contiene menos de 2 por ciento del valor diario de este nutriente.",
         "Undefined GetPercentDailyValuesFootnoteText"},
        {"diet short", [&](int l) { return options.GetDailyValueBasisFootnoteText(l, true, false); },
         "Percent Daily Values are based on a 2,000 calorie diet.",
         "Les pourcentages de la valeur quotidienne sont fondés sur un régime de 2 000 calories.",
         "Los Porcentajes de Valores Diarios están basados en una dieta de 2,000 calorías.",
         "Undefined GetPercentDailyValuesFootnoteText"},
        {"diet long", [&](int l) { return options.GetDailyValueBasisFootnoteText(l, false, false); },
         "Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be higher or lower "
         "depending on your calorie needs:",
         "Les pourcentages de la valeur quotidienne sont fondés sur un régime de 2 000 calories. Vos valeurs "
         "quotidiennes personnelles peuvent être plus ou moins élevées selon vos besoins énergétiques :",
         "Los Porcentajes de Valores Diarios están basados en una dieta de 2,000 calorías. Sus valores "
         "diarios "
         "pueden ser mayores o menores, dependiendo de las calorías que usted necesite.",
         "Undefined GetPercentDailyValuesFootnoteText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(1), c.english);
        EXPECT_EQ(c.text(2), c.french);
        EXPECT_EQ(c.text(3), c.spanish);
        EXPECT_EQ(c.text(4), c.other);
    }

    // The second short flag shortens only the Spanish and French diet footnote.
    EXPECT_EQ(options.GetDailyValueBasisFootnoteText(1, false, true).back(), ':');
    EXPECT_EQ(options.GetDailyValueBasisFootnoteText(3, false, true),
              "Los Porcentajes de Valores Diarios están basados en una dieta de 2,000 calorías.");
    // Headings 1, 2 and 4 name the DV in the diet footnote.
    for (int heading : {1, 2, 4}) {
        options.SetEnumerationOption(1024, heading);
        EXPECT_EQ(options.GetDailyValueBasisFootnoteText(1, true, false),
                  "Percent Daily Values (DV) are based on a 2,000 calorie diet.");
    }
    options.SetEnumerationOption(1024, 3);
    EXPECT_EQ(options.GetDailyValueBasisFootnoteText(1, true, false),
              "Percent Daily Values are based on a 2,000 calorie diet.");

    // Abbreviated serving texts with option 502.
    options.SetUseAbbreviations(true);
    EXPECT_EQ(options.GetServingSizeText(1), "Serv. Size");
    EXPECT_EQ(options.GetServingSizeText(3), "Ración");
    EXPECT_EQ(options.GetServingsPerContainerText(1), "Servings");
    EXPECT_EQ(options.GetServingsPerContainerText(3), "Raciones");
    EXPECT_EQ(options.GetSupplementFactsText(1), "Undefined");

    std::string percentText = "x";
    options.FormatSatPlusTransFat(2, percentText);
    EXPECT_EQ(percentText, "??");
    std::string amountText;
    options.FormatCaloriesFromSatPlusTrans(20, amountText, percentText);
    EXPECT_EQ(amountText, "??");
    double energy = 55;
    foodlist_test::FoodlistKindsScope kinds;
    label_test::CTestLabel values;
    values.AddRecipe(label_test::MakeRecipe("item", {{0, 1}, {1, 1}, {2, 1}, {17, 1}}));
    // On false the output variable must keep what the caller put in, here 55.
    EXPECT_FALSE(options.CalculateEnergy(values, 0, 0, energy));
    EXPECT_EQ(energy, 55);
}

TEST(LabelOptionUS, PercentHeadingFollowsTheDisplayRules)
{
    auto rules = CreateDisplayRules(kRuleKeyUS, "United States");
    auto heading = CreateDisplayOption(1024, kLODataTypeEnumeration, -1, "heading");
    // The factory returns the base type, so the cast is checked before use; if it fails, the test
    // ends before anything enters the registry. Ownership stays with heading, and choices only
    // points into it.
    auto* choices = dynamic_cast<CLabelDisplayOptionEnum*>(heading.get());
    ASSERT_NE(choices, nullptr);
    choices->AddEnum(CreateDisplayEnum(0, "% Daily Value"));
    choices->AddEnum(CreateDisplayEnum(3, "Percent Daily Value"));
    rules->AddOption(std::move(heading));
    GetAllDisplayRules().Add(std::move(rules));

    CLabelOptionUSAdult options;
    options.SetEnumerationOption(1024, 3);
    // The three texts are taken while the registry is filled and compared after it has been
    // cleared, so the comparisons already run with nothing left over for later tests.
    const std::string chosen = options.GetPercentDailyValueText(1, false);
    const std::string abbreviated = options.GetPercentDailyValueText(1, true);
    // Choice 2 has no entry in the rules, and the text falls back to the usual English heading.
    options.SetEnumerationOption(1024, 2);
    const std::string unknownChoice = options.GetPercentDailyValueText(1, false);
    GetAllDisplayRules().Clear();

    EXPECT_EQ(chosen, "Percent Daily Value");
    EXPECT_EQ(abbreviated, "%DV");
    EXPECT_EQ(unknownChoice, "% Daily Value");
}

} // namespace
