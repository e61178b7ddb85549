#include "platform/mfc/Frames.h"

#include <map>
#include <memory>

#include "platform/mfc/Accelerators.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/FrameClosing.h"
#include "platform/mfc/WinApp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace mfc {
namespace {
constexpr const char* kCommandProperty = "korvanaCommandId";
// How many windows the client area has placed (the next one's cascade step).
constexpr const char* kCascadeProperty = "korvanaCascadeIndex";
} // namespace

KORVANA_IMPLEMENT_DYNAMIC(CFrameWnd, CCmdTarget)
KORVANA_IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
KORVANA_IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

// ---- CFrameWnd ---------------------------------------------------------------

void CFrameWnd::SetActiveView(CView* view)
{
    CView* old = m_pActiveView;
    if (old == view) {
        return;
    }
    m_pActiveView = view;
    if (old != nullptr) {
        old->OnActivateView(false, view, old);
    }
    if (view != nullptr) {
        view->OnActivateView(true, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

std::string CFrameWnd::GetWindowText()
{
    return GetFrameWidget()->windowTitle().toStdString();
}

void CFrameWnd::SetWindowText(const std::string& text)
{
    GetFrameWidget()->setWindowTitle(QString::fromStdString(text));
}

void CFrameWnd::ConnectCommand(QAction* action, int id)
{
    action->setProperty(kCommandProperty, id);
    m_commandActions.push_back(action);
    QObject::connect(action, &QAction::triggered, GetFrameWidget(), [this, id]() { RouteCommand(this, id); });
    QObject::connect(action, &QObject::destroyed, GetFrameWidget(),
                     [this, action]() { std::erase(m_commandActions, action); });
}

void CFrameWnd::ConnectMenu(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, GetFrameWidget(), [this, menu]() {
        for (QAction* action : menu->actions()) {
            const QVariant id = action->property(kCommandProperty);
            if (id.isValid()) {
                CCmdUI ui(id.toInt(), action);
                ui.m_bForMenu = true;
                UpdateCommandUI(this, ui);
            }
        }
    });
}

void CFrameWnd::UpdateCommandActions()
{
    const std::vector<QAction*> actions = m_commandActions;
    for (QAction* action : actions) {
        CCmdUI ui(action->property(kCommandProperty).toInt(), action);
        UpdateCommandUI(this, ui);
    }
}

void CFrameWnd::PostCommand(int id)
{
    mfc::PostCommand(GetFrameWidget(), this, id);
}

// ---- CMDIChildWnd ------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd()
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The window's own menu claims Ctrl+W for its Close, beside the
    // program's accelerator that closes the document (which asks to save):
    // a key with two owners does nothing, so the window's menu gives it up.
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_W);
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(closeKey) > 0)
                action->setShortcuts(keys);
        }
    }
    // The frame's view hears each time the window comes forward or goes back,
    // the first time included, as the class library tells it: a view that
    // gives the keyboard to one of its fields does so however the window was
    // reached.
    m_activation = QObject::connect(this, &QMdiSubWindow::windowStateChanged, this,
                                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                                        const bool active = now.testFlag(Qt::WindowActive);
                                        if (before.testFlag(Qt::WindowActive) == active) {
                                            return;
                                        }
                                        if (CView* view = GetActiveView()) {
                                            view->OnActivateView(active, view, view);
                                        }
                                    });
}

CMDIChildWnd::~CMDIChildWnd()
{
    // The window system's base may still report a state change while it
    // goes, after this frame and its view are gone.
    QObject::disconnect(m_activation);
}

bool CMDIChildWnd::LoadFrame(int resourceId, CCreateContext* context)
{
    m_nIDResource = resourceId;
    if (context == nullptr || context->m_pNewViewClass == nullptr) {
        return true;
    }
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (view == nullptr) {
        delete object;
        return false;
    }
    setWidget(view);
    if (context->m_pCurrentDoc != nullptr) {
        context->m_pCurrentDoc->AddView(view);
    }
    SetActiveView(view);
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd != nullptr) {
        app->m_pMainWnd->AddChildFrame(this);
    }
    return true;
}

void CMDIChildWnd::ActivateFrame(bool show)
{
    if (show) {
        this->show();
    }
    if (CMDIFrameWnd* main = GetMDIFrame()) {
        main->MDIActivate(this);
    }
    // The window brought forward has the keyboard: the field it had last,
    // else its first. The main window may not be active yet (a dialog that
    // opened this window has only just closed), and the keyboard would then
    // stay on whatever pane of the main window had it before.
    if (QWidget* focused = window()->focusWidget(); focused == nullptr || !isAncestorOf(focused)) {
        QWidget* inner = focusWidget();
        if (inner == nullptr || inner == this || !isAncestorOf(inner) || !inner->isEnabled()) {
            inner = FirstTabStop(this);
        }
        if (inner != nullptr) {
            inner->setFocus(Qt::OtherFocusReason);
        }
    }
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(w)) {
            return main;
        }
    }
    return nullptr;
}

bool CMDIChildWnd::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    // Closed by its document (CDocument::OnCloseDocument), the frame waits
    // hidden for the event loop to delete it; its views' items are gone, so
    // it routes no command and no update until then.
    if (property(kClosedForDocumentProperty).toBool()) {
        return false;
    }
    if (CView* view = GetActiveView(); view != nullptr && view->OnCmdMsg(id, kind, ui)) {
        return true;
    }
    return DispatchOwnMaps(id, kind, ui);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    CDocument* document = GetActiveDocument();
    if (document != nullptr && !document->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// ---- CMDIFrameWnd ------------------------------------------------------------

namespace {

// Whether a main frame is still whole. Child frames can outlive the frame's own
// destructor (they go with its widget base), and their signals must not then
// ask the half-destroyed frame for a caption.
std::map<const CMDIFrameWnd*, std::shared_ptr<bool>>& FrameLiveness()
{
    static std::map<const CMDIFrameWnd*, std::shared_ptr<bool>> frames;
    return frames;
}

std::shared_ptr<bool> FrameAlive(const CMDIFrameWnd* frame)
{
    auto& flag = FrameLiveness()[frame];
    if (!flag)
        flag = std::make_shared<bool>(true);
    return flag;
}

} // namespace

CMDIFrameWnd::CMDIFrameWnd() : m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    qApp->installEventFilter(this);
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this]() { ScheduleFrameTitle(); });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    if (auto found = FrameLiveness().find(this); found != FrameLiveness().end()) {
        *found->second = false;
        FrameLiveness().erase(found);
    }
    // The child frames go after this part of the window: they must not ask it
    // for a caption then.
    m_mdiArea->disconnect(this);
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        window->disconnect(this);
    qApp->removeEventFilter(this);
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    auto* child = dynamic_cast<CMDIChildWnd*>(m_mdiArea->activeSubWindow());
    if (child == nullptr) {
        // Offscreen and before the first activation Qt knows no active window;
        // the frame chosen last stands in.
        child = dynamic_cast<CMDIChildWnd*>(m_mdiArea->currentSubWindow());
    }
    return child;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child)
{
    if (child != nullptr) {
        m_mdiArea->setActiveSubWindow(child);
    }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(window)) {
            frames.push_back(child);
        }
    }
    return frames;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child)
{
    // Each new window is cascaded below and right of the last one placed, a
    // title bar's height further, large enough to show its content; a
    // placement the window restores afterwards replaces this one.
    const QSize area = m_mdiArea->viewport()->size();
    const int step = std::max(16, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child) + 4);
    m_mdiArea->addSubWindow(child);
    const std::shared_ptr<bool> alive = FrameAlive(this);
    const auto retitle = [this, alive]() {
        if (*alive)
            ScheduleFrameTitle();
    };
    QObject::connect(child, &QWidget::windowTitleChanged, this, retitle);
    QObject::connect(child, &QMdiSubWindow::windowStateChanged, this, retitle);
    QObject::connect(child, &QObject::destroyed, this, retitle);
    ScheduleFrameTitle();
    if (area.width() < 200 || area.height() < 150) {
        return;
    }
    const QSize size(std::max(area.width() * 3 / 4, std::min(area.width(), 640)),
                     std::max(area.height() * 3 / 4, std::min(area.height(), 480)));
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    const int places = std::max(1, room / step + 1);
    const int placed = m_mdiArea->property(kCascadeProperty).toInt();
    m_mdiArea->setProperty(kCascadeProperty, placed + 1);
    const int offset = (placed % places) * step;
    child->setGeometry(QRect(QPoint(offset, offset), size));
    // The window's content (its panes and forms) is made after this; once it
    // is, a window narrower or lower than its content needs grows to it, as
    // far as the area allows, and moves back into the area.
    const QPointer<CMDIChildWnd> placedChild(child);
    QTimer::singleShot(0, m_mdiArea, [placedChild, area = QPointer<QMdiArea>(m_mdiArea)] {
        if (placedChild == nullptr || area == nullptr || placedChild->isMaximized() ||
            placedChild->isMinimized())
            return;
        const QSize room = area->viewport()->size();
        const QSize needed = placedChild->minimumSizeHint().expandedTo(placedChild->size()).boundedTo(room);
        if (needed == placedChild->size())
            return;
        QRect grown(placedChild->pos(), needed);
        grown.moveLeft(std::max(0, std::min(grown.left(), room.width() - grown.width())));
        grown.moveTop(std::max(0, std::min(grown.top(), room.height() - grown.height())));
        placedChild->setGeometry(grown);
    });
}

void CMDIFrameWnd::SetTitle(const std::string& title)
{
    m_strTitle = title;
    OnUpdateFrameTitle();
}

void CMDIFrameWnd::OnUpdateFrameTitle()
{
    m_titlePending = false;
    // A frame without a title of its own keeps the caption it was given.
    if (m_strTitle.empty())
        return;
    QString caption = QString::fromStdString(m_strTitle);
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    CMDIChildWnd* child = MDIGetActive();
    if (child != nullptr && windows.contains(child) && child->isVisible()) {
        const QString childCaption = child->windowTitle();
        if (child->isMaximized()) {
            if (!childCaption.isEmpty())
                caption += QStringLiteral(" - [") + childCaption + QLatin1Char(']');
        } else {
            const CDocument* document = child->GetActiveDocument();
            const QString documentTitle =
                document != nullptr ? QString::fromStdString(document->GetTitle()) : childCaption;
            if (!documentTitle.isEmpty())
                caption += QStringLiteral(" - ") + documentTitle;
        }
    }
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void CMDIFrameWnd::ScheduleFrameTitle()
{
    if (m_titlePending)
        return;
    m_titlePending = true;
    QTimer::singleShot(0, this, [this]() {
        if (m_titlePending)
            OnUpdateFrameTitle();
    });
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

int CMDIFrameWnd::GetActiveAccelTableId() const
{
    if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->GetResourceId() != 0 &&
                                              LoadAccelerators(child->GetResourceId()) != nullptr) {
        return child->GetResourceId();
    }
    return m_nIDAccelTable != 0 && LoadAccelerators(m_nIDAccelTable) != nullptr ? m_nIDAccelTable : 0;
}

bool CMDIFrameWnd::PreTranslateMessage(QKeyEvent* event)
{
    const CAcceleratorTable* table = LoadAccelerators(GetActiveAccelTableId());
    const int command = table != nullptr ? TranslateAccelerator(*table, event) : 0;
    if (command == 0) {
        return false;
    }
    CCmdUI ui(command);
    UpdateCommandUI(this, ui);
    if (ui.IsEnabled()) {
        RouteCommand(this, command);
    }
    return true;
}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this &&
            PreTranslateMessage(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMDIFrameWnd::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->OnCmdMsg(id, kind, ui)) {
        return true;
    }
    if (DispatchOwnMaps(id, kind, ui)) {
        return true;
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, kind, ui);
}

} // namespace mfc
