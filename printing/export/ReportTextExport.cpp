/*
 * Builds the sections of a food, recipe or person report as plain text for a file. A section
 * method returns a title line, its rows and the empty lines that part it from the next section, so
 * the caller decides which sections to join. Table sections copy their rows from a report control
 * the caller supplies. Groups and HACCPs may need a database connection; when none can be had, a
 * dialog shows the reason and a line in the text says so. The general lines of a recipe come from
 * free functions that do not depend on the report classes.
 */
#include "printing/export/ReportTextExport.h"

#include "app/UlvoView.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/Yield.h"
#include "foodmodel/YieldAdjustment.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/statements/IngredientsByPercentWgtList.h"
#include "persons/Person.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "settings/Preferences.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The Windows line end. The yield adjustment texts use a bare \n instead, since GetRecipeInfoLines
// splits them on it.
constexpr const char* kBreak = "\r\n";
constexpr int kWholeItem = 99;

std::string Line(const std::string& text)
{
    return text + kBreak;
}

// A text of the item as one field of the tab-separated file: enclosed when
// it holds a tab, a quote or a line break, so a spreadsheet keeps it whole.
std::string Field(const std::string& text, char separator = '\t')
{
    return DelimitedField(text, separator, '"');
}

// The separator written after the label must be the one Field checks for, or a value that holds it
// would spread over two columns. The label itself goes in as it is, so it must not hold the
// separator.
std::string Labelled(const std::string& label, char separator, const std::string& value)
{
    return label + separator + Field(value, separator) + kBreak;
}

// An adjustment's amount: a percentage, or the amount and its measure.
std::string AdjustmentAmount(double value, int measure)
{
    // For the value 5 a percentage reads 5%, while another measure reads as the number, a blank
    // and the measure's name.
    if (measure == CYield::kPercentMeasure)
        return FormatNumberText(value, -1, true) + "%";
    return FormatNumberText(value, -1, true) + " " +
           CMeasuredQuantity(value, measure).GetMeasureInfo().GetName();
}

const CPreferences& Defaults()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const CPreferences defaults;
    return defaults;
}

// Shows the message with the details in the error dialog.
void ReportFailure(const std::string& message, const std::string& details)
{
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    // The handler belongs to the application and may hold older entries, so it is emptied before
    // this failure is added.
    handler.ClearAll();
    handler.AddText(message);
    handler.AddDetails(details);
    handler.DisplayError(1);
}

// The given connection, else the program's own; null (after saying so)
// when none can be had.
_ConnectionPtr ExportConnection(const _ConnectionPtr& given)
{
    if (given)
        return given;
    // A null result from GetConnection and an exception both end at the one report below, so a
    // failed attempt shows one dialog. The caller only has to test for null and need not report
    // again.
    std::string reason;
    try {
        if (_ConnectionPtr connection = daxLayer::GetConnection(0))
            return connection;
        reason = "No database connection";
    } catch (const daxLayer::CAPIException& e) {
        reason = e.GetAPIExceptionText();
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "Unknown error in OpenDatabaseConnection";
    }
    ReportFailure("Failed to open the database connection.", reason);
    return nullptr;
}

// One line per group of the item with its name; a group that cannot be read
// is named by the failure.
std::string GroupLines(CBaseFoodInterface& item, const _ConnectionPtr& given)
{
    _ConnectionPtr connection = ExportConnection(given);
    if (!connection)
        return Line("Failed to load groups.");
    std::string text;
    for (int i = 0; i < item.GetGroupCount(); ++i) {
        const int key = item.GetGroupAt(i);
        CBaseFoodGroupInfo group;
        group.SetKey(key);
        std::string error;
        std::string name;
        // A return of 0 means the group was read. A failed one still gets a line with its key, so
        // the file shows that a group is there, and the loop goes on with the next.
        if (group.LoadFromDB(connection, error) == 0) {
            // Allergens have a statement of their own, not a groups line
            // (a recipe's "free of" rows would read as groups it is in).
            if (group.GetGroupType() == CBaseFoodGroupInfo::kAllergenGroupType)
                continue;
            name = group.GetName();
        } else {
            name = "Error Loading Group Info with id:" + std::to_string(key);
            ReportFailure(name, error);
        }
        text += Line(Field(name));
    }
    return text;
}

// A table section: its title, the caption line of its columns, then the
// rows of its control from the first over all its columns.
std::string TableText(const char* title, const std::string& captionLine, CXTPReportControl* control,
                      char separator)
{
    // The caption line is written as the caller gives it and has to use the same separator as the
    // rows, or captions and columns do not line up. Without a control the section has its title
    // and captions only.
    std::string text = Line(title) + Line(captionLine);
    if (control != nullptr)
        text += CUlvoView::GetReportControlText(control, separator, 0, control->GetColumns()->GetCount(), 0);
    return text + kBreak + kBreak;
}

} // namespace

// Keeps a reference to the item and the preferences pointer without copying either, so both must
// outlive the report object. Null preferences are allowed and stand for the defaults.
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
    text += Line(Field(m_item.GetNameOfKind(0)));
    text += Line(Field(m_item.GetCommonName()));
    text += Line(Field("User Code: " + m_item.GetUserCode()));
    const int makerCode = m_item.GetUlvoCode();
    // A code of 0 or less leaves the label with nothing after it, so the line itself stays in
    // place.
    text += Line("Ulvo Code: " + (makerCode > 0 ? std::to_string(makerCode) : std::string()));
    const int govCode = m_item.GetUSDACode();
    text += Line("Gov. Code: " + (govCode > 0 ? std::to_string(govCode) : std::string()));
    text += Line(Field("User Code: " + m_item.GetUserCode()));
    text += Line(Field("Product: " + m_item.GetProductName()));
    text += Line(Field("Supplier: " + m_item.GetSupplierName()));
    // Items with a maker code, here 1 or more, get no date lines.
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
    // An item that is no recipe gives an empty text without a title, so the section vanishes; the
    // preparation and HACCP sections keep their titles in that case.
    auto* recipe = dynamic_cast<CRecipe*>(&m_item);
    if (recipe == nullptr)
        return {};
    // The printed section's lines under the recipe's name: a file has no
    // page header that names the recipe.
    std::string text = Line("Recipe Info") + Line(Field(recipe->GetNameOfKind(0)));
    for (const std::string& line : GetRecipeInfoLines(*recipe, Settings().ShowCost != 0))
        text += Line(Field(line));
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetNutrientsText(const std::vector<int>& nutrientKeys,
                                                            char separator) const
{
    std::string text = Line("Nutrients");
    // One row per key in the caller's order: name, amount and unit. With a comma as separator a
    // row might read Protein,3.5,g. A name that holds the separator is enclosed, and the amount
    // follows the decimals of the preferences.
    for (int key : nutrientKeys) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfo(key);
        text += Field(nutrient.GetName(), separator) + separator +
                Number(m_item.GetDefaultNutrientValue(key, 1, nullptr, nullptr)) + separator +
                nutrient.GetUnitOfMeasure() + kBreak;
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetPreparationMethodText() const
{
    std::string text = Line("Preparation Method");
    // These six lines carry no labels, so a reader tells them apart by position; an empty value
    // must keep its line.
    if (auto* recipe = dynamic_cast<CRecipe*>(&m_item)) {
        text += Line(Field(recipe->GetPreparationTime()));
        text += Line(Field(recipe->GetCookTime()));
        text += Line(Field(recipe->GetCookTemperature()));
        text += Line(Field(recipe->GetCookMethod()));
        text += Line(Field(recipe->GetPanSize()));
        text += Line(Field(recipe->GetPreparationInstructions()));
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetNotesText() const
{
    return Line("Notes") + m_item.GetNotes() + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetFoodlistText(const std::string& captionLine,
                                                           CXTPReportControl* control, char separator) const
{
    return TableText("Foodlist", captionLine, control, separator);
}

std::string CExportIngredientRecipeReport::GetRecipeItemsText(const std::string& captionLine,
                                                              CXTPReportControl* control,
                                                              char separator) const
{
    return TableText("Recipe Items", captionLine, control, separator);
}

std::string CExportIngredientRecipeReport::GetYieldsMeasuresCostsText(bool showYields, bool showCosts) const
{
    // With neither part asked for, the section disappears, title and all; otherwise both parts
    // share one loop over the yields.
    if (!showYields && !showCosts)
        return {};
    auto percent = [](double value) { return FormatNumberText(value, 0, false) + "%"; };
    std::string text = Line(showYields && showCosts ? "Yields, Measures and Costs"
                            : showYields            ? "Yields And Measures"
                                                    : "Costs");
    for (int i = 0; i < m_item.GetPropertyCount(); ++i) {
        const CBaseFoodProperty* yield = m_item.GetPropertyAt(i);
        if (yield == nullptr)
            continue;
        // Yield key 1 prints under the item's own name; other keys print under the name in the
        // yield list.
        text += Line(Field(yield->GetYieldKey() == 1 ? m_item.GetName()
                                                     : vdk::GetYieldInfo(yield->GetYieldKey()).GetName()));
        if (showYields) {
            const CCookedYield cooked = yield->GetCookedYield();
            text += Line("    Total Yield: " + percent(cooked.GetEffectiveYieldPercent()));
            text += Line("        Cooked Yield: " + percent(cooked.GetCookedYieldPercent()));
            text += Line("        % Refuse: " + percent(cooked.GetPercentRefuse()));
            text += kBreak;
            if (yield->GetMeasureCount() > 0) {
                text += Line("    Measures:");
                for (int m = 0; m < yield->GetMeasureCount(); ++m) {
                    const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
                    // The line states the gram weight, so a measure that has none is left out.
                    if (yield->IsMissingGramWeight(measure.GetMeasureKey()))
                        continue;
                    text += Line("        " + GetMeasureText(measure.GetQuantity(),
                                                             measure.GetAmount().GetMeasureInfo().GetName(),
                                                             measure.GetGramWeight()));
                }
                text += kBreak;
            }
        }
        if (showCosts) {
            std::string cost = "    Cost: ";
            const CCost price = yield->GetCost();
            // The price must both exist and give a text; otherwise the Cost line stays with
            // nothing after its label. A price for 1 pound reads as the price, the word per, the
            // quantity 1 and the measure's name.
            if (const std::string priceText = Number(price.GetCost()); price.HasCost() && !priceText.empty())
                cost += priceText + " per " + FormatNumberText(price.GetQuantity(), -1, true) + " " +
                        price.GetAmount().GetMeasureInfo().GetName();
            text += Line(cost);
        }
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetGroupsText() const
{
    return Line("Groups") + GroupLines(m_item, m_connection) + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetHACCPText() const
{
    std::string text = Line("HACCPs");
    auto* recipe = dynamic_cast<CRecipe*>(&m_item);
    if (recipe == nullptr)
        return text + kBreak + kBreak;
    CSelectedHACCPsList& haccps = recipe->GetSelectedHACCPsList();
    // The groups are built only when there are selections but no groups yet. The list is the
    // recipe's own, taken by reference, so what is built here stays with the recipe for later
    // calls. A recipe with nothing selected skips this and opens no connection.
    if (haccps.GetGroupCount() == 0 && haccps.GetCount() > 0) {
        _ConnectionPtr connection = ExportConnection(m_connection);
        if (!connection)
            return text + Line("Failed to load HACCPs.") + kBreak + kBreak;
        haccps.BuildHACCPGroups(connection);
    }
    for (int g = 0; g < haccps.GetGroupCount(); ++g) {
        text += Line(Field(haccps.GetGroupHeading(g)));
        for (int i = 0; i < haccps.GetGroupItemCount(g); ++i)
            text += Line(Field(haccps.GetGroupItem(g, i)));
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetAuditText() const
{
    return Line("Audit") + m_item.GetAuditHandler().GetFullText() + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetIngredientStatementText() const
{
    const CPreferences& settings = Settings();
    const bool upper = settings.IngredientStmtForceUpperCase == 1;
    const bool lessThan2 = settings.IngredientStmtLessThan2Pct == 1;
    // Builds one language's part: a line with the alternate name, then the statement. It adds no
    // break at its end, which is why the loop below sets one before each part after the first.
    auto part = [&](int language) {
        std::string name;
        m_item.GetIngredientStatementName(name, false, language);
        std::string statement;
        m_item.GetIngredientStatementText(statement, language, upper, lessThan2, false, true);
        return GetLanguageName(language) + " Alt. Name: " + name + kBreak + statement;
    };
    // The languages the label prints, as the printed section has them.
    std::string text = Line("Ingredient Statement");
    const std::vector<int> languages = ReportedStatementLanguages(m_item, settings);
    for (std::size_t i = 0; i < languages.size(); ++i)
        text += (i == 0 ? "" : kBreak) + part(languages[i]);
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetAllergenStatementText() const
{
    const CPreferences& settings = Settings();
    const bool upper = settings.AllergenStmtForceUpperCase == 1;
    // Unlike the ingredient part, this adds no line that names the language; the statements follow
    // in the order of ReportedStatementLanguages.
    auto statement = [&](int language) {
        std::string text;
        m_item.GetAllergenStatementText(text, language, upper, false);
        return text;
    };
    std::string text = Line("Allergen Statement");
    // The heading of the additional statements and an empty line for each
    // language printed; nothing more is written into that part.
    std::string additional = Line("Additional Allergen Statement");
    const std::vector<int> languages = ReportedStatementLanguages(m_item, settings);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        text += (i == 0 ? "" : kBreak) + statement(languages[i]);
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

std::string CExportIngredientRecipeReport::GetIngredientsByPercentWeightText(char separator) const
{
    std::string text = Line("Ingredients By Percent Weight");
    // An item without a foodlist gives null here and keeps the bare title. The list of entries
    // lives only for this block and is built anew at each call.
    if (CFoodlist* recipe = m_item.GetFoodlist()) {
        const CIngredientsByPercentWgtList list(*recipe, 1, Settings().IngredientStmtForceUpperCase == 1);
        for (int i = 0; i < list.GetCount(); ++i) {
            const CIngredientsByPercentWgtEntry entry = list.GetEntry(i);
            text +=
                Field(entry.GetNameText(true), separator) + separator + entry.GetValueText(false, 6) + kBreak;
        }
    }
    return text + kBreak + kBreak;
}

std::string CExportIngredientRecipeReport::GetExchangesText(char separator) const
{
    // The rows follow this order, and the keys have a gap: 551 to 553 are not listed, so a loop
    // from 550 to 565 would add three rows. The array size has to match the keys, since a size too
    // large would fill up with key 0 and print a row for it.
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
    // The positions in both tables are the raw values of the profile: gender 2 reads Pregnant and
    // level 2 Moderately Active. The range checks below keep other values from reading past the
    // tables; they give Undefined.
    static const std::array<const char*, 4> kGenders{"Male", "Female", "Pregnant", "Nursing"};
    static const std::array<const char*, 4> kLevels{"Sedentary", "Lightly Active", "Moderately Active",
                                                    "Very Active"};
    const CPersonProfile& profile = m_person.GetProfile();
    const int standard = Settings().StandardOfMeasure;
    std::string text = Line("Person - Personal") + Line(Field(m_person.GetName(), separator));
    text += Labelled("Age:", separator, Number(profile.GetAge().GetYears()));
    const int gender = profile.GetGender().GetRawValue();
    text += Labelled("Gender:", separator, gender >= 0 && gender <= 3 ? kGenders[gender] : "Undefined");
    const int level = profile.GetActivityLevel().GetValue();
    text += Labelled("Activity Level:", separator, level >= 0 && level <= 3 ? kLevels[level] : "Undefined");
    // Stays Undefined when the standard of measure is neither 0 nor 1. Standard 0 writes feet and
    // inches from both parts, standard 1 writes centimetres from the second part alone.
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
    // One text serves both dates. Labelled copies it into its result within the statement, so the
    // second date overwrites the first only after that; joining both calls in one expression would
    // lose this order.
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
    // The standard of measure doubles as the index into the weights: 0 gives pounds, 1 kilograms,
    // so the figure and its unit come from the same setting.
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

// The separator goes unused, as a row holds one group name and nothing else.
std::string CExportPersonReport::GetGroupsText(char) const
{
    return Line("Person - Groups") + GroupLines(m_person, m_connection) + kBreak + kBreak;
}

// This section and the two after it differ in their titles alone; what they hold depends on the
// control passed in, so the caller must match control and section.
std::string CExportPersonReport::GetDietText(const std::string& captionLine, CXTPReportControl* control,
                                             char separator) const
{
    return TableText("Person - Diet", captionLine, control, separator);
}

std::string CExportPersonReport::GetExercisesText(const std::string& captionLine, CXTPReportControl* control,
                                                  char separator) const
{
    return TableText("Person - Exercises", captionLine, control, separator);
}

std::string CExportPersonReport::GetClinicalText(const std::string& captionLine, CXTPReportControl* control,
                                                 char separator) const
{
    return TableText("Person - Clinical", captionLine, control, separator);
}

// Tries moisture, fat and processing in this order and gives one line, ended by \n, for each that
// is active and can be read; with none the text is empty.
std::string GetRecipeYieldAdjustmentsText(const CRecipe& recipe)
{
    const CYieldAdjustment& adjustments = recipe.GetYieldAdjustments();
    std::string text;
    for (const int type : {CYield::kMoisture, CYield::kFat, CYield::kProcessing}) {
        int adjustmentClass = CYield::kNone;
        double value = -1;
        int measure = -1;
        // GetAdjustment is asked only about an active type; a false answer skips the type, so the
        // starting values above are not printed.
        if (!adjustments.IsAdjustmentActive(type) ||
            !adjustments.GetAdjustment(type, adjustmentClass, value, measure))
            continue;
        if (type == CYield::kProcessing) {
            text += "Processing Loss " + AdjustmentAmount(value, measure) + "\n";
            continue;
        }
        text += type == CYield::kMoisture ? "Moisture " : "Fat ";
        // Class kTargetPercent reads as a target, each other class as a loss: Moisture Target: 12%
        // or Fat Loss: 2%.
        text += adjustmentClass == CYield::kTargetPercent ? "Target: " : "Loss: ";
        text += AdjustmentAmount(value, measure) + "\n";
    }
    return text;
}

// The order in which lines are added is the order they are shown in: the named values, servings,
// weight, the cost if asked for, then the yield adjustments.
std::vector<std::string> GetRecipeInfoLines(CRecipe& recipe, bool showCost)
{
    std::vector<std::string> lines;
    // An empty value adds no line at all, so the number of lines differs between recipes and a
    // line cannot be found by its position.
    const auto addNamed = [&lines](const char* label, const std::string& value) {
        if (!value.empty())
            lines.push_back(label + value);
    };
    addNamed("Common Name: ", recipe.GetNameOfKind(2));
    addNamed("User Code: ", recipe.GetUserCode());
    addNamed("Supplier: ", recipe.GetSupplierName());
    addNamed("Product: ", recipe.GetProductName());
    // The same figures the recipe window's form shows.
    CRecipeSummaryValues summary;
    CNutrientFormatOption whole(1.0, CRecipe::kServingMeasure, 6, 1);
    summary.servings = recipe.GetNumberOfServings(whole);
    summary.weight = recipe.GetTotalWeight(6);
    summary.plainWeight = recipe.GetTotalWeight(1);
    // The costs are worked out even when showCost is false; the flag below only decides whether
    // their line is added.
    summary.cost = recipe.CalculateCost();
    summary.costPerServing = recipe.GetCostPerServing();
    lines.push_back(GetRecipeServingsText(summary));
    lines.push_back(GetRecipeWeightText(summary));
    if (showCost)
        lines.push_back(GetRecipeCostText(summary));
    // A printed row holds one line: each adjustment gets a line of its own,
    // as the form shows them one under the other.
    const std::string adjustments = GetRecipeYieldAdjustmentsText(recipe);
    // Cuts at each \n. For Moisture Loss: 5%\nFat Loss: 2%\n the first break is at 17, the next
    // start is 18, its break is at 30, and the start 31 equals the size and ends the loop, so the
    // last break adds no empty line.
    for (std::size_t start = 0, end = 0; start < adjustments.size(); start = end + 1) {
        end = adjustments.find('\n', start);
        // A last line without \n ends at the size. Left at npos, end + 1 would wrap to 0 and the
        // loop would start over.
        if (end == std::string::npos)
            end = adjustments.size();
        if (end > start)
            lines.push_back(adjustments.substr(start, end - start));
    }
    return lines;
}
