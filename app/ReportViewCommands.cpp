/*
 * Opens report views and remembers where their windows were. Both open functions first ask
 * ActivateOpenView for a matching view of the document, and go on to a new window only when it
 * finds none. OpenOrActivateView leaves the window to a document template, while
 * OpenOrActivateReportView builds the frame itself, gives it the stored placement and then
 * attaches a tracker. That tracker writes each later move or resize under the same settings key
 * the next opening reads.
 */
#include "app/ReportViewCommands.h"

#include "app/FramePlacement.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/WinApp.h"
#include "settings/PreferenceFile.h"

#include <QEvent>
#include <QMdiArea>
#include <QPointer>

namespace {

constexpr const char* kPlacementEntry = "Placement";

// Writes the frame's placement when the user moves or resizes it.
class CPlacementTracker : public QObject
{
public:
    // The frame is also the QObject parent, so the tracker is deleted with it and needs no other
    // owner.
    CPlacementTracker(QWidget* frame, std::string key) : QObject(frame), m_frame(frame), m_key(std::move(key))
    {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Moves and resizes of a hidden frame are not stored, so layout before it is shown leaves
        // the setting alone.
        if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            m_frame->isVisible()) {
            if (mfc::CWinApp* app = mfc::AfxGetApp())
                app->WriteProfileString(m_key, kPlacementEntry, GetPlacementText(m_frame));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_frame;
    std::string m_key;
};

} // namespace

mfc::WINDOWPLACEMENT ClampedReportPlacement(const std::string& stored, int width, int height)
{
    CWindowPlacement read;
    mfc::WINDOWPLACEMENT placement;
    if (stored.empty() || !PlacementFromText(stored, read)) {
        placement.length = 44;
        placement.flags = 0;
        placement.showCmd = mfc::SW_SHOWNORMAL;
        placement.left = 0;
        placement.top = 0;
        placement.right = width / 2;
        placement.bottom = height / 2;
        return placement;
    }
    placement = FromStoredPlacement(read);
    // A window that would reach past the area moves back into it, and
    // shrinks when it is wider (taller) than the area.
    if (placement.right > width) {
        // With a width of 1000, a stored 700 to 1100 becomes 600 to 1000. A stored 200 to 1400
        // first becomes -200 to 1000, and the check below then cuts it to 0 to 1000.
        placement.left -= placement.right - width;
        placement.right = width;
        if (placement.left < 0)
            placement.left = 0;
    }
    if (placement.bottom > height) {
        placement.top -= placement.bottom - height;
        placement.bottom = height;
        if (placement.top < 0)
            placement.top = 0;
    }
    return placement;
}

void TrackReportPlacement(QWidget* frame, const std::string& placementKey)
{
    if (frame != nullptr)
        new CPlacementTracker(frame, placementKey);
}

namespace {

// The document's open view the test accepts, its window brought forward.
mfc::CView* ActivateOpenView(mfc::CDocument& document, const std::function<bool(mfc::CView* view)>& matches)
{
    if (!matches)
        return nullptr;
    for (mfc::CView* view : document.GetViews()) {
        if (!matches(view))
            continue;
        // A view whose parent is not an MDI child window is still returned, just without being
        // activated.
        if (auto* frame = dynamic_cast<mfc::CMDIChildWnd*>(view->GetParentFrame())) {
            if (frame->isMinimized())
                frame->showNormal();
            frame->ActivateFrame(true);
        }
        return view;
    }
    return nullptr;
}

} // namespace

mfc::CView* OpenOrActivateView(mfc::CDocument& document, mfc::CDocTemplate& docTemplate,
                               const std::function<bool(mfc::CView* view)>& matches)
{
    if (mfc::CView* open = ActivateOpenView(document, matches))
        return open;
    mfc::CMDIChildWnd* frame = docTemplate.CreateNewFrame(&document);
    if (frame == nullptr)
        return nullptr;
    docTemplate.InitialUpdateFrame(frame, &document, true);
    // The template hands back a frame, not a view, so the new view is looked up among the
    // document's views with the same test.
    for (mfc::CView* view : document.GetViews()) {
        if (matches(view))
            return view;
    }
    return nullptr;
}

mfc::CView* OpenOrActivateReportView(const CReportViewRequest& request, bool& opened)
{
    opened = false;
    if (request.document == nullptr)
        return nullptr;
    if (mfc::CView* open = ActivateOpenView(*request.document, request.matches))
        return open;
    mfc::CWinApp* app = mfc::AfxGetApp();
    mfc::CMDIFrameWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
    mfc::CView* view = request.make ? request.make() : nullptr;
    // The view has no frame or document yet, so it is deleted here when there is no main window to
    // hold it.
    if (view == nullptr || main == nullptr) {
        delete view;
        return nullptr;
    }
    auto* frame = new CChildFrame;
    mfc::CCreateContext context;
    frame->LoadFrame(request.resourceId, &context);
    frame->setWidget(view);
    request.document->AddView(view);
    frame->SetActiveView(view);
    main->AddChildFrame(frame);
    // Where the user left this report's window last; the first time it
    // stays cascaded where the main window placed it.
    const QSize area = main->MDIClient()->viewport()->size();
    const std::string stored = app->GetProfileString(request.placementKey, kPlacementEntry);
    // Text that is present but unreadable still passes this check and gives the window half the
    // area.
    if (!stored.empty())
        mfc::SetWindowPlacement(frame, ClampedReportPlacement(stored, area.width(), area.height()));
    // Runs once the view has its document, frame and placement.
    view->OnInitialUpdate();
    frame->ActivateFrame(true);
    // Attached last, so the placing and activating above happen before the tracker listens.
    TrackReportPlacement(frame, request.placementKey);
    opened = true;
    return view;
}
