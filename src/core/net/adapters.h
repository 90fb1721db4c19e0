#pragma once

#include <string>
#include <vector>

namespace zeltra {

// The local IPv4 addresses, in adapter order and, within an adapter, in the order the system lists
// them. No address is filtered out (loopback and link-local included).
struct AdapterAddressTable {
    static constexpr int kSlots = 128;
    static constexpr int kSlotSize = 64;
    char address[kSlots][kSlotSize] = {};
    int count = 0;
};

// Fills the table and writes the adapter descriptions to the debug log.
void GetAdapterAddresses(AdapterAddressTable& table);

// The table's addresses sorted as the local-address box sorts them (plain text order); the first
// one is the default search interface.
std::vector<std::string> SortedAdapterAddresses(const AdapterAddressTable& table);

} // namespace zeltra
