#pragma once

// The rows the UPnP search adds: a device record for each kept description of an AXIS or Vivotek
// device whose presentation address names its host as a dotted address a device can hold
// (CanBeDeviceAddress), at most kMaxUpnpListed per search.

#include "discovery/com_unit_info.h"
#include "upnp/device_description.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zeltra {

// The listing table's slots; devices beyond them are not listed (and the log says how many).
constexpr std::size_t kMaxUpnpListed = 128;

// The record of one description, or nothing when it is not listed (make, friendly name or address).
std::optional<tComUnitInfo> UpnpRecordFor(const UpnpDeviceDescription& description);

// Whether the description is the one behind the UPnP row at `ip`: its record's address is `ip`, whole.
bool DescribesUpnpRow(const UpnpDeviceDescription& description, std::string_view ip);

struct UpnpListing {
    std::vector<tComUnitInfo> records; // netmask, gateway, dns, mac, dev and note "NULL"
    std::size_t notListed = 0;         // listable devices beyond kMaxUpnpListed
};

UpnpListing ListUpnpDevices(const std::vector<UpnpDeviceDescription>& descriptions);

} // namespace zeltra
