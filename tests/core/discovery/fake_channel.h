#pragma once

// A scripted datagram channel: each wait takes the next scripted event (a datagram or a quiet wait) and
// remembers the time-out it was asked for.

#include "discovery/transport.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zeltra::testing {

class FakeChannel final : public DatagramChannel {
public:
    void queueDatagram(std::string payload) { m_events.push_back(std::move(payload)); }
    void queueQuiet() { m_events.push_back(std::nullopt); }

    int waitReadable(int timeoutMs) override {
        m_waits.push_back(timeoutMs);
        if (m_events.empty() || !m_events.front()) {
            if (!m_events.empty())
                m_events.pop_front();
            return 0;
        }
        return 1;
    }
    int receive(std::uint8_t* buffer, std::size_t capacity) override {
        const std::string payload = *m_events.front();
        m_events.pop_front();
        const std::size_t n = std::min(payload.size(), capacity);
        std::memcpy(buffer, payload.data(), n);
        return static_cast<int>(n);
    }
    const std::vector<int>& waits() const { return m_waits; }
    std::size_t pending() const { return m_events.size(); }

private:
    std::deque<std::optional<std::string>> m_events;
    std::vector<int> m_waits;
};

} // namespace zeltra::testing
