#include "app/DocPropertySheetView.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

KORVANA_IMPLEMENT_DYNAMIC(CDocPropertySheetView, CUlvoFormView)

CDocPropertySheetView::CDocPropertySheetView(int titleFormatId)
    : CUlvoFormView(IDD_DOC_PROPERTY_SHEET_VIEW), CUlvoView(titleFormatId, true),
      m_placeholder(new QWidget(this)), m_save(new QPushButton(QStringLiteral("&Save"), this)),
      m_saveAs(new QPushButton(QStringLiteral("Save &As"), this)),
      m_print(new QPushButton(QStringLiteral("&Print"), this))
{
    KORVANA_SET_ID(m_placeholder, IDC_SHEET_PLACEHOLDER);
    m_placeholder->hide();
    KORVANA_SET_ID(m_save, IDC_SHEET_SAVE);
    KORVANA_SET_ID(m_saveAs, IDC_SHEET_SAVE_AS);
    KORVANA_SET_ID(m_print, IDC_SHEET_PRINT);
    auto* exportButton = new QPushButton(QStringLiteral("E&xport"), this);
    KORVANA_SET_ID(exportButton, IDC_SHEET_EXPORT);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    KORVANA_SET_ID(close, IDC_SHEET_CLOSE);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_save, m_saveAs, m_print, exportButton, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
        // Each button sends its id as a command to the view (and its document).
        const int id = mfc::GetDlgCtrlID(button);
        connect(button, &QPushButton::clicked, this, [this, id]() { mfc::RouteCommand(this, id); });
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_placeholder, 1);
    layout->addLayout(buttons);

    BeginMessageMap();
    OnCommand(IDC_SHEET_SAVE, [this]() { OnSave(); });
    OnCommand(IDC_SHEET_SAVE_AS, [this]() { OnSaveAs(); });
    OnCommand(IDC_SHEET_PRINT, [this]() { OnPrintSheet(); });
    OnCommand(ID_FILE_PRINT, [this]() { OnPrintSheet(); });
    OnCommand(IDC_SHEET_CLOSE, [this]() { OnCloseFrame(); });
}

CDocPropertySheetView::~CDocPropertySheetView() = default;

void CDocPropertySheetView::OnInitialUpdate()
{
    CUlvoFormView::OnInitialUpdate();
    SetParentFrame(GetParentFrame());
    m_save->setEnabled(false);
}

void CDocPropertySheetView::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    CUlvoFormView::OnActivateView(activate, activateView, deactiveView);
    if (activate && GetDocument() != nullptr) {
        if (IUlvoViewApplication* app = GetViewApplication()) {
            app->OnDocumentActivated(GetDocument());
        }
    }
}

void CDocPropertySheetView::UpdateSaveButton()
{
    m_save->setEnabled(GetDocument() != nullptr && GetDocument()->IsModified());
}

void CDocPropertySheetView::UpdateButtons(bool enable)
{
    mfc::CDocument* document = GetDocument();
    const auto* item = dynamic_cast<const IUlvoItemDocument*>(document);
    const bool locked = item != nullptr && item->IsLockedByOtherUser();
    m_save->setEnabled(document != nullptr && document->IsModified() && enable && !locked);
    m_saveAs->setEnabled(enable);
    m_print->setEnabled(enable);
}

void CDocPropertySheetView::OnSave()
{
    mfc::CDocument* document = GetDocument();
    if (document == nullptr || !CanSave()) {
        return;
    }
    document->OnCmdMsg(ID_FILE_SAVE, mfc::CmdMsg::Execute, nullptr);
    UpdateSaveButton();
    AfterSave();
}

void CDocPropertySheetView::OnSaveAs()
{
    mfc::CDocument* document = GetDocument();
    if (document == nullptr || !CanSave()) {
        return;
    }
    document->OnCmdMsg(ID_FILE_SAVE_AS, mfc::CmdMsg::Execute, nullptr);
    UpdateSaveButton();
}

void CDocPropertySheetView::OnPrintSheet()
{
    // The sheet prints what is stored, or the user was told it is behind.
    if (CanSave() && (GetDocument() == nullptr || GetDocument()->CatchUpForOutput("Print", this))) {
        PrintSheet();
    }
}

void CDocPropertySheetView::OnCloseFrame()
{
    if (mfc::CFrameWnd* frame = GetParentFrame()) {
        frame->GetFrameWidget()->close();
    }
}

bool CDocPropertySheetView::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && GetParentFrame() != nullptr &&
        watched == GetParentFrame()->GetFrameWidget()) {
        SaveFramePlacement(this);
    }
    return mfc::CView::eventFilter(watched, event);
}

void CDocPropertySheetView::resizeEvent(QResizeEvent* event)
{
    CUlvoFormView::resizeEvent(event);
    SaveFramePlacement(this);
}
