#include "platform/mfc/TypeAhead.h"

#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#ifdef KORVANA_WITH_XCB
#include <xcb/xcb.h>
#endif

namespace mfc {
namespace {

bool TakesText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// The dialog that is opening: modal, shown, not yet holding the keyboard,
// with a field for text focused in it.
QWidget* OpeningDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->windowHandle() == nullptr ||
        QGuiApplication::focusWindow() == modal->windowHandle())
        return nullptr;
    QWidget* focus = modal->focusWidget();
    return focus != nullptr && TakesText(focus) ? modal : nullptr;
}

#ifdef KORVANA_WITH_XCB

// The window system sends the keys to the window that had the keyboard, and
// the toolkit drops a key for a window a dialog blocks before anything of
// the program sees it: the keys are held here instead and sent to the
// dialog once it has the keyboard.
class CTypeAhead : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit CTypeAhead(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { GiveHeldKeys(); });
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (m_inFlight > 0 && !m_dialog.isNull() &&
            key->event == static_cast<xcb_window_t>(m_dialog->winId())) {
            // The keys given back come first: one typed meanwhile is sent
            // on behind them, so that the order stays the user's.
            if ((event->response_type & 0x80) != 0) {
                --m_inFlight;
                return false;
            }
            Send({*key}, false);
            return true;
        }
        QWidget* dialog = OpeningDialog();
        if (dialog == nullptr || !IsOurs(key->event))
            return false;
        // A key the window system sent the dialog itself before the toolkit
        // has made it the active window comes after those held for it.
        if (key->event == static_cast<xcb_window_t>(dialog->winId()) &&
            (m_held.empty() || m_dialog != dialog))
            return false;
        if (m_dialog != dialog) {
            m_held.clear();
            m_dialog = dialog;
        }
        m_held.push_back(*key);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_given.empty() || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        bool given = false;
        for (auto it = m_given.begin(); it != m_given.end(); ++it) {
            if (*it == key->nativeScanCode()) {
                m_given.erase(it);
                given = true;
                break;
            }
        }
        if (!given)
            return false;
        // Taken as text only: a key typed before the dialog was seen answers
        // nothing in it.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        return modifiers != Qt::NoModifier || key->text().isEmpty() || !key->text().at(0).isPrint();
    }

private:
    static bool IsOurs(xcb_window_t window)
    {
        for (const QWindow* shown : QGuiApplication::allWindows()) {
            if (shown->handle() != nullptr && static_cast<xcb_window_t>(shown->winId()) == window)
                return true;
        }
        return false;
    }

    void GiveHeldKeys()
    {
        if (m_held.empty())
            return;
        if (m_dialog.isNull() || !m_dialog->isVisible()) {
            m_held.clear();
            return;
        }
        if (QGuiApplication::focusWindow() != m_dialog->windowHandle())
            return;
        const std::vector<xcb_key_press_event_t> held = std::move(m_held);
        m_held.clear();
        Send(held, true);
    }

    // Sends the keys to the dialog through the window system; typedAhead:
    // keys it did not have the keyboard for, taken as text only.
    void Send(const std::vector<xcb_key_press_event_t>& keys, bool typedAhead)
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        if (connection == nullptr || m_dialog.isNull())
            return;
        const auto window = static_cast<xcb_window_t>(m_dialog->winId());
        for (xcb_key_press_event_t key : keys) {
            key.event = window;
            key.child = XCB_NONE;
            const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
            if (press && typedAhead)
                m_given.push_back(key.detail);
            char sent[32] = {};
            std::memcpy(sent, &key, sizeof key);
            xcb_send_event(connection, 0, window,
                           press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE, sent);
            ++m_inFlight;
        }
        xcb_flush(connection);
        // Keys the window system does not give back within the limit are
        // waited for no longer.
        QTimer::singleShot(2000, this, [this] { m_inFlight = 0; });
    }

    QPointer<QWidget> m_dialog;
    std::vector<xcb_key_press_event_t> m_held;
    std::deque<unsigned int> m_given;
    int m_inFlight = 0;
};

#endif

} // namespace

void InstallDialogTypeAhead()
{
#ifdef KORVANA_WITH_XCB
    static CTypeAhead* installed = nullptr;
    if (installed != nullptr || qApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    installed = new CTypeAhead(qApp);
    qApp->installNativeEventFilter(installed);
    qApp->installEventFilter(installed);
#endif
}

} // namespace mfc
