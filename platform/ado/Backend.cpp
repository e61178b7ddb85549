#include "platform/ado/Backend.h"

#include "platform/ado/Connection.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ado::detail {

namespace {

QString Q(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

std::wstring W(const QString& s)
{
    return s.toStdWString();
}

// SQLite's own lower() knows only ASCII; PostgreSQL's knows every letter.
// The program compares names case-insensitively, so on SQLite it folds them
// with a function of its own, korvana_fold(), folding as PostgreSQL's lower()
// does. SQLite's own functions stay as they are: a database file must mean
// the same to every SQLite tool (an index built with a replaced lower() is
// damaged in the eyes of any other).
//
// Searches fold every name they scan, so plain ASCII (most names) takes a
// short path: the text's own bytes are read without the terminated copy
// sqlite3_value_text makes (only in a UTF-8 database, marked by the
// function's user data), and folded eight bytes at a time.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Flips the case bit (0x20) of the letters of one case in eight 7-bit bytes:
// 'A'..'Z' for lowering, 'a'..'z' for raising.
std::uint64_t FoldEightAscii(std::uint64_t bytes, unsigned char first, unsigned char last)
{
    const std::uint64_t fromFirst = bytes + kEveryByte * (0x80 - first);   // top bit: byte >= first
    const std::uint64_t pastLast = bytes + kEveryByte * (0x80 - last - 1); // top bit: byte > last
    const std::uint64_t inRange = fromFirst & ~pastLast & kEveryByte * 0x80;
    return bytes ^ (inRange >> 2);
}

// Folds the text of a value that is not NULL into `out` (terminated, as a
// std::string always is); false when SQLite cannot give the text.
bool FoldInto(sqlite3_context* ctx, sqlite3_value* value, std::string& out)
{
    const unsigned char* text = sqlite3_value_type(value) == SQLITE_TEXT && sqlite3_user_data(ctx) != nullptr
                                    ? static_cast<const unsigned char*>(sqlite3_value_blob(value))
                                    : sqlite3_value_text(value);
    const int bytes = sqlite3_value_bytes(value);
    out.resize(static_cast<std::size_t>(bytes));
    if (bytes == 0)
        return true;
    if (text == nullptr)
        return false;
    char* folded = out.data();
    constexpr unsigned char first = 'A';
    constexpr unsigned char last = 'Z';
    std::uint64_t highBits = 0;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text + i, 8);
        highBits |= eight;
        eight = FoldEightAscii(eight & kEveryByte * 0x7f, first, last);
        std::memcpy(folded + i, &eight, 8);
    }
    for (; i < bytes; ++i) {
        const unsigned char c = text[i];
        highBits |= c;
        folded[i] = static_cast<char>(c >= first && c <= last ? c ^ 0x20 : c);
    }
    if ((highBits & kEveryByte * 0x80) != 0) {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
        const QByteArray utf8 = s.toLower().toUtf8();
        out.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return true;
}

// One buffer per thread, reused: SQLite copies a function's text result, and
// no function here calls back into SQLite while its buffer is in use.
std::string& FoldBuffer()
{
    thread_local std::string buffer;
    return buffer;
}

// korvana_fold(text): the text in lower case, every letter folded.
void SqliteFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string& folded = FoldBuffer();
    if (!FoldInto(ctx, argv[0], folded)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // Handed over with its terminator (length -1) when it holds no NUL, so
    // that LIKE, which reads its text terminated, need not copy it again.
    const bool embeddedNul = folded.find('\0') != std::string::npos;
    sqlite3_result_text(ctx, folded.c_str(), embeddedNul ? static_cast<int>(folded.size()) : -1,
                        SQLITE_TRANSIENT);
}

// Deterministic, so that the stored folded names (below) may be compared
// with it, and innocuous (it reads only its argument).
constexpr int kFoldFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

// like_folded(pattern, text) is korvana_fold(text) LIKE pattern ESCAPE '\' in one
// call, for the searches that scan every name: the same folding and the same
// matching (sqlite3_strlike is LIKE's own matcher), without handing the
// folded text from one function to the next. NULL on either side gives NULL.
void SqliteLikeFolded(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (pattern == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (sqlite3_value_bytes(argv[0]) >
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::string& folded = FoldBuffer();
    if (!FoldInto(ctx, argv[1], folded)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_result_int(ctx, sqlite3_strlike(pattern, folded.c_str(), '\\') == 0 ? 1 : 0);
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// The close's one limit for every wait (see LimitEveryWaitUntil), in the
// steady clock's ticks; 0 for none.
std::atomic<std::chrono::steady_clock::rep> g_everyWaitUntil{0};
std::atomic<bool> g_givingUpLockWaits{false};

// How long a statement waits for the database file another connection
// holds (a writer, or another program's transaction) before it fails with
// "database is locked".
constexpr auto kFileBusyWait = std::chrono::seconds(10);

} // namespace

} // namespace ado::detail

namespace ado {

long FileWaitSeconds()
{
    // A statement's command timeout shorter than the file's wait bounds it.
    const long commandSeconds = GetWaitLimits().commandSeconds;
    const long file = static_cast<long>(detail::kFileBusyWait.count());
    return commandSeconds > 0 ? std::min(file, commandSeconds) : file;
}

} // namespace ado

namespace ado::detail {

namespace {

// The device and inode of a file as the system's table of file locks
// writes them ("08:01:1234567"); empty when the file is not there.
std::string LockTableFileId(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {};
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return id;
}

std::string ProcessName(long pid)
{
    std::ifstream file("/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

} // namespace

std::wstring NameFileWriter(const std::string& path)
{
    // SQLite writes a database in WAL mode under the write lock of its
    // shared-memory file (its byte 120), and one in rollback mode under a
    // write lock of the file itself.
    const std::string shm = LockTableFileId(path + "-shm");
    const std::string file = LockTableFileId(path);
    std::ifstream locks("/proc/locks");
    long writer = 0;
    for (std::string line; writer == 0 && std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, id, start, end;
        long pid = 0;
        // A lock waited for ("1: -> POSIX ...") is nobody's yet.
        if (!(fields >> number >> kind >> mode >> access >> pid >> id >> start >> end) || kind != "POSIX" ||
            access != "WRITE")
            continue;
        if (pid <= 0 || pid == static_cast<long>(::getpid()))
            continue; // another connection of this process is no other program
        bool writes = !file.empty() && id == file;
        if (!shm.empty() && id == shm) {
            try {
                writes = std::stoll(start) <= 120 && (end == "EOF" || std::stoll(end) >= 120);
            } catch (const std::exception&) {
                writes = false;
            }
        }
        if (writes)
            writer = pid;
    }
    if (writer == 0)
        return {};
    const std::string name = ProcessName(writer);
    std::string user;
    struct stat process;
    if (::stat(("/proc/" + std::to_string(writer)).c_str(), &process) == 0) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(process.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr)
            user = win::GetWorkstationName() + "\\" + found->pw_name;
    }
    const std::string of = user.empty() ? std::string() : " of " + user;
    const std::string text =
        !name.empty() && name == ProcessName(0)
            ? "another copy of the program" + of
            : "the program \"" + (name.empty() ? std::string("unknown") : name) + "\"" + of;
    return win::Utf8ToWide(text + " (process " + std::to_string(writer) + ")");
}

namespace {

// SQLite's wait for a file another holds, as its own busy timeout waits, but
// given up at once when the system asked the program to end, and at the
// close's limit. Called on the thread that runs the statement, again and
// again while the file stays held; count is 0 on a statement's first call.
int WaitWhileFileBusy(void* context, int count)
{
    using Clock = std::chrono::steady_clock;
    const auto* busy = static_cast<const FileBusyContext*>(context);
    // The waiting window says that another program holds the file.
    if (busy->thread != nullptr)
        busy->thread->NoteFileBusy();
    thread_local Clock::time_point first;
    thread_local bool named = false;
    const Clock::time_point now = Clock::now();
    if (count == 0) {
        first = now;
        named = false;
    }
    // Once the wait has lasted a moment, who holds the file is looked up,
    // for the words of what fails if the wait runs out.
    if (!named && now - first >= std::chrono::milliseconds(300)) {
        named = true;
        // Nothing may leave this function of SQLite's: a holder that cannot
        // be named is not named.
        try {
            if (std::wstring writer = NameFileWriter(busy->path); !writer.empty()) {
                if (busy->thread != nullptr)
                    busy->thread->NoteFileHolder(std::move(writer));
                else
                    NoteWaitHolder(std::move(writer));
            }
        } catch (...) {
        }
    }
    if (g_givingUpLockWaits.load())
        return 0;
    Clock::time_point deadline = first + std::chrono::seconds(FileWaitSeconds());
    if (const Clock::rep every = g_everyWaitUntil.load(); every != 0)
        deadline = std::min(deadline, Clock::time_point(Clock::duration(every)));
    if (now >= deadline)
        return 0;
    // Short steps first (most holds last a moment), then a step a waiting
    // window's painting does not notice.
    const auto step = std::chrono::milliseconds(std::min(2 + 2 * count, 25));
    std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - now));
    return 1;
}

// PostgreSQL's handle of an open connection; null on SQLite or when closed.
PGconn* PostgresHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || db.driver() == nullptr)
        return nullptr;
    // The driver names the type as libpq declares it (struct pg_conn).
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

sqlite3_stmt* SqliteStatement(const QSqlQuery& q)
{
    if (q.result() == nullptr)
        return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

QString UriEncodePath(const QString& path)
{
    QString out;
    for (QChar c : path) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'?')
            out += QStringLiteral("%3f");
        else if (c == u'#')
            out += QStringLiteral("%23");
        else
            out += c;
    }
    return out;
}

std::uint16_t TypeFromPostgresOid(int oid)
{
    switch (oid) {
    case 16: // bool
        return VT_BOOL;
    case 21: // int2
        return VT_I2;
    case 23: // int4
    case 26: // oid
        return VT_I4;
    case 20: // int8
        return VT_I8;
    case 700: // float4
        return VT_R4;
    case 701:  // float8
    case 1700: // numeric (aggregates of integer columns)
        return VT_R8;
    case 1082: // date
    case 1114: // timestamp
    case 1184: // timestamptz
        return VT_DATE;
    case 17: // bytea
        return VT_ARRAY | VT_UI1;
    case 18:   // char
    case 19:   // name
    case 25:   // text
    case 1042: // bpchar
    case 1043: // varchar
        return VT_BSTR;
    default:
        return VT_EMPTY;
    }
}

QString TimestampText(const SYSTEMTIME& t)
{
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                             t.wMinute, t.wSecond, t.wMilliseconds);
}

bool ParseTimestamp(const QString& text, SYSTEMTIME& t)
{
    QString s = text.trimmed();
    if (s.endsWith(u'Z'))
        s.chop(1);
    s.replace(u'T', u' ');
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    const QByteArray b = s.toLatin1();
    char frac[16] = {0};
    const int n = std::sscanf(b.constData(), "%d-%d-%d %d:%d:%d.%9[0-9]", &y, &mo, &d, &h, &mi, &sec, frac);
    if (n != 3 && n != 5 && n != 6 && n != 7)
        return false;
    if (n == 7) {
        QString f = QString::fromLatin1(frac).left(3);
        while (f.size() < 3)
            f += u'0';
        ms = f.toInt();
    }
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(sec);
    st.wMilliseconds = static_cast<WORD>(ms);
    double check = 0;
    if (!win::SystemTimeToVariantTime(st, check))
        return false;
    t = st;
    return true;
}

Variant DateFromSystemTime(const SYSTEMTIME& t)
{
    double v = 0;
    win::SystemTimeToVariantTime(t, v);
    return Variant::FromDate(v);
}

Variant IntegerVariant(qlonglong v)
{
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Variant::FromI4(static_cast<std::int32_t>(v));
    return Variant::FromI8(v);
}

std::atomic<int> g_connectionCounter{0};

// What a wait on a server that ran out says.
constexpr const wchar_t* kSilentServer = L"The database server did not answer within the time allowed.";

// A server that stops answering (its processes stopped, its host hung, a
// network that drops packets) leaves libpq waiting in poll with no end: the
// server's own statement_timeout cannot fire where the server does not run.
// One thread watches every wait on a server that is under way, and when one
// runs past its limit shuts the connection's socket down: libpq's poll
// returns, the statement fails, and the connection counts as lost, as when
// the server ends it. The socket stays open (libpq owns it) until libpq drops
// the connection, so no other file can take its number while it is watched.
class Watchdog
{
public:
    using Clock = std::chrono::steady_clock;

    static Watchdog& Instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // cancel: what asks the server to cancel the statement under way, for
    // GiveUpLockWaits (null where there is none).
    std::uint64_t Arm(int socket, Clock::time_point deadline, std::shared_ptr<PGcancel> cancel = {})
    {
        return Add(Wait{socket, 0, deadline, false, std::move(cancel)});
    }
    // A wait whose socket is not known to the caller: the opening of a
    // connection, inside the driver (libpq's handshake and login, then the
    // driver's own set-up statements, none of which the caller sees). Past
    // the deadline, whatever socket the calling thread then waits on in
    // poll is shut down, until the wait is disarmed.
    std::uint64_t ArmThisThread(Clock::time_point deadline)
    {
        return Add(Wait{-1, static_cast<long>(::syscall(SYS_gettid)), deadline, false, {}});
    }
    // Every wait, under way or to come, ends by the deadline.
    void LimitEveryWaitUntil(Clock::time_point deadline)
    {
        {
            const std::lock_guard lock(mutex_);
            every_ = every_ ? std::min(*every_, deadline) : deadline;
            for (auto& [id, wait] : waits_)
                wait.deadline = std::min(wait.deadline, *every_);
        }
        wake_.notify_all();
    }
    void ResumeWaits()
    {
        const std::lock_guard lock(mutex_);
        every_.reset();
    }
    // Asks the server to cancel each statement under way. The request is a
    // connection of its own that a silent server would hold: each is sent
    // from a thread of its own, which the program's end does not wait for
    // (the wait's limit still shuts the statement's socket down).
    void CancelStatementsUnderWay()
    {
        std::vector<std::shared_ptr<PGcancel>> cancels;
        {
            const std::lock_guard lock(mutex_);
            for (auto& [id, wait] : waits_)
                if (wait.cancel != nullptr && !wait.fired)
                    cancels.push_back(wait.cancel);
        }
        for (std::shared_ptr<PGcancel>& cancel : cancels)
            std::thread([cancel = std::move(cancel)] {
                char error[256];
                PQcancel(cancel.get(), error, sizeof error);
            }).detach();
    }
    // Whether the wait ran out, while it is armed.
    bool Fired(std::uint64_t id)
    {
        const std::lock_guard lock(mutex_);
        const auto found = waits_.find(id);
        return found != waits_.end() && found->second.fired;
    }
    // Whether the wait ran out (its socket was shut down).
    bool Disarm(std::uint64_t id)
    {
        const std::lock_guard lock(mutex_);
        const auto found = waits_.find(id);
        if (found == waits_.end())
            return false;
        const bool fired = found->second.fired;
        waits_.erase(found);
        return fired;
    }

private:
    struct Wait
    {
        int socket;  // -1: the one the thread polls
        long thread; // the waiting thread, when the socket is not known
        Clock::time_point deadline;
        bool fired;
        std::shared_ptr<PGcancel> cancel;
    };

    Watchdog() = default;

    std::uint64_t Add(const Wait& wait)
    {
        std::uint64_t id = 0;
        {
            const std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { Watch(); });
            id = ++next_;
            auto [added, fresh] = waits_.emplace(id, wait);
            if (every_)
                added->second.deadline = std::min(added->second.deadline, *every_);
        }
        wake_.notify_all();
        return id;
    }

    // What the thread waits on just now, as the kernel says: the system
    // call (poll or ppoll) and its arguments. Empty when it is not waiting
    // in a system call or the kernel does not say.
    static std::string SystemCallOf(long thread)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/syscall", thread);
        std::FILE* file = std::fopen(path, "re");
        if (file == nullptr)
            return {};
        char line[256] = {0};
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        return read ? std::string(line) : std::string();
    }

    // The socket the thread waits on in poll, or -1. The poll's own record
    // of it is read where the thread keeps it, and only while the thread is
    // seen in the same call before and after the read.
    static int SocketPolledBy(long thread)
    {
        const std::string call = SystemCallOf(thread);
        long number = -1;
        unsigned long records = 0;
        unsigned long count = 0;
        if (std::sscanf(call.c_str(), "%ld %lx %lx", &number, &records, &count) != 3)
            return -1;
        bool polling = false;
#ifdef SYS_poll
        polling = number == SYS_poll;
#endif
#ifdef SYS_ppoll
        polling = polling || number == SYS_ppoll;
#endif
        // libpq waits on its one socket.
        if (!polling || count != 1 || records == 0)
            return -1;
        pollfd record{};
        // Read through the kernel: the record is on another thread's stack.
        char memory[32];
        std::snprintf(memory, sizeof memory, "/proc/self/mem");
        const int mem = ::open(memory, O_RDONLY | O_CLOEXEC);
        if (mem < 0)
            return -1;
        const ssize_t got = ::pread(mem, &record, sizeof record, static_cast<off_t>(records));
        ::close(mem);
        if (got != static_cast<ssize_t>(sizeof record) || record.fd < 0 || SystemCallOf(thread) != call)
            return -1;
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(record.fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
            return -1;
        return record.fd;
    }

    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            std::optional<Clock::time_point> next;
            const Clock::time_point now = Clock::now();
            for (auto& [id, wait] : waits_) {
                if (wait.fired && wait.socket >= 0)
                    continue;
                if (wait.deadline <= now) {
                    // Under the lock: Disarm cannot return, and the socket
                    // cannot be closed, while it is shut down.
                    if (wait.socket >= 0) {
                        ::shutdown(wait.socket, SHUT_RDWR);
                        wait.fired = true;
                        continue;
                    }
                    // An opening: the thread may go on to another address,
                    // or be between two polls; it is looked at again soon.
                    if (const int socket = SocketPolledBy(wait.thread); socket >= 0) {
                        ::shutdown(socket, SHUT_RDWR);
                        wait.fired = true;
                    }
                    const Clock::time_point again = now + std::chrono::milliseconds(20);
                    if (!next || again < *next)
                        next = again;
                } else if (!next || wait.deadline < *next) {
                    next = wait.deadline;
                }
            }
            if (next)
                wake_.wait_until(lock, *next);
            else
                wake_.wait(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Wait> waits_;
    std::uint64_t next_ = 0;
    std::optional<Clock::time_point> every_;
    bool stopping_ = false;
    std::thread thread_;
};

Registry& ThreadRegistry()
{
    thread_local Registry registry;
    return registry;
}

} // namespace

std::uint16_t TypeFromDeclaration(const QString& declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return VT_EMPTY;
    if (t.contains(u"SMALLINT") || t == u"INT2")
        return VT_I2;
    if (t.contains(u"TINYINT"))
        return VT_UI1;
    if (t.contains(u"BIGINT") || t == u"INT8")
        return VT_I8;
    if (t.contains(u"INT") || t == u"AUTOKEY")
        return VT_I4;
    if (t == u"BIT" || t.contains(u"BOOL"))
        return VT_BOOL;
    if (t.contains(u"DATE") || t.contains(u"TIME"))
        return VT_DATE;
    if (t.contains(u"FLOAT") || t.contains(u"DOUB") || t.contains(u"REAL") || t.contains(u"NUMERIC") ||
        t.contains(u"DECIMAL"))
        return VT_R8;
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB"))
        return VT_BSTR;
    if (t.contains(u"BLOB") || t.contains(u"BYTEA") || t.contains(u"BINARY"))
        return VT_ARRAY | VT_UI1;
    return VT_EMPTY;
}

QVariant ToQt(const Variant& v, Provider provider)
{
    (void)provider;
    switch (v.Type()) {
    case VT_EMPTY:
    case VT_NULL:
        return QVariant();
    case VT_I2:
        return QVariant(static_cast<int>(v.I2()));
    case VT_I4:
        return QVariant(static_cast<int>(v.I4()));
    case VT_I8:
        return QVariant(static_cast<qlonglong>(v.I8()));
    case VT_UI1:
        return QVariant(static_cast<int>(v.UI1()));
    case VT_BOOL:
        return QVariant(v.BoolRaw() != 0);
    case VT_R4:
        return QVariant(static_cast<double>(v.R4()));
    case VT_R8:
        return QVariant(v.R8());
    case VT_DATE: {
        SYSTEMTIME t;
        if (!win::VariantTimeToSystemTime(v.Date(), t))
            throw ComError(DISP_E_OVERFLOW, L"The date is outside the years 100 to 9999.",
                           ErrorKind::TypeMismatch);
        return QVariant(TimestampText(t));
    }
    case VT_BSTR:
        return QVariant(Q(v.String()));
    case VT_ARRAY | VT_UI1: {
        const ByteArray& b = v.Bytes();
        return QVariant(
            QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
    }
    default:
        throw ComError(DISP_E_BADVARTYPE, L"The value type is not supported by the database.",
                       ErrorKind::TypeMismatch);
    }
}

Variant FromQt(const QVariant& value, std::uint16_t columnType)
{
    if (!value.isValid() || value.isNull())
        return Variant::Null();
    const int meta = value.metaType().id();
    const bool isText = meta == QMetaType::QString;
    switch (columnType) {
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1: {
        bool ok = false;
        const qlonglong i = value.toLongLong(&ok);
        if (!ok || isText) // a text stored in an integer column stays text
            break;
        if (columnType == VT_I2 && i >= -32768 && i <= 32767)
            return Variant::FromI2(static_cast<std::int16_t>(i));
        if (columnType == VT_UI1 && i >= 0 && i <= 255)
            return Variant::FromUI1(static_cast<std::uint8_t>(i));
        return IntegerVariant(i);
    }
    case VT_BOOL: {
        if (meta == QMetaType::Bool)
            return Variant::FromBool(value.toBool());
        bool ok = false;
        const qlonglong i = value.toLongLong(&ok);
        if (ok && !isText)
            return Variant::FromBool(i != 0);
        break;
    }
    case VT_R4:
    case VT_R8: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            break;
        if (isText && columnType == VT_R8 && value.toString().trimmed().isEmpty())
            break;
        return columnType == VT_R4 ? Variant::FromR4(static_cast<float>(d)) : Variant::FromR8(d);
    }
    case VT_DATE: {
        if (meta == QMetaType::QDateTime || meta == QMetaType::QDate) {
            const QDateTime dt = value.toDateTime();
            SYSTEMTIME t;
            t.wYear = static_cast<WORD>(dt.date().year());
            t.wMonth = static_cast<WORD>(dt.date().month());
            t.wDay = static_cast<WORD>(dt.date().day());
            t.wHour = static_cast<WORD>(dt.time().hour());
            t.wMinute = static_cast<WORD>(dt.time().minute());
            t.wSecond = static_cast<WORD>(dt.time().second());
            t.wMilliseconds = static_cast<WORD>(dt.time().msec());
            return DateFromSystemTime(t);
        }
        SYSTEMTIME t;
        if (isText && ParseTimestamp(value.toString(), t))
            return DateFromSystemTime(t);
        break;
    }
    case VT_BSTR:
        if (isText)
            return Variant::FromString(W(value.toString()));
        break;
    case VT_ARRAY | VT_UI1:
        if (meta == QMetaType::QByteArray) {
            const QByteArray b = value.toByteArray();
            return Variant::FromBytes(ByteArray(b.begin(), b.end()));
        }
        break;
    default:
        break;
    }
    // No declared type, or a value that does not fit it: the type in which
    // the value arrives.
    switch (meta) {
    case QMetaType::Bool:
        return Variant::FromBool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers without a declared column (counts, sums, COALESCE) arrive as
        // 32-bit values on both backends, as PostgreSQL types them.
        return IntegerVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant::FromR8(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return Variant::FromBytes(ByteArray(b.begin(), b.end()));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FromQt(value, VT_DATE);
    default:
        return Variant::FromString(W(value.toString()));
    }
}

namespace {

ComError SilentServerError()
{
    return ComError(E_FAIL, kSilentServer, ErrorKind::Connection);
}

// libpq's words for a connection attempt that ran out of time.
bool ConnectTimedOut(const QSqlError& error)
{
    return error.databaseText().contains(u"timeout expired") ||
           error.driverText().contains(u"timeout expired");
}

// What every PostgreSQL connection attempt runs with. An attempt gives up
// after its limit. Over TCP the keepalives notice a connection whose network
// went silent while it was idle (within about 35 seconds), and the user
// timeout one whose data the server has not acknowledged for 20 seconds;
// libpq leaves both out on a Unix socket. The session carries the name of
// the program, so that another session's user can be told what holds an
// item: the program, a tool or a query window.
QString PostgresConnectOptions()
{
    QString program =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName() : QString();
    program.remove(u';');
    program.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    if (program.isEmpty())
        program = QStringLiteral("Korvana");
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=20;keepalives_interval=5;"
                          "keepalives_count=3;tcp_user_timeout=20000;application_name='%2'")
        .arg(GetWaitLimits().connectSeconds)
        .arg(program);
}

} // namespace

namespace {

// What reaches the server of the connection again, for a short look of its
// own: the connection's settings, a name that says what it is, and limits
// that leave no look waiting on a server that does not answer.
std::string ReconnectInfo(PGconn* handle)
{
    std::string info;
    PQconninfoOption* options = PQconninfo(handle);
    for (const PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr;
         ++option) {
        const std::string keyword = option->keyword;
        if (option->val == nullptr || *option->val == '\0' || keyword == "connect_timeout" ||
            keyword == "application_name" || keyword == "options" || keyword == "replication")
            continue;
        std::string value;
        for (const char* c = option->val; *c != '\0'; ++c) {
            if (*c == '\'' || *c == '\\')
                value += '\\';
            value += *c;
        }
        info += keyword + "='" + value + "' ";
    }
    PQconninfoFree(options);
    return info + "connect_timeout=2 application_name='Korvana: who holds a wait' "
                  "options='-c statement_timeout=2000'";
}

} // namespace

class Physical::WaitLimit
{
public:
    WaitLimit(Physical& physical, long seconds) : physical_(physical)
    {
        if (physical_.provider_ != Provider::PostgreSQL || physical_.limited_)
            return;
        const QSqlDatabase db = physical_.Database();
        PGconn* handle = db.isOpen() ? PostgresHandle(db) : nullptr;
        const int socket = handle != nullptr && PQstatus(handle) == CONNECTION_OK ? PQsocket(handle) : -1;
        if (socket < 0)
            return; // nothing to wait on: the statement fails at once
        const WaitLimits limits = GetWaitLimits();
        const long limit = (seconds > 0 ? seconds : limits.commandSeconds) + limits.graceSeconds;
        std::shared_ptr<PGcancel> cancel(PQgetCancel(handle), [](PGcancel* c) {
            if (c != nullptr)
                PQfreeCancel(c);
        });
        physical_.limit_ = Watchdog::Instance().Arm(
            socket, Watchdog::Clock::now() + std::chrono::seconds(limit), std::move(cancel));
        physical_.limited_ = true;
        owner_ = true;
        // A wait the user watches is said for what it waits: the server is
        // asked who holds the session up.
        // A wait nobody watches (a tool's, a worker's) is asked about all
        // the same, so that what fails names the holder as the program does.
        if (physical_.reconnect_.empty())
            physical_.reconnect_ = ReconnectInfo(handle);
        if (physical_.thread_ != nullptr)
            physical_.thread_->BeginServerStatement(PQbackendPID(handle), physical_.reconnect_);
        else
            look_ = BeginQuietLook(PQbackendPID(handle), physical_.reconnect_);
    }
    ~WaitLimit()
    {
        if (!owner_)
            return;
        if (physical_.thread_ != nullptr)
            physical_.thread_->EndServerStatement();
        EndQuietLook(look_);
        if (Watchdog::Instance().Disarm(physical_.limit_))
            physical_.registry_->NoteSilent(physical_.key_);
        physical_.limit_ = 0;
        physical_.limited_ = false;
    }
    WaitLimit(WaitLimit&& other) noexcept
        : physical_(other.physical_), owner_(other.owner_), look_(std::exchange(other.look_, 0))
    {
        other.owner_ = false;
    }
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;
    WaitLimit& operator=(WaitLimit&&) = delete;

private:
    Physical& physical_;
    bool owner_ = false;
    std::uint64_t look_ = 0; // the quiet look under way, 0 for none
};

Physical::WaitLimit Physical::Bound(long seconds)
{
    return WaitLimit(*this, seconds);
}

namespace {

std::mutex g_sessionPasswordsMutex;
std::map<std::wstring, std::wstring>& SessionPasswords()
{
    static std::map<std::wstring, std::wstring> passwords;
    return passwords;
}

} // namespace

std::optional<std::wstring> SessionPassword(const std::wstring& connectionString)
{
    const std::lock_guard<std::mutex> guard(g_sessionPasswordsMutex);
    const auto found = SessionPasswords().find(connectionString);
    if (found == SessionPasswords().end())
        return std::nullopt;
    return found->second;
}

ServerParameters ServerParametersOf(const ConnectionString& cs, const std::wstring& connectionString)
{
    ServerParameters parameters;
    QString server = Q(cs.GetOr(L"server", L""));
    QString port = Q(cs.GetOr(L"port", L""));
    if (server.startsWith(u'/')) {
        // A socket folder with a port after its last colon: the port
        // names the socket file in it (.s.PGSQL.PORT).
        const qsizetype colon = server.lastIndexOf(u':');
        const QString tail = colon > 0 ? server.mid(colon + 1) : QString();
        bool number = false;
        tail.toInt(&number);
        if (number && !tail.isEmpty()) {
            port = tail;
            server.truncate(colon);
        }
    } else if (server.contains(u':')) {
        port = server.section(u':', 1);
        server = server.section(u':', 0, 0);
    }
    if (!server.isEmpty())
        parameters.host = server;
    if (!port.isEmpty()) {
        // A port that is no number would reach the driver as 0, and the
        // server's words would name a port nobody wrote.
        bool number = false;
        const int value = port.toInt(&number);
        if (!number || value < 1 || value > 65535) {
            throw ComError(E_FAIL,
                           L"The port \"" + W(port) + L"\" is not a port number (a number from 1 to 65535).",
                           ErrorKind::Connection);
        }
        parameters.port = value;
    }
    parameters.database = Q(cs.GetOr(L"database", L""));
    const QString integrated = Q(cs.GetOr(L"integrated security", L""));
    if (integrated.isEmpty() || integrated.compare(u"false", Qt::CaseInsensitive) == 0 ||
        integrated == u"no") {
        parameters.user = Q(cs.GetOr(L"user id", L""));
        parameters.password = Q(cs.GetOr(L"password", L""));
    }
    // A password changed in this session wins over the one the session
    // began with, from the string or from libpq's environment and file.
    if (const std::optional<std::wstring> password = SessionPassword(connectionString))
        parameters.password = Q(*password);
    return parameters;
}

void SetServerParameters(QSqlDatabase& db, const ConnectionString& cs, const std::wstring& connectionString)
{
    const ServerParameters parameters = ServerParametersOf(cs, connectionString);
    if (!parameters.host.isEmpty())
        db.setHostName(parameters.host);
    if (parameters.port > 0)
        db.setPort(parameters.port);
    db.setDatabaseName(parameters.database);
    if (!parameters.user.isEmpty())
        db.setUserName(parameters.user);
    if (!parameters.password.isEmpty())
        db.setPassword(parameters.password);
}

Physical::Physical(const ConnectionString& cs, std::wstring registryKey, Registry& registry,
                   std::shared_ptr<StatementThread> thread)
    : provider_(cs.GetProvider()), key_(std::move(registryKey))
{
    thread_ = std::move(thread);
    registry_ = &registry;
    name_ = QStringLiteral("korvana-%1").arg(++g_connectionCounter);
    QSqlDatabase db = QSqlDatabase::addDatabase(
        provider_ == Provider::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(name_);
        throw ComError(E_FAIL, L"The database driver for this provider is not installed.",
                       ErrorKind::Connection);
    }
    if (provider_ == Provider::SQLite) {
        const QString path = Q(cs.GetOr(L"data source", L""));
        const QString mode = QString::fromStdWString(cs.GetOr(L"mode", L""));
        const bool create = mode.compare(u"create", Qt::CaseInsensitive) == 0;
        // A look at a file that must not change: no lock, no journal, no
        // working files beside it, nothing written.
        readOnly_ = mode.compare(u"readonly", Qt::CaseInsensitive) == 0;
        // Read only, but among others who work with the file: their write-ahead
        // log is read too (a file read as it lies would miss what it holds).
        const bool readAmongOthers = mode.compare(u"read", Qt::CaseInsensitive) == 0;
        if (path.isEmpty()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw ComError(E_FAIL, L"The connection string names no database file (Data Source).",
                           ErrorKind::Connection);
        }
        if (!create && !QFileInfo::exists(path)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw ComError(E_FAIL, L"The database file \"" + W(path) + L"\" does not exist.",
                           ErrorKind::Connection);
        }
        if (!create) {
            // SQLite would take an empty file for a new database and write one
            // into it, and finds out only later that other bytes are no
            // database: opening an existing file never changes it.
            std::wstring refused;
            QFile file(path);
            if (QFileInfo(path).size() == 0)
                refused = L"The file \"" + W(path) + L"\" is empty: it holds no database.";
            else if (file.open(QIODevice::ReadOnly) && file.read(16) != QByteArray("SQLite format 3\0", 16))
                refused = L"The file \"" + W(path) + L"\" is not a database file.";
            if (!refused.empty()) {
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name_);
                throw ComError(E_FAIL, refused, ErrorKind::Connection);
            }
        }
        file_ = W(QFileInfo(path).absoluteFilePath());
        db.setDatabaseName(QStringLiteral("file:") + UriEncodePath(path) +
                           (create            ? QStringLiteral("?mode=rwc")
                            : readOnly_       ? QStringLiteral("?mode=ro&immutable=1")
                            : readAmongOthers ? QStringLiteral("?mode=ro")
                                              : QStringLiteral("?mode=rw")));
        readOnly_ = readOnly_ || readAmongOthers;
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        try {
            SetServerParameters(db, cs, key_);
        } catch (const ComError&) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw;
        }
        try {
            OpenServer(db);
            ApplySessionSettings();
        } catch (const ComError&) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw;
        }
        return;
    }
    if (!db.open()) {
        ComError error = MakeError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw ComError(error.Error(), error.Description(), ErrorKind::Connection, error.SqlState());
    }
    {
        if (sqlite3* handle = SqliteHandle(db)) {
            // Text bytes may be read as UTF-8 as they stand only in a UTF-8 database.
            // (The query is finished before the functions are replaced: SQLite
            // refuses to replace a function while a statement is active.)
            static char utf8Marker = 0;
            void* utf8 = nullptr;
            {
                QSqlQuery encoding(db);
                if (encoding.exec(QStringLiteral("PRAGMA encoding")) && encoding.next() &&
                    encoding.value(0).toString() == QStringLiteral("UTF-8"))
                    utf8 = &utf8Marker;
            }
            sqlite3_create_function_v2(handle, "korvana_fold", 1, kFoldFlags, utf8, SqliteFold, nullptr,
                                       nullptr, nullptr);
            sqlite3_create_function_v2(handle, "like_folded", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, utf8,
                                       SqliteLikeFolded, nullptr, nullptr, nullptr);
            fileBusy_ =
                std::make_unique<FileBusyContext>(FileBusyContext{thread_.get(), win::WideToUtf8(file_)});
            sqlite3_busy_handler(handle, WaitWhileFileBusy, fileBusy_.get());
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (!readOnly_) {
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            q.finish();
            KeepFoldedNames(true);
        }
    }
}

void Physical::OpenServer(QSqlDatabase& db)
{
    if (registry_->Silent(key_))
        throw SilentServerError();
    // The server may have been left with the old password while the session
    // ran: a connection made again logs in with the one set since.
    if (const std::optional<std::wstring> password = SessionPassword(key_))
        db.setPassword(Q(*password));
    db.setConnectOptions(PostgresConnectOptions());
    // libpq's connect_timeout ends a handshake or a login that gets no
    // answer, but not the driver's set-up statements that follow inside the
    // same open, which would wait for a server that took the login and then
    // went silent as long as it stays silent. The whole open is watched.
    Watchdog& watchdog = Watchdog::Instance();
    const std::uint64_t wait =
        watchdog.ArmThisThread(Watchdog::Clock::now() + std::chrono::seconds(GetWaitLimits().connectSeconds));
    const bool opened = db.open();
    const bool ranOut = watchdog.Disarm(wait);
    if (opened && !ranOut)
        return;
    // The driver may take a connection whose set-up failed for open.
    const QSqlError error = db.lastError();
    db.close();
    if (ranOut || ConnectTimedOut(error)) {
        registry_->NoteSilent(key_);
        throw SilentServerError();
    }
    const ComError failure = MakeError(error);
    throw ComError(failure.Error(), failure.Description(), ErrorKind::Connection, failure.SqlState());
}

void Physical::ApplySessionSettings()
{
    // The server's notices, and its words when it ends an idle session ("FATAL:
    // terminating connection due to administrator command"), libpq prints on
    // the standard error stream of its own accord: a tool's user read them bare
    // before the sentence that says what failed. What fails is said once, by
    // the statement that meets it.
    if (PGconn* handle = PostgresHandle(Database()))
        PQsetNoticeProcessor(
            handle, [](void*, const char*) {}, nullptr);
    bool ok = true;
    QSqlError error;
    {
        const WaitLimit limit = Bound(GetWaitLimits().connectSeconds);
        QSqlQuery q(Database());
        for (const QString& sql :
             {QStringLiteral("SET TIME ZONE 'UTC'"), QStringLiteral("SET client_min_messages TO WARNING")}) {
            if (!q.exec(sql)) {
                ok = false;
                error = q.lastError();
                break;
            }
        }
    }
    if (ok)
        return;
    if (registry_->Silent(key_))
        throw SilentServerError();
    const ComError failure = MakeError(error);
    throw ComError(failure.Error(), failure.Description(), ErrorKind::Connection, failure.SqlState());
}

bool Physical::IsOpen()
{
    if (OffThread())
        return Serve(L"to answer", 0, [this] { return IsOpen(); });
    return Database().isOpen();
}

bool Physical::Lost()
{
    if (provider_ != Provider::PostgreSQL)
        return false;
    if (OffThread())
        return Serve(L"to answer", StatementLimit(timeout_), [this] { return Lost(); });
    const QSqlDatabase db = Database();
    PGconn* handle = db.isOpen() ? PostgresHandle(db) : nullptr;
    if (handle == nullptr)
        return true;
    // A server that stopped (or ended this session) while the connection
    // was idle has closed its end: reading what waits on the socket, without
    // a round trip, makes libpq see that.
    if (PQstatus(handle) == CONNECTION_OK)
        PQconsumeInput(handle);
    return PQstatus(handle) != CONNECTION_OK;
}

void Physical::EnsureConnected()
{
    // Inside a transaction a lost connection stays lost: the work of the
    // transaction is gone with it, and a fresh connection would run the
    // rest of it outside the transaction (and its savepoints). The failures
    // end the transaction; the next statement after it reconnects.
    if (OffThread()) {
        Serve(L"to connect", static_cast<double>(GetWaitLimits().connectSeconds),
              [this] { EnsureConnected(); });
        return;
    }
    if (depth_ > 0 || !Lost())
        return;
    // Whatever belonged to the lost session goes with it: the prepared
    // statements, the statement timeout set on it, and the tables' keys
    // learnt from the server (which may have come back with another schema).
    statements_.clear();
    control_.clear();
    timeout_ = -1;
    noLockWait_ = false;
    aborted_ = false;
    undoneAlone_.clear();
    SettleLevel(0, false);
    InvalidateSchema();
    QSqlDatabase db = Database();
    db.close();
    OpenServer(db);
    try {
        ApplySessionSettings();
    } catch (const ComError&) {
        db.close();
        throw;
    }
}

Physical::~Physical()
{
    SettleLevel(0, false);
    RunSettled();
    const auto close = [this] {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        // The disconnect's statements (the driver's DEALLOCATE of each kept
        // statement, a ROLLBACK of what is open) wait on the server as any
        // statement does, within one statement's limit for all of them: a
        // server that falls silent at the close would hold the program and
        // the tools there with no end. Once the limit has shut the socket
        // down, the rest of them fail at once. The limit ends before the
        // connection closes: its socket is watched only while it is open.
        {
            const WaitLimit limit = Bound(timeout_);
            DropStatements();
            if (db.isOpen() && depth_ > 0) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
        }
        // Closing the last connection copies the write-ahead log into the
        // file: not into a file found damaged.
        if (db.isOpen() && !file_.empty() && IsDatabaseFileDamaged(file_)) {
            if (sqlite3* handle = SqliteHandle(db))
                sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    };
    if (OffThread())
        thread_->Call(close, L"to end the session", StatementLimit(timeout_),
                      provider_ == Provider::PostgreSQL);
    else
        close();
    Registry& reg = *registry_;
    const auto it = reg.connections.find(key_);
    if (it != reg.connections.end() && it->second.expired())
        reg.connections.erase(it);
}

QSqlDatabase Physical::Database() const
{
    return QSqlDatabase::database(name_, false);
}

ComError Physical::MakeError(const QSqlError& error, const std::wstring& context) const
{
    const QString state = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database reported an error.");
    ErrorKind kind = ErrorKind::Other;
    if (provider_ == Provider::PostgreSQL) {
        if (state == u"23505")
            kind = ErrorKind::Duplicate;
        else if (state == u"23503")
            kind = ErrorKind::ForeignKey;
        else if (state == u"23502")
            kind = ErrorKind::NotNull;
        else if (state == u"23514")
            kind = ErrorKind::Check;
        else if (state.startsWith(u"42") || state.startsWith(u"22") || state == u"26000")
            kind = ErrorKind::Statement;
        else if (state.startsWith(u"08") || state.startsWith(u"28") || state.startsWith(u"3D") ||
                 state.startsWith(u"57P"))
            kind = ErrorKind::Connection;
        else if (state == u"57014" || state == u"55P03" || state == u"40P01" || state == u"40001")
            kind = ErrorKind::Busy;
        else if (error.type() == QSqlError::ConnectionError)
            kind = ErrorKind::Connection;
        // The server went away: libpq reports that without a state of the
        // server's, or with the state of the statement it broke off.
        const QSqlDatabase db = Database();
        PGconn* handle = db.isOpen() ? PostgresHandle(db) : nullptr;
        if (handle == nullptr || PQstatus(handle) != CONNECTION_OK)
            kind = ErrorKind::Connection;
        // A wait that ran out: libpq then says the server closed the
        // connection, which it did not; it did not answer.
        if (limited_ && Watchdog::Instance().Fired(limit_)) {
            kind = ErrorKind::Connection;
            text = QString::fromWCharArray(kSilentServer);
        }
    } else {
        const QString lower = text.toLower();
        // SQLITE_CORRUPT and SQLITE_NOTADB, with their extended codes.
        const int primary = state.toInt() & 0xff;
        if (primary == 11 || primary == 26 || lower.contains(u"database disk image is malformed") ||
            lower.contains(u"file is not a database"))
            kind = ErrorKind::Damaged;
        else if (lower.contains(u"unique constraint failed") ||
                 lower.contains(u"primary key must be unique") || lower.contains(u"is not unique"))
            kind = ErrorKind::Duplicate;
        else if (lower.contains(u"foreign key constraint failed"))
            kind = ErrorKind::ForeignKey;
        else if (lower.contains(u"not null constraint failed"))
            kind = ErrorKind::NotNull;
        else if (lower.contains(u"check constraint failed"))
            kind = ErrorKind::Check;
        else if (lower.contains(u"database is locked") || lower.contains(u"database table is locked") ||
                 lower.contains(u"busy"))
            kind = ErrorKind::Busy;
        else if (lower.contains(u"syntax error") || lower.contains(u"no such") ||
                 lower.contains(u"has no column") || lower.contains(u"parameter count") ||
                 lower.contains(u"incomplete input") || lower.contains(u"already exists") ||
                 lower.contains(u"misuse") || lower.contains(u"values for"))
            kind = ErrorKind::Statement;
        else if (error.type() == QSqlError::ConnectionError || lower.contains(u"unable to open"))
            kind = ErrorKind::Connection;
    }
    if (kind == ErrorKind::Damaged && !file_.empty())
        MarkDatabaseFileDamaged(file_, W(text));
    std::wstring description = W(text);
    if (!context.empty())
        description += L" (" + context + L")";
    return ComError(HResultForKind(kind), description, kind, state.toStdString());
}

namespace {

// Every statement sent, for StatementsSent.
std::atomic<std::uint64_t> g_statementsSent{0};

void CountStatement()
{
    g_statementsSent.fetch_add(1, std::memory_order_relaxed);
}

// A statement that creates, alters or drops something: the kept statements
// and table descriptions no longer hold after it. Read on the text as given,
// without a copy, since every statement asks.
bool ChangesSchema(const std::wstring& sql)
{
    std::size_t i = 0;
    while (i < sql.size() && std::iswspace(sql[i]))
        ++i;
    const auto startsWith = [&](std::wstring_view word) {
        if (sql.size() - i < word.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (std::towupper(sql[i + k]) != static_cast<std::wint_t>(word[k]))
                return false;
        }
        return true;
    };
    return startsWith(L"CREATE") || startsWith(L"ALTER") || startsWith(L"DROP");
}

// A statement that only reads: what a damaged file may still be asked.
bool OnlyReads(const std::wstring& sql)
{
    std::size_t i = 0;
    while (i < sql.size() && (std::iswspace(sql[i]) || sql[i] == L'('))
        ++i;
    std::wstring word;
    while (i < sql.size() && std::iswalpha(sql[i]))
        word += static_cast<wchar_t>(std::towupper(sql[i++]));
    if (word == L"PRAGMA")
        return sql.find(L'=') == std::wstring::npos;
    return word == L"SELECT" || word == L"EXPLAIN" || word == L"VALUES";
}

} // namespace

void Physical::Exec(const QString& sql)
{
    CountStatement();
    if (provider_ != Provider::SQLite) {
        const WaitLimit limit = Bound(timeout_);
        QSqlQuery q(Database());
        if (!q.exec(sql))
            throw MakeError(q.lastError());
        return;
    }
    auto found = control_.find(sql);
    if (found == control_.end()) {
        auto query = std::make_unique<QSqlQuery>(Database());
        query->setForwardOnly(true);
        if (!query->prepare(sql))
            throw MakeError(query->lastError());
        found = control_.emplace(sql, std::move(query)).first;
    }
    QSqlQuery& q = *found->second;
    const bool ok = q.exec();
    const QSqlError error = ok ? QSqlError() : q.lastError();
    q.finish();
    if (!ok)
        throw MakeError(error);
}

void Physical::ApplyLockWait()
{
    const bool giveUp = IsGivingUpLockWaits();
    if (provider_ != Provider::PostgreSQL || giveUp == noLockWait_)
        return;
    // A row another session holds fails the statement within a fifth of a
    // second (55P03): long enough for the one-row commit of another copy's
    // closing write of the same settings (copies of one login that a logout
    // ends together), short of the seconds an end the system asks for may
    // take.
    Exec(giveUp ? QStringLiteral("SET lock_timeout = 200") : QStringLiteral("SET lock_timeout = 0"));
    noLockWait_ = giveUp;
}

void Physical::ApplyTimeout(long seconds)
{
    if (provider_ != Provider::PostgreSQL || seconds == timeout_)
        return;
    Exec(QStringLiteral("SET statement_timeout = %1").arg(seconds > 0 ? seconds * 1000 : 0));
    timeout_ = seconds;
}

StatementResult Physical::Run(const std::wstring& sql, const std::vector<Variant>& params,
                              long timeoutSeconds, StatementRecovery recovery)
{
    if (OffThread())
        return Serve(OnlyReads(sql) ? L"to answer a query" : L"to store the changes",
                     StatementLimit(timeoutSeconds),
                     [&] { return Run(sql, params, timeoutSeconds, recovery); });
    EnsureConnected();
    QSqlDatabase db = Database();
    if (!db.isOpen())
        throw ComError(E_FAIL, L"The database connection is closed.", ErrorKind::Connection);
    if (!file_.empty() && IsDatabaseFileDamaged(file_) && !OnlyReads(sql))
        throw ComError(E_FAIL,
                       L"The database file \"" + file_ + L"\" is damaged: nothing more is written to it.",
                       ErrorKind::Damaged);
    if (foldPending_ && !ChangesSchema(sql))
        KeepFoldedNames(false);
    // The statement and everything it sends around it (its timeout, its
    // savepoint, the fetching of its rows) end within its limit.
    const WaitLimit limit = Bound(timeoutSeconds);
    ApplyTimeout(timeoutSeconds);
    ApplyLockWait();
    const bool recovers =
        recovery == StatementRecovery::Always ||
        (recovery == StatementRecovery::ByLevel && !undoneAlone_.empty() && undoneAlone_.back());
    const bool inTransaction = provider_ == Provider::PostgreSQL && depth_ > 0;
    const bool guard = recovers && inTransaction;
    if (guard)
        Exec(QStringLiteral("SAVEPOINT korvana_statement"));

    StatementResult result;
    try {
        QSqlQuery local(db);
        QSqlQuery* current = &local;
        KeptStatement* kept = nullptr;
        bool ok = false;
        CountStatement();
        if (params.empty()) {
            local.setForwardOnly(true);
            ok = local.exec(Q(sql));
        } else {
            kept = &Prepared(sql);
            current = kept->query.get();
            for (std::size_t i = 0; i < params.size(); ++i)
                current->bindValue(static_cast<int>(i), ToQt(params[i], provider_));
            ok = current->exec();
        }
        QSqlQuery& q = *current;
        // A kept statement must not hold its result (SQLite would keep a
        // read lock): finish it however this statement ends.
        struct Finish
        {
            QSqlQuery* query;
            ~Finish()
            {
                if (query != nullptr)
                    query->finish();
            }
        } finish{current == &local ? nullptr : current};
        if (!ok)
            throw MakeError(q.lastError());
        if (q.isSelect()) {
            result.returnsRows = true;
            const QSqlRecord rec = q.record();
            const int n = rec.count();
            // A kept statement's columns are read once; a count that differs
            // (a table altered by another connection) reads them again.
            if (kept != nullptr && kept->columnsKnown && static_cast<int>(kept->columns.size()) == n) {
                result.snapshot.columns = kept->columns;
            } else {
                sqlite3_stmt* stmt = provider_ == Provider::SQLite ? SqliteStatement(q) : nullptr;
                result.snapshot.columns.resize(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) {
                    ColumnInfo& col = result.snapshot.columns[static_cast<std::size_t>(i)];
                    col.name = W(rec.fieldName(i));
                    if (provider_ == Provider::SQLite) {
                        const char* decl = stmt != nullptr ? sqlite3_column_decltype(stmt, i) : nullptr;
                        col.type = decl != nullptr ? TypeFromDeclaration(QString::fromUtf8(decl))
                                                   : std::uint16_t{VT_EMPTY};
                    } else {
                        col.type = TypeFromPostgresOid(rec.field(i).typeID());
                        if (col.type == VT_I8)
                            col.type = VT_EMPTY; // counts and sums: 32-bit when they fit
                    }
                }
                if (kept != nullptr) {
                    kept->columns = result.snapshot.columns;
                    kept->columnsKnown = true;
                }
            }
            while (q.next()) {
                std::vector<Variant> row;
                row.reserve(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) {
                    const std::uint16_t t = result.snapshot.columns[static_cast<std::size_t>(i)].type;
                    row.push_back(FromQt(q.value(i), t));
                }
                result.snapshot.rows.push_back(std::move(row));
            }
            if (q.lastError().isValid())
                throw MakeError(q.lastError());
        } else {
            result.rowsAffected = q.numRowsAffected();
        }
        if (ChangesSchema(sql)) {
            InvalidateSchema();
            foldPending_ = provider_ == Provider::SQLite && !readOnly_;
        }
    } catch (const ComError&) {
        // Whether the server went on (SQLite undoes a failed statement by
        // itself) or not, a transaction whose failures are not undone alone
        // fails as a whole, alike on both.
        if (depth_ > 0 && !recovers)
            aborted_ = true;
        if (guard) {
            QSqlQuery q(db);
            CountStatement();
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT korvana_statement"));
            CountStatement();
            q.exec(QStringLiteral("RELEASE SAVEPOINT korvana_statement"));
        }
        throw;
    }
    if (guard)
        Exec(QStringLiteral("RELEASE SAVEPOINT korvana_statement"));
    return result;
}

void Physical::KeepFoldedNames(bool repairStale)
{
    foldPending_ = false;
    QSqlDatabase db = Database();
    // Each step on its own: a step SQLite refuses (a busy or damaged file)
    // leaves the others to do what they can.
    const auto run = [&db](const QString& sql) {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        q.finish();
        return ok;
    };
    bool altered = false;
    std::optional<bool> sound;
    for (const sql::FoldedColumn& f : sql::FoldedColumns()) {
        const QString table = QString::fromStdWString(std::wstring(f.table));
        const QString column = QString::fromStdWString(std::wstring(f.column));
        const QString folded = QString::fromStdWString(std::wstring(f.folded));
        const QString index = QString::fromStdWString(std::wstring(f.index));
        bool hasTable = false;
        bool hasFolded = false;
        {
            QSqlQuery info(db);
            if (!info.exec(QStringLiteral("PRAGMA main.table_info(%1)").arg(table)))
                continue;
            while (info.next()) {
                hasTable = true;
                hasFolded = hasFolded || info.value(1).toString().compare(folded, Qt::CaseInsensitive) == 0;
            }
        }
        if (!hasTable)
            continue;
        const QString fill = QStringLiteral("UPDATE %1 SET %2 = korvana_fold(%3)").arg(table, folded, column);
        const QString stale = QStringLiteral(" WHERE %1 IS NOT korvana_fold(%2)").arg(folded, column);
        if (!hasFolded) {
            // The index of that name holds the names folded by lower():
            // SQLite's own, or the replaced one of earlier versions, whose
            // index other tools find damaged. Made again on the column, once,
            // and only in a file whose pages are sound: nothing is written to
            // a damaged one.
            if (!sound.has_value()) {
                QSqlQuery check(db);
                sound = check.exec(QStringLiteral("PRAGMA quick_check(1)")) && check.next() &&
                        check.value(0).toString() == QStringLiteral("ok");
            }
            if (!*sound)
                continue;
            const bool own = depth_ == 0;
            if (own && !run(QStringLiteral("BEGIN IMMEDIATE")))
                continue;
            const bool ok = run(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index)) &&
                            run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, folded)) &&
                            run(fill) &&
                            run(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, table, folded));
            if (own)
                run(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            if (!ok)
                continue;
            altered = true;
        } else {
            run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(index, table, folded));
            if (repairStale) {
                QSqlQuery check(db);
                const bool found =
                    check.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1%2)").arg(table, stale)) &&
                    check.next() && check.value(0).toInt() != 0;
                check.finish();
                if (found)
                    run(fill + stale);
            }
        }
        const QString write =
            QStringLiteral("BEGIN UPDATE %1 SET %2 = korvana_fold(NEW.%3) WHERE rowid = NEW.rowid; END")
                .arg(table, folded, column);
        run(QStringLiteral(
                "CREATE TEMP TRIGGER IF NOT EXISTS korvana_fold_%1_insert AFTER INSERT ON main.%1 ")
                .arg(table) +
            write);
        run(QStringLiteral(
                "CREATE TEMP TRIGGER IF NOT EXISTS korvana_fold_%1_update AFTER UPDATE OF %2 ON main.%1 ")
                .arg(table, column) +
            write);
    }
    if (altered)
        InvalidateSchema();
}

Physical::KeptStatement& Physical::Prepared(const std::wstring& sql)
{
    EnsureConnected();
    const auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    if (statements_.size() >= 128)
        DropStatements();
    KeptStatement kept;
    kept.query = std::make_unique<QSqlQuery>(Database());
    kept.query->setForwardOnly(true);
    const WaitLimit limit = Bound(timeout_);
    if (provider_ == Provider::PostgreSQL)
        CountStatement(); // a round trip of its own there
    if (!kept.query->prepare(Q(sql)))
        throw MakeError(kept.query->lastError());
    return statements_.emplace(sql, std::move(kept)).first->second;
}

void Physical::Keep(const std::wstring& sql)
{
    if (OffThread()) {
        Serve(L"to prepare a statement", StatementLimit(timeout_), [&] { Keep(sql); });
        return;
    }
    Prepared(sql);
}

void Physical::Begin(std::optional<bool> undoneAlone)
{
    if (OffThread()) {
        Serve(L"to begin storing the changes", StatementLimit(timeout_), [&] { Begin(undoneAlone); });
        return;
    }
    EnsureConnected();
    if (depth_ == 0)
        firstFailure_.reset();
    if (depth_ == 0)
        Exec(provider_ == Provider::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        Exec(QStringLiteral("SAVEPOINT korvana_level_%1").arg(depth_));
    ++depth_;
    undoneAlone_.push_back(undoneAlone.value_or(undoneAlone_.empty() || undoneAlone_.back()));
}

void Physical::Commit()
{
    if (OffThread()) {
        Serve(L"to store the changes", StatementLimit(timeout_), [this] { Commit(); });
        return;
    }
    if (depth_ == 0)
        throw ComError(E_FAIL, L"No transaction is active.", ErrorKind::Statement);
    if (depth_ == 1) {
        try {
            // The server would answer COMMIT with a rollback of the whole
            // transaction, without an error.
            if (aborted_)
                throw ComError(E_FAIL,
                               L"The transaction was rolled back: a statement in it failed, and nothing of "
                               L"it was written.",
                               ErrorKind::Statement);
            Exec(QStringLiteral("COMMIT"));
        } catch (const ComError&) {
            const WaitLimit limit = Bound(timeout_);
            QSqlQuery q(Database());
            CountStatement();
            q.exec(QStringLiteral("ROLLBACK"));
            depth_ = 0;
            undoneAlone_.clear();
            aborted_ = false;
            SettleLevel(0, false);
            throw;
        }
    } else if (aborted_) {
        // A statement failed inside the level: it ends as rolled back, and
        // the transaction around it goes on.
        Rollback();
        throw ComError(E_FAIL,
                       L"The work was rolled back: a statement in it failed, and nothing of it was written.",
                       ErrorKind::Statement);
    } else {
        Exec(QStringLiteral("RELEASE SAVEPOINT korvana_level_%1").arg(depth_ - 1));
    }
    --depth_;
    undoneAlone_.pop_back();
    SettleLevel(static_cast<std::size_t>(depth_), true);
}

void Physical::Rollback()
{
    if (OffThread()) {
        Serve(L"to undo the changes", StatementLimit(timeout_), [this] { Rollback(); });
        return;
    }
    if (depth_ == 0)
        throw ComError(E_FAIL, L"No transaction is active.", ErrorKind::Statement);
    --depth_;
    undoneAlone_.pop_back();
    // The level's work is gone whether or not the statements below succeed.
    SettleLevel(static_cast<std::size_t>(depth_), false);
    if (depth_ == 0) {
        aborted_ = false;
        Exec(QStringLiteral("ROLLBACK"));
        return;
    }
    // Back to the level's savepoint, from before any failure inside it: the
    // transaction goes on.
    Exec(QStringLiteral("ROLLBACK TO SAVEPOINT korvana_level_%1").arg(depth_));
    aborted_ = false;
    Exec(QStringLiteral("RELEASE SAVEPOINT korvana_level_%1").arg(depth_));
}

void Physical::WhenCommitted(std::function<void(bool committed)> action)
{
    if (depth_ == 0) {
        action(true);
        return;
    }
    if (waiting_.size() < static_cast<std::size_t>(depth_))
        waiting_.resize(static_cast<std::size_t>(depth_));
    waiting_[static_cast<std::size_t>(depth_) - 1].push_back(std::move(action));
}

void Physical::SettleLevel(std::size_t level, bool committed)
{
    if (waiting_.size() <= level)
        return;
    std::vector<std::function<void(bool)>> ended;
    for (std::size_t i = level; i < waiting_.size(); ++i)
        for (auto& action : waiting_[i])
            ended.push_back(std::move(action));
    waiting_.resize(level);
    if (committed && level > 0) {
        // A committed inner level is only part of the level around it.
        for (auto& action : ended)
            waiting_[level - 1].push_back(std::move(action));
        return;
    }
    for (auto& action : ended) {
        // On the statement thread, the actions wait for the calling thread.
        if (thread_ != nullptr && thread_->IsCurrent())
            settled_.emplace_back(std::move(action), committed);
        else
            action(committed);
    }
}

TableInfo Physical::Table(const std::wstring& name)
{
    const std::wstring key = W(Q(name).toLower());
    {
        std::map<std::wstring, TableInfo>& tables = registry_->tables[key_];
        const auto found = tables.find(key);
        if (found != tables.end())
            return found->second;
    }
    if (OffThread())
        return Serve(L"to answer a query", StatementLimit(timeout_), [&] { return Table(name); });
    EnsureConnected();
    // Only what the catalog answered is kept: a look-up that failed (the
    // server gone, the file busy) says nothing about the table, and taken for
    // "no such table" or "no key" it would leave the table unwritable for
    // the rest of the session.
    TableInfo info;
    info.name = name;
    const WaitLimit limit = Bound(timeout_);
    QSqlQuery q(Database());
    if (provider_ == Provider::SQLite) {
        QString quoted = Q(name);
        quoted.replace(u'"', QStringLiteral("\"\""));
        CountStatement();
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)))
            throw MakeError(q.lastError(), L"the columns of the table " + name);
        std::vector<std::pair<int, std::wstring>> keys;
        while (q.next()) {
            info.exists = true;
            const int pk = q.value(5).toInt();
            if (pk > 0)
                keys.emplace_back(pk, W(q.value(1).toString()));
        }
        if (q.lastError().isValid())
            throw MakeError(q.lastError(), L"the columns of the table " + name);
        std::sort(keys.begin(), keys.end());
        for (auto& k : keys)
            info.primaryKey.push_back(k.second);
    } else {
        CountStatement();
        q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
        q.addBindValue(Q(name));
        if (!q.exec() || !q.next())
            throw MakeError(q.lastError(), L"the table " + name);
        info.exists = q.value(0).toBool();
        if (info.exists) {
            QSqlQuery k(Database());
            CountStatement();
            k.prepare(QStringLiteral(
                "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
            k.addBindValue(Q(name));
            if (!k.exec())
                throw MakeError(k.lastError(), L"the primary key of the table " + name);
            while (k.next())
                info.primaryKey.push_back(W(k.value(0).toString()));
            if (k.lastError().isValid())
                throw MakeError(k.lastError(), L"the primary key of the table " + name);
        }
    }
    return registry_->tables[key_].emplace(key, std::move(info)).first->second;
}

void Physical::InvalidateSchema()
{
    if (OffThread()) {
        Serve(L"to answer", 0, [this] { InvalidateSchema(); });
        return;
    }
    registry_->tables.erase(key_);
    DropStatements();
}

void Physical::DropStatements()
{
    // Each kept statement is deallocated on the server as it goes: a round
    // trip of its own, waited within the limit of a statement.
    const WaitLimit limit = Bound(timeout_);
    statements_.clear();
    control_.clear();
}

void Registry::NoteSilent(const std::wstring& key)
{
    const std::lock_guard lock(silenceMutex_);
    // A thread with an event loop ends its commands there; one without says
    // nothing of them, and its silence ends with the connection's limit.
    const auto until = commandsWatched_ ? std::chrono::steady_clock::time_point::max()
                                        : std::chrono::steady_clock::now() +
                                              std::chrono::seconds(GetWaitLimits().connectSeconds);
    silent_[key] = {commands_.load(), until};
}

bool Registry::Silent(const std::wstring& key)
{
    const std::lock_guard lock(silenceMutex_);
    const auto found = silent_.find(key);
    if (found == silent_.end())
        return false;
    if (found->second.command == commands_.load() && found->second.until > std::chrono::steady_clock::now())
        return true;
    silent_.erase(found);
    return false;
}

void Registry::WatchCommands()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || watched_ == dispatcher)
        return;
    watched_ = dispatcher;
    commandsWatched_ = true;
    commandWatch_ = std::make_unique<QObject>();
    // A modal window's own loop counts too: what the user does in it is a
    // command of its own.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, commandWatch_.get(),
                     [this] { commands_.fetch_add(1); });
}

std::shared_ptr<Physical> AcquirePhysical(const std::wstring& connectionString)
{
    auto& reg = ThreadRegistry();
    reg.WatchCommands();
    const auto it = reg.connections.find(connectionString);
    if (it != reg.connections.end()) {
        if (auto existing = it->second.lock()) {
            // A PostgreSQL connection the server ended is opened again (not
            // replaced, so that every holder of it is served again): when the
            // server is still away, this throws as a new connection would.
            if (existing->GetProvider() == Provider::PostgreSQL) {
                existing->EnsureConnected();
                return existing;
            }
            if (existing->IsOpen())
                return existing;
        }
    }
    const ConnectionString cs = ConnectionString::Parse(connectionString);
    if (cs.GetProvider() == Provider::Unsupported)
        throw ComError(E_FAIL, L"Invalid connection string: " + cs.DescribeUnsupportedProvider(),
                       ErrorKind::Connection);
    std::shared_ptr<Physical> physical = Physical::Open(cs, connectionString, reg);
    reg.connections[connectionString] = physical;
    return physical;
}

} // namespace ado::detail

namespace ado {

void SetSessionPassword(Connection& connection, const std::wstring& password)
{
    const std::wstring key = connection.PhysicalConnection().Key();
    const std::lock_guard<std::mutex> guard(detail::g_sessionPasswordsMutex);
    detail::SessionPasswords()[key] = password;
}

void LimitEveryWaitUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto ticks = deadline.time_since_epoch().count();
    auto current = detail::g_everyWaitUntil.load();
    while ((current == 0 || ticks < current) &&
           !detail::g_everyWaitUntil.compare_exchange_weak(current, ticks)) {
    }
    detail::Watchdog::Instance().LimitEveryWaitUntil(deadline);
}

bool IsEveryWaitLimited()
{
    return detail::g_everyWaitUntil.load() != 0;
}

void GiveUpLockWaits()
{
    detail::g_givingUpLockWaits = true;
    detail::Watchdog::Instance().CancelStatementsUnderWay();
}

bool IsGivingUpLockWaits()
{
    return detail::g_givingUpLockWaits.load();
}

void ResumeWaits()
{
    detail::g_givingUpLockWaits = false;
    detail::g_everyWaitUntil = 0;
    detail::Watchdog::Instance().ResumeWaits();
}

bool IsSilentServerText(const std::string& text)
{
    return QString::fromStdString(text).trimmed() == QString::fromWCharArray(detail::kSilentServer);
}

std::uint64_t StatementsSent()
{
    return detail::g_statementsSent.load(std::memory_order_relaxed);
}

} // namespace ado
