#include "platform/ado/ServerWait.h"

#include "platform/ado/ConnectionState.h"

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
// See TakeLastWaitHolder.
thread_local std::wstring t_lastHolder;

using Clock = std::chrono::steady_clock;

// A look, from a connection of its own, at what holds a server statement
// up: the sessions the server says block it. Made once the wait has lasted
// a moment, and again now and then while it lasts.
constexpr auto kFirstLook = std::chrono::milliseconds(300);
constexpr auto kLookAgain = std::chrono::seconds(2);

struct Finding
{
    std::atomic<bool> done{false};
    WaitState::Cause cause = WaitState::Cause::Unknown;
    std::wstring holder;
};

// One blocking session, as the server names it: its login, the program it
// runs, its process and where it connects from.
std::wstring NameSession(PGresult* rows, int row)
{
    const auto field = [rows, row](int column) { return QString::fromUtf8(PQgetvalue(rows, row, column)); };
    QString text = QStringLiteral("the session of the login \"%1\"").arg(field(1));
    QStringList about;
    if (!field(2).isEmpty())
        about << field(2);
    about << QStringLiteral("process %1").arg(field(0));
    if (!field(3).isEmpty())
        about << QStringLiteral("from %1").arg(field(3));
    return (text + QStringLiteral(" (") + about.join(QStringLiteral(", ")) + u')').toStdWString();
}

void LookAtTheHolder(const std::shared_ptr<Finding>& finding, int serverPid, const std::string& reconnect)
{
    PGconn* look = PQconnectdb(reconnect.c_str());
    if (PQstatus(look) == CONNECTION_OK) {
        const std::string pid = std::to_string(serverPid);
        const char* values[] = {pid.c_str()};
        PGresult* rows =
            PQexecParams(look,
                         "SELECT pid::text, COALESCE(usename, ''), COALESCE(application_name, ''), "
                         "COALESCE(host(client_addr), '') FROM pg_stat_activity WHERE pid = "
                         "ANY(pg_blocking_pids($1::int)) "
                         "ORDER BY pid",
                         1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(rows) == PGRES_TUPLES_OK) {
            if (PQntuples(rows) == 0) {
                finding->cause = WaitState::Cause::ServerWorking;
            } else {
                finding->cause = WaitState::Cause::RowHeld;
                finding->holder = NameSession(rows, 0);
                if (PQntuples(rows) > 1)
                    finding->holder += L" and " + std::to_wstring(PQntuples(rows) - 1) + L" more";
            }
        }
        PQclear(rows);
    }
    PQfinish(look);
    finding->done = true;
}

// The quiet looks under way (see BeginQuietLook), made by one thread of
// their own that sleeps until the next is due. A look itself runs on a
// thread nobody waits for, as a waiting window's does: a server that does
// not answer holds it up to its own limit.
class QuietLooks
{
public:
    static QuietLooks& Instance()
    {
        static QuietLooks looks;
        return looks;
    }
    ~QuietLooks()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    QuietLooks(const QuietLooks&) = delete;
    QuietLooks& operator=(const QuietLooks&) = delete;

    std::uint64_t Begin(int serverPid, const std::string& reconnect)
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return 0;
        const std::uint64_t id = ++next_;
        looks_.push_back(
            Look{id, serverPid, reconnect, Clock::now() + kFirstLook, {}, WaitState::Cause::Unknown, {}});
        if (!thread_.joinable())
            thread_ = std::thread([this] { Serve(); });
        // A look waiting to be due is due before this one: only a thread
        // that waits for none needs waking (most statements end long before
        // theirs is due, and cost no more than this).
        if (idle_)
            wake_.notify_all();
        return id;
    }
    // The session the looks found holding the statement up; empty for none.
    std::wstring End(std::uint64_t id)
    {
        const std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(looks_.begin(), looks_.end(), [id](const Look& look) { return look.id == id; });
        if (found == looks_.end())
            return {};
        Look look = std::move(*found);
        looks_.erase(found);
        if (look.finding && look.finding->done) {
            look.cause = look.finding->cause;
            look.holder = look.finding->holder;
        }
        return look.cause == WaitState::Cause::RowHeld ? look.holder : std::wstring();
    }

private:
    QuietLooks() = default;

    struct Look
    {
        std::uint64_t id;
        int serverPid;
        std::string reconnect;
        Clock::time_point due;
        std::shared_ptr<Finding> finding;
        // What the last look that ended found.
        WaitState::Cause cause = WaitState::Cause::Unknown;
        std::wstring holder;
    };

    void Serve()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (Look& look : looks_) {
                if (look.due <= now) {
                    if (look.finding && look.finding->done) {
                        look.cause = look.finding->cause;
                        look.holder = look.finding->holder;
                    }
                    // One look at a time for each statement: the next is
                    // due once the one under way has ended.
                    if (!look.finding || look.finding->done) {
                        look.finding = std::make_shared<Finding>();
                        std::thread(LookAtTheHolder, look.finding, look.serverPid, look.reconnect).detach();
                    }
                    look.due = now + kLookAgain;
                }
                next = std::min(next, look.due);
            }
            if (next == Clock::time_point::max()) {
                idle_ = true;
                wake_.wait(lock);
                idle_ = false;
            } else {
                wake_.wait_until(lock, next);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Look> looks_;
    std::uint64_t next_ = 0;
    bool stopping_ = false;
    bool idle_ = true; // the thread waits for no look to be due
    std::thread thread_;
};

} // namespace

void SetWaitPresenter(std::shared_ptr<WaitPresenter> presenter)
{
    t_presenter = std::move(presenter);
}

std::shared_ptr<WaitPresenter> GetWaitPresenter()
{
    return t_presenter;
}

std::wstring TakeLastWaitHolder()
{
    return std::exchange(t_lastHolder, std::wstring());
}

namespace detail {

std::uint64_t BeginQuietLook(int serverPid, const std::string& reconnect)
{
    return serverPid != 0 && !reconnect.empty() ? QuietLooks::Instance().Begin(serverPid, reconnect) : 0;
}

void NoteWaitHolder(std::wstring holder)
{
    t_lastHolder = std::move(holder);
}

void EndQuietLook(std::uint64_t look)
{
    if (look == 0)
        return;
    if (std::wstring held = QuietLooks::Instance().End(look); !held.empty())
        t_lastHolder = std::move(held);
}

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

    // What the statement under way tells of its wait (see NoteFileBusy).
    std::atomic<Clock::rep> lastFileBusy{0};
    std::mutex look;
    int serverPid = 0;
    std::string reconnect;
    std::shared_ptr<Finding> finding;
    Clock::time_point lookedAt;
    WaitState::Cause cause = WaitState::Cause::Unknown;
    std::wstring holder;
    std::wstring fileHolder; // see NoteFileHolder

    // What the wait is found to wait for, a look at the server made when
    // it is due.
    void Describe(WaitState& state, Clock::time_point started)
    {
        const Clock::time_point now = Clock::now();
        const Clock::rep busy = lastFileBusy.load();
        if (busy != 0 && now - Clock::time_point(Clock::duration(busy)) < std::chrono::milliseconds(250)) {
            state.cause = WaitState::Cause::FileHeld;
            // The program that holds the file, once the busy handler has
            // named it, for the waiting window's words.
            const std::lock_guard lock(look);
            state.holder = fileHolder;
            return;
        }
        const std::lock_guard lock(look);
        if (finding && finding->done) {
            cause = finding->cause;
            holder = finding->holder;
        }
        if (serverPid != 0 && !reconnect.empty() && now - started >= kFirstLook &&
            (!finding || (finding->done && now - lookedAt >= kLookAgain))) {
            finding = std::make_shared<Finding>();
            lookedAt = now;
            // A server that does not answer holds the look up to its own
            // limit, on a thread nobody waits for.
            std::thread(LookAtTheHolder, finding, serverPid, reconnect).detach();
        }
        state.cause = cause;
        state.holder = holder;
    }
    // The session that held the wait up, as the last look found it; empty
    // when none did.
    std::wstring HeldBy()
    {
        const std::lock_guard lock(look);
        if (finding && finding->done) {
            cause = finding->cause;
            holder = finding->holder;
        }
        if (!fileHolder.empty())
            return fileHolder;
        return cause == WaitState::Cause::RowHeld ? holder : std::wstring();
    }
    void Forget()
    {
        const std::lock_guard lock(look);
        finding.reset();
        cause = WaitState::Cause::Unknown;
        holder.clear();
        fileHolder.clear();
        lastFileBusy = 0;
    }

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

void StatementThread::NoteFileBusy()
{
    state_->lastFileBusy = Clock::now().time_since_epoch().count();
}

void StatementThread::NoteFileHolder(std::wstring holder)
{
    const std::lock_guard lock(state_->look);
    state_->fileHolder = std::move(holder);
}

void StatementThread::BeginServerStatement(int serverPid, const std::string& reconnect)
{
    const std::lock_guard lock(state_->look);
    state_->serverPid = serverPid;
    state_->reconnect = reconnect;
}

void StatementThread::EndServerStatement()
{
    const std::lock_guard lock(state_->look);
    state_->serverPid = 0;
}

namespace {
thread_local std::wstring t_purpose;
} // namespace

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
    s.Forget();
    ++t_waits;
    bool quiet = true;
    while (!s.done.wait_for(lock, quiet ? kQuietStart : kPaintInterval, [&item] { return item.done; })) {
        quiet = false;
        WaitState state;
        state.what = t_purpose.empty() ? what : t_purpose;
        state.elapsedSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.limitSeconds = limitSeconds;
        state.announce = state.elapsedSeconds >= kAnnounceWaitAfterSeconds;
        state.server = server;
        state.closing = IsEveryWaitLimited();
        if (server && limitSeconds > 0)
            state.answeredLimitSeconds =
                std::max(0.0, limitSeconds - static_cast<double>(GetWaitLimits().graceSeconds));
        lock.unlock();
        s.Describe(state, start);
        // A database file another program holds is waited for as long as
        // the file's wait lasts, and no longer.
        if (state.cause == WaitState::Cause::FileHeld && state.limitSeconds <= 0)
            state.limitSeconds = static_cast<double>(FileWaitSeconds());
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
    if (std::wstring held = s.HeldBy(); !held.empty())
        t_lastHolder = std::move(held);
    if (--t_waits == 0 && t_presented) {
        t_presented = false;
        try {
            presenter->Finished();
        } catch (...) {
        }
    }
}

} // namespace detail

WaitPurpose::WaitPurpose(std::wstring words) : m_previous(std::exchange(detail::t_purpose, std::move(words)))
{
}

WaitPurpose::~WaitPurpose()
{
    detail::t_purpose = std::move(m_previous);
}

} // namespace ado
