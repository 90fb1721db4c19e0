/*
 * Decides which search records may be listed. CanBeDeviceAddress reads the address by the device
 * rules and rejects this host's, multicast and reserved ranges; ListingLimit::admit applies that
 * test, then caps the count. Records left out are remembered by address and MAC in a bounded set,
 * and logLeftOut reports both tallies.
 */
#include "discovery/device_address.h"

#include "net/ipv4.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zeltra {

bool CanBeDeviceAddress(std::string_view ip) {
    const std::optional<Ipv4Address> address = Ipv4Address::FromDeviceText(ip);
    if (!address)
        return false; // 255.255.255.255 lands here too: the classic rules cannot tell it from an error
    const std::uint32_t first = address->hostOrder() >> 24;
    return first != 0 && first != 127 && first < 224;
}

bool ListingLimit::admit(const tComUnitInfo& record) {
    if (!CanBeDeviceAddress(FieldText(record.ip))) {
        m_notDevices += leftOutBefore(record) ? 0 : 1;
        return false;
    }
    // The limit is checked only after the address test, so a record with no device address never
    // uses up a place.
    if (m_listed >= kMaxListedDevices) {
        m_overLimit += leftOutBefore(record) ? 0 : 1;
        return false;
    }
    ++m_listed;
    return true;
}

bool ListingLimit::leftOutBefore(const tComUnitInfo& record) {
    // Memory stays bounded under a flood of distinct records: beyond this many, each answer counts.
    constexpr std::size_t kMaxRemembered = 4 * kMaxListedDevices;
    std::string key(FieldText(record.ip));
    key += '\n';
    key += FieldText(record.mac);
    if (m_leftOut.contains(key))
        return true;
    if (m_leftOut.size() < kMaxRemembered)
        m_leftOut.insert(std::move(key));
    return false;
}

void ListingLimit::logLeftOut(const char* way) const {
    if (m_notDevices > 0)
        DebugLog("%s: %zu records whose address can be no device not listed\n", way, m_notDevices);
    if (m_overLimit > 0)
        DebugLog("%s: %zu devices beyond the first %zu not listed\n", way, m_overLimit, kMaxListedDevices);
}

} // namespace zeltra
