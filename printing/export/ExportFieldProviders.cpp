/*
 * Turns numeric field keys into export text for foods, recipes and the items of a recipe. A lookup
 * clears the text, fetches the field's description, tries the key as a nutrient and only then goes
 * through a switch of fixed keys; the returned bool tells whether the key was handled, not whether
 * there is text. The recipe provider passes basic food fields down to the base food provider and
 * answers recipe and label fields itself. The ASCII and recipe item providers run such a lookup
 * first and qualify text fields afterwards. Precision, features and the nutrient request come from
 * the shared options object.
 */
#include "printing/export/ExportFieldProviders.h"

#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DateText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/Codes.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"

#include <cstdio>

namespace {

constexpr int kGramMeasure = 8;
constexpr int kServingMeasure = 31;
// Fields 11010 and 11015 differ only in these two flag values, and so do 12019 and 12020.
constexpr int kAnalysedFlags = 6;
constexpr int kPlainFlags = 1;

std::string Decimal(long value)
{
    return std::to_string(value);
}

// For codes where zero or less means there is none: 0 gives an empty text, 1234 gives "1234".
// Decimal prints such values as they are.
std::string PositiveDecimal(long value)
{
    return value > 0 ? std::to_string(value) : std::string();
}

// A year of 0 marks a date that was never set and gives an empty text.
std::string DateText(const SYSTEMTIME& date)
{
    return date.wYear == 0 ? std::string() : FormatDate(date, kDefaultDateFormat);
}

// The description names a nutrient only for a key of the nutrient ranges (an
// unknown key's description carries key 0, which would read as energy).
bool NamesNutrient(long key, const CEPFieldInfo& info, long& nutrientKey)
{
    // Both tests must hold. The range test comes first, so nutrientKey stays untouched for a key
    // outside the ranges; kVariantEnd itself is already outside.
    const bool nutrientRange = IsNutrientFieldKey(key) || (key >= kVariant1Base && key < kVariantEnd);
    return nutrientRange && info.GetNutrientKey(nutrientKey);
}

// The notes field 10080 lies between the two ranges and is deliberately not matched, so it is
// exported without the statement feature too.
bool IsStatementField(long key)
{
    return (key >= 10074 && key <= 10078) || (key >= 10085 && key <= 10087);
}

} // namespace

// Reads the description that a preceding GetFieldValue filled in, so it is meaningful only after
// that call.
bool IsTextField(const CEPFieldInfo& info)
{
    return info.GetDataType() == 1 || info.GetDataType() == 2;
}

// Uses the precision of the options. The last argument is empty here, where the nutrient values of
// a foodlist item pass GetNoDataText() instead.
std::string CExportBaseFood::Number(double value) const
{
    std::string text;
    return FormatNumber(text, value, m_options->GetPrecision(), std::string());
}

bool CExportBaseFood::IsFieldApplicable(long key) const
{
    // The statements belong to the product's statement feature.
    return !IsStatementField(key) || (m_options->FeatureFlags & 1) != 0;
}

bool CExportBaseFood::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    text.clear();
    // A statement field without the feature counts as handled: the result is true with an empty
    // text, and info keeps whatever the caller passed in.
    if (!IsFieldApplicable(key))
        return true;
    info = GetEPFieldInfo(key);
    long nutrientKey = -1;
    if (NamesNutrient(key, info, nutrientKey)) {
        text = Number(m_item->GetDefaultNutrientValue(static_cast<int>(nutrientKey), 1, nullptr, nullptr));
        return true;
    }
    CBaseFoodInterface& item = *m_item;
    // The language codes do not follow the order of the field keys: 10076 is Spanish (code 3) and
    // 10077 is French (code 2), and 10086 and 10087 follow the same pattern.
    const int english = 1, french = 2, spanish = 3;
    auto statement = [&](int language) {
        item.GetIngredientStatementText(text, language, m_options->StatementUpperCase,
                                        m_options->StatementLessThan2Percent, false, false);
    };
    switch (key) {
    case 10000:
        text = item.GetNameOfKind(0);
        break;
    case 10001:
        text = Decimal(item.GetKey());
        break;
    case 10002:
        text = PositiveDecimal(item.GetUlvoCode());
        break;
    case 10003:
        text = item.GetUserCode();
        break;
    case 10004:
        text = PositiveDecimal(item.GetUSDACode());
        break;
    case 10010:
        text = Decimal(item.GetProductKey());
        break;
    case 10011:
        // A key below 1 means no product, so the name stays empty, although 10010 still prints the
        // key. Supplier fields 10015 and 10016 work the same way.
        text = item.GetProductKey() < 1 ? std::string() : item.GetProductName();
        break;
    case 10015:
        text = Decimal(item.GetSupplierKey());
        break;
    case 10016:
        text = item.GetSupplierKey() < 1 ? std::string() : item.GetSupplierName();
        break;
    case 10020:
        text = DateText(item.GetCreateDate(true));
        break;
    case 10025:
        text = DateText(item.GetModifyDate(true));
        break;
    case 10074:
        text = PositiveDecimal(item.GetIngredientStatementKey());
        break;
    case 10075:
        statement(english);
        break;
    case 10076:
        statement(spanish);
        break;
    case 10077:
        statement(french);
        break;
    case 10078:
        text = item.GetUseStaticIngredientStatement() ? "T" : "F";
        break;
    case 10080:
        text = item.GetNotes();
        break;
    case 10085:
        item.GetIngredientStatementName(text, false, english);
        break;
    case 10086:
        item.GetIngredientStatementName(text, false, spanish);
        break;
    case 10087:
        item.GetIngredientStatementName(text, false, french);
        break;
    // A known field without a value: it returns true with an empty text instead of falling into
    // the default, which reports an unknown key.
    case 10090:
        break;
    case 10091:
        text = item.GetCommonName();
        break;
    default:
        return false;
    }
    return true;
}

// The label may be null. Most label fields are then empty but still handled, and every nutrient
// gets type 1.
CExportRecipeAnalysis::CExportRecipeAnalysis(CRecipe& recipe, CExportOptions& options,
                                             const CExportLabel* label, int nameKind)
    : CExportBaseFoodAnalysis(recipe, options), m_recipe(&recipe), m_label(label), m_nameKind(nameKind)
{
}

CAllergenStatementParts CExportRecipeAnalysis::GetAllergenStatementParts(int language) const
{
    // Without the recipe's name in front: the report names the recipe itself.
    return m_recipe->GetAllergenStatementParts(
        language, m_options->DisplayOption.AllergenStmtForceUpperCase != 0, false);
}

bool CExportRecipeAnalysis::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    text.clear();
    if (!IsFieldApplicable(key))
        return true;
    info = GetEPFieldInfo(key);
    long nutrientKey = -1;
    if (NamesNutrient(key, info, nutrientKey)) {
        CAnalysisValueRecord record(vdk::GetNutrientInfo(static_cast<int>(nutrientKey)));
        // The class of the field chooses which column of the nutrient is printed. Only the fill
        // step behind that column runs, since the record is local and its other columns are not
        // read.
        switch (info.GetClassType()) {
        case CEPFieldInfo::kNutrientClass:
            FillDisplayValue(record), text = record.DisplayValue;
            break;
        case CEPFieldInfo::kVariant1Class:
            FillLabelValues(record), text = record.LabelValue;
            break;
        case CEPFieldInfo::kPercentDVClass:
            FillLabelValues(record), text = record.LabelPercent;
            break;
        case CEPFieldInfo::kRecommendationClass:
            FillCompareValues(record), text = record.Recommendation;
            break;
        case CEPFieldInfo::kVariant4Class:
            FillCompareValues(record), text = record.PercentRecommendation;
            break;
        default:
            text = "??";
            break;
        }
        return true;
    }
    CRecipe& recipe = *m_recipe;
    // Class 0 holds the fields shared with plain foods and goes to the base provider. Classes 2
    // and 4 continue to the key switch below; any other class is unknown and leaves the text
    // empty.
    switch (info.GetClassType()) {
    case 0: {
        const bool known = CExportBaseFood::GetFieldValue(key, text, info);
        // The name of a recipe without weight is marked with the no-data prefix; this must follow
        // the base call, which clears and rewrites the text.
        if (key == 10000 && !recipe.HasWeight())
            text = CFoodlistItem::kNoDataPrefix + text;
        return known;
    }
    case 2:
    case 4:
        break;
    default:
        return false;
    }
    // Fields 11000 to 11002 depend on this type and belong together. Type 2 gives the serving
    // weight, the gram measure's name and "T"; type 1 gives the number of servings, the serving
    // measure's name and "F"; anything else gives 0, "UnKnown" and "F".
    const int type = recipe.GetServingSizeType();
    auto allergens = [&](int language) {
        // Without the recipe's name in front: the report names the recipe itself.
        recipe.GetAllergenStatementText(text, language, m_options->DisplayOption.AllergenStmtForceUpperCase,
                                        false);
    };
    auto claims = [&](int language) {
        // The claims are kept in the recipe's label language; the other
        // languages have no texts of their own.
        if (language == 1)
            recipe.GetNutrientContentClaimsText(text);
    };
    // Without a label the text stays empty and the field still counts as handled.
    auto labelText = [&](auto read) {
        if (m_label != nullptr)
            text = read(*m_label);
    };
    switch (key) {
    case 11000: {
        CNutrientFormatOption request(1.0, kServingMeasure, kAnalysedFlags, 1);
        const double amount = type == 2   ? recipe.GetServingWeight(kAnalysedFlags)
                              : type == 1 ? recipe.GetNumberOfServings(request)
                                          : 0.0;
        text = Number(amount);
        break;
    }
    case 11001:
        text = type == 2   ? vdk::GetMeasureInfo(kGramMeasure).GetName()
               : type == 1 ? vdk::GetMeasureInfo(kServingMeasure).GetName()
                           : std::string("UnKnown");
        break;
    case 11002:
        text = type == 2 ? "T" : "F";
        break;
    case 11003:
        text = Number(recipe.GetCostPerServing());
        break;
    case 11004:
        allergens(1);
        break;
    case 11005:
        allergens(2);
        break;
    case 11006:
        allergens(3);
        break;
    case 11007:
        text = recipe.GetUseStaticAllergenStatement() ? "T" : "F";
        break;
    case 11010:
        text = Number(recipe.GetTotalWeight(kPlainFlags));
        break;
    case 11015:
        text = Number(recipe.GetTotalWeight(kAnalysedFlags));
        break;
    case 11020:
        // Only language 1 writes a text, so 11021 and 11022 are handled but empty.
        claims(1);
        break;
    case 11021:
        claims(2);
        break;
    case 11022:
        claims(3);
        break;
    case 11023:
        text = recipe.GetCookTime();
        break;
    case 11024:
        text = recipe.GetPreparationTime();
        break;
    case 11025:
        text = recipe.GetCookTemperature();
        break;
    case 11026:
        text = recipe.GetCookMethod();
        break;
    // From here the recipe's own texts are copied unchanged; the 13000 fields below take theirs
    // from the label, except the file name 13004.
    case 11027:
        text = recipe.GetPanSize();
        break;
    case 11028:
        text = recipe.GetPreparationInstructions();
        break;
    case 13000:
        labelText([](const CExportLabel& l) { return l.GetServingWeightText(); });
        break;
    case 13001:
        labelText([](const CExportLabel& l) { return l.GetServingSizeText(1); });
        break;
    case 13002:
        labelText([](const CExportLabel& l) { return l.GetServingsPerContainerText(1); });
        break;
    case 13003: {
        // Without a label the country becomes -1, which matches neither country. Unlike the other
        // label fields, this one then returns false with "Undefined".
        const int country = m_label != nullptr ? m_label->GetCountry() : -1;
        if (country != ulvo::kCountryUnitedStates && country != ulvo::kCountryCanada) {
            text = "Undefined";
            return false;
        }
        text = country == ulvo::kCountryUnitedStates ? "USA" : "Canada";
        break;
    }
    case 13004:
        text = GetExportFileName(true);
        break;
    case 13005:
        labelText([](const CExportLabel& l) { return l.GetServingSizeText(3); });
        break;
    case 13006:
        labelText([](const CExportLabel& l) { return l.GetServingsPerContainerText(3); });
        break;
    case 13007:
        labelText([](const CExportLabel& l) { return l.GetServingSizeText(2); });
        break;
    case 13008:
        labelText([](const CExportLabel& l) { return l.GetServingsPerContainerText(2); });
        break;
    default:
        text = "Undefined";
        return false;
    }
    return true;
}

// Builds folder, recipe name, optional label suffix and ending, in that order. With folder "Out",
// recipe "Soup 1/2", mode 2, food key 57 and ending ".txt" the result is "Out\Soup 1_2_57.txt".
// Mode 1 adds the label's user code instead, and nothing when that code is empty.
std::string CExportRecipeAnalysis::GetExportFileName(bool withFolder) const
{
    std::string name = withFolder ? m_options->ExportFolder + "\\" : std::string();
    std::string file = m_recipe->GetNameOfKind(0);
    for (char& c : file) {
        // These characters are not allowed in Windows file names. Only the recipe name is changed
        // here; the folder is kept apart in name so that its separators survive.
        if (std::string_view("*\\/?\"<>|:").find(c) != std::string_view::npos)
            c = '_';
    }
    name += file;
    if (m_label != nullptr && m_options->FileNameMode == 1 && !m_label->GetFoodUserCode().empty())
        name += "_" + m_label->GetFoodUserCode();
    else if (m_label != nullptr && m_options->FileNameMode == 2)
        name += "_" + std::to_string(m_label->GetFoodKey());
    return name + m_options->FileEnding;
}

// Fills all columns of one nutrient. Each step reads only the record's nutrient and writes its own
// columns, so the steps do not depend on their order and GetFieldValue can run one alone.
void CExportRecipeAnalysis::GetAnalysisValues(CAnalysisValueRecord& record)
{
    FillLabelType(record);
    FillDisplayValue(record);
    FillPer100gValue(record);
    FillLabelValues(record);
    FillCompareValues(record);
}

void CExportRecipeAnalysis::FillLabelType(CAnalysisValueRecord& record) const
{
    // Type 2 marks a nutrient that the label lists; 1 is used for the others and when there is no
    // label.
    record.Type = m_label != nullptr && m_label->IsLabelNutrient(record.Nutrient.GetNutrientKey()) ? 2 : 1;
}

void CExportRecipeAnalysis::FillDisplayValue(CAnalysisValueRecord& record)
{
    record.DisplayValue =
        Number(m_recipe->GetNutrientValue(record.Nutrient.GetNutrientKey(), m_options->NutrientRequest));
}

void CExportRecipeAnalysis::FillPer100gValue(CAnalysisValueRecord& record)
{
    // The basis is fixed at 100 grams, whatever NutrientRequest says; DisplayValue follows the
    // options instead.
    CNutrientFormatOption request(100.0, kGramMeasure, kAnalysedFlags, 1);
    record.Per100gValue = Number(m_recipe->GetNutrientValue(record.Nutrient.GetNutrientKey(), request));
}

void CExportRecipeAnalysis::FillLabelValues(CAnalysisValueRecord& record) const
{
    // Cleared first so that a reused record does not carry the texts of an earlier nutrient when
    // there is no label.
    record.LabelValue.clear();
    record.LabelPercent.clear();
    if (m_label != nullptr)
        m_label->GetLabelTexts(record.Nutrient.GetNutrientKey(), record.LabelValue, record.LabelPercent);
}

void CExportRecipeAnalysis::FillCompareValues(CAnalysisValueRecord& record)
{
    const int key = record.Nutrient.GetNutrientKey();
    const double compare = m_recipe->GetCompareValue(key);
    // Uses the same request as DisplayValue, so the percentage fits the value shown beside it.
    const double value = m_recipe->GetNutrientValue(key, m_options->NutrientRequest);
    // A comparison value of 0 gives no percent rather than a division by it.
    const double percent = compare > 0 && value >= 0 ? value / compare * 100.0 : -1.0;
    record.Recommendation = Number(compare);
    record.PercentRecommendation = Number(percent);
}

double CExportRecipeAnalysis::GetItemNumber()
{
    return m_recipe->GetCompareValue(0);
}

void CExportRecipeAnalysis::GetItemText(std::string& text)
{
    text = m_recipe->GetNameOfKind(0);
}

bool CExportRecipeAnalysisToASCII::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    if (!CExportRecipeAnalysis::GetFieldValue(key, text, info))
        return false;
    // Field 11002 holds "T" or "F" and is qualified whatever data type its description gives. A
    // key that failed has already returned, so its text is left unqualified.
    if (IsTextField(info) || key == 11002)
        text = GetOptions().QualifyText(text);
    return true;
}

bool CExportFoodlistItem::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    text.clear();
    // FieldDefined lives in the shared options and is set again by each lookup here, so it
    // describes the latest field only; the default case resets it to 0.
    m_options->FieldDefined = 1;
    info = GetEPFieldInfo(key);
    CFoodlistItem& item = *m_item;
    long nutrientKey = -1;
    // Items have only plain nutrient values. A nutrient key of another class, such as a label
    // value or a percentage, goes on to the switch instead.
    if (NamesNutrient(key, info, nutrientKey) && info.GetClassType() == CEPFieldInfo::kNutrientClass) {
        // The value is for the item's own amount in the recipe, not for a fixed weight.
        CNutrientFormatOption request(item.GetAmount(), kAnalysedFlags, 1);
        FormatNumber(text, item.GetNutrientValue(static_cast<int>(nutrientKey), request),
                     m_options->GetPrecision(), m_options->GetNoDataText());
        return true;
    }
    auto number = [&](int flags) {
        CNutrientFormatOption request(item.GetAmount(), flags, 1);
        FormatNumber(text, item.GetItemWeight(request), m_options->GetPrecision(), std::string());
    };
    switch (key) {
    case 12000:
        text = item.GetDisplayName(0);
        break;
    case 12001:
        text = Decimal(item.GetKey());
        break;
    case 12002:
        text = item.GetAmountQuantity().GetText();
        break;
    case 12003:
        text = item.GetAmountMeasure().GetName();
        break;
    case 12004:
    case 12011:
        text = Decimal(item.GetItemDataType());
        break;
    // Printed with Decimal, so a code of 0 appears as "0", whereas field 10002 of a food leaves it
    // empty.
    case 12005:
        text = Decimal(item.GetUlvoCode());
        break;
    case 12006:
        text = item.GetUserCode();
        break;
    case 12007:
        text = Decimal(item.GetUSDACode());
        break;
    case 12008:
        text = item.GetProductName();
        break;
    case 12009:
        text = item.GetSupplierName();
        break;
    case 12010:
        text = item.GetNote();
        break;
    case 12012:
        text = Decimal(item.GetYieldKey());
        break;
    case 12013:
        text = Decimal(item.GetProductKey());
        break;
    case 12014:
        text = Decimal(item.GetSupplierKey());
        break;
    case 12015:
        item.GetIngredientStatementName(text, false, 1);
        break;
    case 12016:
        item.GetIngredientStatementName(text, false, 2);
        break;
    case 12017:
        item.GetIngredientStatementName(text, false, 3);
        break;
    case 12018:
        text = item.GetCommonName();
        break;
    case 12019:
        number(kPlainFlags);
        break;
    case 12020:
        number(kAnalysedFlags);
        break;
    case 17000:
        text = item.GetNameOfKind(0);
        break;
    default:
        text = "FLI undefined";
        m_options->FieldDefined = 0;
        return false;
    }
    return true;
}

bool CExportRecipeItem::GetFieldValue(long key, std::string& text, CEPFieldInfo& info)
{
    // The provider is made anew for each field over the current item and shares the options, so
    // FieldDefined is still set after it is gone.
    CExportFoodlistItem provider(*m_item, *m_options);
    if (!provider.GetFieldValue(key, text, info))
        return false;
    // Only fields described as text are qualified; numbers stay bare. An unknown key returns
    // earlier with "FLI undefined" unqualified.
    if (IsTextField(info))
        text = m_options->QualifyText(text);
    return true;
}
