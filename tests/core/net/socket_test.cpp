// The socket layer on loopback, on every platform the core is built for (Winsock included): connects
// that are refused or time out, and sends to a peer that has gone.

#include "loopback_listener.h"
#include "net/tcp_connect.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace zeltra {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
    return MakeSocketAddress(0x7F000001, port);
}

ScopedSocket TcpSocket() {
    return ScopedSocket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
}

class SocketLayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartSockets(), 0); }
};

TEST_F(SocketLayer, RefusedConnectFailsAtOnceWithItsReason) {
    const int port = std::stoi(test::ClosedPort());
    ScopedSocket socket = TcpSocket();
    int error = 0;
    const auto start = Clock::now();
    EXPECT_EQ(ConnectWithin(socket.get(), Loopback(port), 5000, &error), -1);
    // A refusal the wait missed would run the whole five seconds and end as a time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    EXPECT_NE(error, 0);
    EXPECT_NE(error, TimedOutError());
    EXPECT_FALSE(SocketErrorText(error).empty());
}

TEST_F(SocketLayer, ConnectToAListenerThatAnswersNoMoreTimesOut) {
    // A listener that accepts nothing: once its queue is full the system drops the next connect's SYN,
    // so a connect waits for an answer that does not come.
    test::LoopbackListener listener = test::ListenOnLoopback(0);
    std::vector<ScopedSocket> queued;
    constexpr int kMostAttempts = 16;
    int error = 0;
    int result = 0;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        ScopedSocket socket = TcpSocket();
        const auto start = Clock::now();
        result = ConnectWithin(socket.get(), Loopback(listener.port), 300, &error);
        if (result != 0) {
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250)) << "gave up before its time";
            break;
        }
        queued.push_back(std::move(socket));
    }
    ASSERT_EQ(result, -1) << "every connect was taken";
    EXPECT_EQ(error, TimedOutError()) << SocketErrorText(error);
}

TEST_F(SocketLayer, ConnectedSocketIsBlockingAndReadsWhatThePeerSent) {
    test::LoopbackListener listener = test::ListenOnLoopback(1);
    ScopedSocket client = TcpSocket();
    ASSERT_EQ(ConnectWithin(client.get(), Loopback(listener.port), 2000), 0);
    ScopedSocket peer(::accept(listener.socket.get(), nullptr, nullptr));
    ASSERT_TRUE(peer.valid());
    EXPECT_EQ(WaitReadable(client.get(), 50), 0) << "nothing was sent yet";
    ASSERT_EQ(::send(peer.get(), "ok", 2, kSendNoSignal), 2);
    ASSERT_EQ(WaitReadable(client.get(), 2000), 1);
    char received[2] = {};
    EXPECT_EQ(::recv(client.get(), received, sizeof received, 0), 2);
    EXPECT_EQ(std::string(received, 2), "ok");
}

TEST_F(SocketLayer, SendToAPeerThatClosedFailsWithoutEndingTheProgram) {
    test::LoopbackListener listener = test::ListenOnLoopback(1);
    ScopedSocket client = TcpSocket();
    ASSERT_EQ(ConnectWithin(client.get(), Loopback(listener.port), 2000), 0);
    ScopedSocket(::accept(listener.socket.get(), nullptr, nullptr)).reset();
    // The first send may still be taken; the peer's reset makes a later one fail. A raised SIGPIPE
    // would end this test program here.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int error = 0;
    while (Clock::now() < deadline) {
        if (::send(client.get(), "data", 4, kSendNoSignal) < 0) {
            error = LastSocketError();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(error, 0) << "sends to a closed peer kept succeeding";
    EXPECT_FALSE(SocketErrorText(error).empty());
}

} // namespace
} // namespace zeltra
