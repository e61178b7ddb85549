#include "platform/ado/DriverMessages.h"

#include <QString>
#include <QtGlobal>

#include <iterator>

namespace ado {

namespace {

QtMessageHandler g_previous = nullptr;

bool FromDatabaseDriver(const QString& text)
{
    static const char* const kPrefixes[] = {
        "Unable to free statement", "QSqlQuery::", "QSqlDatabasePrivate::", "QSqlDatabase:", "QPSQLDriver",
        "QSQLiteDriver",
        // The PostgreSQL driver's set-up after a connection was
        // cut inside it (its version asked, then libpq's words).
        "This version of PostgreSQL is not supported", "no connection to the server"};
    for (const char* prefix : kPrefixes)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if ((type == QtDebugMsg || type == QtWarningMsg || type == QtInfoMsg) && FromDatabaseDriver(text))
        return;
    if (g_previous != nullptr)
        g_previous(type, context, text);
    else
        qt_message_output(type, context, text);
}

} // namespace

void InstallDriverMessageFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_previous = qInstallMessageHandler(Filter);
}

} // namespace ado
