// The network profile of an adapter (Network List Manager) and Windows Firewall's rules for it
// (INetFwPolicy2), read through COM. Every call that fails leaves its part unknown: a firewall that
// could not be read is never taken to allow anything.

#include "net/adapters.h"
#include "net/receive_permission.h"
#include "net/socket.h" // Winsock first: the COM headers pull in windows.h

#include <iphlpapi.h>
#include <netfw.h>
#include <netlistmgr.h>
#include <objbase.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include <wchar.h>

namespace zeltra {

namespace {

// COM for the calling thread, released as it was taken. A thread already in another apartment keeps it
// and can still make these calls.
class ComScope final {
public:
    // Asks for the multithreaded apartment; the result is kept so the destructor calls
    // CoUninitialize only when this call succeeded, which includes S_FALSE for a thread already
    // initialised the same way.
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE counts as usable but, being a failure code, is never paired with
    // CoUninitialize.
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// One COM interface pointer, released once.
template <class Interface> class ComPtr final {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Any interface held is released before its slot is handed to a call that writes a new one, so
    // reusing a ComPtr does not leak the old reference.
    Interface** out() {
        reset();
        return &m_pointer;
    }
    Interface* operator->() const { return m_pointer; }
    Interface* get() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    void reset() {
        if (m_pointer != nullptr)
            m_pointer->Release();
        m_pointer = nullptr;
    }
    Interface* m_pointer = nullptr;
};

// A BSTR the callee allocated, freed once.
class OwnedBstr final {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(m_text); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    // The old string is freed and the slot cleared first, so a getter writing into it never
    // overwrites a string still owned.
    BSTR* out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    // SysStringLen gives the stored length, so the text is copied in full even with a NUL inside
    // it.
    std::wstring text() const { return m_text != nullptr ? std::wstring(m_text, SysStringLen(m_text)) : L""; }

private:
    BSTR m_text = nullptr;
};

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    // Every character outside ASCII becomes '?', which ParsePort rejects, so a port entry holding
    // one reads as no port.
    for (const wchar_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

// Whether a rule's list ("*" or entries joined by ",") is for any address.
bool AnyAddress(const std::wstring& addresses) {
    return addresses.empty() || addresses == L"*";
}

std::wstring ThisProgram() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length filling the whole buffer means the path was cut short, so the answer is empty,
    // which ReadVerdict turns into an unknown verdict.
    return length == 0 || length >= path.size() ? std::wstring() : std::wstring(path.data(), length);
}

// A rule's program with its environment variables (%ProgramFiles%) expanded.
std::wstring Expanded(const std::wstring& path) {
    std::vector<wchar_t> expanded(32768);
    const DWORD length =
        ExpandEnvironmentStringsW(path.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    // ExpandEnvironmentStringsW returns the size it needs, terminator included; on failure or when
    // that exceeds the buffer the path is kept unexpanded, so it compares as written.
    return length == 0 || length > expanded.size() ? path : std::wstring(expanded.data());
}

NetworkProfile ProfileOf(NLM_NETWORK_CATEGORY category) {
    switch (category) {
    case NLM_NETWORK_CATEGORY_PUBLIC:
        return NetworkProfile::Public;
    case NLM_NETWORK_CATEGORY_PRIVATE:
        return NetworkProfile::Private;
    case NLM_NETWORK_CATEGORY_DOMAIN_AUTHENTICATED:
        return NetworkProfile::Domain;
    }
    return NetworkProfile::Unknown;
}

NET_FW_PROFILE_TYPE2 FirewallProfileOf(NetworkProfile profile) {
    switch (profile) {
    case NetworkProfile::Public:
        return NET_FW_PROFILE2_PUBLIC;
    case NetworkProfile::Private:
        return NET_FW_PROFILE2_PRIVATE;
    case NetworkProfile::Domain:
        return NET_FW_PROFILE2_DOMAIN;
    case NetworkProfile::Unknown:
        break;
    }
    return NET_FW_PROFILE2_PUBLIC; // not asked: an unknown profile has no verdict
}

// The category of the network the interface (the system's index) is connected to.
NetworkProfile ReadProfile(unsigned interfaceIndex) {
    NET_LUID luid{};
    GUID adapter{};
    // The index is mapped to a LUID and then to the adapter's GUID, the identity a network
    // connection reports through GetAdapterId.
    if (ConvertInterfaceIndexToLuid(interfaceIndex, &luid) != NO_ERROR ||
        ConvertInterfaceLuidToGuid(&luid, &adapter) != NO_ERROR)
        return NetworkProfile::Unknown;
    ComPtr<INetworkListManager> manager;
    if (FAILED(CoCreateInstance(__uuidof(NetworkListManager), nullptr, CLSCTX_ALL,
                                __uuidof(INetworkListManager), reinterpret_cast<void**>(manager.out()))))
        return NetworkProfile::Unknown;
    ComPtr<IEnumNetworkConnections> connections;
    if (FAILED(manager->GetNetworkConnections(connections.out())) || !connections)
        return NetworkProfile::Unknown;
    for (;;) {
        ComPtr<INetworkConnection> connection;
        ULONG fetched = 0;
        // Next returns S_FALSE once the connections run out, so an adapter with no matching
        // connection ends here as unknown.
        if (connections->Next(1, connection.out(), &fetched) != S_OK || fetched != 1)
            return NetworkProfile::Unknown;
        GUID id{};
        // A connection whose id cannot be read is skipped like one on another adapter.
        if (FAILED(connection->GetAdapterId(&id)) || !IsEqualGUID(id, adapter))
            continue;
        ComPtr<INetwork> network;
        NLM_NETWORK_CATEGORY category{};
        if (FAILED(connection->GetNetwork(network.out())) || !network ||
            FAILED(network->GetCategory(&category)))
            return NetworkProfile::Unknown;
        // The first connection on the adapter decides; categories outside the three known ones map
        // to unknown.
        return ProfileOf(category);
    }
}

// What the verdict needs of one rule; false when the rule could not be read.
bool ReadRule(INetFwRule* rule, long profileMask, const std::wstring& program, FirewallRule& read) {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    NET_FW_RULE_DIRECTION direction{};
    NET_FW_ACTION action{};
    long profiles = 0;
    long protocol = 0;
    OwnedBstr application;
    OwnedBstr service;
    OwnedBstr ports;
    OwnedBstr localAddresses;
    OwnedBstr remoteAddresses;
    // Any getter that fails makes the whole rule unreadable; the caller then gives up on the
    // verdict rather than guess.
    if (FAILED(rule->get_Enabled(&enabled)) || FAILED(rule->get_Direction(&direction)) ||
        FAILED(rule->get_Action(&action)) || FAILED(rule->get_Profiles(&profiles)) ||
        FAILED(rule->get_Protocol(&protocol)) || FAILED(rule->get_ApplicationName(application.out())) ||
        FAILED(rule->get_ServiceName(service.out())) || FAILED(rule->get_LocalPorts(ports.out())) ||
        FAILED(rule->get_LocalAddresses(localAddresses.out())) ||
        FAILED(rule->get_RemoteAddresses(remoteAddresses.out())))
        return false;
    // 256 is the firewall API's value for any protocol, and 17 is UDP's protocol number.
    constexpr long kAnyProtocol = 256;
    constexpr long kUdp = 17;
    read.enabled = enabled != VARIANT_FALSE;
    read.inbound = direction == NET_FW_RULE_DIR_IN;
    read.allow = action == NET_FW_ACTION_ALLOW;
    // profileMask is the single bit of the adapter's profile, so a rule listing several profiles
    // matches when that bit is among them.
    read.forProfile = (profiles & profileMask) != 0;
    read.forUdp = protocol == kUdp || protocol == kAnyProtocol;
    const std::wstring ruleProgram = application.text();
    const std::wstring ruleService = service.text();
    // A rule for one service applies to that service's process alone.
    read.forProgram = (ruleService.empty() || ruleService == L"*") &&
                      (ruleProgram.empty() || _wcsicmp(Expanded(ruleProgram).c_str(), program.c_str()) == 0);
    // A rule with no local ports is read as applying to every port.
    read.localPorts = ports.text().empty() ? "*" : Narrow(ports.text());
    read.anyAddress = AnyAddress(localAddresses.text()) && AnyAddress(remoteAddresses.text());
    return true;
}

FirewallVerdict ReadVerdict(NetworkProfile profile, int port) {
    // With no profile there is nothing to ask the firewall about.
    if (profile == NetworkProfile::Unknown)
        return FirewallVerdict::Unknown;
    ComPtr<INetFwPolicy2> policy;
    if (FAILED(CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(INetFwPolicy2), reinterpret_cast<void**>(policy.out()))))
        return FirewallVerdict::Unknown;
    const NET_FW_PROFILE_TYPE2 type = FirewallProfileOf(profile);
    VARIANT_BOOL enabled = VARIANT_FALSE;
    VARIANT_BOOL blockAll = VARIANT_FALSE;
    NET_FW_ACTION inbound{};
    if (FAILED(policy->get_FirewallEnabled(type, &enabled)) ||
        FAILED(policy->get_BlockAllInboundTraffic(type, &blockAll)) ||
        FAILED(policy->get_DefaultInboundAction(type, &inbound)))
        return FirewallVerdict::Unknown;
    const FirewallProfileSettings settings{enabled != VARIANT_FALSE, blockAll != VARIANT_FALSE,
                                           inbound == NET_FW_ACTION_ALLOW};
    std::vector<FirewallRule> rules;
    // Rules are read only when they can change the answer: with the firewall off or blocking all
    // inbound traffic, JudgeFirewall decides from the settings alone and gets an empty list.
    if (settings.enabled && !settings.blockAllInbound) {
        const std::wstring program = ThisProgram();
        ComPtr<INetFwRules> all;
        ComPtr<IUnknown> enumerator;
        ComPtr<IEnumVARIANT> each;
        // Without this program's path no rule's program can be matched, so the verdict stays
        // unknown.
        if (program.empty() || FAILED(policy->get_Rules(all.out())) || !all ||
            FAILED(all->get__NewEnum(enumerator.out())) || !enumerator ||
            FAILED(enumerator->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(each.out()))))
            return FirewallVerdict::Unknown;
        for (;;) {
            VARIANT item;
            VariantInit(&item);
            ULONG fetched = 0;
            const HRESULT next = each->Next(1, &item, &fetched);
            // S_FALSE or nothing fetched marks the end of the rules.
            if (next == S_FALSE || fetched == 0)
                break;
            if (FAILED(next))
                return FirewallVerdict::Unknown;
            ComPtr<INetFwRule> rule;
            const bool isRule = item.vt == VT_DISPATCH && item.pdispVal != nullptr &&
                                SUCCEEDED(item.pdispVal->QueryInterface(
                                    __uuidof(INetFwRule), reinterpret_cast<void**>(rule.out())));
            // The item's own reference is released here; rule keeps the one QueryInterface added.
            VariantClear(&item);
            FirewallRule read;
            if (!isRule || !ReadRule(rule.get(), type, program, read))
                return FirewallVerdict::Unknown; // a rule not read might be the one that decides
            rules.push_back(read);
        }
    }
    return JudgeFirewall(settings, rules, port);
}

} // namespace

ReceivePermission ReceivePermissionOn(Ipv4Address local, int port) {
    ReceivePermission permission;
    // told is set before any query, so a failed COM start or an address FindLocalInterface finds
    // no adapter for still reports told, with profile and verdict unknown.
    permission.told = true;
    // Declared before any reads, the scope outlives every interface pointer, which ReadProfile and
    // ReadVerdict release before returning.
    const ComScope com;
    const std::optional<LocalInterface> adapter = FindLocalInterface(local.hostOrder());
    if (!com.usable() || !adapter)
        return permission;
    permission.profile = ReadProfile(adapter->index);
    permission.verdict = ReadVerdict(permission.profile, port);
    return permission;
}

} // namespace zeltra
