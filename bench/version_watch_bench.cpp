// Reading the version back from a fleet after an upgrade, with devices simulated on 127.0.0.1: each
// takes no connection while it reboots (its listen queue is full, so connects hang as they do to a
// silent address), then serves its new version. 200 devices: 50 never back, 150 back after 10 to 20 s.
// Prints the delay from each device's return to its verdict (median, max), the wall time and the
// verdicts that are wrong; then how long a cancel takes while every poller is held by a device that
// never answers. Exit 1 when a verdict is wrong or a target missed: every returned device's verdict within
// 10 s of its return, every verdict within 1 s of a cancel.
//   version_watch_bench [DEVICES NEVER_BACK]

#include "net/socket.h"
#include "upgrade/version_watch.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zeltra;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kBefore = "1.0.27";
constexpr const char* kAfter = "1.0.28";
constexpr double kReturnToVerdictTargetS = 10.0;
constexpr double kCancelTargetS = 1.0;

// A socket call failed: the bench cannot go on. Thrown rather than exiting here, so that the devices
// already made stop their threads first and what stdout holds is written.
[[noreturn]] void FailedCall(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

bool Readable(int socket, int timeoutMs) {
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1;
}

// One device: silent until its return (never, without one), then an HTTP server that answers every
// request with the new version and closes. mute: it takes connections but never answers.
class FakeDevice {
public:
    FakeDevice(std::optional<Clock::time_point> back, bool mute) : m_back(back), m_mute(mute) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            FailedCall("bind");
        }
        m_port = ntohs(address.sin_port);
        // A queue of one, filled at once: every later connect hangs until the device takes connections.
        if (::listen(m_listener, m_mute ? 128 : 0) != 0) {
            FailedCall("listen");
        }
        if (!m_mute) {
            m_plug = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(m_plug, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                FailedCall("connect");
            }
        }
        m_thread = std::thread([this] { run(); });
    }
    ~FakeDevice() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        if (m_plug >= 0)
            ::close(m_plug);
        for (const int held : m_held)
            ::close(held);
    }
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    std::string port() const { return std::to_string(m_port); }

private:
    void run() {
        if (m_mute) {
            while (!m_stop)
                if (Readable(m_listener, 20))
                    m_held.push_back(::accept(m_listener, nullptr, nullptr));
            return;
        }
        while (!m_stop && (!m_back || Clock::now() < *m_back))
            std::this_thread::sleep_for(20ms);
        if (m_stop)
            return;
        if (::listen(m_listener, 128) != 0) // back: a queue that takes every connect
            std::perror("listen");
        while (!m_stop) {
            if (!Readable(m_listener, 20))
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0)
                serve(client);
        }
    }

    static void serve(int client) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 1000)) {
            const auto count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(count));
        }
        if (!request.empty()) {
            const std::string answer =
                std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nroot.Properties.Firmware.Version=") +
                kAfter + "\r\n";
            if (::send(client, answer.data(), answer.size(), MSG_NOSIGNAL) < 0)
                std::perror("send");
        }
        ::close(client);
    }

    const std::optional<Clock::time_point> m_back;
    const bool m_mute;
    int m_listener = -1;
    int m_plug = -1;
    int m_port = 0;
    std::vector<int> m_held;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The fleet: delay from return to verdict, wall time, wrong verdicts. True when every verdict is right and
// came within the target.
bool Fleet(std::size_t count, std::size_t neverBack, std::chrono::seconds limit) {
    const Clock::time_point start = Clock::now();
    std::mt19937 random(25);
    std::uniform_int_distribution<int> backAfterMs(10000, 20000);
    std::vector<std::optional<Clock::time_point>> back(count);
    std::vector<std::unique_ptr<FakeDevice>> devices;
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= neverBack)
            back[i] = start + std::chrono::milliseconds(backAfterMs(random));
        devices.push_back(std::make_unique<FakeDevice>(back[i], false));
    }
    std::mutex mutex;
    std::vector<std::optional<std::pair<Clock::time_point, VersionVerdict>>> verdicts(count);
    VersionWatchPlan plan;
    plan.limit = limit;
    {
        VersionWatch watch(plan, [&](std::size_t device, const VersionVerdict& verdict) {
            const std::lock_guard lock(mutex);
            verdicts[device].emplace(Clock::now(), verdict);
        });
        for (std::size_t i = 0; i < count; ++i)
            watch.watch(i, {"127.0.0.1", devices[i]->port()}, kBefore);
        while (!watch.waitAll(100ms)) {
        }
    }
    const double wall = Seconds(Clock::now() - start);
    std::vector<double> delays;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [at, verdict] = *verdicts[i];
        const std::string expected = back[i] ? std::string("upgraded ") + kBefore + " -> " + kAfter
                                             : "not back after " + std::to_string(limit.count()) + " s";
        if (VerifyText(verdict) != expected) {
            ++wrong;
            std::printf("device %zu: \"%s\", expected \"%s\"\n", i, VerifyText(verdict).c_str(),
                        expected.c_str());
        }
        if (back[i])
            delays.push_back(Seconds(at - *back[i]));
    }
    std::sort(delays.begin(), delays.end());
    std::printf("%zu devices, %zu never back, limit %lld s: return to verdict median %.2f s, max %.2f s; "
                "wall %.1f s; %zu verdict(s) wrong\n",
                count, neverBack, static_cast<long long>(limit.count()), delays[delays.size() / 2],
                delays.back(), wall, wrong);
    return wrong == 0 && delays.back() <= kReturnToVerdictTargetS;
}

// A cancel while every poller waits on a device that never answers and the rest are silent. True when
// every verdict came within the target.
bool Cancel(std::size_t count) {
    std::vector<std::unique_ptr<FakeDevice>> devices;
    VersionWatchPlan plan;
    for (std::size_t i = 0; i < count; ++i)
        devices.push_back(std::make_unique<FakeDevice>(std::nullopt, i < plan.pollers));
    VersionWatch watch(plan, {});
    for (std::size_t i = 0; i < count; ++i)
        watch.watch(i, {"127.0.0.1", devices[i]->port()}, kBefore);
    std::this_thread::sleep_for(2s);
    const Clock::time_point cancelled = Clock::now();
    watch.cancel();
    while (!watch.waitAll(10ms)) {
    }
    const double took = Seconds(Clock::now() - cancelled);
    std::printf("cancel with %zu devices, %zu pollers held: every verdict in %.3f s\n", count, plan.pollers,
                took);
    return took <= kCancelTargetS;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 2 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const std::size_t neverBack = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
    RaiseOpenFileLimit();
    if (count == 0 || neverBack >= count) {
        std::fprintf(stderr, "usage: version_watch_bench [DEVICES NEVER_BACK]\n");
        return 2;
    }
    try {
        const bool fleetRight = Fleet(count, neverBack, 30s);
        const bool cancelRight = Cancel(count);
        return fleetRight && cancelRight ? 0 : 1;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
