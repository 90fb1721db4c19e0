/*
 * Builds the simulator's server sockets and runs its servers' loops. MakeServerSocket checks the
 * IPv4 address and creates an unbound UDP or TCP socket with its target address, and
 * MakeListeningSocket binds and listens on top of it. SimServer runs a kind's loop on its own
 * thread between the starting and stopped hooks, and SerialTcpServer's loop hands each accepted
 * client to serve before it accepts the next.
 */
#include "devsim/server/sim_server.h"

#include "devsim/devices/address_rules.h"

namespace zeltra::devsim {

ServerSocket MakeServerSocket(int type, const std::string& bindAddress, int port, std::string& error) {
    const std::string protocol = type == SOCK_DGRAM ? "UDP" : "TCP";
    ServerSocket made;
    made.where = protocol + " " + bindAddress + ":" + std::to_string(port);
    const auto address = ParseDottedQuad(bindAddress);
    if (!address) {
        error = "cannot bind " + made.where + ": not an IPv4 address";
        return made;
    }
    made.socket.reset(::socket(AF_INET, type, type == SOCK_DGRAM ? IPPROTO_UDP : IPPROTO_TCP));
    if (!made.socket.valid()) {
        error = "cannot create a " + protocol + " socket: " + LastSocketErrorText();
        return made;
    }
    // Filled only on success; after either failure above the caller sees an invalid socket and
    // stops there.
    made.local = MakeSocketAddress(*address, port);
    return made;
}

ScopedSocket MakeListeningSocket(const std::string& bindAddress, int port, int backlog, std::string& error) {
    ServerSocket made = MakeServerSocket(SOCK_STREAM, bindAddress, port, error);
    if (!made.socket.valid())
        return {};
    const int reuse = 1;
    setsockopt(made.socket.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
               sizeof reuse);
    // listen runs only when bind succeeded; either failure yields an invalid socket.
    if (bind(made.socket.get(), reinterpret_cast<const sockaddr*>(&made.local), sizeof made.local) != 0 ||
        listen(made.socket.get(), backlog) != 0) {
        error = "cannot listen on " + made.where + ": " + LastSocketErrorText();
        return {};
    }
    return std::move(made.socket);
}

void SimServer::start() {
    starting();
    m_thread = std::thread([this] { run(); });
}

void SimServer::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    stopped();
}

SerialTcpServer::SerialTcpServer(std::string bindAddress, int port, int backlog)
    : m_bindAddress(std::move(bindAddress)), m_port(port), m_backlog(backlog) {}

int SerialTcpServer::open(std::string& error) {
    m_listener = MakeListeningSocket(m_bindAddress, m_port, m_backlog, error);
    return m_listener.valid() ? 0 : -1;
}

int SerialTcpServer::boundPort() const {
    return LocalPort(m_listener.get());
}

void SerialTcpServer::run() {
    // Anything but 1 from WaitReadable, such as a wait that ends after kStopPollMs, goes back to
    // the stop check.
    while (!stopping()) {
        if (WaitReadable(m_listener.get(), kStopPollMs) != 1)
            continue;
        ScopedSocket client(accept(m_listener.get(), nullptr, nullptr));
        // serve runs to completion on this thread; the ScopedSocket closes the connection before
        // the next accept.
        if (client.valid())
            serve(client.get());
    }
}

} // namespace zeltra::devsim
