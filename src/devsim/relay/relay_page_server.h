#pragma once

// The relay device's web side: "GET /device.get?DeviceType=X" answers an HTML table, a header row and one
// row of seven cells (model, project, name, IP, port, netmask, MAC) per device that answers discovery,
// or "No available items" when none is of that type. Other paths get 404. One client at a time.

#include "devsim/devices/sim_device_set.h"
#include "devsim/server/sim_server.h"
#include "net/socket.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra::devsim {

constexpr int kRelayPagePort = 80;

// The page for a device type: "ALL" lists every device, any other type the devices whose project or
// name equals it. lineEnd is "\n" or "\r\n".
std::string RelayPageHtml(const std::vector<SimDevice>& devices, std::string_view deviceType,
                          std::string_view lineEnd);

// The whole HTTP answer to one request head.
std::string RelayPageAnswer(const std::vector<SimDevice>& devices, std::string_view requestHead,
                            std::string_view lineEnd);

struct RelayPageServerConfig {
    std::string bindAddress;
    int port = kRelayPagePort; // 0: any free port (tests)
    bool crlf = false;         // the page's lines end in CR LF instead of LF
};

class RelayPageServer final : public SerialTcpServer {
public:
    RelayPageServer(SimDeviceSet& devices, RelayPageServerConfig config);
    ~RelayPageServer() override;

private:
    void serve(SocketHandle client) override;

    SimDeviceSet& m_devices;
    RelayPageServerConfig m_config;
};

} // namespace zeltra::devsim
