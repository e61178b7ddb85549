// Test entry point: the program's own application object on the offscreen
// platform, so model code and widgets can be tested without a display, and
// what a handler throws meets the same catch as in the program. The journeys
// through the real windows ask for the xcb platform and need the X server
// tools/test starts.

#include "platform/mfc/GuardedApplication.h"
#include "tests/support/ChildTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Opening a file makes its folder the working one, as the program does; a
// test's file lives in a temporary folder that is removed at its end. Each
// test leaves the working folder as it found it, so that what the next one
// starts (a server's script, a tool) does not start in a folder that is gone.
class WorkingFolderKept : public ::testing::EmptyTestEventListener
{
public:
    WorkingFolderKept() : folder_(QDir::currentPath()) {}
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QDir::currentPath() != folder_)
            QDir::setCurrent(folder_);
    }

private:
    QString folder_;
};

// QCoreApplication::exit while no loop runs (an end the system asked for,
// driven by a test outside the program's loop) leaves every loop begun after
// it returning at once until the application's own loop runs: the next
// test's message boxes and dialogs would close unseen, and that test would
// fail for what an earlier one did. The test that leaves it so fails here,
// and the loops are made whole for the next.
class EventLoopsKept : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, &QEventLoop::quit);
        if (probe.exec() != -1)
            return;
        ADD_FAILURE() << "This test left Qt's event loops ending at once (QCoreApplication::exit was "
                         "called while no loop ran): run the end inside QApplication::exec(), as the "
                         "program does.";
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

// A test that hangs (a journey waiting on a box nobody answers, a process
// that never ends) would otherwise run until CTest's limit kills its whole
// shard, and the log would name no test. A test that runs longer than
// KORVANA_TEST_HANG_SECONDS (600 unless set; 0: no limit) is named and
// ends the run as a failure.
class HangGuard : public ::testing::EmptyTestEventListener
{
public:
    HangGuard()
    {
        const char* set = std::getenv("KORVANA_TEST_HANG_SECONDS");
        if (set != nullptr && *set != '\0')
            limit_ = std::atoi(set);
        if (limit_ > 0)
            watcher_ = std::thread([this] { Watch(); });
    }
    ~HangGuard() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        if (watcher_.joinable())
            watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = std::string(test.test_suite_name()) + "." + test.name();
        ++changes_;
        started_ = std::chrono::steady_clock::now();
        changed_.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.clear();
        ++changes_;
        changed_.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!ending_) {
            if (running_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const std::string test = running_;
            const unsigned long long which = changes_;
            const auto deadline = started_ + std::chrono::seconds(limit_);
            if (changed_.wait_until(lock, deadline, [&] { return ending_ || changes_ != which; }))
                continue;
            std::fprintf(stderr, "\n%s has run for more than %d s: it hangs, and the run ends here.\n",
                         test.c_str(), limit_);
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(1);
        }
    }

    int limit_ = 600;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;
    unsigned long long changes_ = 0; // counts the starts and ends, so a rerun of a test arms anew
    std::chrono::steady_clock::time_point started_;
    bool ending_ = false;
    std::thread watcher_;
};

// A child test is the other half of its parent test, not a test of its own:
// the copy its parent starts runs it alone, and every other run leaves it
// out, so that it neither runs without its orders nor passes as a test.
void ChooseTheChildTests()
{
    const char* child = std::getenv(korvana::test::kChildTestVariable);
    if (child != nullptr && *child != '\0') {
        GTEST_FLAG_SET(filter, std::string(child));
        unsetenv(korvana::test::kChildTestVariable);
        return;
    }
    if (korvana::test::ChildTests().empty())
        return;
    std::string filter = GTEST_FLAG_GET(filter);
    std::string left = filter.find('-') == std::string::npos ? "-" : ":";
    for (const std::string& name : korvana::test::ChildTests()) {
        filter += left + name;
        left = ":";
    }
    GTEST_FLAG_SET(filter, filter);
}

} // namespace

int main(int argc, char** argv)
{
    // The tests are of a machine without a printer, as the ones they run on
    // are: a printer of the developer's would change the paper and the
    // dialogs they check. The print system is asked at a server that is not
    // there, so that it knows no printer wherever the tests run.
    setenv("CUPS_SERVER", "/nonexistent/korvana-tests/cups.sock", 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "These tests run on a real X server and DISPLAY is not set: "
                             "run them through tools/test, which starts Xvfb.\n");
        return 2;
    }
    mfc::CGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ChooseTheChildTests();
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new WorkingFolderKept);
    // Appended after the printer: the end of a test reaches the listeners
    // in the reverse order, so this one's failure is printed with the test.
    listeners.Append(new EventLoopsKept);
    listeners.Append(new HangGuard);
    return RUN_ALL_TESTS();
}
