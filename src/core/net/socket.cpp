#include "net/socket.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <csignal>
#include <poll.h>
#include <unistd.h>
#endif

namespace zeltra {

int StartSockets() {
#ifdef _WIN32
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 0 : -1;
#else
    return 0;
#endif
}

void IgnoreBrokenPipeSignal() {
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void CloseSocket(SocketHandle socket) {
    if (socket == kInvalidSocket)
        return;
#ifdef _WIN32
    closesocket(socket);
#else
    close(socket);
#endif
}

namespace {
int WaitFor(SocketHandle socket, int timeoutMs, bool forWrite) {
#ifdef _WIN32
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int n = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr, &tv);
    return n > 0 ? 1 : (n == 0 ? 0 : -1);
#else
    // poll, not select: descriptors above FD_SETSIZE must not overflow a set.
    pollfd entry{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int n = poll(&entry, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? 1 : (n == 0 ? 0 : -1);
    }
#endif
}
} // namespace

int WaitReadable(SocketHandle socket, int timeoutMs) {
    return WaitFor(socket, timeoutMs, false);
}
int WaitWritable(SocketHandle socket, int timeoutMs) {
    return WaitFor(socket, timeoutMs, true);
}

std::string LastSocketErrorText() {
#ifdef _WIN32
    return SocketErrorText(WSAGetLastError());
#else
    return SocketErrorText(errno);
#endif
}

std::string SocketErrorText(int code) {
#ifdef _WIN32
    return "Winsock error " + std::to_string(code);
#else
    return std::strerror(code);
#endif
}

ScopedSocket& ScopedSocket::operator=(ScopedSocket&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

SocketHandle ScopedSocket::release() {
    const SocketHandle socket = m_socket;
    m_socket = kInvalidSocket;
    return socket;
}

void ScopedSocket::reset(SocketHandle socket) {
    CloseSocket(m_socket);
    m_socket = socket;
}

int LocalPort(SocketHandle socket) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

sockaddr_in MakeSocketAddress(std::uint32_t hostOrderAddress, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    return address;
}

} // namespace zeltra
