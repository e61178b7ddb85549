#pragma once
// Command bars: the frame's menu bar, its toolbars and their popups. Each bar
// holds an ordered list of controls (buttons, popups, split buttons with a
// drop-down) that carry command ids. A control's click runs its command along
// the frame's command route; before a popup opens, and whenever the bars are
// updated, each control's state (enabled, checked, caption) comes from the
// update handlers on that route. The bars are drawn by Qt widgets (QMenuBar,
// QToolBar, QMenu, QToolButton) rebuilt from the controls whenever they
// change.
//
// While a bar is loaded from a menu or toolbar definition the owner is asked,
// control by control, whether it wants to supply the control itself (the
// create-control request): it may change the control's type (a plain button
// becomes a split button) or hand over a control of its own class.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class QAction;
class QTimer;
class QObject;
class QPoint;

namespace mfc {
class CCmdTarget;
}

class CXTPCommandBar;
class CXTPCommandBars;
class CXTPControls;

namespace toolkit {

// The message number of the create-control request.
constexpr int kCreateControlMessage = 10334;

enum XTPControlType
{
    xtpControlButton = 1,
    xtpControlPopup = 2,            // a menu entry or button that only opens its popup
    xtpControlButtonPopup = 3,      // a button with an arrow that opens its popup
    xtpControlSplitButtonPopup = 4, // a button that runs its command, with a drop-down arrow
    xtpControlLabel = 5,
};

// Control flags.
constexpr int xtpFlagManualUpdate = 1; // command-state updates leave the control alone

enum XTPBarType
{
    xtpBarTypeMenuBar = 0,
    xtpBarTypeNormal = 1, // a toolbar
    xtpBarTypePopup = 2,
};

enum XTPBarPosition
{
    xtpBarTop = 0,
    xtpBarBottom = 1,
    xtpBarLeft = 2,
    xtpBarRight = 3,
    xtpBarFloating = 4,
};

// One entry of a menu definition: a command (id and text), a separator (id 0
// and no text, no popup) or a popup with its entries.
struct MenuEntry
{
    MenuEntry() = default;
    MenuEntry(int id, QString text, std::vector<MenuEntry> popup = {})
        : id(id), text(std::move(text)), popup(std::move(popup))
    {
    }

    int id = 0;
    QString text;
    std::vector<MenuEntry> popup;

    static MenuEntry Separator() { return {}; }
    bool IsSeparator() const { return id == 0 && text.isEmpty() && popup.empty(); }
};

// A toolbar definition lists command ids; 0 is a separator.
using ToolBarDefinition = std::vector<int>;

} // namespace toolkit

// The create-control request: the command id, whether the control is for a
// toolbar, the bar it goes into and the type the loader would use. The
// owner may change the type, or set a control of its own (which the bars then
// own), and answers true when it handled the request.
struct XTP_COMMANDBARS_CREATECONTROL
{
    int nID = 0;
    bool bToolBar = false;
    CXTPCommandBar* pCommandBar = nullptr;
    toolkit::XTPControlType controlType = toolkit::xtpControlButton;
    class CXTPControl* pControl = nullptr;
};

class CXTPControl
{
public:
    CXTPControl();
    virtual ~CXTPControl();
    CXTPControl(const CXTPControl&) = delete;
    CXTPControl& operator=(const CXTPControl&) = delete;

    toolkit::XTPControlType GetType() const { return type_; }
    int GetID() const { return id_; }
    void SetID(int id);
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The image of the image manager; -1 (the default) uses the command id.
    int GetIconId() const { return iconId_ > 0 ? iconId_ : id_; }
    void SetIconId(int id);

    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool GetChecked() const { return checked_; }
    void SetChecked(bool checked);
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    bool GetBeginGroup() const { return beginGroup_; }
    void SetBeginGroup(bool begin);
    int GetFlags() const { return flags_; }
    void SetFlags(int flags) { flags_ = flags; }
    // A temporary control is one inserted at run time (not part of the
    // definition the bar was loaded from).
    bool IsTemporary() const { return temporary_; }

    // The bar the control sits in.
    CXTPCommandBar* GetParent() const { return parent_; }
    CXTPControls* GetControls() const;
    int GetIndex() const;
    // The popup bar of a popup or split button; null for a plain button.
    CXTPCommandBar* GetCommandBar() const { return popup_.get(); }

    // Runs the control's command along the route of its command bars.
    virtual void Execute();
    // Called before the popup holding the control opens, so that a dynamic
    // control can fill the popup (insert and remove its neighbours).
    virtual void OnPopupAboutToShow() {}

    // The widget that draws the control on a toolbar (a split button's
    // QToolButton); null while the control is not on screen.
    QToolButton* GetToolButton() const { return toolButton_; }
    QAction* GetAction() const { return action_; }

protected:
    // Tells the bar to rebuild its widgets.
    void Changed();

private:
    friend class CXTPControls;
    friend class CXTPCommandBar;
    friend class CXTPCommandBars;

    toolkit::XTPControlType type_ = toolkit::xtpControlButton;
    int id_ = 0;
    QString caption_;
    int iconId_ = -1;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    bool beginGroup_ = false;
    int flags_ = 0;
    bool temporary_ = false;
    CXTPCommandBar* parent_ = nullptr;
    std::unique_ptr<CXTPCommandBar> popup_;
    QPointer<QAction> action_;
    QPointer<QToolButton> toolButton_;
};

// The controls of a bar, in order; the bar owns them.
class CXTPControls
{
public:
    explicit CXTPControls(CXTPCommandBar* bar) : bar_(bar) {}

    int GetCount() const { return static_cast<int>(controls_.size()); }
    CXTPControl* GetAt(int index) const;
    // Creates a control of the type and inserts it before the index (-1: at
    // the end). A popup or split button gets an empty popup bar.
    CXTPControl* Add(toolkit::XTPControlType type, int id, const QString& caption = {}, int before = -1,
                     bool temporary = false);
    // Inserts a control made by the caller (takes ownership).
    CXTPControl* Add(CXTPControl* control, int id, const QString& caption = {}, int before = -1,
                     bool temporary = false);
    void Remove(CXTPControl* control);
    void Remove(int index);
    void RemoveAll();
    // The first control with the id in this bar; null when none.
    CXTPControl* FindControl(int id) const;
    int IndexOf(const CXTPControl* control) const;

private:
    CXTPCommandBar* bar_;
    std::vector<std::unique_ptr<CXTPControl>> controls_;
};

class CXTPCommandBar
{
public:
    CXTPCommandBar(CXTPCommandBars* bars, toolkit::XTPBarType type, int barId, const QString& title);
    virtual ~CXTPCommandBar();
    CXTPCommandBar(const CXTPCommandBar&) = delete;
    CXTPCommandBar& operator=(const CXTPCommandBar&) = delete;

    toolkit::XTPBarType GetType() const { return type_; }
    int GetBarID() const { return barId_; }
    void SetBarID(int id) { barId_ = id; }
    QString GetTitle() const { return title_; }
    CXTPControls* GetControls() { return &controls_; }
    CXTPCommandBars* GetCommandBars() const { return bars_; }
    // The control whose popup this bar is; null for a top-level bar.
    CXTPControl* GetControlPopup() const { return owner_; }

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);
    void ShowExpandButton(bool show) { expandButton_ = show; }
    bool IsExpandButtonVisible() const { return expandButton_; }

    // Replaces the controls with those of a menu or toolbar definition; the
    // owner's create-control handler is asked for each command.
    void LoadMenu(const std::vector<toolkit::MenuEntry>& entries);
    void LoadToolBar(const toolkit::ToolBarDefinition& ids);

    // The widget drawing the bar: a QMenuBar, a QToolBar or a QMenu.
    QWidget* GetWidget() const { return widget_; }
    QMenu* GetMenu() const;
    // Rebuilds the widget from the controls (done automatically after changes).
    void Rebuild();

private:
    friend class CXTPControl;
    friend class CXTPControls;
    friend class CXTPCommandBars;

    void ScheduleRebuild();
    void FillMenu(QMenu* menu);
    void FillToolBar(QToolBar* toolBar);
    void FillMenuBar(QMenuBar* menuBar);
    QAction* MakeAction(CXTPControl* control, QObject* parent);
    // The popup is about to open: dynamic controls fill it, states update.
    void PreparePopup();

    CXTPCommandBars* bars_;
    toolkit::XTPBarType type_;
    int barId_;
    QString title_;
    CXTPControls controls_;
    CXTPControl* owner_ = nullptr;
    bool visible_ = true;
    bool expandButton_ = true;
    bool dirty_ = false;
    QPointer<QWidget> widget_;
    // Receives the bar's deferred work; gone with the bar, and the work with it.
    std::unique_ptr<QObject> context_;
};

// Images for controls by command id, drawn at 16 x 16.
class CXTPImageManager
{
public:
    void SetIcon(const QIcon& icon, int id) { icons_[id] = icon; }
    // The icon of the freedesktop name in the current icon theme (see
    // IconTheme.h); a name the theme lacks leaves the control without one.
    void SetIconName(const QString& themeName, int id);
    // Loads a PNG file as the image of the id; false when it cannot be read.
    bool SetIconFromFile(const QString& path, int id);
    QIcon GetIcon(int id) const;
    bool HasIcon(int id) const { return icons_.count(id) > 0; }
    void RemoveAll() { icons_.clear(); }
    int GetCount() const { return static_cast<int>(icons_.size()); }

private:
    std::map<int, QIcon> icons_;
};

// How the command bars draw: the theme number and its options.
class CXTPPaintManager
{
public:
    int GetTheme() const { return theme_; }
    void SetTheme(int theme) { theme_ = theme; }
    bool m_bEnableAnimation = false;
    bool m_bShowShadow = true;
    bool m_bFadedIcons = true;
    bool m_bIconsWithShadow = true;
    void RefreshMetrics() {}

private:
    int theme_ = 0;
};

class CXTPCommandBars
{
public:
    // The bars of a main window; commands run along the route from target.
    CXTPCommandBars(QMainWindow* window, mfc::CCmdTarget* target);
    ~CXTPCommandBars();
    CXTPCommandBars(const CXTPCommandBars&) = delete;
    CXTPCommandBars& operator=(const CXTPCommandBars&) = delete;

    QMainWindow* GetSite() const { return window_; }
    mfc::CCmdTarget* GetTarget() const { return target_; }

    // The menu bar, created from a menu definition; one per frame.
    CXTPCommandBar* SetMenu(const QString& title, int menuId);
    CXTPCommandBar* GetMenuBar() const { return menuBar_; }
    // A toolbar loaded from the toolbar definition of the id.
    CXTPCommandBar* Add(const QString& title, toolkit::XTPBarPosition position, int toolBarId);
    int GetCount() const { return static_cast<int>(bars_.size()); }
    CXTPCommandBar* GetAt(int index) const;
    CXTPCommandBar* GetToolBar(int barId) const;
    // Docks a toolbar to the right of another on the same dock line.
    void DockRightOf(CXTPCommandBar* bar, CXTPCommandBar* neighbour);

    // Menu and toolbar definitions by resource id.
    void SetMenuDefinition(int id, std::vector<toolkit::MenuEntry> entries);
    const std::vector<toolkit::MenuEntry>* GetMenuDefinition(int id) const;
    void SetToolBarDefinition(int id, toolkit::ToolBarDefinition ids);

    // The first control with the id in any bar, visible or not, popups
    // included (depth first); with a type, only a control of that type.
    CXTPControl* FindControl(int type, int id, bool visibleOnly = false, bool recursive = true) const;

    // The create-control request handler (see the header comment).
    using CreateControlHandler = std::function<bool(XTP_COMMANDBARS_CREATECONTROL&)>;
    void SetCreateControlHandler(CreateControlHandler handler) { createControl_ = std::move(handler); }
    // A popup of a bar is about to open (after its dynamic controls ran).
    using PopupHandler = std::function<void(CXTPCommandBar*)>;
    void SetPopupHandler(PopupHandler handler) { popupHandler_ = std::move(handler); }

    // Computes every control's state along the route (the idle update);
    // controls with the manual-update flag keep theirs.
    void UpdateCommandBars();
    // Runs the update when the event loop is idle, every interval ms (0 stops it).
    void SetIdleUpdateInterval(int milliseconds);

    CXTPImageManager* GetImageManager() { return &images_; }
    CXTPPaintManager* GetPaintManager() { return &paint_; }
    void RedrawCommandBars();
    bool IsCustomizeMode() const { return customizing_; }
    void SetCustomizeMode(bool customizing);

    // Shows a popup of the entries at the screen position (its dynamic
    // controls fill it first) and runs the chosen command along the route;
    // answers the chosen command id, 0 when the popup closed without a choice.
    int TrackPopupMenu(const std::vector<toolkit::MenuEntry>& entries, const QPoint& globalPosition);

    // Opens a split button's or popup's drop-down as a click at (width - 1,
    // height / 2) of its button does; false when the control is not on a
    // toolbar on screen or has no popup.
    static bool DropDown(CXTPControl* control);

private:
    friend class CXTPCommandBar;
    friend class CXTPControl;

    CXTPControl* CreateControl(CXTPCommandBar* bar, int id, const QString& caption, bool toolBar,
                               toolkit::XTPControlType type);
    void UpdateControls(CXTPCommandBar* bar, bool forMenu);
    void UpdateControl(CXTPControl* control, bool forMenu);

    QMainWindow* window_;
    mfc::CCmdTarget* target_;
    CXTPCommandBar* menuBar_ = nullptr;
    std::vector<std::unique_ptr<CXTPCommandBar>> bars_;
    std::map<int, std::vector<toolkit::MenuEntry>> menus_;
    std::map<int, toolkit::ToolBarDefinition> toolBars_;
    CreateControlHandler createControl_;
    PopupHandler popupHandler_;
    CXTPImageManager images_;
    CXTPPaintManager paint_;
    bool customizing_ = false;
    QTimer* idle_ = nullptr;
    int lastExecuted_ = 0; // the command a control ran last
};
