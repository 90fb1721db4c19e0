#pragma once

// What a search way may list: a record whose address can name a device on the network, and no more of
// them than a grid and the commands over it can serve. Every way (broadcast, relay list, relay page,
// UPnP) applies the same rule, so a reply can never make the program list, and later send credentials
// to, this computer itself or an address that names no single host.

#include "discovery/com_unit_info.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zeltra {

// Devices one search way lists at most; what comes after them is counted, not listed.
constexpr std::size_t kMaxListedDevices = 4000;

// Whether ip, read as the device commands read it (the classic IPv4 rules, short forms included), is
// an address a device can hold: not in 0.0.0.0/8 or 127.0.0.0/8 (this host), 224.0.0.0/4 (multicast),
// 240.0.0.0/4 (reserved), nor 255.255.255.255; text that is no IPv4 address is none either.
bool CanBeDeviceAddress(std::string_view ip);

// Admits the records of one search way: those whose address can be a device, up to kMaxListedDevices.
// What it leaves out is counted once per address and MAC, as a device answers both passes of a search
// (under a flood of more distinct records than it remembers, the rest once per answer).
class ListingLimit final {
public:
    // Whether the record may be listed; counts it either way.
    bool admit(const tComUnitInfo& record);

    std::size_t listed() const { return m_listed; }
    std::size_t notDevices() const { return m_notDevices; }
    std::size_t overLimit() const { return m_overLimit; }

    // Writes to the debug log what was left out, if anything; way names the search way.
    void logLeftOut(const char* way) const;

private:
    // Whether the record's address and MAC were left out before; notes them.
    bool leftOutBefore(const tComUnitInfo& record);

    std::size_t m_listed = 0;
    std::size_t m_notDevices = 0;
    std::size_t m_overLimit = 0;
    std::unordered_set<std::string> m_leftOut; // address and MAC of each record left out
};

} // namespace zeltra
