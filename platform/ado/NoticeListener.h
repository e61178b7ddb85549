#pragma once
// Hearing on a database server what other sessions store: PostgreSQL's
// LISTEN on a channel, over a connection of its own on the thread that makes
// it (which must run an event loop), so that what the program's sessions do
// never waits for it and it never waits for them.

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace ado {

class NoticeListener
{
public:
    // heard is called, on this thread, with the payload of every notice
    // another session sends on the channel (a notice sent inside a
    // transaction arrives once it commits, and never when it rolls back);
    // those of this listener's own session are passed over. Throws ComError
    // (ErrorKind::Connection) when the server cannot be reached or refuses
    // the login, or the connection string is not a server's.
    NoticeListener(const std::wstring& connectionString, const QString& channel,
                   std::function<void(const QString& payload)> heard);
    ~NoticeListener();
    NoticeListener(const NoticeListener&) = delete;
    NoticeListener& operator=(const NoticeListener&) = delete;

    // Whether the connection is still up: a server that restarted ended it,
    // and nothing is heard from then on.
    bool IsListening() const;

private:
    QString name_;
    std::unique_ptr<QObject> receiver_;
};

} // namespace ado
