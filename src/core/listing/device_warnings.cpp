/*
 * Works out the warnings of a device list in two stages. The constructor counts the records under
 * each IP text. It groups the non-UPnP records by MacKey and keeps the MACs that MacClaimAmong
 * judges claimed. `of` then answers each row from those two tables and from the adapter the list
 * says the record was heard on.
 */
#include "listing/device_warnings.h"

#include "discovery/device_facts.h"
#include "net/ipv4.h"
#include "netsetup/mac_claim.h"
#include "util/fixed_text.h"

#include <bit>
#include <optional>

namespace zeltra {

std::vector<std::string> WarningNames(const DeviceWarnings& warnings) {
    std::vector<std::string> names;
    if (warnings.ipConflict)
        names.emplace_back("ip-conflict");
    if (warnings.macConflict)
        names.emplace_back("mac-conflict");
    if (warnings.otherSubnet)
        names.emplace_back("other-subnet");
    return names;
}

std::string AdapterSubnetText(const SearchedAdapter& adapter) {
    if (adapter.mask == 0)
        return adapter.address.text();
    return adapter.address.text() + "/" + std::to_string(std::popcount(adapter.mask));
}

ListWarnings::ListWarnings(const DeviceList& devices, std::vector<SearchedAdapter> adapters)
    : m_devices(devices), m_adapters(std::move(adapters)) {
    std::unordered_map<std::string, std::vector<const tComUnitInfo*>> carriersByMac;
    for (const tComUnitInfo& record : devices) {
        // Keyed by the raw IP text, so every listed record adds one to its own address.
        ++m_recordsByIp[std::string(FieldText(record.ip))];
        // UPnP records all carry the same mark, not a MAC: there is nothing for them to claim.
        if (FieldText(record.mac) != kUpnpMark)
            carriersByMac[MacKey(FieldText(record.mac))].push_back(&record);
    }
    for (const auto& [mac, carriers] : carriersByMac) {
        // One record alone claims nothing unless the search dropped a differing copy of it.
        if (carriers.size() < 2 && !devices.macDisputed(mac))
            continue;
        if (MacClaimAmong(mac, carriers, devices.macDisputed(mac)))
            m_claimedMacs.insert(mac);
    }
}

DeviceWarnings ListWarnings::of(const tComUnitInfo& record) const {
    DeviceWarnings warnings;
    const std::string ip(FieldText(record.ip));
    const auto sameIp = m_recordsByIp.find(ip);
    // A row outside the list (a UPnP row) is not subtracted from the count. Traced: a listed
    // record whose IP has a count of 2 gives 2 > 1, a conflict; an unlisted row whose IP has a
    // count of 1 gives 1 > 0, a conflict.
    const bool listed = m_devices.find(ip, FieldText(record.mac)) == &record;
    warnings.ipConflict = sameIp != m_recordsByIp.end() && sameIp->second > (listed ? 1 : 0);
    // Only a record the list itself holds can carry a MAC warning.
    warnings.macConflict = listed && m_claimedMacs.contains(MacKey(FieldText(record.mac)));
    if (const SearchedAdapter* adapter = adapterOf(record))
        warnings.otherSubnet = OutsideSubnet(*adapter, ip);
    return warnings;
}

const SearchedAdapter* ListWarnings::adapterOf(const tComUnitInfo& record) const {
    // A record with no heard-on address, or one heard on an adapter the search did not ask from,
    // gets no adapter, and otherSubnet stays false.
    const std::optional<Ipv4Address> heardOn = m_devices.heardOn(record);
    if (!heardOn)
        return nullptr;
    for (const SearchedAdapter& adapter : m_adapters)
        if (adapter.address == *heardOn)
            return &adapter;
    return nullptr;
}

} // namespace zeltra
