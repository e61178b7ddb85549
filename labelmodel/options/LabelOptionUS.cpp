// The rules of a United States nutrition-facts label (21 CFR 101.9 in the
// form in force from 1993 to 2015): rounding of amounts and %DV, the "0" and
// "less than" choices, protein quality, insignificance, the simplified format,
// row names and the fixed texts in English, French and Spanish.

#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelRounding.h"

#include <algorithm>

using namespace labelrounding;

namespace {

// Vitamins and minerals of the rounding rules; key 40 has no row in the
// tables and is kept for values of labels made elsewhere.
constexpr int kVitaminMineralKeys[] = {25, 30, 31, 32, 34, 35, 36, 37, 38, 40, 41, 43, 44,
                                       45, 47, 48, 49, 50, 52, 53, 54, 55, 56, 57, 59, 61};
// Amounts of these keys become 0 below 0.5, go to steps of 0.5 below 5 and to whole numbers from 5
// on.
constexpr int kFatKeys[] = {17, 18, 19, 20, 21, 71};
constexpr int kGramKeys[] = {1, 2, 3, 4, 5, 6, 16, 116};
// These keys step by 5 up to 50 and by 10 above. None of them is in kMacroPercentKeys or among the
// vitamins, so RoundNutrient leaves their %DV at -1.
constexpr int kCalorieKeys[] = {0, 1004, 1005};
// Keys whose %DV is rounded to the whole percent.
constexpr int kMacroPercentKeys[] = {1, 2, 3, 17, 18, 21, 22, 58, 60};
// The nutrients counted by the simplified-format rule.
constexpr int kSimplifiedAdultKeys[] = {0, 1, 2, 3, 6, 17, 18, 21, 22, 25, 37, 47, 53, 60};
// The adult list without 18, 21 and 22. SupportsFormat pairs each list with its own threshold: 8
// of the 14 adult keys, 6 of these 11. A change to a list shifts what its threshold means.
constexpr int kSimplifiedInfantKeys[] = {0, 1, 2, 3, 6, 17, 25, 37, 47, 53, 60};
// Nutrients left out altogether while the infant rules apply. Key 21 is not here, although the
// infant count above skips it.
constexpr int kInfantExcludedKeys[] = {18, 19, 20, 22, 1004, 1005, 1015};

bool IsVitaminMineral(int key)
{
    // True for key 40 as well, so IsInsignificant has to exclude that key itself.
    return HasKey(kVitaminMineralKeys, key);
}

// The rounded amount of step 3; -1 for a nutrient the rules do not know.
double RoundUSAmount(int key, double a)
{
    // The step is chosen by the unrounded amount: 47 gives 45, 52 gives 50 and 56 gives 60.
    if (HasKey(kCalorieKeys, key))
        return IsAtMost(a, 50) ? Nearest(a, 5) : Nearest(a, 10);
    if (HasKey(kFatKeys, key)) {
        // The cut to 0 must come before the half steps, since 0.4 would otherwise round up to 0.5.
        // Further on, 3.3 gives 3.5 and 5.4 gives 5.
        if (IsBelow(a, 0.5))
            return 0;
        return IsBelow(a, 5) ? Nearest(a, 0.5) : Nearest(a, 1);
    }
    if (HasKey(kGramKeys, key))
        return Nearest(a, 1);
    if (key == 22)
        return Nearest(a, 5);
    if (key == 58 || key == 60) {
        // Without this test an amount of 4 would round up to 5. From 5 on, 138 gives 140 and 146
        // gives 150.
        if (IsBelow(a, 5))
            return 0;
        return IsAtMost(a, 140) ? Nearest(a, 5) : Nearest(a, 10);
    }
    // Vitamin and mineral amounts stay unrounded; for them the rounding lies in the %DV, see
    // RoundVitaminPercent.
    if (IsVitaminMineral(key))
        return a;
    // RoundNutrient takes this negative amount as "no base", so no %DV is worked out from it.
    return -1;
}

// The %DV of a vitamin or mineral: 2 % steps below 10 %, 5 % steps below 50 %,
// 10 % steps above.
double RoundVitaminPercent(double p)
{
    // The band is picked by the unrounded percent, so 9.5 still uses steps of 2 and becomes 10.
    // Likewise 13 gives 15, 48 gives 50 and 56 gives 60.
    if (IsBelow(p, 10))
        return Nearest(p, 2);
    return IsBelow(p, 50) ? Nearest(p, 5) : Nearest(p, 10);
}

// Form 1 is the long wording and every other form the short sign, which is joined to the limit
// without a space, as in "<5".
std::string LessThan(int form, const char* limit)
{
    return (form == 1 ? std::string("less than ") : std::string("<")) + limit;
}

// One "0" or "less than" choice: the nutrient, its option, and the range of
// the unrounded amount in which it applies.
struct SLessThanChoice
{
    int nutrientKey;
    // Read through GetRoundingOption. Option keys and nutrient keys are separate number ranges,
    // and a value without a branch in ApplyLessThanChoice leaves the rounded amount as it is.
    int optionKey;
    // A limit of -1 puts no lower bound on the range, because RoundNutrient applies the choices
    // only to amounts of 0 or more.
    double above; // a > above (or a >= above when inclusive)
    // Used with 0.001 for keys 4 and 5, which keeps an amount of exactly 0 out of their range.
    bool inclusiveAbove;
    double below;         // a < below
    // Such a choice knows value 1 only and also sets the rounded amount to 0. The others change
    // just the text.
    bool zeroForValueOne; // value 1 writes "0" instead of the long form
    // Empty for the calorie rows, which write "0" and never reach LessThan.
    const char* limit;
    bool shortAboveHalf; // value 3: the short form when a > 0.5
};

// One row per nutrient, as ApplyLessThanChoice stops at the first row with the key; a second range
// for the same nutrient would never be looked at. Vitamins and minerals have no row because
// RoundNutrient handles their option, 2007, itself.
constexpr SLessThanChoice kLessThanChoices[] = {
    {0, 2000, -1, false, 5, true, "", false},    {1004, 2001, -1, false, 5, true, "", false},
    {22, 2002, 2, false, 5, false, "5", false},  {2, 2003, -1, false, 1, false, "1", false},
    {16, 2004, -1, false, 1, false, "1", false}, {6, 2005, -1, false, 1, false, "1", false},
    {1, 2006, -1, false, 1, false, "1", false},  {3, 2008, -1, false, 1, false, "1", true},
    {4, 2009, 0.001, true, 1, false, "1", true}, {5, 2010, 0.001, true, 1, false, "1", true},
};

// Step 5 for the nutrients with a choice of their own.
void ApplyLessThanChoice(const CLabelOptionStore& options, int key, double a, double& rounded,
                         std::string& amountText)
{
    for (const SLessThanChoice& choice : kLessThanChoices) {
        if (choice.nutrientKey != key)
            continue;
        // The range is tested on the unrounded amount. For key 22 an amount of 2.3 rounds to 0,
        // yet it lies between 2 and 5, so value 1 still writes "less than 5".
        const bool inRange = (choice.inclusiveAbove ? !IsBelow(a, choice.above)
                                                    : a > choice.above && !IsAtMost(a, choice.above)) &&
                             IsBelow(a, choice.below);
        if (!inRange)
            return;
        const std::int32_t value = options.GetRoundingOption(choice.optionKey);
        if (choice.zeroForValueOne) {
            if (value == 1) {
                amountText = "0";
                rounded = 0;
            }
        } else if (value == 1 || value == 2) {
            // The option value doubles as the form: 1 for the long wording, 2 for the sign. The
            // rounded amount, and the %DV already worked out from it, stay unchanged.
            amountText = LessThan(value, choice.limit);
        } else if (value == 3 && choice.shortAboveHalf && a > 0.5 && !IsAtMost(a, 0.5)) {
            // With value 3 an amount of 0.7 is written "<1", while 0.4 keeps the text of its
            // rounded amount.
            amountText = LessThan(2, choice.limit);
        }
        return;
    }
}

// Name variants of the rows: the texts of one value of a name option, or the
// row's own names or abbreviations.
enum ENameSource
{
    // Only this source uses the texts of the table entry. The other two take them from the row
    // table, and their entries hold null pointers that must not be turned into strings.
    kNamesGiven,
    kNamesOfRow,
    kAbbreviationsOfRow,
};

struct SNameVariant
{
    // An option key, not a nutrient key, although the numbers overlap: option 1004 names nutrient
    // 20, while nutrient 1004 is named by option 1011.
    int optionKey;
    int nutrientKey;
    int value;
    ENameSource source;
    // English, Spanish, English in sentences, Spanish in sentences.
    const char* texts[4];
};

// Each pair of nutrient and option value may appear once, since FillNutrientRow takes the first
// match. An option value without an entry leaves the row's names as the base class filled them.
constexpr SNameVariant kNameVariants[] = {
    {1000, 0, 0, kNamesGiven, {"Calories", "Calorías", "calories", "calorías"}},
    {1000, 0, 1, kNamesGiven, {"Total Calories", "Calorías totales", "total calories", "calorías totales"}},
    {1000, 0, 2, kNamesGiven, {"Calories, Total", "Calorías totales", "calories, total", "calorías totales"}},
    {1000,
     0,
     3,
     kNamesGiven,
     {"Calories (Energy)", "Calorías (Energía)", "calories (energy)", "calorías (energía)"}},
    {1001,
     2,
     0,
     kNamesGiven,
     {"Total Carbohydrate", "Carbohidrato Total", "total carbohydrate", "carbohidrato total"}},
    {1001,
     2,
     1,
     kNamesGiven,
     {"Carbohydrate, Total", "Carbohidrato Total", "carbohydrate, total", "carbohidrato total"}},
    {1001, 2, 2, kNamesGiven, {"Total Carb.", "Total Carb.", "total carb.", "total carb."}},
    {1002, 17, 0, kNamesGiven, {"Total Fat", "Grasa Total", "total fat", "grasa total"}},
    {1002, 17, 1, kNamesGiven, {"Fat, Total", "Grasa Total", "fat, total", "grasa total"}},
    {1003, 18, 0, kNamesGiven, {"Saturated Fat", "Grasa Saturada", "saturated fat", "grasa saturada"}},
    {1003, 18, 1, kNamesGiven, {"Saturated", "saturada", "saturated", "saturada"}},
    {1003, 18, 2, kAbbreviationsOfRow, {}},
    {1004,
     20,
     0,
     kNamesGiven,
     {"Polyunsaturated Fat", "Grasa Poliinsaturada", "polyunsaturated fat", "grasa poliinsaturada"}},
    {1004, 20, 1, kNamesGiven, {"Polyunsaturated", "Poliinsaturada", "polyunsaturated", "poliinsaturada"}},
    {1004, 20, 2, kAbbreviationsOfRow, {}},
    {1005,
     19,
     0,
     kNamesGiven,
     {"Monounsaturated Fat", "Grasa Monoinsaturada", "monounsaturated fat", "grasa monoinsaturada"}},
    {1005, 19, 1, kNamesGiven, {"Monounsaturated", "Monoinsaturada", "monounsaturated", "monoinsaturada"}},
    {1005, 19, 2, kAbbreviationsOfRow, {}},
    {1006, 43, 0, kNamesGiven, {"Folate", "Folate", "folate", "folate"}},
    {1006,
     43,
     1,
     kNamesGiven,
     {"Folate (Folic Acid)", "Folate (Ácido Fólico)", "folate (folic acid)", "folate (ácido fólico)"}},
    {1006,
     43,
     2,
     kNamesGiven,
     {"Folate (Folacin)", "Folate (Folacin)", "folate (folacin)", "folate (folacin)"}},
    {1006, 43, 3, kNamesGiven, {"Folic Acid", "Ácido Fólico", "folic acid", "ácido fólico"}},
    {1006, 43, 4, kNamesGiven, {"Folacin", "Folacin", "folacin", "folacin"}},
    {1007,
     1005,
     0,
     kNamesGiven,
     {"Calories from Saturated Fat", "Calorías de Grasa Saturada", "calories from saturated fat",
      "calorías de grasa saturada"}},
    {1007,
     1005,
     1,
     kNamesGiven,
     {"Calories from Saturated", "Calorías de saturada", "calories from saturated", "calorías de saturada"}},
    {1007, 1005, 2, kAbbreviationsOfRow, {}},
    {1008, 37, 0, kNamesGiven, {"Vitamin C", "Vitamina C", "vitamin C", "vitamina C"}},
    {1008,
     37,
     1,
     kNamesGiven,
     {"Vitamin C (Ascorbic Acid)", "Vitamina C (Ácido Ascórbico)", "vitamin C (ascorbic acid)",
      "vitamina C (ácido ascórbico)"}},
    {1009, 30, 0, kNamesGiven, {"Thiamin", "Tiamina", "thiamin", "tiamina"}},
    {1009,
     30,
     1,
     kNamesGiven,
     {"Thiamin (Vitamin B1)", "Tiamina (Vitamina B1)", "thiamin (vitamin B1)", "tiamina (vitamina B1)"}},
    {1010, 31, 0, kNamesGiven, {"Riboflavin", "Riboflavina", "riboflavin", "riboflavina"}},
    {1010,
     31,
     1,
     kNamesGiven,
     {"Riboflavin (Vitamin B2)", "Riboflavina (Vitamina B2)", "riboflavin (vitamin B2)",
      "riboflavina (vitamina B2)"}},
    {1011, 1004, 0, kNamesOfRow, {}},
    {1011, 1004, 1, kAbbreviationsOfRow, {}},
    {1012, 22, 0, kNamesOfRow, {}},
    {1012, 22, 1, kAbbreviationsOfRow, {}},
    {1013, 3, 0, kNamesOfRow, {}},
    {1013, 3, 1, kAbbreviationsOfRow, {}},
    {1014, 4, 0, kNamesOfRow, {}},
    {1014, 4, 1, kAbbreviationsOfRow, {}},
    {1015, 5, 0, kNamesOfRow, {}},
    {1015, 5, 1, kAbbreviationsOfRow, {}},
    {1016, 116, 0, kNamesOfRow, {}},
    {1016, 116, 1, kAbbreviationsOfRow, {}},
    {1017, 16, 0, kNamesOfRow, {}},
    {1017, 16, 1, kAbbreviationsOfRow, {}},
};

// Sets a name slot unless the replacement is empty.
void SetNameIfGiven(CLabelNutrientRow& row, int language, bool sentence, const std::string& text)
{
    // Without this test a table row that lacks, say, a Spanish abbreviation would blank the name
    // already in the slot.
    if (text.empty())
        return;
    if (sentence)
        row.SetSentenceName(language, text);
    else
        row.SetName(language, text);
}

} // namespace

// ---- construction ----

CLabelOptionUS::CLabelOptionUS()
{
    SetIntegerOption(kOptLabelElementType, 0);
    SetIntegerOption(kOptStyleFormat, 0);
    SetBilingual(false);
    SetShowStandardFootnote(true);
    SetOption3019(false);
}

// ---- %DV, rounding ----

bool CLabelOptionUS::ShowsPercentDV(int nutrientKey) const
{
    // Protein is the only nutrient with a switch for its %DV; SetShowsPercentDV ignores a call for
    // any other key.
    return nutrientKey == 1 ? ShowsProteinPercentDV() : true;
}

void CLabelOptionUS::SetShowsPercentDV(int nutrientKey, bool show)
{
    if (nutrientKey == 1)
        SetShowProteinPercentDV(show);
}

// Works in a fixed order: round the amount, take the %DV from it or from the raw amount, then
// apply the "0" and "less than" choices. A negative amount skips all three and comes back as it is
// with a %DV of -1, which stands for "none". The derived classes call this first and then correct
// protein.
void CLabelOptionUS::RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                                   std::string& amountText, std::string& percentDVText) const
{
    const double dailyValue = GetDailyValue(nutrientKey);
    percentDV = -1;
    rounded = amount;
    amountText = AmountText(amount);
    if (amount >= 0) {
        rounded = RoundUSAmount(nutrientKey, amount);
        amountText = AmountText(rounded);

        // The two bases can differ in the result: 2.2 of key 18 rounds to 2, so with a daily value
        // of 20 the %DV is 10 from the rounded amount and 11 from the raw one.
        const double base = GetCalcPercentDVFromRaw() ? amount : rounded;
        // Kept apart from percentDV because the test against 2 % below needs the unrounded
        // percent. It stays -1 without a positive daily value, and that also counts as below 2.
        double rawPercent = -1;
        if (base >= 0 && dailyValue > 0) {
            const double p = base / dailyValue * 100;
            if (HasKey(kMacroPercentKeys, nutrientKey)) {
                percentDV = Nearest(p, 1);
            } else if (IsVitaminMineral(nutrientKey)) {
                rawPercent = p;
                percentDV = RoundVitaminPercent(p);
            }
        }

        if (IsVitaminMineral(nutrientKey)) {
            // At 1.5 % the rounded %DV is 2, but the nutrient still falls under option 2007.
            // Values other than 1 and 2 leave amount and %DV as rounded above.
            if (IsBelow(rawPercent, 2)) {
                const std::int32_t choice = GetRoundingOption(2007);
                if (choice == 1) {
                    amountText = "0";
                    rounded = 0;
                    percentDV = 0;
                } else if (choice == 2) {
                    amountText.clear();
                    // A signal rather than an amount: FormatNutrient looks for it to put the
                    // footnote marker in the %DV column. Code that reads the rounded amount has to
                    // test for it first.
                    rounded = kMarkedVitaminAmount;
                    percentDV = 0;
                }
            }
        } else {
            // Gets the raw amount for the range test, and runs after the %DV is set, so a "0" or
            // "less than" text does not alter the percent.
            ApplyLessThanChoice(*this, nutrientKey, amount, rounded, amountText);
        }
    }
    // Only the text depends on whether the nutrient displays a %DV; the number in percentDV is set
    // either way.
    percentDVText =
        dailyValue >= 0 && DisplaysPercentDV(nutrientKey) ? PercentText(percentDV) : std::string();
}

bool CLabelOptionUS::IsPDCAASBelow(double limit) const
{
    const double score = GetProteinQualityScore();
    // A negative score means that none is known, and an unknown score is not reported as low.
    // IsPERBelow follows the same rule.
    return score >= 0 && IsBelow(score, limit);
}

bool CLabelOptionUS::IsPERBelow(double limit) const
{
    const double ratio = GetProteinScorePER();
    return ratio >= 0 && IsBelow(ratio, limit);
}

// Replaces the plain protein %DV with one scaled by the quality score: a score of 0.8, a base of
// 10 and a daily value of 50 give 16. It needs the rounded amount from
// CLabelOptionUS::RoundNutrient, so it must run after it.
void CLabelOptionUS::ApplyProteinByPDCAAS(int nutrientKey, double amount, double rounded, double& percentDV,
                                          std::string& percentDVText) const
{
    if (nutrientKey != 1)
        return;
    const double score = GetProteinQualityScore();
    const double base = GetCalcPercentDVFromRaw() ? amount : rounded;
    const double dailyValue = GetDailyValue(nutrientKey);
    // Without a score, base or daily value only the text is cleared; percentDV keeps the
    // uncorrected number. Testing the daily value this way also keeps the division below from
    // dividing by 0.
    if (score < 0 || base < 0 || !(dailyValue > 0)) {
        percentDVText.clear();
        return;
    }
    percentDV = Nearest(score * base / dailyValue * 100, 1);
    percentDVText = DisplaysPercentDV(nutrientKey) ? PercentText(percentDV) : std::string();
}

// The counterpart of ApplyProteinByPDCAAS for the infant table, with the same order of calls and
// the same handling of missing values.
void CLabelOptionUS::ApplyProteinByPER(int nutrientKey, double amount, double rounded, double& percentDV,
                                       std::string& percentDVText) const
{
    if (nutrientKey != 1)
        return;
    const double ratio = GetProteinScorePER();
    const double base = GetCalcPercentDVFromRaw() ? amount : rounded;
    const double dailyValue = GetDailyValue(nutrientKey);
    if (ratio < 0 || base < 0 || !(dailyValue > 0)) {
        percentDVText.clear();
        return;
    }
    // Casein's ratio of 2.5 counts as full quality.
    const double factor = std::min(ratio, 2.5) / 2.5;
    // The corrected grams are rounded before the percent is taken, and this shows in the result. A
    // ratio of 2, a base of 8 and a daily value of 14 give 6.4, then 6, then 43 %; without this
    // step it would be 46 %.
    const double corrected = Nearest(base * factor, 1);
    percentDV = Nearest(corrected / dailyValue * 100, 1);
    percentDVText = DisplaysPercentDV(nutrientKey) ? PercentText(percentDV) : std::string();
}

void CLabelOptionUSAdult::RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                                        std::string& amountText, std::string& percentDVText) const
{
    CLabelOptionUS::RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    // An adult label can also be set to the infant row table, so the protein method follows the
    // table in use and not the class.
    if (GetNutrientRowTableType() == kRowTableUSChildInfants)
        ApplyProteinByPER(nutrientKey, amount, rounded, percentDV, percentDVText);
    else
        ApplyProteinByPDCAAS(nutrientKey, amount, rounded, percentDV, percentDVText);
}

void CLabelOptionUSChildToddlers::RoundNutrient(int nutrientKey, double amount, double& rounded,
                                                double& percentDV, std::string& amountText,
                                                std::string& percentDVText) const
{
    CLabelOptionUS::RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    ApplyProteinByPDCAAS(nutrientKey, amount, rounded, percentDV, percentDVText);
}

void CLabelOptionUSChildInfants::RoundNutrient(int nutrientKey, double amount, double& rounded,
                                               double& percentDV, std::string& amountText,
                                               std::string& percentDVText) const
{
    CLabelOptionUS::RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    ApplyProteinByPER(nutrientKey, amount, rounded, percentDV, percentDVText);
}

void CLabelOptionUSChildCombined::RoundNutrient(int nutrientKey, double amount, double& rounded,
                                                double& percentDV, std::string& amountText,
                                                std::string& percentDVText) const
{
    CLabelOptionUS::RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    // IsProteinQualityLow makes the same test on m_tableType. Keep the two together, or a label
    // would be judged by one score and calculated by the other.
    if (m_tableType == kRowTableUSChildInfants)
        ApplyProteinByPER(nutrientKey, amount, rounded, percentDV, percentDVText);
    else
        ApplyProteinByPDCAAS(nutrientKey, amount, rounded, percentDV, percentDVText);
}

bool CLabelOptionUSChildCombined::IsProteinQualityLow() const
{
    // Both limits stand for the same quality: a ratio of 1 is 0.4 of casein's 2.5.
    return m_tableType == kRowTableUSChildInfants ? IsPERBelow(1) : IsPDCAASBelow(0.4);
}

// Rounds through the virtual RoundNutrient, so the protein rule of the actual label class applies,
// and then places the footnote marker. It changes the marker flags of this object, so the result
// depends on which nutrients were formatted before.
void CLabelOptionUS::FormatNutrient(double amount, int nutrientKey, std::string& amountText,
                                    std::string& percentDVText, bool /*flag*/, const std::string* marker)
{
    double rounded = -1;
    double percentDV = -1;
    RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    // Only a vitamin or mineral under value 2 of option 2007 gets past this line. Its amount text
    // is already empty, and the marker takes the place of its %DV.
    if (marker == nullptr || rounded != kMarkedVitaminAmount || !DisplaysPercentDV(nutrientKey))
        return;
    percentDVText = *marker;
    // Must come before SetMarkerFlag: the first marked nutrient sets only the first flag, and a
    // later one finds it set and adds the second. In the other order a single nutrient would set
    // both.
    if (GetMarkerFlag())
        SetSecondMarkerFlag(true);
    SetMarkerFlag(true);
}

void CLabelOptionUS::FormatSatPlusTransFat(double /*amount*/, std::string& percentDVText)
{
    percentDVText = "??";
}

void CLabelOptionUS::FormatCaloriesFromSatPlusTrans(double /*amount*/, std::string& amountText,
                                                    std::string& percentDVText)
{
    amountText = "??";
    percentDVText = "??";
}

// ---- insignificance, formats ----

bool CLabelOptionUS::IsInsignificant(double value, int nutrientKey) const
{
    // A negative value is no known amount and is never insignificant.
    if (value < 0)
        return false;
    // Each option from 3005 to 3024 named here, when on, keeps its nutrient from counting as
    // insignificant, even at 0. Key 3 has no such option.
    switch (nutrientKey) {
    case 1004:
        return IsBelow(value, 0.5) && !GetBooleanOption(3021);
    case 1005:
        return IsBelow(value, 0.5) && !GetBooleanOption(3022);
    case 18:
        return IsBelow(value, 0.5) && !GetBooleanOption(3023);
    case 21:
        return IsBelow(value, 0.5) && !GetBooleanOption(3005);
    case 22:
        return IsBelow(value, 2) && !GetBooleanOption(3024);
    case 6:
        return IsBelow(value, 1) && !GetBooleanOption(3020);
    case 3:
        return IsBelow(value, 1);
    default:
        break;
    }
    if (IsVitaminMineral(nutrientKey) && nutrientKey != 40) {
        const double dailyValue = GetDailyValue(nutrientKey);
        // Compares the unrounded share: with a daily value of 60, an amount of 1.1 is
        // insignificant and 1.3 is not. Without a positive daily value the answer is false, even
        // for an amount of 0.
        return dailyValue > 0 && IsBelow(value / dailyValue, 0.02);
    }
    // Reached by key 40 and by all keys without a limit of their own; only an exact 0 counts here.
    return value == 0;
}

bool CLabelOptionUS::CanShowNutrient(int nutrientKey) const
{
    switch (nutrientKey) {
    case 25:
    case 26:
    case 37:
    case 47:
    case 53:
        // One switch hides these five keys together.
        return !GetHideVitsACCalciumIron();
    case 21:
        return !GetOption3014();
    default:
        return true;
    }
}

double CLabelOptionUS::GetFirstColumnPercent() const
{
    return FirstColumnShare();
}

double CLabelOptionUSAdult::GetFirstColumnPercent() const
{
    // For every other element type the first column gets the whole share.
    return GetLabelElementType() == 1 ? FirstColumnShare() : 1;
}

bool CLabelOptionUS::ShowsFullFootnoteByAdultRule() const
{
    // Both conditions come before the element type. After them type 0 also needs footnote
    // orientation 2 or 3, type 1 needs nothing more, and other types never show the full footnote.
    if (!GetShowStandardFootnote() || GetStyleFormat() != 0)
        return false;
    switch (GetLabelElementType()) {
    case 0: {
        const std::int32_t orientation = GetFootnoteOrientation();
        return orientation == 2 || orientation == 3;
    }
    case 1:
        return true;
    default:
        return false;
    }
}

namespace {

// N is deduced from the array, so the adult and infant lists can differ in length without a
// separate size argument.
template <std::size_t N>
int CountInsignificant(const CLabelOptionStore& options, const int (&keys)[N])
{
    int count = 0;
    for (int key : keys) {
        for (int i = 0; i < options.GetInsignificantNutrientCount(); ++i) {
            if (options.GetInsignificantNutrientAt(i) == key) {
                ++count;
                // Stops at the first hit, so a nutrient entered twice in the label's insignificant
                // list counts once.
                break;
            }
        }
    }
    return count;
}

} // namespace

bool CLabelOptionUS::SupportsFormatByAdultRule(int styleFormat) const
{
    // The format has to pass the general rule of the store and then the count: with 7 of the 14
    // keys insignificant it is refused, with 8 it is accepted.
    return CLabelOptionStore::SupportsFormat(styleFormat) &&
           CountInsignificant(*this, kSimplifiedAdultKeys) >= 8;
}

bool CLabelOptionUS::SupportsFormat(int styleFormat) const
{
    return SupportsFormatByAdultRule(styleFormat);
}

bool CLabelOptionUSChild::SupportsFormat(int styleFormat) const
{
    // UsesInfantRules decides, so a child label outside those rules gets the adult list and its
    // threshold of 8.
    if (!UsesInfantRules())
        return SupportsFormatByAdultRule(styleFormat);
    return CLabelOptionStore::SupportsFormat(styleFormat) &&
           CountInsignificant(*this, kSimplifiedInfantKeys) >= 6;
}

bool CLabelOptionUSChild::IsNutrientExcluded(int nutrientKey) const
{
    return UsesInfantRules() && HasKey(kInfantExcludedKeys, nutrientKey);
}

// ---- displayed rows ----

void CLabelOptionUS::FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const
{
    // The base class fills the row first; the variants below then overwrite single names. Called
    // later, it could undo them.
    CLabelOptionStore::FillNutrientRow(row, tableRow);
    // With abbreviations on, the name options have no effect and the row stays as the base class
    // filled it.
    if (GetUseAbbreviations())
        return;
    for (const SNameVariant& variant : kNameVariants) {
        if (variant.nutrientKey != tableRow.nutrientKey ||
            variant.value != GetEnumerationOption(variant.optionKey))
            continue;
        // English, Spanish, then the two sentence forms, the order of SNameVariant::texts. The
        // French name is never replaced here.
        std::string texts[4];
        switch (variant.source) {
        case kNamesGiven:
            for (int i = 0; i < 4; ++i)
                texts[i] = variant.texts[i];
            break;
        case kNamesOfRow:
            texts[0] = tableRow.name;
            texts[1] = tableRow.secondName;
            texts[2] = tableRow.lowerName;
            texts[3] = tableRow.lowerSecondName;
            break;
        case kAbbreviationsOfRow:
            texts[0] = tableRow.abbreviation;
            texts[1] = tableRow.secondAbbreviation;
            texts[2] = tableRow.lowerAbbreviation;
            texts[3] = tableRow.lowerSecondAbbreviation;
            break;
        }
        SetNameIfGiven(row, 1, false, texts[0]);
        SetNameIfGiven(row, 3, false, texts[1]);
        SetNameIfGiven(row, 1, true, texts[2]);
        SetNameIfGiven(row, 3, true, texts[3]);
        // An option has one value at a time, so no later entry could apply to this row.
        return;
    }
}

// ---- texts ----

std::string CLabelOptionUS::GetNutritionFactsText(int language) const
{
    // The texts go in as English, French, Spanish and a fallback, for languages 1, 2 and 3.
    return ByLanguage(language, "Nutrition Facts", "Valeur nutritive", "Datos de Nutrición",
                      "Undefined GetNutritionFactsText");
}

std::string CLabelOptionUS::GetSupplementFactsText(int /*language*/) const
{
    // The text is fixed here because only the supplement class, which overrides this method, has a
    // panel of that name.
    return "Undefined";
}

std::string CLabelOptionUS::GetServingSizeText(int language) const
{
    if (GetUseAbbreviations())
        return ByLanguage(language, "Serv. Size", "Portion", "Ración", "Undefined Serving Size Language");
    return ByLanguage(language, "Serving Size", "Portion", "Tamaño por Ración",
                      "Undefined Serving Size Language");
}

std::string CLabelOptionUS::GetServingsPerContainerText(int language) const
{
    if (GetUseAbbreviations())
        return ByLanguage(language, "Servings", "Portions", "Raciones", "Undefined Serving Size Language");
    return ByLanguage(language, "Servings Per Container", "Portions par contenant", "Raciones por Envase",
                      "Undefined Serving Size Language");
}

std::string CLabelOptionUS::GetAmountPerServingText(int language, bool abbreviated) const
{
    if (abbreviated)
        return ByLanguage(language, "Amount / Serving", "Teneur / portion", "Cantidad / Ración",
                          "Undefined GetAmountPerServingText");
    return ByLanguage(language, "Amount Per Serving", "Teneur par portion", "Cantidad por Ración",
                      "Undefined GetAmountPerServingText");
}

std::string CLabelOptionUS::GetPercentDailyValueText(int language, bool abbreviated) const
{
    // English is answered first because its long wording comes from an option. That is why the
    // calls below can pass a null English text: language 1 never gets there.
    if (language == 1)
        return abbreviated ? "%DV" : GetPercentDailyValueWording();
    if (abbreviated)
        return ByLanguage(language, nullptr, "%VQ", "%VD", "Undefined GetPercentDailyValueText");
    return ByLanguage(language, nullptr, "% valeur quotidienne", "% Valor Diario",
                      "Undefined GetPercentDailyValueText");
}

std::string CLabelOptionUS::GetDailyValueAbbreviationText(int language) const
{
    return ByLanguage(language, "%DV = %Daily Value", "%VQ = % valeur quotidienne", "%VD = % Valor Diario",
                      "Undefined % Daily Value language");
}

std::string CLabelOptionUS::GetAndText(int language) const
{
    return ByLanguage(language, "and", "et", "y", "Undefined GetAndText");
}

std::string CLabelOptionUS::GetAbbreviatedDailyValueFootnoteText(int language) const
{
    return ByLanguage(language, "DV = Daily Value", "VQ = Value Quotidienne", "VD = Valor Diario",
                      "Undefined Abbreviated Percent Daily Values footnote");
}

std::string CLabelOptionUS::GetNotASignificantSourceText(int language) const
{
    return ByLanguage(language, "Not a significant source of", "Source négligeable de",
                      "No es una fuente importante de",
                      "Not a significant source of text language undefined.");
}

std::string CLabelOptionUS::GetNotASignificantSourceOfProteinText(int language) const
{
    // In lower case so that it can stand inside a sentence, unlike the text of
    // GetNotASignificantSourceText, which begins one.
    return ByLanguage(language, "not a significant source of protein", "source négligeable de protéines",
                      "no es una fuente importante de proteínas",
                      "Not a significant source of protein text language undefined.");
}

std::string CLabelOptionUS::GetPercentDailyValuesFootnoteText(int language, bool plural, bool shortForm) const
{
    switch (language) {
    case 1:
        // The two flags are independent: shortForm picks the sign or the words, plural picks the
        // ending, which gives four sentences per language.
        return std::string(shortForm ? "Contains < 2 percent of the daily value of "
                                     : "Contains less than 2 percent of the daily value of ") +
               (plural ? "these nutrients." : "this nutrient.");
    case 2:
        return std::string(shortForm ? "Contient < 2 pour cent de la valeur quotidienne de "
                                     : "Contient moins de 2 pour cent de la valeur quotidienne de ") +
               (plural ? "ces éléments nutritifs." : "cet élément nutritif.");
    case 3:
        return std::string(shortForm ? "Contiene < 2 por ciento del valor diario de "
                                     : "Contiene menos de 2 por ciento del valor diario de ") +
               (plural ? "estos nutrientes." : "este nutriente.");
    default:
        return "Undefined GetPercentDailyValuesFootnoteText";
    }
}

std::string CLabelOptionUS::GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                                           bool secondShortForm) const
{
    switch (language) {
    case 1: {
        const std::int32_t heading = GetEnumerationOption(1024);
        // Under these values of option 1024 the English sentence introduces the abbreviation
        // "(DV)". French and Spanish do not read the option.
        const bool namesDV = heading == 1 || heading == 2 || heading == 4;
        std::string text = namesDV ? "Percent Daily Values (DV) are based on a 2,000 calorie diet."
                                   : "Percent Daily Values are based on a 2,000 calorie diet.";
        // In English only shortForm drops the second sentence; secondShortForm has an effect in
        // French and Spanish alone.
        if (!shortForm)
            text += " Your daily values may be higher or lower depending on your calorie needs:";
        return text;
    }
    case 2: {
        std::string text =
            "Les pourcentages de la valeur quotidienne sont fondés sur un régime de 2 000 calories.";
        if (!shortForm && !secondShortForm)
            text += " Vos valeurs quotidiennes personnelles peuvent être plus ou moins élevées selon vos "
                    "besoins énergétiques :";
        return text;
    }
    case 3: {
        std::string text = "Los Porcentajes de Valores Diarios están basados en una dieta de 2,000 calorías.";
        if (!shortForm && !secondShortForm)
            text +=
                " Sus valores diarios pueden ser mayores o menores, dependiendo de las calorías que usted "
                "necesite.";
        return text;
    }
    default:
        return "Undefined GetPercentDailyValuesFootnoteText";
    }
}
