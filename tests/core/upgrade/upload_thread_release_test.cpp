#include "gated_drivers.h"
#include "upgrade/upload_thread_release.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

namespace zeltra {
namespace {

using test::GatedDrivers;

// Long enough for threads that have been let go to end; returns as soon as they have.
constexpr std::chrono::milliseconds kEnoughToEnd{5000};
constexpr std::chrono::milliseconds kNoWait{0};

// A run of thousands of devices must not hold a thread per device: the thread is made at the release.
TEST(StartGatedThread, MakesItsThreadOnlyWhenReleased) {
    std::atomic<int> ran{0};
    {
        StartGatedThread never([&] { ++ran; });
        EXPECT_FALSE(never.started());
    }
    EXPECT_EQ(ran, 0); // destroyed at its gate: the function is skipped

    StartGatedThread thread([&] { ++ran; });
    EXPECT_FALSE(thread.started());
    EXPECT_FALSE(thread.waitEnded(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    thread.release();
    thread.release(); // a second release changes nothing
    EXPECT_TRUE(thread.started());
    ASSERT_TRUE(thread.waitEnded(std::chrono::steady_clock::now() + kEnoughToEnd));
    EXPECT_TRUE(thread.ended());
    EXPECT_EQ(ran, 1);
}

TEST(UploadThreadRelease, TenThreadsGoSevenThenThreeOnceTheSevenHaveEnded) {
    GatedDrivers drivers(10);
    UploadThreadRelease release;
    release.setMultiRun(drivers.list());

    EXPECT_FALSE(release.tick(kNoWait));
    ASSERT_TRUE(drivers.waitStarted(7));
    EXPECT_FALSE(release.tick(kNoWait)); // the seven still run: nothing new

    drivers.finish(0, 6);
    EXPECT_FALSE(release.tick(kNoWait)); // one of the seven still runs
    drivers.finish(6);
    EXPECT_FALSE(release.tick(kEnoughToEnd)); // finds all seven ended; the rest wait for the next tick
    EXPECT_EQ(drivers.started(), 7);

    EXPECT_FALSE(release.tick(kNoWait));
    ASSERT_TRUE(drivers.waitStarted(10));
    drivers.finish(7, 9);
    EXPECT_FALSE(release.tick(kEnoughToEnd / 100));
    drivers.finish(9);
    EXPECT_TRUE(release.tick(kEnoughToEnd)); // the first tick that finds all ten ended
    EXPECT_FALSE(release.hasRun());
    EXPECT_FALSE(release.tick(kNoWait)); // a finished run is not run again
}

TEST(UploadThreadRelease, ARunBeyondSixtyFourThreadsCompletesSevenAtATime) {
    constexpr int kThreads = 100;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<int> ran{0};
    std::vector<std::unique_ptr<StartGatedThread>> threads;
    threads.reserve(static_cast<std::size_t>(kThreads));
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::make_unique<StartGatedThread>([&] {
            const int now = running.fetch_add(1) + 1;
            int most = mostRunning.load();
            while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            running.fetch_sub(1);
            ran.fetch_add(1);
        }));
    }
    std::vector<StartGatedThread*> list;
    list.reserve(threads.size());
    for (const auto& thread : threads)
        list.push_back(thread.get());

    UploadThreadRelease release;
    release.setMultiRun(list);
    int ticks = 1;
    while (!release.tick(kEnoughToEnd))
        ++ticks;
    EXPECT_EQ(ticks, (kThreads + 6) / 7); // each tick finds its batch ended
    EXPECT_EQ(ran, kThreads);
    EXPECT_LE(mostRunning, 7);
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [](const auto& t) { return t->ended(); }));
}

TEST(UploadThreadRelease, ASingleRunEndsAtTheFirstTickAfterItsThreadEnded) {
    GatedDrivers drivers(1);
    UploadThreadRelease release;
    EXPECT_FALSE(release.tick(kNoWait)); // no run: nothing to do
    release.setSingleRun(drivers[0]);

    EXPECT_FALSE(release.tick(kNoWait));
    ASSERT_TRUE(drivers.waitStarted(1));
    EXPECT_FALSE(release.tick(kNoWait));
    drivers.finish(0);
    EXPECT_TRUE(release.tick(kEnoughToEnd));
    EXPECT_FALSE(release.hasRun());
}

} // namespace
} // namespace zeltra
