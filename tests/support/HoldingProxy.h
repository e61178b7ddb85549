#pragma once
// A TCP relay between a program and a PostgreSQL server that can stop
// relaying while keeping every connection open: a network that drops
// packets. It can also stop of itself at a moment of the program's work:
// when what the program sends holds a text (a statement's words) for the
// given time, that message is held back and the relay stops, so that a test
// can make the server go away at exactly that point; released, the message
// goes on to the server (or to a server that is no longer there).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvana::test {

// A TCP relay between the program and the server that can stop relaying
// while keeping every connection open: a network that drops packets. New
// connections are accepted and then held as well.
class HoldingProxy
{
public:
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
        for (const auto& [program, server] : pairs_) {
            ::close(program);
            if (server >= 0)
                ::close(server);
        }
        if (listener_ >= 0)
            ::close(listener_);
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    int Port() const { return port_; }
    void Hold() { held_ = true; }
    void Release() { held_ = false; }
    // Holds when the program sends the text for the occurrence-th time
    // (counting from 1), counting only once it has sent `after` (when given);
    // Triggered() tells that it did.
    void HoldAt(const std::string& text, int occurrence = 1, const std::string& after = std::string())
    {
        const std::lock_guard lock(mutex_);
        trigger_ = text;
        occurrence_ = occurrence;
        after_ = after;
        triggered_ = false;
    }
    bool Triggered() const { return triggered_; }

private:
    void Relay()
    {
        while (!stopping_) {
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            if (!held_ && !pending_.second.empty()) {
                SendAll(pending_.first, pending_.second.data(), static_cast<ssize_t>(pending_.second.size()));
                pending_ = {};
            }
            if (!held_)
                for (const auto& [program, server] : pairs_)
                    if (server >= 0)
                        watched.insert(watched.end(), {{program, POLLIN, 0}, {server, POLLIN, 0}});
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if ((watched[0].revents & POLLIN) != 0)
                Accept();
            for (std::size_t i = 1; i + 1 < watched.size() && !held_; i += 2) {
                Forward(watched[i], watched[i + 1].fd, true);
                Forward(watched[i + 1], watched[i].fd, false);
            }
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
        pairs_.emplace_back(program, server);
    }
    // Relays what waits on one end to the other; an end that closed closes
    // the other's sending side. What the program sends may meet the trigger.
    void Forward(const pollfd& from, int to, bool fromProgram)
    {
        if ((from.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return;
        char buffer[16384];
        const ssize_t got = ::recv(from.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) {
            ::shutdown(to, SHUT_WR);
            return;
        }
        if (got < 0)
            return;
        if (fromProgram && Meets(std::string(buffer, static_cast<std::size_t>(got)))) {
            pending_ = {to, std::string(buffer, static_cast<std::size_t>(got))};
            held_ = true;
            triggered_ = true;
            return;
        }
        SendAll(to, buffer, got);
    }
    bool Meets(const std::string& sent)
    {
        const std::lock_guard lock(mutex_);
        if (trigger_.empty())
            return false;
        std::size_t from = 0;
        if (!after_.empty()) {
            const std::size_t seen = sent.find(after_);
            if (seen == std::string::npos)
                return false;
            after_.clear();
            from = seen;
        }
        for (std::size_t at = sent.find(trigger_, from); at != std::string::npos;
             at = sent.find(trigger_, at + 1))
            if (--occurrence_ <= 0) {
                trigger_.clear();
                return true;
            }
        return false;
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
    std::vector<std::pair<int, int>> pairs_; // the program's end, the server's end
    std::atomic<bool> held_{false};
    std::atomic<bool> triggered_{false};
    std::mutex mutex_;
    std::string trigger_;
    std::string after_;
    int occurrence_ = 0;
    std::pair<int, std::string> pending_; // a message held back, and where it goes
    std::atomic<bool> stopping_{false};
    std::thread relay_;
};

} // namespace korvana::test
