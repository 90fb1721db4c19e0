// What a discovery socket on one adapter keeps: the rule, then a real socket on loopback.

#include "discovery/adapter_channel.h"
#include "discovery/transport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

TEST(KeepDatagram, TheChosenAddressAndBroadcastsOnItsInterfaceOnly) {
    const LocalInterface chosen{0xC0A8010A /* 192.168.1.10 */, 3, 0xC0A801FF /* 192.168.1.255 */};
    constexpr unsigned kLoopback = 1;
    constexpr unsigned kChosen = 3;
    constexpr unsigned kOther = 4;
    struct Case {
        const char* what;
        DatagramArrival arrival;
        bool kept;
    };
    const Case cases[] = {
        {"unicast to the chosen address", {true, 0xC0A8010A, 0xC0A8010A, kChosen}, true},
        {"unicast sent from this computer to itself", {true, 0xC0A8010A, 0xC0A8010A, kLoopback}, true},
        {"limited broadcast on the chosen interface", {true, 0xFFFFFFFF, 0xC0A8010A, kChosen}, true},
        {"subnet broadcast on the chosen interface", {true, 0xC0A801FF, 0xC0A8010A, kChosen}, true},
        {"limited broadcast on another adapter", {true, 0xFFFFFFFF, 0x0A4D0001, kOther}, false},
        {"unicast to another adapter's address", {true, 0x0A4D0001, 0x0A4D0001, kOther}, false},
        {"another subnet's broadcast", {true, 0x0A4DFFFF, 0x0A4D0001, kChosen}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepDatagram(chosen, c.arrival), c.kept) << c.what;
}

// Sends one datagram from an ordinary loopback socket.
void SendFromLoopback(std::uint32_t to, int port, const char* text) {
    ScopedSocket sender(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in destination = MakeSocketAddress(to, port);
    ASSERT_GT(sendto(sender.get(), text, static_cast<int>(std::strlen(text)), 0,
                     reinterpret_cast<const sockaddr*>(&destination), sizeof destination),
              0);
}

TEST(SocketChannel, DropsWhatIsMeantForAnotherLocalAddressLikeNoDatagram) {
    if (!ArrivalInfoSupported())
        GTEST_SKIP() << "this system does not tell where a datagram arrived; the socket binds to the address";
    SocketHandle raw = kInvalidSocket;
    std::optional<LocalInterface> chosen;
    ASSERT_EQ(DM_CreateUDPBroadcastSocket(0, Ipv4Address(0x7F000001u), &raw, &chosen), 0);
    ScopedSocket socket(raw);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->address, 0x7F000001u);
    const int port = LocalPort(socket.get());

    // 127.0.0.2 is local too, but not the address the search was opened for.
    SendFromLoopback(0x7F000002, port, "other");
    SendFromLoopback(0x7F000001, port, "mine");
    SocketChannel channel(socket.get(), chosen);
    std::uint8_t buffer[64] = {};
    ASSERT_EQ(channel.waitReadable(2000), 1);
    EXPECT_EQ(channel.receive(buffer, sizeof buffer), -1);
    ASSERT_EQ(channel.waitReadable(2000), 1);
    ASSERT_EQ(channel.receive(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 4), "mine");
}

TEST(DiscoverySocket, AnAddressThisComputerDoesNotHaveIsRefused) {
    SocketHandle raw = kInvalidSocket;
    std::optional<LocalInterface> chosen;
    EXPECT_EQ(DM_CreateUDPBroadcastSocket(0, Ipv4Address(0xC000024Du), &raw, &chosen), -1);
    EXPECT_EQ(raw, kInvalidSocket);
    EXPECT_FALSE(chosen.has_value());
}

TEST(AdapterChannel, AnAdapterThatCannotBeOpenedIsLeftOutAndNamedAndTheOthersOpen) {
    // The first and last addresses are gone (TEST-NET-1: no adapter holds them); loopback stays.
    constexpr Ipv4Address kGone(0xC000024Du);
    constexpr Ipv4Address kLoopback(0x7F000001u);
    constexpr Ipv4Address kAlsoGone(0xC000024Eu);
    AdapterChannel channel;
    std::vector<Ipv4Address> failed;
    ASSERT_TRUE(channel.open({kGone, kLoopback, kAlsoGone}, &failed));
    EXPECT_EQ(failed, (std::vector<Ipv4Address>{kGone, kAlsoGone}));
    ASSERT_EQ(channel.opened().size(), 1u);
    EXPECT_EQ(channel.opened().front().address, kLoopback);

    AdapterChannel none;
    failed.clear();
    EXPECT_FALSE(none.open({kGone}, &failed));
    EXPECT_EQ(failed, (std::vector<Ipv4Address>{kGone}));
}

} // namespace
} // namespace zeltra
