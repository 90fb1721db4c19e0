#pragma once

// Accepts one connection on 127.0.0.1, reads one request, sends the reply and closes; each wait ends
// after 5 s, so the server stops by itself.

#include "net/socket.h"

#include <string>
#include <thread>

namespace zeltra::test {

class OneShotServer final {
public:
    explicit OneShotServer(std::string reply);
    ~OneShotServer();
    OneShotServer(const OneShotServer&) = delete;
    OneShotServer& operator=(const OneShotServer&) = delete;

    int port() const { return m_port; }
    // What the client sent; read it only once the server is gone or the client has its reply.
    const std::string& request() const { return m_request; }

private:
    void serve();

    std::string m_reply;
    ScopedSocket m_listener;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

} // namespace zeltra::test
