// Waits that a stop flag ends: they run in slices and fail at the first slice after the stop; a connect
// waits through them.

#include "http/stoppable_waits.h"
#include "loopback_listener.h"
#include "net/stream_io.h"
#include "net/tcp_connect.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace zeltra {
namespace {

TEST(StoppableWaits, SlicesUntilReadyTimeOutOrStop) {
    const struct {
        const char* name;
        int timeoutMs;
        int readyAtCall; // 0: never ready
        int stopAtCall;  // 0: never stopped
        int result;
        std::vector<int> slices;
    } cases[] = {
        {"runs out its time in slices", 120, 0, 0, 0, {50, 50, 20}},
        {"ready in the second slice", 500, 2, 0, 1, {50, 50}},
        {"stopped after the second slice", 500, 0, 2, -1, {50, 50}},
        {"stopped before it starts", 500, 0, -1, -1, {}},
        {"a short wait is one slice", 10, 0, 0, 0, {10}},
    };
    for (const auto& c : cases) {
        auto stop = std::make_shared<std::atomic<bool>>(c.stopAtCall < 0);
        std::vector<int> slices;
        ExchangeOptions options;
        options.waitReadable = [&](SocketHandle, int ms) {
            slices.push_back(ms);
            const int call = static_cast<int>(slices.size());
            if (call == c.stopAtCall)
                stop->store(true);
            return call == c.readyAtCall ? 1 : 0;
        };
        options.waitWritable = options.waitReadable;
        const ExchangeOptions stoppable = WithStoppableWaits(options, stop);
        EXPECT_EQ(stoppable.waitReadable(kInvalidSocket, c.timeoutMs), c.result) << c.name;
        EXPECT_EQ(slices, c.slices) << c.name;
        slices.clear();
        stop->store(c.stopAtCall < 0);
        EXPECT_EQ(stoppable.waitWritable(kInvalidSocket, c.timeoutMs), c.result) << c.name << " (writable)";
    }
}

TEST(StoppableWaits, AConnectToASilentAddressEndsAtTheStop) {
    using namespace std::chrono_literals;
    // A listen queue of one, filled: the next connect hangs as one to a silent address does.
    const test::LoopbackListener listener = test::ListenOnLoopback(0);
    const sockaddr_in address = MakeSocketAddress(0x7F000001, listener.port);
    const ScopedSocket plug(OpenTcpSocket());
    ASSERT_EQ(ConnectWithin(plug.get(), address, 1000), 0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const ExchangeOptions options = WithStoppableWaits({}, stop);
    std::thread stopper([stop] {
        std::this_thread::sleep_for(100ms);
        stop->store(true);
    });
    const ScopedSocket socket(OpenTcpSocket());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(options.connect(socket.get(), address, 60000, nullptr), -1);
    stopper.join();
    // Without the stop it would take the whole minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

} // namespace
} // namespace zeltra
