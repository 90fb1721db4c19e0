// The relay list over TCP against a tiny loopback server.

#include "discovery/relay_tcp.h"
#include "discovery/wire.h"
#include "loopback_listener.h"
#include "net/socket.h"
#include "one_shot_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace zeltra {
namespace {

using test::OneShotServer;

constexpr Ipv4Address kLoopback(0x7F000001u);

// The reply is two records separated by a NUL, sent as a single encoded text.
TEST(RelayTcp, TwoRecordsSeparatedByTheirNulsGiveTwoDevices) {
    std::string plain = "Brevane,01,A,NVR,n,10.9.0.1,80,255.0.0.0,g,d,00:00:00:00:00:01,x,y";
    plain += '\0';
    plain += "Brevane,01,B,DVR,n,10.9.0.2,80,255.0.0.0,g,d,00:00:00:00:00:02,x,y";
    // WireEncodeText adds the final NUL.
    DeviceList devices;
    // The "ALL" filter lets every project through, so both records are added.
    DeviceCollector collector(devices, "ALL", {});
    RelayTcpOutcome outcome;
    {
        OneShotServer server(WireEncodeText(plain));
        outcome = QueryRelayOverTcp(kLoopback, collector, server.port());
        // The request must be the relay search with the default vendor.
        EXPECT_EQ(WireDecodeText(server.request()), std::string("Brevane,02,????\0", 16));
    }
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(outcome.added, 2);
    // A device is looked up by its address and MAC.
    EXPECT_NE(devices.find("10.9.0.2", "00:00:00:00:00:02"), nullptr);
}

TEST(RelayTcp, ReportsTruncationOnlyWhenBytesWereLeftUnread) {
    // A reply exactly the size of the buffer is read whole and is not truncated. One byte more
    // still reads only the buffer's size but sets truncated. The bytes are no valid record; only
    // the counts are checked.
    for (const int size : {kRelayReplyBufferSize, kRelayReplyBufferSize + 1}) {
        SCOPED_TRACE(size);
        DeviceList devices;
        DeviceCollector collector(devices, "ALL", {});
        RelayTcpOutcome outcome;
        {
            OneShotServer server(std::string(static_cast<std::size_t>(size), 'A'));
            outcome = QueryRelayOverTcp(kLoopback, collector, server.port());
        }
        EXPECT_EQ(outcome.receivedBytes, kRelayReplyBufferSize);
        EXPECT_EQ(outcome.truncated, size > kRelayReplyBufferSize);
    }
}

TEST(RelayTcp, RefusedConnectionAddsNothing) {
    // ClosedPort gives a port with no listener, so the connection is refused.
    const int port = std::stoi(test::ClosedPort());
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    const RelayTcpOutcome outcome = QueryRelayOverTcp(kLoopback, collector, port);
    EXPECT_FALSE(outcome.connected);
#ifdef _WIN32
    EXPECT_EQ(outcome.connectError, WSAECONNREFUSED);
#else
    EXPECT_EQ(outcome.connectError, ECONNREFUSED);
#endif
    EXPECT_TRUE(devices.empty());
}

} // namespace
} // namespace zeltra
