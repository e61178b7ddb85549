#pragma once
// Plain-text blocks of the report sections of ingredient, recipe and person
// documents, as "Export Report Sections" and the export of a report view
// write them: the section's title and a line break (carriage return + line
// feed), the section's lines, values on a line separated by the caller's
// separator (a tab in the report views), then an empty line (two line
// breaks after the body unless a section says otherwise). Numbers are written
// with the user's number of decimals; missing ones are empty.

#include "platform/ado/Ado.h"

#include <string>
#include <utility>
#include <vector>

class CBaseFoodInterface;
class CXTPReportControl;
class CPerson;
class CPreferences;
class CRecipe;

// One line per active yield adjustment of the recipe, each ending in a line
// feed: "Moisture Loss: 10%", "Fat Target: 5%", "Processing Loss 20 g".
std::string GetRecipeYieldAdjustmentsText(const CRecipe& recipe);

// The recipe's information block, one rule for the printed section and the
// exported text: the common name, user code, supplier and product only when
// the recipe has them, the servings and weight lines, the cost line when
// costs are shown, each yield adjustment.
std::vector<std::string> GetRecipeInfoLines(CRecipe& recipe, bool showCost);

class CExportIngredientRecipeReport
{
public:
    // The settings are the defaults when null; the item is borrowed.
    CExportIngredientRecipeReport(CBaseFoodInterface& item, const CPreferences* preferences);
    virtual ~CExportIngredientRecipeReport() = default;

    // The connection the groups and HACCP texts read through; without one
    // they open the program's own.
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }

    std::string GetIngredientInfoText() const;
    // Empty for an item that is not a recipe; else the recipe's name and
    // its information lines (GetRecipeInfoLines).
    std::string GetRecipeInfoText() const;
    // One line per nutrient of the list: name, value, unit.
    std::string GetNutrientsText(const std::vector<int>& nutrientKeys, char separator) const;
    std::string GetPreparationMethodText() const;
    std::string GetNotesText() const;
    // The foodlist (32) and recipe items (33) sections: the caption line of
    // the section's columns, then the rows of its report control. The
    // section passes both: the report framework that holds the sections
    // builds on this library, not the other way round.
    std::string GetFoodlistText(const std::string& captionLine, CXTPReportControl* control,
                                char separator) const;
    std::string GetRecipeItemsText(const std::string& captionLine, CXTPReportControl* control,
                                   char separator) const;
    // Empty with neither part shown.
    std::string GetYieldsMeasuresCostsText(bool showYields, bool showCosts) const;
    std::string GetGroupsText() const;
    std::string GetHACCPText() const;
    std::string GetAuditText() const;
    std::string GetIngredientStatementText() const;
    virtual std::string GetAllergenStatementText() const;
    std::string GetNutrientContentClaimsSectionText() const;
    // Each ingredient of the recipe's English statement with its indent,
    // name, the separator and its share of the recipe's weight in percent
    // with six decimals; the title alone for an item without items.
    std::string GetIngredientsByPercentWeightText(char separator) const;
    // The thirteen exchange groups.
    std::string GetExchangesText(char separator) const;

protected:
    std::string Number(double value) const;
    const CPreferences& Settings() const;

    CBaseFoodInterface& m_item;
    const CPreferences* m_preferences;
    _ConnectionPtr m_connection;
};

class CExportIngredientReport : public CExportIngredientRecipeReport
{
public:
    using CExportIngredientRecipeReport::CExportIngredientRecipeReport;
};

class CExportRecipeReport : public CExportIngredientRecipeReport
{
public:
    using CExportIngredientRecipeReport::CExportIngredientRecipeReport;
};

class CExportPersonReport
{
public:
    CExportPersonReport(CPerson& person, const CPreferences* preferences);
    virtual ~CExportPersonReport() = default;

    std::string GetPersonalText(char separator) const;
    std::string GetClientText(char separator) const;
    std::string GetMedicalText(char separator) const;
    std::string GetWeightGainLossText(char separator) const;
    std::string GetNotesText() const;
    std::string GetAuditText() const;
    std::string GetGroupsText(char separator) const;
    // The diet (5), exercises (6) and clinical (7) sections: the caption line
    // of the section's columns, then the rows of its report control.
    std::string GetDietText(const std::string& captionLine, CXTPReportControl* control, char separator) const;
    std::string GetExercisesText(const std::string& captionLine, CXTPReportControl* control,
                                 char separator) const;
    std::string GetClinicalText(const std::string& captionLine, CXTPReportControl* control,
                                char separator) const;
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }

private:
    std::string Number(double value) const;
    const CPreferences& Settings() const;

    CPerson& m_person;
    const CPreferences* m_preferences;
    _ConnectionPtr m_connection;
};
