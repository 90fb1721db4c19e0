/*
 * Finds MACs that differing discovery records share and words a warning about them. SharedMacClaim
 * collects the records carrying a MAC and hands them to MacClaimAmong, which decides.
 * SharedMacClaims repeats this for a list of MACs, and SharedMacText turns the claims into box
 * text.
 */
#include "netsetup/mac_claim.h"

#include "discovery/device_facts.h"
#include "i18n/message_entries.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace zeltra {

std::optional<MacClaim> SharedMacClaim(const DeviceList& devices, std::string_view mac) {
    std::vector<const tComUnitInfo*> carriers;
    for (const tComUnitInfo& device : devices)
        if (SameMac(FieldText(device.mac), mac))
            carriers.push_back(&device);
    return MacClaimAmong(mac, carriers, devices.macDisputed(mac));
}

std::optional<MacClaim> MacClaimAmong(std::string_view mac, const std::vector<const tComUnitInfo*>& carriers,
                                      bool disputed) {
    if (mac.empty() || carriers.empty())
        return std::nullopt;
    MacClaim claim{std::string(mac), {}};
    bool differ = false;
    for (const tComUnitInfo* device : carriers) {
        // Every byte of each record is compared with the first record's bytes, so a difference in
        // any field marks the group as differing.
        if (std::memcmp(carriers.front(), device, sizeof *device) != 0)
            differ = true;
        const std::string address(FieldText(device->ip));
        // Each address is listed once, in first-seen order; two differing records at one address
        // give a single entry.
        if (std::find(claim.addresses.begin(), claim.addresses.end(), address) == claim.addresses.end())
            claim.addresses.push_back(address);
    }
    // Identical copies alone make no claim unless the list has marked the MAC as disputed.
    if (!differ && !disputed)
        return std::nullopt;
    return claim;
}

std::vector<MacClaim> SharedMacClaims(const DeviceList& devices, const std::vector<std::string>& macs) {
    std::vector<MacClaim> claims;
    for (const std::string& mac : macs) {
        // A MAC already claimed under another letter case is skipped, so "AA…" and "aa…" give one
        // claim. A MAC that earned no claim is simply checked again.
        const bool named = std::any_of(claims.begin(), claims.end(),
                                       [&mac](const MacClaim& claim) { return SameMac(claim.mac, mac); });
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
        // Only the first kListedMacClaims claims are named; the eleventh and later ones become a
        // single "..." line.
        if (i == kListedMacClaims) {
            text += "\n...";
            break;
        }
        text += "\n[" + shown(claims[i].mac) + " -";
        // The first address follows " - " and the later ones follow ", ", giving "[m - a, b]".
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
