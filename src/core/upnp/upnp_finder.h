#pragma once

// The UPnP device finder: the SSDP search, then every root device's description fetched (several at
// once, each within its own limits) and parsed; the descriptions of AXIS and Vivotek devices are kept,
// in the order the devices first answered.

#include "upnp/device_description.h"
#include "upnp/ssdp_search.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zeltra {

constexpr int kDescriptionConnectMs = 2000;
constexpr int kDescriptionAnswerMs = 3000;
constexpr std::size_t kDescriptionMaxBytes = std::size_t{256} * 1024;
constexpr std::size_t kDescriptionFetchers = 32;
// All descriptions of one search are read within this: a fetch starts only before it has passed and
// ends by it, so many slow devices cannot hold the search.
constexpr int kDescriptionsBudgetMs = 8000;

struct UpnpFinderOptions {
    SsdpSearchOptions ssdp;
    int descriptionAnswerMs = kDescriptionAnswerMs;
    int descriptionsBudgetMs = kDescriptionsBudgetMs;
};

// Whether a description is of a make the program lists: its manufacturer holds "AXIS" or "Vivotek"
// (case-sensitive).
bool IsListedMake(const UpnpDeviceDescription& description);

// The descriptions of the devices at these LOCATIONs that could be read, in LOCATION order.
std::vector<UpnpDeviceDescription> FetchDescriptions(const std::vector<std::string>& locations,
                                                     const UpnpFinderOptions& options = {});

// The SSDP search from every local address and the kept descriptions.
std::vector<UpnpDeviceDescription> FindUpnpDevices(const std::vector<Ipv4Address>& localAddresses,
                                                   const UpnpFinderOptions& options = {});

} // namespace zeltra
