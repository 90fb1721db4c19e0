#pragma once

// A tiny HTTP device for the tests: listens on 127.0.0.1 (ephemeral port), hands every request to a
// handler and answers as the handler says. One thread per connection; everything stops when the server
// is destroyed or its lifetime runs out, whichever comes first.

#include "httpops/device_message.h"
#include "httpops/http_connect.h"
#include "net/socket.h"
#include "util/debug_log.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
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
};

using RequestHandler = std::function<ServerReply(const std::string& request)>;

class LoopbackHttpServer final {
public:
    enum class Reading { Requests, Never };

    explicit LoopbackHttpServer(RequestHandler handler, Reading reading = Reading::Requests,
                                std::chrono::seconds lifetime = std::chrono::seconds(30))
        : m_handler(std::move(handler)), m_reading(reading),
          m_deadline(std::chrono::steady_clock::now() + lifetime) {
        m_listener.reset(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
        EXPECT_EQ(bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        EXPECT_EQ(listen(m_listener.get(), 1024), 0);
        m_acceptThread = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() {
        m_stop = true;
        m_acceptThread.join();
        for (std::thread& connection : m_connections)
            connection.join();
    }

    std::string port() const { return std::to_string(m_port); }
    int connectionCount() const { return m_connectionCount.load(); }

    std::vector<std::string> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    bool running() const { return !m_stop && std::chrono::steady_clock::now() < m_deadline; }

    void acceptLoop() {
        while (running()) {
            if (m_refusing) { // a listener shut down stays readable
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (WaitReadable(m_listener.get(), 20) != 1)
                continue;
            ScopedSocket client(accept(m_listener.get(), nullptr, nullptr));
            if (!client.valid())
                continue;
            ++m_connectionCount;
            m_connections.emplace_back([this, socket = client.release()] { serve(ScopedSocket(socket)); });
        }
    }

    // The request head and, when it announces one, its body.
    std::string readRequest(SocketHandle socket) {
        std::string request;
        char buffer[8192];
        std::size_t needed = std::string::npos;
        while (running() && request.size() < needed) {
            if (WaitReadable(socket, 20) != 1)
                continue;
            const auto n = recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
            const std::size_t headEnd = request.find("\r\n\r\n");
            if (needed == std::string::npos && headEnd != std::string::npos) {
                std::size_t length = 0;
                const std::size_t field = request.find("Content-Length: ");
                if (field != std::string::npos && field < headEnd)
                    length = std::stoul(request.substr(field + 16));
                needed = headEnd + 4 + length;
            }
        }
        return request;
    }

    void holdUntilClientCloses(SocketHandle socket) {
        char buffer[256];
        while (running())
            if (WaitReadable(socket, 20) == 1 && recv(socket, buffer, sizeof buffer, 0) <= 0)
                return;
    }

    void sendAll(SocketHandle socket, const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size() && running()) {
            if (WaitWritable(socket, 20) != 1)
                continue;
            const auto n = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

    void sendEndlessly(SocketHandle socket, const std::string& bytes) {
        while (running()) {
            if (WaitWritable(socket, 20) != 1)
                continue;
            if (::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) <= 0)
                return;
        }
    }

    void sendTrickle(SocketHandle socket, const std::string& bytes) {
        for (std::size_t i = 0; running(); ++i) {
            if (::send(socket, &bytes[i % bytes.size()], 1, MSG_NOSIGNAL) <= 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void serve(ScopedSocket client) {
        if (m_reading == Reading::Never) { // the client's sends fill the socket buffers and then stall
            while (running())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        const std::string request = readRequest(client.get());
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        const ServerReply reply = m_handler(request);
        if (reply.lastConnection) {
            m_refusing = true;
            shutdown(m_listener.get(), SHUT_RDWR);
        }
        switch (reply.mode) {
        case ServerReply::Mode::AnswerAndClose:
            sendAll(client.get(), reply.bytes);
            break;
        case ServerReply::Mode::AnswerAndHold:
            sendAll(client.get(), reply.bytes);
            holdUntilClientCloses(client.get());
            break;
        case ServerReply::Mode::Silent:
            holdUntilClientCloses(client.get());
            break;
        case ServerReply::Mode::Endless:
            sendEndlessly(client.get(), reply.bytes);
            break;
        case ServerReply::Mode::Trickle:
            sendTrickle(client.get(), reply.bytes);
            break;
        case ServerReply::Mode::AnswerThenTrickle:
            sendAll(client.get(), reply.bytes);
            sendTrickle(client.get(), " ");
            break;
        }
    }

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

// Collects debug log lines for one test.
class LogCapture final {
public:
    LogCapture() {
        SetDebugLogSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~LogCapture() { SetDebugLogSink(nullptr); }

    // Lines that hold the text.
    int count(std::string_view part) const {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const std::string& line : m_lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool contains(std::string_view part) const { return count(part) > 0; }

    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Collects the message boxes that exchanges raise, from any thread.
class MessageCapture final {
public:
    DeviceMessageSink sink() {
        return [this](const DeviceMessage& message) {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(message);
        };
    }
    std::vector<DeviceMessage> messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<DeviceMessage> m_messages;
};

// A closed port on 127.0.0.1: connecting to it is refused at once.
inline std::string ClosedPort() {
    ScopedSocket probe(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
    bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size);
    return std::to_string(ntohs(address.sin_port));
}

// Collects what an upload reports to its progress dialog.
class RecordedProgress final : public UpgradeProgress {
public:
    void advance(unsigned amount) override { total += amount; }
    void setLabel(const std::string& text) override { label = text; }
    unsigned total = 0;
    std::string label;
};

} // namespace zeltra::test
