#pragma once
// Docking panes: windows docked to a side of a frame (a QMainWindow, such as
// the main window or a document frame), each with an id, a title, options
// that take away closing, hiding, floating, the caption or docking, and the
// window it shows. A pane is created empty; when it is about to show without
// a window, the owner is asked to attach one (the show-window notification).
//
// A pane is open (on screen), hidden (kept in its place but collapsed away,
// as an auto-hidden pane is) or closed (gone until shown again).

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDockWidget;
class QMainWindow;
class QWidget;
class CXTPDockingPaneManager;

namespace toolkit {

// The message number owners receive docking pane notifications under.
constexpr int kDockingPaneNotifyMessage = 10322;

enum XTPDockingPaneDirection
{
    xtpPaneDockLeft = 0,
    xtpPaneDockRight = 1,
    xtpPaneDockTop = 2,
    xtpPaneDockBottom = 3,
};

// Pane options.
constexpr int xtpPaneNoCloseable = 1;
constexpr int xtpPaneNoHideable = 2;
constexpr int xtpPaneNoFloatable = 4;
constexpr int xtpPaneNoCaption = 8;
constexpr int xtpPaneNoDockable = 32;

// The pane size that asks for as much room as the frame can give.
constexpr int kPaneSizeAsMuchAsPossible = 60000;

enum XTPDockingPaneAction
{
    xtpPaneShowWindow = 1, // the pane is about to show: attach its window now
    xtpPaneClosed = 2,     // the user or the program closed the pane
};

} // namespace toolkit

class CXTPDockingPane
{
public:
    int GetID() const { return id_; }
    QString GetTitle() const { return title_; }
    void SetTitle(const QString& title);
    int GetOptions() const { return options_; }
    void SetOptions(int options);
    toolkit::XTPDockingPaneDirection GetDirection() const { return direction_; }

    // The window the pane shows (re-parented into the pane).
    void Attach(QWidget* child);
    QWidget* GetChild() const { return child_; }

    bool IsClosed() const { return closed_; }
    bool IsHidden() const { return hidden_; }
    // On screen: neither closed nor hidden.
    bool IsOpen() const { return !closed_ && !hidden_; }

    QDockWidget* GetDockWidget() const { return dock_; }
    CXTPDockingPaneManager* GetManager() const { return manager_; }

private:
    friend class CXTPDockingPaneManager;
    class Dock;

    CXTPDockingPaneManager* manager_ = nullptr;
    int id_ = 0;
    QString title_;
    int options_ = 0;
    toolkit::XTPDockingPaneDirection direction_ = toolkit::xtpPaneDockLeft;
    QPointer<QDockWidget> dock_;
    QPointer<QWidget> child_;
    bool closed_ = false;
    bool hidden_ = false;
};

class CXTPDockingPaneManager
{
public:
    explicit CXTPDockingPaneManager(QMainWindow* site);
    ~CXTPDockingPaneManager();
    CXTPDockingPaneManager(const CXTPDockingPaneManager&) = delete;
    CXTPDockingPaneManager& operator=(const CXTPDockingPaneManager&) = delete;

    QMainWindow* GetSite() const { return site_; }

    // A new open pane docked to the side, with its initial extent across the
    // side (a height for top and bottom, a width for left and right). An id
    // already in use gives the existing pane.
    CXTPDockingPane* CreatePane(int id, int size, toolkit::XTPDockingPaneDirection direction);
    CXTPDockingPane* FindPane(int id) const;
    int GetPaneCount() const { return static_cast<int>(panes_.size()); }
    CXTPDockingPane* GetPaneAt(int index) const;
    // Removes the pane and its window.
    void DestroyPane(CXTPDockingPane* pane);

    // Opens a closed or hidden pane (asking for its window first when it has none).
    void ShowPane(int id);
    void ShowPane(CXTPDockingPane* pane);
    void ClosePane(int id);
    void ClosePane(CXTPDockingPane* pane);
    // Collapses an open pane away without closing it; refused (false) for a
    // pane that may not be hidden.
    bool HidePane(CXTPDockingPane* pane);
    // True for an unknown id too: such a pane is not on screen.
    bool IsPaneClosed(int id) const;

    void SetTheme(int theme) { theme_ = theme; }
    int GetTheme() const { return theme_; }

    using NotifyHandler = std::function<long(toolkit::XTPDockingPaneAction, CXTPDockingPane*)>;
    void SetNotifyHandler(NotifyHandler handler) { notify_ = std::move(handler); }

    // The pane's window was closed from its title bar.
    void UserClosed(CXTPDockingPane* pane);

private:
    friend class CXTPDockingPane;
    void Notify(toolkit::XTPDockingPaneAction action, CXTPDockingPane* pane);
    void ApplyOptions(CXTPDockingPane* pane);

    QMainWindow* site_;
    std::vector<std::unique_ptr<CXTPDockingPane>> panes_;
    NotifyHandler notify_;
    int theme_ = 0;
};
