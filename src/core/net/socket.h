#pragma once

// A thin, portable layer over BSD sockets (Winsock on Windows): handles, closing, timed waits and the
// error text of the last failure.

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace zeltra {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr SocketHandle kInvalidSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
#endif

// Flags for every send: a peer that has hung up must fail the send, not raise SIGPIPE and end the program.
#ifdef MSG_NOSIGNAL
constexpr int kSendNoSignal = MSG_NOSIGNAL;
#else
constexpr int kSendNoSignal = 0;
#endif

// The system calls behind these functions live in socket_posix.cpp and socket_win32.cpp; the build takes
// the one for its platform.

// Starts the socket library where the system needs it (Winsock on Windows, once per process); 0 on success.
int StartSockets();

// Ignores SIGPIPE for the whole process, the second line behind kSendNoSignal (no-op on Windows).
void IgnoreBrokenPipeSignal();

// A command run holds a socket for each device it works on, a thousand and more at once: lifts the
// process's open-file limit from its soft value to what the system allows, where there is such a limit.
void RaiseOpenFileLimit();

void CloseSocket(SocketHandle socket);

// Waits until the socket is readable: 1 when it is, 0 on time-out, -1 on error.
int WaitReadable(SocketHandle socket, int timeoutMs);

// Waits until one of the sockets is readable: 1 when one is (*ready is its index, the first readable one
// from startAt on, round), 0 on time-out, -1 on error. At most 64 sockets.
int WaitAnyReadable(const SocketHandle* sockets, int count, int startAt, int timeoutMs, int* ready);

// Waits until the socket is writable (used for connects with a time-out): 1, 0 or -1 as above.
int WaitWritable(SocketHandle socket, int timeoutMs);

// The code of the last socket error of this thread (errno, or WSAGetLastError on Windows).
int LastSocketError();

// The runtime's text for the last socket error, or for a given error code.
std::string LastSocketErrorText();
std::string SocketErrorText(int code);

// The error code of a wait that ran out (ETIMEDOUT, WSAETIMEDOUT on Windows).
int TimedOutError();

// The error code of a bind to an address this computer does not have (EADDRNOTAVAIL, WSAEADDRNOTAVAIL).
int AddressNotAvailableError();

// Whether a non-blocking connect that failed with this code is still under way.
bool ConnectInProgress(int code);

// Whether a call on a non-blocking socket that failed with this code only found nothing to do now.
bool WouldBlock(int code);

// Switches the socket between blocking and non-blocking; false when the system refuses.
bool SetSocketBlocking(SocketHandle socket, bool blocking);

// Ends both directions of a connection, waking a thread blocked on the socket.
void ShutdownSocket(SocketHandle socket);

// Owns one socket and closes it when it goes out of scope.
class ScopedSocket final {
public:
    ScopedSocket() = default;
    explicit ScopedSocket(SocketHandle socket) : m_socket(socket) {}
    ~ScopedSocket() { reset(); }
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    ScopedSocket(ScopedSocket&& other) noexcept : m_socket(other.release()) {}
    ScopedSocket& operator=(ScopedSocket&& other) noexcept;

    SocketHandle get() const { return m_socket; }
    bool valid() const { return m_socket != kInvalidSocket; }
    SocketHandle release();
    void reset(SocketHandle socket = kInvalidSocket);

private:
    SocketHandle m_socket = kInvalidSocket;
};

// The local port a socket is bound to, or 0 when it cannot be read.
int LocalPort(SocketHandle socket);

// An IPv4 socket address for a host-order address and port.
sockaddr_in MakeSocketAddress(std::uint32_t hostOrderAddress, int port);
// The host-order address and the port of an IPv4 socket address.
std::uint32_t SocketAddressHost(const sockaddr_in& address);
int SocketAddressPort(const sockaddr_in& address);

// Binds the socket to the address; false when the system refuses (LastSocketError tells why).
bool BindSocket(SocketHandle socket, const sockaddr_in& address);

} // namespace zeltra
