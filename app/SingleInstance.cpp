#include "app/SingleInstance.h"

#include "settings/PreferenceFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
const QByteArray kWaiting = QByteArrayLiteral("waiting ");

} // namespace

QString CSingleInstance::ServerName(const QString& className)
{
    // Per user, and per settings folder: a copy started with other settings
    // (another XDG_CONFIG_HOME, as the tests start theirs) is a copy of its own.
    const QByteArray folder = QByteArray::fromStdString(GetUserConfigFolder());
    const QString profile =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(12));
    return className + QStringLiteral("-") + QString::number(::getuid()) + QStringLiteral("-") + profile;
}

CSingleInstance::CSingleInstance(const QString& className, QObject* parent)
    : QObject(parent), m_name(ServerName(className))
{
}

CSingleInstance::~CSingleInstance()
{
    Close();
}

bool CSingleInstance::ActivateRunningInstance(int timeoutMs, std::string* waiting)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy answers once it has taken the request; a listener that
    // is not ours (or hangs) counts as no copy.
    while (socket.bytesAvailable() < kAnswer.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    QByteArray reply = socket.readAll();
    if (!reply.startsWith(kAnswer))
        return false;
    // What the copy waits for, on a line of its own before it hangs up.
    if (waiting != nullptr) {
        if (socket.state() == QLocalSocket::ConnectedState)
            socket.waitForDisconnected(timeoutMs);
        reply += socket.readAll();
        const QList<QByteArray> lines = reply.split('\n');
        waiting->clear();
        if (lines.size() > 1 && lines[1].startsWith(kWaiting))
            *waiting = QString::fromUtf8(lines[1].mid(kWaiting.size())).toStdString();
    }
    return true;
}

bool CSingleInstance::Listen(std::function<void()> activate, std::function<std::string()> waiting)
{
    Close();
    m_activate = std::move(activate);
    m_waiting = std::move(waiting);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket file behind; no copy answered
        // on it (the caller asked first), so it can go.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray request = socket->readLine();
                if (request == kActivate) {
                    socket->write(kAnswer);
                    if (const std::string what = m_waiting ? m_waiting() : std::string(); !what.empty())
                        socket->write(kWaiting + QByteArray::fromStdString(what) + '\n');
                    socket->flush();
                    if (m_activate)
                        m_activate();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool CSingleInstance::IsListening() const
{
    return m_server != nullptr && m_server->isListening();
}

void CSingleInstance::Close()
{
    if (m_server != nullptr) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}
