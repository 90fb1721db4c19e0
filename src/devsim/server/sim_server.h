#pragma once

// One protocol the simulator serves over the shared device set, on a thread of its own. The base owns
// that thread: start() runs the kind's loop on it, stop() asks the loop to end and joins it.

#include "net/socket.h"

#include <atomic>
#include <string>
#include <thread>

namespace zeltra::devsim {

// The longest a serving loop waits before it looks at the stop request again.
constexpr int kStopPollMs = 100;

// A server's socket before it is bound: made for bindAddress:port once the address checks out.
struct ServerSocket {
    ScopedSocket socket; // invalid when the address is no IPv4 address or no socket could be had
    sockaddr_in local{}; // the address to bind it to
    std::string where;   // "UDP 0.0.0.0:6666", for messages
};

// type: SOCK_DGRAM or SOCK_STREAM. On failure the socket is invalid and error says why.
ServerSocket MakeServerSocket(int type, const std::string& bindAddress, int port, std::string& error);

// A TCP socket listening on bindAddress:port, taking the port even while a previous simulator's
// connections linger. On failure the socket is invalid and error says why.
ScopedSocket MakeListeningSocket(const std::string& bindAddress, int port, int backlog, std::string& error);

class SimServer {
public:
    virtual ~SimServer() = default;
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Creates and binds the server's sockets. 0 on success; -1 with a message in error.
    virtual int open(std::string& error) = 0;
    // Starts serving on the server's thread; only after a successful open.
    void start();
    // Ends serving and joins the thread. Idempotent. Every kind's destructor calls it first: the loop
    // uses the kind's members.
    void stop();

protected:
    SimServer() = default;
    // True once stop() has been asked for; the loop then returns within kStopPollMs.
    bool stopping() const { return m_stop.load(); }

private:
    // The serving loop, on the server's thread.
    virtual void run() = 0;
    // Before the thread starts, and after it has been joined.
    virtual void starting() {}
    virtual void stopped() {}

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A TCP server that serves its clients one at a time, in the order they connect.
class SerialTcpServer : public SimServer {
public:
    int open(std::string& error) final;
    // The port it listens on (tests ask for any free port).
    int boundPort() const;

protected:
    SerialTcpServer(std::string bindAddress, int port, int backlog);

private:
    void run() final;
    // Answers one client; the connection closes when it returns.
    virtual void serve(SocketHandle client) = 0;

    std::string m_bindAddress;
    int m_port;
    int m_backlog;
    ScopedSocket m_listener;
};

} // namespace zeltra::devsim
