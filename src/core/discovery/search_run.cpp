#include "discovery/search_run.h"

#include "discovery/packet.h"
#include "discovery/relay_page.h"
#include "discovery/relay_tcp.h"
#include "discovery/transport.h"
#include "net/adapters.h"
#include "util/debug_log.h"

#include <optional>

namespace zeltra {

namespace {

// The two passes on the discovery socket of the local address: the broadcast search (flag 00), or the
// relay search (flag 02) sent to the relay device.
void RunUdpWay(const SearchPlan& plan, DeviceCollector& collector, const PassStarted& onPass,
               SearchResult& result) {
    if (plan.localAddress.empty()) {
        DebugLog("%s\n", kNoAdapterText); // never a search on loopback instead
        result.status = SearchStatus::NoAdapter;
        return;
    }
    SocketHandle raw = kInvalidSocket;
    std::optional<LocalInterface> chosen;
    if (DM_CreateUDPBroadcastSocket(kLocalPort, plan.localAddress.c_str(), &raw, &chosen) != 0) {
        DebugLog("DM_CreateUDPBroadcastSocket(%d) failed!\n", kDevicePort);
        result.status = SearchStatus::SocketFailed;
        return;
    }
    ScopedSocket socket(raw);
    SocketChannel channel(socket.get(), chosen);
    const bool relay = plan.way == SearchWay::UdpRelay;
    const RequestSender send = [&](const char* encoded) {
        return DM_SendUDP(kDevicePort, socket.get(), encoded, relay ? plan.relayAddress.c_str() : nullptr,
                          chosen ? &*chosen : nullptr);
    };
    const SearchOutcome outcome = RunSearchPasses(channel, send, relay ? kFlagRelaySearch : kFlagSearch,
                                                  WaitsFor(plan.delay), collector, onPass);
    result.firstPassCount = outcome.firstPassCount;
    result.secondPassCount = outcome.secondPassCount;
    result.storeFull = outcome.storeFull;
}

void RunTcpRelayWay(const SearchPlan& plan, DeviceCollector& collector, SearchResult& result) {
    const RelayTcpOutcome outcome = QueryRelayOverTcp(plan.relayAddress, collector);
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
    const RelayPageFetch fetch = FetchRelayPage(plan.relayAddress, RelayPagePath(plan.filter), lines);
    result.pageStatus = fetch.status;
    result.pageHttpStatus = fetch.httpStatus;
    if (!fetch.read) {
        result.relayError = fetch.connectError;
        result.status = fetch.status == HttpGetStatus::ConnectFailed ? SearchStatus::RelayUnreachable
                                                                     : SearchStatus::RelayPageRefused;
        return;
    }
    CleanHtml(lines);
    const ListingLimit limit = PhaseItem(lines, result.devices, result.rows);
    result.notDevices = limit.notDevices();
    result.beyondLimit = limit.overLimit();
}

} // namespace

SearchResult RunSearch(const SearchPlan& plan, const PassStarted& onPass) {
    SearchResult result;
    std::vector<GridRow>& rows = result.rows;
    DeviceCollector collector(result.devices, plan.filter,
                              [&rows](const tComUnitInfo& record) { rows.push_back(GridRowFor(record)); });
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
