#pragma once
// Hearing on a database server what other sessions store: PostgreSQL's
// LISTEN on a channel, over a connection of its own on the thread that makes
// it (which must run an event loop). The connection and its LISTEN are made
// in the background, driven by that loop: neither the start nor any command
// waits for them, so a server that is slow or silent costs the program no
// time here (the windows also look at what is stored when they come
// forward, which is what the user has when there is no listening).

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace ado {

class NoticeListener
{
public:
    // heard is called, on this thread, with the payload of every notice
    // another session sends on the channel (a notice sent inside a
    // transaction arrives once it commits, and never when it rolls back);
    // those of this listener's own session are passed over. Throws ComError
    // (ErrorKind::Connection) at once only when the connection string is not
    // a server's or its settings cannot be used; a server that cannot be
    // reached, refuses the login or does not answer within the connection's
    // limit and a statement's ends the listening (IsListening turns false).
    NoticeListener(const std::wstring& connectionString, const QString& channel,
                   std::function<void(const QString& payload)> heard);
    ~NoticeListener();
    NoticeListener(const NoticeListener&) = delete;
    NoticeListener& operator=(const NoticeListener&) = delete;

    // Whether it listens or is still on its way to: false once the
    // connection failed or ended (a server that restarted ended it), from
    // when nothing is heard.
    bool IsListening() const;
    // Whether the server took the LISTEN: notices are heard from then on.
    bool IsHearing() const;
    // Whether the server took it at some time (a listening that ended after
    // is a connection the server ended, not one it never gave).
    bool HasHeard() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ado
