// Reading the version back after an upgrade from loopback devices that reboot: back upgraded, back
// unchanged, still on the old version before going away, never back, and a wait cancelled; and, with
// polls answered in the device's place, which empty polls show a device away.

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

// Answers with the versions in turn, the last one for ever; an empty version hangs up without a word,
// as a device does while its server is not up yet.
RequestHandler Versions(const std::vector<std::string>& versions) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [versions, next](const std::string&) {
        const std::string& version = versions[std::min(next->fetch_add(1), versions.size() - 1)];
        return version.empty() ? ServerReply{""} : VersionAnswer(version);
    };
}

struct Verdicts {
    std::mutex mutex;
    std::map<std::size_t, VersionVerdict> byDevice;
};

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
    LoopbackHttpServer upgraded(Versions({"2.0"}));
    LoopbackHttpServer awayThenSame(Versions({"", "1.0"}));
    LoopbackHttpServer oldThenAwayThenNew(Versions({"1.0", "1.0", "", "2.0"}));
    LoopbackHttpServer neverAway(Versions({"1.0"}));
    LoopbackHttpServer unknownBefore(Versions({"2.0"}));
    Verdicts verdicts;
    {
        VersionWatch watch(ShortPlan(1500ms), [&](std::size_t device, const VersionVerdict& verdict) {
            const std::lock_guard lock(verdicts.mutex);
            verdicts.byDevice[device] = verdict;
        });
        watch.watch(0, {"127.0.0.1", upgraded.port()}, "1.0");
        watch.watch(1, {"127.0.0.1", awayThenSame.port()}, "1.0");
        watch.watch(2, {"127.0.0.1", oldThenAwayThenNew.port()}, "1.0");
        watch.watch(3, {"127.0.0.1", neverAway.port()}, "1.0");
        watch.watch(4, {"127.0.0.1", ClosedPort()}, "1.0");
        watch.watch(5, {"127.0.0.1", unknownBefore.port()}, std::nullopt);
        while (!watch.waitAll(100ms)) {
        }
    }
    const auto text = [&](std::size_t device) { return VerifyText(verdicts.byDevice.at(device)); };
    EXPECT_EQ(text(0), "upgraded 1.0 -> 2.0");
    EXPECT_EQ(text(1), "unchanged 1.0");
    // The old version before the device went away is not its answer after the reboot.
    EXPECT_EQ(text(2), "upgraded 1.0 -> 2.0");
    // Never away, still the old version when the time is up: it answered, nothing changed.
    EXPECT_EQ(text(3), "unchanged 1.0");
    EXPECT_EQ(text(4), "not back after 1 s");
    EXPECT_EQ(verdicts.byDevice.at(4).outcome, VerifyOutcome::NotBack);
    EXPECT_EQ(text(5), "upgraded unknown -> 2.0");
    EXPECT_GE(oldThenAwayThenNew.connectionCount(), 4);
}

// Gives the polls in turn, the last one for ever, each at once.
std::function<VersionPoll(const DeviceLogin&, const ExchangeOptions&)>
Polls(const std::vector<VersionPoll>& polls) {
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [polls, next](const DeviceLogin&, const ExchangeOptions&) {
        return polls[std::min(next->fetch_add(1), polls.size() - 1)];
    };
}

TEST(VersionWatch, OnlyEmptyPollsTheDeviceCausedShowItAway) {
    const VersionPoll old{"1.0", false};
    const VersionPoll refused{std::nullopt, false};
    const VersionPoll ranOut{std::nullopt, true};
    const VersionPoll upgraded{"2.0", false};
    const struct {
        const char* name;
        std::chrono::milliseconds limit;
        std::chrono::milliseconds pollBudget;
        std::vector<VersionPoll> polls;
        const char* verdict;
    } cases[] = {
        // Every poll's time is cut to the device's: running out says nothing, its last answer stands.
        {"never away, polls cut by its time", 200ms, 5s, {old, ranOut}, "unchanged 1.0"},
        {"refused while its time ends", 1s, 5s, {old, refused}, "not back after 1 s"},
        // Silent for a whole poll: away, so the old version again is its answer after the reboot.
        {"silent for a whole poll", 5s, 20ms, {old, ranOut, old, upgraded}, "unchanged 1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VersionWatchPlan plan = ShortPlan(c.limit);
        plan.pollPeriod = 5ms;
        plan.pollBudget = c.pollBudget;
        plan.poll = Polls(c.polls);
        std::optional<VersionVerdict> verdict;
        VersionWatch watch(plan, [&](std::size_t, const VersionVerdict& given) { verdict = given; });
        watch.watch(0, {"127.0.0.1", "1"}, "1.0");
        while (!watch.waitAll(100ms)) {
        }
        ASSERT_TRUE(verdict);
        EXPECT_EQ(VerifyText(*verdict), c.verdict);
    }
}

TEST(VersionWatch, CancelEndsTheWaitWithWhatIsKnown) {
    LoopbackHttpServer upgraded(Versions({"2.0"}));
    Verdicts verdicts;
    VersionWatch watch(ShortPlan(600s), [&](std::size_t device, const VersionVerdict& verdict) {
        const std::lock_guard lock(verdicts.mutex);
        verdicts.byDevice[device] = verdict;
    });
    watch.watch(0, {"127.0.0.1", upgraded.port()}, "1.0");
    watch.watch(1, {"127.0.0.1", ClosedPort()}, "1.0");
    const auto start = std::chrono::steady_clock::now();
    for (bool back = false; !back && std::chrono::steady_clock::now() - start < 10s;) {
        std::this_thread::sleep_for(10ms);
        const std::lock_guard lock(verdicts.mutex);
        back = verdicts.byDevice.contains(0);
    }
    watch.cancel();
    EXPECT_TRUE(watch.waitAll(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(VerifyText(verdicts.byDevice.at(0)), "upgraded 1.0 -> 2.0");
    EXPECT_EQ(verdicts.byDevice.at(1).outcome, VerifyOutcome::NotBack);
    // A device handed over after the cancel is not waited for.
    watch.watch(2, {"127.0.0.1", upgraded.port()}, "1.0");
    EXPECT_TRUE(watch.waitAll(0ms));
    EXPECT_EQ(verdicts.byDevice.at(2).outcome, VerifyOutcome::NotBack);
}

} // namespace
} // namespace zeltra
