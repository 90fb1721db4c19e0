/*
 * Opens the two kinds of IPv4 multicast UDP socket: one that sends out of a chosen local interface
 * and one that joins a group to listen. Both hold the new socket in a ScopedSocket while they set
 * it up step by step. Any failing step goes through Fail, which writes the step's name and the
 * system's error text into error and resets the socket. Only a socket that passed every step is
 * released and returned to the caller.
 */
#include "net/multicast.h"

#include "net/stream_io.h"

namespace zeltra {

namespace {

template <typename Value> bool SetOption(SocketHandle socket, int level, int option, const Value& value) {
    return setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

in_addr InAddr(std::uint32_t hostOrder) {
    in_addr address{};
    // s_addr takes network byte order, while every address in these functions is passed in host
    // order.
    address.s_addr = htonl(hostOrder);
    return address;
}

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
    // Port 0 lets the system pick the source port.
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(socket, "bind", error);
    if (!SetOption(socket.get(), IPPROTO_IP, IP_MULTICAST_IF, InAddr(localAddress)))
        return Fail(socket, "IP_MULTICAST_IF", error);
    if (!SetMulticastTtl(socket.get(), ttl))
        return Fail(socket, "IP_MULTICAST_TTL", error);
    return socket.release();
}

SocketHandle OpenMulticastListener(std::uint32_t group, int port, std::uint32_t interfaceAddress,
                                   std::string& error) {
    ScopedSocket socket(OpenUdpSocket());
    if (!socket.valid())
        return Fail(socket, "socket", error);
    const int reuse = 1;
    // Its result is not checked, so a refusal here does not end the opening.
    SetOption(socket.get(), SOL_SOCKET, SO_REUSEADDR, reuse);
    const sockaddr_in local = MakeSocketAddress(0, port);
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return Fail(socket, "bind", error);
    ip_mreq membership{};
    membership.imr_multiaddr = InAddr(group);
    membership.imr_interface = InAddr(interfaceAddress);
    if (!SetOption(socket.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, membership))
        return Fail(socket, "IP_ADD_MEMBERSHIP", error);
    return socket.release();
}

} // namespace zeltra
