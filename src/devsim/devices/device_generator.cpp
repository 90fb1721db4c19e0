/*
 * Fills in the record of a made-up device from its position and its address, and builds a run of
 * such devices on consecutive addresses. The position picks the product line, name, MAC and
 * firmware; the address gives the IP and a /16 gateway and DNS.
 */
#include "devsim/devices/device_generator.h"

#include "devsim/devices/address_rules.h"
#include "discovery/device_facts.h"
#include "discovery/packet.h"
#include "net/ipv4.h"
#include "util/fixed_text.h"

#include <cstdio>
#include <string>

namespace zeltra::devsim {

namespace {
struct ProductLine {
    const char* proj;
    const char* model;
};
// Cameras come up twice as often as each recorder kind, as on a typical site.
constexpr ProductLine kProductLines[] = {
    {"MegaPixelCamera", "MP-2130"}, {"VideoServer", "VS-1040"}, {"NVR", "NVR-1608"},
    {"MegaPixelCamera", "MP-5320"}, {"DVR", "DVR-0804"},        {"VSS", "VSS-3200"},
};
constexpr int kProductLineCount = static_cast<int>(sizeof kProductLines / sizeof kProductLines[0]);
constexpr std::uint32_t kSubnetMask = 0xFFFF0000u;
} // namespace

SimDevice MakeGeneratedDevice(int index, std::uint32_t address) {
    SimDevice device;
    tComUnitInfo& r = device.record;
    const ProductLine& line = kProductLines[index % kProductLineCount];
    // Numbers start at 1, so index 0 is named SIM-00001 and gets firmware V2.4.1.
    const std::uint32_t number = static_cast<std::uint32_t>(index) + 1;
    char text[32];

    CopyText(r.model, line.model);
    CopyText(r.proj, line.proj);
    std::snprintf(text, sizeof text, "SIM-%05u", static_cast<unsigned>(number));
    CopyText(r.name, text);
    CopyText(r.ip, FormatIPv4(address));
    CopyText(r.trigger_port, "80");
    CopyText(r.netmask, FormatIPv4(kSubnetMask));
    const std::string gateway = FormatIPv4((address & kSubnetMask) | 1u);
    CopyText(r.gateway, gateway);
    CopyText(r.dns, gateway);
    // Locally administered prefix, so no simulated MAC can belong to real hardware.
    std::snprintf(text, sizeof text, "02:5A:45:%02X:%02X:%02X", static_cast<unsigned>((number >> 16) & 0xFF),
                  static_cast<unsigned>((number >> 8) & 0xFF), static_cast<unsigned>(number & 0xFF));
    // The last three bytes are the number, e.g. 258 gives 00:01:02; the limit of 65535 devices
    // keeps them distinct.
    CopyText(r.mac, text);
    CopyText(r.dev, "eth0");
    CopyText(r.note, "static");
    CopyText(r.idpw, kWantsCredentialsFlag);
    CopyText(r.vendor, kDefaultVendor);
    device.firmware = "V2.4." + std::to_string(number);
    return device;
}

GeneratedDevices GenerateDevices(int count, std::string_view firstIp) {
    GeneratedDevices result;
    if (count < 1 || count > kMaxGeneratedDevices) {
        result.error = "--devices must be from 1 to " + std::to_string(kMaxGeneratedDevices);
        return result;
    }
    const auto first = ParseDottedQuad(firstIp);
    if (!first || !IsHostAddress(firstIp)) {
        result.error = "--first-ip \"" + std::string(firstIp) + "\" is not an IPv4 host address";
        return result;
    }
    // Computed in 64 bits so it cannot wrap. Host addresses form one unbroken range, so a valid
    // first and last address cover every address between them.
    const std::uint64_t last = static_cast<std::uint64_t>(*first) + static_cast<std::uint64_t>(count) - 1;
    if (last > 0xFFFFFFFFu || !IsHostAddress(FormatIPv4(static_cast<std::uint32_t>(last)))) {
        result.error =
            std::to_string(count) + " devices from " + std::string(firstIp) + " run out of unicast addresses";
        return result;
    }
    result.devices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.devices.push_back(MakeGeneratedDevice(i, *first + static_cast<std::uint32_t>(i)));
    return result;
}

} // namespace zeltra::devsim
