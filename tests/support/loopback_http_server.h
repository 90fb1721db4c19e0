#pragma once

// A tiny HTTP device for the tests: listens on 127.0.0.1 (ephemeral port), hands every request to a
// handler and answers as the handler says. One thread per connection; everything stops when the server
// is destroyed or its lifetime runs out, whichever comes first.

#include "net/socket.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltra::test {

struct ServerReply {
    enum class Mode {
        AnswerAndClose, // send the bytes, then close
        AnswerAndHold,  // send the bytes, then keep the connection open without a word
        Silent,         // never answer; hold the connection until the client closes it
        Endless,        // send the bytes over and over until the client goes away
        Trickle,        // send the bytes one at a time, 20 ms apart, over and over until the client goes away
        AnswerThenTrickle, // send the bytes, then a space every 20 ms until the client goes away
    };
    std::string bytes;
    Mode mode = Mode::AnswerAndClose;
    // The server stops listening before this reply goes out: every later connect is refused.
    bool lastConnection = false;
    // Silence before the reply: a device writing its flash.
    std::chrono::milliseconds delay{0};
};

using RequestHandler = std::function<ServerReply(const std::string& request)>;

class LoopbackHttpServer final {
public:
    // Never: the client's sends fill the socket buffers and then stall. Slowly: requests are read at
    // about 2 KiB/s, through a small receive buffer. ResetMidBody: kResetAfterBytes are read, then, once
    // the client had time to hand over the rest, the connection is reset.
    enum class Reading { Requests, Never, Slowly, ResetMidBody };
    static constexpr std::size_t kResetAfterBytes = std::size_t{256} * 1024;

    explicit LoopbackHttpServer(RequestHandler handler, Reading reading = Reading::Requests,
                                std::chrono::seconds lifetime = std::chrono::seconds(30));
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string port() const { return std::to_string(m_port); }
    int connectionCount() const { return m_connectionCount.load(); }

    std::vector<std::string> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    bool running() const { return !m_stop && std::chrono::steady_clock::now() < m_deadline; }
    void acceptLoop();
    // The request head and, when it announces one, its body.
    std::string readRequest(SocketHandle socket);
    void holdUntilClientCloses(SocketHandle socket);
    void sendAll(SocketHandle socket, const std::string& bytes);
    void sendEndlessly(SocketHandle socket, const std::string& bytes);
    void sendTrickle(SocketHandle socket, const std::string& bytes);
    void readThenReset(ScopedSocket client);
    void serve(ScopedSocket client);

    RequestHandler m_handler;
    const Reading m_reading;
    const std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refusing{false};
    ScopedSocket m_listener;
    int m_port = 0;
    std::atomic<int> m_connectionCount{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections; // touched by the accept thread only, until it is joined
    std::thread m_acceptThread;
};

// The same answer for every request.
inline RequestHandler Answer(std::string bytes, ServerReply::Mode mode = ServerReply::Mode::AnswerAndClose) {
    return [bytes = std::move(bytes), mode](const std::string&) { return ServerReply{bytes, mode}; };
}

} // namespace zeltra::test
