#include "platform/ado/NoticeListener.h"

#include "platform/ado/Backend.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"

#include <libpq-fe.h>

#include <QSocketNotifier>
#include <QTimer>

#include <utility>
#include <vector>

namespace ado {

struct NoticeListener::State
{
    enum class Step
    {
        Connecting,
        Asking, // LISTEN sent, its answer awaited
        Hearing,
        Ended,
    };

    PGconn* connection = nullptr;
    Step step = Step::Connecting;
    QByteArray listen;
    std::function<void(const QString&)> heard;
    // Whether the poll asked to write (else to read).
    bool wantsWrite = false;
    int socket = -1;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
    // The connection's limit and a statement's: past it, the attempt ends.
    QTimer limit;

    // Whether the server took the LISTEN once.
    bool heardOnce = false;

    ~State()
    {
        readable.reset();
        writable.reset();
        End();
    }

    // A notifier may be ended from its own signal: it goes once that is over.
    static void Drop(std::unique_ptr<QSocketNotifier>& notifier)
    {
        if (notifier == nullptr)
            return;
        notifier->setEnabled(false);
        QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
        notifier.release()->deleteLater();
    }

    void End()
    {
        step = Step::Ended;
        limit.stop();
        Drop(readable);
        Drop(writable);
        socket = -1;
        if (connection != nullptr) {
            // Nonblocking: the closing message is sent if the socket takes
            // it, and never waited for.
            PQfinish(connection);
            connection = nullptr;
        }
    }

    // The notifiers follow the socket libpq uses now (a connection tries
    // each address in turn, each on a socket of its own).
    void Watch(bool write)
    {
        const int now = PQsocket(connection);
        if (now < 0) {
            End();
            return;
        }
        if (now != socket) {
            Drop(readable);
            Drop(writable);
            socket = now;
            readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
            writable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
            QObject::connect(readable.get(), &QSocketNotifier::activated, readable.get(), [this] { Turn(); });
            QObject::connect(writable.get(), &QSocketNotifier::activated, writable.get(), [this] { Turn(); });
        }
        wantsWrite = write;
        readable->setEnabled(true);
        writable->setEnabled(write);
    }

    void Turn()
    {
        if (connection == nullptr)
            return;
        if (step == Step::Connecting) {
            switch (PQconnectPoll(connection)) {
            case PGRES_POLLING_READING:
                Watch(false);
                return;
            case PGRES_POLLING_WRITING:
                Watch(true);
                return;
            case PGRES_POLLING_OK:
                break;
            default:
                End();
                return;
            }
            if (PQsetnonblocking(connection, 1) != 0 || PQsendQuery(connection, listen.constData()) == 0) {
                End();
                return;
            }
            step = Step::Asking;
            // The LISTEN is a statement: the command limit and the grace.
            const WaitLimits limits = GetWaitLimits();
            limit.start(static_cast<int>((limits.commandSeconds + limits.graceSeconds) * 1000));
        }
        const int flushed = PQflush(connection);
        if (flushed < 0) {
            End();
            return;
        }
        if (PQconsumeInput(connection) == 0) {
            End();
            return;
        }
        while (step == Step::Asking && PQisBusy(connection) == 0) {
            PGresult* result = PQgetResult(connection);
            if (result == nullptr)
                break;
            const bool taken = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!taken) {
                End();
                return;
            }
            step = Step::Hearing;
            heardOnce = true;
            limit.stop();
        }
        if (step == Step::Hearing) {
            // Read to the end first: what heard does may end this listener.
            std::vector<QString> payloads;
            const int own = PQbackendPID(connection);
            while (PGnotify* notice = PQnotifies(connection)) {
                if (notice->be_pid != own)
                    payloads.push_back(QString::fromUtf8(notice->extra));
                PQfreemem(notice);
            }
            if (PQstatus(connection) != CONNECTION_OK) {
                End();
                return;
            }
            Watch(flushed == 1);
            const std::function<void(const QString&)> tell = heard;
            for (const QString& payload : payloads)
                if (tell)
                    tell(payload);
            return;
        }
        if (PQstatus(connection) != CONNECTION_OK) {
            End();
            return;
        }
        Watch(flushed == 1);
    }
};

NoticeListener::NoticeListener(const std::wstring& connectionString, const QString& channel,
                               std::function<void(const QString& payload)> heard)
    : state_(std::make_unique<State>())
{
    const ConnectionString cs = ConnectionString::Parse(connectionString);
    if (cs.GetProvider() != Provider::PostgreSQL)
        throw ComError(E_FAIL, L"Only a database server sends notices of what other sessions store.",
                       ErrorKind::Connection);
    detail::ServerParameters parameters;
    try {
        parameters = detail::ServerParametersOf(cs, connectionString);
    } catch (const ComError& error) {
        throw ComError(E_FAIL, error.Description().value_or(L"The connection settings are not valid."),
                       ErrorKind::Connection);
    }
    state_->heard = std::move(heard);
    state_->listen =
        "LISTEN \"" + QString(channel).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"';
    const QByteArray host = parameters.host.toUtf8();
    const QByteArray port = parameters.port > 0 ? QByteArray::number(parameters.port) : QByteArray();
    const QByteArray database = parameters.database.toUtf8();
    const QByteArray user = parameters.user.toUtf8();
    const QByteArray password = parameters.password.toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    const auto add = [&](const char* keyword, const QByteArray& value) {
        if (value.isEmpty())
            return;
        keywords.push_back(keyword);
        values.push_back(value.constData());
    };
    static const QByteArray name("korvana-notices");
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    add("application_name", name);
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    state_->connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (state_->connection == nullptr || PQstatus(state_->connection) == CONNECTION_BAD) {
        state_->End();
        return;
    }
    // libpq leaves the limit of a connection made this way to its caller.
    state_->limit.setSingleShot(true);
    QObject::connect(&state_->limit, &QTimer::timeout, &state_->limit,
                     [state = state_.get()] { state->End(); });
    state_->limit.start(static_cast<int>(GetWaitLimits().connectSeconds * 1000));
    // The first poll is asked for once the socket can be written.
    state_->Watch(true);
}

NoticeListener::~NoticeListener() = default;

bool NoticeListener::IsListening() const
{
    return state_->step != State::Step::Ended;
}

bool NoticeListener::IsHearing() const
{
    return state_->step == State::Step::Hearing;
}

bool NoticeListener::HasHeard() const
{
    return state_->heardOnce;
}

} // namespace ado
