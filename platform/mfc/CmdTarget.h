#pragma once
// Commands are plain integer ids. A target keeps handler maps: a command
// handler runs the command, an update handler sets its state (enabled, check,
// text) before a menu opens or a toolbar refreshes. Commands travel along a
// route (active view, its document, its child frame, the main frame, the
// application); the first target with a handler of the asked kind answers.
//
// A class level starts its own map with BeginMessageMap; maps of later
// (derived) levels are searched first, so a product's entry wins over the same
// id in its base's map. A command that nobody on the route handles, and whose
// state no update handler sets, is disabled.

#include "platform/mfc/RuntimeClass.h"

#include <functional>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QObject;

namespace mfc {

// The state of one command being computed. With an action (a menu item or
// button) the state is applied to it at once; it starts from the action's
// current state, so an update handler that does nothing leaves it as it was.
class CCmdUI
{
public:
    explicit CCmdUI(int id, QAction* action = nullptr);
    virtual ~CCmdUI() = default;

    int m_nID;
    QAction* m_pAction;
    // Set when the state is computed for a menu item (not a toolbar button).
    bool m_bForMenu = false;
    // Set by Enable; the router leaves an explicitly set state alone.
    bool m_bEnableChanged = false;

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked.
    virtual void SetCheck(int check = 1);
    virtual void SetText(const std::string& text);

    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    const std::string& GetText() const { return m_text; }

private:
    bool m_enabled = true;
    int m_check = 0;
    std::string m_text;
};

// What a target is asked for one command id.
enum class CmdMsg
{
    Execute,   // run the handler
    Update,    // run the update handler with the CCmdUI
    HasHandler // only answer whether a command handler exists
};

class CCmdTarget : public CObject
{
    KORVANA_DECLARE_DYNAMIC(CCmdTarget)
public:
    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CCmdUI* ui)>;

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // The target's own maps, and then (in overrides) the targets it routes to.
    // True when a handler of the asked kind was found (and ran).
    virtual bool OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui);

protected:
    // Opens the map of the calling class level (call first in its constructor).
    void BeginMessageMap();
    void OnCommand(int id, CommandHandler handler);
    void OnCommandRange(int first, int last, RangeHandler handler);
    void OnUpdateCommandUI(int id, UpdateHandler handler);
    void OnUpdateCommandUIRange(int first, int last, UpdateHandler handler);

    // Only the maps of this object, derived levels first.
    bool DispatchOwnMaps(int id, CmdMsg kind, CCmdUI* ui);

private:
    struct Entry
    {
        int first;
        int last;
        RangeHandler command;
        UpdateHandler update;
    };
    std::vector<std::vector<Entry>> m_maps;
    std::vector<Entry>& CurrentMap();
};

// What a command or an event handler threw, in place of ending the program:
// the text (what() of a std::exception, or a sentence for anything else). The
// application installs one that tells the user; without one, or while it runs
// for an earlier failure, the text goes to the standard error stream.
using FailureHandler = std::function<void(const std::string& failure)>;
// Installs the handler (an empty one restores the fallback).
void SetFailureHandler(FailureHandler handler);
// Runs the work; whatever it throws is handed to the failure handler, and
// the caller goes on. False when the work threw.
bool RunGuarded(const std::function<void()>& work);
// Hands the exception being handled to the failure handler: only inside a
// catch block.
void TellCurrentFailure();

// Runs the command along the route from start; false when nobody handled it.
// A handler that throws has handled it: the failure goes to the failure
// handler, and the windows stay as the handler left them.
bool RouteCommand(CCmdTarget* start, int id);
// Computes the command's state along the route from start: the first update
// handler decides; without one the command is enabled exactly when a command
// handler exists on the route. An update handler that throws leaves the
// command disabled, without a message: the state is computed again at every
// menu and idle update, and a message each time would be a flood.
void UpdateCommandUI(CCmdTarget* start, CCmdUI& ui);
// Runs the command along the route after the current event has been handled,
// unless the guard object is gone by then.
void PostCommand(QObject* guard, CCmdTarget* start, int id);
// While the interface waits for the database, a posted command that comes
// up is held (true) rather than run, and posted again, in order, when the
// wait is over: a command run in the middle of another would see its work
// half done.
bool HoldPostedCommand(const QEvent* event);
void ReleaseHeldCommands();

} // namespace mfc
