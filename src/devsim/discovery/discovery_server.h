#pragma once

// The devices' side of discovery over UDP: answers a search (00) or relay search (02) with one 01 datagram
// per answering device, and the set-network command (03) with the devices' answers, all sent to the
// requester's address and port.

#include "devsim/devices/sim_device_set.h"
#include "devsim/discovery/reply_schedule.h"
#include "devsim/discovery/reply_sender.h"
#include "devsim/server/sim_server.h"
#include "discovery/transport.h"
#include "net/socket.h"

#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace zeltra::devsim {

struct DiscoveryServerConfig {
    std::string bindAddress;
    int port = kDevicePort; // 0: any free port (tests)
    int spreadMs = 0;       // replies to one search request spread evenly over this window
    int defaultJitterMs = 0;
    bool replyBroadcast = false; // searches are answered by broadcast to 255.255.255.255
};

class DiscoveryServer final : public SimServer {
public:
    DiscoveryServer(SimDeviceSet& devices, DiscoveryServerConfig config);
    ~DiscoveryServer() override;

    int open(std::string& error) override;

    // The UDP port the socket is bound to, once open.
    int boundPort() const;

private:
    void run() override;
    void starting() override;
    void stopped() override;
    void handleDatagram(std::string_view wire, const sockaddr_in& from, const DatagramArrival& arrival);
    void schedule(const std::vector<DeviceAnswer>& answers, int spreadMs, const sockaddr_in& to,
                  const std::optional<LocalInterface>& via = std::nullopt);
    void send(const OutgoingDatagram& datagram);

    SimDeviceSet& m_devices;
    DiscoveryServerConfig m_config;
    ScopedSocket m_socket;
    PassTracker m_passes;
    std::mt19937 m_random;
    std::unique_ptr<ReplySender> m_sender;
};

} // namespace zeltra::devsim
