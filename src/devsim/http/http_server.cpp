/*
 * Runs the web server of every simulated device on one thread with one epoll set. open makes one
 * listening socket per device, tagged with the device index, while each accepted connection gets
 * an id from kFirstConnectionId upwards, so a tag alone tells them apart. On each turn, run
 * dispatches events to acceptClients or onConnectionEvent. expireDeadlines then moves on any
 * connection whose deadline has come, bringBack reopens devices returning from an upgrade reboot,
 * and followMoves rebinds devices whose address changed. Requests are answered through the
 * device's DeviceWeb in m_web. m_deadlines pairs a deadline with an id and may hold stale entries,
 * which are checked against the connection's own deadline when they are popped.
 */
#include "devsim/http/http_server.h"

#include "devsim/devices/address_rules.h"
#include "net/ipv4.h"
#include "net/port_text.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/epoll.h>
#include <unistd.h>

namespace zeltra::devsim {

namespace {

constexpr int kListenBacklog = 128;
constexpr int kMaxEvents = 256;
// Limits the accepts per listener event so that one busy device cannot hold up the others. The
// listener is level-triggered, so the clients still queued are reported on the next wait.
constexpr int kMaxAcceptsPerWake = 64;
// Connection ids start above every listener index, so one epoll tag tells them apart.
constexpr std::uint64_t kFirstConnectionId = 1ull << 32;

// The device's port; "0" asks for any free one (tests).
std::optional<int> ListenPort(std::string_view text) {
    // Port "0" is passed through as 0, so that bind picks a free port. Any other text must pass
    // ParsePort.
    return text == "0" ? std::optional(0) : ParsePort(text);
}

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

std::string ListenError(const std::string& where) {
    // A descriptor shortage gets a hint added, because each device holds its own listening socket.
    const bool outOfDescriptors = errno == EMFILE || errno == ENFILE;
    return "cannot listen on " + where + ": " + LastSocketErrorText() +
           (outOfDescriptors ? " (one socket per device: raise the open-file limit, ulimit -n)" : "");
}

// Gives the log reason when a deadline closes a connection. Paused and Delayed return empty text,
// but expireDeadlines moves them on before it logs, and a closing wait is dropped without a log
// line.
const char* PhaseWaitName(HttpConnection::Phase phase) {
    switch (phase) {
    case HttpConnection::Phase::Reading:
        return "the client sent no whole request";
    case HttpConnection::Phase::Held:
        return "a silent device let the connection go";
    case HttpConnection::Phase::Writing:
    case HttpConnection::Phase::Flooding:
        return "the client stopped reading";
    case HttpConnection::Phase::Delayed:
    case HttpConnection::Phase::Closing:
    case HttpConnection::Phase::Paused:
        break; // a delay ends in sending, a closing wait needs no word
    }
    return "";
}

} // namespace

// m_random is seeded once from std::random_device and passed to each DeviceWeb answer.
HttpServer::HttpServer(SimDeviceSet& devices, HttpServerConfig config)
    : m_devices(devices), m_config(config), m_nextId(kFirstConnectionId), m_random(std::random_device{}()) {}

HttpServer::~HttpServer() {
    stop();
}

int HttpServer::open(std::string& error) {
    ScopedSocket epoll(epoll_create1(EPOLL_CLOEXEC));
    if (!epoll.valid()) {
        error = "cannot create the web servers' event loop: " + LastSocketErrorText();
        return -1;
    }
    m_epoll = std::move(epoll);
    // Listener i is device i throughout: in the epoll tags, in connection->device() and in m_web.
    const std::vector<SimDevice> devices = m_devices.snapshot();
    m_listeners.clear();
    m_listeners.resize(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const tComUnitInfo& record = devices[i].record;
        const std::string ip(FieldText(record.ip));
        const std::string portText(FieldText(record.trigger_port));
        m_listeners[i].where =
            "TCP " + ip + ":" + portText + " (device " + std::string(FieldText(record.name)) + ")";
        const auto address = ParseDottedQuad(ip);
        const auto port = ListenPort(portText);
        // One device whose address or port text does not parse stops open with an error.
        if (!address || !port) {
            error = "cannot listen on " + m_listeners[i].where + ": not an IPv4 address and a port";
            return -1;
        }
        m_listeners[i].address = MakeSocketAddress(*address, *port);
        if (!listen(i, error))
            return -1;
    }
    m_web.resize(m_listeners.size());
    return 0;
}

bool HttpServer::listen(std::size_t device, std::string& error) {
    Listener& listener = m_listeners[device];
    // The listening socket is non-blocking, so the accept loop ends with a would-block error
    // instead of waiting.
    ScopedSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket.valid()) {
        error = ListenError(listener.where);
        return false;
    }
    // Lets a simulator restarted right after the last one take the ports while old connections linger.
    const int reuse = 1;
    setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&listener.address), sizeof listener.address) !=
            0 ||
        ::listen(socket.get(), kListenBacklog) != 0) {
        error = ListenError(listener.where);
        return false;
    }
    // EPOLLIN without EPOLLET is level-triggered. The tag is the device index, which is always
    // below kFirstConnectionId.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = device;
    if (epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, socket.get(), &event) != 0) {
        error = "cannot watch " + listener.where + ": " + LastSocketErrorText();
        return false;
    }
    // A port of "0" got one of its own: the device listens there again after a reboot.
    listener.address.sin_port = htons(static_cast<std::uint16_t>(LocalPort(socket.get())));
    // where is rewritten as the bound address and port, without the device name, for later log
    // lines.
    listener.where = FormatIPv4(ntohl(listener.address.sin_addr.s_addr)) + ":" +
                     std::to_string(SocketAddressPort(listener.address));
    // The socket is stored in the listener only once every step has succeeded.
    listener.socket = std::move(socket);
    return true;
}

// at throws std::out_of_range for a device index that does not exist.
int HttpServer::boundPort(std::size_t device) const {
    return SocketAddressPort(m_listeners.at(device).address);
}

void HttpServer::run() {
    std::vector<epoll_event> events(kMaxEvents);
    while (!stopping()) {
        // waitMs limits the sleep to the nearest deadline or return from a reboot, and to at most
        // kStopPollMs, so stopping() is checked again soon.
        const int count = epoll_wait(m_epoll.get(), events.data(), kMaxEvents, waitMs(Clock::now()));
        const auto now = Clock::now();
        for (int i = 0; i < count; ++i) {
            const std::uint64_t tag = events[static_cast<std::size_t>(i)].data.u64;
            // Listener tags are device indexes; any tag from kFirstConnectionId upwards is a
            // connection id.
            if (tag < kFirstConnectionId)
                acceptClients(static_cast<std::size_t>(tag), now);
            else
                onConnectionEvent(tag, now);
        }
        // The clock is read again, since handling the events took time.
        expireDeadlines(Clock::now());
        bringBack(Clock::now());
        followMoves();
    }
    m_connections.clear();
    m_openConnections = 0;
}

int HttpServer::waitMs(Clock::time_point now) const {
    // Example: a deadline 12.3 ms ahead rounds up to 13 ms. One already past gives 0, and
    // epoll_wait returns at once.
    Clock::time_point next = m_deadlines.empty() ? Clock::time_point::max() : m_deadlines.top().first;
    for (const Away& away : m_away)
        next = std::min(next, away.back);
    if (next == Clock::time_point::max())
        return kStopPollMs;
    const auto until = next - now;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kStopPollMs));
}

void HttpServer::acceptClients(std::size_t listener, Clock::time_point now) {
    const Listener& from = m_listeners[listener];
    if (!from.socket.valid())
        return; // gone away rebooting since the event came
    for (int i = 0; i < kMaxAcceptsPerWake; ++i) {
        ScopedSocket client(accept4(from.socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // The first accept failure other than would-block is logged, then no more until an accept
        // succeeds, so a lasting failure does not flood the log.
        if (!client.valid()) {
            if (!WouldBlock() && !m_acceptFailureLogged) {
                DebugLog("http %s: accepting a connection failed: %s", from.where.c_str(),
                         LastSocketErrorText().c_str());
                m_acceptFailureLogged = true;
            }
            return;
        }
        m_acceptFailureLogged = false;
        // Above kMaxConnections the accepted client is not kept, and the loop goes on accepting.
        if (m_connections.size() >= kMaxConnections) {
            DebugLog("http %s: %d connections open already; a new one is closed", from.where.c_str(),
                     static_cast<int>(m_connections.size()));
            continue;
        }
        const std::uint64_t id = m_nextId++;
        auto connection = std::make_unique<HttpConnection>(std::move(client), listener, now);
        // Example: 8 KiB/s gives 8192 bytes a second, which is 409 bytes per 50 ms slice. A value
        // of 0 leaves reading unlimited.
        connection->setReadRate(static_cast<std::uint64_t>(m_devices.device(listener).linkKibPerSecond) *
                                1024);
        HttpConnection& added = *connection;
        m_connections.emplace(id, std::move(connection));
        m_openConnections = m_connections.size();
        // Queuing the first deadline now makes an idle client time out after kConnectionIdle.
        m_deadlines.emplace(added.deadline(), id);
        follow(id, added, EPOLL_CTL_ADD);
    }
}

// Sets the connection's epoll interest from its phase: write events while Writing or Flooding,
// read events otherwise, and none while Paused. If epoll_ctl fails the connection is closed, so
// the caller must not use its reference afterwards.
void HttpServer::follow(std::uint64_t id, HttpConnection& connection, int operation) {
    epoll_event event{};
    // A paused slow link is watched for nothing until its deadline (errors and hang-ups still come).
    if (connection.wantsToWrite())
        event.events = EPOLLOUT;
    else if (connection.wantsToRead())
        event.events = EPOLLIN;
    event.data.u64 = id;
    if (epoll_ctl(m_epoll.get(), operation, connection.socket(), &event) != 0) {
        DebugLog("http %s: cannot watch a connection: %s", m_listeners[connection.device()].where.c_str(),
                 LastSocketErrorText().c_str());
        closeConnection(id);
    }
}

void HttpServer::closeConnection(std::uint64_t id) {
    const auto found = m_connections.find(id);
    // An upload counted by countUpload is taken off the in-flight count when its connection
    // closes.
    if (found != m_connections.end() && found->second->countedInFlight()) {
        --m_uploadsInFlight;
        DebugLog("http %s: upload over, %d uploads in flight",
                 m_listeners[found->second->device()].where.c_str(), m_uploadsInFlight);
    }
    m_connections.erase(id); // closing the socket also takes it out of the epoll set
    m_openConnections = m_connections.size();
}

void HttpServer::onConnectionEvent(std::uint64_t id, Clock::time_point now) {
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        return; // closed by an earlier event of the same wake-up
    HttpConnection& connection = *found->second;
    // Writing phases get onWritable. Every other phase gets onReadable, including Held, Delayed
    // and Closing, which read and drop.
    const HttpConnection::Progress progress =
        connection.wantsToWrite() ? connection.onWritable(now) : connection.onReadable(now);
    // An upload is counted once, on the first event after its multipart head was seen.
    if (connection.isUpload() && !connection.countedInFlight())
        countUpload(connection);
    switch (progress) {
    case HttpConnection::Progress::More:
        // More in any other phase keeps the same interest and deadline. A fresh pause needs a
        // deadline entry and an interest with no events.
        if (connection.phase() == HttpConnection::Phase::Paused) {
            m_deadlines.emplace(connection.deadline(), id);
            follow(id, connection, EPOLL_CTL_MOD);
        }
        break;
    case HttpConnection::Progress::Complete:
        onRequest(id, connection, now);
        break;
    case HttpConnection::Progress::Finished:
        // onFinished runs first, so a reboot or an upgrade starts only once the whole answer is
        // out. The connection then waits kClosingWait for the client to close.
        onFinished(connection, now);
        connection.closing(now);
        m_deadlines.emplace(connection.deadline(), id);
        follow(id, connection, EPOLL_CTL_MOD);
        break;
    case HttpConnection::Progress::Closed:
        // A client that closes during a flood gets a log line with the count of pattern bytes it
        // received.
        if (connection.phase() == HttpConnection::Phase::Flooding)
            DebugLog("http %s: endless answer ended by the client after %llu body bytes",
                     m_listeners[connection.device()].where.c_str(),
                     static_cast<unsigned long long>(connection.floodBytesSent()));
        closeConnection(id);
        break;
    }
}

void HttpServer::onRequest(std::uint64_t id, HttpConnection& connection, Clock::time_point now) {
    // The device is copied, so its settings are read once for this request.
    const SimDevice device = m_devices.device(connection.device());
    const char* where = m_listeners[connection.device()].where.c_str();
    const std::optional<HttpRequest>& request = connection.request();
    const std::string line = request ? request->method + " " + request->target : "(unreadable request)";
    // The modes are checked in the order silent, closeEarly, flood. So a silent device never
    // answers, and even a refused head is held, closed or flooded before any refusal is sent.
    if (device.silent) {
        DebugLog("http %s %s -> no answer (silent device)", where, line.c_str());
        connection.hold(now);
        // Held still has read interest, as Reading did, so only the new deadline needs queuing.
        m_deadlines.emplace(connection.deadline(), id);
        return;
    }
    if (device.closeEarly) {
        DebugLog("http %s %s -> closed without an answer", where, line.c_str());
        // The connection is gone after this, so the function returns at once.
        closeConnection(id);
        return;
    }
    // The device's own delay wins over the server's default. A delay of 0 means sendAt equals now,
    // and the answer goes out at once.
    const int slowMs = device.slowMs.value_or(m_config.defaultSlowMs);
    const auto sendAt = now + std::chrono::milliseconds(slowMs);
    const std::string delay = slowMs > 0 ? " after " + std::to_string(slowMs) + " ms" : "";
    if (device.flood) {
        DebugLog("http %s %s -> endless answer%s, cut after %llu bytes", where, line.c_str(), delay.c_str(),
                 static_cast<unsigned long long>(kFloodBodyBytes));
        connection.flood(FloodHead(device.noOk), sendAt, now);
    } else {
        std::string who = "no credentials";
        // A refused head is answered with its refusal. Otherwise the device's DeviceWeb answers,
        // given the upload if one came in, and it fills who for the log.
        const WebAnswer answer =
            connection.refusal()
                ? *connection.refusal()
                : m_web[connection.device()].answer(
                      device, *request, connection.upload() ? &*connection.upload() : nullptr, m_random, who);
        DebugLog("http %s %s [%s] -> %d %s%s", where, line.c_str(), who.c_str(), answer.status,
                 answer.reason.c_str(), delay.c_str());
        // The reboot and upgrade flags take effect in onFinished, only after the whole answer is
        // out.
        if (answer.reboots)
            connection.setRebootsDevice();
        if (answer.upgrades)
            connection.setUpgradesDevice();
        connection.answer(FormatWebAnswer(answer), sendAt, now);
    }
    m_deadlines.emplace(connection.deadline(), id);
    // A Delayed connection keeps read interest until release. Only one that writes at once
    // switches to write events now.
    if (connection.wantsToWrite())
        follow(id, connection, EPOLL_CTL_MOD);
}

void HttpServer::countUpload(HttpConnection& connection) {
    connection.setCountedInFlight();
    ++m_uploadsInFlight;
    // Keeps the highest number of uploads in flight seen so far, for the log.
    m_mostUploadsInFlight = std::max(m_mostUploadsInFlight, m_uploadsInFlight);
    DebugLog("http %s: upload started, %d uploads in flight (at most %d so far)",
             m_listeners[connection.device()].where.c_str(), m_uploadsInFlight, m_mostUploadsInFlight);
}

void HttpServer::onFinished(HttpConnection& connection, Clock::time_point now) {
    if (connection.upgradesDevice())
        upgrade(connection.device(), now);
    // The upgrade is handled first. A plain reboot then needs rebootSeconds above 0, and it only
    // sets rebootingUntil; the listener stays open.
    if (!connection.rebootsDevice() || m_config.rebootSeconds <= 0)
        return;
    const auto until = now + std::chrono::seconds(m_config.rebootSeconds);
    m_devices.updateDevice(connection.device(), [&](SimDevice& device) { device.rebootingUntil = until; });
    DebugLog("http %s: restarting, off discovery for %d s", m_listeners[connection.device()].where.c_str(),
             m_config.rebootSeconds);
}

void HttpServer::upgrade(std::size_t index, Clock::time_point now) {
    const SimDevice device = m_devices.device(index);
    Listener& listener = m_listeners[index];
    // An upgrade with no reboot time, on a device not set to neverBack, takes the new firmware at
    // once and keeps listening.
    if (device.upgradeRebootSeconds <= 0 && !device.neverBack) {
        if (device.upgradeTo)
            m_devices.updateDevice(index, [&](SimDevice& changed) { changed.firmware = *device.upgradeTo; });
        DebugLog("http %s: upgraded without a reboot, firmware %s", listener.where.c_str(),
                 device.upgradeTo.value_or(device.firmware).c_str());
        return;
    }
    // Away: nothing listens at its address, so connections are refused, and it leaves discovery too.
    const auto back =
        device.neverBack ? Clock::time_point::max() : now + std::chrono::seconds(device.upgradeRebootSeconds);
    m_devices.updateDevice(index, [&](SimDevice& changed) { changed.rebootingUntil = back; });
    // Only the listener is dropped. Connections already accepted stay open and finish.
    listener.socket.reset();
    if (device.neverBack) {
        DebugLog("http %s: rebooting after the upgrade, never back", listener.where.c_str());
        return;
    }
    // bringBack reopens the device once back has passed, and waitMs wakes the loop by then.
    m_away.push_back({back, index});
    DebugLog("http %s: rebooting after the upgrade, away for %d s", listener.where.c_str(),
             device.upgradeRebootSeconds);
}

void HttpServer::bringBack(Clock::time_point now) {
    // Entries are erased in place, so i advances only past an entry that stays.
    for (std::size_t i = 0; i < m_away.size();) {
        if (m_away[i].back > now) {
            ++i;
            continue;
        }
        const std::size_t index = m_away[i].device;
        m_away.erase(m_away.begin() + static_cast<std::ptrdiff_t>(i));
        std::string firmware;
        m_devices.updateDevice(index, [&](SimDevice& device) {
            // The firmware becomes upgradeTo on return, or stays as it was when none was set.
            device.firmware = device.upgradeTo.value_or(device.firmware);
            firmware = device.firmware;
        });
        std::string error;
        // listen binds the stored address, whose port is the one bound before, so a device opened
        // on port "0" comes back on the same port.
        if (listen(index, error))
            DebugLog("http %s: back from its reboot, firmware %s", m_listeners[index].where.c_str(),
                     firmware.c_str());
        else
            DebugLog("http %s: cannot come back from its reboot: %s", m_listeners[index].where.c_str(),
                     error.c_str());
    }
}

void HttpServer::followMoves() {
    // Read before the snapshot: a move after it is followed on a later turn.
    const std::uint64_t moves = m_devices.moves();
    // Nothing is done until the device set reports a new move count.
    if (moves == m_movesFollowed)
        return;
    m_movesFollowed = moves;
    const std::vector<SimDevice> devices = m_devices.snapshot();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto address = ParseDottedQuad(FieldText(devices[i].record.ip));
        Listener& listener = m_listeners[i];
        // A device whose address no longer parses, or has not changed, keeps its listener.
        if (!address || htonl(*address) == listener.address.sin_addr.s_addr)
            continue;
        const std::string from = listener.where;
        listener.socket.reset(); // connections already open finish their exchange
        listener.address.sin_addr.s_addr = htonl(*address);
        listener.where = FormatIPv4(*address) + ":" + std::to_string(SocketAddressPort(listener.address));
        std::string error;
        // Binding can fail while another device still holds the new address. The second loop below
        // retries such devices.
        if (listen(i, error))
            DebugLog("http %s: moved here from %s", listener.where.c_str(), from.c_str());
        else
            DebugLog("http %s: moved from %s, but %s", listener.where.c_str(), from.c_str(), error.c_str());
    }
    // A device that moved onto an address another one held listens once that one has moved on.
    const auto now = Clock::now();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        std::string error;
        // Devices still inside rebootingUntil are left to bringBack. Any other device without a
        // listener, whether from a failed move or a failed return, tries again whenever a new move
        // is seen.
        if (!m_listeners[i].socket.valid() && devices[i].rebootingUntil <= now && listen(i, error))
            DebugLog("http %s: its address free again, listening", m_listeners[i].where.c_str());
    }
}

void HttpServer::expireDeadlines(Clock::time_point now) {
    // Every entry that is due is popped on this turn.
    while (!m_deadlines.empty() && m_deadlines.top().first <= now) {
        const std::uint64_t id = m_deadlines.top().second;
        m_deadlines.pop();
        const auto found = m_connections.find(id);
        if (found == m_connections.end())
            continue;
        HttpConnection& connection = *found->second;
        if (connection.deadline() > now) {
            m_deadlines.emplace(connection.deadline(), id); // the connection moved on since
            continue;
        }
        // The end of a pause or a delay is not a timeout: the connection moves on, gets a new
        // deadline, and its epoll interest is updated.
        if (connection.phase() == HttpConnection::Phase::Paused) {
            connection.resume(now);
            m_deadlines.emplace(connection.deadline(), id);
            follow(id, connection, EPOLL_CTL_MOD);
            continue;
        }
        if (connection.phase() == HttpConnection::Phase::Delayed) {
            connection.release(now);
            m_deadlines.emplace(connection.deadline(), id);
            follow(id, connection, EPOLL_CTL_MOD);
            continue;
        }
        // Any other phase whose deadline has come is closed: an idle reader, a held connection
        // after kSilentHold, a client that stopped reading, or the end of the closing wait, which
        // is not logged.
        if (connection.phase() != HttpConnection::Phase::Closing)
            DebugLog("http %s: connection closed: %s", m_listeners[connection.device()].where.c_str(),
                     PhaseWaitName(connection.phase()));
        closeConnection(id);
    }
}

} // namespace zeltra::devsim
