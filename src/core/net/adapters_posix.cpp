// The adapter list on POSIX systems: getifaddrs, and the default gateways from the kernel's routing table.

#include "net/adapter_list.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#ifdef __linux__
#include <linux/if_packet.h>
#endif

namespace zeltra {

namespace {

std::string AddressText(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET)
        return "0.0.0.0";
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
}

// The interface's default gateway from the kernel's routing table, or 0.0.0.0.
std::string DefaultGateway(const std::string& interfaceName) {
    std::string gateway = "0.0.0.0";
#ifdef __linux__
    if (FILE* routes = std::fopen("/proc/net/route", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, routes)) {
            char name[64];
            unsigned destination = 0;
            unsigned via = 0;
            // Only the first three columns are used: interface, destination and gateway, in hex. A
            // line that does not yield all three, such as the header, is skipped.
            if (std::sscanf(line, "%63s %x %x", name, &destination, &via) == 3 && interfaceName == name &&
                destination == 0 && via != 0) {
                in_addr address{};
                // The hex field is the address's raw in-memory value, so it goes into s_addr
                // without byte-order conversion.
                address.s_addr = via;
                char text[INET_ADDRSTRLEN];
                inet_ntop(AF_INET, &address, text, sizeof text);
                gateway = text;
                // The first matching default route wins, even if the interface has more than one.
                break;
            }
        }
        std::fclose(routes);
    }
#else
    (void)interfaceName;
#endif
    return gateway;
}

} // namespace

std::vector<AdapterInfo> ListAdapters(bool& ok, bool (*keep)(const AdapterState&)) {
    std::vector<AdapterInfo> adapters;
    // states[i] belongs to adapters[i]; adapterNamed appends to both together, which keeps them in
    // step.
    std::vector<AdapterState> states; // beside adapters, one for each
    ifaddrs* list = nullptr;
    ok = getifaddrs(&list) == 0;
    if (!ok)
        return adapters;
    // getifaddrs gives one entry per address or link-layer record, so entries that share an
    // interface name are merged into one adapter, in first-seen order.
    auto adapterNamed = [&](const char* name) -> std::size_t {
        for (std::size_t i = 0; i < adapters.size(); ++i)
            if (adapters[i].name == name)
                return i;
        AdapterInfo adapter;
        adapter.name = name;
        adapter.description = name;
        adapters.push_back(std::move(adapter));
        states.emplace_back();
        return adapters.size() - 1;
    };
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr)
            continue;
        const std::size_t index = adapterNamed(entry->ifa_name);
        AdapterInfo& adapter = adapters[index];
        AdapterState& state = states[index];
        // These are interface flags, so each entry of the same interface rewrites the same values.
        state.up = (entry->ifa_flags & IFF_UP) != 0;
        state.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // IFF_RUNNING serves as the carrier: an up port with no cable is not running.
        state.carrier = (entry->ifa_flags & IFF_RUNNING) != 0;
        if (entry->ifa_addr->sa_family == AF_INET) {
            state.hasIPv4 = true;
            adapter.addresses.push_back({AddressText(entry->ifa_addr), AddressText(entry->ifa_netmask)});
        }
#ifdef __linux__
        else if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // At most six bytes are copied; a shorter hardware address leaves the remaining MAC
            // bytes zero.
            std::memcpy(adapter.mac, link->sll_addr, std::min<std::size_t>(6, link->sll_halen));
            switch (link->sll_hatype) {
            case ARPHRD_ETHER:
                adapter.type = "ETHERNET";
                break;
            case ARPHRD_PPP:
                adapter.type = "PPP";
                break;
            case ARPHRD_SLIP:
                adapter.type = "SLIP";
                break;
            case ARPHRD_FDDI:
                adapter.type = "FDDI";
                break;
            case ARPHRD_IEEE802_TR:
                adapter.type = "TOKENRING";
                break;
            default:
                adapter.type = "OTHER";
                break;
            }
        }
#endif
    }
    freeifaddrs(list);
    std::vector<AdapterInfo> kept;
    // The filtering waits until every entry has been read, because hasIPv4 and the flags are only
    // complete for an interface after all of its entries are seen.
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        if (!keep(states[i]))
            continue;
        // The gateway is looked up only for kept adapters; each lookup reads the routing table
        // again.
        adapters[i].gateway = DefaultGateway(adapters[i].name);
        kept.push_back(std::move(adapters[i]));
    }
    return kept;
}

std::optional<LocalInterface> FindLocalInterface(std::uint32_t address) {
    std::optional<LocalInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    // The walk stops at the first IPv4 entry that holds the address.
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) != address)
            continue;
        LocalInterface local;
        local.address = address;
        local.index = if_nametoindex(entry->ifa_name);
        // A link needs both up and running, so an adapter that is down reads as linkless.
        local.link = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET)
            local.mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        // Without IFF_BROADCAST or an IPv4 broadcast address, broadcast stays 0.
        if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr != nullptr &&
            entry->ifa_broadaddr->sa_family == AF_INET)
            local.broadcast =
                ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr);
        found = local;
    }
    freeifaddrs(list);
    return found;
}

} // namespace zeltra
