#include "program/EndSignals.h"

#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};
// The pair's ends: the handler writes to [0], the loop reads [1].
int g_pair[2] = {-1, -1};
// The same for the watcher thread: the handler writes to [0], the thread
// reads [1]; the destructor's own byte on [0] ends the thread.
int g_wake[2] = {-1, -1};
struct sigaction g_earlier[kSignals.size()];
// The request to end that was taken (its signal), 0 while none was; the
// watcher thread reads the first one's signal from g_first.
volatile std::sig_atomic_t g_taken = 0;
volatile std::sig_atomic_t g_first = 0;

constexpr char kEndedAtOnce[] = "Korvana: ended at once on a second request to end. What was not saved is "
                                "lost; the items this copy held are freed for the next user who opens "
                                "them.\n";

// The words of an end at once, in two buffers: the program writes the one
// not in use and then names it, so that the handler reads a whole text.
constexpr std::size_t kWordsSize = 8192;
char g_words[2][kWordsSize];
std::size_t g_wordsLength[2] = {0, 0};
std::atomic<int> g_wordsInUse{0};
static_assert(std::atomic<int>::is_always_lock_free);

void WriteSignal(int signal)
{
    // A second request does not wait for the first one's close: the user
    // (or the system) insists. The status is the first request's, as that
    // is the end the program was on; which one comes second is chance.
    if (g_taken != 0) {
        const int words = g_wordsInUse.load();
        if (g_wordsLength[words] > 0)
            (void)!::write(STDERR_FILENO, g_words[words], g_wordsLength[words]);
        (void)!::write(STDERR_FILENO, kEndedAtOnce, sizeof kEndedAtOnce - 1);
        ::_exit(CEndSignals::ExitStatusOf(g_taken));
    }
    g_taken = signal;
    g_first = signal;
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe holds signals enough: the first is the one that counts.
    (void)!::write(g_pair[0], &byte, 1);
    if (g_wake[0] >= 0)
        (void)!::write(g_wake[0], &byte, 1);
    errno = saved;
}

} // namespace

CEndSignals::CEndSignals(std::function<void(int)> ended, std::function<void()> atOnce)
    : m_ended(std::move(ended)), m_atOnce(std::move(atOnce))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0) {
        g_pair[0] = g_pair[1] = -1;
        return;
    }
    g_taken = 0;
    g_first = 0;
    if (m_atOnce && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wake) == 0) {
        const int from = g_wake[1];
        m_watcher = std::thread([this, from] {
            unsigned char byte = 0;
            // A byte from the handler is a request; the end of the pair (or
            // the destructor's zero) is the object going.
            if (::read(from, &byte, 1) == 1 && byte != 0)
                m_atOnce();
        });
    } else {
        g_wake[0] = g_wake[1] = -1;
    }
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_pair[1], &byte, 1) == 1) {
            if (m_ended)
                m_ended(byte);
        }
    });
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action
        {
        };
        action.sa_handler = WriteSignal;
        // The others wait while one is handled: a second one that came
        // during the first one's handler would otherwise run before it (on
        // top of it) and be taken for the first.
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_earlier[i]);
    }
}

CEndSignals::~CEndSignals()
{
    if (g_pair[0] < 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_earlier[i], nullptr);
    if (m_watcher.joinable()) {
        const unsigned char none = 0;
        (void)!::write(g_wake[0], &none, 1);
        m_watcher.join();
        ::close(g_wake[0]);
        ::close(g_wake[1]);
        g_wake[0] = g_wake[1] = -1;
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void CEndSignals::SetWordsForAnEndAtOnce(const std::string& words)
{
    const int inUse = g_wordsInUse.load();
    if (words.size() == g_wordsLength[inUse] && std::memcmp(words.data(), g_words[inUse], words.size()) == 0)
        return;
    const int next = 1 - inUse;
    const std::size_t length = std::min(words.size(), kWordsSize);
    std::memcpy(g_words[next], words.data(), length);
    g_wordsLength[next] = length;
    g_wordsInUse.store(next);
}

void CEndSignals::ReceiveInOneThread()
{
    sigset_t ends;
    sigemptyset(&ends);
    for (const int signal : kSignals)
        sigaddset(&ends, signal);
    // Made before this thread blocks them, and opening them for itself
    // besides: the one thread left to receive them. It does nothing else.
    std::thread([ends] {
        pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
        for (;;)
            ::pause();
    }).detach();
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);
}

int CEndSignals::FirstSignal()
{
    return g_first;
}
