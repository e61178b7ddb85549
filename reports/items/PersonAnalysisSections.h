#pragma once
// The person report's analysis sections that are tables of the multi-column
// report: the person's recommendations (8) and the person's diet against
// them in side-by-side groups (14). They print and export what the
// stand-alone windows show.

#include "reports/framework/ReportSection.h"
#include "reports/lists/MultiColumnReport.h"

#include <string>

// What both share: selected when the preferences select the id for persons,
// the column header shown and printed, pages broken between groups.
class CPersonMultiColumnKindReportSection : public CReportControlSection
{
public:
    CPersonMultiColumnKindReportSection(CDocumentReportHandler* handler, int id, std::string title);
    CReportControlHandler* GetReportHandler() override { return &GetMultiColumnHandler(); }
    virtual CMultiColumnReportHandler& GetMultiColumnHandler() = 0;
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

private:
    // The handler reads the person of the report's document.
    void AttachDocument();
};

class CPersonRecommendationsReportSection : public CPersonMultiColumnKindReportSection
{
public:
    explicit CPersonRecommendationsReportSection(CDocumentReportHandler* handler);
    CMultiColumnReportHandler& GetMultiColumnHandler() override { return m_recommendations; }

private:
    CRecommendationsReportHandler m_recommendations;
};

class CPersonMultiColumnReportSection : public CPersonMultiColumnKindReportSection
{
public:
    explicit CPersonMultiColumnReportSection(CDocumentReportHandler* handler);
    CMultiColumnReportHandler& GetMultiColumnHandler() override { return m_multiColumn; }

private:
    CPersonMultiColumnReportHandler m_multiColumn;
};
