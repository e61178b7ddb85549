// The Mexican label rules: rounding and %DV, energy from the rounded
// macronutrients in kcal and kJ, insignificance of vitamins at 5 %, the
// additional-nutrient heading, row names and the Spanish and English texts.

#include "labelmodel/options/LabelOptionKinds.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// A label whose one item has the values per serving; missing keys answer -1.
class CItemValues : public label_test::CTestLabel
{
public:
    // The map goes from nutrient key to amount per serving. The recipe is added in the body, after
    // kinds_ has been constructed, so MakeRecipe runs with the scope in force.
    explicit CItemValues(std::map<int, double> values) { AddRecipe(label_test::MakeRecipe("item", values)); }

private:
    // As a member of the derived class, the scope ends before the CTestLabel part is destroyed.
    foodlist_test::FoodlistKindsScope kinds_;
};

TEST(LabelOptionMX, RoundingAndPercent)
{
    // Key 17 shows the bands: 0.4 drops to 0, 2.3 goes to the nearest half, 2.5, and 4.8 to 5,
    // while 5.5 of key 21 is already a whole 6. Keys 58 and 60 go in steps of 5, halves up: 142
    // gives 140, 142.5 gives 145.
    const struct
    {
        int key;
        double amount;
        double rounded;
        const char* amountText;
        // -1 stands for no percentage. The percentage comes from the rounded amount, so 7.5 of key
        // 3 counts as 8 and gives 27, and a share of 0.5 % is rounded up to 1.
        double percentDV;
    } cases[] = {
        {0, 126.5, 127, "127", -1}, {129, 534.5, 535, "535", -1}, {1016, 20.6, 21, "21", -1},
        {2, 0.5, 1, "1", -1},       {1, 5.4, 5, "5", -1},         {22, 2.5, 3, "3", -1},
        {17, 0.4, 0, "0", -1},      {17, 0.5, 0.5, "0.5", -1},    {17, 2.3, 2.5, "2.5", -1},
        {17, 4.75, 5, "5", -1},     {17, 4.8, 5, "5", -1},        {17, 5, 5, "5", -1},
        {21, 5.5, 6, "6", -1},      {60, 142, 140, "140", -1},    {60, 142.5, 145, "145", -1},
        {60, 143, 145, "145", -1},  {58, 12.5, 15, "15", -1},     {3, 7.5, 8, "8", 27},
        {37, 3, 3, "3", 5},         {37, 0.3, 0.3, "0.3", 1}, // 0.5 %
        {47, 4.5, 4.5, "4.5", 1},                             // 0.5 %
        {25, 100, 100, "100", -1},  {4, 2, -1, "--", -1},         {5, 2, -1, "--", -1},
        {1, -1, -1, "--", -1},
    };
    CLabelOptionMXAdult options;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " amount " << c.amount);
        const SRoundedNutrient result = options.RoundNutrient(c.key, c.amount);
        EXPECT_EQ(result.rounded, c.rounded);
        EXPECT_EQ(result.amountText, c.amountText);
        EXPECT_EQ(result.percentDV, c.percentDV);
    }
    // The panel prints a %DV on the vitamin and mineral lines only: fibre's
    // is worked out but not printed.
    EXPECT_EQ(options.RoundNutrient(3, 7.5).percentDVText, "");
    EXPECT_EQ(options.RoundNutrient(37, 3).percentDVText, "5");
    EXPECT_EQ(options.RoundNutrient(17, 4.8).percentDVText, "");
    // From the raw amount 7.5 gives 25 where the rounded 8 gave 27; both fit a daily value of 30.
    options.SetCalcPercentDVFromRaw(true);
    EXPECT_EQ(options.RoundNutrient(3, 7.5).percentDV, 25);
}

// Each macronutrient is rounded first and then multiplied. With 2.3, 5.4 and 20.6 the amounts are
// 2.5, 5 and 21: 2.5*9 + 5*4 + 21*4 = 126.5 kcal for key 0, and 2.5*37 + 5*17 + 21*17 = 534.5 kJ
// for key 129.
TEST(LabelOptionMX, EnergyFromTheRoundedMacronutrients)
{
    const struct
    {
        std::map<int, double> values;
        // Option 9002 takes the carbohydrate from key 1016 in place of key 2: 22.5 + 20 + 10*4 =
        // 82.5. If 1016 has no value the carbohydrate adds nothing, giving 42.5, and key 2 does
        // not step in.
        bool carbohydrateFrom1016;
        int key;
        // A single missing macronutrient counts as nothing, so 20 + 84 = 104 without fat. Only
        // when all of them are missing is the energy -1; amounts that round to 0 give a real 0.
        double energy;
    } cases[] = {
        {{{17, 2.3}, {1, 5.4}, {2, 20.6}}, false, 0, 126.5},
        {{{17, 2.3}, {1, 5.4}, {2, 20.6}}, false, 129, 534.5},
        {{{1, 5.4}, {2, 20.6}}, false, 0, 104},
        {{{17, 0.4}, {1, 0.4}, {2, 0.4}}, false, 0, 0},
        {{}, false, 0, -1},
        {{}, false, 129, -1},
        {{{17, 2.3}, {1, 5.4}, {2, 20.6}, {1016, 10}}, true, 0, 82.5},
        {{{17, 2.3}, {1, 5.4}, {2, 20.6}}, true, 0, 42.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " energy " << c.energy);
        CLabelOptionMXAdult options;
        options.SetBooleanOption(9002, c.carbohydrateFrom1016);
        CItemValues values(c.values);
        // The start value is none of the expected results, so an energy left unwritten fails the
        // comparison.
        double energy = 999;
        // True means that the key is an energy key and the amount was set, even when what was set
        // is -1.
        EXPECT_TRUE(options.CalculateEnergy(values, c.key, 0, energy));
        EXPECT_EQ(energy, c.energy);
    }
    // The final amount is rounded to the whole unit, halves up.
    CLabelOptionMXAdult options;
    EXPECT_EQ(options.RoundNutrient(0, 126.5).amountText, "127");
    EXPECT_EQ(options.RoundNutrient(129, 534.5).amountText, "535");
    // Other nutrients are left alone.
    CItemValues values(std::map<int, double>{{1, 5}});
    double protein = 5.4;
    // For a key that is not energy the answer is false and the caller's amount stays as it was:
    // 5.4, not the label's 5.
    EXPECT_FALSE(options.CalculateEnergy(values, 1, 0, protein));
    EXPECT_EQ(protein, 5.4);
}

TEST(LabelOptionMX, Insignificance)
{
    const struct
    {
        double value;
        int key;
        bool insignificant;
    } cases[] = {
        {3, 37, true},    {3.06, 37, false}, {45, 47, true},  {45.9, 47, false},
        {0.85, 53, true}, {0, 26, true},     {0.9, 3, true},  {1, 3, false},
        {0, 17, false},   {0, 60, false},    {-1, 37, false}, {3, 25, false},
    };
    CLabelOptionMXAdult options;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " value " << c.value);
        EXPECT_EQ(options.IsInsignificant(c.value, c.key), c.insignificant);
        // The further arguments 0 and 21 change none of the answers, so the pair follows its first
        // value here.
        EXPECT_EQ(options.IsInsignificantPair(c.value, c.key, 0, 21), c.insignificant);
    }
}

TEST(LabelOptionMX, ConstructionRowsAndShares)
{
    CLabelOptionMXAdult options;
    EXPECT_FALSE(options.IsBilingual());
    EXPECT_FALSE(options.GetShowStandardFootnote());
    EXPECT_FALSE(options.GetOption3019());
    // Languages are numbered 1 English, 2 French and 3 Spanish.
    EXPECT_EQ(options.GetPrimaryLanguage(), 3);
    EXPECT_EQ(options.GetSecondaryLanguage(), 1);
    EXPECT_FALSE(options.ShowsPercentDV(1));
    EXPECT_FALSE(options.ShowsPercentDV(3));
    // The setter has no effect on key 37: its percentage stays shown.
    options.SetShowsPercentDV(37, false);
    EXPECT_TRUE(options.ShowsPercentDV(37));
    EXPECT_FALSE(options.GetOption3038());
    // SetOption3038 leaves the option off here; only the general SetBooleanOption turns it on for
    // the getter.
    options.SetOption3038(true);
    EXPECT_FALSE(options.GetOption3038());
    options.SetBooleanOption(3038, true);
    EXPECT_TRUE(options.GetOption3038());

    // Full names whatever option 502 says; bold only with option 9003.
    options.SetUseAbbreviations(true);
    // The displayed rows are a built list, so it is built again after an option changes and before
    // a row is copied.
    options.BuildNutrientRows();
    CLabelNutrientRow row;
    ASSERT_TRUE(options.CopyDisplayedRow(row, 18));
    EXPECT_EQ(row.GetName(1), "Saturated Fat");
    EXPECT_EQ(row.GetName(3), "Grasa Saturada");
    EXPECT_EQ(row.GetSentenceName(3), "grasa saturada");
    ASSERT_TRUE(options.CopyDisplayedRow(row, 17));
    EXPECT_EQ(row.fontWeight, 400);
    // Only the main row becomes bold: 17 goes from 400 to 700 while its sub-row 18 stays at 400.
    options.SetBooleanOption(9003, true);
    options.BuildNutrientRows();
    ASSERT_TRUE(options.CopyDisplayedRow(row, 17));
    EXPECT_EQ(row.fontWeight, 700);
    ASSERT_TRUE(options.CopyDisplayedRow(row, 18));
    EXPECT_EQ(row.fontWeight, 400);

    // Footnote and column shares as for a United States adult label.
    options.SetShowStandardFootnote(true);
    // Element type 1 gives the full footnote and the stored column share. Type 0 takes both away,
    // the share reading 1 whatever is stored, and footnote orientation 2 brings the footnote back.
    options.SetLabelElementType(1);
    options.SetDoubleOption(kOptNutrFactsAreaPercent, 0.6);
    options.SetDoubleOption(kOptFirstColPercent, 0.3);
    EXPECT_TRUE(options.ShowsFullFootnote());
    EXPECT_EQ(options.GetNutritionFactsAreaPercent(), 0.6);
    EXPECT_EQ(options.GetFirstColumnPercent(), 0.3);
    options.SetLabelElementType(0);
    EXPECT_FALSE(options.ShowsFullFootnote());
    EXPECT_EQ(options.GetFirstColumnPercent(), 1);
    options.SetFootnoteOrientation(2);
    EXPECT_TRUE(options.ShowsFullFootnote());
    CLabelOptionMXAggregate aggregate;
    // The aggregate label answers the stored share with no element type set here.
    aggregate.SetDoubleOption(kOptFirstColPercent, 0.3);
    EXPECT_FALSE(aggregate.ShowsFullFootnote());
    EXPECT_EQ(aggregate.GetFirstColumnPercent(), 0.3);

    options.SetProteinQualityScore(0.1);
    EXPECT_TRUE(options.IsProteinQualityLow());
    // The limit is exclusive: a score of 0.2 is no longer low.
    options.SetProteinQualityScore(0.2);
    EXPECT_FALSE(options.IsProteinQualityLow());

    EXPECT_EQ(options.FormatGramWeight(30.4, false), "30g");
    // 2.25 lies halfway between two half-gram steps and goes up to 2.5; the flag adds the
    // parentheses.
    EXPECT_EQ(options.FormatGramWeight(2.25, true), "(2.5g)");
}

TEST(LabelOptionMX, TextsInSpanishAndEnglish)
{
    // The lambdas below hold this object by reference and read its options at the time of the
    // call.
    CLabelOptionMXAdult options;
    using Text = std::function<std::string(int)>;
    const struct
    {
        const char* name;
        Text text;
        const char* english;
        const char* french;
        const char* spanish;
        // Language 4 is none of the known ones and must give a fixed text, not an empty one or
        // another language's.
        const char* other;
    } cases[] = {
        {"nutrition facts", [&](int l) { return options.GetNutritionFactsText(l); }, "Nutrition Facts",
         "Valeur nutritive", "Información Nutrimental", "Undefined GetNutritionFactsText"},
        {"serving", [&](int l) { return options.GetServingSizeText(l); }, "Serving Size", "Portion",
         "Tamaño de la Porción", "Undefined Serving Size Language"},
        {"servings", [&](int l) { return options.GetServingsPerContainerText(l); }, "Servings Per Container",
         "Portions par contenant", "Porciones por envase", "Undefined Serving Size Language"},
        {"%DV", [&](int l) { return options.GetPercentDailyValueText(l, false); }, "% Daily Value",
         "Undefined GetPercentDailyValueText", "% Valor Diario", "Undefined GetPercentDailyValueText"},
        {"%DV short", [&](int l) { return options.GetPercentDailyValueText(l, true); }, "%DV",
         "Undefined GetPercentDailyValueText", "%VD", "Undefined GetPercentDailyValueText"},
        {"amount in", [&](int l) { return options.GetAmountInText(l); }, "Amount in", "Teneur de",
         "Cantidad de", "Undefined % Daily Value language"},
        {"supplement", [&](int l) { return options.GetSupplementFactsText(l); }, "Undefined", "Undefined",
         "Undefined", "Undefined"},
        {"heading", [&](int l) { return options.GetAdditionalNutrientHeaderDescription(l); },
         "Nutrients / VNR Percentage (RDI or SDI)", "Undefined GetAdditionalNutrientHeaderDescription",
         "Nutrimentos / Porcentaje de VNR (IDR o IDS)", "Undefined GetAdditionalNutrientHeaderDescription"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(1), c.english);
        EXPECT_EQ(c.text(2), c.french);
        EXPECT_EQ(c.text(3), c.spanish);
        EXPECT_EQ(c.text(4), c.other);
    }

    // Value 1 of option 7000 selects the long sentence; 4 gives the same heading as leaving the
    // option unset. French has no heading in either case.
    options.SetEnumerationOption(7000, 1);
    EXPECT_EQ(options.GetAdditionalNutrientHeaderDescription(1),
              "% of the average Recommended Daily Intake for the Mexican population according to the "
              "NOM-051-SCFI/SSA1");
    EXPECT_EQ(options.GetAdditionalNutrientHeaderDescription(3),
              "% De la Ingesta Diaria Recomendada ponderada para la población Mexicana conforme a la "
              "NOM-051-SCFI/SSA1");
    EXPECT_EQ(options.GetAdditionalNutrientHeaderDescription(2),
              "Undefined GetAdditionalNutrientHeaderDescription");
    options.SetEnumerationOption(7000, 4);
    EXPECT_EQ(options.GetAdditionalNutrientHeaderDescription(1), "Nutrients / VNR Percentage (RDI or SDI)");

    // Option 502 does shorten the serving texts, unlike the nutrient names.
    options.SetUseAbbreviations(true);
    EXPECT_EQ(options.GetServingSizeText(3), "Porción");
    EXPECT_EQ(options.GetServingsPerContainerText(3), "Porciones");

    // Texts a Mexican panel never prints keep their fixed answers.
    EXPECT_EQ(options.GetDailyValueBasisFootnoteText(3, false, false),
              "percent daily value footnote not defined for Mexico");
    EXPECT_EQ(options.GetAndText(3), "Undefined GetAndText");
    std::string percentText;
    options.FormatSatPlusTransFat(1, percentText);
    EXPECT_EQ(percentText, "??");
}

} // namespace
