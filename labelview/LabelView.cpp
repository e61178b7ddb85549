/*
 * Shows a label page in a scrolling canvas and lets the user select, drag, nudge, print, preview,
 * export and copy the objects on it. The canvas passes mouse and arrow keys to the view, which
 * hit-tests the objects, runs the tracker and writes the new place into the object; the report
 * handler does the mapping, the drawing and the page checks. OnUpdate makes objects again after a
 * change, so the selection is carried over by object type, not by pointer. The derived view's
 * constructor supplies the handler, and OnInitialUpdate must run before the page is painted.
 */
#include "labelview/LabelView.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DisplayText.h"
#include "foundation/util/FileHelpers.h"
#include "labelgen/core/LabelProxy.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelmodel/label/Label.h"
#include "labelview/LabelNutritionFacts.h"
#include "platform/gdi/PrintDC.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/toolkit/MenuMnemonics.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"

#include <QByteArray>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace labelview;

KORVANA_IMPLEMENT_DYNAMIC(CLabelViewBase, CView)
KORVANA_IMPLEMENT_DYNCREATE(CLabelReportView, CLabelViewBase)
KORVANA_IMPLEMENT_DYNCREATE(CLabelProxyView, CLabelViewBase)

namespace {

// An export's failure: its own sentence, then why the file could not be
// written and what became of the old one.
std::string CouldNotWriteText(const std::string& path, const std::string& why)
{
    // With no reason given the message is the one sentence, without a trailing line break.
    return "Could not write data to " + path + "." + (why.empty() ? std::string() : "\n" + why);
}

// A device context drawing onto a widget or picture during its painting.
class CDeviceDC : public gdi::CDC
{
public:
    // The device is opened here and closed in the destructor, so the scope of the object decides
    // when another painter may open on the same device. PaintPage depends on that.
    explicit CDeviceDC(QPaintDevice& device)
    {
        SetDeviceCaps(ScreenCaps());
        BeginDevice(&device);
    }
    ~CDeviceDC() override { EndDevice(); }
};

// Types whose width the user may drag while their height stays as it is. A type in neither this
// list nor the next, such as 5 or the 0 that stands for no selection, gets no resize handles.
bool ResizesSideways(int type)
{
    return type == 1 || type == 3 || type == 4 || type == 8 || type == 9 || type == 11;
}

// Types that resize in both directions. BeginDrag also takes this list as the one whose width to
// height ratio a drag keeps.
bool ResizesFreely(int type)
{
    return type == 2 || type == 6 || type == 7 || type == 10;
}

// A RECT's right and bottom lie one past the last pixel, a QRect's are the last pixel itself. A
// RECT from 10 to 110 becomes a QRect from 10 to 109, and both are 100 wide.
QRect ToQRect(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The way back adds the width to the left edge instead of using right(), which would lose a pixel:
// left 10 and width 100 give 110 again.
RECT ToRECT(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::string Decimals4(double value)
{
    return FormatNumberText(value, 4, false);
}

} // namespace

// The page inside the scroll area: it paints the label page and passes the
// mouse and the arrow keys to the view.
class CLabelCanvas : public QWidget
{
public:
    explicit CLabelCanvas(CLabelViewBase* view) : QWidget(nullptr), m_view(view)
    {
        setObjectName(QStringLiteral("LabelPage"));
        // Strong focus lets the page take the keyboard by Tab as well as by a click, which the
        // arrow keys need.
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking Qt sends move events only while a button is down, and the cursor could
        // not change over the handles of the selected object.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_view->PaintPage(*this, event->rect()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        setFocus();
        if (event->button() == Qt::LeftButton) {
            // The control key counts as it stands at the press; BeginDrag decides then whether the
            // ratio is kept, and pressing or releasing the key later in the drag changes nothing.
            m_dragging = m_view->BeginDrag(event->pos(), (event->modifiers() & Qt::ControlModifier) != 0);
        } else if (event->button() == Qt::RightButton) {
            // The right press selects first, so that the context menu enables its commands for the
            // object under the pointer.
            m_view->SelectAt(event->pos());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // During a drag the moves go to the tracker alone; the cursor keeps the shape it had at
        // the press.
        if (m_dragging) {
            m_view->ContinueDrag(event->pos());
            return;
        }
        CLabelTracker& tracker = m_view->GetTracker();
        if (m_view->GetSelectedObject() != nullptr)
            tracker.SetCursor(this, tracker.HitTest(event->pos()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing another button leaves the drag running. The release point is tracked once more
        // before EndDrag, so the object ends where the pointer was let go even if no move event
        // came for that point.
        if (m_dragging && event->button() == Qt::LeftButton) {
            m_dragging = false;
            m_view->ContinueDrag(event->pos());
            m_view->EndDrag();
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) &&
            m_view->GetSelectedObject() != nullptr) {
            // A key event may stand for several compressed repeats, and its count multiplies the
            // step; the lower limit of 1 makes a press move at least one step.
            m_view->MoveSelectedByKey(key, std::max(1, event->count()),
                                      (event->modifiers() & Qt::ShiftModifier) != 0,
                                      (event->modifiers() & Qt::ControlModifier) != 0);
            // Accepted even when the object could not move, since otherwise the key would go on to
            // the scroll area and scroll the page while an object is selected.
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The menu has the view as its parent, but the pointer here deletes it as soon as it
        // closes, so menus do not pile up until the view goes.
        std::unique_ptr<QMenu> menu(m_view->CreateContextMenu());
        menu->exec(event->globalPos());
    }

private:
    CLabelViewBase* m_view;
    bool m_dragging = false;
};

// ---- CLabelTracker -------------------------------------------------------------

CLabelTracker::CLabelTracker()
{
    m_nStyle = hatchedBorder | resizeOutside;
    m_nHandleSize = 7;
}

// Limits in zoomed device pixels, in the order left, top, right, bottom. They depend on the zoom
// and the printer, so RefreshTrackerBounds must set them again after either changes.
void CLabelTracker::SetBounds(int leftMin, int topMin, int leftMax, int topMax)
{
    m_leftMin = leftMin;
    m_topMin = topMin;
    m_leftMax = leftMax;
    m_topMax = topMax;
}

// Chooses the handles offered to the user. The same two flags are read by AdjustRect, which holds
// the edges of a direction that may not change.
void CLabelTracker::SetResizable(bool horizontal, bool vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    // The low four bits are the corner handles in MFC's numbering. Corners are offered when either
    // direction can change: on an object that resizes only sideways, a corner then acts like a
    // side, because AdjustRect puts top and bottom back.
    unsigned mask = 0;
    if (horizontal || vertical)
        mask |= 0x0F;
    if (horizontal)
        mask |= (1u << hitLeft) | (1u << hitRight);
    if (vertical)
        mask |= (1u << hitTop) | (1u << hitBottom);
    m_handleMaskAllowed = mask;
}

// Corrects the rectangle the tracker proposes for a pointer position: first the directions that
// may not change, then the bounds, then the ratio, and finally the panes get the result. A move
// with the middle hit skips the first and third steps, since it changes no size.
void CLabelTracker::AdjustRect(int hit, QRect& rect)
{
    const bool moved = hit == hitMiddle;
    if (!moved && !m_horizontal) {
        rect.setLeft(m_startRect.left());
        rect.setRight(m_startRect.right());
    }
    if (!moved && !m_vertical) {
        rect.setTop(m_startRect.top());
        rect.setBottom(m_startRect.bottom());
    }
    if (moved) {
        // The whole rectangle stays inside the bounds.
        const int x = std::clamp(rect.left(), m_leftMin, std::max(m_leftMin, m_leftMax - rect.width()));
        // The inner max keeps the clamp range valid when the object is larger than the printable
        // area; std::clamp needs its low limit not above its high one. With bounds 100 to 900 and
        // a height of 200 the top stays within 100 to 700; with a height of 1000 it stays at 100.
        const int y = std::clamp(rect.top(), m_topMin, std::max(m_topMin, m_topMax - rect.height()));
        rect.moveTo(x, y);
    } else {
        rect.setLeft(std::clamp(rect.left(), m_leftMin, m_leftMax));
        rect.setRight(std::clamp(rect.right(), m_leftMin, m_leftMax));
        rect.setTop(std::clamp(rect.top(), m_topMin, m_topMax));
        rect.setBottom(std::clamp(rect.bottom(), m_topMin, m_topMax));
        if (m_keepRatio && m_ratio > 0) {
            // The height follows the width, also when a top or bottom handle is dragged. A width
            // of 300 at ratio 1.5 gives 200, and the far edge is 199 pixels away because both
            // edges of a QRect belong to it.
            const int height = static_cast<int>(std::lround(rect.width() / m_ratio));
            if (hit == hitTopLeft || hit == hitTopRight || hit == hitTop)
                rect.setTop(rect.bottom() - height + 1);
            else
                rect.setBottom(rect.top() + height - 1);
        }
    }
    // The panes follow the drag in inches while the object itself keeps its old place until
    // EndDrag.
    if (m_owner != nullptr && m_owner->GetReportHandler() != nullptr) {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        m_owner->GetReportHandler()->DeviceRectToInches(ToRECT(rect), left, top, width, height);
        m_owner->ShowPosition(left, top, width, height);
    }
}

// ---- CLabelViewBase ----------------------------------------------------------------

CLabelViewBase::CLabelViewBase(bool mainView)
    : CUlvoView(0, mainView), m_scroll(new QScrollArea(this)), m_canvas(new CLabelCanvas(this))
{
    setObjectName(QStringLiteral("LabelView"));
    m_scroll->setObjectName(QStringLiteral("LabelPageScroll"));
    // The scroll area takes the canvas over as its child. With automatic resizing off, the fixed
    // size that ApplyZoom gives the canvas decides how far the page scrolls.
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Window);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("LabelViewStatusBar"));
    statusBar->setSizeGripEnabled(false);
    // Pane 0 holds the zoom, 1 to 4 the left, top, width and height. ShowPosition and
    // UpdateStatusBar use these indexes, and GetPaneText finds a pane by its distance from
    // ID_PANE_ZOOM, so the order here must match the pane ids.
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QLabel(statusBar);
        pane->setObjectName(QString::number(ID_PANE_ZOOM + i));
        // Wide enough for a long position text, so that the panes do not shift while the numbers
        // change during a drag.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("Horz Pos:  00.0000")));
        if (i == 0)
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar->addWidget(pane);
        m_panes[static_cast<std::size_t>(i)] = pane;
    }
    // What the page cannot hold gets a line of its own above the status
    // bar, wrapped at the view's width: a pane beside the others would cut
    // the message at the window's edge.
    m_pageFaults = new QLabel(this);
    m_pageFaults->setObjectName(QStringLiteral("LabelPageFaults"));
    m_pageFaults->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_pageFaults->setWordWrap(true);
    m_pageFaults->setTextFormat(Qt::PlainText);
    m_pageFaults->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pageFaults->setContentsMargins(4, 2, 4, 2);
    m_pageFaults->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_pageFaults);
    layout->addWidget(statusBar);
    m_tracker.SetOwner(this);
    // The arrow keys reach the page as soon as the view is active.
    setFocusProxy(m_canvas);

    BeginMessageMap();
    OnCommandRange(ID_ZOOM_500, ID_ZOOM_25, [this](int id) { OnZoom(id); });
    OnUpdateCommandUIRange(ID_ZOOM_500, ID_ZOOM_25, [this](mfc::CCmdUI* ui) {
        // Indexed by the distance from ID_ZOOM_500, so the ids must be consecutive and in this
        // order. The table in OnZoom has the same order and must change together with this one.
        static const int percents[] = {500, 200, 150, 100, 75, 50, 25};
        ui->Enable(true);
        ui->SetCheck(static_cast<int>(GetZoom() * 100) == percents[ui->m_nID - ID_ZOOM_500] ? 1 : 0);
    });
    OnCommand(ID_DEFAULT_LAYOUT, [this] {
        if (CLabelInterface* label = GetLabelInterface()) {
            // Gives the size of the panel back to the program, undoing the false that a resize by
            // mouse or key sets. The OnUpdate below then generates the panel again with a size of
            // its own.
            label->SetProgramCalculatesLabelSize(true);
            if (GetDocument() != nullptr)
                GetDocument()->SetModifiedFlag(true);
            OnUpdate(nullptr, 0, nullptr);
        }
    });
    OnUpdateCommandUI(ID_DEFAULT_LAYOUT, [this](mfc::CCmdUI* ui) {
        ui->Enable(m_selected != nullptr && m_selected->GetObjectType() == kLabelObjectLabel);
    });
    OnCommand(ID_RESET_BITMAP_SIZE, [this] {
        // The cast gives null both for no selection and for an object that is no picture, so the
        // one test below covers both cases as well as a picture without a natural size.
        auto* picture = dynamic_cast<CGenericLabelBitmap*>(m_selected);
        double width = 0;
        double height = 0;
        if (picture == nullptr || !picture->GetNaturalSize(width, height))
            return;
        picture->SetWidth(width);
        picture->SetHeight(height);
        // A changed size is a change of the label that closing must not lose.
        if (GetDocument() != nullptr)
            GetDocument()->SetModifiedFlag(true);
        // Selecting the same object again brings the tracker rectangle and the panes to the new
        // size.
        SelectObject(picture);
        m_canvas->update();
    });
    OnUpdateCommandUI(ID_RESET_BITMAP_SIZE, [this](mfc::CCmdUI* ui) {
        ui->Enable(m_selected != nullptr && (m_selected->GetObjectType() == kLabelObjectBitmap1 ||
                                             m_selected->GetObjectType() == kLabelObjectBitmap2));
    });
    const auto whenSelected = [this](mfc::CCmdUI* ui) { ui->Enable(m_selected != nullptr); };
    OnCommand(ID_EXPORT_IMAGE_FILE, [this] {
        // The questions come before the file dialog, so a user who declines is not asked for a
        // name first.
        if (!ConfirmPanelExport("Export anyway?"))
            return;
        const std::string path = AskExportPath(false);
        std::string error;
        if (!path.empty() && m_selected != nullptr && !ExportSelectedImage(path, error))
            mfc::AfxMessageBox(CouldNotWriteText(path, error), mfc::MB_ICONWARNING);
    });
    OnUpdateCommandUI(ID_EXPORT_IMAGE_FILE, whenSelected);
    // Three command ids share one handler, so the copy key and the menu entries ask the same
    // question and report the same failure.
    for (int id : {ID_EXPORT_IMAGE_CLIPBOARD, labelview::ID_EDIT_COPY, ID_COPY_LABEL}) {
        OnCommand(id, [this] {
            if (!ConfirmPanelExport("Copy anyway?"))
                return;
            if (!CopySelectedImage())
                mfc::AfxMessageBox("Failed to copy to clipboard", mfc::MB_ICONERROR);
        });
        OnUpdateCommandUI(id, whenSelected);
    }
    OnCommand(ID_EXPORT_TEXT_FILE, [this] {
        if (!ConfirmPanelExport("Export anyway?"))
            return;
        const std::string path = AskExportPath(true);
        const std::string text = GetLabelObjectExportText();
        // An empty path means the dialog was cancelled or nothing was selected. An object with no
        // text ends here as well, without an empty file being written.
        if (path.empty() || text.empty())
            return;
        std::string error;
        if (!win::WriteWholeFile(path, QByteArray::fromStdString(text), error))
            mfc::AfxMessageBox(CouldNotWriteText(path, error), mfc::MB_ICONWARNING);
    });
    OnUpdateCommandUI(ID_EXPORT_TEXT_FILE, whenSelected);
    OnCommand(ID_EXPORT_TEXT_CLIPBOARD, [this] {
        if (!ConfirmPanelExport("Copy anyway?"))
            return;
        const std::string text = GetLabelObjectExportText();
        if (!text.empty() && !mfc::SetClipboardText(text))
            mfc::AfxMessageBox("Failed to copy data to clipboard.", mfc::MB_ICONWARNING);
    });
    OnUpdateCommandUI(ID_EXPORT_TEXT_CLIPBOARD, whenSelected);
    const auto always = [](mfc::CCmdUI* ui) { ui->Enable(true); };
    for (int id : {labelview::ID_FILE_PRINT, labelview::ID_FILE_PRINT_DIRECT}) {
        OnCommand(id, [this] { OnFilePrint(); });
        OnUpdateCommandUI(id, always);
    }
    OnCommand(labelview::ID_PRINT_TO_PDF, [this] {
        CFileDialog dialog(false, "pdf", MakeValidFileName(GetDisplayItemName(), '_') + ".pdf",
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                           "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||", this);
        dialog.RememberFolderOf(kPdfFileKind);
        if (dialog.DoModal() != mfc::IDOK)
            return;
        // PrintToPdf also returns false when the user said no. A warning would then report a
        // failure that did not happen, so the declined case stays silent.
        if (!PrintToPdf(dialog.GetPathName()) && !IsPrintDeclined())
            mfc::AfxMessageBox(GetPrintError(), mfc::MB_ICONWARNING, this);
    });
    OnUpdateCommandUI(labelview::ID_PRINT_TO_PDF, always);
    OnCommand(labelview::ID_FILE_PRINT_PREVIEW, [this] {
        if (!CatchUpForOutput("Preview"))
            return;
        // The preview's Print goes to the program's printer, or to a PDF
        // file offered in the folder the last one was written to.
        QPrinter printer(QPrinter::HighResolution);
        mfc::UseAppPrinter(printer);
        printer.setDocName(QString::fromStdString(GetDisplayItemName()));
        mfc::OfferPdfFileInLastFolder(printer);
        QPrintPreviewDialog preview(&printer, this);
        preview.setObjectName(QStringLiteral("LabelPrintPreview"));
        // The preview emits this signal both to fill its own pages and for the real print. The
        // first kind draws without asking, as it may come again with each change in the preview;
        // the second passes true, so the faults are put to the user once before anything prints.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
            if (mfc::IsPreviewPass(*printer)) {
                PrintOnto(*printer, GetDisplayItemName());
                return;
            }
            // The preview's Print: its file is written whole or not at all.
            mfc::PrintIntoFile(*printer, this,
                               [&] { return PrintOnto(*printer, GetDisplayItemName(), true); });
        });
        preview.exec();
    });
    OnUpdateCommandUI(labelview::ID_FILE_PRINT_PREVIEW, always);
    OnCommand(ID_EXPORT_ITEM, [this] {
        if (!CatchUpForOutput("Export"))
            return;
        CFileDialog dialog(false, "qvx", MakeValidFileName(GetDisplayItemName(), '_'), OFN_OVERWRITEPROMPT,
                           "Ulvo Data Files (*.qvx)|*.qvx|All Files (*.*)|*.*||", this);
        // ExportItemToFile shows its own messages for success and failure, so its result is not
        // needed here.
        if (dialog.DoModal() == mfc::IDOK)
            ExportItemToFile(dialog.GetPathName());
    });
    OnUpdateCommandUI(ID_EXPORT_ITEM, always);
    OnCommand(ID_PRINT_AS_VECTOR, [this] {
        if (CatchUpForOutput("Print"))
            PrintAsVector();
    });
    OnUpdateCommandUI(ID_PRINT_AS_VECTOR, always);
}

CLabelViewBase::~CLabelViewBase() = default;

// Null when the view has no document or one of another kind; callers have to test for it.
CBaseFoodInterface* CLabelViewBase::GetDisplayItem()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

std::string CLabelViewBase::GetDisplayItemName()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetItemName() : std::string();
}

double CLabelViewBase::GetZoom() const
{
    return m_handler ? m_handler->GetZoom() : 1.0;
}

// Builds the page once the document is there. The order matters: the objects must exist before the
// panel can be found and selected, and the initialised flag must be set before ApplyZoom, whose
// call of UpdateStatusBar checks the page only from then on.
void CLabelViewBase::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    if (mfc::CFrameWnd* frame = GetParentFrame())
        frame->GetFrameWidget()->setWindowIcon(QIcon::fromTheme(QStringLiteral("tag")));
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Initialize also sets the handler's zoom back to 1 and reads the metrics of the current
    // printer, on which the page size and the tracker bounds rest.
    m_handler->Initialize(dc, this, GetLabelViewKind());
    // The page shows from the start what it shows after any change: objects
    // with nothing to show (a bar code without codes, empty notes) and hidden
    // ones are left out, rather than drawn as empty frames until the first
    // change removes them.
    m_handler->RecreateObjects(&dc);
    m_initialised = true;
    ApplyZoom(1.0);
    m_selected = m_handler->FindObject(kLabelObjectLabel);
    m_handler->UpdatePanel(&dc);
    m_handler->UpdateBarcode(&dc);
    // The saved placement comes first: SizeFrameToPage leaves a frame alone that already has a
    // usable size.
    RestoreWindowPlacement(this);
    SizeFrameToPage();
    UpdateFrameTitle(this);
    // Selected again although the pointer is set already, because updating the panel may have
    // changed its size, and the tracker rectangle taken in ApplyZoom would be out of date.
    if (m_selected != nullptr)
        SelectObject(m_selected);
    SetHandlesForSelection();
    UpdateStatusBar();
    m_canvas->update();
}

// Brings objects, panel and messages in line with the changed label. Calls before OnInitialUpdate
// and hints with bit 8 set are passed over. The tracker hit of a drag still in progress goes to
// UpdateAll, which needs it to tell a dragged panel from other changes.
void CLabelViewBase::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    if (!m_initialised || (hint & 8) != 0)
        return;
    // The type is noted before the objects are made again, as the old pointer may not outlive
    // that. With nothing selected the type is the panel's, so an update then selects the panel.
    const int type = m_selected != nullptr ? m_selected->GetObjectType() : kLabelObjectLabel;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_handler->SetupMapping(dc, GetZoom());
    if (m_selected != nullptr)
        m_selected->SetSelected(0);
    // Cleared before RecreateObjects, so that nothing called on the way can reach an object that
    // is gone. If the type is no longer shown, for example because it became hidden or empty, the
    // selection stays empty.
    m_selected = nullptr;
    m_handler->RecreateObjects(&dc);
    m_handler->UpdateAll(&dc, m_dragHit);
    CLabelViewObject* again = m_handler->FindObject(type);
    if (again != nullptr)
        SelectObject(again);
    SetHandlesForSelection();
    UpdateFrameTitle(this);
    UpdateStatusBar();
    m_canvas->update();
}

void CLabelViewBase::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    mfc::CView::OnActivateView(activate, activateView, deactiveView);
    if (activate)
        ActivateViewMenu();
}

// An asterisk after the name marks unsaved changes. ProposedExportName takes the title apart
// again, so the prefix with its colon and the " *" must stay in step with it.
void CLabelViewBase::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return;
    std::string title = "Label: " + GetDisplayItemName();
    if (GetDocument() != nullptr && GetDocument()->IsModified())
        title += " *";
    frame->SetWindowText(title);
}

void CLabelViewBase::resizeEvent(QResizeEvent* event)
{
    mfc::CView::resizeEvent(event);
    SaveFramePlacement(this);
}

// The id must lie in the range registered in the constructor, since it indexes the table without a
// check.
void CLabelViewBase::OnZoom(int id)
{
    static const double zooms[] = {5.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.25};
    ApplyZoom(zooms[id - ID_ZOOM_500]);
}

// After a change of printer the page size and printable area are read again. Initialize resets the
// zoom, so the view goes back to 100% with it, and tracker and handles are placed anew on the
// selected object.
void CLabelViewBase::RefreshForPrinter()
{
    if (!m_initialised)
        return;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_handler->Initialize(dc, this, GetLabelViewKind());
    ApplyZoom(1.0);
    if (m_selected != nullptr)
        SelectObject(m_selected);
    SetHandlesForSelection();
}

// Sets the zoom and everything that depends on it: canvas size, scroll position, tracker bounds
// and rectangle, and the zoom pane. It works without a selection and does nothing without a
// handler.
void CLabelViewBase::ApplyZoom(double zoom)
{
    if (!m_handler)
        return;
    m_handler->SetZoom(zoom);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_handler->SetupMapping(dc, zoom);
    QScrollBar* horizontal = m_scroll->horizontalScrollBar();
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    // The scroll position is kept as a share of the range and has to be read before the canvas is
    // resized, which changes the range. A value of 50 out of 200 is 0.25, and with a new maximum
    // of 600 the bar is set to 150. A range of 0 counts as share 0.
    const double fx =
        horizontal->maximum() > 0 ? static_cast<double>(horizontal->value()) / horizontal->maximum() : 0;
    const double fy =
        vertical->maximum() > 0 ? static_cast<double>(vertical->value()) / vertical->maximum() : 0;
    const SIZE page = m_handler->GetPageSizeWithMargins();
    m_canvas->setFixedSize(std::max(1, static_cast<int>(page.cx)), std::max(1, static_cast<int>(page.cy)));
    horizontal->setValue(static_cast<int>(fx * horizontal->maximum()));
    vertical->setValue(static_cast<int>(fy * vertical->maximum()));
    RefreshTrackerBounds();
    if (m_selected != nullptr)
        m_tracker.m_rect = GetDeviceRect(*m_selected);
    UpdateStatusBar();
    m_canvas->update();
}

void CLabelViewBase::RefreshTrackerBounds()
{
    const RECT printable = m_handler->GetPrintableRect();
    m_tracker.SetBounds(printable.left, printable.top, printable.right, printable.bottom);
}

// The object itself tells where it stands: Draw fills in its rectangle in logical units, and
// LPtoDP turns that into pixels at the current zoom. The device context has to be mapped first, or
// the conversion would use the wrong scale.
QRect CLabelViewBase::GetDeviceRect(CLabelViewObject& object)
{
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    m_handler->SetupMapping(dc, GetZoom());
    RECT rect{};
    object.Draw(dc, rect);
    dc.LPtoDP(&rect);
    return ToQRect(rect);
}

void CLabelViewBase::SelectAt(const QPoint& point)
{
    RefreshTrackerBounds();
    m_tracker.m_startRect = m_tracker.m_rect;
    // The handles lie outside the object's rectangle, so each rectangle is grown by the handle
    // size. A press on a handle would otherwise miss the object and drop the selection.
    const int grow = m_tracker.m_nHandleSize;
    // The selected object wins wherever it covers the point, even if another one overlaps it
    // there; this keeps its handles usable on a crowded page. Otherwise the first object in the
    // list that contains the point is taken.
    if (m_selected != nullptr &&
        GetDeviceRect(*m_selected).adjusted(-grow, -grow, grow, grow).contains(point))
        return;
    CLabelViewObject* hit = nullptr;
    for (int i = 0; i < m_handler->GetObjectCount() && hit == nullptr; ++i) {
        CLabelViewObject* object = m_handler->GetObjectAt(i);
        if (object != nullptr && GetDeviceRect(*object).adjusted(-grow, -grow, grow, grow).contains(point))
            hit = object;
    }
    if (m_selected != nullptr)
        m_selected->SetSelected(0);
    m_selected = nullptr;
    if (hit != nullptr)
        SelectObject(hit);
    SetHandlesForSelection();
    UpdateStatusBar();
    m_canvas->update();
}

// Marks the object and places the tracker on it, but neither unmarks the one selected before nor
// sets the handles. Callers that change the selection do the first beforehand and call
// SetHandlesForSelection afterwards. Null leaves the selection as it is.
void CLabelViewBase::SelectObject(CLabelViewObject* object)
{
    if (object == nullptr)
        return;
    object->SetSelected(1);
    m_selected = object;
    m_tracker.m_rect = GetDeviceRect(*object);
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    object->GetPosition(left, top, width, height);
    ShowPosition(left, top, width, height);
}

// With no selection the type is 0, which is in neither list, so both directions are switched off.
void CLabelViewBase::SetHandlesForSelection()
{
    const int type = m_selected != nullptr ? m_selected->GetObjectType() : 0;
    const bool horizontal = ResizesSideways(type) || ResizesFreely(type);
    const bool vertical = ResizesFreely(type);
    m_tracker.SetResizable(horizontal, vertical);
}

// Inches with four decimals. It is called with the stored place of an object and, during a drag,
// with the place the tracker would give it.
void CLabelViewBase::ShowPosition(double left, double top, double width, double height)
{
    m_panes[1]->setText(QString::fromStdString("Horz Pos:  " + Decimals4(left)));
    m_panes[2]->setText(QString::fromStdString("Vert Pos:  " + Decimals4(top)));
    m_panes[3]->setText(QString::fromStdString("Width:  " + Decimals4(width)));
    m_panes[4]->setText(QString::fromStdString("Height:  " + Decimals4(height)));
}

// Besides filling the panes this lays the page out again and gathers its faults, so it belongs at
// the end of an update, when the objects and the panel are final.
void CLabelViewBase::UpdateStatusBar()
{
    m_panes[0]->setText(QStringLiteral("Zoom:  %1%").arg(static_cast<int>(std::lround(GetZoom() * 100))));
    if (m_handler && m_initialised) {
        // The page as it will print, so that nothing is lost without a word.
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        m_handler->SetupMapping(dc, GetZoom());
        const std::vector<std::string> faults = m_handler->ArrangePage(dc);
        // A caption printed without its value is marked with them: the
        // label tool's check calls it a fault of the panel.
        // So is a panel with no recipe behind it.
        std::vector<std::string> captions = m_handler->CheckPanelRecipes();
        // And recipes of its list that its kind does not print.
        for (std::string& fault : m_handler->CheckUnshownRecipes())
            captions.push_back(std::move(fault));
        for (std::string& fault : m_handler->CheckPanelCaptions())
            captions.push_back(std::move(fault));
        // And a line that prints what its foods' data does not hold.
        for (std::string& fault : m_handler->CheckPanelValues())
            captions.push_back(std::move(fault));
        // And a statement that prints names its foods do not give.
        for (std::string& fault : m_handler->CheckStatementNames())
            captions.push_back(std::move(fault));
        // And an allergen statement of other allergens than the recipe's now.
        for (std::string& fault : m_handler->CheckAllergenStatements())
            captions.push_back(std::move(fault));
        // And allergens of foods nobody decided, printed as fact.
        for (std::string& fault : m_handler->CheckUndecidedAllergens())
            captions.push_back(std::move(fault));
        // Every fault whole, one a line.
        QString all;
        // Two texts are built side by side: the tooltip lists the bare sentences, the visible line
        // puts a heading before the layout faults. The other sentences follow without that
        // heading, because they concern what is printed and not whether it fits.
        for (const std::string& fault : faults)
            all += (all.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(fault);
        QString shown =
            faults.empty() ? QString() : QStringLiteral("The page cannot hold everything: ") + all;
        for (const std::string& fault : captions) {
            const QString line = QString::fromStdString(fault);
            all += (all.isEmpty() ? QString() : QStringLiteral("\n")) + line;
            shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
        m_pageFaults->setText(shown);
        m_pageFaults->setToolTip(all);
        m_pageFaults->setVisible(!shown.isEmpty());
    }
    // Without a selection the four position panes are emptied, while the zoom in pane 0 stays.
    if (m_selected == nullptr) {
        for (std::size_t i = 1; i < m_panes.size(); ++i)
            m_panes[i]->clear();
        return;
    }
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    m_selected->GetPosition(left, top, width, height);
    ShowPosition(left, top, width, height);
}

// Gives a first size to a frame that is under 300 pixels in width or height; a larger frame keeps
// the size the user left it with.
void CLabelViewBase::SizeFrameToPage()
{
    mfc::CFrameWnd* frame = GetParentFrame();
    QWidget* widget = frame != nullptr ? frame->GetFrameWidget() : nullptr;
    if (widget == nullptr)
        return;
    // A frame no saved placement has sized opens as a strip in which no page
    // shows: it takes the page's width and as much of its height as the
    // main window's area has room for.
    constexpr int kUsable = 300;
    if (widget->width() >= kUsable && widget->height() >= kUsable)
        return;
    const SIZE page = m_handler->GetPageSizeWithMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // What the frame needs around the view, such as its title and borders, is the difference of
    // the two sizes and is added to the page size.
    const QSize chrome = widget->size() - size();
    QSize wanted(page.cx + scrollBar + 4 + chrome.width(), page.cy + scrollBar + 4 + chrome.height() + 30);
    if (const QWidget* area = widget->parentWidget(); area != nullptr && area->width() > 0)
        wanted = wanted.boundedTo(area->size());
    // The lower limit is applied last and so wins over the limit of the main window's area: a very
    // small area still gives a frame of 300 by 300.
    widget->resize(wanted.expandedTo(QSize(kUsable, kUsable)));
}

QString CLabelViewBase::GetPageFaultText() const
{
    return m_pageFaults != nullptr ? m_pageFaults->text() : QString();
}

// An id outside the pane range gives an empty text instead of reading past the array.
QString CLabelViewBase::GetPaneText(int paneId) const
{
    if (paneId < ID_PANE_ZOOM || paneId > ID_PANE_LAST)
        return {};
    return m_panes[static_cast<std::size_t>(paneId - ID_PANE_ZOOM)]->text();
}

// Selects what lies under the point and starts tracking it. False tells the canvas that no drag
// began, so it does not send the moves that follow to the tracker.
bool CLabelViewBase::BeginDrag(const QPoint& point, bool control)
{
    SelectAt(point);
    if (m_selected == nullptr)
        return false;
    const int hit = m_tracker.HitTest(point);
    if (hit == mfc::CRectTracker::hitNothing)
        return false;
    // Kept until EndDrag, because OnUpdate hands it on and the panel treats a dragged side
    // differently from a dragged corner.
    m_dragHit = hit;
    const int type = m_selected->GetObjectType();
    const bool side = hit == mfc::CRectTracker::hitRight || hit == mfc::CRectTracker::hitLeft;
    // The ratio is kept for freely resizable objects unless control is held. The panel is excepted
    // when a left or right handle is dragged: its width then changes alone, and its height follows
    // from its contents.
    const bool keep = ResizesFreely(type) && !control && !(type == kLabelObjectLabel && side);
    const double width = m_selected->GetWidth();
    const double height = m_selected->GetHeight();
    // A width or height of 0 has no ratio; the 0 passed instead makes AdjustRect leave the height
    // alone.
    m_tracker.SetRatio(width > 0 && height > 0 ? width / height : 0, keep);
    // The start rectangle serves twice: AdjustRect holds fixed edges to it, and EndDrag compares
    // with it to see whether anything changed.
    m_tracker.m_startRect = m_tracker.m_rect;
    m_dragStart = point;
    m_dragMoved = false;
    return m_tracker.StartTrack(hit, point);
}

void CLabelViewBase::ContinueDrag(const QPoint& point)
{
    if (!m_tracker.IsTracking())
        return;
    // Tracked at the press point a handle snaps the rectangle to the
    // pointer and the ratio (a double-click made 4.2958 in 4.2917).
    if (!m_dragMoved && point == m_dragStart)
        return;
    m_dragMoved = true;
    m_tracker.TrackMove(point);
    m_canvas->update();
}

// Writes the tracked rectangle into the object and updates the label. A press without a move puts
// the start rectangle back, so a plain click changes neither the object nor the document's
// modified flag.
void CLabelViewBase::EndDrag()
{
    if (!m_tracker.IsTracking()) {
        m_dragHit = -1;
        return;
    }
    m_tracker.EndTrack();
    CLabelViewObject* object = m_selected;
    if (!m_dragMoved)
        m_tracker.m_rect = m_tracker.m_startRect;
    if (object != nullptr && m_tracker.m_rect != m_tracker.m_startRect) {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        // The tracker works in pixels and the label in inches, so the result is converted at the
        // current zoom.
        m_handler->DeviceRectToInches(ToRECT(m_tracker.m_rect), left, top, width, height);
        // An object squeezed below 0.1 inch gets 0.15, so that it stays large enough to be seen
        // and taken hold of again.
        if (width < 0.1)
            width = 0.15;
        if (height < 0.1)
            height = 0.15;
        const double oldWidth = object->GetWidth();
        const double oldHeight = object->GetHeight();
        // On a plain move the old width and height are written back. Sizes converted from whole
        // pixels would differ slightly from the stored ones, and the object would change its size
        // a little with each move.
        const bool resized = m_tracker.m_rect.size() != m_tracker.m_startRect.size();
        object->SetPosition(left, top, resized ? width : oldWidth, resized ? height : oldHeight);
        if (object->GetObjectType() == kLabelObjectLabel && resized) {
            if (CLabelInterface* label = GetLabelInterface()) {
                // A size chosen by hand ends the automatic one, and this has to happen before
                // OnUpdate below, which would otherwise size the panel itself again. A drag of a
                // side also stores the width for the panel's spacing.
                label->SetProgramCalculatesLabelSize(false);
                if (m_dragHit == mfc::CRectTracker::hitRight || m_dragHit == mfc::CRectTracker::hitLeft)
                    label->SetSpacingWidth(width);
            }
        }
        if (GetDocument() != nullptr)
            GetDocument()->SetModifiedFlag(true);
        // Run while m_dragHit still holds the handle; it is reset only afterwards. The objects are
        // made again in this call, so the local pointer must not be used after it.
        OnUpdate(nullptr, 0, nullptr);
    } else if (object != nullptr) {
        m_tracker.m_rect = GetDeviceRect(*object);
    }
    m_dragHit = -1;
    m_canvas->update();
}

// Moves or resizes the selected object by arrow key. Shift alone grows it towards the arrow,
// control alone shrinks it in the arrow's direction, and neither or both move it. Returns false
// when nothing changed, and the document is then not marked as modified.
bool CLabelViewBase::MoveSelectedByKey(int key, int repeat, bool shift, bool control)
{
    CLabelViewObject* object = m_selected;
    if (object == nullptr)
        return false;
    // One step is 1/32 inch at 100% and gets finer as the zoom grows: 0.03125 inch at 100%,
    // 0.015625 at 200%. Four repeats at 100% make 0.125 inch.
    const double step = repeat / (GetZoom() * 32.0);
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    object->GetPosition(left, top, width, height);
    double leftMin = 0;
    double leftMax = 0;
    double topMin = 0;
    double topMax = 0;
    m_handler->GetMoveBounds(width, height, leftMin, leftMax, topMin, topMax);
    const double printableWidth = m_handler->GetPrintableWidthInches();
    const double printableHeight = m_handler->GetPrintableHeightInches();
    const double minWidth = object->GetMinimumWidth();
    const double minHeight = object->GetMinimumHeight();
    const double oldLeft = left;
    const double oldTop = top;
    const double oldWidth = width;
    const double oldHeight = height;
    // Equal flags mean that none or both of the two keys are held.
    const bool move = shift == control;
    if (move) {
        if (key == Qt::Key_Left)
            left = std::max(leftMin, left - step);
        else if (key == Qt::Key_Right)
            left = std::min(std::max(leftMax, leftMin), left + step);
        else if (key == Qt::Key_Up)
            top = std::max(topMin, top - step);
        else if (key == Qt::Key_Down)
            top = std::min(std::max(topMax, topMin), top + step);
    } else if (shift) {
        // Growing to the left moves the left edge and adds the same amount to the width, so the
        // right edge stays: left 2 and width 3 become 1.96875 and 3.03125, still ending at 5. A
        // step that would cross the bound is not taken at all, whereas a move stops at the bound.
        if (key == Qt::Key_Left && left - step >= leftMin) {
            left -= step;
            width += step;
        } else if (key == Qt::Key_Up && top - step >= topMin) {
            top -= step;
            height += step;
        } else if (key == Qt::Key_Right) {
            // Growing to the right or downwards is cut at the printable size, so the last step may
            // be shorter than the others.
            width = std::min(width + step, printableWidth - left);
        } else if (key == Qt::Key_Down) {
            height = std::min(height + step, printableHeight - top);
        }
    } else {
        // Shrinking with Left or Up pulls in the right or bottom edge and stops at the minimum
        // size. With Right or Down the left or top edge moves instead, and the step is skipped if
        // it would go below the minimum, since a shortened one would have to adjust place and size
        // together.
        if (key == Qt::Key_Left) {
            width = std::max(minWidth, width - step);
        } else if (key == Qt::Key_Up) {
            height = std::max(minHeight, height - step);
        } else if (key == Qt::Key_Right && width - step >= minWidth) {
            left += step;
            width -= step;
        } else if (key == Qt::Key_Down && height - step >= minHeight) {
            top += step;
            height -= step;
        }
    }
    // The bounds reach just under 0; the entry keeps no negative place.
    left = std::max(0.0, left);
    top = std::max(0.0, top);
    // Exact comparison works here because values that no branch touched are still the very numbers
    // read above.
    if (left == oldLeft && top == oldTop && width == oldWidth && height == oldHeight)
        return false;
    object->SetPosition(left, top, width, height);
    // Only a changed size switches off the automatic size of the panel; moving it leaves the
    // setting alone.
    if (object->GetObjectType() == kLabelObjectLabel && (width != oldWidth || height != oldHeight)) {
        if (CLabelInterface* label = GetLabelInterface())
            label->SetProgramCalculatesLabelSize(false);
    }
    // A moved object is a change of the label that closing must not lose.
    if (GetDocument() != nullptr)
        GetDocument()->SetModifiedFlag(true);
    SelectObject(object);
    UpdateFrameTitle(this);
    m_canvas->update();
    return true;
}

void CLabelViewBase::PaintPage(QPaintDevice& device, const QRect& exposed)
{
    {
        // This painter sits in a scope of its own, because Qt allows one active painter on a
        // widget and the device context below needs to open the next. The same holds for the scope
        // around that context and the painter of the tracker.
        QPainter painter(&device);
        painter.fillRect(exposed, palette().color(QPalette::Window));
    }
    if (!m_handler || !m_initialised)
        return;
    {
        CDeviceDC dc(device);
        // The selected object is left out here and drawn afterwards, so it lies on top of whatever
        // it overlaps. Draw supplies the rectangle that DrawContents then fills.
        m_handler->DrawAll(dc, m_selected);
        if (m_selected != nullptr && !m_selected->IsHidden()) {
            RECT rect{};
            m_selected->Draw(dc, rect);
            m_selected->DrawContents(dc, rect, false);
        }
    }
    if (m_selected != nullptr) {
        // While tracking, the rectangle belongs to the pointer and must not be overwritten. At
        // other times it is taken from the object again, which may have been pushed to another
        // place by the arrangement of the page.
        if (!m_tracker.IsTracking())
            m_tracker.m_rect = GetDeviceRect(*m_selected);
        QPainter painter(&device);
        m_tracker.Draw(&painter);
    }
}

// Comes first in each output command; false means the output must stop. Without a document there
// is nothing to catch up with, and the answer is true.
bool CLabelViewBase::CatchUpForOutput(const std::string& what)
{
    // An item another copy of the program or a tool stored since the window
    // loaded it is output as it is stored, not as it was; a window with
    // changes of its own over it says it is behind.
    mfc::CDocument* document = GetDocument();
    if (document == nullptr || document->CatchUpForOutput(what, this))
        return true;
    // Noted as declined, so that the PDF command does not add a warning of its own.
    m_printDeclined = true;
    return false;
}

// Prints the single page through the print dialog. The actual work is handed to PrintIntoFile as a
// function, which lets a printer that writes to a file go through the same path as the preview's
// Print.
void CLabelViewBase::OnFilePrint()
{
    if (!CatchUpForOutput("Print"))
        return;
    QPrinter printer(QPrinter::HighResolution);
    mfc::UseAppPrinter(printer);
    printer.setDocName(QString::fromStdString(GetDisplayItemName()));
    mfc::CPrintInfo info;
    info.m_pPrinter = &printer;
    info.SetMaxPage(1);
    if (!DoPreparePrinting(&info))
        return;
    mfc::PrintIntoFile(printer, this, [&] { return PrintOnto(printer, GetDisplayItemName(), true); });
}

// Draws the page onto any paged device. With askFirst the faults are put to the user after the
// document has started, as they are worked out for the resolution of this very device, but before
// a page is begun. A false result can mean failure or refusal; m_printDeclined tells them apart.
bool CLabelViewBase::PrintOnto(QPagedPaintDevice& device, const std::string& title, bool askFirst)
{
    m_printDeclined = false;
    if (!m_handler)
        return false;
    gdi::CPrintDC dc(device);
    if (dc.StartDoc(title) <= 0)
        return false;
    if (askFirst && !ConfirmPageFaults(dc)) {
        m_printDeclined = true;
        // A QPrinter can drop the started job, which keeps an empty page from coming out; other
        // paged devices lack abort, hence the cast. EndDoc still follows to close the document.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        dc.EndDoc();
        return false;
    }
    if (dc.StartPage() <= 0)
        return false;
    m_handler->PrintPage(dc);
    const bool ended = dc.EndPage() > 0;
    // EndDoc stands first in the condition, so that it runs even when the page did not end well.
    return dc.EndDoc() > 0 && ended;
}

// True means go on, either because there is nothing to report or because the user agreed.
bool CLabelViewBase::ConfirmPageFaults(gdi::CDC& dc)
{
    // What the page will not hold is said before it prints, rather than lost
    // on paper or told once the file is written.
    // So is a caption the panel prints without its value.
    // And a panel with no recipe behind it.
    std::string text = PrintedPageFaultsText(m_handler->CheckPrintedPage(dc));
    // The text from PageQuestion already ends with the question, so the question is added by hand
    // only when the layout faults stand alone. That way it appears once, at the end.
    const std::string panel = m_handler->PageQuestion("Print anyway?");
    if (!panel.empty())
        text += (text.empty() ? "" : "\n\n") + panel;
    else if (!text.empty())
        text += "\n\nPrint anyway?";
    return text.empty() || mfc::AfxMessageBox(text, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

bool CLabelViewBase::ConfirmPanelExport(const std::string& question)
{
    // The wording of the question decides which action is named: one that begins with "Copy" is a
    // copy, anything else an export. Callers have to keep to these openings.
    if (!CatchUpForOutput(question.rfind("Copy", 0) == 0 ? "Copy" : "Export"))
        return false;
    // Only the panel's picture or text carries its captions and values, and
    // only the statement's its names.
    if (m_selected == nullptr || !m_handler)
        return true;
    std::string text;
    if (m_selected->GetObjectType() == kLabelObjectLabel)
        text = m_handler->PanelQuestion(question);
    else if (const int type = m_selected->GetObjectType(); type == kLabelObjectIngredientStatement ||
                                                           type == kLabelObjectAllergenStatement ||
                                                           type == kLabelObjectAdditionalAllergenStatement)
        text = m_handler->StatementQuestion(question, type);
    return text.empty() || mfc::AfxMessageBox(text, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) == mfc::IDYES;
}

// Writes the page as a PDF file. False comes with m_printDeclined set when the user said no. The
// device context must be gone before the file is committed, which the inner scope sees to.
bool CLabelViewBase::PrintToPdf(const std::string& path)
{
    m_printDeclined = false;
    if (!CatchUpForOutput("Print"))
        return false;
    if (!m_handler || m_handler->GetPageMetrics() == nullptr)
        return false;
    // The PDF page is the current printer's paper with its printable area, so
    // the objects stand where the printer would put them.
    const CPrinterPageMetrics::Values& device = m_handler->GetPageMetrics()->GetDevice();
    if (device.resolution.cx <= 0 || device.resolution.cy <= 0 || device.pageSize.cx <= 0)
        return false;
    // Device units divided by the resolution give inches, and the right and bottom margins are
    // what is left of the paper. At 600 units per inch a page 5100 wide is 8.5 inches; an offset
    // of 150 and a printable width of 4800 leave 8.5 - 0.25 - 8 = 0.25 inch on the right. Rounding
    // in the metrics could make that slightly negative, so it is held at 0.
    const double rx = device.resolution.cx;
    const double ry = device.resolution.cy;
    const QSizeF paper(device.pageSize.cx / rx, device.pageSize.cy / ry);
    const double left = device.printingOffset.cx / rx;
    const double top = device.printingOffset.cy / ry;
    const double right = std::max(0.0, paper.width() - left - device.printableSize.cx / rx);
    const double bottom = std::max(0.0, paper.height() - top - device.printableSize.cy / ry);
    const QPageLayout layout(QPageSize(paper, QPageSize::Inch), QPageLayout::Portrait,
                             QMarginsF(left, top, right, bottom), QPageLayout::Inch);
    // Written beside the file it replaces, which a failed or declined print
    // leaves as it was.
    m_printDeclined = false;
    m_printError = mfc::NotWritableText(path);
    mfc::CPrintFile file(path);
    if (!file.IsReady())
        return false;
    bool printed = false;
    bool ended = false;
    {
        gdi::CPdfDC dc(file.WritePath().toStdString(), 600, layout);
        if (dc.StartDoc(GetDisplayItemName()) > 0) {
            if (!ConfirmPageFaults(dc)) {
                m_printDeclined = true;
            } else if (dc.StartPage() > 0) {
                m_handler->PrintPage(dc);
                printed = dc.EndPage() > 0;
            }
            ended = dc.EndDoc() > 0;
        }
    }
    // Reached with false after a refusal or a failed page; leaving without Commit keeps the old
    // file.
    if (!printed)
        return false;
    if (!file.Commit(ended)) {
        m_printError = file.ErrorText();
        return false;
    }
    return true;
}

// The panel is looked up again after printing instead of keeping the pointer, as updates run in
// between. OnFilePrint returns normally when the user cancels, so the drawing mode is set back in
// that case too.
void CLabelViewBase::PrintAsVector()
{
    // The panel is drawn from its layout for this one job; the view is updated
    // (the panel generated again) before and after it.
    if (CLabelNutritionFacts* panel = m_handler ? m_handler->FindPanel() : nullptr)
        panel->SetDrawingMode(1);
    OnUpdate(nullptr, 0, nullptr);
    OnFilePrint();
    if (CLabelNutritionFacts* panel = m_handler ? m_handler->FindPanel() : nullptr)
        panel->SetDrawingMode(0);
    OnUpdate(nullptr, 0, nullptr);
}

std::string CLabelViewBase::GetLabelObjectExportText()
{
    if (m_selected == nullptr)
        return {};
    try {
        return m_selected->GetText();
    } catch (const std::exception& failure) {
        return std::string(failure.what()).substr(0, 1024);
    } catch (...) {
        return "Unknown error in GetLabelObjectExportText";
    }
}

// Builds a file name from the window title and the kind of object. "Label: Granola *" loses the
// mark of unsaved changes and then everything up to the first colon; a name that contains a colon
// itself keeps its part after the first one.
std::string CLabelViewBase::ProposedExportName() const
{
    if (m_selected == nullptr)
        return {};
    std::string title = GetParentFrame() != nullptr ? GetParentFrame()->GetWindowText() : std::string();
    if (title.size() >= 2 && title.compare(title.size() - 2, 2, " *") == 0)
        title.erase(title.size() - 2);
    const std::size_t colon = title.find(':');
    if (colon != std::string::npos)
        title = title.substr(colon + 1);
    return MakeValidFileName(title + " " + GetObjectTypeName(m_selected->GetObjectType()), '_');
}

// An empty result stands for a cancelled dialog as well as for no selection, and callers treat
// both as nothing to do.
std::string CLabelViewBase::AskExportPath(bool text)
{
    if (m_selected == nullptr)
        return {};
    const std::string filter = text ? "Text Files(*.txt)|*.txt|All Files (*.*)|*.*||"
                                    : "Bitmap Files (*.bmp)|*.bmp|TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|"
                                      "PNG Files (*.png)|*.png|All Files (*.*)|*.*||";
    CFileDialog dialog(false, text ? "txt" : "bmp", ProposedExportName(),
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter, this);
    return dialog.DoModal() == mfc::IDOK ? dialog.GetPathName() : std::string();
}

bool CLabelViewBase::ExportSelectedImage(const std::string& path, std::string& error)
{
    if (m_selected == nullptr)
        return false;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    return m_handler->ExportObjectImage(dc, *m_selected, path, &error);
}

bool CLabelViewBase::ExportItemToFile(const std::string& path)
{
    CBaseFoodInterface* item = GetDisplayItem();
    CUlvoApp* app = GetUlvoApp();
    // Item and connection are tested together before the driver runs, so a missing program object,
    // a failed connection and a missing item all end in the same message.
    _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
    if (item == nullptr || connection == nullptr) {
        mfc::AfxMessageBox("Export failed. Failed to open database connection.", mfc::MB_ICONERROR);
        return false;
    }
    CXMLImportExport driver;
    std::string error;
    if (!driver.ExportItem(*item, connection, path, error)) {
        mfc::AfxMessageBox("Export failed. The following error occurred: " + error, mfc::MB_ICONERROR);
        return false;
    }
    mfc::AfxMessageBox("Export succeeded.", mfc::MB_ICONINFORMATION);
    return true;
}

bool CLabelViewBase::CopySelectedImage()
{
    if (m_selected == nullptr)
        return false;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    return m_handler->CopyObjectImageToClipboard(dc, *m_selected);
}

// The caller owns the menu and has to delete it. Each entry's state is asked once while the menu
// is built, so a menu must be made afresh for each use.
QMenu* CLabelViewBase::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("LabelViewContextMenu"));
    // Looks up the state of the command along the command route and sends the command along the
    // same route when it is chosen. Entries without a handler in this view can thus be served by
    // the frame, the document or the application.
    const auto add = [this](QMenu* target, int id, const QString& text) {
        QAction* action = target->addAction(text);
        action->setObjectName(QString::number(id));
        mfc::CCmdUI ui(id, action);
        ui.m_bForMenu = true;
        mfc::UpdateCommandUI(CommandRoute(), ui);
        connect(action, &QAction::triggered, this, [this, id] { mfc::RouteCommand(CommandRoute(), id); });
        return action;
    };
    add(menu, ID_LABEL_OBJECT_SETTINGS, QStringLiteral("&Settings..."));
    QMenu* zoom = menu->addMenu(QStringLiteral("&Zoom"));
    const struct
    {
        int id;
        const char* text;
    } zooms[] = {{ID_ZOOM_500, "500%"}, {ID_ZOOM_200, "200%"}, {ID_ZOOM_150, "150%"},
                 {ID_ZOOM_100, "100%"}, {ID_ZOOM_75, "  75%"}, {ID_ZOOM_50, "  50%"}};
    for (const auto& entry : zooms) {
        QAction* action = add(zoom, entry.id, QString::fromLatin1(entry.text));
        action->setCheckable(true);
        // The percentage is read from the entry's own text: "  75%" is trimmed, loses its last
        // character and gives 75, which is compared with a zoom of 0.75 times 100. Only a
        // checkable action can be checked, hence the order of the two calls.
        action->setChecked(static_cast<int>(GetZoom() * 100) ==
                           QString::fromLatin1(entry.text).trimmed().chopped(1).toInt());
    }
    add(menu, ID_DEFAULT_LAYOUT, QStringLiteral("Default Layout"));
    add(menu, ID_RESET_BITMAP_SIZE, QStringLiteral("&Reset Bitmap Size"));
    menu->addSeparator();
    add(menu, ID_LABEL_INGREDIENT_STATEMENT, QStringLiteral("Ingredient Statement..."));
    add(menu, ID_LABEL_ALLERGEN_STATEMENT, QStringLiteral("Allergen Statement..."));
    add(menu, ID_LABEL_NUTRIENT_CLAIMS, QStringLiteral("Nutrient Content Claims..."));
    add(menu, ::ID_BARCODE, QStringLiteral("Barcode..."));
    menu->addSeparator();
    QMenu* exportMenu = menu->addMenu(QStringLiteral("E&xport"));
    QMenu* image = exportMenu->addMenu(QStringLiteral("As &Image..."));
    add(image, ID_EXPORT_IMAGE_FILE, QStringLiteral("To &File..."));
    add(image, ID_EXPORT_IMAGE_CLIPBOARD, QStringLiteral("To &Clipboard..."));
    QMenu* text = exportMenu->addMenu(QStringLiteral("As &Text..."));
    add(text, ID_EXPORT_TEXT_FILE, QStringLiteral("To &File..."));
    add(text, ID_EXPORT_TEXT_CLIPBOARD, QStringLiteral("To &Clipboard..."));
    add(menu, ID_PRINT_AS_VECTOR, QStringLiteral("&Print as Vector"));
    // X is the Export popup's.
    add(menu, ID_EXPORT_ITEM, QStringLiteral("&Export..."));
    toolkit::GiveFreeMnemonics(menu);
    toolkit::GiveFreeMnemonics(zoom);
    return menu;
}

int CLabelViewBase::GetHelpContextId() const
{
    return ::IDD_LABEL_VIEW;
}

mfc::CCmdTarget* CLabelViewBase::CommandRoute()
{
    // The main window routes to the active view, its document and frame and
    // then to the application's commands; a view outside the program's
    // window has only its own and its document's.
    CUlvoApp* app = GetUlvoApp();
    // Outside a running program the application or its main window may be null, and the view then
    // answers for itself.
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    if (frame != nullptr && frame->GetActiveView() == this)
        return frame;
    return this;
}

// ---- the two views -----------------------------------------------------------------

CLabelReportView::CLabelReportView() : CLabelViewBase(true)
{
    m_handler = std::make_unique<CLabelReportHandler>();
}

// Null when the item shown is not a label; the base class tests the result before it changes any
// label setting.
CLabelInterface* CLabelReportView::GetLabelInterface()
{
    return dynamic_cast<CLabel*>(GetDisplayItem());
}

CLabelProxyView::CLabelProxyView() : CLabelViewBase(false)
{
    m_handler = std::make_unique<CLabelViewBaseReportHandler>();
    BeginMessageMap();
    OnCommand(labelview::ID_FILE_SAVE, [this] {
        if (auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument()))
            document->SaveItem();
    });
    OnUpdateCommandUI(labelview::ID_FILE_SAVE, [](mfc::CCmdUI* ui) { ui->Enable(true); });
    // Export Analysis writes the analysis of the recipe the label shows.
    OnCommand(::ID_EXPORT_ANALYSIS, [this] {
        if (CatchUpForOutput("Export"))
            ExportAnalysis(GetDisplayItem());
    });
    OnUpdateCommandUI(::ID_EXPORT_ANALYSIS,
                      [this](mfc::CCmdUI* ui) { ui->Enable(GetDisplayItem() != nullptr); });
    // The statement dialogs of the recipe, as the program's own commands
    // open them.
    const std::pair<int, int> statements[] = {{ID_LABEL_INGREDIENT_STATEMENT, ::ID_INGREDIENT_STATEMENT},
                                              {ID_LABEL_ALLERGEN_STATEMENT, ::ID_ALLERGEN_STATEMENT},
                                              {ID_LABEL_NUTRIENT_CLAIMS, ::ID_NUTRIENT_CONTENT_CLAIMS}};
    for (const auto& [own, program] : statements) {
        // The id is copied into the capture under its own name because C++17 lambdas cannot
        // capture a structured binding directly.
        OnCommand(own, [this, program = program] { mfc::RouteCommand(CommandRoute(), program); });
        OnUpdateCommandUI(own, [this, program = program](mfc::CCmdUI* ui) {
            // A state object without a menu action asks the route whether the program's command is
            // enabled, and the answer is passed on. The entry in the label's menu is therefore
            // available exactly when the program's own command is.
            mfc::CCmdUI state(program);
            mfc::UpdateCommandUI(CommandRoute(), state);
            ui->Enable(state.IsEnabled());
        });
    }
}

// The recipe itself is no label; its document supplies a proxy that stands in for one. Null for a
// document of another kind.
CLabelInterface* CLabelProxyView::GetLabelInterface()
{
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    return document != nullptr ? document->GetLabelProxy() : nullptr;
}
