/*
 * Runs a loopback HTTP test server: an accept thread starts one thread per connection, and each
 * runs serve(), which reads in the chosen mode, records the request, asks the handler for a reply,
 * waits its delay and sends it. Every loop waits at most about 20 ms and then checks running(), so
 * all threads end soon after the destructor sets m_stop or the lifetime deadline passes.
 */
#include "loopback_http_server.h"

#include "loopback_listener.h"

#include <cstddef>

namespace zeltra::test {

LoopbackHttpServer::LoopbackHttpServer(RequestHandler handler, Reading reading, std::chrono::seconds lifetime)
    : m_handler(std::move(handler)), m_reading(reading),
      m_deadline(std::chrono::steady_clock::now() + lifetime) {
    // A backlog of 1024 keeps connects that arrive between the accept thread's polls queued
    // instead of refused.
    LoopbackListener listener = ListenOnLoopback(1024);
    m_listener = std::move(listener.socket);
    if (reading == Reading::Slowly) {
        // Set on the listener, so that the window the connections offer is small from their start: the
        // client's bytes are then acknowledged about as fast as they are read.
        const int bytes = 4096;
        setsockopt(m_listener.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                   sizeof bytes);
    }
    m_port = listener.port;
    // Started last, once m_listener and m_port are set, because the thread reads both.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The accept thread is joined before m_connections is walked, so the vector no longer grows
    // while it is joined.
    m_stop = true;
    m_acceptThread.join();
    for (std::thread& connection : m_connections)
        connection.join();
}

void LoopbackHttpServer::acceptLoop() {
    while (running()) {
        if (m_refusing) { // a listener shut down stays readable
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // A 20 ms wait, so running() is checked again even when no client arrives.
        if (WaitReadable(m_listener.get(), 20) != 1)
            continue;
        ScopedSocket client(accept(m_listener.get(), nullptr, nullptr));
        if (!client.valid())
            continue;
        ++m_connectionCount;
        // The raw socket leaves the ScopedSocket here and is wrapped again inside the new thread,
        // so that thread's serve() owns and closes it.
        m_connections.emplace_back([this, socket = client.release()] { serve(ScopedSocket(socket)); });
    }
}

std::string LoopbackHttpServer::readRequest(SocketHandle socket) {
    std::string request;
    char buffer[8192];
    const bool slowly = m_reading == Reading::Slowly;
    // Stays npos until the head is complete, then holds the exact size of head plus announced
    // body.
    std::size_t needed = std::string::npos;
    while (running() && request.size() < needed) {
        if (WaitReadable(socket, 20) != 1)
            continue;
        const auto n = recv(socket, buffer, slowly ? 256 : sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (slowly) // 256 bytes per 125 ms
            std::this_thread::sleep_for(std::chrono::milliseconds(125));
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (needed == std::string::npos && headEnd != std::string::npos) {
            std::size_t length = 0;
            // Only a field spelled exactly this way, lying before the blank line, sets the body
            // length; otherwise the body counts as empty. Example: a blank line found at 100 with
            // Content-Length: 20 gives needed = 100 + 4 + 20 = 124.
            const std::size_t field = request.find("Content-Length: ");
            if (field != std::string::npos && field < headEnd)
                length = std::stoul(request.substr(field + 16));
            needed = headEnd + 4 + length;
        }
    }
    return request;
}

// Reads and discards until recv returns 0 or fails, that is until the client closes, or until the
// server stops.
void LoopbackHttpServer::holdUntilClientCloses(SocketHandle socket) {
    char buffer[256];
    while (running())
        if (WaitReadable(socket, 20) == 1 && recv(socket, buffer, sizeof buffer, 0) <= 0)
            return;
}

void LoopbackHttpServer::sendAll(SocketHandle socket, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && running()) {
        if (WaitWritable(socket, 20) != 1)
            continue;
        const auto n =
            ::send(socket, bytes.data() + done, static_cast<int>(bytes.size() - done), kSendNoSignal);
        // A failed send drops the remaining bytes without a word.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void LoopbackHttpServer::sendEndlessly(SocketHandle socket, const std::string& bytes) {
    while (running()) {
        if (WaitWritable(socket, 20) != 1)
            continue;
        if (::send(socket, bytes.data(), static_cast<int>(bytes.size()), kSendNoSignal) <= 0)
            return;
    }
}

void LoopbackHttpServer::sendTrickle(SocketHandle socket, const std::string& bytes) {
    // Cycles through the bytes by index modulo their size, one byte per send, so the bytes must
    // not be empty.
    for (std::size_t i = 0; running(); ++i) {
        if (::send(socket, &bytes[i % bytes.size()], 1, kSendNoSignal) <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void LoopbackHttpServer::readThenReset(ScopedSocket client) {
    char buffer[8192];
    for (std::size_t read = 0; running() && read < kResetAfterBytes;) {
        if (WaitReadable(client.get(), 20) != 1)
            continue;
        const auto n = recv(client.get(), buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        read += static_cast<std::size_t>(n);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const linger reset{1, 0}; // closing with linger 0 resets the connection
    // The reset itself happens when client goes out of scope on return and its socket is closed
    // with this linger setting.
    setsockopt(client.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
}

void LoopbackHttpServer::serve(ScopedSocket client) {
    if (m_reading == Reading::Never) { // the client's sends fill the socket buffers and then stall
        while (running())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
    }
    if (m_reading == Reading::ResetMidBody)
        return readThenReset(std::move(client));
    const std::string request = readRequest(client.get());
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the handler runs, so requests() shows it even when the reply is delayed
        // or never sent.
        m_requests.push_back(request);
    }
    const ServerReply reply = m_handler(request);
    if (reply.lastConnection) {
        // m_refusing is set before the shutdown so the accept loop stops polling a listener that
        // would keep reporting readable.
        m_refusing = true;
        ShutdownSocket(m_listener.get());
    }
    // Sleeps in 5 ms steps, not once for the whole delay, so the wait ends soon after the server
    // stops.
    for (const auto answerAt = std::chrono::steady_clock::now() + reply.delay;
         running() && std::chrono::steady_clock::now() < answerAt;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

} // namespace zeltra::test
