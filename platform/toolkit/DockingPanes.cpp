/*
 * Keeps a list of panes for a main window and shows each one in a dock widget. A pane's state is
 * two flags: showing clears both, closing sets closed_, and hiding sets hidden_ without counting
 * as a close. Content can be made late, because ShowPane notifies the handler while a pane has no
 * child, and the handler can then attach one. The docks are children of the main window and point
 * back to their panes, so that link is cut before a pane is freed.
 */
#include "platform/toolkit/DockingPanes.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QSize>
#include <QWidget>

#include <algorithm>

// The pane's dock widget: a close from its title bar closes the pane.
class CXTPDockingPane::Dock : public QDockWidget
{
public:
    Dock(CXTPDockingPane* pane, QWidget* parent) : QDockWidget(parent), pane_(pane) {}
    void Forget() { pane_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Clearing the closable feature only takes away the user's close button; a close event
        // sent another way still arrives here and has to be refused.
        if (pane_ != nullptr && (pane_->GetOptions() & toolkit::xtpPaneNoCloseable)) {
            event->ignore();
            return;
        }
        QDockWidget::closeEvent(event);
        // A pane already marked closed is skipped, so one close gives one notification.
        if (pane_ != nullptr && !pane_->closed_) {
            pane_->GetManager()->UserClosed(pane_);
        }
    }

private:
    CXTPDockingPane* pane_;
};

namespace {

// Stands in for the title bar of a pane shown without a caption. A plain
// widget answers "no size" (-1) to the dock's layout, which then asks for a
// negative minimum height; this one takes no room at all.
class NoTitleBar : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

void CXTPDockingPane::SetTitle(const QString& title)
{
    title_ = title;
    if (dock_ != nullptr) {
        dock_->setWindowTitle(title);
    }
}

void CXTPDockingPane::SetOptions(int options)
{
    options_ = options;
    if (manager_ != nullptr) {
        manager_->ApplyOptions(this);
    }
}

// Once there is a dock, the child becomes its Qt child and is deleted with it.
void CXTPDockingPane::Attach(QWidget* child)
{
    child_ = child;
    if (dock_ != nullptr) {
        dock_->setWidget(child);
    }
}

CXTPDockingPaneManager::CXTPDockingPaneManager(QMainWindow* site) : site_(site) {}

// A dock can outlive its pane here, and its later close events must not reach the freed pane.
CXTPDockingPaneManager::~CXTPDockingPaneManager()
{
    for (const auto& pane : panes_) {
        if (auto* dock = static_cast<CXTPDockingPane::Dock*>(pane->dock_.data())) {
            dock->Forget();
        }
    }
}

// An id already in use returns the existing pane unchanged; size and direction are then ignored.
CXTPDockingPane* CXTPDockingPaneManager::CreatePane(int id, int size,
                                                    toolkit::XTPDockingPaneDirection direction)
{
    if (CXTPDockingPane* existing = FindPane(id)) {
        return existing;
    }
    auto pane = std::make_unique<CXTPDockingPane>();
    pane->manager_ = this;
    pane->id_ = id;
    pane->direction_ = direction;
    auto* dock = new CXTPDockingPane::Dock(pane.get(), site_);
    // QMainWindow matches docks by object name when saving and restoring its layout, so the name
    // comes from the id: pane 5 is "DockingPane5".
    dock->setObjectName(QStringLiteral("DockingPane%1").arg(id));
    pane->dock_ = dock;
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    Qt::Orientation across = Qt::Horizontal;
    // The size is a width for left and right panes and a height for top and bottom ones. Any other
    // direction docks left.
    switch (direction) {
    case toolkit::xtpPaneDockRight:
        area = Qt::RightDockWidgetArea;
        break;
    case toolkit::xtpPaneDockTop:
        area = Qt::TopDockWidgetArea;
        across = Qt::Vertical;
        break;
    case toolkit::xtpPaneDockBottom:
        area = Qt::BottomDockWidgetArea;
        across = Qt::Vertical;
        break;
    default:
        break;
    }
    site_->addDockWidget(area, dock);
    CXTPDockingPane* result = pane.get();
    panes_.push_back(std::move(pane));
    ApplyOptions(result);
    // The frame keeps room for its central window: a size beyond the frame
    // takes what it can give.
    site_->resizeDocks({dock}, {std::max(size, 1)}, across);
    return result;
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(int id) const
{
    for (const auto& pane : panes_) {
        if (pane->GetID() == id) {
            return pane.get();
        }
    }
    return nullptr;
}

CXTPDockingPane* CXTPDockingPaneManager::GetPaneAt(int index) const
{
    if (index < 0 || index >= GetPaneCount()) {
        return nullptr;
    }
    return panes_[static_cast<std::size_t>(index)].get();
}

// Ignores null and panes of another manager, as the pointer is only compared until it is found. No
// notification is sent.
void CXTPDockingPaneManager::DestroyPane(CXTPDockingPane* pane)
{
    const auto found =
        std::find_if(panes_.begin(), panes_.end(), [pane](const auto& p) { return p.get() == pane; });
    if (found == panes_.end()) {
        return;
    }
    if (auto* dock = static_cast<CXTPDockingPane::Dock*>(pane->dock_.data())) {
        dock->Forget();
        site_->removeDockWidget(dock);
        // Deletion is deferred because the call may come from a closed notification, while the
        // dock is still inside its own closeEvent.
        dock->deleteLater();
    }
    panes_.erase(found);
}

void CXTPDockingPaneManager::ApplyOptions(CXTPDockingPane* pane)
{
    QDockWidget* dock = pane->dock_;
    if (dock == nullptr) {
        return;
    }
    // The options forbid while Qt's features permit, so each bit is inverted: options 0 gives a
    // closable, floatable and movable dock.
    const int options = pane->options_;
    QDockWidget::DockWidgetFeatures features = QDockWidget::NoDockWidgetFeatures;
    if (!(options & toolkit::xtpPaneNoCloseable)) {
        features |= QDockWidget::DockWidgetClosable;
    }
    if (!(options & toolkit::xtpPaneNoFloatable)) {
        features |= QDockWidget::DockWidgetFloatable;
    }
    if (!(options & toolkit::xtpPaneNoDockable)) {
        features |= QDockWidget::DockWidgetMovable;
    }
    dock->setFeatures(features);
    if (options & toolkit::xtpPaneNoCaption) {
        if (dock->titleBarWidget() == nullptr) {
            dock->setTitleBarWidget(new NoTitleBar(dock));
        }
    } else if (QWidget* bar = dock->titleBarWidget()) {
        // Passing null brings back the standard title bar but does not delete the replaced widget,
        // so that is done here.
        dock->setTitleBarWidget(nullptr);
        delete bar;
    }
    dock->setWindowTitle(pane->title_);
}

void CXTPDockingPaneManager::Notify(toolkit::XTPDockingPaneAction action, CXTPDockingPane* pane)
{
    if (notify_) {
        notify_(action, pane);
    }
}

void CXTPDockingPaneManager::ShowPane(int id)
{
    ShowPane(FindPane(id));
}

void CXTPDockingPaneManager::ShowPane(CXTPDockingPane* pane)
{
    if (pane == nullptr || pane->dock_ == nullptr) {
        return;
    }
    if (pane->child_ == nullptr) {
        // The handler runs before the flags change, and the pane is used again afterwards, so it
        // must still exist when the handler returns.
        Notify(toolkit::xtpPaneShowWindow, pane);
    }
    pane->closed_ = false;
    pane->hidden_ = false;
    pane->dock_->show();
    pane->dock_->raise();
}

void CXTPDockingPaneManager::ClosePane(int id)
{
    ClosePane(FindPane(id));
}

void CXTPDockingPaneManager::ClosePane(CXTPDockingPane* pane)
{
    if (pane == nullptr || pane->closed_) {
        return;
    }
    // The flags are set before the notification, so a handler that asks IsPaneClosed gets true and
    // a nested ClosePane returns at once.
    pane->closed_ = true;
    pane->hidden_ = false;
    if (pane->dock_ != nullptr) {
        pane->dock_->hide();
    }
    Notify(toolkit::xtpPaneClosed, pane);
}

// Answers false for a null, closed or non-hideable pane. Hiding sends no notification, and
// ShowPane brings the pane back.
bool CXTPDockingPaneManager::HidePane(CXTPDockingPane* pane)
{
    if (pane == nullptr || pane->closed_ || (pane->options_ & toolkit::xtpPaneNoHideable)) {
        return false;
    }
    pane->hidden_ = true;
    if (pane->dock_ != nullptr) {
        pane->dock_->hide();
    }
    return true;
}

bool CXTPDockingPaneManager::IsPaneClosed(int id) const
{
    const CXTPDockingPane* pane = FindPane(id);
    // An unknown id counts as closed.
    return pane == nullptr || pane->IsClosed();
}

// Unlike ClosePane, this does not hide the dock, since the accepted close event does so.
void CXTPDockingPaneManager::UserClosed(CXTPDockingPane* pane)
{
    pane->closed_ = true;
    pane->hidden_ = false;
    Notify(toolkit::xtpPaneClosed, pane);
}
