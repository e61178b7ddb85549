#include "platform/mfc/DocView.h"

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/FrameClosing.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/WinApp.h"

#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <memory>

namespace mfc {

KORVANA_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
KORVANA_IMPLEMENT_DYNAMIC(CView, CCmdTarget)
KORVANA_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

// ---- CDocument ---------------------------------------------------------------

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CView* view : m_viewList) {
        view->m_pDocument = nullptr;
    }
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    const std::vector<CView*> views = m_viewList;
    m_viewList.clear();
    for (CView* view : views) {
        view->m_pDocument = nullptr;
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
            frame->setProperty(kClosedForDocumentProperty, true);
            frame->hide();
            frame->deleteLater();
        }
    }
    DeleteContents();
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->RemoveDocument(this);
        m_pDocTemplate = nullptr;
    }
    if (m_bAutoDelete) {
        delete this;
    } else {
        m_bClosing = false;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CView* view : m_viewList) {
        if (view->GetParentFrame() != frame) {
            return true; // another frame still shows the document
        }
    }
    return SaveModified();
}

void CDocument::SetPathName(const std::string& path, bool)
{
    m_strPathName = path;
    const std::size_t slash = path.find_last_of("/\\");
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject)
{
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, hintObject);
        }
    }
}

void CDocument::AddView(CView* view)
{
    if (view == nullptr || view->m_pDocument == this) {
        return;
    }
    if (view->m_pDocument != nullptr) {
        view->m_pDocument->RemoveView(view);
    }
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    const auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end()) {
        return;
    }
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    if (m_viewList.empty() && m_bAutoDelete && !m_bClosing) {
        OnCloseDocument();
    }
}

// ---- CView -------------------------------------------------------------------

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveView(this);
    }
}

CFrameWnd* CView::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) {
            return frame;
        }
    }
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, long, CObject*)
{
    update();
}

void CView::OnActivateView(bool, CView*, CView*) {}

void CView::OnDraw(QPainter*) {}

bool CView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

bool CView::DoPreparePrinting(CPrintInfo* info)
{
    if (info == nullptr) {
        return false;
    }
    if (info->m_bPreview) {
        return true;
    }
    if (!info->m_pPD) {
        info->m_pPD = std::make_unique<CPrintDialog>(false);
    }
    CPrintDialog& dialog = *info->m_pPD;
    dialog.m_pd.nMinPage = info->m_nMinPage;
    dialog.m_pd.nMaxPage = info->m_nMaxPage;
    if (dialog.DoModal(info->m_pPrinter) != IDOK) {
        return false;
    }
    if (dialog.PrintRange()) {
        info->m_nFromPage = dialog.GetFromPage();
        info->m_nToPage = dialog.GetToPage();
    } else {
        info->m_nFromPage = info->m_nMinPage;
        info->m_nToPage = info->m_nMaxPage;
    }
    return true;
}

void CView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    UseAppPrinter(printer);
    if (m_pDocument != nullptr) {
        printer.setDocName(QString::fromStdString(m_pDocument->GetTitle()));
    }
    CPrintInfo info;
    PrintView(this, &printer, info);
}

void CView::OnBeginPrinting(QPainter*, CPrintInfo*) {}

void CView::OnPrepareDC(QPainter*, CPrintInfo* info)
{
    // Without a page count of its own a view prints one page.
    if (info != nullptr && info->m_nMaxPage == 65535 && info->m_nCurPage > 1) {
        info->m_bContinuePrinting = false;
    }
}

void CView::OnPrint(QPainter* painter, CPrintInfo*)
{
    OnDraw(painter);
}

void CView::OnEndPrinting(QPainter*, CPrintInfo*) {}

void CView::OnEndPrintPreview(QPainter* painter, CPrintInfo* info)
{
    OnEndPrinting(painter, info);
}

bool CView::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    if (DispatchOwnMaps(id, kind, ui)) {
        return true;
    }
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, kind, ui);
}

void CView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDraw(&painter);
}

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

CPrintInfo::CPrintInfo(const CPrintInfo& other)
{
    *this = other;
}

CPrintInfo& CPrintInfo::operator=(const CPrintInfo& other)
{
    if (this == &other) {
        return *this;
    }
    m_bPreview = other.m_bPreview;
    m_bContinuePrinting = other.m_bContinuePrinting;
    m_nCurPage = other.m_nCurPage;
    m_nFromPage = other.m_nFromPage;
    m_nToPage = other.m_nToPage;
    m_nMinPage = other.m_nMinPage;
    m_nMaxPage = other.m_nMaxPage;
    m_nNumPreviewPages = other.m_nNumPreviewPages;
    m_rectDraw = other.m_rectDraw;
    m_pPrinter = other.m_pPrinter;
    m_pPD = other.m_pPD ? other.m_pPD->Clone() : nullptr;
    return *this;
}

bool PrintView(CView* view, QPrinter* printer, CPrintInfo& info)
{
    info.m_pPrinter = printer;
    if (view == nullptr || printer == nullptr) {
        return false;
    }
    // What is printed is what is stored, or the user was told the window is
    // behind it (a preview caught up once, before its first pass).
    if (CDocument* document = view->GetDocument();
        document != nullptr && !info.m_bPreview && !document->CatchUpForOutput("Print", view)) {
        return false;
    }
    if (!view->OnPreparePrinting(&info)) {
        return false;
    }
    // A PDF file is written beside the one it replaces: a job that cannot
    // write it says so, and one that stops halfway leaves the old file.
    std::unique_ptr<CPrintFile> file;
    if (!info.m_bPreview) {
        file = std::make_unique<CPrintFile>(*printer);
        if (!file->IsReady()) {
            return file->ReportError(view);
        }
    }
    QPainter painter;
    if (!painter.begin(printer)) {
        if (file) {
            file->ReportError(view);
        }
        return false;
    }
    view->OnBeginPrinting(&painter, &info);
    for (info.m_nCurPage = info.m_nFromPage; info.m_nCurPage <= std::min(info.m_nToPage, info.m_nMaxPage);
         ++info.m_nCurPage) {
        info.m_bContinuePrinting = true;
        info.m_rectDraw = printer->pageLayout().paintRectPixels(printer->resolution());
        info.m_rectDraw.moveTo(0, 0);
        view->OnPrepareDC(&painter, &info);
        if (!info.m_bContinuePrinting) {
            break;
        }
        if (info.m_nCurPage != info.m_nFromPage) {
            printer->newPage();
        }
        view->OnPrint(&painter, &info);
    }
    if (info.m_bPreview) {
        view->OnEndPrintPreview(&painter, &info);
    } else {
        view->OnEndPrinting(&painter, &info);
    }
    const bool ended = painter.end();
    if (file && !file->Commit(ended)) {
        return file->ReportError(view);
    }
    return true;
}

// ---- CDocTemplate ------------------------------------------------------------

CDocTemplate::CDocTemplate(int resourceId, const std::string& docString, const CRuntimeClass* documentClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = docString.find('\n', start);
        m_docStrings.push_back(
            docString.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

CDocTemplate::~CDocTemplate()
{
    const std::vector<CDocument*> documents = m_documents;
    for (CDocument* document : documents) {
        document->m_pDocTemplate = nullptr;
    }
}

bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    const auto i = static_cast<std::size_t>(index);
    out = i < m_docStrings.size() ? m_docStrings[i] : std::string();
    return !out.empty();
}

bool CDocTemplate::MatchesExtension(const std::string& path) const
{
    std::string extension;
    if (!GetDocString(extension, filterExt) || path.size() < extension.size()) {
        return false;
    }
    const std::string tail = path.substr(path.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(object);
    if (document == nullptr) {
        delete object;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    CObject* object = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CMDIChildWnd*>(object);
    if (frame == nullptr) {
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible)
{
    if (frame == nullptr) {
        return;
    }
    if (document != nullptr) {
        for (CView* view : document->GetViews()) {
            if (view->GetParentFrame() == frame) {
                view->OnInitialUpdate();
            }
        }
    }
    if (makeVisible) {
        frame->ActivateFrame(true);
        // The view hears that its window is in front once the window is whole.
        // The window may have come forward while the view was still building
        // it (restoring its placement shows it, before the view's panes and
        // fields exist), and the view could then give the keyboard to none of
        // them; the window system does not tell it again.
        if (CView* view = frame->GetActiveView()) {
            view->OnActivateView(true, view, view);
        }
    }
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (document == nullptr) {
        return nullptr;
    }
    // The document stays alive while its first frame is torn down on failure.
    document->m_bAutoDelete = false;
    CMDIChildWnd* frame = CreateNewFrame(document);
    bool ok = frame != nullptr;
    if (ok) {
        if (path.empty()) {
            std::string name;
            if (!GetDocString(name, docName)) {
                name = "Untitled";
            }
            document->SetTitle(name + std::to_string(++m_nUntitledCount));
            ok = document->OnNewDocument();
        } else {
            ok = document->OnOpenDocument(path);
            if (ok) {
                document->SetPathName(path);
            }
        }
    }
    if (!ok) {
        delete frame;
        RemoveDocument(document);
        delete document;
        return nullptr;
    }
    document->m_bAutoDelete = true;
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    if (document != nullptr && document->m_pDocTemplate != this) {
        m_documents.push_back(document);
        document->m_pDocTemplate = this;
    }
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    const auto it = std::find(m_documents.begin(), m_documents.end(), document);
    if (it != m_documents.end()) {
        m_documents.erase(it);
        document->m_pDocTemplate = nullptr;
    }
}

} // namespace mfc
