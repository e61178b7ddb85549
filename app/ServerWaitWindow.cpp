#include "app/ServerWaitWindow.h"

#include "platform/mfc/CmdTarget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

CServerWaitPresenter::CServerWaitPresenter() = default;

CServerWaitPresenter::~CServerWaitPresenter()
{
    if (m_waiting)
        Finished();
}

QDialog* CServerWaitPresenter::GetWindow() const
{
    return m_window;
}

QString CServerWaitPresenter::TitleText(const ado::WaitState& state)
{
    return state.server ? QStringLiteral("Waiting for the database server\u2026")
                        : QStringLiteral("Waiting for the database\u2026");
}

double CServerWaitPresenter::GiveUpSeconds(const ado::WaitState& state)
{
    // A server that answers ends the statement at its own timeout: the wait
    // for another session's row, or for the server's work, gives up there,
    // not at the outer limit that is kept for a server gone silent.
    using Cause = ado::WaitState::Cause;
    if ((state.cause == Cause::RowHeld || state.cause == Cause::ServerWorking) &&
        state.answeredLimitSeconds > 0)
        return state.answeredLimitSeconds;
    return state.limitSeconds;
}

QString CServerWaitPresenter::MessageText(const ado::WaitState& state)
{
    using Cause = ado::WaitState::Cause;
    const int elapsed = static_cast<int>(state.elapsedSeconds);
    const QString what = QString::fromStdWString(state.what);
    const QString holder = QString::fromStdWString(state.holder);
    QString text;
    switch (state.cause) {
    case Cause::RowHeld:
        text = QStringLiteral("The database server answers, but another session holds what this needs%1. "
                              "The program has waited %2 s for it to let go.")
                   .arg(holder.isEmpty() ? QString() : QStringLiteral(": ") + holder)
                   .arg(elapsed);
        break;
    case Cause::ServerWorking:
        text =
            QStringLiteral("The database server is still at work on it (%1 s). The program waits for it %2.")
                .arg(elapsed)
                .arg(what);
        break;
    case Cause::FileHeld:
        // The program is named once the system's table of file locks has
        // told which one holds the file.
        text = holder.isEmpty()
                   ? QStringLiteral("Another program holds the database file (it is writing to it). The program "
                                    "has waited %1 s for it to let go.")
                         .arg(elapsed)
                   : QStringLiteral("The database file is held by %1, which is writing to it. The program has "
                                    "waited %2 s for it to let go.")
                         .arg(holder)
                         .arg(elapsed);
        break;
    case Cause::Unknown:
        text = state.server
                   ? QStringLiteral(
                         "The database server has not answered for %1 s. The program waits for it %2.")
                         .arg(elapsed)
                         .arg(what)
                   : QStringLiteral("The database has been at work for %1 s. The program waits for it %2.")
                         .arg(elapsed)
                         .arg(what);
        break;
    }
    if (const double limit = GiveUpSeconds(state); limit > 0) {
        const int left = std::max(1, static_cast<int>(std::ceil(limit - state.elapsedSeconds)));
        const bool held = state.cause == Cause::RowHeld || state.cause == Cause::FileHeld;
        // At the close the windows are going: what the wait was for and was
        // not kept is said before the program ends.
        if (state.closing)
            text +=
                (held ? QStringLiteral("\nIf it is not let go, the program stops waiting within %1 s, says "
                                       "what it could not keep, and ends.")
                      : QStringLiteral("\nIf it does not answer, the program stops waiting within %1 s, "
                                       "says what it could not keep, and ends."))
                    .arg(left);
        else
            text +=
                (held ? QStringLiteral("\nIf it is not let go, the program stops waiting within %1 s and "
                                       "says so; your windows keep their changes.")
                      : QStringLiteral("\nIf it does not answer, the program stops waiting within %1 s and "
                                       "says so; your windows keep their changes."))
                    .arg(left);
    }
    return text;
}

void CServerWaitPresenter::ShowWindow(const ado::WaitState& state)
{
    // Over the window the user was working in, which it belongs to; over a
    // modal box of the command under way (the progress box of a Delete or an
    // import), which the window system keeps above every other window of the
    // program and which would hide the waiting window otherwise.
    QWidget* modal = QApplication::activeModalWidget();
    auto* window = new QDialog(modal != nullptr ? modal : m_active.data(),
                               Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (modal != nullptr)
        window->setWindowModality(Qt::ApplicationModal);
    window->setObjectName(QStringLiteral("ServerWaitWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* icon = new QLabel(window);
    const int side = window->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, window);
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("chronometer"),
                                     window->style()->standardIcon(QStyle::SP_MessageBoxInformation))
                        .pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    m_message = new QLabel(window);
    m_message->setObjectName(QStringLiteral("ServerWaitMessage"));
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(window->fontMetrics().averageCharWidth() * 52);
    m_progress = new QProgressBar(window);
    m_progress->setObjectName(QStringLiteral("ServerWaitProgress"));
    m_progress->setTextVisible(false);
    auto* text = new QVBoxLayout;
    text->addWidget(m_message);
    text->addWidget(m_progress);
    auto* layout = new QHBoxLayout(window);
    layout->addWidget(icon);
    layout->addLayout(text, 1);
    window->setWindowTitle(TitleText(state));
    m_window = window;
}

void CServerWaitPresenter::KeepPainting(const ado::WaitState& state)
{
    if (!m_waiting) {
        m_waiting = true;
        m_active = QApplication::activeWindow();
        qApp->installEventFilter(this);
    }
    if (state.announce) {
        if (!m_window)
            ShowWindow(state);
        m_message->setText(MessageText(state));
        if (const double limit = GiveUpSeconds(state); limit > 0) {
            m_progress->setRange(0, static_cast<int>(limit * 10));
            m_progress->setValue(
                std::min(m_progress->maximum(), static_cast<int>(state.elapsedSeconds * 10)));
            if (m_progress->isHidden()) {
                m_progress->setVisible(true);
                m_window->adjustSize();
            }
        } else {
            m_progress->setVisible(false);
        }
        if (!m_window->isVisible()) {
            m_window->adjustSize();
            m_window->show();
            m_window->raise();
        }
    }
    // Painting and the window system's messages (exposure, the window
    // manager's ping); user input reaches the filter and goes no further.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
}

void CServerWaitPresenter::Finished()
{
    if (!m_waiting)
        return;
    qApp->removeEventFilter(this);
    m_waiting = false;
    delete m_window;
    m_message = nullptr;
    m_progress = nullptr;
    if (m_active && m_active->isVisible())
        m_active->activateWindow();
    m_active = nullptr;
    // The posted commands held during the wait are posted again, in order.
    mfc::ReleaseHeldCommands();
}

bool CServerWaitPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_waiting)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Timer:
        // Its timer fires again after its interval, once the wait is over.
        return true;
    case QEvent::Close:
        // A window closed from the window manager would take its changes
        // with it, in the middle of the command.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
        return true;
    default:
        break;
    }
    if (dynamic_cast<QInputEvent*>(event) != nullptr)
        return true;
    if (mfc::HoldPostedCommand(event))
        return true;
    return QObject::eventFilter(watched, event);
}

CServerWaitInstallation::CServerWaitInstallation() : m_presenter(std::make_shared<CServerWaitPresenter>())
{
    ado::SetWaitPresenter(m_presenter);
}

CServerWaitInstallation::~CServerWaitInstallation()
{
    ado::SetWaitPresenter(nullptr);
}
