// The Canadian label rules: the table of rounding at its boundaries, the %DV
// that never reads 0 for a declared amount, the "0" choices, saturated and
// trans fat as one pair, the combined %DV, the cholesterol %DV switch, gram
// weights, name variants and the English and French texts.

#include "labelmodel/options/LabelOptionKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(LabelOptionCanada, RoundingAtEveryBoundary)
{
    // Halves round up, and the step is chosen by the amount before rounding: fat of 0.45 is still
    // below 0.5, so it takes the 0.1 step and becomes 0.5. Some halves, such as 0.15 and 0.35, are
    // stored slightly below their decimal value, yet they have to round up to 0.2 and 0.4.
    const struct
    {
        int key;
        double amount;
        // -1 means that there is no amount to show, and the text is then "--". This covers a key
        // the label does not know, such as 999, as well as an amount of -1.
        double rounded;
        const char* amountText;
        // -1 where the nutrient has no %DV. Otherwise it is worked out from the rounded amount:
        // trans fat of 1.75 g becomes 2 g, and 2 of 20 g is 10 %, where the raw amount would give
        // 8.75 %, shown as 9. Vitamins and minerals keep their amount as it is, and only their
        // percentage is rounded: 7.5 of key 37 is 12.5 %, which goes up to 15.
        double percentDV;
    } cases[] = {
        // Calories: to 1 below 5, to 5 up to 50, to 10 above.
        {0, 3.4, 3, "3", -1},
        {0, 4.5, 5, "5", -1},
        {0, 5, 5, "5", -1},
        {0, 7, 5, "5", -1},
        {0, 7.5, 10, "10", -1},
        {0, 50, 50, "50", -1},
        {0, 52, 50, "50", -1},
        {0, 55, 60, "60", -1},
        {1004, 2.5, 3, "3", -1},
        {1005, 47.5, 50, "50", -1},
        {129, 534.5, 530, "530", -1},
        {129, 535, 540, "540", -1},
        // Fat, saturated and trans: to 0.1 below 0.5, to 0.5 up to 5, to 1 above.
        {17, 0, 0, "0", 0},
        {17, 0.26, 0.3, "0.3", 1},
        {17, 0.15, 0.2, "0.2", 1},
        {17, 0.35, 0.4, "0.4", 1},
        {17, 0.45, 0.5, "0.5", 1},
        {17, 0.5, 0.5, "0.5", 1},
        {17, 2.25, 2.5, "2.5", 4},
        {17, 4.8, 5, "5", 8},
        {17, 5, 5, "5", 8},
        {17, 5.2, 5, "5", 8},
        {17, 5.5, 6, "6", 9},
        {18, 0.25, 0.3, "0.3", 2},
        {21, 1.75, 2, "2", 10},
        // Mono- and polyunsaturated: to 0.1 below 1; omega-3 and -6 to 0.5 below 5.
        {19, 0.55, 0.6, "0.6", -1}, // 0.1 steps up to 1 g, not the fats' 0.5 from 0.5 g
        {20, 0.62, 0.6, "0.6", -1},
        {19, 0.74, 0.7, "0.7", -1},
        {20, 0.85, 0.9, "0.9", -1},
        {20, 0.95, 1, "1", -1},
        {19, 0.9999999999999999, 1, "1", -1},
        {20, 1.25, 1.5, "1.5", -1},
        {19, 1, 1, "1", -1},
        {20, 5, 5, "5", -1},
        {91, 0.45, 0.5, "0.5", -1},
        {91, 4.75, 5, "5", -1},
        {92, 5, 5, "5", -1},
        {92, 5.5, 6, "6", -1},
        // Cholesterol to 5; sodium and potassium to 1, 5 and 10.
        {22, 2.5, 5, "5", 2},
        {60, 3, 3, "3", 1},
        {60, 4.5, 5, "5", 1},
        {60, 137.5, 140, "140", 6},
        {60, 140, 140, "140", 6},
        {60, 142, 140, "140", 6},
        {60, 145, 150, "150", 6},
        {60, 146, 150, "150", 6},
        {58, 2.5, 3, "3", 1},
        // Carbohydrates: 0 below 0.5, else to 1; protein to 0.1 below 0.5.
        {2, 0.4, 0, "0", 0},
        {2, 0.5, 1, "1", 1},
        {3, 2.5, 3, "3", 12},
        {180, 0.49, 0, "0", -1},
        {1, 0.44, 0.4, "0.4", 1},
        {1, 0.25, 0.3, "0.3", 1},
        {1, 0.45, 0.5, "0.5", 1},
        {1, 0.5, 1, "1", 2},
        // Vitamins and minerals: %DV by 2, 5 and 10.
        {37, 0.3, 0.3, "0.3", 0},  // 0.5 %
        {37, 0.6, 0.6, "0.6", 2},  // 1 %
        {26, 30, 30, "30", 4},     // 3 %
        {37, 7.5, 7.5, "7.5", 15}, // 12.5 %
        {47, 550, 550, "550", 50},
        {53, 10.5, 10.5, "10.5", 80}, // 75 %
        {25, 10, -1, "--", -1},
        {999, 10, -1, "--", -1},
        {17, -1, -1, "--", -1},
    };
    // One object serves all the rows, since rounding only reads the settings and these stay at
    // their defaults.
    CLabelOptionCanadaAdult options;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " amount " << c.amount);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        // The doubles are compared exactly, so a rounded 0.3 must be the very value of the
        // literal. Multiplying 3 by 0.1 gives 0.30000000000000004 and would fail here.
        EXPECT_EQ(result.rounded, c.rounded);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.percentDV, c.percentDV);
    }
}

TEST(LabelOptionCanada, ADeclaredAmountNeverShowsZeroPercentUnlessAllowed)
{
    CLabelOptionCanadaAdult options;
    // 0.2 g of fat is less than half a percent and would round to 0; because the amount is
    // declared, the percentage is lifted to 1.
    EXPECT_EQ(options.RoundNutrient(17, 0.2).percentDV, 1);
    EXPECT_EQ(options.RoundNutrient(17, 0.2).percentDVText, "1");
    // A true zero is not lifted.
    EXPECT_EQ(options.RoundNutrient(17, 0).percentDV, 0);
    EXPECT_EQ(options.RoundNutrient(60, 1).percentDV, 1);
    // A vitamin keeps its 0 %.
    EXPECT_EQ(options.RoundNutrient(37, 0.3).percentDV, 0);
    // Option 6003 allows the 0, so the same 0.2 g now keeps its plain rounding.
    options.SetOption6003(true);
    EXPECT_EQ(options.RoundNutrient(17, 0.2).percentDV, 0);
    // With option 500 the unrounded amount is the base.
    options.SetOption6003(false);
    options.SetCalcPercentDVFromRaw(true);
    // 7 from the raw 4.8 g; from the rounded 5 g it is 8, as in the rounding table.
    EXPECT_EQ(options.RoundNutrient(17, 4.8).percentDV, 7);
    // The amount rounds to 0 and would give 0 %, but the raw 0.4 g is above zero, so the lift to 1
    // applies.
    EXPECT_EQ(options.RoundNutrient(2, 0.4).percentDV, 1);
}

TEST(LabelOptionCanada, ZeroChoices)
{
    // Each choice turns an amount below its limit into "0". The limit is tested on the raw amount:
    // 4.9 of sodium would round to 5, but with its choice on it shows "0", while 5 of cholesterol
    // is at the limit and stays. For vitamins and minerals the limit is a share of the daily
    // value: 0.3 of key 37 is 0.5 % and goes to "0", 0.6 is 1 % and stays. The last row keeps 0.01
    // although its %DV is 0, so a %DV of 0 alone does not clear the amount.
    const struct
    {
        int key;
        double amount;
        int option;
        const char* amountText;
        double rounded;
        double percentDV;
    } cases[] = {
        {0, 3.4, 5000, "0", 0, -1},        {0, 5, 5000, "5", 5, -1},       {17, 0.4, 5001, "0", 0, 0},
        {17, 0.5, 5001, "0.5", 0.5, 1},    {18, 0.3, 5002, "0", 0, 0},     {21, 0.49, 5003, "0", 0, 0},
        {22, 4, 5004, "0", 0, 0},          {22, 5, 5004, "5", 5, 2},       {60, 4.9, 5005, "0", 0, 0},
        {58, 4, 5006, "0", 0, 0},          {1004, 4, 5007, "0", 0, 0},     {1005, 4.99, 5008, "0", 0, 0},
        {37, 0.3, 5009, "0", 0, 0},        {37, 0.6, 5009, "0.6", 0.6, 2}, {26, 4, 5009, "0", 0, 0},
        {39, 0.01, 5009, "0.01", 0.01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " amount " << c.amount);
        // New options for each row, so that only the choice under test is on.
        CLabelOptionCanadaAdult options;
        options.SetRoundingOption(c.option, 1);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.rounded, c.rounded);
        EXPECT_EQ(result.percentDV, c.percentDV);
    }
    // Without the choice the number stays.
    EXPECT_EQ(CLabelOptionCanadaAdult().RoundNutrient(18, 0.3).amountText, "0.3");
}

TEST(LabelOptionCanada, InsignificanceAndTheSaturatedTransPair)
{
    CLabelOptionCanadaAdult options;
    // An amount is insignificant when it would show as zero: fat of 0.04 rounds to 0, but 0.05
    // rounds up to 0.1. For a vitamin the percentage decides, so 0.3 of key 37 counts as
    // insignificant though its amount is still shown. An unknown key or an amount of -1 is never
    // insignificant here, not even the 0 of key 999.
    const struct
    {
        double value;
        int key;
        bool insignificant;
    } single[] = {
        {0.4, 0, true},  {0.5, 0, false}, {0.04, 17, true},    {0.05, 17, false}, {0.4, 2, true},
        {0.5, 2, false}, {0.04, 1, true}, {0, 180, true},      {0.3, 37, true},   {1.2, 37, false},
        {0, 999, false}, {-1, 17, false}, {0, 2000001, false}, {0.4, 60, true},   {0.5, 60, false},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " value " << c.value);
        EXPECT_EQ(options.IsInsignificant(c.value, c.key), c.insignificant);
    }

    // The pair is insignificant only when both parts are; 0.05 of trans fat is enough to keep it
    // on the label beside a saturated 0.
    const struct
    {
        double saturated;
        double trans;
        bool insignificant;
    } pairs[] = {{0.2, 0.3, false}, {0, 0.3, false},    {0.3, 0, false},
                 {0, 0, true},      {0.04, 0.04, true}, {0, 0.05, false}};
    for (const auto& c : pairs) {
        SCOPED_TRACE(testing::Message() << "saturated " << c.saturated << " trans " << c.trans);
        EXPECT_EQ(options.IsInsignificantPair(c.saturated, 18, c.trans, 21), c.insignificant);
        // The order in which the two parts are passed must not matter.
        EXPECT_EQ(options.IsInsignificantPair(c.trans, 21, c.saturated, 18), c.insignificant);
    }
    // Keys 17 and 18 do not form such a pair, so the 5 g given second does not count and the 0 of
    // the first key decides.
    EXPECT_TRUE(options.IsInsignificantPair(0, 17, 5, 18));
    // The "0" choices make small amounts insignificant.
    options.SetRoundingOption(5002, 1);
    options.SetRoundingOption(5003, 1);
    EXPECT_TRUE(options.IsInsignificantPair(0.2, 18, 0.3, 21));
}

TEST(LabelOptionCanada, CombinedSaturatedAndTransLine)
{
    CLabelOptionCanadaAdult options;
    std::string percentText;
    options.FormatSatPlusTransFat(2.5, percentText);
    // 12.5 rounds up to 13.
    EXPECT_EQ(percentText, "13"); // 12.5 % of 20 g
    options.FormatSatPlusTransFat(2.7, percentText);
    // 2.7 of 20 g is 13.5 %, which rounds up to 14, whereas the rounded 2.5 g would give 13 again.
    EXPECT_EQ(percentText, "14"); // from 2.7, not from its rounded 2.5
    options.FormatSatPlusTransFat(0.05, percentText);
    // 0.25 % would round to 0, so the combined line is lifted to 1 like a single nutrient.
    EXPECT_EQ(percentText, "1");
    options.FormatSatPlusTransFat(-1, percentText);
    // The string still holds "1" from the call before, so an unknown amount has to clear it and
    // not just leave it alone.
    EXPECT_EQ(percentText, "");
    // Option 500 is off, so the combined line starts from the unrounded amount without being told
    // to.
    EXPECT_FALSE(options.GetCalcPercentDVFromRaw());

    std::string amountText;
    options.FormatCaloriesFromSatPlusTrans(22, amountText, percentText);
    // Between 5 and 50 calories go to the nearest 5, so 22 becomes 20. No %DV belongs to this
    // line.
    EXPECT_EQ(amountText, "20");
    EXPECT_EQ(percentText, "");
}

TEST(LabelOptionCanada, CholesterolAndProteinPercent)
{
    CLabelOptionCanadaAdult options;
    EXPECT_TRUE(options.ShowsPercentDV(22));
    EXPECT_EQ(options.RoundNutrient(22, 30).percentDVText, "10");
    // The flag says whether the %DV is shown; option 6000 holds whether it is hidden.
    options.SetShowsPercentDV(22, false);
    // The setter stores the opposite of what it is given, so hiding the %DV turns option 6000 on.
    EXPECT_TRUE(options.GetOption6000());
    EXPECT_FALSE(options.ShowsPercentDV(22));
    EXPECT_EQ(options.RoundNutrient(22, 30).percentDVText, "");
    options.SetShowsPercentDV(22, true);
    EXPECT_FALSE(options.GetOption6000());
    EXPECT_TRUE(options.ShowsPercentDV(22));
    // The switch exists for cholesterol only; for fat the call has no effect.
    options.SetShowsPercentDV(17, false);
    EXPECT_TRUE(options.ShowsPercentDV(17));
    // Protein never shows a %DV, whatever option 3008 says.
    options.SetShowProteinPercentDV(true);
    EXPECT_FALSE(options.DisplaysPercentDV(1));
    // Only the text is withheld. The number is still worked out, as the protein rows of the
    // rounding table show.
    EXPECT_EQ(options.RoundNutrient(1, 10).percentDVText, "");
    EXPECT_FALSE(options.IsProteinQualityLow());
}

TEST(LabelOptionCanada, ConstructionSharesAndGramWeights)
{
    CLabelOptionCanadaAdult options;
    EXPECT_TRUE(options.IsBilingual());
    EXPECT_TRUE(options.GetVitMinPercentInColumn());
    EXPECT_FALSE(options.GetShowStandardFootnote());
    EXPECT_GT(options.GetDisplayedRowCount(), 0);
    EXPECT_FALSE(options.ShowsFullFootnote());
    EXPECT_TRUE(options.GetOption3038());
    // The Canadian label fixes this option: the setter is accepted, but the getter goes on
    // returning true.
    options.SetOption3038(false);
    EXPECT_TRUE(options.GetOption3038());
    // The stored share is likewise ignored, and the facts keep the full area.
    options.SetDoubleOption(kOptNutrFactsAreaPercent, 0.5);
    EXPECT_EQ(options.GetNutritionFactsAreaPercent(), 1);

    // The value is stored but has no effect until the element type is 1. The change of type below
    // brings out 0.4 without setting it again.
    options.SetDoubleOption(kOptFirstColPercent, 0.4);
    EXPECT_EQ(options.GetFirstColumnPercent(), 1);
    options.SetLabelElementType(1);
    EXPECT_EQ(options.GetFirstColumnPercent(), 0.4);
    // The dual label uses the first column's share from the start, with no element type set.
    CLabelOptionCanadaDual dual;
    dual.SetDoubleOption(kOptFirstColPercent, 0.4);
    EXPECT_EQ(dual.GetFirstColumnPercent(), 0.4);
    dual.SetDoubleOption(kOptFirstColPercent, 0.1);
    // 0.1 is too small to be accepted as a share, so the getter falls back to the full width of 1.
    EXPECT_EQ(dual.GetFirstColumnPercent(), 1);

    // One decimal below 10 g, whole grams from there, halves up, and no trailing ".0". 9.96 rounds
    // to 10.0 and is written "10 g". 1.15 and 2.55 are stored slightly below their decimal value
    // and still have to round up, to 1.2 and 2.6. A negative weight gives an empty text, without
    // empty parentheses.
    const struct
    {
        double grams;
        bool parentheses;
        const char* text;
    } weights[] = {
        {0.45, false, "0.5 g"}, {1.15, false, "1.2 g"}, {2.55, false, "2.6 g"}, {2.46, false, "2.5 g"},
        {3.0, false, "3 g"},    {9.94, false, "9.9 g"}, {9.96, false, "10 g"},  {12.5, false, "13 g"},
        {12.6, true, "(13 g)"}, {-1, true, ""},
    };
    for (const auto& c : weights) {
        SCOPED_TRACE(c.grams);
        EXPECT_EQ(options.FormatGramWeight(c.grams, c.parentheses), c.text);
    }
}

TEST(LabelOptionCanada, RowNamesByOption)
{
    // An enumeration option picks the wording of a row, and the abbreviation flag can do so too:
    // it gives "Vit A" just as option 4016 does with 1.
    const struct
    {
        int option; // 0: none
        int value;
        bool abbreviations;
        int key;
        const char* english;
        const char* french;
        // The form used within a sentence starts in lower case, but a unit and a vitamin's letter
        // keep theirs: "kJ", "vitamin A". It is not always the row name in lower case: 4023 with 7
        // shows "Saturated" in the row but "saturated fat" in a sentence, and 4022 with 3 replaces
        // the plus sign with a comma.
        const char* englishSentence;
        const char* frenchSentence;
    } cases[] = {
        {0, 0, false, 18, "Saturated Fat", "Lipides saturés", "saturated fat", "lipides saturés"},
        {4023, 2, false, 18, "Saturated", "saturés", "saturated", "saturés"},
        {4023, 7, false, 18, "Saturated", "saturés", "saturated fat", "saturés"},
        {4023, 3, true, 18, "Saturates", "saturés", "saturates", "saturés"},
        {0, 0, false, 129, "kJ", "kJ", "kJ", "kJ"},
        {4003, 1, false, 129, "kilojoules", "kilojoules", "kilojoules", "kilojoules"},
        {4004, 2, false, 1004, "Calories from Total Fat", "Calories provenant du total des lipides",
         "calories from total fat", "calories provenant du total des lipides"},
        {4012, 3, false, 3, "Dietary Fiber", "Fibres alimentaires", "dietary fiber", "fibres alimentaires"},
        {4019, 0, false, 45, "Pantothenate", "Pantothénate", "pantothenate", "pantothénate"},
        {4019, 1, false, 45, "Pantothenic Acid", "Acide pantothénique", "pantothenic acid",
         "acide pantothénique"},
        {4022, 3, false, 1005, "Calories from Saturated + Trans Fatty Acids",
         "Calories des acides gras saturés et trans", "calories from saturated, trans fatty acids",
         "calories des acides gras saturés, acides gras trans"},
        {0, 0, false, 26, "Vitamin A", "Vitamine A", "vitamin A", "vitamine A"},
        {4016, 1, false, 26, "Vit A", "Vit A", "vit A", "vit A"},
        {4016, 1, false, 39, "Vit D", "Vit D", "vit D", "vit D"},
        {0, 0, true, 26, "Vit A", "Vit A", "vit A", "vit A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " value " << c.value << " key " << c.key);
        // New options for each row, so that a wording chosen for one does not carry over to the
        // next.
        CLabelOptionCanadaAdult options;
        if (c.option != 0)
            options.SetEnumerationOption(c.option, c.value);
        options.SetUseAbbreviations(c.abbreviations);
        // Some of these rows are not shown unless asked for, and CopyDisplayedRow finds displayed
        // rows only.
        options.SetVoluntaryNutrient(c.key, true);
        CLabelNutrientRow row;
        // ASSERT, because the name checks below would mean nothing on a row that was not filled.
        ASSERT_TRUE(options.CopyDisplayedRow(row, c.key));
        // Language 1 is English and 2 is French.
        EXPECT_EQ(row.GetName(1), c.english);
        EXPECT_EQ(row.GetName(2), c.french);
        EXPECT_EQ(row.GetSentenceName(1), c.englishSentence);
        EXPECT_EQ(row.GetSentenceName(2), c.frenchSentence);
    }
}

TEST(LabelOptionCanada, TextsInEnglishAndFrench)
{
    // The lambdas in both tables hold this object by reference, so they see the settings at the
    // time of the call, and it has to outlive the tables.
    CLabelOptionCanadaAdult options;
    using Text = std::function<std::string(int)>;
    // The getters differ in their further arguments, so each row wraps one in a function that
    // takes the language alone.
    const struct
    {
        const char* name;
        Text text;
        const char* english;
        const char* french;
        // The text for language 3, which this label does not have: a message in place of an empty
        // text or a fallback to English. The protein line is empty in every language, and the
        // supplement title is the same message in all three.
        const char* other;
    } cases[] = {
        {"nutrition facts", [&](int l) { return options.GetNutritionFactsText(l); }, "Nutrition Facts",
         "Valeur nutritive", "Undefined Nutrition Facts language."},
        {"serving", [&](int l) { return options.GetServingSizeText(l); }, "Serving Size", "Portion",
         "Undefined Serving Size language"},
        {"servings", [&](int l) { return options.GetServingsPerContainerText(l); }, "Servings Per Container",
         "Portions par contenant", "Undefined Servings Per Container language"},
        {"amount", [&](int l) { return options.GetAmountPerServingText(l, true); }, "Amount", "Teneur",
         "Undefined Amount Per Serving Language"},
        {"%DV", [&](int l) { return options.GetPercentDailyValueText(l, false); }, "% Daily Value",
         "% valeur quotidienne", "Undefined % Daily Value language"},
        {"%DV short", [&](int l) { return options.GetPercentDailyValueText(l, true); }, "% DV", "% VQ",
         "Undefined % Daily Value language"},
        {"legend", [&](int l) { return options.GetDailyValueAbbreviationText(l); }, "% = % Daily Value",
         "% = % valeur quotidienne", "Undefined % Daily Value language"},
        {"amount in", [&](int l) { return options.GetAmountInText(l); }, "Amount in", "Teneur de",
         "Undefined % Daily Value language"},
        {"and", [&](int l) { return options.GetAndText(l); }, "or", "et", "Undefined GetAndText"},
        {"less than 2 %", [&](int l) { return options.GetPercentDailyValuesFootnoteText(l, true, false); },
         "Contains less than 2 percent of the daily value of these nutrients.",
         "Contient moins de 2 % de la valeur quotidienne de ces éléments nutritifs.",
         "Undefined GetPercentDailyValuesFootnoteText"},
        {"diet", [&](int l) { return options.GetDailyValueBasisFootnoteText(l, false, false); },
         "Based on a 2,000 calorie diet. ", "En fonction d'un régime alimentaire de 2 000 Calories.",
         "Undefined Percent Daily Values are based on footnote language"},
        {"DV legend", [&](int l) { return options.GetAbbreviatedDailyValueFootnoteText(l); },
         "DV = Daily Value", "VQ = valeur quotidienne",
         "Undefined Abbreviated Percent Daily Values footnote"},
        {"not significant", [&](int l) { return options.GetNotASignificantSourceText(l); },
         "Not a significant source of", "Source négligeable de",
         "Not a significant source of text language undefined."},
        {"protein", [&](int l) { return options.GetNotASignificantSourceOfProteinText(l); }, "", "", ""},
        {"supplement", [&](int l) { return options.GetSupplementFactsText(l); },
         "Undefined Supplement Facts for Canada", "Undefined Supplement Facts for Canada",
         "Undefined Supplement Facts for Canada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(1), c.english);
        EXPECT_EQ(c.text(2), c.french);
        EXPECT_EQ(c.text(3), c.other);
    }

    // Wordings that depend on an option. A value without a wording, such as 5 for option 4000 or 3
    // for 4020, gives the undefined message for both languages and does not fall back to the
    // default wording.
    const struct
    {
        int option;
        int value;
        std::function<std::string(int)> text;
        const char* english;
        const char* french;
    } worded[] = {
        {4000, 1, [&](int l) { return options.GetServingSizeText(l); }, "Serving", "pour"},
        {4000, 2, [&](int l) { return options.GetServingSizeText(l); }, "Per", "par"},
        {4000, 3, [&](int l) { return options.GetServingSizeText(l); }, "Per", "pour"},
        {4000, 5, [&](int l) { return options.GetServingSizeText(l); }, "Undefined Serving Size language",
         "Undefined Serving Size language"},
        {4001, 1, [&](int l) { return options.GetServingsPerContainerText(l); }, "Per Container",
         "par contenant"},
        {4020, 1, [&](int l) { return options.GetDailyValueBasisFootnoteText(l, false, false); },
         "Percent Daily Values are based on a 2,000 calorie diet. ",
         "Pourcentage de la valeur quotidienne selon un régime alimentaire de 2 000 Calories."},
        {4020, 2, [&](int l) { return options.GetDailyValueBasisFootnoteText(l, false, false); },
         "Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be higher or lower "
         "depending on your calorie needs:",
         "Pourcentage de la valeur quotidienne selon un régime alimentaire de 2 000 calories. Vos valeurs "
         "quotidiennes personnelles peuvent être plus ou moins élevées selon vos besoins énergétiques :"},
        {4020, 3, [&](int l) { return options.GetDailyValueBasisFootnoteText(l, false, false); },
         "Undefined Percent Daily Values are based on footnote language",
         "Undefined Percent Daily Values are based on footnote language"},
    };
    for (const auto& c : worded) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " value " << c.value);
        options.SetEnumerationOption(c.option, c.value);
        EXPECT_EQ(c.text(1), c.english);
        EXPECT_EQ(c.text(2), c.french);
        // The object is shared, so each row puts the default wording back for the rows and checks
        // that follow.
        options.SetEnumerationOption(c.option, 0);
    }
    // The two flags choose the form: true and false gave "these nutrients" in the table above,
    // while false and true give the singular.
    EXPECT_EQ(options.GetPercentDailyValuesFootnoteText(1, false, true),
              "Contains less than 2 percent of the daily value of this nutrient.");
    // The answer simply follows the argument.
    EXPECT_FALSE(options.HasLinearSeparator(false));
    EXPECT_TRUE(options.HasLinearSeparator(true));
}

} // namespace
