#pragma once

// Connects to many devices' HTTP ports at once from one thread, each connect closed as soon as it is
// made: whether a device takes connections again, learnt without holding a thread for every silent
// address until its connect gives up.

#include "net/socket.h"

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

namespace zeltra {

class PortKnocks final {
public:
    using Clock = std::chrono::steady_clock;
    using Id = std::size_t;

    struct Ended {
        Id id;
        bool answered; // the connect was made: something listens at the port again
    };

    // Starts a connect to the address; it gives up at the deadline. An IP or port text that is no address
    // ends it at once, unanswered.
    void knock(Id id, std::string_view ip, std::string_view port, Clock::time_point deadline);

    // The knocks that ended by now (made, refused, failed or past their deadline), each once.
    std::vector<Ended> collect(Clock::time_point now);

    std::size_t size() const { return m_knocks.size(); }

private:
    struct Knock {
        Id id;
        ScopedSocket socket; // none: it ended when it started
        bool answered = false;
        Clock::time_point deadline;
    };

    std::vector<Knock> m_knocks;
};

} // namespace zeltra
