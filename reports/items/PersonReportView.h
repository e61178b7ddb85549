#pragma once
// A person's window: one of the person's tables (diet, exercises, clinical
// entries), chosen by the tabs of the pane above it. The same view prints,
// previews and exports the person's report sections.

#include "reports/framework/ReportControlView.h"
#include "reports/items/PersonReport.h"

#include <string>

class CPersonReportFormView;

namespace items {
constexpr int IDS_PERSON_REPORT_TITLE = 51446;
} // namespace items

class CPersonReportView : public CDocumentReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CPersonReportView)
public:
    CPersonReportView();
    int GetDocumentType() const override { return 3; }
    CDocumentReportHandler* GetDocumentReportHandler() override { return &m_handler; }
    CPersonReportHandler& GetPersonReportHandler() { return m_handler; }
    QWidget* GetFormView() override;
    // The pane above; its tabs show the tables of this view.
    void SetFormView(CPersonReportFormView* form);
    int GetTitleTextId() override { return items::IDS_PERSON_REPORT_TITLE; }

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;

    // Section 5, 6 or 7's table becomes the window's; a section without a
    // table leaves the window's own (empty) one.
    void ShowSection(int sectionId);
    int GetShownSection();
    // Delete on the shown table: on Clinical the selected entry after asking.
    bool DeleteForCurrentTab();

private:
    CPersonReportHandler m_handler;
    CPersonReportFormView* m_form = nullptr;
};
