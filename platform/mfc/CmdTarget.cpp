#include "platform/mfc/CmdTarget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <cstdio>
#include <exception>
#include <vector>

namespace mfc {

KORVANA_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdUI::CCmdUI(int id, QAction* action) : m_nID(id), m_pAction(action)
{
    if (action != nullptr) {
        m_enabled = action->isEnabled();
        m_check = action->isChecked() ? 1 : 0;
        m_text = action->text().toStdString();
    }
}

void CCmdUI::Enable(bool on)
{
    m_enabled = on;
    m_bEnableChanged = true;
    if (m_pAction != nullptr) {
        m_pAction->setEnabled(on);
    }
}

void CCmdUI::SetCheck(int check)
{
    m_check = check;
    if (m_pAction != nullptr) {
        m_pAction->setCheckable(true);
        m_pAction->setChecked(check != 0);
    }
}

void CCmdUI::SetText(const std::string& text)
{
    m_text = text;
    if (m_pAction != nullptr) {
        m_pAction->setText(QString::fromStdString(text));
    }
}

std::vector<CCmdTarget::Entry>& CCmdTarget::CurrentMap()
{
    if (m_maps.empty()) {
        m_maps.emplace_back();
    }
    return m_maps.back();
}

void CCmdTarget::BeginMessageMap()
{
    m_maps.emplace_back();
}

void CCmdTarget::OnCommand(int id, CommandHandler handler)
{
    CurrentMap().push_back({id, id, [handler = std::move(handler)](int) { handler(); }, {}});
}

void CCmdTarget::OnCommandRange(int first, int last, RangeHandler handler)
{
    CurrentMap().push_back({first, last, std::move(handler), {}});
}

void CCmdTarget::OnUpdateCommandUI(int id, UpdateHandler handler)
{
    CurrentMap().push_back({id, id, {}, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandUIRange(int first, int last, UpdateHandler handler)
{
    CurrentMap().push_back({first, last, {}, std::move(handler)});
}

bool CCmdTarget::DispatchOwnMaps(int id, CmdMsg kind, CCmdUI* ui)
{
    for (auto map = m_maps.rbegin(); map != m_maps.rend(); ++map) {
        for (const Entry& entry : *map) {
            if (id < entry.first || id > entry.last) {
                continue;
            }
            if (kind == CmdMsg::Update) {
                if (entry.update) {
                    // A copy: the handler may change the maps.
                    const UpdateHandler handler = entry.update;
                    handler(ui);
                    return true;
                }
            } else if (entry.command) {
                if (kind == CmdMsg::Execute) {
                    const RangeHandler handler = entry.command;
                    handler(id);
                }
                return true;
            }
        }
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(int id, CmdMsg kind, CCmdUI* ui)
{
    return DispatchOwnMaps(id, kind, ui);
}

namespace {

FailureHandler& InstalledFailureHandler()
{
    static FailureHandler handler;
    return handler;
}

std::string CurrentFailureText()
{
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "A failure of an unknown kind.";
    }
}

void TellFailure(const std::string& text)
{
    // While one failure is being shown (its dialog runs an event loop), the
    // next ones go to the standard error stream: a window that fails each
    // time it is painted would otherwise stack dialogs without end.
    static bool telling = false;
    if (!telling) {
        // A handler that fails itself must not end the program either: its
        // own failure and the first go to the standard error stream.
        telling = true;
        try {
            if (const FailureHandler handler = InstalledFailureHandler()) {
                handler(text);
                telling = false;
                return;
            }
        } catch (...) {
            std::fprintf(stderr, "The failure could not be shown: %s\n", CurrentFailureText().c_str());
        }
        telling = false;
    }
    std::fprintf(stderr, "A command failed: %s\n", text.c_str());
}

} // namespace

void SetFailureHandler(FailureHandler handler)
{
    InstalledFailureHandler() = std::move(handler);
}

void TellCurrentFailure()
{
    TellFailure(CurrentFailureText());
}

bool RunGuarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        TellCurrentFailure();
        return false;
    }
}

bool RouteCommand(CCmdTarget* start, int id)
{
    if (start == nullptr) {
        return false;
    }
    bool handled = true;
    RunGuarded([&] { handled = start->OnCmdMsg(id, CmdMsg::Execute, nullptr); });
    return handled;
}

void UpdateCommandUI(CCmdTarget* start, CCmdUI& ui)
{
    ui.m_bEnableChanged = false;
    try {
        if (start != nullptr && start->OnCmdMsg(ui.m_nID, CmdMsg::Update, &ui)) {
            return;
        }
        if (!ui.m_bEnableChanged) {
            ui.Enable(start != nullptr && start->OnCmdMsg(ui.m_nID, CmdMsg::HasHandler, nullptr));
        }
    } catch (...) {
        ui.Enable(false);
    }
}

namespace {

// A posted command is an event of its own kind, not a queued call: an
// event can be held and posted again, a queued call cannot.
const QEvent::Type kPostedCommand = static_cast<QEvent::Type>(QEvent::registerEventType());

class CPostedCommandEvent : public QEvent
{
public:
    CPostedCommandEvent(QObject* guard, CCmdTarget* start, int id)
        : QEvent(kPostedCommand), alive(guard), start(start), id(id)
    {
    }
    QPointer<QObject> alive;
    CCmdTarget* start;
    int id;
};

class CPostedCommandReceiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedCommand)
            return QObject::event(e);
        const auto* posted = static_cast<const CPostedCommandEvent*>(e);
        if (posted->alive)
            RouteCommand(posted->start, posted->id);
        return true;
    }
};

QObject* PostedCommandReceiver()
{
    static QPointer<QObject> receiver;
    if (!receiver)
        receiver = new CPostedCommandReceiver;
    return receiver;
}

struct HeldCommand
{
    QPointer<QObject> alive;
    CCmdTarget* start;
    int id;
};
std::vector<HeldCommand> g_heldCommands;

} // namespace

void PostCommand(QObject* guard, CCmdTarget* start, int id)
{
    QCoreApplication::postEvent(PostedCommandReceiver(), new CPostedCommandEvent(guard, start, id));
}

bool HoldPostedCommand(const QEvent* event)
{
    if (event->type() != kPostedCommand)
        return false;
    const auto* posted = static_cast<const CPostedCommandEvent*>(event);
    g_heldCommands.push_back({posted->alive, posted->start, posted->id});
    return true;
}

void ReleaseHeldCommands()
{
    std::vector<HeldCommand> held;
    held.swap(g_heldCommands);
    for (const HeldCommand& command : held)
        if (command.alive)
            PostCommand(command.alive, command.start, command.id);
}

} // namespace mfc
