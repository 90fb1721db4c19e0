#include "discovery/search_adapters.h"

#include "net/ipv4.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace zeltra {

namespace {

enum class AdapterRank { PrivateLan, Other, LinkLocal };

bool InBlock(std::uint32_t address, std::uint32_t block, int prefixLength) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - prefixLength);
    return (address & mask) == block;
}

AdapterRank RankOf(const std::string& text) {
    const std::optional<std::uint32_t> address = ParseUserIPv4(text);
    if (!address)
        return AdapterRank::Other;
    if (InBlock(*address, 0x0A000000u, 8) || InBlock(*address, 0xAC100000u, 12) ||
        InBlock(*address, 0xC0A80000u, 16))
        return AdapterRank::PrivateLan;
    if (InBlock(*address, 0xA9FE0000u, 16))
        return AdapterRank::LinkLocal;
    return AdapterRank::Other;
}

} // namespace

bool SubnetHolds(const SearchedAdapter& adapter, const char* address) {
    const std::optional<std::uint32_t> local = ParseUserIPv4(adapter.address);
    const std::optional<std::uint32_t> other = ParseIPv4(address); // read as the commands to it read it
    return adapter.mask != 0 && local && other && (*local & adapter.mask) == (*other & adapter.mask);
}

bool IsHomeAdapter(const std::vector<SearchedAdapter>& adapters, std::size_t index, const char* address) {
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

SearchAdapterChoice ChooseSearchAdapters(const std::vector<std::string>& addresses) {
    std::vector<std::string> unique;
    for (const std::string& address : addresses)
        if (std::find(unique.begin(), unique.end(), address) == unique.end())
            unique.push_back(address);
    SearchAdapterChoice choice;
    if (unique.size() <= static_cast<std::size_t>(kMaxSearchAdapters)) {
        choice.chosen = std::move(unique);
        return choice;
    }
    std::vector<std::string> ranked = unique;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const std::string& a, const std::string& b) { return RankOf(a) < RankOf(b); });
    ranked.resize(static_cast<std::size_t>(kMaxSearchAdapters));
    for (const std::string& address : unique) {
        const bool chosen = std::find(ranked.begin(), ranked.end(), address) != ranked.end();
        (chosen ? choice.chosen : choice.leftOut).push_back(address);
    }
    return choice;
}

} // namespace zeltra
