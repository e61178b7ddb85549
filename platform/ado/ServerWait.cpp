#include "platform/ado/ServerWait.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ado {

namespace {

thread_local std::shared_ptr<WaitPresenter> t_presenter;

// How often a waiting thread lets its windows paint: often enough that a
// window dragged over it is drawn again at once, seldom enough to cost
// nothing.
constexpr auto kPaintInterval = std::chrono::milliseconds(20);
// The first moment of a wait passes without painting: most statements end
// within it, and a window that waits that long to paint is not seen to.
constexpr auto kQuietStart = std::chrono::milliseconds(100);

// The waits of this thread under way (a wait's painting may start another),
// and whether the presenter was called since the outermost began: it is told
// once, when the outermost ends, that the wait is over.
thread_local int t_waits = 0;
thread_local bool t_presented = false;

} // namespace

void SetWaitPresenter(std::shared_ptr<WaitPresenter> presenter)
{
    t_presenter = std::move(presenter);
}

std::shared_ptr<WaitPresenter> GetWaitPresenter()
{
    return t_presenter;
}

namespace detail {

struct StatementThread::State
{
    struct Item
    {
        Work* work;
        bool done;
    };
    std::mutex mutex;
    std::condition_variable wake; // work to do, or stopping
    std::condition_variable done; // an item ran
    std::deque<Item*> queue;
    bool stopping = false;
    std::thread thread;

    void Serve()
    {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return;
            Item* item = queue.front();
            queue.pop_front();
            lock.unlock();
            item->work->Run();
            lock.lock();
            item->done = true;
            done.notify_all();
        }
    }
};

StatementThread::StatementThread() : state_(std::make_unique<State>())
{
    state_->thread = std::thread([state = state_.get()] { state->Serve(); });
}

StatementThread::~StatementThread()
{
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->thread.join();
}

bool StatementThread::IsCurrent() const
{
    return std::this_thread::get_id() == state_->thread.get_id();
}

void StatementThread::Perform(Work& work, const std::wstring& what, double limitSeconds, bool server)
{
    if (IsCurrent()) {
        work.Run();
        return;
    }
    State& s = *state_;
    State::Item item{&work, false};
    std::unique_lock lock(s.mutex);
    s.queue.push_back(&item);
    s.wake.notify_all();
    const std::shared_ptr<WaitPresenter> presenter = t_presenter;
    if (!presenter) {
        s.done.wait(lock, [&item] { return item.done; });
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    ++t_waits;
    bool quiet = true;
    while (!s.done.wait_for(lock, quiet ? kQuietStart : kPaintInterval, [&item] { return item.done; })) {
        quiet = false;
        WaitState state;
        state.what = what;
        state.elapsedSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.limitSeconds = limitSeconds;
        state.announce = state.elapsedSeconds >= kAnnounceWaitAfterSeconds;
        state.server = server;
        lock.unlock();
        t_presented = true;
        try {
            presenter->KeepPainting(state);
        } catch (...) {
            // A presenter that fails leaves the wait as it is: the statement
            // still ends within its limit.
        }
        lock.lock();
    }
    lock.unlock();
    if (--t_waits == 0 && t_presented) {
        t_presented = false;
        try {
            presenter->Finished();
        } catch (...) {
        }
    }
}

} // namespace detail

} // namespace ado
