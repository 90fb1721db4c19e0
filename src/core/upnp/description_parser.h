#pragma once

// Reads a UPnP device description (the XML a root device serves at its LOCATION) into the nineteen
// texts of the root device itself; an embedded device only counts as a child. Element names are
// compared without their namespace prefix. Each text is cut to kMaxUpnpTextBytes.

#include "upnp/device_description.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace zeltra {

constexpr std::size_t kMaxUpnpTextBytes = 1024;

// "No: Zero children", "Yes: One child", "Yes: N children".
std::string ChildrenText(std::size_t count);
// "No: Zero services", "Yes: One service", "Yes: Nservices" (no space before the word).
std::string ServicesText(std::size_t count);

// Nothing when the text is no XML or has no root/device element. location: where the description was
// fetched, against which (or against URLBase, when the description gives one) relative icon and
// presentation addresses are resolved.
std::optional<UpnpDeviceDescription> ParseDeviceDescription(std::string_view xml, std::string_view location);

} // namespace zeltra
