#pragma once

// A set-network command names its device by MAC only, and every device with that MAC takes it. When the
// searched records hold one MAC under different addresses or fields (a decoy answering with a real
// camera's MAC, or a real duplicate), the command may change another device than the one meant, with the
// settings and credentials meant for it. zeltra-cli refuses such a MAC; the dialogs ask first.

#include "discovery/device_list.h"
#include "util/display_text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

struct MacClaim {
    std::string mac;
    std::vector<std::string> addresses; // every address whose record carries the MAC, in list order, once
};

// The claim on mac when records that differ carry it (MAC letters of any case); none when one record, or
// only identical copies of it, carry it. An empty MAC is never shared.
std::optional<MacClaim> SharedMacClaim(const DeviceList& devices, std::string_view mac);

// The same rule over the records that carry mac, in list order, as a caller that has already grouped
// the list by MAC holds them; disputed: the list noted the MAC as disputed.
std::optional<MacClaim> MacClaimAmong(std::string_view mac, const std::vector<const tComUnitInfo*>& carriers,
                                      bool disputed);

// The claims on the MACs, each MAC once, in the order given.
std::vector<MacClaim> SharedMacClaims(const DeviceList& devices, const std::vector<std::string>& macs);

// The warning naming the MAC and its addresses ("<text> [<mac> - <a>, <b>]", one line per claim), each
// device text passed through shown (for a terminal by default; the window has its own rule). At most
// kListedMacClaims claims are named; "..." stands for the rest.
constexpr std::size_t kListedMacClaims = 10;
using ShownText = std::function<std::string(std::string_view)>;
std::string SharedMacText(const std::vector<MacClaim>& claims, const ShownText& shown = DisplayText);

} // namespace zeltra
