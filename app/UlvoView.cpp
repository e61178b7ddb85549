#include "app/UlvoView.h"

#include "app/FramePlacement.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/WinApp.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QKeyEvent>

#include <fstream>

namespace {

const CPreferences* Preferences()
{
    return dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences());
}

std::string ClassName(const mfc::CView* view)
{
    return view != nullptr ? view->GetRuntimeClass()->m_lpszClassName : std::string();
}

QWidget* FrameWidget(mfc::CFrameWnd* frame)
{
    return frame != nullptr ? frame->GetFrameWidget() : nullptr;
}

} // namespace

CUlvoView::CUlvoView(int titleFormatId, bool mainView)
    : m_mainView(mainView ? 1 : 0), m_titleFormatId(titleFormatId)
{
}

CUlvoView::~CUlvoView() = default;

void CUlvoView::UpdateFrameTitle(mfc::CView* view)
{
    std::string title;
    mfc::CDocument* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document != nullptr) {
        title = document->GetTitle();
        if (document->IsModified()) {
            title += " *";
        }
    }
    const std::string text = m_titleFormatId > 0 ? mfc::FormatResourceString(m_titleFormatId, title) : title;
    mfc::CFrameWnd* frame = m_parentFrame != nullptr ? m_parentFrame
                            : view != nullptr        ? view->GetParentFrame()
                                                     : nullptr;
    if (frame != nullptr) {
        frame->SetWindowText(text);
    }
}

std::string CUlvoView::GetDocumentTitle()
{
    if (m_parentFrame == nullptr) {
        return {};
    }
    std::string text = m_parentFrame->GetWindowText();
    if (!text.empty() && text.back() == '*') {
        text.erase(text.size() >= 2 ? text.size() - 2 : 0);
    }
    return text;
}

void CUlvoView::RestoreWindowPlacement(mfc::CView* view)
{
    mfc::CWinApp* app = mfc::AfxGetApp();
    QWidget* frame = FrameWidget(view != nullptr ? view->GetParentFrame() : nullptr);
    if (app != nullptr && frame != nullptr) {
        const std::string text = app->GetProfileString(ClassName(view), "Placement");
        if (!text.empty()) {
            SetPlacementFromText(frame, text);
        }
    }
    m_placementTracked = 1;
}

void CUlvoView::SaveFramePlacement(mfc::CView* view)
{
    if (m_placementTracked == 0) {
        return;
    }
    mfc::CWinApp* app = mfc::AfxGetApp();
    QWidget* frame = FrameWidget(view != nullptr ? view->GetParentFrame() : nullptr);
    if (app != nullptr && frame != nullptr) {
        app->WriteProfileString(ClassName(view), "Placement", GetPlacementText(frame));
    }
}

bool CUlvoView::DoPrintPreview(mfc::CView* view)
{
    SetInPrintPreview(true);
    if (m_previewEndPending != 0) {
        m_previewEndPending = 0;
        EndPrintPreview();
        return true;
    }
    mfc::CPrintInfo info;
    PreparePrintInfo(&info);
    const bool shown = mfc::RunPrintPreview(view, info);
    if (!shown) {
        mfc::AfxMessageBox(mfc::LoadFrameworkString(mfc::AFX_IDP_COMMAND_FAILURE), mfc::MB_ICONERROR);
    }
    // The preview was modal: it is over.
    EndPrintPreview();
    return shown;
}

void CUlvoView::EndPrintPreview()
{
    m_inPrintPreview = 0;
    m_previewClosing = 0;
}

void CUlvoView::SetPrintDocumentTitle(mfc::CDocument* document)
{
    if (document == nullptr) {
        return;
    }
    m_savedDocumentTitle = document->GetTitle();
    const std::string printTitle = m_titleFormatId > 0
                                       ? mfc::FormatResourceString(m_titleFormatId, m_savedDocumentTitle)
                                       : m_savedDocumentTitle;
    document->SetTitle(printTitle);
}

void CUlvoView::RestorePrintDocumentTitle(mfc::CDocument* document)
{
    if (document != nullptr && !m_savedDocumentTitle.empty()) {
        document->SetTitle(m_savedDocumentTitle);
    }
}

void CUlvoView::PreparePrintInfo(mfc::CPrintInfo* info)
{
    if (info == nullptr || m_inPrintPreview != 0) {
        return;
    }
    info->m_nMinPage = 1;
    info->m_nMaxPage = 65535;
    info->m_nFromPage = 1;
    info->m_nToPage = 65535;
}

std::string CUlvoView::FormatCell(const std::string& cell, char separator, bool last)
{
    std::string out = cell.find(separator) != std::string::npos ? "\"" + cell + "\"" : cell;
    out += last ? std::string("\r\n") : std::string(1, separator);
    return out;
}

std::string CUlvoView::BuildExportText()
{
    std::string header;
    std::string footer;
    if (const CPreferences* preferences = Preferences()) {
        if (!preferences->HeaderText.empty()) {
            header = FormatCell(preferences->HeaderText, '\t', true) + "\r\n";
        }
        if (!preferences->FooterText.empty()) {
            footer = "\r\n" + FormatCell(preferences->FooterText, '\t', true);
        }
    }
    return GetDocumentTitle() + "\r\n" + header + GetReportText('\t') + footer;
}

int CUlvoView::AppendExportText(std::string& text, int)
{
    const std::string report = BuildExportText();
    if (!text.empty()) {
        text += "\r\n";
    }
    text += report;
    return 0;
}

bool CUlvoView::ExportReportToFile(const std::string& path)
{
    std::string text;
    AppendExportText(text, 0);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        mfc::AfxMessageBox(mfc::AfxFormatString1("Could not write data to %1.", path), mfc::MB_ICONWARNING);
        return false;
    }
    mfc::AfxMessageBox("Export completed successfully", mfc::MB_ICONINFORMATION);
    return true;
}

bool CUlvoView::ExportReportToClipboard()
{
    std::string text;
    AppendExportText(text, 0);
    if (!mfc::SetClipboardText(text)) {
        mfc::AfxMessageBox(mfc::LoadString(IDS_COPY_TO_CLIPBOARD_FAILED), mfc::MB_ICONWARNING);
        return false;
    }
    return true;
}

// ---- CUlvoFormView -----------------------------------------------------------

KORVANA_IMPLEMENT_DYNAMIC(CUlvoFormView, CView)

CUlvoFormView::CUlvoFormView() : CUlvoDialogHandler(0, 0)
{
    BuildMessageMap();
}

CUlvoFormView::CUlvoFormView(int templateId) : CUlvoDialogHandler(templateId, 0)
{
    BuildMessageMap();
}

CUlvoFormView::~CUlvoFormView()
{
    qApp->removeEventFilter(this);
}

void CUlvoFormView::BuildMessageMap()
{
    BeginMessageMap();
    OnCommand(ID_HELP_CONTEXT, [this]() { ShowHelp(); });
}

void CUlvoFormView::OnInitialUpdate()
{
    LoadAccelerators();
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    mfc::CView::OnInitialUpdate();
}

bool CUlvoFormView::PreTranslateMessage(QKeyEvent* event)
{
    return TranslateAccelerators(this, event);
}

bool CUlvoFormView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && (widget == this || isAncestorOf(widget)) &&
            PreTranslateMessage(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return mfc::CView::eventFilter(watched, event);
}
