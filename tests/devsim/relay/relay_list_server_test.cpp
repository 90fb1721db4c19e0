/*
 * Tests the simulator's relay list. EncodeRelayList's output, wire-decoded and read back by the
 * program's own collector, must hold exactly one NUL-terminated reply per answering device. A
 * RelayListServer on loopback must answer the program's TCP relay query with those same devices
 * and close any other request without sending a byte. The fixture opens the server and starts it
 * before each test, and the tests reach it through boundPort().
 */
#include "devsim/devices/device_generator.h"
#include "devsim/relay/relay_list_server.h"
#include "discovery/packet.h"
#include "discovery/relay_tcp.h"
#include "discovery/search.h"
#include "discovery/wire.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Four devices, the second silent.
std::vector<SimDevice> Devices() {
    std::vector<SimDevice> devices;
    devices.reserve(4);
    for (int i = 0; i < 4; ++i)
        devices.push_back(MakeGeneratedDevice(i, 0x0A4D0101u + static_cast<std::uint32_t>(i)));
    // Device 1 is silent, so every encoder leaves it out: the tests below expect devices 0, 2 and
    // 3, three in all.
    devices[1].silent = true;
    return devices;
}

} // namespace

TEST(RelayList, EncodesEachRecordWithItsOwnNulAndNothingMore) {
    const std::vector<SimDevice> devices = Devices();
    const std::string wire = EncodeRelayList(devices);
    // The buffer is sized to the encoded text, which the test takes as an upper bound; only the
    // length WireDecode returns is compared.
    std::vector<std::uint8_t> decoded(wire.size(), 0);
    const std::size_t length = WireDecode(decoded.data(), decoded.size(), wire, kNoDecodeLimit);

    std::string expected;
    for (int i : {0, 2, 3})
        expected += FormatDeviceReply(devices[static_cast<std::size_t>(i)].record) + '\0';
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.data()), length), expected);

    DeviceList found;
    DeviceCollector collector(found, "ALL", {});
    // The program's own parser must find the same three records in the decoded bytes.
    EXPECT_EQ(collector.ParserPlainPkg(decoded.data(), length), 3);
}

class RelayListServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // open must succeed before start; on failure, error carries the reason into the assertion
        // message.
        ASSERT_EQ(m_server.open(error), 0) << error;
        m_server.start();
    }

    SimDeviceSet m_devices{Devices()};
    // Port 0 leaves the choice of port to the system; tests read the chosen one back through
    // boundPort().
    RelayListServer m_server{m_devices, RelayListServerConfig{kLoopback, 0}};
};

TEST_F(RelayListServerTest, TheProgramsRelayQueryListsEveryAnsweringDevice) {
    DeviceList found;
    DeviceCollector collector(found, "ALL", {});
    const RelayTcpOutcome outcome =
        QueryRelayOverTcp(Ipv4Address(0x7F000001u), collector, m_server.boundPort());
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(outcome.added, 3);
    // An answering device is listed and the silent one is not.
    EXPECT_NE(found.find("10.77.1.4", "02:5A:45:00:00:04"), nullptr);
    EXPECT_EQ(found.find("10.77.1.2", "02:5A:45:00:00:02"), nullptr);
}

TEST_F(RelayListServerTest, OtherRequestsAreClosedWithoutAnAnswer) {
    ScopedSocket client(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in address = MakeSocketAddress(0x7F000001u, m_server.boundPort());
    ASSERT_EQ(connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A search packet rather than the relay query: the server must close the connection instead of
    // answering it.
    const std::string search = *BuildWirePacket(kFlagSearch, nullptr);
    ASSERT_EQ(send(client.get(), search.data(), search.size(), 0), static_cast<ssize_t>(search.size()));
    ASSERT_EQ(WaitReadable(client.get(), 5000), 1);
    char byte = 0;
    // WaitReadable bounds the wait at 5000 ms. recv returning 0 means the peer closed without
    // sending anything.
    EXPECT_EQ(recv(client.get(), &byte, 1, 0), 0);
}
