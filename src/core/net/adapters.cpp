/*
 * Builds the fixed address table that searches pick their local address from, using the usable
 * adapters that ListAdapters returns, and writes each adapter's details to the debug log along the
 * way. The table keeps at most kSlots addresses, packed in adapter order and then in the system's
 * order within an adapter. SortedAdapterAddresses and DefaultLocalAddress read the table back in
 * plain text order, and AddressesWithoutLink asks separately for adapters that have an address but
 * no link.
 */
#include "net/adapters.h"

#include "net/adapter_list.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zeltra {

void GetAdapterAddresses(AdapterAddressTable& table) {
    // Reset first, so a failed listing leaves count 0 and no addresses from an earlier call.
    table = AdapterAddressTable{};
    bool ok = false;
    const std::vector<AdapterInfo> adapters = ListAdapters(ok);
    if (!ok) {
        DebugLog("GetAdaptersInfo NO_DATA\n");
        return;
    }
    DebugLog("GetAdaptersInfo SUCCESS\n");
    int cardNumber = 0;
    for (const AdapterInfo& adapter : adapters) {
        // Once the table is full, the remaining adapters are neither stored nor logged.
        if (table.count == AdapterAddressTable::kSlots)
            break;
        DebugLog("====================================\n");
        DebugLog("netCardNum[%d]\n", ++cardNumber);
        DebugLog("AdapterName[%s]\n", adapter.name.c_str());
        DebugLog("Description[%s]\n", adapter.description.c_str());
        if (!adapter.type.empty())
            DebugLog("Type[%s]\n", adapter.type.c_str());
        DebugLog("MAC[%02X-%02X-%02X-%02X-%02X-%02X]", adapter.mac[0], adapter.mac[1], adapter.mac[2],
                 adapter.mac[3], adapter.mac[4], adapter.mac[5]);
        // The DHCP server an address came from is not visible to us here.
        DebugLog("DhcpServer[%s]\n", "N/A");
        DebugLog("IpAddressList:\n");
        const std::string& gateway = adapter.gateway;
        int indexInAdapter = 0;
        for (const auto& address : adapter.addresses) {
            // Within an adapter too, filling the last slot stops the walk; the outer check then
            // ends it.
            if (table.count == AdapterAddressTable::kSlots)
                break;
            // table.count is the next free slot, so addresses are packed without gaps.
            CopyText(table.address[table.count], address.ip);
            DebugLog("IPnumPerNetCard[%d]\n", indexInAdapter++);
            DebugLog("IpAddress[%s]\n", address.ip.c_str());
            DebugLog("IpMask[%s]\n", address.mask.c_str());
            DebugLog("Gateway[%s]\n", gateway.c_str());
            DebugLog("NetCard_Addr[%d][%s]\n", table.count, address.ip.c_str());
            ++table.count;
        }
        DebugLog("====================================\n");
    }
}

std::vector<Ipv4Address> AddressesWithoutLink() {
    bool ok = false;
    std::vector<Ipv4Address> addresses;
    // ok is not checked: a failed listing gives an empty result, the same as having no linkless
    // adapters.
    for (const AdapterInfo& adapter : ListAdapters(ok, LinklessAdapter))
        for (const auto& address : adapter.addresses)
            if (const std::optional<Ipv4Address> parsed = Ipv4Address::FromDeviceText(address.ip))
                addresses.push_back(*parsed);
    return addresses;
}

std::vector<std::string> SortedAdapterAddresses(const AdapterAddressTable& table) {
    std::vector<std::string> sorted;
    sorted.reserve(static_cast<std::size_t>(table.count));
    for (int i = 0; i < table.count; ++i)
        sorted.emplace_back(FieldText(table.address[i]));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::optional<std::string> DefaultLocalAddress(const AdapterAddressTable& table) {
    const std::vector<std::string> sorted = SortedAdapterAddresses(table);
    if (sorted.empty())
        return std::nullopt;
    return sorted.front();
}

} // namespace zeltra
