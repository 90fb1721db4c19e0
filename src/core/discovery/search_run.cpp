#include "discovery/search_run.h"

#include "discovery/adapter_channel.h"
#include "discovery/packet.h"
#include "discovery/relay_page.h"
#include "discovery/relay_tcp.h"
#include "discovery/transport.h"
#include "net/adapters.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <optional>

namespace zeltra {

namespace {

SearchAdapterChoice OneAdapter(std::optional<Ipv4Address> address) {
    if (!address)
        return {};
    return {{*address}, {}};
}

// The linkless adapters a search from `searched` leaves out; those it searched have their own hearing.
std::vector<Ipv4Address> LinklessNotSearched(const std::vector<Ipv4Address>& searched) {
    std::vector<Ipv4Address> linkless = AddressesWithoutLink();
    std::erase_if(linkless, [&searched](Ipv4Address address) {
        return std::find(searched.begin(), searched.end(), address) != searched.end();
    });
    return linkless;
}

// What each adapter of a broadcast search heard: the channel's counts, the search's, the listed devices
// heard on it from outside its subnet, and the system firewall's word on it.
std::vector<AdapterHearing> HearingOf(const AdapterChannel& channel, const SearchOutcome& outcome,
                                      const SearchResult& result) {
    std::vector<AdapterHearing> hearing = channel.hearing();
    for (std::size_t i = 0; i < hearing.size(); ++i) {
        hearing[i].examined = outcome.examined[i];
        hearing[i].deviceReplies = outcome.deviceReplies[i];
        hearing[i].permission = ReceivePermissionOn(hearing[i].adapter.address, kLocalPort);
    }
    for (const tComUnitInfo* record : result.shown) {
        const std::optional<Ipv4Address> heardOn = result.devices.heardOn(*record);
        for (AdapterHearing& adapter : hearing) {
            if (!heardOn || adapter.adapter.address != *heardOn)
                continue;
            if (OutsideSubnet(adapter.adapter, FieldText(record->ip)))
                ++adapter.outsideSubnet;
            break;
        }
    }
    return hearing;
}

// The two passes on the discovery sockets of the local addresses: the broadcast search (flag 00) from
// every adapter of the plan at once, or the relay search (flag 02) sent to the relay device.
void RunUdpWay(const SearchPlan& plan, DeviceCollector& collector, const PassStarted& onPass,
               SearchResult& result) {
    // The relay is asked from the one local address.
    const SearchAdapterChoice adapters =
        plan.way == SearchWay::Broadcast ? PlannedAdapters(plan) : OneAdapter(plan.localAddress);
    result.beyondAdapterLimit = adapters.leftOut;
    const bool relay = plan.way == SearchWay::UdpRelay;
    if (!relay)
        result.hearing.linkless = LinklessNotSearched(adapters.chosen);
    if (!adapters.leftOut.empty())
        DebugLog("Searching from %d of %d adapters\n", kMaxSearchAdapters,
                 static_cast<int>(adapters.chosen.size() + adapters.leftOut.size()));
    if (adapters.chosen.empty()) {
        DebugLog("%s\n", kNoAdapterText); // never a search on loopback instead
        result.status = SearchStatus::NoAdapter;
        return;
    }
    AdapterChannel channel;
    if (!channel.open(adapters.chosen, &result.notOpened)) {
        DebugLog("DM_CreateUDPBroadcastSocket(%d) failed!\n", kDevicePort);
        result.status = SearchStatus::SocketFailed;
        return;
    }
    // Relay rows came through the relay, not in on an adapter of this computer.
    if (!relay)
        result.searchedFrom = channel.opened();
    const RequestSender send = [&](const char* encoded) {
        return channel.send(encoded, relay ? std::optional(plan.relayAddress.address) : std::nullopt);
    };
    const SearchOutcome outcome =
        RunSearchPasses(channel, send, relay ? kFlagRelaySearch : kFlagSearch, WaitsFor(plan.delay),
                        collector, onPass, result.searchedFrom);
    result.firstPassCount = outcome.firstPassCount;
    result.secondPassCount = outcome.secondPassCount;
    result.storeFull = outcome.storeFull;
    if (!relay)
        result.hearing.adapters = HearingOf(channel, outcome, result);
}

void RunTcpRelayWay(const SearchPlan& plan, DeviceCollector& collector, SearchResult& result) {
    const RelayTcpOutcome outcome = QueryRelayOverTcp(plan.relayAddress.address, collector);
    if (!outcome.connected) {
        result.status = SearchStatus::RelayUnreachable;
        result.relayError = outcome.connectError;
    }
    result.relayReceivedBytes = outcome.receivedBytes;
    result.relayListTruncated = outcome.truncated;
}

// The page lists what the relay knows as it is: no duplicate test and no project filter on this way.
void RunRelayPageWay(const SearchPlan& plan, SearchResult& result) {
    std::vector<std::string> lines;
    const RelayPageFetch fetch = FetchRelayPage(plan.relayAddress.text(), RelayPagePath(plan.filter), lines);
    result.pageStatus = fetch.status;
    result.pageHttpStatus = fetch.httpStatus;
    if (!fetch.read) {
        result.relayError = fetch.connectError;
        result.status = fetch.status == HttpGetStatus::ConnectFailed ? SearchStatus::RelayUnreachable
                                                                     : SearchStatus::RelayPageRefused;
        return;
    }
    CleanHtml(lines);
    const ListingLimit limit = PhaseItem(lines, result.devices, result.shown);
    result.notDevices = limit.notDevices();
    result.beyondLimit = limit.overLimit();
}

} // namespace

std::optional<RelayAddress> ReadRelayAddress(std::string_view text, SearchWay way) {
    if (way != SearchWay::RelayPage) {
        const std::optional<Ipv4Address> address = Ipv4Address::FromUserText(text);
        if (!address || address->isLimitedBroadcast())
            return std::nullopt;
        return RelayAddress{*address, {}};
    }
    // Whatever the page's address takes after the host ends at the first ":" or "/".
    const std::optional<HttpUrl> page = ParseHttpUrl("http://" + std::string(text) + "/");
    if (!page)
        return std::nullopt;
    const std::size_t hostEnd = text.find_first_of(":/");
    return RelayAddress{page->host, std::string(text.substr(std::min(hostEnd, text.size())))};
}

SearchAdapterChoice PlannedAdapters(const SearchPlan& plan) {
    return plan.localAddresses.empty() ? OneAdapter(plan.localAddress)
                                       : ChooseSearchAdapters(plan.localAddresses);
}

SearchResult RunSearch(const SearchPlan& plan, const PassStarted& onPass) {
    SearchResult result;
    std::vector<const tComUnitInfo*>& shown = result.shown;
    DeviceCollector collector(result.devices, plan.filter,
                              [&shown](const tComUnitInfo& record) { shown.push_back(&record); });
    switch (plan.way) {
    case SearchWay::Broadcast:
    case SearchWay::UdpRelay:
        RunUdpWay(plan, collector, onPass, result);
        break;
    case SearchWay::TcpRelay:
        RunTcpRelayWay(plan, collector, result);
        break;
    case SearchWay::RelayPage:
        RunRelayPageWay(plan, result);
        return result;
    }
    collector.limit().logLeftOut("Search");
    result.notDevices = collector.limit().notDevices();
    result.beyondLimit = collector.limit().overLimit();
    return result;
}

} // namespace zeltra
