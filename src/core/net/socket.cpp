/*
 * Gives sockets single ownership through ScopedSocket and packs IPv4 addresses, converting between
 * host and network byte order. These calls do the same on every platform, over the per-platform
 * functions declared in the header.
 */
#include "net/socket.h"

namespace zeltra {

std::string LastSocketErrorText() {
    return SocketErrorText(LastSocketError());
}

ScopedSocket& ScopedSocket::operator=(ScopedSocket&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

// The object is left holding kInvalidSocket, so neither its destructor nor a later reset closes
// the handle now owned by the caller.
SocketHandle ScopedSocket::release() {
    const SocketHandle socket = m_socket;
    m_socket = kInvalidSocket;
    return socket;
}

// The old handle is closed before the new one is stored; an invalid one is passed over by
// CloseSocket.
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

// The port is cut to 16 bits before the byte swap: 70000 becomes 4464.
sockaddr_in MakeSocketAddress(std::uint32_t hostOrderAddress, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    return address;
}

std::uint32_t SocketAddressHost(const sockaddr_in& address) {
    return ntohl(address.sin_addr.s_addr);
}

int SocketAddressPort(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

bool BindSocket(SocketHandle socket, const sockaddr_in& address) {
    return bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace zeltra
