#pragma once

// The UDP side of discovery and of the set-network command: the receiving socket bound to a local
// address on port 6667, sending an encoded packet to port 6666 (broadcast or a relay device), and the
// receive loop that stores datagrams for decoding after the waits.

#include "net/socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zeltra {

constexpr int kDevicePort = 6666;
constexpr int kLocalPort = 6667;
constexpr int kDatagramBufferSize = 65536;
constexpr int kSlotSize = 512;
constexpr int kDatagramsPerPass = 4000;
constexpr std::size_t kReceiveBlockSize = 4 * 1024 * 1024;
constexpr int kCommandReplyWaitMs = 500;
// What the discovery socket asks the kernel for, so that a burst of thousands of replies that arrives
// within milliseconds is not dropped before the loop reads it.
constexpr int kRequestedReceiveBuffer = 8 * 1024 * 1024;

// Creates the receiving socket bound to localAddress:port with SO_REUSEADDR and SO_BROADCAST, and asks
// for a large receive buffer. Returns 0 on success, -1 on failure (reported in the debug log).
int DM_CreateUDPBroadcastSocket(int port, const char* localAddress, SocketHandle* out);

// The receive buffer the kernel granted the socket, in bytes (0 when it cannot be read).
int GrantedReceiveBuffer(SocketHandle socket);

// Sends the encoded text (without NUL) in one datagram to destination:port; a null or empty destination
// means the limited broadcast 255.255.255.255; a destination that is no IPv4 address sends nothing.
// Returns 0 on success, -1 on failure.
int DM_SendUDP(int port, SocketHandle socket, const char* encoded, const char* destination);

// What the receive loops read from: a real socket, or a scripted fake in tests.
class DatagramChannel {
public:
    virtual ~DatagramChannel() = default;
    // 1 readable, 0 time-out, -1 error.
    virtual int waitReadable(int timeoutMs) = 0;
    // Reads one datagram; returns its length, or -1.
    virtual int receive(std::uint8_t* buffer, std::size_t capacity) = 0;
};

class SocketChannel final : public DatagramChannel {
public:
    explicit SocketChannel(SocketHandle socket) : m_socket(socket) {}
    int waitReadable(int timeoutMs) override;
    int receive(std::uint8_t* buffer, std::size_t capacity) override;

private:
    SocketHandle m_socket;
};

// Received datagrams of one search, 512 bytes a slot, addressed by the running datagram number of the
// whole search (first pass, then second pass), and a second block for the decoded texts at the same
// offsets. Both zero-filled.
class ReceiveSlots final {
public:
    static constexpr int kSlotCount = static_cast<int>(kReceiveBlockSize / kSlotSize);

    ReceiveSlots();
    int count() const { return m_count; }
    bool full() const { return m_count == kSlotCount; }
    // Stores the first 512 bytes of a datagram in the next slot; false when no slot is left.
    bool store(const std::uint8_t* datagram, std::size_t length);
    const std::uint8_t* slot(int index) const { return m_received.get() + index * kSlotSize; }
    std::uint8_t* decodedSlot(int index) { return m_decoded.get() + index * kSlotSize; }

private:
    std::unique_ptr<std::uint8_t[]> m_received;
    std::unique_ptr<std::uint8_t[]> m_decoded;
    int m_count = 0;
};

struct PassResult {
    int received = 0;       // datagrams read in this pass; empty ones count but take no slot
    bool storeFull = false; // the pass ended because it reached its limit
};

// Real devices answer well within this; a flood of datagrams must not hold a pass longer.
constexpr int kPassDeadlineMs = 10000;

using PassClock = std::function<std::chrono::steady_clock::time_point()>;

// One pass of the search form of the receive loop: the first wait with firstWaitMs, every wait after the
// first successful one with laterWaitMs; ends on a quiet wait, an error, 4,000 datagrams, or
// kPassDeadlineMs after the first wait ended (read on clock). datagramBuffer must hold
// kDatagramBufferSize bytes; it is zeroed at the start of the pass.
PassResult ReceivePass(DatagramChannel& channel, ReceiveSlots& slots, std::uint8_t* datagramBuffer,
                       int firstWaitMs, int laterWaitMs,
                       const PassClock& clock = std::chrono::steady_clock::now);

// The command-reply form: 0.5 s for every wait; each datagram is decoded whole (no 511-character limit)
// and handed to onReply with its decoded length. Returns the number of datagrams read.
int ReceiveCommandReplies(DatagramChannel& channel,
                          const std::function<void(const std::uint8_t* decoded, std::size_t length)>& onReply);

} // namespace zeltra
