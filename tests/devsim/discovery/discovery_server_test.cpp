// The discovery server on the loopback interface, queried with the program's own search and command code.

#include "devsim/devices/device_generator.h"
#include "devsim/discovery/discovery_server.h"
#include "discovery/packet.h"
#include "discovery/search.h"
#include "discovery/transport.h"
#include "util/fixed_text.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

// Everything runs on loopback, so no real network interface is involved.
constexpr const char* kLoopback = "127.0.0.1";
// These are the waits handed to RunSearchPasses; every search in these tests shares them.
constexpr DelayWaits kWaits{2000, 500};

std::vector<SimDevice> Devices(int count) {
    std::vector<SimDevice> devices;
    devices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        devices.push_back(MakeGeneratedDevice(i, 0x0A4D0101u + static_cast<std::uint32_t>(i)));
    return devices;
}

class DiscoveryServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which is read back through boundPort; spreadMs is
    // passed through to spread the replies over time.
    void startServer(std::vector<SimDevice> devices, int spreadMs = 0) {
        // The server is built on *m_devices. Members are destroyed in reverse order of
        // declaration, so m_server goes before the set it was given.
        m_devices = std::make_unique<SimDeviceSet>(std::move(devices));
        m_server =
            std::make_unique<DiscoveryServer>(*m_devices, DiscoveryServerConfig{kLoopback, 0, spreadMs, 0});
        std::string error;
        // open must succeed before start. An ASSERT failure inside this void helper returns only
        // from the helper, so the calling test goes on and fails later.
        ASSERT_EQ(m_server->open(error), 0) << error;
        m_server->start();
        SocketHandle raw = kInvalidSocket;
        // The client is a UDP socket made by the program's own transport code, then handed to
        // ScopedSocket so it closes with the fixture.
        ASSERT_EQ(DM_CreateUDPBroadcastSocket(0, Ipv4Address(0x7F000001u), &raw), 0);
        m_client.reset(raw);
    }

    // Sends an already encoded request to the server's bound port; the result is 0 on success, as
    // the tests check.
    int sendToServer(const char* encoded) {
        return DM_SendUDP(m_server->boundPort(), m_client.get(), encoded, Ipv4Address(0x7F000001u));
    }

    // Runs both search passes with the given request flag and gathers records into m_found, a
    // fixture member shared by later calls in the same test.
    SearchOutcome search(int flag) {
        DeviceCollector collector(m_found, "ALL", {});
        SocketChannel channel(m_client.get());
        return RunSearchPasses(
            channel, [this](const char* encoded) { return sendToServer(encoded); }, flag, kWaits, collector);
    }

    std::unique_ptr<SimDeviceSet> m_devices;
    std::unique_ptr<DiscoveryServer> m_server;
    ScopedSocket m_client;
    DeviceList m_found;
};

} // namespace

// With five devices, one silent and one answering only the first pass, the passes see 4 and 3
// answers and 4 distinct records are added.
TEST_F(DiscoveryServerTest, SearchGetsOneRecordPerDeviceInEachPass) {
    std::vector<SimDevice> devices = Devices(5);
    devices[1].silent = true;
    devices[2].answerBothPasses = false;
    startServer(std::move(devices));
    ASSERT_EQ(sendToServer("not a request !!"), 0); // ignored, and the server keeps serving

    const SearchOutcome outcome = search(kFlagSearch);
    EXPECT_EQ(outcome.firstPassCount, 4);
    EXPECT_EQ(outcome.secondPassCount, 3);
    EXPECT_EQ(outcome.added, 4);
    const tComUnitInfo* first = m_found.find("10.77.1.1", "02:5A:45:00:00:01");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->proj, "MegaPixelCamera");
    EXPECT_STREQ(first->idpw, "1");
    EXPECT_EQ(m_found.find("10.77.1.2", "02:5A:45:00:00:02"), nullptr); // silent
}

// 200 devices with replies spread over 300 ms: both passes must still receive all 200, so
// spreading delays replies without losing any.
TEST_F(DiscoveryServerTest, RelaySearchIsAnsweredAlikeAndSpreadLosesNothing) {
    startServer(Devices(200), 300);
    const SearchOutcome outcome = search(kFlagRelaySearch);
    EXPECT_EQ(outcome.firstPassCount, 200);
    EXPECT_EQ(outcome.secondPassCount, 200);
    EXPECT_EQ(outcome.added, 200);
}

TEST_F(DiscoveryServerTest, SetNetworkIsAnsweredToTheRequesterAndChangesWhatSearchesFind) {
    startServer(Devices(3));
    // The command starts from device 1's current record, so its MAC selects that device; idpw here
    // carries the user and password joined by a colon.
    tComUnitInfo command = m_devices->snapshot()[1].record;
    CopyText(command.ip, "10.77.5.5");
    CopyText(command.note, "static");
    CopyText(command.idpw, "Admin:8642");
    // The built packet is checked before it is sent as its C string.
    const auto packet = BuildWirePacket(kFlagSetNetwork, &command);
    ASSERT_TRUE(packet);
    ASSERT_EQ(sendToServer(packet->c_str()), 0);

    std::vector<std::string> replies;
    SocketChannel channel(m_client.get());
    // Each decoded datagram arrives with its length; strnlen stops at the first NUL within that
    // length, so padding after the text is left out.
    ReceiveCommandReplies(channel, [&](const std::uint8_t* decoded, std::size_t length) {
        replies.emplace_back(reinterpret_cast<const char*>(decoded),
                             strnlen(reinterpret_cast<const char*>(decoded), length));
        return true;
    });
    // Exactly one reply, the device's new record, comes back to the requesting socket.
    ASSERT_EQ(replies.size(), 1u);
    tComUnitInfo reply{};
    ASSERT_EQ(DM_ParsePacket(replies[0].c_str(), &reply), kFlagDeviceInfo) << replies[0];
    EXPECT_STREQ(reply.ip, "10.77.5.5");

    // A later search must find the device at its new address under the same MAC, and no longer at
    // the old 10.77.1.2.
    search(kFlagSearch);
    EXPECT_NE(m_found.find("10.77.5.5", command.mac), nullptr);
    EXPECT_EQ(m_found.find("10.77.1.2", command.mac), nullptr);
}

// A second server on the port already bound must fail open with -1 and name the address and port
// in its error.
TEST_F(DiscoveryServerTest, SecondServerOnTheSamePortFailsToOpenWithAMessage) {
    startServer(Devices(1));
    SimDeviceSet devices(Devices(1));
    DiscoveryServer second(devices, DiscoveryServerConfig{kLoopback, m_server->boundPort(), 0, 0});
    std::string error;
    EXPECT_EQ(second.open(error), -1);
    EXPECT_NE(error.find("cannot bind UDP 127.0.0.1:" + std::to_string(m_server->boundPort())),
              std::string::npos)
        << error;
}
