/*
 * Keeps lists of controls for a menu bar, toolbars and popups, and builds the Qt actions and
 * buttons that show them. A change to a list marks its bar dirty and schedules a rebuild, which
 * drops the actions the bar made and creates new ones from the controls. A triggered action runs
 * Execute, which routes the command id to the target; enabled and checked states come back through
 * ControlCmdUI, by timer for toolbars and just before showing for popups. Menu and toolbar
 * definitions are looked up when a bar is loaded, so they have to be registered before SetMenu or
 * Add.
 */
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/MenuMnemonics.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/GuardedApplication.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Marks the actions made here, so that DropActions leaves those added by others in the same
// widget. Separators carry the value 0, which still counts as a valid property.
constexpr const char* kControlProperty = "korvanaCommandBarControl";

// The state of one control computed along the command route: what the
// update handlers set goes straight into the control.
class ControlCmdUI : public mfc::CCmdUI
{
public:
    ControlCmdUI(CXTPControl* control, bool forMenu) : CCmdUI(control->GetID(), nullptr), control_(control)
    {
        m_bForMenu = forMenu;
        // Start from the control's state, so that a handler that does nothing
        // leaves it as it was.
        CCmdUI::Enable(control->GetEnabled());
        CCmdUI::SetCheck(control->GetChecked() ? 1 : 0);
        // Cleared because the Enable call above was only the starting state and not a handler's
        // decision.
        m_bEnableChanged = false;
    }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        control_->SetEnabled(on);
    }
    // Any value but 0 shows as checked, so 2, the indeterminate state in MFC, looks the same as 1.
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        control_->SetChecked(check != 0);
    }
    void SetText(const std::string& text) override
    {
        CCmdUI::SetText(text);
        control_->SetCaption(QString::fromStdString(text));
    }

private:
    CXTPControl* control_;
};

// Controls of these types get a nested command bar when they are added to a list.
bool IsPopupType(toolkit::XTPControlType type)
{
    return type == toolkit::xtpControlPopup || type == toolkit::xtpControlButtonPopup ||
           type == toolkit::xtpControlSplitButtonPopup;
}

// Searches depth first, an entry before its popup, and passes over entries without text. The
// result points into the given entries and lives no longer than they do.
const QString* FindMenuText(const std::vector<toolkit::MenuEntry>& entries, int id)
{
    for (const toolkit::MenuEntry& entry : entries) {
        if (entry.id == id && !entry.text.isEmpty()) {
            return &entry.text;
        }
        if (const QString* found = FindMenuText(entry.popup, id)) {
            return found;
        }
    }
    return nullptr;
}

// Removes the actions a bar made from its widget and lets them go once the
// current event (which may be one of their own signals) is over.
void DropActions(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    // A copy of the list, because removeAction changes the widget's own while the loop runs.
    const QList<QAction*> actions = widget->actions();
    for (QAction* action : actions) {
        if (!action->property(kControlProperty).isValid()) {
            continue;
        }
        // The action lives on until its deferred deletion, and its handler holds a plain pointer
        // to a control that may be gone by then.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        widget->removeAction(action);
        // A drop-down button sits in the toolbar through a widget action. It is hidden at once, as
        // its deletion waits; the action it shows is its child and goes with it.
        if (auto* holder = qobject_cast<QWidgetAction*>(action)) {
            if (QWidget* button = holder->defaultWidget()) {
                button->hide();
                mfc::DeleteWhenNoEventIsHandled(button);
            }
        }
        mfc::DeleteWhenNoEventIsHandled(action);
    }
}

} // namespace

// ---------------------------------------------------------------- controls

CXTPControl::CXTPControl() = default;

// The triggered handler captured this control, so it is cut off before the control goes, while the
// action itself may still be in the middle of its signal.
CXTPControl::~CXTPControl()
{
    if (action_ != nullptr) {
        QObject::disconnect(action_, &QAction::triggered, nullptr, nullptr);
        mfc::DeleteWhenNoEventIsHandled(action_);
    }
}

void CXTPControl::SetID(int id)
{
    id_ = id;
    if (action_ != nullptr) {
        action_->setObjectName(QStringLiteral("CommandBarControl%1").arg(id));
    }
}

void CXTPControl::SetCaption(const QString& caption)
{
    if (caption_ == caption) {
        return;
    }
    caption_ = caption;
    if (action_ != nullptr) {
        action_->setText(caption);
    }
}

// The icon is looked up only when an action is made, so a new one needs a rebuild, unlike a
// caption, which is changed in place.
void CXTPControl::SetIconId(int id)
{
    iconId_ = id;
    Changed();
}

// Every update pass comes through here, so the live action is changed directly instead of
// rebuilding the bar.
void CXTPControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (action_ != nullptr) {
        action_->setEnabled(enabled);
    }
}

void CXTPControl::SetChecked(bool checked)
{
    checked_ = checked;
    if (action_ != nullptr) {
        // Qt ignores setChecked(true) on an action that is not checkable, so this comes first.
        // Once checkable the action stays so, and unchecking only clears the mark.
        action_->setCheckable(checked || action_->isCheckable());
        action_->setChecked(checked);
    }
}

void CXTPControl::SetVisible(bool visible)
{
    // Without this test, setting the same state over and over would rebuild the bar each time.
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    if (action_ != nullptr) {
        action_->setVisible(visible);
    }
    Changed(); // the separators around it may change
}

void CXTPControl::SetBeginGroup(bool begin)
{
    if (beginGroup_ == begin) {
        return;
    }
    beginGroup_ = begin;
    Changed();
}

CXTPControls* CXTPControl::GetControls() const
{
    return parent_ == nullptr ? nullptr : parent_->GetControls();
}

int CXTPControl::GetIndex() const
{
    return parent_ == nullptr ? -1 : parent_->GetControls()->IndexOf(this);
}

// A control outside a bar, or with id 0, does nothing. The id is recorded before the command is
// routed, for TrackPopupMenu to read, and the control is not touched afterwards, since the command
// may remove it.
void CXTPControl::Execute()
{
    if (parent_ != nullptr && parent_->GetCommandBars() != nullptr && id_ != 0) {
        parent_->GetCommandBars()->lastExecuted_ = id_;
        mfc::RouteCommand(parent_->GetCommandBars()->GetTarget(), id_);
    }
}

// A control not yet added to a bar has no widget to bring up to date; Add schedules the rebuild
// for it.
void CXTPControl::Changed()
{
    if (parent_ != nullptr) {
        parent_->ScheduleRebuild();
    }
}

// ---------------------------------------------------------------- control lists

CXTPControl* CXTPControls::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return controls_[static_cast<std::size_t>(index)].get();
}

CXTPControl* CXTPControls::Add(toolkit::XTPControlType type, int id, const QString& caption, int before,
                               bool temporary)
{
    auto* control = new CXTPControl();
    control->type_ = type;
    return Add(control, id, caption, before, temporary);
}

// Takes ownership of the control. An empty caption keeps the one the control already has, and a
// popup it brought along is kept as well.
CXTPControl* CXTPControls::Add(CXTPControl* control, int id, const QString& caption, int before,
                               bool temporary)
{
    control->id_ = id;
    if (!caption.isEmpty()) {
        control->caption_ = caption;
    }
    control->temporary_ = temporary;
    control->parent_ = bar_;
    // Comes after the caption is settled, because the popup takes it as its title.
    if (IsPopupType(control->type_) && control->popup_ == nullptr) {
        control->popup_ = std::make_unique<CXTPCommandBar>(bar_->GetCommandBars(), toolkit::xtpBarTypePopup,
                                                           id, control->caption_);
        control->popup_->owner_ = control;
    }
    // With three controls, 1 inserts before the second, while -1, 3 and 7 all append.
    if (before < 0 || before > GetCount()) {
        before = GetCount();
    }
    controls_.insert(controls_.begin() + before, std::unique_ptr<CXTPControl>(control));
    bar_->ScheduleRebuild();
    return control;
}

// A control that is not in this list gives index -1, which the other overload ignores.
void CXTPControls::Remove(CXTPControl* control)
{
    Remove(IndexOf(control));
}

void CXTPControls::Remove(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    // Destroys the control together with its popup, so pointers to either are invalid from here
    // on.
    controls_.erase(controls_.begin() + index);
    bar_->ScheduleRebuild();
}

void CXTPControls::RemoveAll()
{
    controls_.clear();
    bar_->ScheduleRebuild();
}

// Looks through this list only and returns the first match; popups are searched by the FindControl
// of CXTPCommandBars.
CXTPControl* CXTPControls::FindControl(int id) const
{
    for (const auto& control : controls_) {
        if (control->GetID() == id) {
            return control.get();
        }
    }
    return nullptr;
}

int CXTPControls::IndexOf(const CXTPControl* control) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (controls_[static_cast<std::size_t>(i)].get() == control) {
            return i;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- bars

CXTPCommandBar::CXTPCommandBar(CXTPCommandBars* bars, toolkit::XTPBarType type, int barId,
                               const QString& title)
    : bars_(bars), type_(type), barId_(barId), title_(title), controls_(this), context_(new QObject())
{
    // Only a popup makes its own widget. SetMenu and Add assign one to the menu bar and the
    // toolbars after construction.
    if (type == toolkit::xtpBarTypePopup) {
        auto* menu = new QMenu(title);
        menu->setObjectName(QStringLiteral("CommandBarPopup%1").arg(barId));
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { PreparePopup(); });
        widget_ = menu;
    }
}

CXTPCommandBar::~CXTPCommandBar()
{
    // RemoveAll calls ScheduleRebuild, which returns at once while dirty_ is set, so no timer is
    // started for a bar on its way out.
    dirty_ = true; // nothing more to rebuild
    controls_.RemoveAll();
    if (widget_ == nullptr) {
        return;
    }
    DropActions(widget_);
    if (type_ == toolkit::xtpBarTypeMenuBar) {
        return; // the window's own menu bar stays with the window
    }
    if (type_ == toolkit::xtpBarTypePopup) {
        // The menu outlives this bar until its deferred deletion, and its aboutToShow handler
        // would call into the destroyed bar.
        QObject::disconnect(widget_, nullptr, nullptr, nullptr);
    }
    widget_->hide();
    // Its own key or mouse handler may be on the stack still: the entry's
    // command is what retired it.
    mfc::DeleteWhenNoEventIsHandled(widget_);
}

QMenu* CXTPCommandBar::GetMenu() const
{
    return qobject_cast<QMenu*>(widget_.data());
}

// For a popup the flag is only recorded; its menu appears when it is opened.
void CXTPCommandBar::SetVisible(bool visible)
{
    visible_ = visible;
    if (widget_ != nullptr && type_ != toolkit::xtpBarTypePopup) {
        widget_->setVisible(visible);
    }
}

// Replaces all controls. A separator becomes no control but a flag on the next one, so repeated
// separators count once and a trailing one vanishes: A, separator, separator, B, separator gives A
// and B, with B beginning a group.
void CXTPCommandBar::LoadMenu(const std::vector<toolkit::MenuEntry>& entries)
{
    controls_.RemoveAll();
    bool group = false;
    for (const toolkit::MenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            group = true;
            continue;
        }
        CXTPControl* control = nullptr;
        // An entry with its own popup is added directly and loaded recursively. Only plain
        // commands pass through CreateControl, where the installed hook can replace them.
        if (!entry.popup.empty()) {
            control = controls_.Add(toolkit::xtpControlPopup, entry.id, entry.text);
            control->GetCommandBar()->LoadMenu(entry.popup);
        } else {
            control = bars_->CreateControl(this, entry.id, entry.text, false, toolkit::xtpControlButton);
        }
        control->SetBeginGroup(group);
        group = false;
    }
    // Rebuilds at once and clears dirty_, so the timer started by the additions finds nothing left
    // to do.
    Rebuild();
}

// An id of 0 stands for a separator. Buttons have no text of their own in the definition, so it is
// taken from the first registered menu that names the command.
void CXTPCommandBar::LoadToolBar(const toolkit::ToolBarDefinition& ids)
{
    controls_.RemoveAll();
    bool group = false;
    for (int id : ids) {
        if (id == 0) {
            group = true;
            continue;
        }
        QString caption;
        for (const auto& [menuId, entries] : bars_->menus_) {
            // A menu text "Save\tCtrl+S" gives the caption "Save". If no menu has the id, the
            // caption stays empty.
            if (const QString* text = FindMenuText(entries, id)) {
                // A menu text names its shortcut after a tab; a button does not.
                caption = text->section(QLatin1Char('\t'), 0, 0);
                break;
            }
        }
        CXTPControl* control = bars_->CreateControl(this, id, caption, true, toolkit::xtpControlButton);
        control->SetBeginGroup(group);
        group = false;
    }
    Rebuild();
}

void CXTPCommandBar::ScheduleRebuild()
{
    // A rebuild is already pending, so ten changes in a row start a single timer.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    // Changes come in bursts (a popup filling itself); one rebuild after the
    // burst, or at once when the bar is asked for its widgets.
    QTimer::singleShot(0, context_.get(), [this] {
        if (dirty_) {
            Rebuild();
        }
    });
}

// Makes a new action from the control's current state and records it as the control's live one,
// which the setters then change in place.
QAction* CXTPCommandBar::MakeAction(CXTPControl* control, QObject* parent)
{
    auto* action = new QAction(control->GetCaption(), parent);
    action->setProperty(kControlProperty, control->GetID());
    action->setObjectName(QStringLiteral("CommandBarControl%1").arg(control->GetID()));
    const QIcon icon = bars_->images_.GetIcon(control->GetIconId());
    if (!icon.isNull()) {
        action->setIcon(icon);
    }
    action->setEnabled(control->GetEnabled());
    if (control->GetChecked()) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    action->setVisible(control->IsVisible());
    // A label is only text, so it is disabled whatever its own enabled state says.
    if (control->GetType() == toolkit::xtpControlLabel) {
        action->setEnabled(false);
    }
    // Plain popups only open their menu. A split button is also a command, so it is connected like
    // an ordinary button.
    if (control->GetType() != toolkit::xtpControlPopup &&
        control->GetType() != toolkit::xtpControlButtonPopup) {
        QObject::connect(action, &QAction::triggered, action, [control] {
            // A checkable action flips itself; the state belongs to the
            // update handlers.
            if (control->action_ != nullptr) {
                // Clicking a checkable action whose control is unchecked turns it on; this turns
                // it off again before the command runs, and the next update shows the real state.
                control->action_->setChecked(control->GetChecked());
            }
            control->Execute();
        });
    }
    if (control->GetCommandBar() != nullptr && control->GetType() != toolkit::xtpControlSplitButtonPopup) {
        action->setMenu(control->GetCommandBar()->GetMenu());
    }
    control->action_ = action;
    return action;
}

void CXTPCommandBar::FillMenu(QMenu* menu)
{
    bool pendingSeparator = false;
    bool any = false;
    for (int i = 0; i < controls_.GetCount(); ++i) {
        CXTPControl* control = controls_.GetAt(i);
        if (control->GetBeginGroup() && control->IsVisible()) {
            // A group draws a separator only when something visible stands above it, so a menu
            // does not open with one. A hidden control that begins a group draws none.
            pendingSeparator = any;
        }
        if (pendingSeparator && control->IsVisible()) {
            QAction* separator = menu->addSeparator();
            separator->setProperty(kControlProperty, 0);
            pendingSeparator = false;
        }
        QAction* action = MakeAction(control, menu);
        if (control->GetType() == toolkit::xtpControlSplitButtonPopup &&
            control->GetCommandBar() != nullptr) {
            // In a menu a split button is its command followed by its popup.
            action->setMenu(nullptr);
        }
        menu->addAction(action);
        any = any || control->IsVisible();
    }
}

// Group flags are not used here, so the menu bar shows no separators.
void CXTPCommandBar::FillMenuBar(QMenuBar* menuBar)
{
    for (int i = 0; i < controls_.GetCount(); ++i) {
        menuBar->addAction(MakeAction(controls_.GetAt(i), menuBar));
    }
}

// Fills the toolbar with separators by the same rule as FillMenu. Controls with a popup get a
// button of their own; the rest use the one Qt makes for an action.
void CXTPCommandBar::FillToolBar(QToolBar* toolBar)
{
    bool any = false;
    for (int i = 0; i < controls_.GetCount(); ++i) {
        CXTPControl* control = controls_.GetAt(i);
        if (control->GetBeginGroup() && control->IsVisible() && any) {
            toolBar->addSeparator()->setProperty(kControlProperty, 0);
        }
        if (control->GetCommandBar() != nullptr) {
            auto* button = new QToolButton(toolBar);
            button->setObjectName(QStringLiteral("CommandBarButton%1").arg(control->GetID()));
            // As the bar's other buttons: a click does not take the keyboard
            // from the window the user works in.
            button->setFocusPolicy(Qt::NoFocus);
            // The button's action is not one of the bar's: it goes with the
            // button when the bar is rebuilt.
            QAction* action = MakeAction(control, button);
            button->setDefaultAction(action);
            button->setMenu(control->GetCommandBar()->GetMenu());
            // A split button opens its menu from the arrow and runs its command elsewhere; the
            // other types open the menu wherever they are clicked.
            button->setPopupMode(control->GetType() == toolkit::xtpControlSplitButtonPopup
                                     ? QToolButton::MenuButtonPopup
                                     : QToolButton::InstantPopup);
            button->setToolButtonStyle(toolBar->toolButtonStyle());
            QAction* holder = toolBar->addWidget(button);
            holder->setProperty(kControlProperty, control->GetID());
            // A toolbar shows or hides an embedded widget through the action that addWidget
            // returned. A later SetVisible on the control reaches it by way of the rebuild it
            // schedules.
            holder->setVisible(control->IsVisible());
            control->toolButton_ = button;
        } else {
            QAction* action = MakeAction(control, toolBar);
            toolBar->addAction(action);
            // The button exists only once the action is in the toolbar. DropDown needs it to send
            // its clicks to.
            control->toolButton_ = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        }
        any = any || control->IsVisible();
    }
}

void CXTPCommandBar::Rebuild()
{
    // Cleared before filling, so that a change made from now on schedules a rebuild of its own.
    dirty_ = false;
    if (widget_ == nullptr) {
        return;
    }
    // The old actions go first, or every entry would appear twice.
    DropActions(widget_);
    if (auto* menu = qobject_cast<QMenu*>(widget_.data())) {
        FillMenu(menu);
    } else if (auto* menuBar = qobject_cast<QMenuBar*>(widget_.data())) {
        FillMenuBar(menuBar);
    } else if (auto* toolBar = qobject_cast<QToolBar*>(widget_.data())) {
        FillToolBar(toolBar);
    }
}

// Runs each time the menu is about to show. Controls and the popup handler may change the list
// first, then the command states are fetched for what is there.
void CXTPCommandBar::PreparePopup()
{
    // Dynamic controls insert and remove their neighbours; walk by index.
    for (int i = 0; i < controls_.GetCount(); ++i) {
        controls_.GetAt(i)->OnPopupAboutToShow();
    }
    if (bars_->popupHandler_) {
        bars_->popupHandler_(this);
    }
    bars_->UpdateControls(this, true);
    // The scheduled rebuild would come after the menu is on screen, so it is done now. Mnemonics
    // follow, as they need the final entries.
    if (dirty_) {
        Rebuild();
    }
    toolkit::GiveFreeMnemonics(GetMenu());
}

// ---------------------------------------------------------------- images

void CXTPImageManager::SetIconName(const QString& themeName, int id)
{
    icons_[id] = QIcon::fromTheme(themeName);
}

// If the file cannot be loaded, the icon registered before stays in place.
bool CXTPImageManager::SetIconFromFile(const QString& path, int id)
{
    QPixmap pixmap;
    if (!pixmap.load(path)) {
        return false;
    }
    if (pixmap.width() != 16 || pixmap.height() != 16) {
        // The picture is fitted to the toolbars' icon size without keeping its proportions: 32 by
        // 16 is squeezed to 16 by 16.
        pixmap = pixmap.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    icons_[id] = QIcon(pixmap);
    return true;
}

// An unknown id gives a null icon, which MakeAction tests for and leaves unset.
QIcon CXTPImageManager::GetIcon(int id) const
{
    const auto found = icons_.find(id);
    return found == icons_.end() ? QIcon() : found->second;
}

// ---------------------------------------------------------------- command bars

CXTPCommandBars::CXTPCommandBars(QMainWindow* window, mfc::CCmdTarget* target)
    : window_(window), target_(target)
{
}

CXTPCommandBars::~CXTPCommandBars()
{
    // The timer's handler walks the bars, so it stops before they are destroyed. It has no parent
    // and is deleted here.
    if (idle_ != nullptr) {
        idle_->stop();
        delete idle_;
    }
    bars_.clear();
}

// The first call wraps the window's own menu bar; later calls reuse that bar and exchange its
// contents. A menu id without a definition leaves it empty.
CXTPCommandBar* CXTPCommandBars::SetMenu(const QString& title, int menuId)
{
    if (menuBar_ == nullptr) {
        auto bar = std::make_unique<CXTPCommandBar>(this, toolkit::xtpBarTypeMenuBar, menuId, title);
        bar->widget_ = window_->menuBar();
        window_->menuBar()->setObjectName(QStringLiteral("CommandBarMenuBar"));
        menuBar_ = bar.get();
        // Placed in front, so the menu bar is at index 0 and FindControl searches it before the
        // toolbars.
        bars_.insert(bars_.begin(), std::move(bar));
    }
    menuBar_->SetBarID(menuId);
    if (const auto* entries = GetMenuDefinition(menuId)) {
        menuBar_->LoadMenu(*entries);
    } else {
        menuBar_->GetControls()->RemoveAll();
        menuBar_->Rebuild();
    }
    return menuBar_;
}

CXTPCommandBar* CXTPCommandBars::Add(const QString& title, toolkit::XTPBarPosition position, int toolBarId)
{
    auto bar = std::make_unique<CXTPCommandBar>(this, toolkit::xtpBarTypeNormal, toolBarId, title);
    auto* toolBar = new QToolBar(title, window_);
    // QMainWindow tells toolbars apart by object name when it saves and restores its state.
    toolBar->setObjectName(QStringLiteral("CommandBarToolBar%1").arg(toolBarId));
    toolBar->setIconSize(QSize(16, 16));
    bar->widget_ = toolBar;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    switch (position) {
    case toolkit::xtpBarBottom:
        area = Qt::BottomToolBarArea;
        break;
    case toolkit::xtpBarLeft:
        area = Qt::LeftToolBarArea;
        break;
    case toolkit::xtpBarRight:
        area = Qt::RightToolBarArea;
        break;
    default:
        break;
    }
    // A floating bar starts docked at the top; the user may float it.
    window_->addToolBar(area, toolBar);
    // Taken before the move, after which bar is empty. The returned pointer is owned by bars_.
    CXTPCommandBar* result = bar.get();
    bars_.push_back(std::move(bar));
    const auto definition = toolBars_.find(toolBarId);
    if (definition != toolBars_.end()) {
        result->LoadToolBar(definition->second);
    }
    return result;
}

CXTPCommandBar* CXTPCommandBars::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return bars_[static_cast<std::size_t>(index)].get();
}

// Only toolbars are considered, so a menu bar with the same number is not returned by mistake.
CXTPCommandBar* CXTPCommandBars::GetToolBar(int barId) const
{
    for (const auto& bar : bars_) {
        if (bar->GetType() == toolkit::xtpBarTypeNormal && bar->GetBarID() == barId) {
            return bar.get();
        }
    }
    return nullptr;
}

// Moves a toolbar directly behind another in that one's area; nothing happens unless both are
// toolbars. With A, B, C and D on one line, placing D after A finds B as the next bar and inserts
// D before it: A, D, B, C.
void CXTPCommandBars::DockRightOf(CXTPCommandBar* bar, CXTPCommandBar* neighbour)
{
    auto* toolBar = qobject_cast<QToolBar*>(bar == nullptr ? nullptr : bar->GetWidget());
    auto* other = qobject_cast<QToolBar*>(neighbour == nullptr ? nullptr : neighbour->GetWidget());
    if (toolBar == nullptr || other == nullptr) {
        return;
    }
    const Qt::ToolBarArea area = window_->toolBarArea(other);
    window_->removeToolBar(toolBar);
    // The toolbar after the neighbour on its line, if any, keeps its place
    // behind the moved one.
    QToolBar* next = nullptr;
    bool seen = false;
    for (const auto& candidate : bars_) {
        auto* candidateBar = qobject_cast<QToolBar*>(candidate->GetWidget());
        if (candidateBar == other) {
            seen = true;
        } else if (seen && candidateBar != nullptr && candidateBar != toolBar &&
                   window_->toolBarArea(candidateBar) == area && !window_->toolBarBreak(candidateBar)) {
            next = candidateBar;
            break;
        }
    }
    if (next != nullptr) {
        window_->insertToolBar(next, toolBar);
    } else {
        window_->addToolBar(area, toolBar);
    }
    // removeToolBar hid the toolbar, and adding it again does not show it.
    toolBar->show();
}

// Only stores the entries; a bar already loaded from this id keeps its controls until it is loaded
// again.
void CXTPCommandBars::SetMenuDefinition(int id, std::vector<toolkit::MenuEntry> entries)
{
    menus_[id] = std::move(entries);
}

const std::vector<toolkit::MenuEntry>* CXTPCommandBars::GetMenuDefinition(int id) const
{
    const auto found = menus_.find(id);
    return found == menus_.end() ? nullptr : &found->second;
}

void CXTPCommandBars::SetToolBarDefinition(int id, toolkit::ToolBarDefinition ids)
{
    toolBars_[id] = std::move(ids);
}

// Gives the installed hook the first say. If it accepts, it may supply a finished control, which
// is added as it is, or just change the type; if it declines, the type passed in is used whatever
// it wrote into the request.
CXTPControl* CXTPCommandBars::CreateControl(CXTPCommandBar* bar, int id, const QString& caption, bool toolBar,
                                            toolkit::XTPControlType type)
{
    XTP_COMMANDBARS_CREATECONTROL request;
    request.nID = id;
    request.bToolBar = toolBar;
    request.pCommandBar = bar;
    request.controlType = type;
    if (createControl_ && createControl_(request)) {
        if (request.pControl != nullptr) {
            return bar->GetControls()->Add(request.pControl, id, caption);
        }
        type = request.controlType;
    }
    CXTPControl* control = bar->GetControls()->Add(type, id, caption);
    if (control->GetCommandBar() != nullptr) {
        // A drop-down lists the menu of the same number.
        if (const auto* entries = GetMenuDefinition(id)) {
            control->GetCommandBar()->LoadMenu(*entries);
        }
    }
    return control;
}

namespace {

// Searches depth first, and a type of 0 or less matches any. With visibleOnly, a hidden control is
// skipped together with everything in its popup.
CXTPControl* FindIn(CXTPCommandBar* bar, int type, int id, bool visibleOnly, bool recursive)
{
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        if (visibleOnly && !control->IsVisible()) {
            continue;
        }
        if (control->GetID() == id && (type <= 0 || control->GetType() == type)) {
            return control;
        }
        if (recursive && control->GetCommandBar() != nullptr) {
            if (CXTPControl* found = FindIn(control->GetCommandBar(), type, id, visibleOnly, recursive)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

CXTPControl* CXTPCommandBars::FindControl(int type, int id, bool visibleOnly, bool recursive) const
{
    for (const auto& bar : bars_) {
        if (visibleOnly && !bar->IsVisible()) {
            continue;
        }
        if (CXTPControl* found = FindIn(bar.get(), type, id, visibleOnly, recursive)) {
            return found;
        }
    }
    return nullptr;
}

// Skips controls that manage their own state and those without a command to ask about. Split
// buttons and button popups are updated, since only the plain popup type is left out.
void CXTPCommandBars::UpdateControl(CXTPControl* control, bool forMenu)
{
    if ((control->GetFlags() & toolkit::xtpFlagManualUpdate) || control->GetID() == 0 ||
        control->GetType() == toolkit::xtpControlPopup || control->GetType() == toolkit::xtpControlLabel) {
        return;
    }
    ControlCmdUI ui(control, forMenu);
    mfc::UpdateCommandUI(target_, ui);
}

void CXTPCommandBars::UpdateControls(CXTPCommandBar* bar, bool forMenu)
{
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        UpdateControl(controls->GetAt(i), forMenu);
    }
}

// Visits visible toolbars only. Menus need no regular update, because PreparePopup fetches their
// states when they open.
void CXTPCommandBars::UpdateCommandBars()
{
    for (const auto& bar : bars_) {
        if (bar->GetType() == toolkit::xtpBarTypeNormal && bar->IsVisible()) {
            UpdateControls(bar.get(), false);
        }
    }
}

// Zero or less stops the updates but keeps the timer for a later start.
void CXTPCommandBars::SetIdleUpdateInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        if (idle_ != nullptr) {
            idle_->stop();
        }
        return;
    }
    // Created once, so that a change of interval does not connect the handler a second time.
    if (idle_ == nullptr) {
        idle_ = new QTimer();
        QObject::connect(idle_, &QTimer::timeout, idle_, [this] { UpdateCommandBars(); });
    }
    idle_->start(milliseconds);
}

// Does pending rebuilds now instead of waiting for their timers. Popups are not among these bars;
// they catch up when they open.
void CXTPCommandBars::RedrawCommandBars()
{
    for (const auto& bar : bars_) {
        if (bar->dirty_) {
            bar->Rebuild();
        }
        if (bar->GetWidget() != nullptr) {
            bar->GetWidget()->update();
        }
    }
}

void CXTPCommandBars::SetCustomizeMode(bool customizing)
{
    customizing_ = customizing;
}

// Shows a temporary popup and waits until it closes. Returns the id of the command that was run,
// or 0 when the user chose nothing.
int CXTPCommandBars::TrackPopupMenu(const std::vector<toolkit::MenuEntry>& entries,
                                    const QPoint& globalPosition)
{
    CXTPCommandBar popup(this, toolkit::xtpBarTypePopup, 0, QString());
    popup.LoadMenu(entries);
    QMenu* menu = popup.GetMenu();
    if (menu == nullptr) {
        return 0;
    }
    // The chosen control runs its command before exec returns; it is
    // remembered however it was chosen (mouse, keyboard or program).
    lastExecuted_ = 0;
    menu->exec(globalPosition);
    return lastExecuted_;
}

// Opens a control's drop-down by sending its toolbar button a mouse click. True means that the
// click was sent, not that something was chosen; false means there is no visible button to click.
bool CXTPCommandBars::DropDown(CXTPControl* control)
{
    if (control == nullptr || control->GetCommandBar() == nullptr || control->GetParent() == nullptr) {
        return false;
    }
    CXTPCommandBar* bar = control->GetParent();
    // A pending rebuild would replace the button, so it is done before the button is fetched.
    if (bar->dirty_) {
        bar->Rebuild();
    }
    // The press can open the menu and run a command that rebuilds the bar and deletes the button;
    // the guarded pointer then turns null and the release is not sent.
    QPointer<QToolButton> button = control->GetToolButton();
    if (button == nullptr || !button->isVisible()) {
        return false;
    }
    // The right edge at half height, where a split button has its arrow: (39, 11) on a button of
    // 40 by 22.
    const QPointF point(button->width() - 1, button->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, point, button->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, button->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    if (button != nullptr) {
        QApplication::sendEvent(button, &release);
    }
    return true;
}
