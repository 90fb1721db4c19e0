#pragma once

// The simulated UPnP devices on the network: an SSDP responder on 239.255.255.250:1900 (joined on the
// interface of the given address) that answers an M-SEARCH for "ssdp:all" or "upnp:rootdevice" with one
// answer per device, each after a random delay within the search's MX and sent from the given address,
// as the host whose LOCATION it names; and the devices' description XML served over HTTP at
// http://ADDR:PORT/upnp/N/desc.xml (N from 1). Several simulators on addresses of one interface are
// so several hosts.

#include "devsim/server/sim_server.h"
#include "devsim/upnp/upnp_sim_device.h"
#include "net/adapters.h"
#include "net/socket.h"

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::devsim {

constexpr int kUpnpDescriptionPort = 49152;

struct UpnpServerConfig {
    std::string address;                 // the interface's address: joined on, and named in LOCATION
    int httpPort = kUpnpDescriptionPort; // 0: any free port (tests)
    int ssdpPort = 1900;
};

// The MX of an M-SEARCH whose ST the simulated devices answer (clamped to 1..5), or nothing.
std::optional<int> AnsweredSearchMx(std::string_view datagram);

class UpnpServer final : public SimServer {
public:
    UpnpServer(std::vector<UpnpSimDevice> devices, UpnpServerConfig config);
    ~UpnpServer() override;

    int open(std::string& error) override;
    int httpPort() const;

private:
    using Clock = std::chrono::steady_clock;
    struct PendingAnswer {
        Clock::time_point due;
        sockaddr_in to;
        std::size_t device;
    };

    void run() override;
    void onSearch();
    void sendDue();
    void serveDescription(SocketHandle client);
    std::string answerFor(std::size_t device) const;

    std::vector<UpnpSimDevice> m_devices;
    UpnpServerConfig m_config;
    ScopedSocket m_ssdp;
    ScopedSocket m_http;
    LocalInterface m_answerFrom;          // the answers' source address
    std::vector<PendingAnswer> m_pending; // kept sorted by due time
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace zeltra::devsim
