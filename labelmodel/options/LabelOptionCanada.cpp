// The rules of a Canadian nutrition-facts table (Food and Drug Regulations,
// table of rounding and daily values as of 2003): rounding of amounts and
// %DV with the "0" choices, saturated and trans fat judged as one pair, the
// name variants and the fixed texts in English and French.

#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelRounding.h"

#include <cctype>

using namespace labelrounding;

namespace {

constexpr int kVitaminMineralKeys[] = {26, 30, 31, 33, 34, 35, 36, 37, 39, 42, 43, 44, 45,
                                       47, 48, 49, 50, 52, 53, 54, 55, 56, 57, 59, 61};
constexpr int kCalorieKeys[] = {0, 1004, 1005, 1015};
constexpr int kGramKeys[] = {2, 3, 4, 5, 6, 16, 116, 180};
constexpr int kMacroPercentKeys[] = {1, 2, 3, 17, 18, 21, 22, 58, 60};
// Keys judged insignificant below 0.00001, the others below 0.000001.
constexpr int kCoarseZeroKeys[] = {0,  1,  2,  3,  4,  5,  6,  16,  17,  18,   19,
                                   20, 21, 22, 58, 60, 91, 92, 116, 129, 1004, 1005};

bool IsVitaminMineral(int key)
{
    return HasKey(kVitaminMineralKeys, key);
}

double RoundCanadaAmount(int key, double a)
{
    if (HasKey(kCalorieKeys, key)) {
        if (IsBelow(a, 5))
            return Nearest(a, 1);
        return IsAtMost(a, 50) ? Nearest(a, 5) : Nearest(a, 10);
    }
    switch (key) {
    case 129:
        return Nearest(a, 10);
    case 17:
    case 18:
    case 21:
        if (IsBelow(a, 0.5))
            return Nearest(a, 0.1);
        return IsAtMost(a, 5) ? Nearest(a, 0.5) : Nearest(a, 1);
    case 19:
    case 20:
        if (IsBelow(a, 1))
            return Nearest(a, 0.1);
        return IsAtMost(a, 5) ? Nearest(a, 0.5) : Nearest(a, 1);
    case 91:
    case 92:
        if (IsBelow(a, 1))
            return Nearest(a, 0.1);
        return IsBelow(a, 5) ? Nearest(a, 0.5) : Nearest(a, 1);
    case 22:
        return Nearest(a, 5);
    case 58:
    case 60:
        if (IsBelow(a, 5))
            return Nearest(a, 1);
        return IsAtMost(a, 140) ? Nearest(a, 5) : Nearest(a, 10);
    case 1:
        return IsBelow(a, 0.5) ? Nearest(a, 0.1) : Nearest(a, 1);
    default:
        break;
    }
    if (HasKey(kGramKeys, key))
        return IsBelow(a, 0.5) ? 0 : Nearest(a, 1);
    if (IsVitaminMineral(key))
        return a;
    return -1;
}

// A "0" choice: value 1 of the option writes "0" when the unrounded amount
// lies below the limit.
struct SZeroChoice
{
    int optionKey;
    double below;
    bool zeroPercent;
};

bool FindZeroChoice(int key, SZeroChoice& choice)
{
    switch (key) {
    case 0:
        choice = {5000, 5, false};
        return true;
    case 17:
        choice = {5001, 0.5, true};
        return true;
    case 18:
        choice = {5002, 0.5, true};
        return true;
    case 21:
        choice = {5003, 0.5, true};
        return true;
    case 22:
        choice = {5004, 5, true};
        return true;
    case 60:
        choice = {5005, 5, true};
        return true;
    case 58:
        choice = {5006, 5, true};
        return true;
    case 1004:
        choice = {5007, 5, true};
        return true;
    case 1005:
        choice = {5008, 5, true};
        return true;
    default:
        return false;
    }
}

// Name variants: English, French, English in sentences, French in sentences.
struct SNameVariant
{
    int optionKey;
    int nutrientKey;
    int value;
    const char* texts[4];
};

constexpr SNameVariant kNameVariants[] = {
    {4002, 0, 0, {"Calories", "Calories", "calories", "calories"}},
    {4002, 0, 1, {"Total Calories", "Calories totales", "total calories", "calories totales"}},
    {4002, 0, 2, {"Calories, Total", "Calories totales", "calories, total", "calories totales"}},
    {4003, 129, 0, {"kJ", "kJ", "kJ", "kJ"}},
    {4003, 129, 1, {"kilojoules", "kilojoules", "kilojoules", "kilojoules"}},
    {4004,
     1004,
     0,
     {"Calories from Fat", "Calories des lipides", "calories from fat", "calories des lipides"}},
    {4004,
     1004,
     1,
     {"Calories from Fat", "Calories provenant des lipides", "calories from fat",
      "calories provenant des lipides"}},
    {4004,
     1004,
     2,
     {"Calories from Total Fat", "Calories provenant du total des lipides", "calories from total fat",
      "calories provenant du total des lipides"}},
    {4005, 17, 0, {"Fat", "Lipides", "fat", "lipides"}},
    {4005, 17, 1, {"Total Fat", "Total des lipides", "total fat", "total des lipides"}},
    {4005, 17, 2, {"Fat, Total", "Total des lipides", "fat, total", "total des lipides"}},
    {4007, 20, 0, {"Polyunsaturated", "polyinsaturés", "polyunsaturated", "polyinsaturés"}},
    {4007, 20, 1, {"Polyunsaturates", "polyinsaturés", "polyunsaturates", "polyinsaturés"}},
    {4007,
     20,
     2,
     {"Polyunsaturated Fat", "Lipides polyinsaturés", "polyunsaturated fat", "lipides polyinsaturés"}},
    {4007,
     20,
     3,
     {"Polyunsaturated Fatty Acids", "Acides gras polyinsaturés", "polyunsaturated fatty acids",
      "acides gras polyinsaturés"}},
    {4008, 92, 0, {"Omega-6", "oméga-6", "omega-6", "oméga-6"}},
    {4008,
     92,
     1,
     {"Omega-6 Polyunsaturated", "polyinsaturés oméga-6", "omega-6 polyunsaturated",
      "polyinsaturés oméga-6"}},
    {4008,
     92,
     2,
     {"Omega-6 Polyunsaturates", "polyinsaturés oméga-6", "omega-6 polyunsaturates",
      "polyinsaturés oméga-6"}},
    {4008,
     92,
     3,
     {"Omega-6 Polyunsaturated Fat", "Lipides polyinsaturés oméga-6", "omega-6 polyunsaturated fat",
      "lipides polyinsaturés oméga-6"}},
    {4008,
     92,
     4,
     {"Omega-6 Polyunsaturated Fatty Acids", "Acides gras polyinsaturés oméga-6",
      "omega-6 polyunsaturated fatty acids", "acides gras polyinsaturés oméga-6"}},
    {4009, 91, 0, {"Omega-3", "oméga-3", "omega-3", "oméga-3"}},
    {4009,
     91,
     1,
     {"Omega-3 Polyunsaturated", "polyinsaturés oméga-3", "omega-3 polyunsaturated",
      "polyinsaturés oméga-3"}},
    {4009,
     91,
     2,
     {"Omega-3 Polyunsaturates", "polyinsaturés oméga-3", "omega-3 polyunsaturates",
      "polyinsaturés oméga-3"}},
    {4009,
     91,
     3,
     {"Omega-3 Polyunsaturated Fat", "Lipides polyinsaturés oméga-3", "omega-3 polyunsaturated fat",
      "lipides polyinsaturés oméga-3"}},
    {4009,
     91,
     4,
     {"Omega-3 Polyunsaturated Fatty Acids", "Acides gras polyinsaturés oméga-3",
      "omega-3 polyunsaturated fatty acids", "acides gras polyinsaturés oméga-3"}},
    {4010, 19, 0, {"Monounsaturated", "monoinsaturés", "monounsaturated", "monoinsaturés"}},
    {4010, 19, 1, {"Monounsaturates", "monoinsaturés", "monounsaturates", "monoinsaturés"}},
    {4010,
     19,
     2,
     {"Monounsaturated Fat", "Lipides monoinsaturés", "monounsaturated fat", "lipides monoinsaturés"}},
    {4010,
     19,
     3,
     {"Monounsaturated Fatty Acids", "Acides gras monoinsaturés", "monounsaturated fatty acids",
      "acides gras monoinsaturés"}},
    {4011, 2, 0, {"Carbohydrate", "Glucides", "carbohydrate", "glucides"}},
    {4011, 2, 1, {"Total Carbohydrate", "Total des glucides", "total carbohydrate", "total des glucides"}},
    {4011, 2, 2, {"Carbohydrate, Total", "Total des glucides", "carbohydrate, total", "total des glucides"}},
    {4012, 3, 0, {"Fibre", "Fibres", "fibre", "fibres"}},
    {4012, 3, 1, {"Fiber", "Fibres", "fiber", "fibres"}},
    {4012, 3, 2, {"Dietary Fibre", "Fibres alimentaires", "dietary fibre", "fibres alimentaires"}},
    {4012, 3, 3, {"Dietary Fiber", "Fibres alimentaires", "dietary fiber", "fibres alimentaires"}},
    {4013, 4, 0, {"Soluble Fibre", "Fibres solubles", "soluble fibre", "fibres solubles"}},
    {4013, 4, 1, {"Soluble Fiber", "Fibres solubles", "soluble fiber", "fibres solubles"}},
    {4014, 5, 0, {"Insoluble Fibre", "Fibres insolubles", "insoluble fibre", "fibres insolubles"}},
    {4014, 5, 1, {"Insoluble Fiber", "Fibres insolubles", "insoluble fiber", "fibres insolubles"}},
    {4015, 116, 0, {"Sugar Alcohols", "Polyalcools", "sugar alcohols", "polyalcools"}},
    {4015, 116, 1, {"Polyols", "Polyols", "polyols", "polyols"}},
    {4015, 116, 2, {"Sugar Alcohol", "Polyalcool", "sugar alcohol", "polyalcool"}},
    {4015, 116, 3, {"Polyol", "Polyol", "polyol", "polyol"}},
    {4019, 45, 0, {"Pantothenate", "Pantothénate", "pantothenate", "pantothénate"}},
    {4019, 45, 1, {"Pantothenic Acid", "Acide pantothénique", "pantothenic acid", "acide pantothénique"}},
    {4021, 21, 0, {"Trans Fat", "lipides trans", "trans fat", "lipides trans"}},
    {4021, 21, 1, {"Trans Fatty Acids", "acides gras trans", "trans fatty acids", "acides gras trans"}},
    {4021, 21, 2, {"Trans", "trans", "trans", "trans"}},
    {4022,
     1005,
     0,
     {"Calories from Saturated + Trans", "Calories des lipides saturés et trans",
      "calories from saturated, trans fat", "calories des lipides saturés, lipides trans"}},
    {4022,
     1005,
     1,
     {"Calories from Saturates + Trans", "Calories des lipides saturés et trans",
      "calories from saturates, trans fat", "calories des lipides saturés, lipides trans"}},
    {4022,
     1005,
     2,
     {"Calories from Saturated + Trans Fat", "Calories des saturés et des trans",
      "calories from saturated, trans fat", "calories des saturés, lipides trans"}},
    {4022,
     1005,
     3,
     {"Calories from Saturated + Trans Fatty Acids", "Calories des acides gras saturés et trans",
      "calories from saturated, trans fatty acids", "calories des acides gras saturés, acides gras trans"}},
    {4023, 18, 0, {"Saturated Fat", "Lipides saturés", "saturated fat", "lipides saturés"}},
    {4023,
     18,
     1,
     {"Saturated Fatty Acids", "Acides gras saturés", "saturated fatty acids", "acides gras saturés"}},
    {4023, 18, 2, {"Saturated", "saturés", "saturated", "saturés"}},
    {4023, 18, 3, {"Saturates", "saturés", "saturates", "saturés"}},
};

// Keys whose names option 4016 shortens ("Vitamin A" to "Vit A").
constexpr int kShortVitaminKeys[] = {25,  26,  27,  28,  29,  30,  31,  33,  34,  35,  37,  39,  42,  44,
                                     130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 168, 198};

std::string ReplaceFirst(std::string text, const std::string& word, const std::string& replacement)
{
    const std::size_t position = text.find(word);
    if (position != std::string::npos)
        text.replace(position, word.size(), replacement);
    return text;
}

// Canada prints English and French only.
std::string EnglishOrFrench(int language, const char* english, const char* french, const char* other)
{
    return language == 1 ? english : language == 2 ? french : other;
}

} // namespace

CLabelOptionCanada::CLabelOptionCanada()
{
    SetIntegerOption(kOptLabelElementType, 0);
    SetIntegerOption(kOptStyleFormat, 0);
    SetBilingual(true);
    SetVitMinPercentInColumn(true);
    SetShowStandardFootnote(false);
    BuildNutrientRows();
}

bool CLabelOptionCanada::ShowsPercentDV(int nutrientKey) const
{
    if (nutrientKey == 1)
        return ShowsProteinPercentDV();
    if (nutrientKey == 22)
        return !GetOption6000();
    return true;
}

void CLabelOptionCanada::SetShowsPercentDV(int nutrientKey, bool show)
{
    if (nutrientKey == 22)
        SetOption6000(!show);
}

void CLabelOptionCanada::RoundCanada(int nutrientKey, double amount, bool percentFromRaw, double& rounded,
                                     double& percentDV, std::string& amountText,
                                     std::string& percentDVText) const
{
    const double dailyValue = GetDailyValue(nutrientKey);
    percentDV = -1;
    rounded = amount;
    amountText = AmountText(amount);
    if (amount >= 0) {
        rounded = RoundCanadaAmount(nutrientKey, amount);
        amountText = AmountText(rounded);

        const double base = percentFromRaw ? amount : rounded;
        if (base >= 0 && dailyValue > 0) {
            const double p = base / dailyValue * 100;
            if (HasKey(kMacroPercentKeys, nutrientKey)) {
                percentDV = Nearest(p, 1);
                // A declared amount never shows as 0 % unless the label allows it.
                if (percentDV == 0 && base > 0 && !GetOption6003())
                    percentDV = 1;
            } else if (IsVitaminMineral(nutrientKey)) {
                if (IsBelow(p, 10))
                    percentDV = Nearest(p, 2);
                else
                    percentDV = IsBelow(p, 50) ? Nearest(p, 5) : Nearest(p, 10);
            }
        }

        SZeroChoice choice{};
        if (FindZeroChoice(nutrientKey, choice)) {
            if (GetRoundingOption(choice.optionKey) == 1 && IsBelow(amount, choice.below)) {
                amountText = "0";
                rounded = 0;
                if (choice.zeroPercent)
                    percentDV = 0;
            }
        } else if (nutrientKey == 26 || nutrientKey == 37 || nutrientKey == 47 || nutrientKey == 53) {
            if (GetRoundingOption(5009) == 1 && percentDV < 0.01) {
                amountText = "0";
                rounded = 0;
                percentDV = 0;
            }
        }
    }
    percentDVText =
        dailyValue >= 0 && DisplaysPercentDV(nutrientKey) ? PercentText(percentDV) : std::string();
}

void CLabelOptionCanada::RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                                       std::string& amountText, std::string& percentDVText) const
{
    RoundCanada(nutrientKey, amount, GetCalcPercentDVFromRaw(), rounded, percentDV, amountText,
                percentDVText);
}

namespace {
constexpr int kFrenchLanguage = 2;
} // namespace

void UseDecimalComma(std::string& text)
{
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) != 0 &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0)
            text[i] = ',';
}

void CLabelOptionCanada::FormatNutrient(double amount, int nutrientKey, std::string& amountText,
                                        std::string& percentDVText, bool /*flag*/,
                                        const std::string* /*marker*/)
{
    double rounded = -1;
    double percentDV = -1;
    RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    // French writes a decimal comma ("0,5 g"). A bilingual panel prints
    // each amount once for both languages, with the point.
    if (GetPrimaryLanguage() == kFrenchLanguage && !IsBilingual())
        UseDecimalComma(amountText);
}

void CLabelOptionCanada::FormatSatPlusTransFat(double amount, std::string& percentDVText)
{
    percentDVText.clear();
    if (!(amount >= 0))
        return;
    // The %DV comes from the sum as handed in, as with option 500 on.
    double rounded = -1;
    double percentDV = -1;
    std::string amountText;
    RoundCanada(18, amount, true, rounded, percentDV, amountText, percentDVText);
}

void CLabelOptionCanada::FormatCaloriesFromSatPlusTrans(double amount, std::string& amountText,
                                                        std::string& percentDVText)
{
    FormatNutrient(amount, 1005, amountText, percentDVText, false, nullptr);
}

bool CLabelOptionCanada::IsInsignificant(double value, int nutrientKey) const
{
    if (IsUserAddedKey(nutrientKey))
        return false;
    const SRoundedNutrient rounded = RoundNutrient(nutrientKey, value);
    if (rounded.rounded < 0)
        return false;
    if (IsVitaminMineral(nutrientKey))
        return IsBelow(rounded.percentDV, 2);
    return rounded.rounded < (HasKey(kCoarseZeroKeys, nutrientKey) ? 0.00001 : 0.000001);
}

bool CLabelOptionCanada::IsInsignificantPair(double value, int nutrientKey, double secondValue,
                                             int /*secondNutrientKey*/) const
{
    if (nutrientKey == 18)
        return IsInsignificant(secondValue, 21) && IsInsignificant(value, 18);
    if (nutrientKey == 21)
        return IsInsignificant(secondValue, 18) && IsInsignificant(value, 21);
    return IsInsignificant(value, nutrientKey);
}

std::string CLabelOptionCanada::FormatGramWeight(double grams, bool inParentheses) const
{
    if (IsBelow(grams, 10))
        return GramWeightText(grams, 0.1, 1, " g", inParentheses);
    return GramWeightText(grams, 1, 0, " g", inParentheses);
}

double CLabelOptionCanada::GetFirstColumnPercent() const
{
    return FirstColumnShare();
}

double CLabelOptionCanadaAdult::GetFirstColumnPercent() const
{
    return GetLabelElementType() == 1 ? FirstColumnShare() : 1;
}

// ---- displayed rows ----

void CLabelOptionCanada::FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const
{
    CLabelOptionStore::FillNutrientRow(row, tableRow);
    const int key = tableRow.nutrientKey;
    if (HasKey(kShortVitaminKeys, key)) {
        if (GetEnumerationOption(4016) == 1) {
            row.SetName(1, ReplaceFirst(tableRow.name, "Vitamin", "Vit"));
            row.SetSentenceName(1, ReplaceFirst(tableRow.lowerName, "vitamin", "vit"));
            row.SetName(2, ReplaceFirst(tableRow.secondName, "Vitamine", "Vit"));
            row.SetSentenceName(2, ReplaceFirst(tableRow.lowerSecondName, "vitamine", "vit"));
        }
        return;
    }
    for (const SNameVariant& variant : kNameVariants) {
        if (variant.nutrientKey != key || variant.value != GetEnumerationOption(variant.optionKey))
            continue;
        row.SetName(1, variant.texts[0]);
        row.SetName(2, variant.texts[1]);
        row.SetSentenceName(1, variant.texts[2]);
        row.SetSentenceName(2, variant.texts[3]);
        return;
    }
}

// ---- texts ----

std::string CLabelOptionCanada::GetNutritionFactsText(int language) const
{
    return EnglishOrFrench(language, "Nutrition Facts", "Valeur nutritive",
                           "Undefined Nutrition Facts language.");
}

std::string CLabelOptionCanada::GetSupplementFactsText(int /*language*/) const
{
    return "Undefined Supplement Facts for Canada";
}

std::string CLabelOptionCanada::GetServingSizeText(int language) const
{
    static const char* const kEnglish[] = {"Serving Size", "Serving", "Per", "Per"};
    static const char* const kFrench[] = {"Portion", "pour", "par", "pour"};
    const std::int32_t wording = GetEnumerationOption(4000);
    if (wording < 0 || wording > 3 || (language != 1 && language != 2))
        return "Undefined Serving Size language";
    return language == 1 ? kEnglish[wording] : kFrench[wording];
}

std::string CLabelOptionCanada::GetServingsPerContainerText(int language) const
{
    static const char* const kEnglish[] = {"Servings Per Container", "Per Container"};
    static const char* const kFrench[] = {"Portions par contenant", "par contenant"};
    const std::int32_t wording = GetEnumerationOption(4001);
    if (wording < 0 || wording > 1 || (language != 1 && language != 2))
        return "Undefined Servings Per Container language";
    return language == 1 ? kEnglish[wording] : kFrench[wording];
}

std::string CLabelOptionCanada::GetAmountPerServingText(int language, bool /*abbreviated*/) const
{
    return EnglishOrFrench(language, "Amount", "Teneur", "Undefined Amount Per Serving Language");
}

std::string CLabelOptionCanada::GetPercentDailyValueText(int language, bool abbreviated) const
{
    if (abbreviated)
        return EnglishOrFrench(language, "% DV", "% VQ", "Undefined % Daily Value language");
    return EnglishOrFrench(language, "% Daily Value", "% valeur quotidienne",
                           "Undefined % Daily Value language");
}

std::string CLabelOptionCanada::GetDailyValueAbbreviationText(int language) const
{
    return EnglishOrFrench(language, "% = % Daily Value", "% = % valeur quotidienne",
                           "Undefined % Daily Value language");
}

std::string CLabelOptionCanada::GetAmountInText(int language) const
{
    return EnglishOrFrench(language, "Amount in", "Teneur de", "Undefined % Daily Value language");
}

std::string CLabelOptionCanada::GetAndText(int language) const
{
    return EnglishOrFrench(language, "or", "et", "Undefined GetAndText");
}

std::string CLabelOptionCanada::GetPercentDailyValuesFootnoteText(int language, bool plural,
                                                                  bool /*shortForm*/) const
{
    if (language == 1)
        return std::string("Contains less than 2 percent of the daily value of ") +
               (plural ? "these nutrients." : "this nutrient.");
    if (language == 2)
        return std::string("Contient moins de 2 % de la valeur quotidienne de ") +
               (plural ? "ces éléments nutritifs." : "cet élément nutritif.");
    return "Undefined GetPercentDailyValuesFootnoteText";
}

std::string CLabelOptionCanada::GetDailyValueBasisFootnoteText(int language, bool /*shortForm*/,
                                                               bool /*secondShortForm*/) const
{
    static const char* const kEnglish[] = {
        "Based on a 2,000 calorie diet. ", "Percent Daily Values are based on a 2,000 calorie diet. ",
        "Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be higher or lower "
        "depending on your calorie needs:"};
    static const char* const kFrench[] = {
        "En fonction d'un régime alimentaire de 2 000 Calories.",
        "Pourcentage de la valeur quotidienne selon un régime alimentaire de 2 000 Calories.",
        "Pourcentage de la valeur quotidienne selon un régime alimentaire de 2 000 calories. Vos valeurs "
        "quotidiennes personnelles peuvent être plus ou moins élevées selon vos besoins énergétiques :"};
    const std::int32_t wording = GetEnumerationOption(4020);
    if (wording < 0 || wording > 2 || (language != 1 && language != 2))
        return "Undefined Percent Daily Values are based on footnote language";
    return language == 1 ? kEnglish[wording] : kFrench[wording];
}

std::string CLabelOptionCanada::GetAbbreviatedDailyValueFootnoteText(int language) const
{
    return EnglishOrFrench(language, "DV = Daily Value", "VQ = valeur quotidienne",
                           "Undefined Abbreviated Percent Daily Values footnote");
}

std::string CLabelOptionCanada::GetNotASignificantSourceText(int language) const
{
    return EnglishOrFrench(language, "Not a significant source of", "Source négligeable de",
                           "Not a significant source of text language undefined.");
}

std::string CLabelOptionCanada::GetNotASignificantSourceOfProteinText(int /*language*/) const
{
    // The protein %DV is never shown on a Canadian table, so its quality
    // sentence never appears.
    return std::string();
}
