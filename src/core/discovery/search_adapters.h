#pragma once

// Which local adapters a search asks from. A computer with many adapters (VPN tunnels, virtual
// switches, link-local leftovers) must not push its real LANs out of the search: beyond the limit the
// adapters on a private LAN come first, and the ones left out are named, never dropped in silence.

#include "net/ipv4.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// A search asks from at most this many adapters at once (memory and sockets per search stay bounded).
constexpr int kMaxSearchAdapters = 16;

// An adapter a broadcast search asked from.
struct SearchedAdapter {
    Ipv4Address address;
    std::uint32_t mask = 0; // its subnet mask, host order; 0 when the system tells none
};

// Whether the adapter's subnet holds the address; never when the mask is unknown.
bool SubnetHolds(const SearchedAdapter& adapter, Ipv4Address address);

// Whether a device's address (its record's text) lies outside the adapter's subnet, so that it answers
// broadcasts there but cannot be reached until re-addressed; never when the mask is unknown or the text is
// no address.
bool OutsideSubnet(const SearchedAdapter& adapter, std::string_view deviceIp);

// The adapter's subnet as "network/prefix length", as in "192.168.1.0/24"; "" when the mask is unknown.
std::string SubnetText(const SearchedAdapter& adapter);

// Whether the address belongs to the adapter at index: its subnet holds it and no other adapter's narrower
// subnet does (the system sends to it from the narrowest); the first of equal subnets.
bool IsHomeAdapter(const std::vector<SearchedAdapter>& adapters, std::size_t index, Ipv4Address address);

struct SearchAdapterChoice {
    std::vector<Ipv4Address> chosen;  // in the order given
    std::vector<Ipv4Address> leftOut; // beyond kMaxSearchAdapters, in the order given
};

// Each address once. When there are more than kMaxSearchAdapters, private LAN addresses (10/8,
// 172.16/12, 192.168/16) are chosen first, then any other, and link-local ones (169.254/16: an adapter no
// DHCP server answered) last; within a rank the given order holds.
SearchAdapterChoice ChooseSearchAdapters(const std::vector<Ipv4Address>& addresses);

} // namespace zeltra
