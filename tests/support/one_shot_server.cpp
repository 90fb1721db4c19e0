/*
 * Binds a loopback listener with a backlog of 1, then a thread accepts one client, keeps up to
 * 1024 bytes of its first recv as the request, sends the reply once and closes.
 */
#include "one_shot_server.h"

#include "loopback_listener.h"

#include <cstddef>

namespace zeltra::test {

OneShotServer::OneShotServer(std::string reply) : m_reply(std::move(reply)) {
    LoopbackListener listener = ListenOnLoopback(1);
    m_listener = std::move(listener.socket);
    m_port = listener.port;
    m_thread = std::thread([this] { serve(); });
}

OneShotServer::~OneShotServer() {
    // Blocks until serve() ends: up to about 10 s when no client connects or it sends nothing,
    // since each of the two waits lasts 5 s.
    m_thread.join();
}

void OneShotServer::serve() {
    if (WaitReadable(m_listener.get(), 5000) != 1)
        return;
    ScopedSocket client(accept(m_listener.get(), nullptr, nullptr));
    char buffer[1024];
    if (WaitReadable(client.get(), 5000) == 1) {
        const auto n = recv(client.get(), buffer, sizeof buffer, 0);
        if (n > 0)
            m_request.assign(buffer, static_cast<std::size_t>(n));
    }
    send(client.get(), m_reply.data(), static_cast<int>(m_reply.size()), kSendNoSignal);
}

} // namespace zeltra::test
