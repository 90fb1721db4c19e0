/*
 * Runs many non-blocking connects from one list. knock() adds a record and starts a connect.
 * collect() polls each pending socket with a zero wait, removes each record that finished or
 * passed its deadline, and reports it once.
 */
#include "http/port_knocks.h"

#include "net/ipv4.h"
#include "net/port_text.h"
#include "net/stream_io.h"
#include "net/tcp_connect.h"

#include <algorithm>
#include <optional>

namespace zeltra {

// The record is added before the texts are parsed, so a bad address or a socket that cannot open
// still comes out of the next collect, unanswered. A StartConnect result of 0 counts as answered
// at once, 1 keeps the socket for collect, and any other result leaves the record unanswered with
// no socket.
void PortKnocks::knock(Id id, std::string_view ip, std::string_view port, Clock::time_point deadline) {
    Knock& knock = m_knocks.emplace_back(Knock{id, ScopedSocket(), false, deadline});
    const std::optional<Ipv4Address> address = Ipv4Address::FromDeviceText(ip);
    const std::optional<int> portNumber = ParsePort(port);
    if (!address || !portNumber)
        return;
    ScopedSocket socket(OpenTcpSocket());
    if (!socket.valid())
        return;
    const int started = StartConnect(socket.get(), MakeSocketAddress(address->hostOrder(), *portNumber));
    if (started == 0)
        knock.answered = true;
    else if (started == 1)
        knock.socket = std::move(socket);
}

std::vector<PortKnocks::Ended> PortKnocks::collect(Clock::time_point now) {
    std::vector<Ended> ended;
    // A pending knock stays only while it is not writable and its deadline has not come. Otherwise
    // it is answered only when writable and FinishConnect returns 0; erasing the record closes its
    // socket.
    std::erase_if(m_knocks, [&](Knock& knock) {
        if (knock.socket.valid()) {
            const int ready = WaitWritable(knock.socket.get(), 0);
            if (ready == 0 && now < knock.deadline)
                return false;
            knock.answered = ready == 1 && FinishConnect(knock.socket.get()) == 0;
        }
        ended.push_back({knock.id, knock.answered});
        return true;
    });
    return ended;
}

} // namespace zeltra
