#pragma once
// What the interface thread does while a statement of its own waits on the
// database on the data layer's statement thread: the windows go on painting
// and the window system is answered (a window that did not answer would be
// offered to be ended, losing every unsaved window), user input is dropped,
// timers and the program's posted commands wait their turn; after about a
// second a small window says what the program waits for and how long it may
// still take. A queued call Qt itself posted (a queued signal) cannot be held
// back and re-posted, and is delivered: the data layer runs any statement it
// makes after the one under way.

#include "platform/ado/ServerWait.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QDialog;
class QEvent;
class QLabel;
class QProgressBar;
class QWidget;

class CServerWaitPresenter : public QObject, public ado::WaitPresenter
{
public:
    CServerWaitPresenter();
    ~CServerWaitPresenter() override;

    void KeepPainting(const ado::WaitState& state) override;
    void Finished() override;

    // The waiting window while it is shown; null otherwise.
    QDialog* GetWindow() const;
    // The texts the window shows, from the state of a wait.
    static QString TitleText(const ado::WaitState& state);
    static QString MessageText(const ado::WaitState& state);
    // Within how many seconds of its start the wait gives up, as the window
    // says it and its bar runs; 0 when not known.
    static double GiveUpSeconds(const ado::WaitState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowWindow(const ado::WaitState& state);

    bool m_waiting = false;
    QPointer<QDialog> m_window;
    QLabel* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
    // The window that was active when the wait began, active again after it.
    QPointer<QWidget> m_active;
};

// Makes the waiting window the presenter of the calling (interface) thread's
// waits on the database for the life of the object.
class CServerWaitInstallation
{
public:
    CServerWaitInstallation();
    ~CServerWaitInstallation();
    CServerWaitInstallation(const CServerWaitInstallation&) = delete;
    CServerWaitInstallation& operator=(const CServerWaitInstallation&) = delete;

    CServerWaitPresenter& GetPresenter() const { return *m_presenter; }

private:
    std::shared_ptr<CServerWaitPresenter> m_presenter;
};
