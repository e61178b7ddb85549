// The rules of a Mexican nutrition label (NOM-051-SCFI/SSA1-2010): plain
// rounding of amounts, %DV to the whole percent, energy from the rounded
// macronutrients, insignificance of vitamins and minerals, the Spanish and
// English texts and the heading of the additional nutrients.

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelRounding.h"

#include <functional>

using namespace labelrounding;

namespace {

// Rounded to the nearest 1. The two carbohydrate keys, 2 and 1016, are both listed, so the
// declared one rounds the same way whichever it is.
constexpr int kWholeKeys[] = {0, 1, 2, 3, 6, 16, 22, 116, 129, 180, 1016};
// These amounts are kept as they are. Keys 25, 32 and 41 are missing from the list below, so they
// keep their amount but get no %DV.
constexpr int kRoundingVitaminKeys[] = {25, 26, 30, 31, 32, 33, 34, 35, 36, 37, 39, 41, 43, 44, 45,
                                        47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 61, 135};
// Vitamins and minerals with a %DV, also those judged for insignificance.
constexpr int kPercentVitaminKeys[] = {26, 30, 31, 33, 34, 35, 36, 37, 39, 43, 44, 45, 47,
                                       48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 61, 135};
// Rows other than vitamins and minerals for which a %DV number is calculated. Whether it is also
// written as text is decided separately, by DisplaysPercentDV.
constexpr int kMacroPercentKeys[] = {1, 2, 3, 17, 18, 21, 22, 58, 60};
// Monounsaturated (19) to cholesterol (22): the lines the panel prints as a
// group under total fat.
constexpr int kFirstFatGroupKey = 19;
constexpr int kLastFatGroupKey = 22;

// Expects an amount of 0 or more. A key that no rule covers gives -1, the same value that stands
// for a missing amount, so callers must test the result before calculating with it.
double RoundMexicoAmount(int key, double a)
{
    if (HasKey(kWholeKeys, key))
        return Nearest(a, 1);
    // Three bands: with key 18, 0.4 becomes 0, 3.3 becomes 3.5 and 7.4 becomes 7. Key 22 belongs
    // to the same printed group but rounds to whole numbers through the first list.
    if (key >= 17 && key <= 21) {
        if (IsBelow(a, 0.5))
            return 0;
        return IsBelow(a, 5) ? Nearest(a, 0.5) : Nearest(a, 1);
    }
    if (key == 58 || key == 60)
        return Nearest(a, 5);
    if (HasKey(kRoundingVitaminKeys, key))
        return a;
    return -1;
}

} // namespace

// Starting values only. With the standard footnote off, ShowsFullFootnote answers false until that
// option is switched on.
CLabelOptionMX::CLabelOptionMX()
{
    SetIntegerOption(kOptLabelElementType, 0);
    SetIntegerOption(kOptStyleFormat, 0);
    SetBilingual(false);
    SetShowStandardFootnote(false);
    SetOption3019(false);
}

bool CLabelOptionMX::KeepsRow(const SNutrientRow& row) const
{
    return (row.flags & kRowFlagAlwaysDeclared) != 0 || CLabelOptionStore::KeepsRow(row);
}

void CLabelOptionMX::FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const
{
    // The base class must fill the row first: the names and weight set below replace its choices,
    // which is how full names survive the abbreviation setting. Whatever it set for language 2
    // stays.
    CLabelOptionStore::FillNutrientRow(row, tableRow);
    row.SetName(1, tableRow.name);
    row.SetName(3, tableRow.secondName);
    row.SetSentenceName(1, tableRow.lowerName);
    row.SetSentenceName(3, tableRow.lowerSecondName);
    row.fontWeight = (tableRow.flags & kRowFlagBold) != 0 && GetBooleanOption(9003) ? 700 : 400;
}

// The %DV comes from the rounded amount unless GetCalcPercentDVFromRaw is set. For key 17 with
// 10.4 and a daily value of 65, the rounded 10 gives 15 %, the raw amount 16 %. A negative amount
// passes through unchanged and its %DV stays -1.
void CLabelOptionMX::RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                                   std::string& amountText, std::string& percentDVText) const
{
    const double dailyValue = GetDailyValue(nutrientKey);
    percentDV = -1;
    rounded = amount;
    amountText = AmountText(amount);
    if (amount >= 0) {
        rounded = RoundMexicoAmount(nutrientKey, amount);
        amountText = AmountText(rounded);
        const double base = GetCalcPercentDVFromRaw() ? amount : rounded;
        // The test for a daily value above 0 prevents a division by zero. A base of -1, from a key
        // without a rounding rule, must not become a percentage either.
        if (base >= 0 && dailyValue > 0 &&
            (HasKey(kMacroPercentKeys, nutrientKey) || HasKey(kPercentVitaminKeys, nutrientKey)))
            percentDV = Nearest(base / dailyValue * 100, 1);
    }
    // A row without a daily value (negative) or without a displayed %DV gets an empty text;
    // otherwise even the -1 of an uncalculated %DV goes through PercentText.
    percentDVText =
        dailyValue >= 0 && DisplaysPercentDV(nutrientKey) ? PercentText(percentDV) : std::string();
}

void CLabelOptionMX::FormatNutrient(double amount, int nutrientKey, std::string& amountText,
                                    std::string& percentDVText, bool /*flag*/, const std::string* /*marker*/)
{
    double rounded = -1;
    double percentDV = -1;
    RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
}

bool CLabelOptionMX::CalculateEnergy(CLabelInterface& label, int nutrientKey, int itemIndex,
                                     double& value) const
{
    // The lambda holds the label by reference; this is sound because CalculateEnergyFrom calls it
    // only while running and does not keep it.
    return CalculateEnergyFrom(
        nutrientKey, [&label, itemIndex](int key) { return label.GetNutrientValue(key, itemIndex); }, value);
}

int CLabelOptionMX::GetDeclaredNutrientKey(int nutrientKey) const
{
    if (nutrientKey != 2 && nutrientKey != 1016)
        return nutrientKey;
    // Both carbohydrate keys give the same answer, so callers may ask with either one.
    return GetBooleanOption(9002) ? 1016 : 2;
}

bool CLabelOptionMX::PrintsRow(int nutrientKey) const
{
    if (nutrientKey == 2 || nutrientKey == 1016)
        return nutrientKey == GetDeclaredNutrientKey(nutrientKey);
    // The group prints as a whole: choosing only key 20 makes all of 19 to 22 print. Returning
    // here also means that a mandatory mark on one of these rows has no effect.
    if (nutrientKey >= kFirstFatGroupKey && nutrientKey <= kLastFatGroupKey) {
        for (int key = kFirstFatGroupKey; key <= kLastFatGroupKey; ++key) {
            if (IsVoluntaryNutrientSelected(key))
                return true;
        }
        return false;
    }
    // Vitamins and minerals pass here whatever their amount; the insignificant ones are dropped
    // through LeavesOutInsignificantRow.
    if (nutrientKey == 0 || nutrientKey == 17 || nutrientKey == 18 || IsVitaminMineralRow(nutrientKey))
        return true;
    return IsMandatoryRow(nutrientKey) || IsVoluntaryNutrientSelected(nutrientKey);
}

// Any key other than 0 and 129 answers false and leaves the value untouched. True means only that
// the key is an energy key: the value is -1 when all three components are missing.
bool CLabelOptionMX::CalculateEnergyFrom(int nutrientKey, const std::function<double(int)>& amountOf,
                                         double& value) const
{
    if (nutrientKey != 0 && nutrientKey != 129)
        return false;
    const bool kilojoules = nutrientKey == 129;
    // Counting only the declared carbohydrate keeps the energy in step with the printed line and
    // avoids adding both.
    const int carbohydrateKey = GetDeclaredNutrientKey(2);
    // Fat, protein and carbohydrate in that order, with their factors.
    const struct
    {
        int key;
        double kcal;
        double kJ;
    } components[] = {{17, 9, 37}, {1, 4, 17}, {carbohydrateKey, 4, 17}};
    double energy = -1;
    for (const auto& component : components) {
        // Rounding before multiplying makes the energy agree with the printed amounts. Fat 3.3,
        // protein 4.2 and carbohydrate 20.4 count as 3.5, 4 and 20: 31.5 + 16 + 80 = 127.5 kcal,
        // or 537.5 kJ. The sum itself is not rounded here.
        const double rounded = RoundNutrient(component.key, amountOf(component.key)).rounded;
        if (rounded < 0)
            continue;
        // The first known component replaces the -1 by 0, so a true zero stays distinct from no
        // data.
        energy = (energy < 0 ? 0 : energy) + rounded * (kilojoules ? component.kJ : component.kcal);
    }
    value = energy;
    return true;
}

void CLabelOptionMX::FormatSatPlusTransFat(double /*amount*/, std::string& percentDVText)
{
    percentDVText = "??";
}

void CLabelOptionMX::FormatCaloriesFromSatPlusTrans(double /*amount*/, std::string& amountText,
                                                    std::string& percentDVText)
{
    amountText = "??";
    percentDVText = "??";
}

bool CLabelOptionMX::IsInsignificant(double value, int nutrientKey) const
{
    // A missing amount is unknown, not insignificant.
    if (value < 0)
        return false;
    if (nutrientKey == 3)
        return IsBelow(value, 1);
    if (HasKey(kPercentVitaminKeys, nutrientKey)) {
        const double dailyValue = GetDailyValue(nutrientKey);
        // Judged on the value as passed in, not on a rounded %DV: 3 against a daily value of 60 is
        // exactly 5 % and still insignificant. Without a positive daily value the nutrient is
        // never insignificant.
        return dailyValue > 0 && IsAtMost(value / dailyValue, 0.05);
    }
    return false;
}

bool CLabelOptionMX::IsProteinQualityLow() const
{
    const double score = GetProteinQualityScore();
    // A negative score counts as not known and so not as low.
    return score >= 0 && IsBelow(score, 0.2);
}

bool CLabelOptionMXAdult::ShowsFullFootnote() const
{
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

double CLabelOptionMXAdult::GetFirstColumnPercent() const
{
    return GetLabelElementType() == 1 ? FirstColumnShare() : 1;
}

// ---- texts ----
// Mexico's Spanish wording is its regulation's own, not the US panel's, so
// these stay apart from the US texts even where they look alike.

std::string CLabelOptionMX::GetNutritionFactsText(int language) const
{
    return ByLanguage(language, "Nutrition Facts", "Valeur nutritive", "Información Nutrimental",
                      "Undefined GetNutritionFactsText");
}

std::string CLabelOptionMX::GetSupplementFactsText(int /*language*/) const
{
    return "Undefined";
}

std::string CLabelOptionMX::GetServingSizeText(int language) const
{
    if (GetUseAbbreviations())
        return ByLanguage(language, "Serv. Size", "Portion", "Porción", "Undefined Serving Size Language");
    return ByLanguage(language, "Serving Size", "Portion", "Tamaño de la Porción",
                      "Undefined Serving Size Language");
}

std::string CLabelOptionMX::GetServingsPerContainerText(int language) const
{
    if (GetUseAbbreviations())
        return ByLanguage(language, "Servings", "Portions", "Porciones", "Undefined Serving Size Language");
    return ByLanguage(language, "Servings Per Container", "Portions par contenant", "Porciones por envase",
                      "Undefined Serving Size Language");
}

std::string CLabelOptionMX::GetPercentDailyValueText(int language, bool abbreviated) const
{
    // English must be answered before the ByLanguage calls, whose English slot is null here.
    if (language == 1)
        return abbreviated ? "%DV" : GetPercentDailyValueWording();
    if (abbreviated)
        return ByLanguage(language, nullptr, nullptr, "%VD", "Undefined GetPercentDailyValueText");
    return ByLanguage(language, nullptr, nullptr, "% Valor Diario", "Undefined GetPercentDailyValueText");
}

// A Mexican panel prints none of the following; they answer what the other
// countries' panels would need and a Mexican one lacks.
std::string CLabelOptionMX::GetAmountPerServingText(int /*language*/, bool /*abbreviated*/) const
{
    return "Undefined GetAmountPerServingText";
}

std::string CLabelOptionMX::GetDailyValueAbbreviationText(int /*language*/) const
{
    return "Undefined % Daily Value language";
}

std::string CLabelOptionMX::GetAndText(int /*language*/) const
{
    return "Undefined GetAndText";
}

std::string CLabelOptionMX::GetPercentDailyValuesFootnoteText(int /*language*/, bool /*plural*/,
                                                              bool /*shortForm*/) const
{
    return "Undefined GetPercentDailyValuesFootnoteText";
}

std::string CLabelOptionMX::GetDailyValueBasisFootnoteText(int /*language*/, bool /*shortForm*/,
                                                           bool /*secondShortForm*/) const
{
    return "percent daily value footnote not defined for Mexico";
}

std::string CLabelOptionMX::GetAbbreviatedDailyValueFootnoteText(int /*language*/) const
{
    return "abbreviated footnote not defined for Mexico";
}

std::string CLabelOptionMX::GetNotASignificantSourceText(int /*language*/) const
{
    return "not a significant source of is not defined for Mexico";
}

std::string CLabelOptionMX::GetNotASignificantSourceOfProteinText(int /*language*/) const
{
    return "not a significant source of protein is not defined for Mexico";
}

std::string CLabelOptionMX::GetAdditionalNutrientHeaderDescription(int language) const
{
    // Only the value 1 selects the regulation's wording; every other value gives the VNR heading.
    // French has no heading and falls through to the last return.
    const bool regulationWording = GetEnumerationOption(7000) == 1;
    if (language == 1)
        return regulationWording ? "% of the average Recommended Daily Intake for the Mexican population "
                                   "according to the NOM-051-SCFI/SSA1"
                                 : "Nutrients / VNR Percentage (RDI or SDI)";
    if (language == 3)
        return regulationWording ? "% De la Ingesta Diaria Recomendada ponderada para la población Mexicana "
                                   "conforme a la NOM-051-SCFI/SSA1"
                                 : "Nutrimentos / Porcentaje de VNR (IDR o IDS)";
    return "Undefined GetAdditionalNutrientHeaderDescription";
}
