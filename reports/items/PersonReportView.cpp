#include "reports/items/PersonReportView.h"

#include "app/ItemDocuments.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/DockingPanes.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReportForm.h"

KORVANA_IMPLEMENT_DYNCREATE(CPersonReportView, CDocumentReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonReportChildFrame, CReportChildFrame)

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
    if (auto* frame = dynamic_cast<CPersonReportChildFrame*>(GetParentFrame()))
        frame->ShowForm(this);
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

// ---------------------------------------------------------------- frame

CPersonReportChildFrame::CPersonReportChildFrame()
{
    // Wide enough for the pane's search row beside the person's figures.
    setMinimumSize(780, 420);
}

void CPersonReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(items::IDD_PERSON_REPORT_FORM, 130, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
}

void CPersonReportChildFrame::ShowForm(CPersonReportView* view)
{
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(items::IDD_PERSON_REPORT_FORM);
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

bool CPersonReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (pane->GetID() != items::IDD_PERSON_REPORT_FORM)
        return true;
    if (m_view == nullptr)
        m_view = dynamic_cast<CPersonReportView*>(GetActiveView());
    if (m_view == nullptr)
        return false;
    auto* form = new CPersonReportFormView;
    pane->SetOptions(GetPaneOptions(0));
    m_view->SetFormView(form);
    pane->Attach(form);
    // A pane filled after the view's start-up gets its tabs and figures here.
    form->OnInitialUpdate(m_view->GetPersonReportHandler().GetPerson());
    return true;
}

// ---------------------------------------------------------------- opening

namespace {

mfc::CDocTemplate& PersonReportTemplate()
{
    static mfc::CMultiDocTemplate person(
        items::IDR_PERSON_REPORT, "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), KORVANA_RUNTIME_CLASS(CPersonReportChildFrame),
        KORVANA_RUNTIME_CLASS(CPersonReportView));
    return person;
}

} // namespace

CPersonReportView* OpenPersonReport(CPersonDoc& document)
{
    const auto find = [&document]() -> CPersonReportView* {
        for (mfc::CView* view : document.GetViews()) {
            if (auto* found = dynamic_cast<CPersonReportView*>(view))
                return found;
        }
        return nullptr;
    };
    if (CPersonReportView* open = find()) {
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(open->GetParentFrame()))
            frame->ActivateFrame(true);
        return open;
    }
    mfc::CDocTemplate& person = PersonReportTemplate();
    mfc::CMDIChildWnd* frame = person.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    person.InitialUpdateFrame(frame, &document, true);
    return find();
}
