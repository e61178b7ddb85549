#pragma once
// A person's window: one of the person's tables (diet, exercises, clinical
// entries), chosen by the tabs of the pane above it. The same view prints,
// previews and exports the person's report sections.

#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportControlView.h"
#include "reports/items/PersonReport.h"

#include <string>

class CPersonDoc;
class CPersonReportFormView;

namespace items {
constexpr int IDS_PERSON_REPORT_TITLE = 51446;
constexpr int IDR_PERSON_REPORT = 132;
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

// The frame of a person's window: the top pane with the tabs and the
// person's figures over the view.
class CPersonReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CPersonReportChildFrame)
public:
    CPersonReportChildFrame();
    CReportControlView* GetDockedView() override { return m_view; }
    void CreatePanes() override;
    // The form in pane 13121, joined to the frame's view; false without one.
    bool FillPane(CXTPDockingPane* pane) override;
    // The view is ready: the pane is shown and filled for it.
    void ShowForm(CPersonReportView* view);

private:
    CPersonReportView* m_view = nullptr;
};

// Opens the person's window on a person document, or brings it forward.
// No menu of this program opens persons; the window serves the person
// documents other parts make.
CPersonReportView* OpenPersonReport(CPersonDoc& document);
