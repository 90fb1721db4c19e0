#include "loopback_listener.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra::test {

namespace {

// Binds the socket to 127.0.0.1 at a free port and returns the port.
int BindLoopback(SocketHandle socket) {
    // Port 0 lets bind choose a free port; getsockname reads it back in network byte order, hence
    // ntohs.
    sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace

LoopbackListener ListenOnLoopback(int backlog) {
    LoopbackListener listener;
    listener.socket.reset(::socket(AF_INET, SOCK_STREAM, 0));
    listener.port = BindLoopback(listener.socket.get());
    EXPECT_EQ(listen(listener.socket.get(), backlog), 0);
    return listener;
}

std::string ClosedPort() {
    ScopedSocket probe(::socket(AF_INET, SOCK_STREAM, 0));
    // The probe is closed on return, so nothing listens on the port it names.
    return std::to_string(BindLoopback(probe.get()));
}

} // namespace zeltra::test
