#include "platform/ado/NoticeListener.h"

#include "platform/ado/Backend.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"

#include <libpq-fe.h>

#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <atomic>
#include <utility>

namespace ado {

namespace {

std::atomic<int> g_listeners{0};

PGconn* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
}

} // namespace

NoticeListener::NoticeListener(const std::wstring& connectionString, const QString& channel,
                               std::function<void(const QString& payload)> heard)
    : name_(QStringLiteral("korvana-notices-%1").arg(++g_listeners))
{
    const ConnectionString cs = ConnectionString::Parse(connectionString);
    if (cs.GetProvider() != Provider::PostgreSQL)
        throw ComError(E_FAIL, L"Only a database server sends notices of what other sessions store.",
                       ErrorKind::Connection);
    const auto fail = [this](const std::wstring& text) {
        QSqlDatabase::removeDatabase(name_);
        throw ComError(E_FAIL, text, ErrorKind::Connection);
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        if (!db.isValid()) {
            db = QSqlDatabase();
            fail(L"The database driver for this provider is not installed.");
        }
        try {
            detail::SetServerParameters(db, cs, connectionString);
        } catch (const ComError& error) {
            db = QSqlDatabase();
            fail(error.Description().value_or(L"The connection settings are not valid."));
        }
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=korvana-notices")
                                 .arg(GetWaitLimits().connectSeconds));
        std::wstring refused;
        if (!db.open())
            refused = db.lastError().text().toStdWString();
        else if (!db.driver()->subscribeToNotification(channel))
            refused = L"The server did not take the request to hear of stored items: " +
                      db.driver()->lastError().text().toStdWString();
        if (!refused.empty()) {
            db.close();
            db = QSqlDatabase();
            fail(refused);
        }
        receiver_ = std::make_unique<QObject>();
        QObject::connect(db.driver(), &QSqlDriver::notification, receiver_.get(),
                         [heard = std::move(heard)](const QString&, QSqlDriver::NotificationSource source,
                                                    const QVariant& payload) {
                             if (source == QSqlDriver::OtherSource && heard)
                                 heard(payload.toString());
                         });
    }
}

NoticeListener::~NoticeListener()
{
    receiver_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool NoticeListener::IsListening() const
{
    const QSqlDatabase db = QSqlDatabase::database(name_, false);
    PGconn* handle = Handle(db);
    if (handle == nullptr)
        return false;
    // A server that went away closed its end; the driver, which reads the
    // socket whenever something arrives on it, has seen that by then.
    // (Reading here would take the notices it waits for from under it.)
    return PQstatus(handle) == CONNECTION_OK;
}

} // namespace ado
