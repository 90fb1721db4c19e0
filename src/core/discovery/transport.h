#pragma once

// The UDP side of discovery and of the set-network command: the receiving socket bound to a local
// address on port 6667, sending an encoded packet to port 6666 (broadcast or a relay device), and the
// receive loop that stores datagrams for decoding after the waits.

#include "net/adapters.h"
#include "net/datagram.h"
#include "net/ipv4.h"
#include "net/socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {

constexpr int kDevicePort = 6666;
constexpr int kLocalPort = 6667;
constexpr int kDatagramBufferSize = 65536;
constexpr int kSlotSize = 512;
constexpr int kDatagramsPerPass = 4000;
constexpr std::size_t kReceiveBlockSize = std::size_t{4} * 1024 * 1024;
constexpr int kCommandReplyWaitMs = 500;
// What the discovery socket asks the kernel for, so that a burst of thousands of replies that arrives
// within milliseconds is not dropped before the loop reads it.
constexpr int kRequestedReceiveBuffer = 8 * 1024 * 1024;

// Creates the receiving socket for port with SO_REUSEADDR and SO_BROADCAST, and asks for a large receive
// buffer. Returns 0 on success, -1 on failure (reported in the debug log).
// A socket bound to a unicast address hears no datagram sent to 255.255.255.255, and devices in another
// subnet than the PC answer that way. So where the system tells each datagram's destination and interface
// (IP_PKTINFO), the socket is bound to 0.0.0.0:port, *chosen receives localAddress's adapter, and the
// channel and DM_SendUDP use it to act as if bound to localAddress. Elsewhere (Windows, where a socket
// bound to an adapter's address hears the broadcasts on it), and for 0.0.0.0, which is no specific
// address, the socket is bound to the address itself and *chosen stays empty. With `chosen`, an address
// that no interface of this computer holds is refused.
int DM_CreateUDPBroadcastSocket(int port, Ipv4Address localAddress, SocketHandle* out,
                                std::optional<LocalInterface>* chosen = nullptr);

// Sends the encoded text (without NUL) in one datagram to destination:port; no destination means the
// limited broadcast 255.255.255.255. With `via` (the adapter DM_CreateUDPBroadcastSocket chose) the
// datagram leaves from its address, and a broadcast through its interface. Returns 0 on success, -1 on
// failure.
int DM_SendUDP(int port, SocketHandle socket, const char* encoded, std::optional<Ipv4Address> destination,
               const LocalInterface* via = nullptr);

// Whether a search on `chosen` takes a datagram: one sent to the chosen address itself (whatever interface
// the system reports: locally delivered ones come in on loopback), or a broadcast (255.255.255.255 or the
// adapter's subnet broadcast) that came in on the chosen interface. Broadcasts on other adapters, and
// datagrams for other local addresses, belong to searches on those adapters.
bool KeepDatagram(const LocalInterface& chosen, const DatagramArrival& arrival);

// What the receive loops read from: a real socket, or a scripted fake in tests.
class DatagramChannel {
public:
    virtual ~DatagramChannel() = default;
    // 1 readable, 0 time-out, -1 error.
    virtual int waitReadable(int timeoutMs) = 0;
    // Reads one datagram; returns its length, or -1 when none was read (an error, or a datagram the
    // channel drops, which the loops treat as if it had never come).
    virtual int receive(std::uint8_t* buffer, std::size_t capacity) = 0;
    // The adapter the last datagram read belongs to: its place in the search's list of local addresses.
    virtual int source() const { return 0; }
};

class SocketChannel final : public DatagramChannel {
public:
    // With `chosen`, only what KeepDatagram takes is read; the rest is dropped.
    explicit SocketChannel(SocketHandle socket, std::optional<LocalInterface> chosen = std::nullopt)
        : m_socket(socket), m_chosen(chosen) {}
    int waitReadable(int timeoutMs) override;
    int receive(std::uint8_t* buffer, std::size_t capacity) override;

private:
    SocketHandle m_socket;
    std::optional<LocalInterface> m_chosen;
};

// Received datagrams of one search, 512 bytes a slot, addressed by the running datagram number of the
// whole search (first pass, then second pass), and a second block for the decoded texts at the same
// offsets. Both zero-filled. A search from several adapters at once has the room of one adapter for
// each, and every slot remembers the adapter its datagram came in on.
class ReceiveSlots final {
public:
    static constexpr int kSlotCount = static_cast<int>(kReceiveBlockSize / kSlotSize);

    explicit ReceiveSlots(int adapters = 1);
    int count() const { return m_count; }
    bool full() const { return m_count == m_capacity; }
    int adapters() const { return m_adapters; }
    // Stores the first 512 bytes of a datagram in the next slot; false when no slot is left.
    bool store(const std::uint8_t* datagram, std::size_t length, int source = 0);
    const std::uint8_t* slot(int index) const { return m_received.get() + std::ptrdiff_t{index} * kSlotSize; }
    std::uint8_t* decodedSlot(int index) { return m_decoded.get() + std::ptrdiff_t{index} * kSlotSize; }
    int source(int index) const { return m_sources[static_cast<std::size_t>(index)]; }

private:
    struct Free {
        void operator()(std::uint8_t* block) const;
    };
    int m_adapters;
    int m_capacity;
    // calloc: the system's zeroed pages cost memory only when a datagram is written to them.
    std::unique_ptr<std::uint8_t[], Free> m_received;
    std::unique_ptr<std::uint8_t[], Free> m_decoded;
    std::vector<std::uint8_t> m_sources;
    int m_count = 0;
};

struct PassResult {
    int received = 0;       // datagrams taken in this pass; empty ones count but take no slot
    bool storeFull = false; // an adapter reached its limit: what it sent after that was dropped
    std::vector<int> taken; // the datagrams taken from each adapter, in the channel's order
};

// Real devices answer well within this; a flood of datagrams must not hold a pass longer.
constexpr int kPassDeadlineMs = 10000;

using PassClock = std::function<std::chrono::steady_clock::time_point()>;

// One pass of the search form of the receive loop: the first wait with firstWaitMs, every wait after the
// first successful one with laterWaitMs. Each adapter takes kDatagramsPerPass datagrams; what it sends
// beyond them is read and dropped, so a flood on one LAN cannot crowd out another. Ends on a quiet wait,
// an error, every adapter at its limit, or kPassDeadlineMs after the first wait ended (read on clock).
// datagramBuffer must hold kDatagramBufferSize bytes; it is zeroed at the start of the pass.
PassResult ReceivePass(DatagramChannel& channel, ReceiveSlots& slots, std::uint8_t* datagramBuffer,
                       int firstWaitMs, int laterWaitMs,
                       const PassClock& clock = std::chrono::steady_clock::now);

// Hears one decoded reply; returns whether it was a reply about the command's device.
using CommandReplyHandler = std::function<bool(const std::uint8_t* decoded, std::size_t length)>;

// The command-reply form: 0.5 s for every wait; each datagram is decoded whole (no 511-character limit)
// and handed to onReply with its decoded length. Ends on a quiet wait, an error, 4,000 replies about the
// device (datagrams onReply does not take, and empty ones, which reach no handler, are not counted: junk
// cannot end the wait before the device's answer) or kPassDeadlineMs after it started, so a chatty or
// hostile sender cannot hold a command. Returns the number of replies about the device.
int ReceiveCommandReplies(DatagramChannel& channel, const CommandReplyHandler& onReply,
                          const PassClock& clock = std::chrono::steady_clock::now);

} // namespace zeltra
