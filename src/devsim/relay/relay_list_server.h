#pragma once

// The relay device's list over TCP: a client connects, sends the 02 request, and receives one wire text
// whose decoded form is the 01 records of all answering devices, each ended by its NUL; then the relay
// closes the connection.

#include "devsim/devices/sim_device_set.h"
#include "devsim/server/sim_server.h"
#include "net/socket.h"

#include <string>
#include <vector>

namespace zeltra::devsim {

constexpr int kRelayListPort = 6666;
// A client that connects and sends nothing is dropped after this long.
constexpr int kRelayRequestWaitMs = 3000;

// The wire text of the list: the 01 records of the devices that are not silent, each with its NUL.
std::string EncodeRelayList(const std::vector<SimDevice>& devices);

struct RelayListServerConfig {
    std::string bindAddress;
    int port = kRelayListPort; // 0: any free port (tests)
};

class RelayListServer final : public SerialTcpServer {
public:
    RelayListServer(SimDeviceSet& devices, RelayListServerConfig config);
    ~RelayListServer() override;

private:
    void serve(SocketHandle client) override;
    bool readRequest(SocketHandle client, std::string& plain);

    SimDeviceSet& m_devices;
    RelayListServerConfig m_config;
};

} // namespace zeltra::devsim
