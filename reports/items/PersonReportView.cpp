#include "reports/items/PersonReportView.h"

#include "app/ItemDocuments.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReportForm.h"

KORVANA_IMPLEMENT_DYNCREATE(CPersonReportView, CDocumentReportControlView)

namespace {
constexpr int kPersonTablesHint = 1 | 2 | 4;
} // namespace

CPersonReportView::CPersonReportView() : CDocumentReportControlView(-1, 0)
{
    m_handler.SetPrintView(this);
}

QWidget* CPersonReportView::GetFormView()
{
    return m_form;
}

void CPersonReportView::SetFormView(CPersonReportFormView* form)
{
    m_form = form;
    if (m_form != nullptr)
        m_form->SetSectionRunner([this](int sectionId) { ShowSection(sectionId); });
}

void CPersonReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    m_handler.GetPersonDocumentHandler().SetDocument(GetDocument());
    m_handler.GetSectionList().SetOwnerControl(GetReportControl());
    CDocumentReportControlView::OnInitialUpdate();
    if (m_form != nullptr)
        m_form->OnInitialUpdate(m_handler.GetPerson());
    else
        ShowSection(kPersonDietSection);
    UpdateFrameTitle(this);
}

void CPersonReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    CDocumentReportControlView::OnUpdate(sender, hint, hintObject);
    if (m_form != nullptr)
        m_form->RefreshPersonInfo(m_handler.GetPerson());
    // The tables: bit 1 the diet, 2 the exercises, 4 the clinical entries.
    m_handler.GetSectionList().RefreshSections(hint == 0 ? kPersonTablesHint
                                                         : static_cast<std::uint32_t>(hint));
    UpdateFrameTitle(this);
}

void CPersonReportView::ShowSection(int sectionId)
{
    CReportSectionList& sections = m_handler.GetSectionList();
    auto* section =
        dynamic_cast<CReportControlSection*>(sections.CreateSectionControls(sectionId, m_handler, this));
    CReportControl* control = section != nullptr ? section->GetReportControl() : nullptr;
    if (section != nullptr && control != nullptr)
        section->Refresh(kUpdateColumnsHint);
    // Without a table of its own the window keeps its own control.
    AttachReportControl(control);
    sections.SetCurrentSectionId(sectionId);
}

int CPersonReportView::GetShownSection()
{
    return m_handler.GetSectionList().GetCurrentSectionId();
}

bool CPersonReportView::DeleteForCurrentTab()
{
    if (GetShownSection() != kPersonClinicalSection)
        return false;
    return m_handler.DeleteClinicalEntry(GetReportControl());
}

void CPersonReportView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    frame->SetWindowText(document->GetFrameTitle());
}

std::string CPersonReportView::GetReportText(char)
{
    return GetSectionsText(0);
}
