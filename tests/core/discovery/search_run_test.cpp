// The search run's failures: each way that cannot ask the devices says why in its result and in the debug
// log, and lists nothing. None of these cases sends a packet.

#include "discovery/search_run.h"
#include "ip_literal.h"
#include "net/adapters.h"
#include "util/debug_log.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra {
namespace {

SearchPlan Plan(SearchWay way, std::string_view localAddress, std::string_view relayAddress = "0.0.0.0") {
    SearchPlan plan;
    plan.way = way;
    if (!localAddress.empty())
        plan.localAddress = Ip(localAddress);
    plan.relayAddress = *ReadRelayAddress(relayAddress, way);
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

// Where the relay's text enters: a relay that is no address never becomes a plan to ask anywhere, and the
// page's port stays as written for the notes that quote it.
TEST(ReadRelayAddress, APlainHostForTheDiscoveryWaysAndAPortOnlyForThePage) {
    const struct {
        const char* text;
        SearchWay way;
        const char* read; // nullptr: no relay address
    } cases[] = {
        {"10.1.2.3", SearchWay::TcpRelay, "10.1.2.3"},
        {"10.1.2.3", SearchWay::RelayPage, "10.1.2.3"},
        {"10.1.2.3:080", SearchWay::RelayPage, "10.1.2.3:080"},
        {"10.1.2.3:8080", SearchWay::UdpRelay, nullptr},
        {"relay.example", SearchWay::TcpRelay, nullptr},
        {"relay.example", SearchWay::RelayPage, nullptr},
        {"10.1.2", SearchWay::UdpRelay, nullptr},
        {"255.255.255.255", SearchWay::UdpRelay, nullptr},
        {"255.255.255.255", SearchWay::RelayPage, nullptr},
        {"10.1.2.3:0", SearchWay::RelayPage, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<RelayAddress> relay = ReadRelayAddress(c.text, c.way);
        ASSERT_EQ(relay.has_value(), c.read != nullptr) << c.text;
        if (relay) {
            EXPECT_EQ(relay->text(), c.read);
            EXPECT_EQ(relay->address, Ip("10.1.2.3"));
        }
    }
}

} // namespace
} // namespace zeltra
