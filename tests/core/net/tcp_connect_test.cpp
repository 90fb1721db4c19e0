// ConnectWithin against refusals and missing routes. Runs inside scripts/netns-run, where the client
// namespace has loopback and one /16 and no route anywhere else.

#include "net/tcp_connect.h"
#include "util/environment.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>

namespace zeltra {
namespace {

// A loopback port nothing listens on: bound, then closed.
int ClosedLoopbackPort() {
    ScopedSocket probe(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = MakeSocketAddress(0x7F000001, 0);
    EXPECT_EQ(bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

TEST(ConnectWithin, FailuresAreFailuresWithTheirReason) {
    if (EnvironmentText("ZELTRA_DEVNS").empty())
        GTEST_SKIP() << "needs the namespace of scripts/netns-run (no route to 192.168.0.0)";
    struct Case {
        const char* what;
        sockaddr_in address;
        int expectedError;
    };
    const Case cases[] = {
        {"refused port", MakeSocketAddress(0x7F000001, ClosedLoopbackPort()), ECONNREFUSED},
        // The first-run relay address: the system refuses the connect at once.
        {"no route", MakeSocketAddress(0xC0A80000, 6666), ENETUNREACH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        int error = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ConnectWithin(socket.get(), c.address, 5000, &error), -1);
        EXPECT_EQ(error, c.expectedError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for nothing";
    }
}

} // namespace
} // namespace zeltra
