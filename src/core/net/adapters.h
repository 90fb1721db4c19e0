#pragma once

#include "net/ipv4.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeltra {

// What the system says of an adapter, as the usable-adapter rule reads it.
struct AdapterState {
    bool up = false;       // administratively up
    bool loopback = false; // the loopback adapter
    bool carrier = false;  // a link: a cable plugged in, a Wi-Fi association (Linux: running; Windows: the
                           // operational status is up)
    bool hasIPv4 = false;  // holds at least one IPv4 address
};

// Whether devices can be searched through the adapter: up, not loopback, with a carrier and an IPv4
// address. An unplugged port is up but reaches nothing, so it must not become the default.
constexpr bool UsableAdapter(const AdapterState& state) {
    return state.up && !state.loopback && state.carrier && state.hasIPv4;
}

// An adapter with an IPv4 address that a search cannot ask from for want of a link alone: down, or up
// without a carrier. An installer whose list stays empty wants to hear of it.
constexpr bool LinklessAdapter(const AdapterState& state) {
    return !state.loopback && state.hasIPv4 && !(state.up && state.carrier);
}

// The local IPv4 addresses of the usable adapters, in adapter order and, within an adapter, in the order
// the system lists them.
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

// The address a search uses when none is chosen: the lowest-sorting one; nothing when the table is empty.
std::optional<std::string> DefaultLocalAddress(const AdapterAddressTable& table);

// The IPv4 addresses of the linkless adapters (LinklessAdapter), in adapter order.
std::vector<Ipv4Address> AddressesWithoutLink();

// What a search says when no adapter is left to search from.
constexpr const char* kNoAdapterText = "no network adapter with an IPv4 address";

// The adapter that holds a local address: the interface a discovery socket sends broadcasts through and
// hears them on.
struct LocalInterface {
    std::uint32_t address = 0;   // host order
    unsigned index = 0;          // the system's interface index
    std::uint32_t broadcast = 0; // the subnet's broadcast address, host order; 0 when it has none
    std::uint32_t mask = 0;      // the subnet mask, host order; 0 when the system gives none
    bool link = true;            // as AdapterState::carrier tells it, false also for an adapter that is down
};

// The interface holding the address (host order), or nothing when no interface of this computer does.
std::optional<LocalInterface> FindLocalInterface(std::uint32_t address);

} // namespace zeltra
