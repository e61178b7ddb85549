#pragma once
// A TCP relay between a program and a PostgreSQL server that can stop
// relaying while keeping every connection open: a network that drops
// packets, or a host that hangs after accepting. It can also stop of itself
// at a moment of the program's work: when what the program sends holds a
// text (a statement's words), or when the conversation reaches a phase (the
// login, the driver's set-up, a fetch, a commit), the message of that moment
// is held back and the relay stops, so that a test can make the server go
// away at exactly that point; released, the held messages go on to the
// server (or to a server that is no longer there).
//
// The relay reads the conversation message by message (the startup packets
// and then the typed messages of PostgreSQL's protocol); a connection that
// turns to TLS is relayed as it comes, its phases unseen.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvana::test {

class HoldingProxy
{
public:
    // Where the relay stops of itself, on whichever connection gets there first.
    enum class Phase
    {
        None,
        // The connection is made (and TLS refused), but the login that the
        // program then sends never reaches the server.
        AfterHandshake,
        // The server takes the login and says so; what it sends after that
        // (its settings, that it is ready) never arrives.
        AfterAuthentication,
        // The connection's first statement: the driver's own set-up, sent
        // inside the opening of the connection.
        AtFirstSetUpStatement,
        // The first statement after the session is set up (after the
        // program's own session settings): the first of a command.
        AtFirstCommandStatement,
        // Part of the way through a result of more than the given rows.
        InsideFetch,
        // The program's COMMIT.
        AtCommit,
    };

    explicit HoldingProxy(int serverPort) : serverPort_(serverPort)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        relay_ = std::thread([this] { Relay(); });
    }
    ~HoldingProxy()
    {
        stopping_ = true;
        if (relay_.joinable())
            relay_.join();
        for (const Pair& pair : pairs_) {
            ::close(pair.program);
            if (pair.server >= 0)
                ::close(pair.server);
        }
        if (listener_ >= 0)
            ::close(listener_);
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    int Port() const { return port_; }
    void Hold() { held_ = true; }
    void Release()
    {
        ++releases_;
        held_ = false;
    }
    // Holds when the program sends the text for the occurrence-th time
    // (counting from 1), counting only once it has sent `after` (when given);
    // Triggered() tells that it did.
    void HoldAt(const std::string& text, int occurrence = 1, const std::string& after = std::string())
    {
        const std::lock_guard lock(mutex_);
        trigger_ = text;
        occurrence_ = occurrence;
        after_ = after;
        phase_ = Phase::None;
        triggered_ = false;
    }
    // Holds when a connection reaches the phase; for InsideFetch, once the
    // server has sent `rows` rows of a result that has more.
    // afterStatement: only once the program has sent a statement holding
    // these words (the fetch of that statement's result, for InsideFetch).
    void HoldAt(Phase phase, int rows = 20, const std::string& afterStatement = std::string())
    {
        const std::lock_guard lock(mutex_);
        trigger_.clear();
        phase_ = phase;
        rows_ = rows;
        phaseAfter_ = afterStatement;
        triggered_ = false;
    }
    bool Triggered() const { return triggered_; }
    // Holds at the count-th statement the program sends (counting from 1,
    // over every connection: a simple query, a statement's preparation and
    // each execution of a prepared one, the driver's set-up included), and
    // so from that statement on; Statements() counts what was sent so far.
    void HoldAtStatement(int count)
    {
        const std::lock_guard lock(mutex_);
        trigger_.clear();
        phase_ = Phase::None;
        holdAtStatement_ = count;
        triggered_ = false;
    }
    int Statements() const { return statements_; }
    // The words of each statement counted, in order (a preparation's and a
    // simple query's; an execution's is empty).
    std::vector<std::string> StatementTexts()
    {
        const std::lock_guard lock(mutex_);
        return texts_;
    }
    // A connection made while the server is not listening is closed at
    // once, as a host whose server is down refuses it, instead of being
    // kept open and silent.
    void CloseWhenServerDown() { closeWhenDown_ = true; }
    // A trigger holds only the connection that met it: the program's other
    // connections, and those it makes after, go on (one session stuck on a
    // network path while the server still answers).
    void HoldOnlyThatConnection() { holdOne_ = true; }

private:
    // One direction of a connection: what came in and is not relayed yet.
    struct Stream
    {
        int from = -1;
        int to = -1;
        bool fromProgram = false;
        std::string waiting;
        bool typed = false; // past the startup packets: every message has a type byte
        bool raw = false;   // turned to TLS: relayed as it comes
        bool ended = false; // its end closed: the other's sending side closes once all is relayed
    };
    struct Pair
    {
        int program = -1;
        int server = -1;
        Stream up;          // program to server
        Stream down;        // server to program
        int answersDue = 0; // one-byte answers the server owes to TLS and GSS requests
        bool authenticated = false;
        bool setUp = false; // the program's own session settings were sent
        bool statementSeen = false;
        int rowsInResult = 0;
        bool counted = false; // the message looked at now was counted as a statement
        int heldUntil = -1;   // held alone (HoldOnlyThatConnection) until the release after this count
        bool Held(int releases) const { return heldUntil == releases; }
    };

    void Relay()
    {
        while (!stopping_) {
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            std::vector<Stream*> streams;
            if (!held_) {
                for (Pair& pair : pairs_) {
                    // What waits from before the hold goes on first.
                    Pass(pair, pair.up);
                    Pass(pair, pair.down);
                }
            }
            if (!held_)
                for (Pair& pair : pairs_)
                    if (pair.server >= 0 && !pair.Held(releases_)) {
                        for (Stream* stream : {&pair.up, &pair.down})
                            if (!stream->ended) {
                                watched.push_back({stream->from, POLLIN, 0});
                                streams.push_back(stream);
                            }
                    }
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if ((watched[0].revents & POLLIN) != 0)
                Accept();
            for (std::size_t i = 0; i < streams.size() && !held_; ++i)
                Receive(watched[i + 1], *streams[i]);
        }
    }
    void Accept()
    {
        const int program = ::accept(listener_, nullptr, nullptr);
        if (program < 0)
            return;
        int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
        if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            server = -1;
        }
        if (server < 0 && closeWhenDown_) {
            ::close(program);
            return;
        }
        Pair& pair = pairs_.emplace_back();
        pair.program = program;
        pair.server = server;
        pair.up.from = pair.down.to = program;
        pair.up.to = pair.down.from = server;
        pair.up.fromProgram = true;
        pair.down.typed = true; // the server never sends a startup packet
    }
    // Takes what waits on one end; an end that closed closes the other's
    // sending side once what came before is relayed.
    void Receive(const pollfd& from, Stream& stream)
    {
        if ((from.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return;
        char buffer[16384];
        const ssize_t got = ::recv(from.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0)
            return;
        if (got == 0)
            stream.ended = true;
        stream.waiting.append(buffer, static_cast<std::size_t>(got));
        for (Pair& pair : pairs_)
            if (&pair.up == &stream || &pair.down == &stream)
                Pass(pair, stream);
    }
    static std::uint32_t Int32(const std::string& bytes, std::size_t at)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return ntohl(value);
    }
    // Relays the whole messages that wait, one by one, until one of them
    // meets the trigger: that one and what follows wait for the release.
    void Pass(Pair& pair, Stream& stream)
    {
        // What passes goes on in one piece: a send for each message would
        // meet the delayed acknowledgement of small packets at every turn.
        std::string passed;
        struct Flush
        {
            const Stream& stream;
            std::string& passed;
            ~Flush() { SendAll(stream.to, passed.data(), static_cast<ssize_t>(passed.size())); }
        } flush{stream, passed};
        while (!held_ && !pair.Held(releases_) && !stream.waiting.empty()) {
            std::size_t length = stream.waiting.size();
            if (!stream.raw) {
                if (!stream.fromProgram && pair.answersDue > 0) {
                    // The server's answer to a TLS or GSS request: one byte,
                    // N for no; anything else turns the connection to TLS.
                    --pair.answersDue;
                    length = 1;
                    if (stream.waiting[0] != 'N')
                        pair.up.raw = pair.down.raw = true;
                } else if (stream.typed) {
                    if (stream.waiting.size() < 5)
                        return;
                    length = 1 + Int32(stream.waiting, 1);
                } else {
                    if (stream.waiting.size() < 8)
                        return;
                    length = Int32(stream.waiting, 0);
                }
                if (stream.waiting.size() < length)
                    return;
            }
            const std::string message = stream.waiting.substr(0, length);
            if (!stream.raw && Meets(pair, stream, message)) {
                if (holdOne_)
                    pair.heldUntil = releases_;
                else
                    held_ = true;
                triggered_ = true;
                return;
            }
            if (!stream.raw && stream.fromProgram && !stream.typed) {
                const std::uint32_t code = Int32(message, 4);
                if (code == 80877103 || code == 80877104) // TLS, GSS encryption
                    ++pair.answersDue;
                else
                    stream.typed = true; // the startup packet: typed messages follow
            }
            passed += message;
            stream.waiting.erase(0, length);
        }
        if (stream.ended && stream.waiting.empty() && !held_ && !pair.Held(releases_)) {
            SendAll(stream.to, passed.data(), static_cast<ssize_t>(passed.size()));
            passed.clear();
            ::shutdown(stream.to, SHUT_WR);
        }
    }
    bool Meets(Pair& pair, const Stream& stream, const std::string& message)
    {
        const std::lock_guard lock(mutex_);
        const char type = stream.typed ? message[0] : '\0';
        const bool statement = stream.fromProgram && (type == 'Q' || type == 'P');
        bool met = false;
        const bool countable = stream.fromProgram && (type == 'Q' || type == 'P' || type == 'B');
        if (countable && !pair.counted) {
            // Counted once: a held message is looked at again when released.
            pair.counted = true;
            texts_.push_back(StatementText(type, message));
            if (++statements_ == holdAtStatement_) {
                holdAtStatement_ = 0;
                met = true;
            }
        }
        if (!phaseAfter_.empty() && statement && message.find(phaseAfter_) != std::string::npos) {
            phaseAfter_.clear();
            pair.rowsInResult = 0;
        }
        switch (phaseAfter_.empty() ? phase_ : Phase::None) {
        case Phase::None:
            break;
        case Phase::AfterHandshake:
            met = stream.fromProgram && !stream.typed && Int32(message, 4) == 196608;
            break;
        case Phase::AfterAuthentication:
            met = !stream.fromProgram && pair.authenticated;
            break;
        case Phase::AtFirstSetUpStatement:
            met = statement && !pair.statementSeen;
            break;
        case Phase::AtFirstCommandStatement:
            met = statement && pair.setUp;
            break;
        case Phase::InsideFetch:
            met = !stream.fromProgram && type == 'D' && pair.rowsInResult >= rows_;
            break;
        case Phase::AtCommit:
            met = stream.fromProgram && type == 'Q' && message.compare(5, 6, "COMMIT") == 0;
            break;
        }
        // What the conversation has come to, for the phases of later messages.
        if (!stream.fromProgram && type == 'R' && message.size() >= 9 && Int32(message, 5) == 0)
            pair.authenticated = true;
        if (!stream.fromProgram && type == 'T')
            pair.rowsInResult = 0;
        if (!stream.fromProgram && type == 'D')
            ++pair.rowsInResult;
        if (statement) {
            pair.statementSeen = true;
            if (message.find("client_min_messages") != std::string::npos)
                pair.setUp = true;
        }
        if (met) {
            phase_ = Phase::None;
            return true;
        }
        pair.counted = false;
        if (!stream.fromProgram || trigger_.empty())
            return false;
        std::size_t from = 0;
        if (!after_.empty()) {
            const std::size_t seen = message.find(after_);
            if (seen == std::string::npos)
                return false;
            after_.clear();
            from = seen;
        }
        for (std::size_t at = message.find(trigger_, from); at != std::string::npos;
             at = message.find(trigger_, at + 1))
            if (--occurrence_ <= 0) {
                trigger_.clear();
                pair.counted = countable;
                return true;
            }
        return false;
    }
    // A simple query's text follows its length; a preparation's follows the
    // statement's name.
    static std::string StatementText(char type, const std::string& message)
    {
        if (type == 'B' || message.size() < 6)
            return {};
        std::size_t from = 5;
        if (type == 'P')
            from = message.find('\0', from) + 1;
        if (from == 0 || from >= message.size())
            return {};
        const std::size_t end = message.find('\0', from);
        return message.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    static void SendAll(int to, const char* bytes, ssize_t count)
    {
        for (ssize_t sent = 0; count > 0 && sent < count;) {
            const ssize_t n = ::send(to, bytes + sent, static_cast<std::size_t>(count - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    // A list: the streams are known by their address while the relay runs.
    std::list<Pair> pairs_;
    std::atomic<bool> held_{false};
    std::atomic<bool> closeWhenDown_{false};
    std::atomic<bool> holdOne_{false};
    std::atomic<int> releases_{0};
    std::atomic<bool> triggered_{false};
    std::mutex mutex_;
    std::string trigger_;
    std::string after_;
    int occurrence_ = 0;
    Phase phase_ = Phase::None;
    int rows_ = 0;
    std::string phaseAfter_;
    int holdAtStatement_ = 0;
    std::atomic<int> statements_{0};
    std::vector<std::string> texts_;
    std::atomic<bool> stopping_{false};
    std::thread relay_;
};

} // namespace korvana::test
