/*
 * Runs the devices' UDP side on the SimServer thread. open binds the socket, starting creates the
 * ReplySender whose callback sends through that socket, and run polls and hands each datagram to
 * handleDatagram. A search looks up the requester's pass in the PassTracker, builds answers from a
 * snapshot of the shared devices and schedules them spread and jittered. A set-network command
 * changes the shared devices and is answered without spreading. Replies leave from the sender's
 * own thread, so send runs alongside the receive loop on the same socket, and schedule needs
 * starting to have created m_sender first.
 */
#include "devsim/discovery/discovery_server.h"

#include "devsim/discovery/set_network.h"
#include "devsim/server/wire_request.h"
#include "discovery/packet.h"
#include "discovery/wire.h"
#include "net/ipv4.h"
#include "util/debug_log.h"

#include <vector>

namespace zeltra::devsim {

namespace {
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFFu;

std::string EndpointText(const sockaddr_in& address) {
    return FormatIPv4(ntohl(address.sin_addr.s_addr)) + ":" + std::to_string(ntohs(address.sin_port));
}

std::uint64_t RequesterKey(const sockaddr_in& address) {
    return (static_cast<std::uint64_t>(ntohl(address.sin_addr.s_addr)) << 16) | ntohs(address.sin_port);
}
} // namespace

DiscoveryServer::DiscoveryServer(SimDeviceSet& devices, DiscoveryServerConfig config)
    : m_devices(devices), m_config(std::move(config)), m_random(std::random_device{}()) {}

DiscoveryServer::~DiscoveryServer() {
    stop();
}

int DiscoveryServer::open(std::string& error) {
    // Every failure returns -1 with error filled in, and m_socket is only replaced once all steps
    // have succeeded.
    ServerSocket made = MakeServerSocket(SOCK_DGRAM, m_config.bindAddress, m_config.port, error);
    if (!made.socket.valid())
        return -1;
    const int on = 1;
    // Broadcast replies need SO_BROADCAST to send to the all-ones address, and arrival info to
    // learn the local address and interface a search came in on, which schedule then uses as the
    // outgoing interface.
    if (m_config.replyBroadcast && (setsockopt(made.socket.get(), SOL_SOCKET, SO_BROADCAST,
                                               reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
                                    !EnableArrivalInfo(made.socket.get()))) {
        error = "cannot prepare " + made.where + " for broadcast replies: " + LastSocketErrorText();
        return -1;
    }
    if (bind(made.socket.get(), reinterpret_cast<const sockaddr*>(&made.local), sizeof made.local) != 0) {
        error = "cannot bind " + made.where + ": " + LastSocketErrorText();
        return -1;
    }
    m_socket = std::move(made.socket);
    return 0;
}

int DiscoveryServer::boundPort() const {
    return LocalPort(m_socket.get());
}

void DiscoveryServer::starting() {
    // The callback captures this; stopped ends the sender's thread, and m_sender is declared last,
    // so it is destroyed before m_socket.
    m_sender = std::make_unique<ReplySender>([this](const OutgoingDatagram& datagram) { send(datagram); });
}

void DiscoveryServer::stopped() {
    if (m_sender)
        m_sender->stop();
}

void DiscoveryServer::run() {
    std::vector<char> buffer(kDatagramBufferSize);
    while (!stopping()) {
        // The wait lasts at most kStopPollMs, so stopping() is rechecked regularly even with no
        // traffic; timeouts and errors both just loop.
        if (WaitReadable(m_socket.get(), kStopPollMs) != 1)
            continue;
        sockaddr_in from{};
        DatagramArrival arrival;
        const int length = ReceiveDatagram(m_socket.get(), buffer.data(), buffer.size(), &from, &arrival);
        // Empty datagrams and receive errors (length 0 or below) are dropped.
        if (length > 0)
            handleDatagram(std::string_view(buffer.data(), static_cast<std::size_t>(length)), from, arrival);
    }
}

void DiscoveryServer::handleDatagram(std::string_view wire, const sockaddr_in& from,
                                     const DatagramArrival& arrival) {
    const std::string requester = EndpointText(from);
    const std::optional<std::string> plain = DecodeRequest(wire);
    if (!plain) {
        DebugLog("ignored an undecodable datagram of %d bytes from %s", static_cast<int>(wire.size()),
                 requester.c_str());
        return;
    }
    const int flag = PlainPacketFlag(*plain);
    switch (flag) {
    case kFlagSearch:
    case kFlagRelaySearch: {
        const auto now = PassTracker::Clock::now();
        // Each search datagram updates the tracker, so the first request from an address:port is
        // pass 0, a repeat within the window is pass 1, and a third starts again at pass 0.
        const int pass = m_passes.passOf(RequesterKey(from), now);
        const std::vector<DeviceAnswer> answers = SearchAnswers(m_devices.snapshot(), pass, now);
        DebugLog("search %02d from %s (pass %d): %d replies%s", flag, requester.c_str(), pass + 1,
                 static_cast<int>(answers.size()), m_config.replyBroadcast ? " by broadcast" : "");
        // Broadcasting needs the arrival info; when it was not recovered, the replies go straight
        // to the requester instead. The broadcast keeps the requester's port and leaves through
        // the interface and address the search arrived on.
        if (m_config.replyBroadcast && arrival.known) {
            const sockaddr_in everyone = MakeSocketAddress(kBroadcastAddress, ntohs(from.sin_port));
            schedule(answers, m_config.spreadMs, everyone,
                     LocalInterface{arrival.localAddress, arrival.interfaceIndex, 0});
        } else {
            schedule(answers, m_config.spreadMs, from);
        }
        break;
    }
    case kFlagSetNetwork: {
        const std::vector<DeviceAnswer> answers = HandleSetNetwork(m_devices, *plain);
        DebugLog("set-network from %s: %d replies", requester.c_str(), static_cast<int>(answers.size()));
        // Set-network answers are not spread, only delayed by each device's jitter, and always go
        // directly to the requester.
        schedule(answers, 0, from);
        break;
    }
    default:
        DebugLog("ignored flag %02d from %s", flag, requester.c_str());
        break;
    }
}

void DiscoveryServer::schedule(const std::vector<DeviceAnswer>& answers, int spreadMs, const sockaddr_in& to,
                               const std::optional<LocalInterface>& via) {
    // No answers means nothing is posted, so the sender is not woken for an empty reply set.
    if (answers.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    // All offsets count from one now, so the sending order follows the offsets, not the order of
    // the answers.
    const auto offsets = ReplyOffsets(answers, spreadMs, m_config.defaultJitterMs, m_random);
    std::vector<OutgoingDatagram> datagrams;
    datagrams.reserve(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i)
        datagrams.push_back({now + offsets[i], to, WireEncodeText(answers[i].text), via});
    // post is all or nothing: when the queue would pass kMaxPending, the whole reply set is
    // dropped and logged.
    if (!m_sender->post(std::move(datagrams)))
        DebugLog("reply queue full: %d replies to %s dropped", static_cast<int>(answers.size()),
                 EndpointText(to).c_str());
}

void DiscoveryServer::send(const OutgoingDatagram& datagram) {
    const long sent = SendDatagram(m_socket.get(), datagram.wire.data(), datagram.wire.size(),
                                   datagram.destination, datagram.via ? &*datagram.via : nullptr);
    // A failed or short send is only logged, and the reply is not retried.
    if (sent < 0 || static_cast<std::size_t>(sent) != datagram.wire.size())
        DebugLog("reply to %s not sent: %s", EndpointText(datagram.destination).c_str(),
                 LastSocketErrorText().c_str());
}

} // namespace zeltra::devsim
