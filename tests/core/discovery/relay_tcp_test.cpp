// The relay list over TCP against a tiny loopback server.

#include "discovery/relay_tcp.h"

#include "discovery/wire.h"
#include "net/socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace zeltra {
namespace {

// Accepts one connection on 127.0.0.1, reads the request, sends the reply and closes; stops by itself.
class OneShotServer final {
public:
    explicit OneShotServer(std::string reply) : m_reply(std::move(reply)) {
        m_listener.reset(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
        EXPECT_EQ(bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        listen(m_listener.get(), 1);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotServer() { m_thread.join(); }
    int port() const { return m_port; }
    const std::string& request() const { return m_request; }

private:
    void serve() {
        if (WaitReadable(m_listener.get(), 5000) != 1)
            return;
        ScopedSocket client(accept(m_listener.get(), nullptr, nullptr));
        char buffer[1024];
        if (WaitReadable(client.get(), 5000) == 1) {
            const auto n = recv(client.get(), buffer, sizeof buffer, 0);
            if (n > 0)
                m_request.assign(buffer, static_cast<std::size_t>(n));
        }
        send(client.get(), m_reply.data(), m_reply.size(), kSendNoSignal);
    }

    std::string m_reply;
    ScopedSocket m_listener;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

TEST(RelayTcp, TwoRecordsSeparatedByTheirNulsGiveTwoDevices) {
    std::string plain = "Brevane,01,A,NVR,n,10.9.0.1,80,255.0.0.0,g,d,00:00:00:00:00:01,x,y";
    plain += '\0';
    plain += "Brevane,01,B,DVR,n,10.9.0.2,80,255.0.0.0,g,d,00:00:00:00:00:02,x,y";
    // WireEncodeText adds the final NUL.
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    RelayTcpOutcome outcome;
    {
        OneShotServer server(WireEncodeText(plain));
        outcome = QueryRelayOverTcp("127.0.0.1", collector, server.port());
        EXPECT_EQ(WireDecodeText(server.request()), std::string("Brevane,02,????\0", 16));
    }
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(outcome.added, 2);
    EXPECT_NE(devices.find("10.9.0.2", "00:00:00:00:00:02"), nullptr);
}

TEST(RelayTcp, ReportsTruncationOnlyWhenBytesWereLeftUnread) {
    for (const int size : {kRelayReplyBufferSize, kRelayReplyBufferSize + 1}) {
        SCOPED_TRACE(size);
        DeviceList devices;
        DeviceCollector collector(devices, "ALL", {});
        RelayTcpOutcome outcome;
        {
            OneShotServer server(std::string(static_cast<std::size_t>(size), 'A'));
            outcome = QueryRelayOverTcp("127.0.0.1", collector, server.port());
        }
        EXPECT_EQ(outcome.receivedBytes, kRelayReplyBufferSize);
        EXPECT_EQ(outcome.truncated, size > kRelayReplyBufferSize);
    }
}

TEST(RelayTcp, RefusedConnectionAddsNothing) {
    // Bind a port, then close it, so nothing listens there.
    int port = 0;
    {
        ScopedSocket probe(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
        bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    const RelayTcpOutcome outcome = QueryRelayOverTcp("127.0.0.1", collector, port);
    EXPECT_FALSE(outcome.connected);
    EXPECT_EQ(outcome.connectError, ECONNREFUSED);
    EXPECT_TRUE(devices.empty());
}

} // namespace
} // namespace zeltra

namespace zeltra {
namespace {

TEST(RelayAddress, TextThatIsNoAddressIsNeverSentAnywhere) {
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    EXPECT_FALSE(QueryRelayOverTcp("relay.example", collector).connected);

    // Over UDP the fallback would be the limited broadcast: refused instead.
    ScopedSocket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in local = MakeSocketAddress(0x7F000001, 0);
    ASSERT_EQ(bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    EXPECT_EQ(DM_SendUDP(kDevicePort, socket.get(), "np2c/w==", "10.1.2.3x"), -1);
}

} // namespace
} // namespace zeltra
