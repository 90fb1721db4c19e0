/*
 * Finds UPnP root devices by SSDP. SearchRootDevices opens one multicast sender per local address
 * and sends MSearchRequest from each. It then waits on all of them at once until the MX wait plus
 * a margin has passed, sending the request once more after kSsdpRepeatMs. Each datagram received
 * goes through SsdpAnswerLocation, and each LOCATION found goes to one SsdpLocations, which
 * decides whether it is kept and counts why not; the kept list and these counts make up the
 * outcome.
 */
#include "upnp/ssdp_search.h"

#include "discovery/search_adapters.h"
#include "http/http_url.h"
#include "net/datagram.h"
#include "net/ipv4.h"
#include "net/multicast.h"
#include "util/debug_log.h"
#include "util/header_text.h"

#include <algorithm>
#include <chrono>

namespace zeltra {

namespace {

constexpr std::size_t kDatagramBytes = 2048;
constexpr std::size_t kMaxLocationBytes = 1024;
constexpr int kSsdpRepeatMs = 200;

} // namespace

std::string MSearchRequest(int mxSeconds) {
    return "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: " +
           std::to_string(mxSeconds) + "\r\nST: upnp:rootdevice\r\n\r\n";
}

std::optional<std::string> SsdpAnswerLocation(std::string_view datagram) {
    // The status line must read like "HTTP/1.1 200 OK": the code sits at offsets 9 to 11, hence
    // the 12-character minimum.
    std::size_t lineEnd = datagram.find('\n');
    const std::string_view status = TrimHeaderText(datagram.substr(0, lineEnd));
    if (!StartsWithNoCase(status, "HTTP/1.") || status.size() < 12 || status.substr(9, 3) != "200")
        return std::nullopt;
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 1;
        lineEnd = datagram.find('\n', start);
        const std::string_view line = datagram.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        // Matched at the start of a line without regard to case; the first LOCATION line decides,
        // and an empty or overlong value gives nothing rather than a later line.
        if (!StartsWithNoCase(line, "location:"))
            continue;
        const std::string_view location = TrimHeaderText(line.substr(9));
        if (location.empty() || location.size() > kMaxLocationBytes)
            return std::nullopt;
        return std::string(location);
    }
    return std::nullopt;
}

SsdpLocations::Verdict SsdpLocations::add(std::uint32_t sender, std::string_view location) {
    const std::optional<HttpUrl> url = ParseHttpUrl(location);
    // Checks run in this order: a LOCATION off its sender is refused first, a repeat is then
    // ignored without touching any count, and only a new one meets the per-sender and overall
    // limits.
    if (!url || url->host.hostOrder() != sender) {
        ++m_otherHost;
        return Verdict::OtherHost;
    }
    // What would be fetched: the host is plain digits and dots, so the port and path tell the rest.
    const std::string key = url->host.text() + ":" + std::to_string(url->port) + url->path;
    if (m_seen.contains(key))
        return Verdict::Repeated;
    std::size_t& fromSender = m_perSender[sender];
    if (fromSender >= kMaxLocationsPerAddress) {
        ++m_senderFull;
        return Verdict::SenderFull;
    }
    if (m_kept.size() >= kMaxSsdpLocations) {
        ++m_listFull;
        return Verdict::ListFull;
    }
    ++fromSender;
    m_seen.insert(key);
    m_kept.emplace_back(location);
    return Verdict::Kept;
}

namespace {

// Joins problems with "; " so that several failed addresses read as one line.
void AddProblem(std::string* problems, const std::string& problem) {
    *problems += (problems->empty() ? "" : "; ") + problem;
}

// One sender per local address; those that cannot be opened are named in *error and left out.
std::vector<ScopedSocket> OpenSenders(const std::vector<Ipv4Address>& localAddresses, std::string* error) {
    std::vector<ScopedSocket> senders;
    for (const Ipv4Address address : localAddresses) {
        // Stops at kMaxSearchAdapters senders; later addresses are neither tried nor named in the
        // error.
        if (senders.size() == static_cast<std::size_t>(kMaxSearchAdapters))
            break;
        std::string reason;
        ScopedSocket socket(OpenMulticastSender(address.hostOrder(), kSsdpTtl, reason));
        if (socket.valid()) {
            senders.push_back(std::move(socket));
            continue;
        }
        AddProblem(error, address.text() + ": " + reason);
    }
    return senders;
}

// Sends the search from every sender; whether any sent it.
bool SendFromEach(const std::vector<ScopedSocket>& senders, const std::string& request, std::string* error) {
    const sockaddr_in group = MakeSocketAddress(*ParseUserIPv4(kSsdpGroup), kSsdpPort);
    bool sent = false;
    for (const ScopedSocket& socket : senders) {
        // A send counts only when the whole request went out; one good sender is enough for true.
        if (SendDatagram(socket.get(), request.data(), request.size(), group) ==
            static_cast<long>(request.size()))
            sent = true;
        else
            AddProblem(error, "M-SEARCH not sent: " + LastSocketErrorText());
    }
    return sent;
}

} // namespace

SsdpSearchOutcome SearchRootDevices(const std::vector<Ipv4Address>& localAddresses,
                                    const SsdpSearchOptions& options) {
    SsdpSearchOutcome outcome;
    const std::vector<ScopedSocket> senders = OpenSenders(localAddresses, &outcome.error);
    // No sender and no error means the address list was empty.
    if (senders.empty()) {
        if (outcome.error.empty())
            outcome.error = "no local address to search from";
        return outcome;
    }
    const std::string request = MSearchRequest(options.mxSeconds);
    if (!SendFromEach(senders, request, &outcome.error))
        return outcome;
    outcome.sent = true;
    std::vector<SocketHandle> handles;
    handles.reserve(senders.size());
    for (const ScopedSocket& socket : senders)
        handles.push_back(socket.get());

    using Clock = std::chrono::steady_clock;
    // With the defaults, 3 s of MX plus a 500 ms margin: answers are read for 3.5 s after the
    // first send.
    const auto deadline =
        Clock::now() + std::chrono::seconds(options.mxSeconds) + std::chrono::milliseconds(options.marginMs);
    // UDP may lose the search: it goes out once more shortly after, as SSDP clients do.
    const Clock::time_point repeatAt = Clock::now() + std::chrono::milliseconds(kSsdpRepeatMs);
    bool repeated = false;
    SsdpLocations locations;
    char datagram[kDatagramBytes];
    int ready = 0;
    for (;;) {
        // Before the repeat, the wait ends at repeatAt so that the loop wakes to send it;
        // afterwards only the deadline bounds it.
        const Clock::time_point until = repeated ? deadline : std::min(repeatAt, deadline);
        // A time left at or below zero skips the wait and is treated as a timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // Start after the socket read last, so that a busy adapter cannot hold back the others.
        const int readable = left <= 0 ? 0
                                       : WaitAnyReadable(handles.data(), static_cast<int>(handles.size()),
                                                         (ready + 1) % static_cast<int>(handles.size()),
                                                         static_cast<int>(left), &ready);
        // A failed wait ends the search with what has been collected.
        if (readable < 0)
            break;
        if (readable == 0) {
            // Once the repeat has gone out, a timeout can only mean the deadline.
            if (repeated || Clock::now() >= deadline)
                break;
            if (Clock::now() >= repeatAt) {
                std::string ignored; // the first send went out; a lost repeat changes nothing
                SendFromEach(senders, request, &ignored);
                repeated = true;
            }
            continue;
        }
        sockaddr_in from{};
        const long count =
            ReceiveDatagram(handles[static_cast<std::size_t>(ready)], datagram, sizeof datagram, &from);
        // Empty or failed receives are skipped; the next wait picks the next ready socket.
        if (count <= 0)
            continue;
        const std::optional<std::string> location =
            SsdpAnswerLocation(std::string_view(datagram, static_cast<std::size_t>(count)));
        if (!location)
            continue;
        // Counts every answer that carries a LOCATION, repeated and refused ones included.
        ++outcome.answers;
        // Counted, not logged one by one: a flood of answers must not flood the log.
        locations.add(SocketAddressHost(from), *location);
    }
    outcome.locations = locations.kept();
    outcome.locationsDropped = locations.listFull();
    outcome.otherHost = locations.otherHost();
    outcome.senderFull = locations.senderFull();
    DebugLog("SSDP: %zu answers, %zu root devices\n", outcome.answers, outcome.locations.size());
    return outcome;
}

} // namespace zeltra
