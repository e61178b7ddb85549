#pragma once
// The recipe report's sections that print a stand-alone analysis report of
// the recipe: Multi-Column (49) and Single Nutrient (50). The reports that
// own those analyses live in folders above this one; each lends its recipe
// handler to the section by installing a maker for the section's id, so the
// recipe report offers the section as soon as the analysis is there.

#include "reports/framework/ReportSection.h"
#include "reports/lists/MultiColumnReport.h"

#include <functional>
#include <memory>
#include <string>

// kRecipeMultiColumnSection (49) is the multi-column report's own.
constexpr int kRecipeSingleNutrientSection = 50;

// What an analysis report lends a section of the recipe report.
struct SRecipeAnalysisSectionParts
{
    // The recipe handler of the analysis; it reaches the recipe through the
    // document it is attached with.
    std::unique_ptr<CReportControlHandler> handler;
    // The section's text export ("titled report text"), cells separated by
    // the separator; none: the section exports nothing.
    std::function<std::string(char separator)> exportText;
    // Run when a print or export run begins, after the handler is attached
    // to the section's control (binding a printer, choosing the nutrient).
    std::function<void(CReportControlSection& section)> beginPrinting;
};

struct SRecipeAnalysisSectionMaker
{
    std::function<SRecipeAnalysisSectionParts()> makeParts;
    // The section's control; none: a plain report control.
    std::function<CReportControl*()> makeControl;
};

// Installs the maker of the section of the id (49 or 50); an empty maker
// takes the section away. Answers the previous maker.
SRecipeAnalysisSectionMaker SetRecipeAnalysisSectionMaker(int sectionId, SRecipeAnalysisSectionMaker maker);
// The section of the id when a maker is installed for it; null otherwise.
CReportSection* CreateRecipeAnalysisSection(CDocumentReportHandler* handler, int sectionId);
// The control of the section of the id; null without a maker.
CReportControl* CreateRecipeAnalysisSectionControl(int sectionId);

class CRecipeAnalysisReportSection : public CReportControlSection
{
public:
    CRecipeAnalysisReportSection(CDocumentReportHandler* handler, int id, SRecipeAnalysisSectionParts parts);
    CReportControlHandler* GetReportHandler() override { return m_parts.handler.get(); }
    // The section's own id among the selected recipe sections.
    bool IsSelected(int) override;
    // Columns sized to the page, the column header shown.
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

private:
    // The handler is given the report's document before its first rebuild.
    void AttachDocument();

    SRecipeAnalysisSectionParts m_parts;
    bool m_attached = false;
};
