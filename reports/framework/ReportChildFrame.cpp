/*
 * Hosts a report view inside a QMainWindow of its own, so that docking panes can sit beside it.
 * LoadFrame builds that site and the pane manager and then lets the derived frame create its
 * panes; a pane's window is attached through FillPane when the pane is shown. The commands and the
 * saving of the placement go through GetDockedView and do nothing in a frame that names no view.
 */
#include "reports/framework/ReportChildFrame.h"

#include "platform/mfc/DocView.h"
#include "reports/framework/ReportControlView.h"
#include "resources/resource.h"

#include <QMainWindow>

KORVANA_IMPLEMENT_DYNAMIC(CReportChildFrame, CChildFrame)

namespace {

// The toolkit's theme of report panes.
constexpr int kReportPaneTheme = 6;

} // namespace

CReportChildFrame::CReportChildFrame()
{
    BeginMessageMap();
    const auto enabled = [](mfc::CCmdUI* ui) { ui->Enable(true); };
    OnCommand(ID_REPORT_EXPAND_ALL, [this] {
        if (CReportControlView* view = GetDockedView()) {
            for (int i = 0; i < 3; ++i)
                view->GetReportControl()->ExpandAll();
        }
    });
    OnUpdateCommandUI(ID_REPORT_EXPAND_ALL, enabled);
    OnCommand(ID_REPORT_COLLAPSE_ALL, [this] {
        if (CReportControlView* view = GetDockedView())
            view->GetReportControl()->CollapseAll();
    });
    OnUpdateCommandUI(ID_REPORT_COLLAPSE_ALL, enabled);
}

CReportChildFrame::~CReportChildFrame()
{
    // The panes go before their site.
    m_panes.reset();
}

bool CReportChildFrame::LoadFrame(int resourceId, mfc::CCreateContext* context)
{
    if (!CChildFrame::LoadFrame(resourceId, context))
        return false;
    QWidget* view = widget();
    m_site = new QMainWindow;
    m_site->setObjectName(QStringLiteral("ReportPaneSite"));
    if (view != nullptr) {
        // The view leaves the frame first: a Qt widget has one parent, and the site becomes the
        // view's parent on the next line.
        setWidget(nullptr);
        m_site->setCentralWidget(view);
    }
    setWidget(m_site);
    m_panes = std::make_unique<CXTPDockingPaneManager>(m_site);
    m_panes->SetNotifyHandler([this](toolkit::XTPDockingPaneAction action, CXTPDockingPane* pane) -> long {
        // Showing is the one action answered here. A pane that has its window already is not
        // filled again; 0 tells that nothing was attached.
        if (action != toolkit::xtpPaneShowWindow || pane == nullptr)
            return 0;
        return pane->GetChild() != nullptr || FillPane(pane) ? 1 : 0;
    });
    CreatePanes();
    m_panes->SetTheme(kReportPaneTheme);
    return true;
}

void CReportChildFrame::PutPanesAway()
{
    if (!m_panes)
        return;
    for (int i = 0; i < m_panes->GetPaneCount(); ++i) {
        CXTPDockingPane* pane = m_panes->GetPaneAt(i);
        // The usual options forbid closing, so the preview options go first. BringPanesBack works
        // the other way round: it shows the pane, then locks it.
        pane->SetOptions(GetPreviewPaneOptions());
        if (!pane->IsClosed())
            m_panes->ClosePane(pane);
    }
}

void CReportChildFrame::BringPanesBack()
{
    if (!m_panes)
        return;
    for (int i = 0; i < m_panes->GetPaneCount(); ++i) {
        CXTPDockingPane* pane = m_panes->GetPaneAt(i);
        if (pane->IsClosed())
            m_panes->ShowPane(pane);
        pane->SetOptions(GetPaneOptions(0));
    }
}

void CReportChildFrame::SaveDockedPlacement()
{
    if (CReportControlView* view = GetDockedView())
        view->SaveFramePlacement(view);
}

void CReportChildFrame::moveEvent(QMoveEvent* event)
{
    CChildFrame::moveEvent(event);
    SaveDockedPlacement();
}

void CReportChildFrame::resizeEvent(QResizeEvent* event)
{
    CChildFrame::resizeEvent(event);
    SaveDockedPlacement();
}
