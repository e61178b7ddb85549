#pragma once
// A recipe's document report: the window shows the recipe's items; its
// print, preview, PDF and text export are the sections the preferences
// select, of which it makes the recipe's information (31), its items (32),
// its nutrients (34) and its spreadsheets (47, plain, and 48, rounded as
// the label rounds).

#include "reports/analysis/RecipeSections.h"
#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/framework/ReportTreeState.h"
#include "resources/resource.h"

#include <QPointer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CRecipe;
class CRecipeReportFormView;
class CUlvoApp;

constexpr int kRecipeSpreadsheetSection = 47;
constexpr int kRecipeLabelRoundedSpreadsheetSection = 48;

class CRecipeReportHandler : public CRecipeItemsReportHandler
{
public:
    CReportSection* CreateSection(int sectionId) override;
    CReportControl* CreateReportControl(int sectionId) override;
};

// 47 and 48: the recipe's spreadsheet as a section of its report.
class CRecipeSpreadsheetReportSection : public CSpreadsheetReportSection
{
public:
    CRecipeSpreadsheetReportSection(CDocumentReportHandler* handler, bool labelRounded);
    CSpreadsheetReportHandler& GetSpreadsheetReportHandler() override { return m_spreadsheet; }
    CRecipeSpreadsheetReportHandler& GetSpreadsheetHandler() { return m_spreadsheet; }

private:
    CRecipeSpreadsheetReportHandler m_spreadsheet;
};

// Widens the columns that are too narrow for their caption or cells.
void FitColumnsToTexts(CXTPReportControl& control);

// The recipe's window: the item rows with their commands, as the items
// report has them, over the handler that makes every section this report
// prints and exports.
class CRecipeReportView : public CRecipeItemsReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeReportView)
public:
    CRecipeReportView();
    // The frame's panes shown once the view has its document.
    void OnInitialUpdate() override;
    // The recipe's losses worked out again, then the form, the notes and
    // the panes follow the recipe.
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;
    // Without a selected section: the message, then the preferences' report
    // page.
    bool PrintPreview() override;
    QWidget* GetFormView() override;
    const CLongVector* GetSelectedSectionIds() override { return &m_printedSectionIds; }
    // "Recipe: %1": the caption format of the recipe's window, which the
    // recipe document's frame title follows.
    int GetTitleTextId() override { return IDS_RECIPE_REPORT_TITLE; }
    // F1 in the recipe window: the recipe window's topic.
    int GetHelpContextId() const override { return IDD_RECIPE_REPORT_FORM; }
    void SetFormView(CRecipeReportFormView* form) { m_form = form; }
    // What the form's "Search For:" box holds: the quick-search keys search
    // for it from the item list too.
    std::string GetSearchText() override;
    CRecipeReportFormView* GetRecipeFormView() const { return m_form; }

    // The statement reports of a recipe (the caller's; the document's own
    // comes back afterwards). The prints offer only their sections and
    // leave the preferences' print selection as it was; toPdf prints to a
    // PDF file the user names instead of the printer.
    bool PrintAllergenStatementReport(const CRecipe& recipe, bool toPdf = false);
    std::string GetAllergenStatementReportText(const CRecipe& recipe);
    // The recipe's items with statement names, its ingredients by percent
    // weight and its ingredient statement, as the preferences include them.
    bool PrintIngredientStatementReport(const CRecipe& recipe, bool toPdf = false);
    std::string GetIngredientStatementReportText(const CRecipe& recipe);

private:
    // Runs the work with the document's recipe holding the given recipe.
    void WithRecipe(const CRecipe& recipe, const std::function<void()>& work);
    bool PrintStatementSections(const CLongVector& ids, bool toPdf);
    // The section of the id, made (with its control) when it is not there.
    CReportSection* StatementSection(int id);
    void ExportAnalysisCommand();

    CLongVector m_printedSectionIds;
    CRecipeReportFormView* m_form = nullptr;
};

// Recipes open in this report, in the recipe window's frame.
void InstallRecipeReport(CUlvoApp& application);
