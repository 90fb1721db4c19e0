// The adapter list on Windows: GetAdaptersAddresses (IP Helper).

#include "net/adapter_list.h"
#include "net/socket.h" // Winsock first: iphlpapi.h needs its types

#include <algorithm>
#include <cstring>
#include <iphlpapi.h>
#include <memory>

namespace zeltra {

namespace {

// The list can grow between the size query and the read: a bounded number of tries.
constexpr int kListAttempts = 3;
// On ERROR_BUFFER_OVERFLOW, GetAdaptersAddresses writes the size it needs into size, so the next
// attempt allocates that much.
constexpr ULONG kFirstBufferBytes = 16 * 1024;

// first points into bytes, so it is valid only as long as this table lives.
struct AdapterTable {
    std::unique_ptr<unsigned char[]> bytes;
    const IP_ADAPTER_ADDRESSES* first = nullptr;
};

bool ReadAdapterTable(AdapterTable& table) {
    ULONG size = kFirstBufferBytes;
    for (int attempt = 0; attempt < kListAttempts; ++attempt) {
        table.bytes = std::make_unique<unsigned char[]>(size);
        auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.bytes.get());
        // AF_INET returns only IPv4 addresses; gateways are filled in only because
        // GAA_FLAG_INCLUDE_GATEWAYS is passed.
        const ULONG result = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_INCLUDE_GATEWAYS, nullptr,
            list, &size);
        if (result == ERROR_SUCCESS) {
            table.first = list;
            return true;
        }
        // Having no adapters counts as success, with an empty list.
        if (result == ERROR_NO_DATA) {
            table.first = nullptr;
            return true;
        }
        // Any error other than a too-small buffer fails at once without retrying.
        if (result != ERROR_BUFFER_OVERFLOW)
            return false;
    }
    // Three overflows in a row mean the list kept growing; that is reported as failure.
    return false;
}

std::uint32_t HostOrder(const SOCKET_ADDRESS& address) {
    // The caller must have checked IsIPv4; the address is read as sockaddr_in without checking.
    return ntohl(reinterpret_cast<const sockaddr_in*>(address.lpSockaddr)->sin_addr.s_addr);
}

std::string AddressText(std::uint32_t hostOrder) {
    in_addr address{};
    address.s_addr = htonl(hostOrder);
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::uint32_t PrefixMask(unsigned length) {
    // Example: length 24 gives ~((1 << 8) - 1) = 0xFFFFFF00, which is 255.255.255.0. Lengths 0 and
    // 32 or more are handled separately because a shift by 32 is undefined.
    return length == 0 ? 0 : length >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - length)) - 1);
}

bool IsIPv4(const SOCKET_ADDRESS& address) {
    return address.lpSockaddr != nullptr && address.lpSockaddr->sa_family == AF_INET;
}

// The operational status is up only with a link; an adapter that is down reports no other status, so
// both of the rule's first questions read it.
AdapterState StateOf(const IP_ADAPTER_ADDRESSES& adapter) {
    AdapterState state;
    state.up = adapter.OperStatus == IfOperStatusUp;
    state.carrier = adapter.OperStatus == IfOperStatusUp;
    state.loopback = adapter.IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter.FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next)
        state.hasIPv4 = state.hasIPv4 || IsIPv4(unicast->Address);
    return state;
}

// Characters outside ASCII become '?', so non-English descriptions keep their length but lose
// their letters.
std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text)
        narrow.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return narrow;
}

const char* TypeName(IFTYPE type) {
    switch (type) {
    case IF_TYPE_ETHERNET_CSMACD:
        return "ETHERNET";
    case IF_TYPE_PPP:
        return "PPP";
    case IF_TYPE_SLIP:
        return "SLIP";
    case IF_TYPE_FDDI:
        return "FDDI";
    case IF_TYPE_ISO88025_TOKENRING:
        return "TOKENRING";
    default:
        return "OTHER";
    }
}

} // namespace

std::vector<AdapterInfo> ListAdapters(bool& ok, bool (*keep)(const AdapterState&)) {
    std::vector<AdapterInfo> adapters;
    AdapterTable table;
    ok = ReadAdapterTable(table);
    for (const IP_ADAPTER_ADDRESSES* entry = table.first; ok && entry != nullptr; entry = entry->Next) {
        // The filter runs on the state before anything is copied, so rejected adapters cost
        // nothing.
        if (!keep(StateOf(*entry)))
            continue;
        AdapterInfo adapter;
        adapter.name = entry->AdapterName != nullptr ? entry->AdapterName : "";
        adapter.description = Narrow(entry->Description);
        adapter.type = TypeName(entry->IfType);
        // At most six bytes are copied; a shorter physical address leaves the rest of the MAC
        // zero.
        std::memcpy(adapter.mac, entry->PhysicalAddress,
                    std::min<std::size_t>(6, entry->PhysicalAddressLength));
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = entry->FirstUnicastAddress; unicast != nullptr;
             unicast = unicast->Next) {
            if (IsIPv4(unicast->Address))
                adapter.addresses.push_back({AddressText(HostOrder(unicast->Address)),
                                             AddressText(PrefixMask(unicast->OnLinkPrefixLength))});
        }
        for (const IP_ADAPTER_GATEWAY_ADDRESS_LH* gateway = entry->FirstGatewayAddress; gateway != nullptr;
             gateway = gateway->Next) {
            if (IsIPv4(gateway->Address)) {
                adapter.gateway = AddressText(HostOrder(gateway->Address));
                break;
            }
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

std::optional<LocalInterface> FindLocalInterface(std::uint32_t address) {
    AdapterTable table;
    if (!ReadAdapterTable(table))
        return std::nullopt;
    // Unlike ListAdapters, this search applies no usability rule: any adapter, linked or not, can
    // hold the address.
    for (const IP_ADAPTER_ADDRESSES* entry = table.first; entry != nullptr; entry = entry->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = entry->FirstUnicastAddress; unicast != nullptr;
             unicast = unicast->Next) {
            if (!IsIPv4(unicast->Address) || HostOrder(unicast->Address) != address)
                continue;
            LocalInterface local;
            local.address = address;
            local.index = entry->IfIndex;
            // OperStatus stands for both up and carrier here, as in StateOf.
            local.link = entry->OperStatus == IfOperStatusUp;
            const std::uint32_t mask = PrefixMask(unicast->OnLinkPrefixLength);
            local.mask = mask;
            local.broadcast = mask == 0xFFFFFFFFu ? 0 : (address | ~mask);
            return local;
        }
    }
    return std::nullopt;
}

} // namespace zeltra
