#include "discovery/transport.h"

#include "discovery/wire.h"
#include "net/ipv4.h"
#include "util/debug_log.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#if !defined(_WIN32) && defined(IP_PKTINFO)
#define ZELTRA_HAS_PKTINFO 1
#include <sys/uio.h>
#endif

namespace zeltra {

namespace {
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

bool SetIntOption(SocketHandle socket, int level, int option, int value) {
    return setsockopt(socket, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

void RequestLargeReceiveBuffer(SocketHandle socket) {
#ifdef SO_RCVBUFFORCE
    // As root the forced form lifts the system cap (net.core.rmem_max); otherwise fall back to the
    // ordinary request, which the kernel caps silently.
    if (SetIntOption(socket, SOL_SOCKET, SO_RCVBUFFORCE, kRequestedReceiveBuffer))
        return;
#endif
    SetIntOption(socket, SOL_SOCKET, SO_RCVBUF, kRequestedReceiveBuffer);
}
} // namespace

int DM_CreateUDPBroadcastSocket(int port, const char* localAddress, SocketHandle* out,
                                std::optional<LocalInterface>* chosen) {
    *out = kInvalidSocket;
    if (chosen != nullptr)
        chosen->reset();
    // An address the parser rejects binds to "any", as the classic parser's error value would.
    const std::uint32_t local = ParseIPv4(localAddress).value_or(0);
    std::optional<LocalInterface> adapter;
#ifdef ZELTRA_HAS_PKTINFO
    if (chosen != nullptr && local != 0) {
        adapter = FindLocalInterface(local);
        if (!adapter) {
            // What binding to an address this computer does not have would report.
            DebugLog("bind() error : %s\n", SocketErrorText(EADDRNOTAVAIL).c_str());
            return -1;
        }
    }
#endif
    const sockaddr_in address = MakeSocketAddress(adapter ? 0 : local, port);
    DebugLog("WIN 7\n");

    ScopedSocket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!socket.valid()) {
        DebugLog("socket() error : %s\n", LastSocketErrorText().c_str());
        return -1;
    }
    bool ok = true;
    if (!SetIntOption(socket.get(), SOL_SOCKET, SO_REUSEADDR, 1)) {
        DebugLog("setsockopt(SO_REUSEADDR) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (!SetIntOption(socket.get(), SOL_SOCKET, SO_BROADCAST, 1)) {
        DebugLog("setsockopt(SO_BROADCAST) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (adapter && !EnableArrivalInfo(socket.get())) {
        DebugLog("setsockopt(IP_PKTINFO) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    RequestLargeReceiveBuffer(socket.get());
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        DebugLog("bind() error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (!ok)
        return -1;
    DebugLog("Receive buffer granted: %d bytes (requested %d)\n", GrantedReceiveBuffer(socket.get()),
             kRequestedReceiveBuffer);
    if (adapter)
        DebugLog("Listening on port %d for %s and the broadcasts of interface %u\n", port, localAddress,
                 adapter->index);
    *out = socket.release();
    if (chosen != nullptr)
        *chosen = adapter;
    return 0;
}

int GrantedReceiveBuffer(SocketHandle socket) {
    int value = 0;
    socklen_t size = sizeof value;
    if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value), &size) != 0)
        return 0;
    return value;
}

int DM_SendUDP(int port, SocketHandle socket, const char* encoded, const char* destination,
               const LocalInterface* via) {
    std::uint32_t target = kLimitedBroadcast;
    if (destination != nullptr && destination[0] != '\0') {
        // A relay text that is no address must not turn into a broadcast.
        const std::optional<std::uint32_t> relay = ParseIPv4(destination);
        if (!relay) {
            DebugLog("DM_SendUDP invalid destination [%s]\n", destination);
            return -1;
        }
        target = *relay;
    }
    const sockaddr_in address = MakeSocketAddress(target, port);
    const std::size_t length = std::strlen(encoded);
    const long sent = SendDatagram(socket, encoded, length, address, via);
    if (sent < 0 || static_cast<std::size_t>(sent) != length) {
        DebugLog("DM_SendUDP sendto() error : %s len=%d\n", LastSocketErrorText().c_str(),
                 static_cast<int>(sent));
        return -1;
    }
    return 0;
}

bool EnableArrivalInfo(SocketHandle socket) {
#ifdef ZELTRA_HAS_PKTINFO
    return SetIntOption(socket, IPPROTO_IP, IP_PKTINFO, 1);
#else
    (void)socket;
    return false;
#endif
}

int ReceiveDatagram(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity, sockaddr_in* from,
                    DatagramArrival* arrival) {
    if (arrival != nullptr)
        *arrival = DatagramArrival{};
#ifdef ZELTRA_HAS_PKTINFO
    iovec data{buffer, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = from;
    message.msg_namelen = sizeof *from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(socket, &message, 0);
    if (n < 0)
        return -1;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); arrival != nullptr && header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        arrival->known = true;
        arrival->destination = ntohl(info.ipi_addr.s_addr);
        arrival->localAddress = ntohl(info.ipi_spec_dst.s_addr);
        arrival->interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
    }
    return static_cast<int>(n);
#else
    socklen_t fromSize = sizeof *from;
    const auto n = recvfrom(socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                            reinterpret_cast<sockaddr*>(from), &fromSize);
    return n < 0 ? -1 : static_cast<int>(n);
#endif
}

long SendDatagram(SocketHandle socket, const void* data, std::size_t length, const sockaddr_in& to,
                  const LocalInterface* via) {
#ifdef ZELTRA_HAS_PKTINFO
    if (via != nullptr) {
        const std::uint32_t target = ntohl(to.sin_addr.s_addr);
        const bool broadcast =
            target == kLimitedBroadcast || (via->broadcast != 0 && target == via->broadcast);
        in_pktinfo info{};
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
        return sendmsg(socket, &message, kSendNoSignal);
    }
#else
    (void)via;
#endif
    return sendto(socket, static_cast<const char*>(data), static_cast<int>(length), kSendNoSignal,
                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool KeepDatagram(const LocalInterface& chosen, const DatagramArrival& arrival) {
    if (!arrival.known || arrival.destination == chosen.address)
        return true;
    const bool broadcast = arrival.destination == kLimitedBroadcast ||
                           (chosen.broadcast != 0 && arrival.destination == chosen.broadcast);
    return broadcast && arrival.interfaceIndex == chosen.index;
}

int SocketChannel::waitReadable(int timeoutMs) {
    return WaitReadable(m_socket, timeoutMs);
}

int SocketChannel::receive(std::uint8_t* buffer, std::size_t capacity) {
    sockaddr_in from{};
    DatagramArrival arrival;
    const int n = ReceiveDatagram(m_socket, buffer, capacity, &from, m_chosen ? &arrival : nullptr);
    if (n >= 0 && m_chosen && !KeepDatagram(*m_chosen, arrival))
        return -1;
    return n;
}

ReceiveSlots::ReceiveSlots()
    : m_received(new std::uint8_t[kReceiveBlockSize]()), m_decoded(new std::uint8_t[kReceiveBlockSize]()) {}

bool ReceiveSlots::store(const std::uint8_t* datagram, std::size_t length) {
    if (full())
        return false;
    std::memcpy(m_received.get() + m_count * kSlotSize, datagram, length < kSlotSize ? length : kSlotSize);
    ++m_count;
    return true;
}

PassResult ReceivePass(DatagramChannel& channel, ReceiveSlots& slots, std::uint8_t* datagramBuffer,
                       int firstWaitMs, int laterWaitMs, const PassClock& clock) {
    PassResult result;
    std::memset(datagramBuffer, 0, kDatagramBufferSize);
    if (channel.waitReadable(firstWaitMs) != 1)
        return result;
    const auto deadline = clock() + std::chrono::milliseconds(kPassDeadlineMs);
    for (;;) {
        // A failed read is no datagram: it is not counted, and the deadline bounds a run of them.
        const int length = channel.receive(datagramBuffer, kDatagramBufferSize);
        if (length >= 0) {
            if (length > 0 && !slots.store(datagramBuffer, static_cast<std::size_t>(length))) {
                result.storeFull = true;
                break;
            }
            if (++result.received == kDatagramsPerPass) {
                result.storeFull = true;
                break;
            }
        }
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock()).count();
        if (leftMs <= 0 ||
            channel.waitReadable(leftMs < laterWaitMs ? static_cast<int>(leftMs) : laterWaitMs) != 1)
            break;
    }
    return result;
}

int ReceiveCommandReplies(DatagramChannel& channel,
                          const std::function<void(const std::uint8_t* decoded, std::size_t length)>& onReply,
                          const PassClock& clock) {
    std::vector<std::uint8_t> datagram(kDatagramBufferSize);
    // One more byte than any decode can produce, so the decoded texts always end in a NUL.
    std::vector<std::uint8_t> decoded(kDatagramBufferSize);
    const auto deadline = clock() + std::chrono::milliseconds(kPassDeadlineMs);
    int count = 0;
    for (;;) {
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock()).count();
        if (leftMs <= 0 || count == kDatagramsPerPass ||
            channel.waitReadable(leftMs < kCommandReplyWaitMs ? static_cast<int>(leftMs)
                                                              : kCommandReplyWaitMs) != 1)
            break;
        const int length = channel.receive(datagram.data(), datagram.size());
        if (length < 0)
            continue;
        ++count;
        if (length == 0)
            continue;
        std::fill(decoded.begin(), decoded.end(), 0);
        const std::size_t produced = WireDecode(
            decoded.data(), decoded.size() - 1,
            std::string_view(reinterpret_cast<const char*>(datagram.data()), length), kNoDecodeLimit);
        onReply(decoded.data(), produced);
    }
    return count;
}

} // namespace zeltra
