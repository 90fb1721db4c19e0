#pragma once

// The SSDP search for root devices: an M-SEARCH for "upnp:rootdevice" multicast from a chosen local
// address to 239.255.255.250:1900 (twice, 200 ms apart, against a lost datagram), the answers collected
// for the MX wait and a margin, their LOCATIONs kept once each in the order they first came.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

struct SsdpSearchOptions {
    int mxSeconds = kSsdpMxSeconds;
    int marginMs = kSsdpMarginMs;
};

struct SsdpSearchOutcome {
    bool sent = false;      // the M-SEARCH went out
    std::string error;      // why not, when it did not
    std::vector<std::string> locations;
    std::size_t answers = 0;           // answers that carried a LOCATION
    std::size_t locationsDropped = 0;  // answers with a LOCATION not kept, the list being full
};

std::string MSearchRequest(int mxSeconds);

// The LOCATION of an SSDP answer ("HTTP/1.1 200 OK" with a LOCATION field), or nothing.
std::optional<std::string> SsdpAnswerLocation(std::string_view datagram);

SsdpSearchOutcome SearchRootDevices(std::string_view localAddress, const SsdpSearchOptions& options = {});

} // namespace zeltra
