#pragma once
// A person's recommendations on their own: the nutrients to view with the
// recommended amount of each, laid out in side-by-side groups as the
// multi-column report lays them out, in that report's window. The option
// pane above it sets only the number of groups: the person's report has no
// serving columns and its one recommendation column is always shown.

#include "platform/mfc/CmdTarget.h"
#include "reports/lists/MultiColumnReport.h"

#include <string>

class CPersonDoc;

namespace items {
constexpr int ID_REPORT_PERSON_RECOMMENDATIONS = 10063;
constexpr int IDS_RECOMMENDATIONS_TITLE = 58483;
} // namespace items

class CRecommendationsReportView : public CMultiColumnReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecommendationsReportView)
public:
    CRecommendationsReportView() = default;
    CMultiColumnReportHandler* GetMultiColumnHandler() override { return &m_handler; }
    CRecommendationsReportHandler& GetRecommendationsHandler() { return m_handler; }
    int GetReportSectionId() const override { return kPersonRecommendationsSection; }
    // "Recommendations: " and the person's name.
    void UpdateFrameTitle(mfc::CView* view) override;
    // The captions and the rows, without the title the exported section has.
    std::string GetReportText(char separator) override;

private:
    CRecommendationsReportHandler m_handler;
};

// Opens the recommendations of the active person (command 10063), or brings
// them forward.
class CRecommendationsReportCommands : public mfc::CCmdTarget
{
public:
    CRecommendationsReportCommands();
    static CRecommendationsReportView* OpenRecommendations(CPersonDoc& document);
};
