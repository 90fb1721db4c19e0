// The search run's failures: each way that cannot ask the devices says why in its result and in the debug
// log, and lists nothing. None of these cases sends a packet.

#include "discovery/search_run.h"
#include "net/adapters.h"
#include "util/debug_log.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

SearchPlan Plan(SearchWay way, std::string localAddress, std::string relayAddress = {}) {
    SearchPlan plan;
    plan.way = way;
    plan.localAddress = std::move(localAddress);
    plan.relayAddress = std::move(relayAddress);
    plan.delay = DelayTime::Short;
    return plan;
}

TEST(SearchRun, AWayThatCannotAskTheDevicesSaysWhyAndListsNothing) {
    const struct {
        const char* name;
        SearchPlan plan;
        SearchStatus status;
        const char* logged;
    } cases[] = {
        {"broadcast without an adapter", Plan(SearchWay::Broadcast, ""), SearchStatus::NoAdapter,
         kNoAdapterText},
        {"UDP relay without an adapter", Plan(SearchWay::UdpRelay, "", "10.1.2.3"), SearchStatus::NoAdapter,
         kNoAdapterText},
        // TEST-NET-1: an address no adapter of this computer holds.
        {"socket on a foreign address", Plan(SearchWay::Broadcast, "192.0.2.1"), SearchStatus::SocketFailed,
         "DM_CreateUDPBroadcastSocket(6666) failed!"},
        {"relay that is no address", Plan(SearchWay::TcpRelay, "", "relay.example"),
         SearchStatus::RelayUnreachable, "CONNECT ERROR: [relay.example] is not an IPv4 address"},
        {"relay page that is no address", Plan(SearchWay::RelayPage, "", "relay.example"),
         SearchStatus::RelayUnreachable,
         "Not a relay page address: [http://relay.example/device.get?DeviceType=ALL]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        SetDebugLogSink([&log](std::string_view line) { log += line; });
        int passes = 0;
        const SearchResult result = RunSearch(c.plan, [&passes](int) { ++passes; });
        SetDebugLogSink(nullptr);

        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(passes, 0);
        EXPECT_TRUE(result.devices.empty());
        EXPECT_TRUE(result.shown.empty());
        EXPECT_EQ(result.relayError, 0);
    }
}

} // namespace
} // namespace zeltra
