/*
 * Tests ReplyOffsets, which gives each answer of a search a send delay from a spread window and a
 * jitter bound. It also tests PassTracker, which tells for each requester whether a request is the
 * first or second pass of a search. The random engines are seeded, so the offsets are the same on
 * every run.
 */
#include "devsim/discovery/reply_schedule.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zeltra::devsim;
using namespace std::chrono_literals;

TEST(ReplyOffsets, SpreadEvenlyOverTheWindowWithoutJitter) {
    const std::vector<DeviceAnswer> answers(4000);
    std::mt19937 random(1);
    // 4000 answers over a 100 ms window give a step of 100000 µs / 4000 = 25 µs. Answer 2000
    // therefore lands at 50 ms and the last at 3999 × 25 = 99975 µs, never at the window's end.
    const auto offsets = ReplyOffsets(answers, 100, 0, random);
    ASSERT_EQ(offsets.size(), 4000u);
    EXPECT_EQ(offsets.front(), 0us);
    EXPECT_EQ(offsets[1], 25us);
    EXPECT_EQ(offsets[2000], 50ms);
    EXPECT_EQ(offsets.back(), 99975us);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
}

TEST(ReplyOffsets, NoSpreadSendsAllAtOnce) {
    std::mt19937 random(1);
    // A zero window and zero default jitter leave every offset at zero.
    const auto offsets = ReplyOffsets(std::vector<DeviceAnswer>(5), 0, 0, random);
    EXPECT_TRUE(std::all_of(offsets.begin(), offsets.end(), [](auto o) { return o == 0us; }));
}

TEST(ReplyOffsets, JitterIsTheDevicesOwnOrTheDefaultAndStaysInRange) {
    std::vector<DeviceAnswer> answers(200);
    // Odd answers leave replyJitterMs unset and fall back to the default of 50 passed below.
    for (std::size_t i = 0; i < answers.size(); i += 2)
        answers[i].replyJitterMs = 0; // own value wins over the default
    std::mt19937 random(7);
    const auto offsets = ReplyOffsets(answers, 0, 50, random);
    bool someDelayed = false;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(offsets[i], 0us) << i;
        } else {
            // The default jitter bounds the delay at 50 ms, inclusive.
            EXPECT_LE(offsets[i], 50ms) << i;
            someDelayed = someDelayed || offsets[i] > 0us;
        }
    }
    // Requires that at least one fallback answer really is delayed, so returning all zeros would
    // fail.
    EXPECT_TRUE(someDelayed);
}

TEST(PassTracker, PairsTheTwoRequestsOfASearchPerRequester) {
    // 20 s is the longest gap after which a repeat request from the same requester still counts as
    // the second pass; 29 s later it does not.
    PassTracker tracker(20s);
    const PassTracker::Clock::time_point t0{};
    const std::uint64_t client = 1;
    const std::uint64_t other = 2;
    EXPECT_EQ(tracker.passOf(client, t0), 0);
    EXPECT_EQ(tracker.passOf(other, t0 + 1s), 0); // another requester starts its own search
    // Six seconds after this client's first request, well within 20 s, so this is pass 1.
    EXPECT_EQ(tracker.passOf(client, t0 + 6s), 1);
    EXPECT_EQ(tracker.passOf(client, t0 + 7s), 0); // the next search, even when quick
    EXPECT_EQ(tracker.passOf(client, t0 + 8s), 1);
    EXPECT_EQ(tracker.passOf(other, t0 + 30s), 0); // its first pass is too long ago
    EXPECT_EQ(tracker.passOf(other, t0 + 31s), 1);
}
