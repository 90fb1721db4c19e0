#include "netsetup/mac_claim.h"

#include "i18n/message_entries.h"
#include "util/fixed_text.h"
#include "util/header_text.h"

#include <algorithm>
#include <cstring>

namespace zeltra {

std::optional<MacClaim> SharedMacClaim(const DeviceList& devices, std::string_view mac) {
    if (mac.empty())
        return std::nullopt;
    MacClaim claim{std::string(mac), {}};
    const tComUnitInfo* first = nullptr;
    bool differ = false;
    for (const tComUnitInfo& device : devices) {
        if (!EqualsNoCase(FieldText(device.mac), mac))
            continue;
        if (first == nullptr)
            first = &device;
        else if (std::memcmp(first, &device, sizeof device) != 0)
            differ = true;
        const std::string address(FieldText(device.ip));
        if (std::find(claim.addresses.begin(), claim.addresses.end(), address) == claim.addresses.end())
            claim.addresses.push_back(address);
    }
    if (!differ && !(first != nullptr && devices.macDisputed(mac)))
        return std::nullopt;
    return claim;
}

std::vector<MacClaim> SharedMacClaims(const DeviceList& devices, const std::vector<std::string>& macs) {
    std::vector<MacClaim> claims;
    for (const std::string& mac : macs) {
        const bool named = std::any_of(claims.begin(), claims.end(), [&mac](const MacClaim& claim) {
            return EqualsNoCase(claim.mac, mac);
        });
        if (named)
            continue;
        if (auto claim = SharedMacClaim(devices, mac))
            claims.push_back(std::move(*claim));
    }
    return claims;
}

std::string SharedMacText(const std::vector<MacClaim>& claims, const ShownText& shown) {
    std::string text = Text(MessageEntry::MacClaimedBySeveralDevices);
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (i == kListedMacClaims) {
            text += "\n...";
            break;
        }
        text += "\n[" + shown(claims[i].mac) + " -";
        const char* separator = " ";
        for (const std::string& address : claims[i].addresses) {
            text += separator + shown(address);
            separator = ", ";
        }
        text += "]";
    }
    return text;
}

} // namespace zeltra
