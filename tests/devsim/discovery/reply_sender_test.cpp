/*
 * Tests ReplySender, which takes batches of outgoing datagrams with due times, sends each through
 * the given function once it is due, and drops what remains on stop. Recorder supplies that
 * function and lets the test wait until a number of datagrams have been sent. It guards its list
 * with a mutex and condition variable because sending can happen apart from the posting thread.
 */
#include "devsim/discovery/reply_sender.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

using namespace zeltra::devsim;
using namespace std::chrono_literals;

namespace {

// Records what the sender sends, in order.
class Recorder {
public:
    ReplySender::SendFunction function() {
        // Called by the sender for each datagram; appends the wire text and wakes any waiter.
        return [this](const OutgoingDatagram& datagram) {
            std::lock_guard lock(m_mutex);
            m_sent.push_back(datagram.wire);
            m_changed.notify_all();
        };
    }
    // What was sent once count datagrams arrived (or the generous limit passed).
    std::vector<std::string> waitFor(std::size_t count) {
        // The predicate is checked before waiting, so a count already reached, including 0,
        // returns at once.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_sent.size() >= count; });
        return m_sent;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_sent;
};

// Builds a datagram due at the given time with only its wire text set; the other two members are
// left empty.
OutgoingDatagram At(std::chrono::steady_clock::time_point due, const char* wire) {
    return {due, {}, wire, std::nullopt};
}

} // namespace

TEST(ReplySender, SendsInDueOrderAcrossPostsAndInPostingOrderWhenDueTogether) {
    Recorder recorder;
    ReplySender sender(recorder.function());
    const auto now = std::chrono::steady_clock::now();
    // Two datagrams share the 20 ms due time, so their posting order must be kept.
    ASSERT_TRUE(sender.post({At(now + 150ms, "late"), At(now + 20ms, "first"), At(now + 20ms, "second"),
                             At(now + 100ms, "middle")}));
    // Posted later but due earlier than what is waiting: must not queue behind it.
    ASSERT_TRUE(sender.post({At(now + 60ms, "inserted")}));
    // The expected order is by due time, 20, 20, 60, 100 and 150 ms, with the tie kept in posting
    // order.
    EXPECT_EQ(recorder.waitFor(5),
              (std::vector<std::string>{"first", "second", "inserted", "middle", "late"}));
}

TEST(ReplySender, StopDropsWhatIsStillPending) {
    Recorder recorder;
    ReplySender sender(recorder.function());
    // Due an hour away, so stop comes long before it.
    ASSERT_TRUE(sender.post({At(std::chrono::steady_clock::now() + 1h, "never")}));
    sender.stop();
    // waitFor(0) does not wait, so it reads what had been sent by the time stop returned.
    EXPECT_TRUE(recorder.waitFor(0).empty());
}

TEST(ReplySender, RefusesAPostBeyondItsBoundWhole) {
    Recorder recorder;
    ReplySender sender(recorder.function());
    const auto later = std::chrono::steady_clock::now() + 1h;
    // Fills the queue exactly to kMaxPending with datagrams an hour away, so none leave before the
    // next post.
    std::vector<OutgoingDatagram> many(ReplySender::kMaxPending, At(later, "x"));
    ASSERT_TRUE(sender.post(std::move(many)));
    // One more datagram exceeds the bound, and the whole post is refused with false.
    EXPECT_FALSE(sender.post({At(later, "one too many")}));
}
