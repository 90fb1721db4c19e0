/*
 * Answers SSDP searches and serves description XML from one thread. run polls the multicast socket
 * and the HTTP listener together. onSearch turns each matching M-SEARCH into one pending answer
 * per device, due at a random time within its MX. sendDue sends the answers whose time has come,
 * and serveDescription answers one HTTP client to completion. m_pending is the state these share;
 * it is kept sorted, so only its front needs checking.
 */
#include "devsim/upnp/upnp_server.h"

#include "devsim/devices/address_rules.h"
#include "net/datagram.h"
#include "net/multicast.h"
#include "util/ascii_key.h"
#include "util/debug_log.h"

#include <algorithm>
#include <cctype>
#include <poll.h>

namespace zeltra::devsim {

namespace {

constexpr std::uint32_t kSsdpGroup = (239u << 24) | (255u << 16) | (255u << 8) | 250u;
constexpr std::size_t kMaxHeadBytes = 4096;
constexpr int kRequestWaitMs = 1000;
// A search is dropped when queueing one answer per device would push the queue past this.
constexpr std::size_t kMaxPendingAnswers = 100000;

// The value of a header field of an SSDP datagram, or empty.
std::string FieldValue(std::string_view datagram, std::string_view name) {
    // The name is looked up in a lowercased copy, and the positions found are used on the original
    // text, so values keep their case.
    const std::string lower = AsciiLowerText(datagram);
    const std::string key = "\n" + AsciiLowerText(name) + ":";
    const std::size_t at = lower.find(key);
    if (at == std::string::npos)
        return {};
    std::size_t start = at + key.size();
    // The value ends at the first CR or LF; a last line with neither runs to the end of the
    // datagram.
    const std::size_t end = std::min(datagram.find('\r', start), datagram.find('\n', start));
    while (start < datagram.size() && datagram[start] == ' ')
        ++start;
    return std::string(datagram.substr(start, end == std::string_view::npos ? end : end - start));
}

bool SendAll(SocketHandle socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Each chunk waits at most kRequestWaitMs for the socket to take bytes. A timeout or a
        // failed send gives up with false, and a partial send is resumed.
        if (WaitWritable(socket, kRequestWaitMs) != 1)
            return false;
        const auto n = send(socket, bytes.data() + sent, bytes.size() - sent, kSendNoSignal);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<int> AnsweredSearchMx(std::string_view datagram) {
    if (!StartsWithNoCase(datagram, "m-search "))
        return std::nullopt;
    const std::string st = FieldValue(datagram, "ST");
    if (st != "ssdp:all" && st != "upnp:rootdevice")
        return std::nullopt;
    if (!ContainsNoCase(FieldValue(datagram, "MAN"), "ssdp:discover"))
        return std::nullopt;
    const std::string mx = FieldValue(datagram, "MX");
    // MX defaults to 1 when missing or not one to three digits. "3" gives 3, "10" is clamped to 5,
    // "0" becomes 1, and "1234" stays 1.
    int seconds = 1;
    if (!mx.empty() && mx.size() < 4 &&
        std::all_of(mx.begin(), mx.end(), [](unsigned char c) { return std::isdigit(c); }))
        seconds = std::stoi(mx);
    return std::clamp(seconds, 1, 5);
}

UpnpServer::UpnpServer(std::vector<UpnpSimDevice> devices, UpnpServerConfig config)
    : m_devices(std::move(devices)), m_config(std::move(config)) {}

UpnpServer::~UpnpServer() {
    stop();
}

int UpnpServer::open(std::string& error) {
    const auto address = ParseDottedQuad(m_config.address);
    if (!address) {
        error = "--upnp: \"" + m_config.address + "\" is not an IPv4 address";
        return -1;
    }
    m_ssdp.reset(OpenMulticastListener(kSsdpGroup, m_config.ssdpPort, *address, error));
    if (!m_ssdp.valid()) {
        error = "cannot answer SSDP on " + m_config.address + ": " + error;
        return -1;
    }
    m_http = MakeListeningSocket(m_config.address, m_config.httpPort, 128, error);
    if (!m_http.valid())
        return -1;
    // Answers are sent from this address, so they come from the host their LOCATION names.
    m_answerFrom.address = *address;
    return 0;
}

int UpnpServer::httpPort() const {
    return LocalPort(m_http.get());
}

std::string UpnpServer::answerFor(std::size_t device) const {
    // httpPort() reads the bound port, so a configured 0 still yields a reachable LOCATION. The
    // path number is device + 1, which serveDescription maps back.
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: http://" + m_config.address +
           ":" + std::to_string(httpPort()) + "/upnp/" + std::to_string(device + 1) +
           "/desc.xml\r\nSERVER: Linux/6 UPnP/1.0 zeltra-devsim/1\r\nST: upnp:rootdevice\r\nUSN: " +
           m_devices[device].udn + "::upnp:rootdevice\r\n\r\n";
}

void UpnpServer::run() {
    while (!stopping()) {
        int waitMs = kStopPollMs;
        if (!m_pending.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_pending.front().due - Clock::now())
                    .count();
            // Waits until the earliest pending answer is due, but never past kStopPollMs: an
            // answer due in 40 ms gives a 40 ms poll, and one already late gives 0.
            waitMs = static_cast<int>(std::clamp<long long>(left, 0, kStopPollMs));
        }
        pollfd sockets[2] = {{m_ssdp.get(), POLLIN, 0}, {m_http.get(), POLLIN, 0}};
        if (poll(sockets, 2, waitMs) > 0) {
            if (sockets[0].revents & POLLIN)
                onSearch();
            if (sockets[1].revents & POLLIN) {
                ScopedSocket client(accept(m_http.get(), nullptr, nullptr));
                if (client.valid())
                    serveDescription(client.get());
            }
        }
        // Runs after every poll, whether it timed out or saw input, so due answers go out even
        // while no datagrams arrive.
        sendDue();
    }
}

void UpnpServer::onSearch() {
    char datagram[2048];
    sockaddr_in from{};
    const long count = ReceiveDatagram(m_ssdp.get(), datagram, sizeof datagram, &from);
    if (count <= 0)
        return;
    const std::string_view text(datagram, static_cast<std::size_t>(count));
    const std::optional<int> mx = AnsweredSearchMx(text);
    char where[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, where, sizeof where);
    DebugLog("SSDP: %s from %s:%d", mx ? "M-SEARCH" : "other datagram", where, ntohs(from.sin_port));
    // Datagrams that are not answered searches are logged above but queue nothing.
    if (!mx || m_pending.size() + m_devices.size() > kMaxPendingAnswers)
        return;
    // MX 3 spreads the answers uniformly over 0..2999 ms from now.
    std::uniform_int_distribution<int> delayMs(0, *mx * 1000 - 1);
    const auto now = Clock::now();
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        m_pending.push_back({now + std::chrono::milliseconds(delayMs(m_random)), from, i});
    // Re-sorted because new answers may fall before older ones.
    std::sort(m_pending.begin(), m_pending.end(),
              [](const PendingAnswer& a, const PendingAnswer& b) { return a.due < b.due; });
}

void UpnpServer::sendDue() {
    const auto now = Clock::now();
    std::size_t sent = 0;
    // The queue is sorted, so the first answer not yet due ends the scan; the sent prefix is then
    // erased in one step.
    while (sent < m_pending.size() && m_pending[sent].due <= now) {
        const std::string answer = answerFor(m_pending[sent].device);
        SendDatagram(m_ssdp.get(), answer.data(), answer.size(), m_pending[sent].to, &m_answerFrom);
        ++sent;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(sent));
}

void UpnpServer::serveDescription(SocketHandle client) {
    std::string head;
    char chunk[1024];
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
    while (head.find("\r\n\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The whole head must arrive within kRequestWaitMs in total, and a head over kMaxHeadBytes
        // is abandoned; either way the client gets no answer.
        if (head.size() > kMaxHeadBytes || left <= 0 || WaitReadable(client, static_cast<int>(left)) != 1)
            return;
        const auto n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        head.append(chunk, static_cast<std::size_t>(n));
    }
    // "GET /upnp/N/desc.xml HTTP/1.1"
    std::size_t device = 0;
    const std::string prefix = "GET /upnp/";
    if (head.rfind(prefix, 0) == 0) {
        const std::size_t end = head.find("/desc.xml ", prefix.size());
        // Without "/desc.xml " the number is empty and device stays 0; fewer than six digits keep
        // stoul in range. "GET /upnp/2/desc.xml HTTP/1.1" gives 2, which serves m_devices[1].
        const std::string number =
            head.substr(prefix.size(), end == std::string::npos ? 0 : end - prefix.size());
        if (!number.empty() && number.size() < 6 &&
            std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
            device = static_cast<std::size_t>(std::stoul(number));
    }
    // Number 0, a number past the last device or an unparsable path all get 404.
    if (device == 0 || device > m_devices.size()) {
        SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string xml = UpnpDescriptionXml(m_devices[device - 1]);
    SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " +
                        std::to_string(xml.size()) + "\r\nConnection: close\r\n\r\n" + xml);
}

} // namespace zeltra::devsim
