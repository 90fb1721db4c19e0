/*
 * Moves bytes on TCP sockets and opens IPv4 TCP and UDP sockets through the plain socket calls.
 * Each call moves at most what fits in an int and reports any failure as -1.
 */
#include "net/stream_io.h"

#include <algorithm>
#include <climits>

namespace zeltra {

namespace {
// Winsock counts in int; one call never moves more than that.
int CallSize(std::size_t size) {
    // For example, a size of 3,000,000,000 becomes 2,147,483,647, and the caller sees only that
    // many bytes moved.
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}
} // namespace

SocketHandle OpenTcpSocket() {
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

SocketHandle OpenUdpSocket() {
    return ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
}

long SendSome(SocketHandle socket, const char* data, std::size_t size) {
    const auto sent = ::send(socket, data, CallSize(size), kSendNoSignal);
    // Every negative result is passed on as -1; the cause stays in LastSocketError.
    return sent < 0 ? -1 : static_cast<long>(sent);
}

long ReceiveSome(SocketHandle socket, char* buffer, std::size_t size) {
    const auto count = ::recv(socket, buffer, CallSize(size), 0);
    return count < 0 ? -1 : static_cast<long>(count);
}

bool PeerReset(SocketHandle socket) {
    // A full send buffer on a non-blocking socket says nothing about the peer, so a would-block
    // failure does not count as a reset.
    return ::send(socket, "", 0, kSendNoSignal) < 0 && !WouldBlock(LastSocketError());
}

long PeekSome(SocketHandle socket, char* buffer, std::size_t size) {
    const auto count = ::recv(socket, buffer, CallSize(size), MSG_PEEK);
    return count < 0 ? -1 : static_cast<long>(count);
}

} // namespace zeltra
