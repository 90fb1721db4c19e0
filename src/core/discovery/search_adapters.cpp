/*
 * Tests and ranks local adapter addresses for a search. Subnet tests compare the masked adapter
 * and device addresses, and a mask of 0 (unknown) makes every such test false. IsHomeAdapter
 * settles which adapter a device belongs to by the narrowest subnet holding it, with index order
 * breaking ties. ChooseSearchAdapters removes repeats and, past kMaxSearchAdapters, keeps the
 * best-ranked addresses by a stable sort while both lists keep the given order.
 */
#include "discovery/search_adapters.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace zeltra {

namespace {

// The order of these values is the choosing order, since the sort compares ranks with <.
enum class AdapterRank { PrivateLan, Other, LinkLocal };

bool InBlock(std::uint32_t address, std::uint32_t block, int prefixLength) {
    // The mask has the top prefixLength bits set; for 12 it is 0xFFF00000.
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefixLength);
    return (address & mask) == block;
}

AdapterRank RankOf(Ipv4Address address) {
    const std::uint32_t number = address.hostOrder();
    if (InBlock(number, 0x0A000000u, 8) || InBlock(number, 0xAC100000u, 12) ||
        InBlock(number, 0xC0A80000u, 16))
        return AdapterRank::PrivateLan;
    if (InBlock(number, 0xA9FE0000u, 16))
        return AdapterRank::LinkLocal;
    return AdapterRank::Other;
}

} // namespace

bool SubnetHolds(const SearchedAdapter& adapter, Ipv4Address address) {
    return adapter.mask != 0 &&
           (adapter.address.hostOrder() & adapter.mask) == (address.hostOrder() & adapter.mask);
}

bool OutsideSubnet(const SearchedAdapter& adapter, std::string_view deviceIp) {
    if (adapter.mask == 0)
        return false;
    const std::optional<Ipv4Address> device = Ipv4Address::FromDeviceText(deviceIp);
    return device && !SubnetHolds(adapter, *device);
}

std::string SubnetText(const SearchedAdapter& adapter) {
    if (adapter.mask == 0)
        return "";
    return Ipv4Address(adapter.address.hostOrder() & adapter.mask).text() + "/" +
           std::to_string(std::popcount(adapter.mask));
}

bool IsHomeAdapter(const std::vector<SearchedAdapter>& adapters, std::size_t index, Ipv4Address address) {
    const auto narrower = [](const SearchedAdapter& a, const SearchedAdapter& b) {
        return std::popcount(a.mask) > std::popcount(b.mask);
    };
    if (!SubnetHolds(adapters[index], address))
        return false;
    for (std::size_t other = 0; other < adapters.size(); ++other)
        if (other != index && SubnetHolds(adapters[other], address) &&
            (narrower(adapters[other], adapters[index]) ||
             (other < index && !narrower(adapters[index], adapters[other]))))
            return false;
    return true;
}

SearchAdapterChoice ChooseSearchAdapters(const std::vector<Ipv4Address>& addresses) {
    std::vector<Ipv4Address> unique;
    for (const Ipv4Address address : addresses)
        if (std::find(unique.begin(), unique.end(), address) == unique.end())
            unique.push_back(address);
    SearchAdapterChoice choice;
    // At or under the limit, every address is chosen in the given order and leftOut stays empty.
    if (unique.size() <= static_cast<std::size_t>(kMaxSearchAdapters)) {
        choice.chosen = std::move(unique);
        return choice;
    }
    std::vector<Ipv4Address> ranked = unique;
    // stable_sort keeps the given order among addresses of equal rank.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](Ipv4Address a, Ipv4Address b) { return RankOf(a) < RankOf(b); });
    ranked.resize(static_cast<std::size_t>(kMaxSearchAdapters));
    // Walking unique rather than ranked keeps both lists in the given order. Addresses are already
    // distinct, so the find decides each one alone.
    for (const Ipv4Address address : unique) {
        const bool chosen = std::find(ranked.begin(), ranked.end(), address) != ranked.end();
        (chosen ? choice.chosen : choice.leftOut).push_back(address);
    }
    return choice;
}

} // namespace zeltra
