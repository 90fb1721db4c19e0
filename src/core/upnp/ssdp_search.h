#pragma once

// The SSDP search for root devices: an M-SEARCH for "upnp:rootdevice" multicast from each chosen local
// address to 239.255.255.250:1900 (twice, 200 ms apart, against a lost datagram), the answers collected
// for the MX wait and a margin, their LOCATIONs kept once each in the order they first came. Only a
// LOCATION on the host that sent the answer is kept: an answer cannot make the program fetch from
// another host, and one host cannot crowd out the others.

#include "net/ipv4.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zeltra {

constexpr const char* kSsdpGroup = "239.255.255.250";
constexpr int kSsdpPort = 1900;
// Hops a search may cross: the usual SSDP TTL.
constexpr int kSsdpTtl = 4;
constexpr int kSsdpMxSeconds = 3;
constexpr int kSsdpMarginMs = 500;
// Distinct LOCATIONs taken from one search; a flood of answers beyond them is counted, not kept.
constexpr std::size_t kMaxSsdpLocations = 512;
// Distinct LOCATIONs taken from one answering address in one search.
constexpr std::size_t kMaxLocationsPerAddress = 8;

struct SsdpSearchOptions {
    int mxSeconds = kSsdpMxSeconds;
    int marginMs = kSsdpMarginMs;
};

// The LOCATIONs of one search's answers that are worth a description fetch. A LOCATION is kept when it
// is an "http://" address whose host, a dotted IPv4 address, is the address that sent the answer; once
// (compared as the address the GET client would fetch: scheme and host without case, port 80 written or
// not); at most kMaxLocationsPerAddress per sender and kMaxSsdpLocations in all.
class SsdpLocations final {
public:
    enum class Verdict { Kept, Repeated, OtherHost, SenderFull, ListFull };

    // sender: the answer's source address, host order.
    Verdict add(std::uint32_t sender, std::string_view location);

    const std::vector<std::string>& kept() const { return m_kept; }
    std::size_t otherHost() const { return m_otherHost; }   // naming another host, or no address at all
    std::size_t senderFull() const { return m_senderFull; } // past the limit of their sender
    std::size_t listFull() const { return m_listFull; }     // past the limit of the search

private:
    std::vector<std::string> m_kept;
    std::unordered_set<std::string> m_seen;
    std::unordered_map<std::uint32_t, std::size_t> m_perSender;
    std::size_t m_otherHost = 0;
    std::size_t m_senderFull = 0;
    std::size_t m_listFull = 0;
};

struct SsdpSearchOutcome {
    bool sent = false; // the M-SEARCH went out from at least one local address
    std::string error; // why not, or why not from some local addresses
    std::vector<std::string> locations;
    std::size_t answers = 0;          // answers that carried a LOCATION
    std::size_t locationsDropped = 0; // answers with a new LOCATION not kept, the list being full
    std::size_t otherHost = 0;        // answers whose LOCATION named another host than their sender
    std::size_t senderFull = 0;       // answers with a new LOCATION past their sender's limit
};

std::string MSearchRequest(int mxSeconds);

// The LOCATION of an SSDP answer ("HTTP/1.1 200 OK" with a LOCATION field), or nothing.
std::optional<std::string> SsdpAnswerLocation(std::string_view datagram);

// Searches from every local address at once (at most kMaxSearchAdapters); one that cannot send is left
// out and named in the outcome's error.
SsdpSearchOutcome SearchRootDevices(const std::vector<Ipv4Address>& localAddresses,
                                    const SsdpSearchOptions& options = {});

} // namespace zeltra
