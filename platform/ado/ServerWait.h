#pragma once
// Waits on the database that keep the interface alive. A thread that has a
// wait presenter (the program's interface thread) runs the statements of its
// connections on a thread of their own, one per such thread, which owns those
// connections' QtSql objects (a QtSql connection is used from one thread
// only). While a statement runs there, the waiting thread calls its presenter
// every few hundredths of a second, which lets the windows paint and the
// window system be answered and takes no user input; after about a second it
// says what the wait is for and how long it may still last. Threads without a
// presenter (tools, tests, workers of their own) run their statements where
// they are, as before.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ado {

struct WaitState
{
    // What the database is being waited for, as the window says it: "to
    // answer a query", "to store the changes", "to connect".
    std::wstring what;
    double elapsedSeconds = 0;
    // The most the wait may last in all (it then fails with its reason); 0
    // when no limit is known, as for a long query on a database file.
    double limitSeconds = 0;
    // Where a server that answers ends the statement itself (its statement
    // timeout, within limitSeconds, which leaves a silent server the time
    // to be cancelled); 0 where that is not known. A wait for what another
    // session holds gives up there.
    double answeredLimitSeconds = 0;
    // Whether the wait has lasted long enough to be shown to the user.
    bool announce = false;
    // Whether a database server is waited for, not a database file.
    bool server = false;
    // What holds the wait up, where the database tells: the server answers
    // and is still at work, another session holds a row the statement needs
    // (holder names it as the server does, or is empty), another program
    // holds the database file. Unknown while nothing answers.
    enum class Cause
    {
        Unknown,
        ServerWorking,
        RowHeld,
        FileHeld
    };
    Cause cause = Cause::Unknown;
    std::wstring holder;
    // Whether the program is closing (every wait is held to the close's one
    // limit): the windows are going, and what is not kept is said at the end.
    bool closing = false;
};

class WaitPresenter
{
public:
    virtual ~WaitPresenter() = default;
    // Called on the waiting thread again and again while a wait lasts (from
    // a tenth of a second on). What it runs must not reach the database:
    // timers and posted commands are to wait their turn. Should something it
    // runs reach the database all the same, that statement runs after the
    // one under way, as a statement of its own: the connection is never used
    // by two at once.
    virtual void KeepPainting(const WaitState& state) = 0;
    // The wait ended (after at least one KeepPainting).
    virtual void Finished() = 0;
};

// Installs (or, with null, removes) the presenter of the calling thread. The
// connections the thread opens from then on run their statements off it.
void SetWaitPresenter(std::shared_ptr<WaitPresenter> presenter);
std::shared_ptr<WaitPresenter> GetWaitPresenter();

// Who held up the last wait of the calling thread that another session on
// the server held (WaitState::holder's words: the session of the login
// "bob" (psql, process 4242)), or another program the database file (the
// program "sqlite3" of vm\bob (process 4242)), and from then on nobody;
// empty when no wait since the last call was held so, or the database or
// the system could not say by whom. A
// writer takes it before it begins, and again when a statement of its gave
// up, to name the holder in its own sentence.
std::wstring TakeLastWaitHolder();

// While it lives, the waits of the calling thread are said to be for these
// words in place of the statement's own ("to answer a query"): a wait the
// user did not ask for (a check before a question) says what it is.
class WaitPurpose
{
public:
    explicit WaitPurpose(std::wstring words);
    ~WaitPurpose();
    WaitPurpose(const WaitPurpose&) = delete;
    WaitPurpose& operator=(const WaitPurpose&) = delete;

private:
    std::wstring m_previous;
};

// Seconds a wait lasts before it is announced.
inline constexpr double kAnnounceWaitAfterSeconds = 1.0;

namespace detail {

// A look at who holds up a server statement of a thread that runs its
// statements itself (a tool, a worker, a test: no presenter), made from a
// connection of its own once the statement has lasted a moment, as for a
// waiting window. Begin on the thread that runs the statement (serverPid:
// its session's process on the server; reconnect: what reaches the server
// again); End, on the same thread, when the statement is over: a session the
// look found holding it is then the thread's TakeLastWaitHolder.
std::uint64_t BeginQuietLook(int serverPid, const std::string& reconnect);
void EndQuietLook(std::uint64_t look);
// The holder a thread that runs its statements itself found for its wait
// (the program that holds the database file): its TakeLastWaitHolder.
void NoteWaitHolder(std::wstring holder);

// The thread that runs the statements of one waiting thread's connections.
class StatementThread
{
public:
    StatementThread();
    ~StatementThread();
    StatementThread(const StatementThread&) = delete;
    StatementThread& operator=(const StatementThread&) = delete;

    // Whether the calling thread is this one.
    bool IsCurrent() const;

    // Told on this thread by the statement under way, for what its wait is
    // said to be: SQLite waits for the database file another holds; a
    // server statement of the session with that process id on the server
    // begins (reconnect: what reaches the server again, for asking it who
    // holds the session up) and ends.
    void NoteFileBusy();
    // Who holds the database file, found while the statement under way
    // waits for it: the waiting thread's TakeLastWaitHolder once it ends.
    void NoteFileHolder(std::wstring holder);
    void BeginServerStatement(int serverPid, const std::string& reconnect);
    void EndServerStatement();
    // Runs the task here and returns when it has run, calling the presenter
    // of the calling thread while it waits. The task must not throw. Called
    // on this thread, runs the task at once.
    template <class Task>
    void Call(Task&& task, const std::wstring& what, double limitSeconds, bool server)
    {
        struct Callable final : Work
        {
            explicit Callable(Task& t) : task(t) {}
            void Run() override { task(); }
            Task& task;
        } work(task);
        Perform(work, what, limitSeconds, server);
    }

    // Runs the work here as Call does and returns what it returned, or
    // throws what it threw, on the calling thread.
    template <class Work>
    auto Run(Work&& work, const std::wstring& what, double limitSeconds, bool server) -> decltype(work())
    {
        using Result = decltype(work());
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
        Call(
            [&] {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work();
                        result = true;
                    } else {
                        result.emplace(work());
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            what, limitSeconds, server);
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*result);
    }

    struct Work
    {
        virtual ~Work() = default;
        virtual void Run() = 0;
    };

private:
    void Perform(Work& work, const std::wstring& what, double limitSeconds, bool server);
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace detail

} // namespace ado
