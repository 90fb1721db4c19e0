#pragma once

// The devices' web servers: one listening socket per device, on the device's own address and HTTP port,
// all served by one event loop thread (epoll, non-blocking sockets), so thousands of devices cost no
// thread each. What a device answers is its DeviceWeb's; how it answers (silent, slow, closing early,
// flooding, a slow link) is the device's switches'. A device moved by set-network listens at its new
// address. The log counts the uploads in flight across devices.

#include "devsim/devices/sim_device_set.h"
#include "devsim/http/device_web.h"
#include "devsim/http/http_connection.h"
#include "devsim/server/sim_server.h"
#include "net/socket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zeltra::devsim {

constexpr int kMaxRebootSeconds = 600;

struct HttpServerConfig {
    int defaultSlowMs = 0; // answer delay of every device without its own "slow_ms"
    int rebootSeconds = 0; // how long a restarted device stays off discovery; 0: not at all
};

class HttpServer final : public SimServer {
public:
    // Connections open at once; more are accepted and closed at once.
    static constexpr std::size_t kMaxConnections = 4096;

    HttpServer(SimDeviceSet& devices, HttpServerConfig config);
    ~HttpServer() override;

    // Listens on every device's ip and trigger_port (a port of "0" picks a free one: tests).
    int open(std::string& error) override;

    // The port the device of that index listens on, once open.
    int boundPort(std::size_t device) const;
    // Client connections open now.
    std::size_t openConnections() const { return m_openConnections.load(); }

private:
    using Clock = HttpConnection::Clock;
    struct Listener {
        // Not valid while its device is away rebooting, or moved where it cannot listen: connections
        // are refused.
        ScopedSocket socket;
        std::string where;     // "ip:port", for the log
        sockaddr_in address{}; // where it listens, to listen there again after a reboot
    };
    // A device away rebooting after an upgrade, back at the time.
    struct Away {
        Clock::time_point back;
        std::size_t device;
    };

    void run() override;
    void acceptClients(std::size_t listener, Clock::time_point now);
    void onConnectionEvent(std::uint64_t id, Clock::time_point now);
    void onRequest(std::uint64_t id, HttpConnection& connection, Clock::time_point now);
    void onFinished(HttpConnection& connection, Clock::time_point now);
    // An upload's head is in: it counts as in flight until its connection closes.
    void countUpload(HttpConnection& connection);
    void expireDeadlines(Clock::time_point now);
    int waitMs(Clock::time_point now) const;
    void follow(std::uint64_t id, HttpConnection& connection, int operation);
    void closeConnection(std::uint64_t id);
    // The device took a firmware image: it applies it, at once or after a reboot away.
    void upgrade(std::size_t index, Clock::time_point now);
    // Devices whose reboot is over listen again, with their new firmware.
    void bringBack(Clock::time_point now);
    bool listen(std::size_t device, std::string& error);
    // Devices given another address by set-network listen there, and no longer at the old one.
    void followMoves();

    SimDeviceSet& m_devices;
    HttpServerConfig m_config;
    ScopedSocket m_epoll;              // a descriptor like any other: closed the same way
    std::vector<Listener> m_listeners; // index = device index
    std::vector<Away> m_away;
    std::vector<DeviceWeb> m_web; // index = device index
    std::unordered_map<std::uint64_t, std::unique_ptr<HttpConnection>> m_connections;
    std::uint64_t m_nextId;
    // Connection deadlines, earliest first; an entry whose connection moved on is looked at and skipped.
    std::priority_queue<std::pair<Clock::time_point, std::uint64_t>,
                        std::vector<std::pair<Clock::time_point, std::uint64_t>>, std::greater<>>
        m_deadlines;
    std::mt19937_64 m_random;
    std::uint64_t m_movesFollowed = 0;
    bool m_acceptFailureLogged = false; // one line per run of failures, not one per wake-up
    std::atomic<std::size_t> m_openConnections{0};
    int m_uploadsInFlight = 0;
    int m_mostUploadsInFlight = 0;
};

} // namespace zeltra::devsim
