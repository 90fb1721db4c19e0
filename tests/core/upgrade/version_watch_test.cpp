// Reading the version back after an upgrade from loopback devices that reboot: back upgraded, back
// unchanged, still on the old version before going away, never back, answers that give no version, and a
// wait cancelled; and, with polls answered in the device's place, which empty polls show a device away.

#include "loopback_http_server.h"
#include "loopback_listener.h"
#include "upgrade/version_watch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace zeltra {
namespace {

using namespace test;
using namespace std::chrono_literals;

ServerReply VersionAnswer(const std::string& version) {
    return {"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=" + version + "\r\n"};
}

// A device that hangs up without a word, as one does while its server is not up yet.
const ServerReply kHangUp{""};

// Answers the requests with the replies in turn, the last one for ever; a knock (a connection closed
// without a request) takes none.
RequestHandler Replies(const std::vector<ServerReply>& replies) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [replies, next](const std::string& request) {
        return request.empty() ? kHangUp : replies[std::min(next->fetch_add(1), replies.size() - 1)];
    };
}

VersionWatchPlan ShortPlan(std::chrono::milliseconds limit) {
    VersionWatchPlan plan;
    plan.user = "Admin";
    plan.password = "8642";
    plan.limit = limit;
    plan.pollPeriod = 20ms;
    plan.options.waitMs = 20;
    return plan;
}

TEST(VersionWatch, EachDeviceGetsTheVerdictItsAnswersGive) {
    const ServerReply upgraded = VersionAnswer("2.0");
    const ServerReply old = VersionAnswer("1.0");
    const struct {
        const char* name;
        std::vector<ServerReply> replies;
        std::optional<std::string> before;
        const char* verdict;
    } cases[] = {
        {"back upgraded", {upgraded}, "1.0", "upgraded 1.0 -> 2.0"},
        {"away, then back unchanged", {kHangUp, old}, "1.0", "unchanged 1.0"},
        // The old version before the device went away is not its answer after the reboot.
        {"old version, away, then upgraded", {old, old, kHangUp, upgraded}, "1.0", "upgraded 1.0 -> 2.0"},
        // Never away, still the old version when the time is up: it answered, nothing changed.
        {"never away", {old}, "1.0", "unchanged 1.0"},
        // Nothing says the version it gives is not the one it had.
        {"version before unknown", {upgraded}, std::nullopt, "back 2.0 (version before unknown)"},
        {"answer cut mid-version",
         {{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=1.0", ServerReply::Mode::AnswerAndHold}},
         "1.0.27",
         "not back after 1 s"},
        {"shorter than its length",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nroot.Properties.Firmware.Version=2."}},
         "1.0",
         "not back after 1 s"},
        {"a second line after the version",
         {kHangUp, {"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=2.0\r\nUptime=1077\r\n"}},
         "1.0",
         "upgraded 1.0 -> 2.0"},
        // The chunks' framing is no part of the version: the line split over two chunks is one line.
        {"a version line split over two chunks",
         {kHangUp,
          {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
           "24\r\nroot.Properties.Firmware.Version=1.0\r\n5\r\n.27\r\n\r\n0\r\n\r\n"}},
         "1.0.27",
         "unchanged 1.0.27"},
        {"an error text",
         {{"HTTP/1.1 200 OK\r\n\r\n# Error: root.Properties.Firmware.Version not found\r\n"}},
         "1.0.27",
         "not back after 1 s"},
    };
    std::vector<std::unique_ptr<LoopbackHttpServer>> devices;
    for (const auto& c : cases)
        devices.push_back(std::make_unique<LoopbackHttpServer>(Replies(c.replies)));
    std::mutex mutex;
    std::map<std::size_t, VersionVerdict> verdicts;
    {
        VersionWatch watch(ShortPlan(1500ms), [&](std::size_t device, const VersionVerdict& verdict) {
            const std::lock_guard lock(mutex);
            verdicts[device] = verdict;
        });
        for (std::size_t i = 0; i < devices.size(); ++i)
            watch.watch(i, {"127.0.0.1", devices[i]->port()}, cases[i].before);
        watch.watch(devices.size(), {"127.0.0.1", ClosedPort()}, "1.0");
        while (!watch.waitAll(100ms)) {
        }
    }
    for (std::size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(VerifyText(verdicts.at(i)), cases[i].verdict) << cases[i].name;
    EXPECT_EQ(VerifyText(verdicts.at(devices.size())), "not back after 1 s");
    EXPECT_EQ(VerifyKey(verdicts.at(4).outcome), "back");
}

// Gives the polls in turn, the last one for ever, each at once.
std::function<VersionPoll(const DeviceLogin&, const ExchangeOptions&)>
Polls(const std::vector<VersionPoll>& polls) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [polls, next](const DeviceLogin&, const ExchangeOptions&) {
        return polls[std::min(next->fetch_add(1), polls.size() - 1)];
    };
}

TEST(VersionWatch, OnlyPollsTheDeviceDroppedShowItAway) {
    const VersionPoll old{"1.0", false};
    const VersionPoll away{std::nullopt, true};
    const VersionPoll slow{std::nullopt, false};
    const VersionPoll upgraded{"2.0", false};
    const struct {
        const char* name;
        std::vector<VersionPoll> polls;
        const char* verdict;
    } cases[] = {
        // It must still answer when the time is up: heard once right after the upload is not enough.
        {"heard once, silent since", {old, slow}, "not back after 1 s"},
        {"dropped us while its time ends", {old, away}, "not back after 1 s"},
        {"away, then the old version", {old, away, old}, "unchanged 1.0"},
        // Back with its old version is not yet its last word: some devices reboot twice.
        {"away, back old, then away into the new one",
         {old, away, old, away, upgraded},
         "upgraded 1.0 -> 2.0"},
        {"away, back old, then silent", {old, away, old, slow}, "not back after 1 s"},
        // A poll that only took long (a device writing its flash) does not make the old version its answer
        // after the reboot.
        {"one slow poll while flashing", {old, slow, old, upgraded}, "upgraded 1.0 -> 2.0"},
    };
    LoopbackHttpServer listening(Replies({kHangUp})); // the knocks find it; the polls are answered here
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VersionWatchPlan plan = ShortPlan(1s);
        plan.pollPeriod = 5ms;
        plan.poll = Polls(c.polls);
        std::optional<VersionVerdict> verdict;
        VersionWatch watch(plan, [&](std::size_t, const VersionVerdict& given) { verdict = given; });
        watch.watch(0, {"127.0.0.1", listening.port()}, "1.0");
        while (!watch.waitAll(100ms)) {
        }
        ASSERT_TRUE(verdict);
        EXPECT_EQ(VerifyText(*verdict), c.verdict);
    }
}

TEST(VersionWatch, CancelEndsTheWaitWithWhatIsKnown) {
    LoopbackHttpServer upgraded(Replies({VersionAnswer("2.0")}));
    std::mutex mutex;
    std::map<std::size_t, VersionVerdict> verdicts;
    VersionWatch watch(ShortPlan(600s), [&](std::size_t device, const VersionVerdict& verdict) {
        const std::lock_guard lock(mutex);
        verdicts[device] = verdict;
    });
    watch.watch(0, {"127.0.0.1", upgraded.port()}, "1.0");
    watch.watch(1, {"127.0.0.1", ClosedPort()}, "1.0");
    const auto start = std::chrono::steady_clock::now();
    for (bool back = false; !back && std::chrono::steady_clock::now() - start < 10s;) {
        std::this_thread::sleep_for(10ms);
        const std::lock_guard lock(mutex);
        back = verdicts.contains(0);
    }
    watch.cancel();
    EXPECT_TRUE(watch.waitAll(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(VerifyText(verdicts.at(0)), "upgraded 1.0 -> 2.0");
    EXPECT_EQ(verdicts.at(1).outcome, VerifyOutcome::NotBack);
    // A device handed over after the cancel is not waited for.
    watch.watch(2, {"127.0.0.1", upgraded.port()}, "1.0");
    EXPECT_TRUE(watch.waitAll(0ms));
    EXPECT_EQ(verdicts.at(2).outcome, VerifyOutcome::NotBack);
}

} // namespace
} // namespace zeltra
