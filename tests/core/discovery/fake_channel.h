#pragma once

// A scripted datagram channel on a clock of its own: each wait takes the next scripted event (a datagram,
// possibly arriving some time later, or a quiet wait) and remembers the time-out it was asked for. Waits
// move the clock by the time they would have taken, so deadlines are checked without sleeping.

#include "discovery/transport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zeltra::testing {

class FakeChannel final : public DatagramChannel {
public:
    void queueDatagram(std::string payload) { queueDatagramAfter(0, std::move(payload)); }
    // A datagram that arrives delayMs after the previous event was taken.
    void queueDatagramAfter(int delayMs, std::string payload) {
        m_events.push_back({delayMs, std::move(payload)});
    }
    void queueQuiet() { m_events.push_back({0, std::nullopt}); }
    // A datagram that came in on the search's adapter number `source`.
    void queueDatagramFrom(int source, std::string payload) {
        m_events.push_back({0, std::move(payload), source});
    }

    int waitReadable(int timeoutMs) override {
        m_waits.push_back(timeoutMs);
        if (m_events.empty() || !m_events.front().payload) {
            if (!m_events.empty())
                m_events.pop_front();
            m_nowMs += timeoutMs;
            return 0;
        }
        Event& next = m_events.front();
        if (next.delayMs > timeoutMs) {
            next.delayMs -= timeoutMs;
            m_nowMs += timeoutMs;
            return 0;
        }
        m_nowMs += next.delayMs;
        next.delayMs = 0;
        return 1;
    }
    int receive(std::uint8_t* buffer, std::size_t capacity) override {
        const std::string payload = *m_events.front().payload;
        m_source = m_events.front().source;
        m_events.pop_front();
        const std::size_t n = std::min(payload.size(), capacity);
        std::memcpy(buffer, payload.data(), n);
        return static_cast<int>(n);
    }
    int source() const override { return m_source; }
    const std::vector<int>& waits() const { return m_waits; }
    std::size_t pending() const { return m_events.size(); }

    long long nowMs() const { return m_nowMs; }
    PassClock clock() const {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_nowMs)); };
    }

private:
    struct Event {
        int delayMs;
        std::optional<std::string> payload; // none: a quiet wait
        int source = 0;
    };
    std::deque<Event> m_events;
    std::vector<int> m_waits;
    long long m_nowMs = 0;
    int m_source = 0;
};

} // namespace zeltra::testing
