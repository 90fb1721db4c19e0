/*
 * Opens UDP sockets for sending to and listening on an IPv4 multicast group, and sends or receives
 * single datagrams on a socket. Each opener keeps the new socket in a ScopedSocket, so any failing
 * step closes it through Fail and reports which step failed along with the system's error text. On
 * success, release hands the raw handle to the caller, who then owns it.
 */
#include "net/datagram.h"

#include "net/stream_io.h"

#include <algorithm>
#include <climits>

namespace zeltra {

namespace {

// Options are passed as const char*, which Winsock requires and POSIX accepts in place of void*.
template <typename Value> bool SetOption(SocketHandle socket, int level, int option, const Value& value) {
    return setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

in_addr InAddr(std::uint32_t hostOrder) {
    in_addr address{};
    address.s_addr = htonl(hostOrder);
    return address;
}

// The error reads as the step and the system text, for example "bind: " followed by
// LastSocketErrorText(); the socket is closed before kInvalidSocket is returned.
SocketHandle Fail(ScopedSocket& socket, const char* step, std::string& error) {
    error = std::string(step) + ": " + LastSocketErrorText();
    socket.reset();
    return kInvalidSocket;
}

} // namespace

SocketHandle OpenMulticastSender(std::uint32_t localAddress, int ttl, std::string& error) {
    ScopedSocket socket(OpenUdpSocket());
    if (!socket.valid())
        return Fail(socket, "socket", error);
    const sockaddr_in local = MakeSocketAddress(localAddress, 0);
    // Binding to the local address with port 0 fixes the source address and lets the system pick
    // the port.
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(socket, "bind", error);
    // IP_MULTICAST_IF picks the outgoing interface by its address, so group traffic leaves through
    // the chosen adapter.
    if (!SetOption(socket.get(), IPPROTO_IP, IP_MULTICAST_IF, InAddr(localAddress)))
        return Fail(socket, "IP_MULTICAST_IF", error);
#ifdef _WIN32
    const DWORD hops = static_cast<DWORD>(ttl);
#else
    // The TTL must fit in one byte here: 0 becomes 1 and 300 becomes 255.
    const unsigned char hops = static_cast<unsigned char>(std::clamp(ttl, 1, 255));
#endif
    if (!SetOption(socket.get(), IPPROTO_IP, IP_MULTICAST_TTL, hops))
        return Fail(socket, "IP_MULTICAST_TTL", error);
    return socket.release();
}

SocketHandle OpenMulticastListener(std::uint32_t group, int port, std::uint32_t interfaceAddress,
                                   std::string& error) {
    ScopedSocket socket(OpenUdpSocket());
    if (!socket.valid())
        return Fail(socket, "socket", error);
    const int reuse = 1;
    // The result is ignored; if reuse is refused, the bind below can still succeed when the port
    // is free.
    SetOption(socket.get(), SOL_SOCKET, SO_REUSEADDR, reuse);
    // Bound to any address on the group's port, so datagrams sent to the group reach the socket
    // once it joins.
    const sockaddr_in local = MakeSocketAddress(0, port);
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(socket, "bind", error);
    ip_mreq membership{};
    membership.imr_multiaddr = InAddr(group);
    // The membership names the interface by its address, so the group is joined on that adapter
    // only.
    membership.imr_interface = InAddr(interfaceAddress);
    if (!SetOption(socket.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, membership))
        return Fail(socket, "IP_ADD_MEMBERSHIP", error);
    return socket.release();
}

long SendDatagram(SocketHandle socket, const char* data, std::size_t size, const sockaddr_in& to) {
    // Lengths past INT_MAX are cut to INT_MAX because the call takes an int.
    const auto sent = sendto(socket, data, static_cast<int>(std::min<std::size_t>(size, INT_MAX)),
                             kSendNoSignal, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? -1 : static_cast<long>(sent);
}

long ReceiveDatagram(SocketHandle socket, char* buffer, std::size_t size, sockaddr_in* from) {
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const auto count = recvfrom(socket, buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0,
                                reinterpret_cast<sockaddr*>(&sender), &senderSize);
    // The sender is copied even when the read fails; it is then the zeroed sockaddr_in.
    if (from)
        *from = sender;
    return count < 0 ? -1 : static_cast<long>(count);
}

} // namespace zeltra
