#pragma once

// Sends scheduled datagrams at their due time from a thread of its own, earliest first (in posting order
// when due together), so that a long reply schedule never holds up reading the next request.

#include "net/adapters.h"
#include "net/socket.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zeltra::devsim {

struct OutgoingDatagram {
    std::chrono::steady_clock::time_point due;
    sockaddr_in destination{};
    std::string wire;
    std::optional<LocalInterface> via; // a broadcast leaves through this interface, from its address
};

class ReplySender final {
public:
    using SendFunction = std::function<void(const OutgoingDatagram&)>;
    // Bounds the memory a flood of requests can pin: 50 searches of 4,000 devices.
    static constexpr std::size_t kMaxPending = 200000;

    explicit ReplySender(SendFunction send);
    ~ReplySender();
    ReplySender(const ReplySender&) = delete;
    ReplySender& operator=(const ReplySender&) = delete;

    // Queues all the datagrams, or none (returning false) when they would exceed kMaxPending.
    bool post(std::vector<OutgoingDatagram> datagrams);
    // Ends the thread; what is still pending is dropped. Idempotent.
    void stop();

private:
    struct Pending {
        OutgoingDatagram datagram;
        std::uint64_t sequence;
    };
    static bool LaterThan(const Pending& a, const Pending& b);
    void run();

    SendFunction m_send;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Pending> m_heap; // min-heap on (due, sequence)
    std::uint64_t m_nextSequence = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace zeltra::devsim
