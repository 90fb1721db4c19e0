// Datagrams on POSIX systems: IP_PKTINFO tells where one arrived and picks the interface one leaves by.

#include "net/datagram.h"

#include <cstring>
#include <sys/uio.h>

namespace zeltra {

namespace {
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

bool SetIntOption(SocketHandle socket, int level, int option, int value) {
    return setsockopt(socket, level, option, &value, sizeof value) == 0;
}
} // namespace

bool ArrivalInfoSupported() {
#ifdef IP_PKTINFO
    return true;
#else
    return false;
#endif
}

bool EnableArrivalInfo(SocketHandle socket) {
#ifdef IP_PKTINFO
    return SetIntOption(socket, IPPROTO_IP, IP_PKTINFO, 1);
#else
    (void)socket;
    return false;
#endif
}

int ReceiveDatagram(SocketHandle socket, void* buffer, std::size_t capacity, sockaddr_in* from,
                    DatagramArrival* arrival) {
    // Cleared first, so known stays false unless an IP_PKTINFO message is actually found.
    if (arrival != nullptr)
        *arrival = DatagramArrival{};
#ifdef IP_PKTINFO
    iovec data{buffer, capacity};
    // Room for exactly one in_pktinfo control message, aligned as cmsghdr requires.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = from;
    // With no from, a zero name length tells recvmsg not to return the sender.
    message.msg_namelen = from != nullptr ? socklen_t{sizeof *from} : socklen_t{0};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(socket, &message, 0);
    if (n < 0)
        return -1;
    // Control messages are walked only when an arrival is wanted; anything other than IP_PKTINFO
    // is skipped.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); arrival != nullptr && header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        // Copied out rather than read in place, since CMSG_DATA gives no alignment promise for
        // in_pktinfo.
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        arrival->known = true;
        arrival->destination = ntohl(info.ipi_addr.s_addr);
        // ipi_addr is where the datagram was sent, which may be a broadcast address; ipi_spec_dst
        // is the local address a reply should come from.
        arrival->localAddress = ntohl(info.ipi_spec_dst.s_addr);
        arrival->interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
    }
    return static_cast<int>(n);
#else
    socklen_t fromSize = from != nullptr ? socklen_t{sizeof *from} : socklen_t{0};
    const auto n = recvfrom(socket, buffer, capacity, 0, reinterpret_cast<sockaddr*>(from), &fromSize);
    return n < 0 ? -1 : static_cast<int>(n);
#endif
}

long SendDatagram(SocketHandle socket, const void* data, std::size_t length, const sockaddr_in& to,
                  const LocalInterface* via) {
#ifdef IP_PKTINFO
    if (via != nullptr) {
        const std::uint32_t target = ntohl(to.sin_addr.s_addr);
        const bool broadcast =
            target == kLimitedBroadcast || (via->broadcast != 0 && target == via->broadcast);
        in_pktinfo info{};
        // An index of 0 leaves unicast to the routes and fixes only the source address; broadcasts
        // must name the interface or they would leave by whichever one the routes prefer.
        info.ipi_ifindex = broadcast ? static_cast<int>(via->index) : 0;
        info.ipi_spec_dst.s_addr = htonl(via->address);

        iovec payload{const_cast<void*>(data), length};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = const_cast<sockaddr_in*>(&to);
        message.msg_namelen = sizeof to;
        message.msg_iov = &payload;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof info);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
        // sendmsg's ssize_t becomes the long result, -1 on failure.
        return sendmsg(socket, &message, kSendNoSignal);
    }
#else
    (void)via;
#endif
    // Without a via, or without IP_PKTINFO, a plain sendto uses the socket's own binding and the
    // routes.
    return sendto(socket, data, length, kSendNoSignal, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void RequestReceiveBuffer(SocketHandle socket, int bytes) {
#ifdef SO_RCVBUFFORCE
    // As root the forced form lifts the system cap (net.core.rmem_max); otherwise fall back to the
    // ordinary request, which the kernel caps silently.
    if (SetIntOption(socket, SOL_SOCKET, SO_RCVBUFFORCE, bytes))
        return;
#endif
    SetIntOption(socket, SOL_SOCKET, SO_RCVBUF, bytes);
}

int GrantedReceiveBuffer(SocketHandle socket) {
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &value, &size) != 0)
        return 0;
    return value;
}

bool AllowAddressReuse(SocketHandle socket) {
    return SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool AllowBroadcast(SocketHandle socket) {
    return SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1);
}

} // namespace zeltra
