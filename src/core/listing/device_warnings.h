#pragma once

// What an installer checks by eye in a list of devices, told for each listed record: another listed
// device has its IP (ip-conflict), records that differ claim its MAC (mac-conflict, the shared-MAC rule
// of the network setup; never for UPnP records, whose MAC field holds a mark), or its IP lies outside the
// subnet of the adapter it was heard on, so that it answers broadcasts but cannot be reached until
// re-addressed (other-subnet). Relay and UPnP rows were heard on no adapter of this computer and never lie in
// another subnet.

#include "discovery/device_list.h"
#include "discovery/search_run.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zeltra {

struct DeviceWarnings {
    bool ipConflict = false;
    bool macConflict = false;
    bool otherSubnet = false;

    bool any() const { return ipConflict || macConflict || otherSubnet; }
    bool operator==(const DeviceWarnings&) const = default;
};

// The warnings' names as the list export writes them, in this order: "ip-conflict", "mac-conflict",
// "other-subnet".
std::vector<std::string> WarningNames(const DeviceWarnings& warnings);

// An adapter as "address/prefix length", as in "192.168.1.10/24" (the address alone when it has no mask).
std::string AdapterSubnetText(const SearchedAdapter& adapter);

// The warnings of a whole list, worked out once (linear in its size) and then read row by row. Holds a
// reference to the list: build it again after the list changes.
class ListWarnings final {
public:
    // adapters: those the search asked from, with their masks (SearchResult::searchedFrom).
    ListWarnings(const DeviceList& devices, std::vector<SearchedAdapter> adapters);

    // The warnings of a record of the list, or of a row beside it (a UPnP row: it conflicts with the
    // list's addresses, but has no adapter).
    DeviceWarnings of(const tComUnitInfo& record) const;
    // The adapter the record was heard on, when the search asked from it; none for relay and UPnP rows.
    const SearchedAdapter* adapterOf(const tComUnitInfo& record) const;

private:
    const DeviceList& m_devices;
    std::vector<SearchedAdapter> m_adapters;
    std::unordered_map<std::string, int> m_recordsByIp;
    std::unordered_set<std::string> m_claimedMacs; // by MacKey
};

} // namespace zeltra
