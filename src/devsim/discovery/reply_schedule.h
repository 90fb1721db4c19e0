#pragma once

// When the replies to one request leave: spread evenly over a window, each delayed further by a random
// jitter of its device; and which pass of a search a request belongs to.

#include "devsim/discovery/device_answer.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace zeltra::devsim {

// Offset of each answer from the request: answer i of n at i * spreadMs / n, plus a uniform random
// 0..jitter ms with the answer's own jitter or defaultJitterMs.
std::vector<std::chrono::microseconds> ReplyOffsets(const std::vector<DeviceAnswer>& answers, int spreadMs,
                                                    int defaultJitterMs, std::mt19937& random);

// A search sends its request twice, one pass after the other, from the same address and port. A request
// is the second pass when the requester's previous request was a first pass less than the window ago;
// otherwise it starts a new search.
class PassTracker final {
public:
    using Clock = std::chrono::steady_clock;
    // Longer than a first pass lasts at the longest delay setting with a burst of replies.
    static constexpr std::chrono::seconds kSecondPassWindow{20};

    explicit PassTracker(Clock::duration window = kSecondPassWindow) : m_window(window) {}

    // 0 or 1; requester identifies address and port.
    int passOf(std::uint64_t requester, Clock::time_point now);

private:
    struct LastRequest {
        Clock::time_point at;
        int pass;
    };
    Clock::duration m_window;
    std::unordered_map<std::uint64_t, LastRequest> m_last;
};

} // namespace zeltra::devsim
