#include "database/ToolEndSignals.h"

#include "platform/ado/ConnectionState.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace korvana::db {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};
// The handler writes a byte to [1] at every request; the watcher reads [0].
int g_wake[2] = {-1, -1};
// A byte written to [1] at the first request and never read: [0] stays
// readable from then on (ToolEndDescriptor).
int g_told[2] = {-1, -1};
volatile std::sig_atomic_t g_first = 0;
// Whether the end's line was said (by the command's return or the end at once).
std::atomic<bool> g_said{false};
// The status the command returned with, once it has: an end at once in the
// close after it (its disconnect) says what the command did, not that it
// was cut short.
constexpr int kNotReturned = -1000;
std::atomic<int> g_returned{kNotReturned};

// What the command keeps ready; never freed, as the watcher may read it
// while the process ends.
struct EndState
{
    std::mutex mutex;
    ToolEndWords words;
    std::function<void()> cleanup;
};
EndState& State()
{
    static EndState* const state = new EndState;
    return *state;
}

void Take(int signal)
{
    const int saved = errno;
    // The three are masked while one is handled: the first to come is first.
    if (g_first == 0) {
        g_first = signal;
        const unsigned char told = 1;
        (void)!::write(g_told[1], &told, 1);
    }
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_wake[1], &byte, 1);
    errno = saved;
}

std::string DefaultWords(int status)
{
    return status == 0 ? std::string("its work was done when it came.")
                       : std::string("it stopped before its work was done; what it had not finished was not "
                                     "written.");
}

void WriteAll(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void EndAtOnce()
{
    ToolEndWords words;
    std::function<void()> cleanup;
    {
        const std::lock_guard lock(State().mutex);
        words = State().words;
        cleanup = State().cleanup;
    }
    if (cleanup)
        cleanup();
    // What the command printed so far goes first, unless its thread is in
    // the midst of a write (a full pipe): then it is lost with the process.
    if (::ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        ::funlockfile(stdout);
    }
    if (!g_said.exchange(true)) {
        const int returned = g_returned.load();
        const bool done = returned != kNotReturned;
        std::string said = words ? words(!done, done ? returned : -1) : std::string();
        if (said.empty())
            said = DefaultWords(done ? returned : 1);
        WriteAll(std::string(program_invocation_short_name) + ": ended by " + ToolSignalName(g_first) + ": " +
                 said + "\n");
    }
    ::_exit(128 + g_first);
}

void Watch()
{
    unsigned char byte = 0;
    while (::read(g_wake[0], &byte, 1) != 1)
        if (errno != EINTR)
            return;
    // At once, whatever the command's thread waits on: a statement waiting
    // for a row or the file another holds gives up, and every wait on the
    // database ends within the end's seconds.
    ado::GiveUpLockWaits();
    ado::LimitEveryWaitUntil(std::chrono::steady_clock::now() + kToolEndWaitLimit);
    const auto limit = std::chrono::steady_clock::now() + kToolEndLimit;
    // A second request, or the limit, ends the tool at once.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wake{g_wake[0], POLLIN, 0};
        const int ready = ::poll(&wake, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            break;
    }
    EndAtOnce();
}

} // namespace

void InstallToolEndSignals()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        if (::pipe2(g_wake, O_CLOEXEC) != 0 || ::pipe2(g_told, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        // A full pipe holds requests enough: the handler never blocks.
        ::fcntl(g_wake[1], F_SETFL, ::fcntl(g_wake[1], F_GETFL) | O_NONBLOCK);
        // The watcher lives as long as the process: a close after the
        // command (the connection's last statements) is under it too. It
        // is the one thread that receives the requests: this thread, and
        // those it makes from here on (the statements' threads), block them,
        // so that two sent together come one after the other, the lower
        // number first as the system hands them over (received by two
        // threads at once, which was first would be chance). A child
        // process starts with them open again.
        sigset_t ends;
        sigemptyset(&ends);
        for (const int signal : kSignals)
            sigaddset(&ends, signal);
        std::thread([ends] {
            pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
            Watch();
        }).detach();
        pthread_sigmask(SIG_BLOCK, &ends, nullptr);
        for (const int signal : kSignals) {
            struct sigaction action
            {
            };
            action.sa_handler = Take;
            sigemptyset(&action.sa_mask);
            for (const int other : kSignals)
                sigaddset(&action.sa_mask, other);
            action.sa_flags = SA_RESTART;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

void NoteToolWorkDone(int status)
{
    g_returned.store(status);
}

int ToolEndSignal()
{
    return g_first;
}

int ToolEndDescriptor()
{
    return g_told[0];
}

std::string ToolSignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "signal " + std::to_string(signal);
    }
}

void SetToolEndWords(ToolEndWords words)
{
    const std::lock_guard lock(State().mutex);
    State().words = std::move(words);
}

void SetToolEndCleanup(std::function<void()> cleanup)
{
    const std::lock_guard lock(State().mutex);
    State().cleanup = std::move(cleanup);
}

int SayToolEnd(const char* tool, int status)
{
    const int signal = g_first;
    ToolEndWords words;
    {
        const std::lock_guard lock(State().mutex);
        words = State().words;
    }
    std::string said = words ? words(false, status) : std::string();
    if (said.empty())
        said = DefaultWords(status);
    std::fflush(stdout);
    if (!g_said.exchange(true))
        std::fprintf(stderr, "%s: ended by %s: %s\n", tool, ToolSignalName(signal).c_str(), said.c_str());
    return 128 + signal;
}

} // namespace korvana::db
