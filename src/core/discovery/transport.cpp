#include "discovery/transport.h"

#include "discovery/wire.h"
#include "net/stream_io.h"
#include "util/debug_log.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace zeltra {

namespace {
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
} // namespace

int DM_CreateUDPBroadcastSocket(int port, Ipv4Address localAddress, SocketHandle* out,
                                std::optional<LocalInterface>* chosen) {
    *out = kInvalidSocket;
    // Both outputs are cleared first, so every failure return leaves no socket and no chosen
    // adapter.
    if (chosen != nullptr)
        chosen->reset();
    const std::uint32_t local = localAddress.hostOrder();
    std::optional<LocalInterface> adapter;
    if (chosen != nullptr && local != 0) {
        adapter = FindLocalInterface(local);
        if (!adapter) {
            // What binding to an address this computer does not have would report (not every system's
            // bind says so itself).
            DebugLog("bind() error : %s\n", SocketErrorText(AddressNotAvailableError()).c_str());
            return -1;
        }
        // Without arrival information the socket binds to the address itself and nothing is chosen.
        if (!ArrivalInfoSupported())
            adapter.reset();
    }
    const sockaddr_in address = MakeSocketAddress(adapter ? 0 : local, port);
    DebugLog("WIN 7\n");

    ScopedSocket socket(OpenUdpSocket());
    if (!socket.valid()) {
        DebugLog("socket() error : %s\n", LastSocketErrorText().c_str());
        return -1;
    }
    // Option failures are collected rather than returned at once, so every option that fails is
    // logged before the call gives up.
    bool ok = true;
    if (!AllowAddressReuse(socket.get())) {
        DebugLog("setsockopt(SO_REUSEADDR) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (!AllowBroadcast(socket.get())) {
        DebugLog("setsockopt(SO_BROADCAST) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (adapter && !EnableArrivalInfo(socket.get())) {
        DebugLog("setsockopt(IP_PKTINFO) error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    RequestReceiveBuffer(socket.get(), kRequestedReceiveBuffer);
    if (!BindSocket(socket.get(), address)) {
        DebugLog("bind() error : %s\n", LastSocketErrorText().c_str());
        ok = false;
    }
    if (!ok)
        return -1;
    DebugLog("Receive buffer granted: %d bytes (requested %d)\n", GrantedReceiveBuffer(socket.get()),
             kRequestedReceiveBuffer);
    if (adapter)
        DebugLog("Listening on port %d for %s and the broadcasts of interface %u\n", port,
                 localAddress.text().c_str(), adapter->index);
    *out = socket.release();
    if (chosen != nullptr)
        *chosen = adapter;
    return 0;
}

int DM_SendUDP(int port, SocketHandle socket, const char* encoded, std::optional<Ipv4Address> destination,
               const LocalInterface* via) {
    const sockaddr_in address =
        MakeSocketAddress(destination ? destination->hostOrder() : kLimitedBroadcast, port);
    // encoded must end in a NUL, which is not sent. A datagram sent only in part counts as a
    // failure, just as an error does.
    const std::size_t length = std::strlen(encoded);
    const long sent = SendDatagram(socket, encoded, length, address, via);
    if (sent < 0 || static_cast<std::size_t>(sent) != length) {
        DebugLog("DM_SendUDP sendto() error : %s len=%d\n", LastSocketErrorText().c_str(),
                 static_cast<int>(sent));
        return -1;
    }
    return 0;
}

bool KeepDatagram(const LocalInterface& chosen, const DatagramArrival& arrival) {
    if (!arrival.known || arrival.destination == chosen.address)
        return true;
    // A subnet broadcast of 0 never matches, so an adapter without one takes only the limited
    // broadcast.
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
    // Arrival details are asked for only when an adapter was chosen. A dropped datagram has still
    // been read off the socket and returns -1.
    const int n = ReceiveDatagram(m_socket, buffer, capacity, &from, m_chosen ? &arrival : nullptr);
    if (n >= 0 && m_chosen && !KeepDatagram(*m_chosen, arrival))
        return -1;
    return n;
}

void ReceiveSlots::Free::operator()(std::uint8_t* block) const {
    std::free(block);
}

namespace {
// Throws instead of returning null, so ReceiveSlots never holds a missing block.
std::uint8_t* ZeroedBlock(std::size_t bytes) {
    auto* block = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
} // namespace

// Fewer than one adapter counts as one. Each adapter adds 4 MiB to both blocks and 8192 slots, so
// two adapters give 16384 slots. These initializers read m_adapters, which works because it is
// declared before the members that use it.
ReceiveSlots::ReceiveSlots(int adapters)
    : m_adapters(adapters < 1 ? 1 : adapters), m_capacity(kSlotCount * m_adapters),
      m_received(ZeroedBlock(kReceiveBlockSize * static_cast<std::size_t>(m_adapters))),
      m_decoded(ZeroedBlock(kReceiveBlockSize * static_cast<std::size_t>(m_adapters))) {}

bool ReceiveSlots::store(const std::uint8_t* datagram, std::size_t length, int source) {
    if (full())
        return false;
    // Only the first 512 bytes are kept. Each slot is written once, so a shorter datagram leaves
    // the rest of its slot zero. Its source goes in at the same index as the slot.
    std::memcpy(m_received.get() + std::ptrdiff_t{m_count} * kSlotSize, datagram,
                length < kSlotSize ? length : kSlotSize);
    m_sources.push_back(static_cast<std::uint8_t>(source));
    ++m_count;
    return true;
}

PassResult ReceivePass(DatagramChannel& channel, ReceiveSlots& slots, std::uint8_t* datagramBuffer,
                       int firstWaitMs, int laterWaitMs, const PassClock& clock) {
    PassResult result;
    std::vector<int>& taken = result.taken;
    taken.assign(static_cast<std::size_t>(slots.adapters()), 0);
    std::memset(datagramBuffer, 0, kDatagramBufferSize);
    // If no first datagram comes, nothing is received; the deadline starts only after a successful
    // first wait.
    if (channel.waitReadable(firstWaitMs) != 1)
        return result;
    const auto deadline = clock() + std::chrono::milliseconds(kPassDeadlineMs);
    int adaptersAtLimit = 0;
    for (;;) {
        // A failed read is no datagram: it is not counted, and the deadline bounds a run of them.
        const int length = channel.receive(datagramBuffer, kDatagramBufferSize);
        const int source = channel.source();
        // A datagram with an unknown source, or from an adapter already at its limit, is read and
        // dropped without being counted.
        if (length >= 0 && source >= 0 && source < slots.adapters() &&
            taken[static_cast<std::size_t>(source)] < kDatagramsPerPass) {
            // An empty datagram counts toward received and toward its adapter's limit, but takes
            // no slot.
            if (length > 0 && !slots.store(datagramBuffer, static_cast<std::size_t>(length), source)) {
                result.storeFull = true;
                break;
            }
            ++result.received;
            if (++taken[static_cast<std::size_t>(source)] == kDatagramsPerPass) {
                result.storeFull = true;
                if (++adaptersAtLimit == slots.adapters())
                    break;
            }
        }
        // Each later wait is the shorter of laterWaitMs and the time left: with 500 ms and 300 ms
        // left, it waits 300.
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock()).count();
        if (leftMs <= 0 ||
            channel.waitReadable(leftMs < laterWaitMs ? static_cast<int>(leftMs) : laterWaitMs) != 1)
            break;
    }
    return result;
}

int ReceiveCommandReplies(DatagramChannel& channel, const CommandReplyHandler& onReply,
                          const PassClock& clock) {
    std::vector<std::uint8_t> datagram(kDatagramBufferSize);
    // One more byte than any decode can produce, so the decoded texts always end in a NUL.
    std::vector<std::uint8_t> decoded(kDatagramBufferSize);
    const auto deadline = clock() + std::chrono::milliseconds(kPassDeadlineMs);
    int count = 0;
    for (;;) {
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock()).count();
        // The deadline is checked before every wait, also after an empty or dropped datagram, so a
        // stream of junk still ends at kPassDeadlineMs.
        if (leftMs <= 0 || count == kDatagramsPerPass ||
            channel.waitReadable(leftMs < kCommandReplyWaitMs ? static_cast<int>(leftMs)
                                                              : kCommandReplyWaitMs) != 1)
            break;
        const int length = channel.receive(datagram.data(), datagram.size());
        if (length <= 0)
            continue;
        // Cleared for each datagram so that a shorter reply carries none of the bytes of the one
        // before.
        std::fill(decoded.begin(), decoded.end(), 0);
        const std::size_t produced = WireDecode(
            decoded.data(), decoded.size() - 1,
            std::string_view(reinterpret_cast<const char*>(datagram.data()), length), kNoDecodeLimit);
        if (onReply(decoded.data(), produced))
            ++count;
    }
    return count;
}

} // namespace zeltra
