// The upgrade's job record: the progress lock its steps take, and the bar its upload moves against a
// loopback device.

#include "loopback_http_server.h"
#include "message_capture.h"
#include "recorded_progress.h"
#include "upgrade/job_exchange.h"
#include "upgrade/locker.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace zeltra {
namespace {

using namespace test;

TEST(CLocker, KeepsOutEveryOtherHolder) {
    CLocker locker;
    long counter = 0; // plain: only the lock guards it
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                CLockerHold hold(locker);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

class JobExchangeTest : public ::testing::Test {
protected:
    THttpConnect job(std::string_view label) {
        THttpConnect record;
        record.command = label;
        record.options.waitMs = 1;
        record.options.messages = m_messages.sink();
        return record;
    }

    MessageCapture m_messages;
};

// The head of an upload with a body of this size: the device reads the whole body before it answers.
std::string PostHead(std::size_t bodySize) {
    return "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
}

TEST_F(JobExchangeTest, UploadMovesTheBarBySixtyWhenTheLastPieceGoesOut) {
    LoopbackHttpServer server(Answer("OK"));
    const std::string body(10 * 1024 + 7, 'b');
    for (const auto& [multi, count, expected] : {std::tuple{0, 0, 60u}, {1, 3, 20u}, {1, 0, 60u}}) {
        RecordedProgress progress;
        THttpConnect record = job(kLabelPost);
        record.multi = multi;
        record.deviceCount = count;
        record.progress = &progress;
        EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), PostHead(body.size()), body), 1);
        EXPECT_EQ(progress.total, expected) << multi << " " << count;
    }
    RecordedProgress progress;
    THttpConnect check = job(kLabelBeforeUpgrade);
    check.progress = &progress;
    JobExchange(check, "127.0.0.1", server.port(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(progress.total, 0u); // only uploads move the bar while sending
}

} // namespace
} // namespace zeltra
