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
            if (std::sscanf(line, "%63s %x %x", name, &destination, &via) == 3 && interfaceName == name &&
                destination == 0 && via != 0) {
                in_addr address{};
                address.s_addr = via;
                char text[INET_ADDRSTRLEN];
                inet_ntop(AF_INET, &address, text, sizeof text);
                gateway = text;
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

std::vector<AdapterInfo> ListAdapters(bool& ok) {
    std::vector<AdapterInfo> adapters;
    ifaddrs* list = nullptr;
    ok = getifaddrs(&list) == 0;
    if (!ok)
        return adapters;
    auto adapterNamed = [&](const char* name) -> AdapterInfo& {
        for (auto& adapter : adapters)
            if (adapter.name == name)
                return adapter;
        AdapterInfo adapter;
        adapter.name = name;
        adapter.description = name;
        adapters.push_back(std::move(adapter));
        return adapters.back();
    };
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr)
            continue;
        // Loopback is not a network with devices on it, and an adapter that is down reaches none.
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        if (entry->ifa_addr->sa_family == AF_INET) {
            AdapterInfo& adapter = adapterNamed(entry->ifa_name);
            adapter.addresses.push_back({AddressText(entry->ifa_addr), AddressText(entry->ifa_netmask)});
        }
#ifdef __linux__
        else if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            AdapterInfo& adapter = adapterNamed(entry->ifa_name);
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
    // An interface without an IPv4 address cannot be searched from.
    std::erase_if(adapters, [](const AdapterInfo& adapter) { return adapter.addresses.empty(); });
    for (AdapterInfo& adapter : adapters)
        adapter.gateway = DefaultGateway(adapter.name);
    return adapters;
}

std::optional<LocalInterface> FindLocalInterface(std::uint32_t address) {
    std::optional<LocalInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) != address)
            continue;
        LocalInterface local;
        local.address = address;
        local.index = if_nametoindex(entry->ifa_name);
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
