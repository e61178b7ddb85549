// While the interface thread waits for the database, its windows paint and
// nothing else of the program runs: user input is dropped, and timers and
// posted commands wait until the wait is over. After a second the waiting
// window says what is waited for and how long it may still take.

#include "app/ServerWaitWindow.h"

#include "platform/mfc/CmdTarget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PaintCounter : public QWidget
{
public:
    int paints = 0;
    int keys = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class CommandTarget : public mfc::CCmdTarget
{
public:
    explicit CommandTarget(std::vector<std::string>& ran)
    {
        OnCommand(1, [&ran] { ran.push_back("command"); });
    }
};

using Cause = ado::WaitState::Cause;

ado::WaitState State(double elapsed, double limit, bool server, bool announce, Cause cause = Cause::Unknown,
                     const std::wstring& holder = {})
{
    ado::WaitState state;
    // A server's statement ends at its timeout, 3 s of grace inside the limit.
    state.answeredLimitSeconds = server && limit > 3 ? limit - 3 : 0;
    state.cause = cause;
    state.holder = holder;
    state.what = L"to store the changes";
    state.elapsedSeconds = elapsed;
    state.limitSeconds = limit;
    state.server = server;
    state.announce = announce;
    return state;
}

TEST(ServerWaitWindow, SaysWhatIsWaitedForAndHowLongItMayStillTake)
{
    const struct
    {
        ado::WaitState state;
        const char* title;
        const char* message;
    } cases[] = {
        {State(1.2, 23, true, true), "Waiting for the database server\u2026",
         "The database server has not answered for 1 s. The program waits for it to store the changes.\n"
         "If it does not answer, the program stops waiting within 22 s and says so; your windows keep their "
         "changes."},
        // Past its limit by a moment (the statement is being ended): never "0 s".
        {State(23.4, 23, true, true), "Waiting for the database server\u2026",
         "The database server has not answered for 23 s. The program waits for it to store the changes.\n"
         "If it does not answer, the program stops waiting within 1 s and says so; your windows keep their "
         "changes."},
        // A database file sets no limit of its own.
        {State(4.9, 0, false, true), "Waiting for the database\u2026",
         "The database has been at work for 4 s. The program waits for it to store the changes."},
        // What holds the wait up, as the database tells (before, a row
        // another session held was said as a server that did not answer).
        {State(3.2, 23, true, true, Cause::RowHeld, L"the session of the login \"bob\" (psql, process 4242)"),
         "Waiting for the database server\u2026",
         "The database server answers, but another session holds what this needs: the session of the login "
         "\"bob\" (psql, process 4242). The program has waited 3 s for it to let go.\n"
         "If it is not let go, the program stops waiting within 17 s and says so; your windows keep their "
         "changes."},
        // The server ends the statement at its 20 s timeout: after 8 s, 12 s
        // more (it promised 15 s, against the outer limit of a silent server).
        {State(8.1, 23, true, true, Cause::RowHeld), "Waiting for the database server\u2026",
         "The database server answers, but another session holds what this needs. The program has waited 8 s "
         "for it to let go.\nIf it is not let go, the program stops waiting within 12 s and says "
         "so; your windows keep their changes."},
        {State(2.5, 23, true, true, Cause::ServerWorking), "Waiting for the database server\u2026",
         "The database server is still at work on it (2 s). The program waits for it to store the changes.\n"
         "If it does not answer, the program stops waiting within 18 s and says so; your windows keep their "
         "changes."},
        // The database file's wait has its limit too (it said none).
        {State(4.9, 10, false, true, Cause::FileHeld), "Waiting for the database\u2026",
         "Another program holds the database file (it is writing to it). The program has waited 4 s for it "
         "to let go.\nIf it is not let go, the program stops waiting within 6 s and says so; your windows "
         "keep their changes."},
        // The program that holds the file, once the system's lock table named
        // it (before, the window said "Another program" while the failure
        // after it named the sqlite3 shell).
        {State(2.4, 5, false, true, Cause::FileHeld, L"the program \"sqlite3\" of vm\\root (process 4242)"),
         "Waiting for the database\u2026",
         "The database file is held by the program \"sqlite3\" of vm\\root (process 4242), which is writing "
         "to it. The program has waited 2 s for it to let go.\nIf it is not let go, the program stops waiting "
         "within 3 s and says so; your windows keep their changes."},
    };
    // At the close (File > Exit) the windows are going: the window says what
    // the end says, not that they keep their changes.
    ado::WaitState closingSilent = State(2.5, 7, true, true);
    closingSilent.closing = true;
    closingSilent.what = L"to store the settings";
    ado::WaitState closingHeld = State(1.5, 7, true, true, Cause::RowHeld);
    closingHeld.closing = true;
    const struct
    {
        ado::WaitState state;
        const char* message;
    } closing[] = {
        {closingSilent,
         "The database server has not answered for 2 s. The program waits for it to store the "
         "settings.\nIf it does not answer, the program stops waiting within 5 s, says what it "
         "could not keep, and ends."},
        {closingHeld,
         "The database server answers, but another session holds what this needs. The program has "
         "waited 1 s for it to let go.\nIf it is not let go, the program stops waiting within 3 s, "
         "says what it could not keep, and ends."},
    };
    for (const auto& c : closing)
        EXPECT_EQ(CServerWaitPresenter::MessageText(c.state).toStdString(), c.message);
    for (const auto& c : cases) {
        EXPECT_EQ(CServerWaitPresenter::TitleText(c.state).toStdString(), c.title);
        EXPECT_EQ(CServerWaitPresenter::MessageText(c.state).toStdString(), c.message);
    }
}

TEST(ServerWaitWindow, TheWindowsPaintWhileTimersCommandsAndInputWaitOrGo)
{
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> ran;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ran] { ran.push_back("timer"); });
    timer.start(1);
    QObject guard;
    CommandTarget target(ran);
    mfc::PostCommand(&guard, &target, 1);
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));

    {
        CServerWaitPresenter presenter;
        // The first calls of a wait: no window yet.
        const int paintsBefore = window.paints;
        window.update();
        presenter.KeepPainting(State(0.05, 23, true, false));
        EXPECT_EQ(presenter.GetWindow(), nullptr);
        QTest::qSleep(5);
        presenter.KeepPainting(State(0.1, 23, true, false));
        EXPECT_GT(window.paints, paintsBefore) << "the window did not paint during the wait";
        // After a second: the waiting window, over the window that was active.
        for (int i = 0; i < 5; ++i) {
            presenter.KeepPainting(State(1.0 + i * 0.02, 23, true, true));
            QTest::qSleep(5);
        }
        QDialog* waiting = presenter.GetWindow();
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(waiting->isVisible());
        EXPECT_EQ(waiting->windowTitle(), QStringLiteral("Waiting for the database server\u2026"));
        auto* message = waiting->findChild<QLabel*>(QStringLiteral("ServerWaitMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(
            message->text().startsWith(QStringLiteral("The database server has not answered for 1 s.")));
        EXPECT_TRUE(ran.empty()) << ran.front();
        EXPECT_EQ(window.keys, 0);

        presenter.Finished();
        EXPECT_EQ(presenter.GetWindow(), nullptr);
    }
    // After the wait the timer and the command run; the key typed during it
    // is gone.
    QTest::qWait(50);
    timer.stop();
    EXPECT_NE(std::find(ran.begin(), ran.end(), "timer"), ran.end());
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "command"), 1);
    EXPECT_EQ(window.keys, 0);
}

} // namespace

namespace {

// A wait under a modal box of the command under way (the progress box of a
// Delete, with its Cancel button) is shown over that box, modal as it is:
// the window system keeps a modal box above the program's other windows,
// and a waiting window that belonged to the window behind it stayed hidden
// under it for the whole wait. Before: the waiting window was the child of
// the window active at the start of the wait, and not modal.
TEST(ServerWaitWindow, AWaitUnderAModalBoxIsShownOverThatBox)
{
    QWidget main;
    main.show();
    QDialog progress(&main);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &progress);
    CServerWaitPresenter presenter;
    presenter.KeepPainting(State(1.5, 20, true, true, Cause::RowHeld, L"the session of the login \"bob\""));
    QDialog* window = presenter.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &progress);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    presenter.Finished();
    EXPECT_EQ(presenter.GetWindow(), nullptr);
    progress.hide();
}

} // namespace
