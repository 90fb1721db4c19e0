#pragma once

// What the UPnP search keeps of one root device: nineteen texts, in the order the detail dialog shows
// them.

#include <array>
#include <cstddef>
#include <string>

namespace zeltra {

enum class UpnpText : std::size_t {
    Children,
    Description,
    FriendlyName,
    HasChildren,
    IconURL,
    IsRootDevice,
    ManufacturerName,
    ManufacturerURL,
    ModelName,
    ModelNumber,
    ModelURL,
    ParentDevice,
    PresentationURL,
    RootDevice,
    SerialNumber,
    Services,
    Type,
    UniqueDeviceName,
    UPC,
};

constexpr std::size_t kUpnpTextCount = 19;

// The names of the texts, in order: the detail dialog's labels and zeltra-cli's JSON keys.
extern const std::array<const char*, kUpnpTextCount> kUpnpTextNames;

// Parent and root of a root device: it has none.
constexpr const char* kTopmostDevice = "This is a topmost device";

struct UpnpDeviceDescription {
    std::array<std::string, kUpnpTextCount> texts;

    const std::string& text(UpnpText which) const { return texts[static_cast<std::size_t>(which)]; }
    std::string& text(UpnpText which) { return texts[static_cast<std::size_t>(which)]; }
};

} // namespace zeltra
