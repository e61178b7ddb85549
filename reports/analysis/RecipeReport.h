#pragma once
// A recipe's document report: the window shows the recipe's items; its
// print, preview, PDF and text export are the sections the preferences
// select, of which it makes the recipe's information (31), its items (32),
// its nutrients (34) and its spreadsheets (47, plain, and 48, rounded as
// the label rounds).

#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/RecipeItemsReport.h"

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
class CRecipeSpreadsheetReportSection : public CReportControlSection
{
public:
    CRecipeSpreadsheetReportSection(CDocumentReportHandler* handler, bool labelRounded);
    CReportControlHandler* GetReportHandler() override { return &m_spreadsheet; }
    CRecipeSpreadsheetReportHandler& GetSpreadsheetHandler() { return m_spreadsheet; }
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

private:
    void AttachDocument();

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
};

// Recipes open in this report.
void InstallRecipeReport(CUlvoApp& application);
