#include "printing/export/ReportTextExport.h"

#include "foodmodel/AuditHandler.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"

#include <array>

namespace {

constexpr const char* kBreak = "\r\n";
constexpr int kWholeItem = 99;

std::string Line(const std::string& text)
{
    return text + kBreak;
}

std::string Labelled(const std::string& label, char separator, const std::string& value)
{
    return label + separator + value + kBreak;
}

const CPreferences& Defaults()
{
    static const CPreferences defaults;
    return defaults;
}

} // namespace

CExportIngredientRecipeReport::CExportIngredientRecipeReport(CBaseFoodInterface& item,
                                                             const CPreferences* preferences)
    : m_item(item), m_preferences(preferences)
{
}

const CPreferences& CExportIngredientRecipeReport::Settings() const
{
    return m_preferences != nullptr ? *m_preferences : Defaults();
}

std::string CExportIngredientRecipeReport::Number(double value) const
{
    return FormatNumberText(value, Settings().NumberOfDecimals, false);
}

std::string CExportIngredientRecipeReport::GetIngredientInfoText() const
{
    const CPreferences& settings = Settings();
    std::string text = Line("Ingredient Info");
    text += Line(m_item.GetNameOfKind(0));
    text += Line(m_item.GetCommonName());
    text += Line("User Code: " + m_item.GetUserCode());
    const int makerCode = m_item.GetUlvoCode();
    text += Line("Ulvo Code: " + (makerCode > 0 ? std::to_string(makerCode) : std::string()));
    const int govCode = m_item.GetUSDACode();
    text += Line("Gov. Code: " + (govCode > 0 ? std::to_string(govCode) : std::string()));
    text += Line("User Code: " + m_item.GetUserCode());
    text += Line("Product: " + m_item.GetProductName());
    text += Line("Supplier: " + m_item.GetSupplierName());
    if (makerCode < 1) {
        text += Line("Creation Date: " + FormatDate(m_item.GetCreateDate(true), settings.DateFormat));
        text += Line("Modification Date: " + FormatDate(m_item.GetModifyDate(true), settings.DateFormat));
    }
    CNutrientFormatOption whole(1.0, kWholeItem, 1, 1);
    if (const double grams = m_item.GetWeight(whole); grams != 0)
        text += Line("Gram weight: " + Number(grams));
    return text + kBreak;
}

std::string CExportIngredientRecipeReport::GetRecipeInfoText() const
{
    auto* recipe = dynamic_cast<CRecipe*>(&m_item);
    if (recipe == nullptr)
        return {};
    CRecipeSummaryValues summary;
    CNutrientFormatOption whole(1.0, CRecipe::kServingMeasure, 6, 1);
    summary.servings = recipe->GetNumberOfServings(whole);
    summary.weight = recipe->GetTotalWeight(6);
    summary.plainWeight = recipe->GetTotalWeight(1);
    summary.cost = recipe->CalculateCost();
    summary.costPerServing = recipe->GetCostPerServing();
    std::string text = Line("Recipe Info");
    text += Line(recipe->GetNameOfKind(0));
    text += Line(recipe->GetCommonName());
    text += Line("User Code: " + recipe->GetUserCode());
    text += Line("Supplier: " + recipe->GetSupplierName());
    text += Line("Product: " + recipe->GetProductName());
    text += Line(GetRecipeServingsText(summary));
    text += Line(GetRecipeWeightText(summary));
    if (Settings().ShowCost != 0)
        text += Line(GetRecipeCostText(summary));
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetNutrientsText(const std::vector<int>& nutrientKeys,
                                                            char separator) const
{
    std::string text = Line("Nutrients");
    for (int key : nutrientKeys) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfo(key);
        text += nutrient.GetName() + separator +
                Number(m_item.GetDefaultNutrientValue(key, 1, nullptr, nullptr)) + separator +
                nutrient.GetUnitOfMeasure() + kBreak;
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetPreparationMethodText() const
{
    std::string text = Line("Preparation Method");
    if (auto* recipe = dynamic_cast<CRecipe*>(&m_item)) {
        text += Line(recipe->GetPreparationTime());
        text += Line(recipe->GetCookTime());
        text += Line(recipe->GetCookTemperature());
        text += Line(recipe->GetCookMethod());
        text += Line(recipe->GetPanSize());
        text += Line(recipe->GetPreparationInstructions());
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetNotesText() const
{
    return Line("Notes") + m_item.GetNotes() + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetIngredientStatementText() const
{
    const CPreferences& settings = Settings();
    const bool upper = settings.IngredientStmtForceUpperCase == 1;
    const bool lessThan2 = settings.IngredientStmtLessThan2Pct == 1;
    auto part = [&](int language, const char* caption) {
        std::string name;
        m_item.GetIngredientStatementName(name, false, language);
        std::string statement;
        m_item.GetIngredientStatementText(statement, language, upper, lessThan2, false, true);
        return std::string(caption) + " Alt. Name: " + name + kBreak + statement;
    };
    std::string text = Line("Ingredient Statement") + part(1, "English");
    if (settings.ShowFrench != 0)
        text += kBreak + part(2, "French");
    if (settings.ShowSpanish != 0)
        text += kBreak + part(3, "Spanish");
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetAllergenStatementText() const
{
    const CPreferences& settings = Settings();
    const bool upper = settings.AllergenStmtForceUpperCase == 1;
    auto statement = [&](int language) {
        std::string text;
        m_item.GetAllergenStatementText(text, language, upper, false);
        return text;
    };
    std::string text = Line("Allergen Statement") + statement(1);
    // The heading of the additional statements and an empty line for each
    // language shown; nothing more is written into that part.
    std::string additional = Line("Additional Allergen Statement") + kBreak;
    if (settings.ShowFrench != 0) {
        text += kBreak + statement(2);
        additional += kBreak;
    }
    if (settings.ShowSpanish != 0) {
        text += kBreak + statement(3);
        additional += kBreak;
    }
    return text + kBreak + kBreak + additional + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetNutrientContentClaimsSectionText() const
{
    std::string claims;
    m_item.GetNutrientContentClaimsText(claims);
    return Line("Nutrient Content Claims") + claims + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetExchangesText(char separator) const
{
    static constexpr std::array<int, 13> kExchanges{550, 554, 555, 556, 557, 558, 559,
                                                    560, 561, 562, 563, 564, 565};
    std::string text = Line("Exchanges");
    for (int key : kExchanges) {
        text += vdk::GetNutrientInfo(key).GetName() + separator +
                Number(m_item.GetDefaultNutrientValue(key, 1, nullptr, nullptr)) + kBreak;
    }
    return text + kBreak + kBreak;
}

CExportPersonReport::CExportPersonReport(CPerson& person, const CPreferences* preferences)
    : m_person(person), m_preferences(preferences)
{
}

const CPreferences& CExportPersonReport::Settings() const
{
    return m_preferences != nullptr ? *m_preferences : Defaults();
}

std::string CExportPersonReport::Number(double value) const
{
    return FormatNumberText(value, Settings().NumberOfDecimals, false);
}

std::string CExportPersonReport::GetPersonalText(char separator) const
{
    static const std::array<const char*, 4> kGenders{"Male", "Female", "Pregnant", "Nursing"};
    static const std::array<const char*, 4> kLevels{"Sedentary", "Lightly Active", "Moderately Active",
                                                    "Very Active"};
    const CPersonProfile& profile = m_person.GetProfile();
    const int standard = Settings().StandardOfMeasure;
    std::string text = Line("Person - Personal") + Line(m_person.GetName());
    text += Labelled("Age:", separator, Number(profile.GetAge().GetYears()));
    const int gender = profile.GetGender().GetRawValue();
    text += Labelled("Gender:", separator, gender >= 0 && gender <= 3 ? kGenders[gender] : "Undefined");
    const int level = profile.GetActivityLevel().GetValue();
    text += Labelled("Activity Level:", separator, level >= 0 && level <= 3 ? kLevels[level] : "Undefined");
    std::string height = "Undefined";
    std::string first, second;
    if (standard == 0) {
        profile.GetHeight().GetTextParts(0, first, second);
        height = first + " ft. " + second + " in.";
    } else if (standard == 1) {
        profile.GetHeight().GetTextParts(1, first, second);
        height = second + " cm";
    }
    text += Labelled("Height:", separator, height);
    const std::string weight = standard == 0   ? Number(profile.GetCurrentWeight().Get(0)) + " lbs."
                               : standard == 1 ? Number(profile.GetCurrentWeight().Get(1)) + " kg"
                                               : std::string("Undefined");
    text += Labelled("Current Weight:", separator, weight);
    text += Labelled("User Code:", separator, m_person.GetUserCode());
    std::string date;
    text += Labelled("Created:", separator, FormatSystemTimeDate(date, m_person.GetCreateDate(true)));
    text += Labelled("Modified:", separator, FormatSystemTimeDate(date, m_person.GetModifyDate(true)));
    return text + kBreak;
}

std::string CExportPersonReport::GetClientText(char separator) const
{
    std::string text = Line("Person - Client");
    text += Labelled("Address 1:", separator, m_person.GetAddressLine1());
    text += Labelled("Address 2:", separator, m_person.GetAddressLine2());
    text += Labelled("City:", separator, m_person.GetCity());
    text += Labelled("State/Province/Territory:", separator, m_person.GetState());
    text += Labelled("Zip/Postal Code:", separator, m_person.GetZIPCode());
    text += Labelled("Country:", separator, m_person.GetCountry());
    text += Labelled("Phone:", separator, m_person.GetPhone());
    text += Labelled("Fax:", separator, m_person.GetFax());
    text += Labelled("Email:", separator, m_person.GetEmail());
    std::string date;
    text += Labelled("Birth Date:", separator, FormatSystemTimeDate(date, m_person.GetBirthDate()));
    return text + kBreak;
}

std::string CExportPersonReport::GetMedicalText(char separator) const
{
    std::string text = Line("Person - Medical");
    text += Labelled("Physician(s) Name:", separator, m_person.GetPhysicianNames());
    text += Labelled("Allergies:", separator, m_person.GetAllergies());
    text += Labelled("Dietary Restrictions:", separator, m_person.GetDietaryRestrictions());
    return text + kBreak;
}

std::string CExportPersonReport::GetWeightGainLossText(char separator) const
{
    const CPersonProfile& profile = m_person.GetProfile();
    const int standard = Settings().StandardOfMeasure;
    const std::string unit = standard == 0 ? " lbs." : standard == 1 ? " kg" : "Undefined";
    const int weightUnit = standard;
    std::string text = Line("Person - Weight Gain/Loss");
    text += Labelled("Desired Weight:", separator, Number(profile.GetDesiredWeight().Get(weightUnit)) + unit);
    text += Line(std::string(profile.IsGain() ? "Gain" : "Loss") + " at a rate of " +
                 Number(profile.GetGainLossWeight().Get(weightUnit)) + " " + unit + " per week");
    return text + kBreak;
}

std::string CExportPersonReport::GetNotesText() const
{
    return Line("Person - Notes") + Line(m_person.GetNotes()) + kBreak;
}

std::string CExportPersonReport::GetAuditText() const
{
    return Line("Person - Audit") + Line(m_person.GetAuditHandler().GetFullText()) + kBreak;
}
