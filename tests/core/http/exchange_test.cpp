// The three exchanges against a loopback device: what goes on the wire, how long each waits for a silent
// device, and how the answer is kept and judged.

#include "http/answer_keeper.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "log_capture.h"
#include "loopback_http_server.h"
#include "loopback_listener.h"
#include "message_capture.h"
#include "net/tcp_connect.h"
#include "recorded_progress.h"
#include "upgrade/job_exchange.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using namespace test;
using Mode = ServerReply::Mode;

// Short waits, counted when they end empty, and the boxes the exchange raises.
class ExchangeTest : public ::testing::Test {
protected:
    ExchangeOptions options(int waitMs = 20) {
        ExchangeOptions result;
        result.waitMs = waitMs;
        result.messages = m_messages.sink();
        result.waitReadable = [this](SocketHandle socket, int ms) {
            const int ready = WaitReadable(socket, ms);
            m_emptyReads += ready == 1 ? 0 : 1;
            return ready;
        };
        result.waitWritable = [this](SocketHandle socket, int ms) {
            const int ready = WaitWritable(socket, ms);
            m_emptyWritesInARow = ready == 1 ? 0 : m_emptyWritesInARow + 1;
            return ready;
        };
        return result;
    }

    THttpConnect job(std::string_view label, int waitMs = 1) {
        THttpConnect record;
        record.command = label;
        record.options = options(waitMs);
        return record;
    }

    std::atomic<int> m_emptyReads{0};
    std::atomic<int> m_emptyWritesInARow{0}; // since the socket was last writable
    MessageCapture m_messages;
    LogCapture m_log;
};

const std::string kRequest = RestartRequest("127.0.0.1", BasicCredential("Admin", "8642"));

// The head of an upload with a body of this size: the device reads the body its head announces, so it
// never closes on unread bytes (which would reset the connection).
std::string PostHead(std::size_t bodySize) {
    return "POST / HTTP/1.1\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
}

TEST_F(ExchangeTest, CommandSendsTheRequestAsItIsAndKeepsTheAnswer) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\nrestarting"));
    ExchangeRecord record;
    EXPECT_EQ(CommandExchange(record, "127.0.0.1", server.port(), kRequest, options()), 1);
    EXPECT_EQ(record.result, 1);
    EXPECT_EQ(record.response, "HTTP/1.1 200 OK\r\n\r\nrestarting");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], kRequest);
    EXPECT_NE(server.requests()[0].find("\r\nAuthorization: Basic QWRtaW46ODY0Mg==\r\n\r\n"),
              std::string::npos);
}

TEST_F(ExchangeTest, LongRequestsArriveWholeAcrossPieces) {
    LoopbackHttpServer server(Answer("OK"));
    THttpConnect record = job(kLabelPost);
    std::string body(5000, 'b');
    body[1023] = 'X';
    body[4999] = 'Z';
    const std::string header = UploadRequest(UploadForm::Web, "127.0.0.1", "x", "f", body.size());
    EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), header, body), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], header + body);
}

TEST_F(ExchangeTest, SilentDeviceEndsEachExchangeAtItsWaitLimit) {
    LoopbackHttpServer server(Answer("", Mode::Silent));
    {
        ExchangeRecord record;
        record.result = 1;
        EXPECT_EQ(CommandExchange(record, "127.0.0.1", server.port(), kRequest, options()), 0);
        EXPECT_EQ(m_emptyReads, 11); // the 11th empty wait ends the phase
        EXPECT_EQ(record.response, "");
    }
    m_emptyReads = 0;
    {
        ExchangeRecord record;
        EXPECT_EQ(ApiExchange(record, "127.0.0.1", server.port(), "GET /x HTTP/1.1\r\n\r\n", options()), 0);
        EXPECT_EQ(m_emptyReads, 11);
        EXPECT_TRUE(m_log.contains("Ip[127.0.0.1] upload expired"));
    }
    m_emptyReads = 0;
    {
        THttpConnect record = job(kLabelPost);
        EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), "POST / HTTP/1.1\r\n\r\n"), 0);
        EXPECT_EQ(m_emptyReads, 301);
        ASSERT_EQ(m_messages.messages().size(), 1u);
        EXPECT_EQ(m_messages.messages()[0].text, "Upload expired!");
        EXPECT_EQ(m_messages.messages()[0].caption, "");
    }
    EXPECT_EQ(server.connectionCount(), 3);
}

TEST_F(ExchangeTest, DeviceThatNeverReadsEndsTheUploadAfterThreeHundredEmptySendWaits) {
    LoopbackHttpServer server(Answer(""), LoopbackHttpServer::Reading::Never);
    THttpConnect record = job(kLabelPost);
    const std::string body(std::size_t{32} * 1024 * 1024,
                           'f'); // more than the loopback socket buffers take in
    EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), "POST / HTTP/1.1\r\n\r\n", body), 0);
    EXPECT_EQ(m_emptyWritesInARow, 301);
    EXPECT_EQ(m_emptyReads, 0); // no reading after a failed send
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Upload expired!");
    EXPECT_TRUE(m_log.contains("Retry failed"));
}

// An upload is taken only when the device acknowledged the whole body and then ended its answer itself.
// The waits are shortened: the answer's silence to 1.5 s and its time to 1 s, and the operation's time,
// which must not cut a device writing its flash, to 0.2 s.
TEST_F(ExchangeTest, AnUploadIsTakenOnlyWhenTheDeviceTookAllOfItAndAnsweredWhole) {
    using Reading = LoopbackHttpServer::Reading;
    const std::string body(std::size_t{1024} * 1024, 'f');
    const std::string header = PostHead(body.size());
    const ServerReply flashThenOk{"HTTP/1.1 200 OK\r\n\r\nOK", Mode::AnswerAndClose, false,
                                  std::chrono::milliseconds(600)};
    struct Case {
        const char* what;
        Reading reading;
        ServerReply reply;
        int result;
        ExchangeFault fault;
        const char* logged; // nullptr: no line to look for
    } cases[] = {
        // Whether the reset meets a send or the wait for the rest to be acknowledged: the connection is lost.
        {"reset after a quarter of the body",
         Reading::ResetMidBody,
         {""},
         0,
         ExchangeFault::ConnectionLost,
         nullptr},
        {"silent while writing its flash, then OK", Reading::Requests, flashThenOk, 1, ExchangeFault::None,
         nullptr},
        // The requests ask for the connection to be kept: a whole answer by its length is the device's word.
        {"whole answer by its length, the connection kept",
         Reading::Requests,
         {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", Mode::AnswerAndHold},
         1,
         ExchangeFault::None,
         nullptr},
        {"answer shorter than its length, the connection kept",
         Reading::Requests,
         {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nOK", Mode::AnswerAndHold},
         0,
         ExchangeFault::None,
         "Answer time limit of 1000 ms reached"},
        {"answer trickled past its time",
         Reading::Requests,
         {"HTTP/1.1 200 OK\r\n", Mode::Trickle},
         0,
         ExchangeFault::None,
         "Answer time limit of 1000 ms reached"},
    };
    for (const Case& c : cases) {
        // The reset comes while the rest of the body may still sit in the socket buffers: a few rounds.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            LogCapture log;
            MessageCapture messages;
            LoopbackHttpServer server([&c](const std::string&) { return c.reply; }, c.reading);
            THttpConnect record = job(kLabelPost, 5);
            record.options.messages = messages.sink();
            record.options.operationBudgetMs = 200;
            record.options.uploadAnswerBudgetMs = 1000;
            EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), header, body), c.result);
            EXPECT_EQ(record.fault, c.fault);
            if (c.logged) {
                EXPECT_TRUE(log.contains(c.logged));
            }
            if (c.result == 1) {
                EXPECT_TRUE(messages.messages().empty());
            }
        }
    }
}

// The body's progress rule and its progress count what the device acknowledged, not what the socket
// buffers took in: a device reading 2 KiB/s fails the rule (shortened to 64 KiB in a second).
TEST_F(ExchangeTest, ADeviceReadingTwoKibibytesASecondFailsTheProgressRule) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\nOK"), LoopbackHttpServer::Reading::Slowly);
    RecordedProgress progress;
    THttpConnect record = job(kLabelPost, 20);
    record.progress = &progress;
    record.options.transferWindowMs = 1000;
    const std::string body(std::size_t{1024} * 1024, 'f');
    EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), PostHead(body.size()), body), 0);
    EXPECT_TRUE(m_log.contains("Sending too slow"));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Upload expired!");
    EXPECT_LT(progress.bodyBytes, std::uint64_t{32} * 1024); // about what it read, and its small buffer
}

TEST_F(ExchangeTest, DefaultTestCommandEndsAfterOneEmptyWait) {
    LoopbackHttpServer server(Answer("", Mode::Silent));
    ExchangeRecord record;
    ApiExchange(record, "127.0.0.1", server.port(), "GET /cgi-bin/default_test.cgi HTTP/1.1\r\n\r\n",
                options());
    EXPECT_EQ(m_emptyReads, 1);
    EXPECT_EQ(record.response, "");
    EXPECT_FALSE(m_log.contains("upload expired"));
}

TEST_F(ExchangeTest, EveryExchangeStartsWithAnEmptyAnswer) {
    // The record still holds an earlier exchange's success; none of these may be judged on it.
    LoopbackHttpServer hangsUp(Answer(""));
    const std::string refused = ClosedPort();
    ExchangeOptions fast = options();
    fast.connectRetryPauseMs = 1;
    const auto stale = [](ExchangeRecord& record) {
        record.response = "HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=V1";
        record.result = 1;
        return &record;
    };
    ExchangeRecord record;
    EXPECT_EQ(CommandExchange(*stale(record), "127.0.0.1", refused, kRequest, fast), 0);
    EXPECT_EQ(record.response, "");
    EXPECT_EQ(ApiExchange(*stale(record), "127.0.0.1", refused, kRequest, fast), 0);
    EXPECT_EQ(record.response, "");
    EXPECT_EQ(CommandExchange(*stale(record), "127.0.0.1", "0", kRequest, fast), 0); // not an address
    EXPECT_EQ(record.response, "");
    // An empty answer is not judged by the API exchange, and nothing earlier stands in for it.
    EXPECT_EQ(ApiExchange(*stale(record), "127.0.0.1", hangsUp.port(), kRequest, fast), 0);
    EXPECT_EQ(record.response, "");
    THttpConnect upload = job(kLabelBeforeUpgrade);
    stale(upload);
    EXPECT_EQ(JobExchange(upload, "127.0.0.1", refused, "GET / HTTP/1.1\r\n\r\n"), 0);
    EXPECT_EQ(upload.response, "");
}

TEST_F(ExchangeTest, InvalidFileWithOkIsAFailureAndABox) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\nInvalid File"));
    THttpConnect record = job(kLabelPost);
    EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), PostHead(4), "body"), 0);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Invalid file!");
    EXPECT_EQ(m_messages.messages()[0].caption, "");
    EXPECT_EQ(m_messages.messages()[0].icon, MessageIcon::Information);
}

TEST_F(ExchangeTest, PostWithoutOkSucceedsOnlyWhenTheDeviceCloses) {
    const std::string answer = "HTTP/1.1 200 Done\r\n\r\nflashing";
    {
        LoopbackHttpServer server(Answer(answer));
        THttpConnect record = job(kLabelPost);
        EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), PostHead(1), "b"), 1);
        EXPECT_EQ(record.response, answer);
    }
    {
        LoopbackHttpServer server(Answer(answer, Mode::AnswerAndHold));
        THttpConnect record = job(kLabelPost);
        EXPECT_EQ(JobExchange(record, "127.0.0.1", server.port(), PostHead(1), "b"), 0);
        EXPECT_EQ(record.response, answer); // still kept and judged after the limit
    }
}

TEST_F(ExchangeTest, EndlessAnswerIsCutAtOneMebibyteAndKeptSmall) {
    std::string chunk = "HTTP/1.1 200 OK\r\n";
    chunk.resize(1000, 'x');
    LoopbackHttpServer server(Answer(chunk, Mode::Endless));
    ExchangeRecord record;
    EXPECT_EQ(CommandExchange(record, "127.0.0.1", server.port(), kRequest, options()), 1);
    EXPECT_EQ(record.response.substr(0, 2000), chunk + chunk.substr(0, 1000));
    EXPECT_LT(record.response.size(), kKeptAnswerHeadBytes + 4096);
    EXPECT_TRUE(m_log.contains("Answer cut at 1048576 bytes"));
}

TEST_F(ExchangeTest, EndlessNulBytesAreCutToo) {
    LoopbackHttpServer server(Answer(std::string(4096, '\0'), Mode::Endless));
    ExchangeRecord record;
    EXPECT_EQ(CommandExchange(record, "127.0.0.1", server.port(), kRequest, options()), 0);
    EXPECT_EQ(record.response, "");
    EXPECT_TRUE(m_log.contains("Answer cut at 1048576 bytes"));
}

TEST_F(ExchangeTest, ATrickledAnswerEndsAtTheTimeLimit) {
    // One byte every 20 ms never lets a wait run empty; only the overall limit ends the exchange.
    LoopbackHttpServer server(Answer("HTTP/1.1 503 Busy\r\n", Mode::Trickle));
    ExchangeOptions limited = options();
    limited.commandAnswerBudgetMs = 300;
    ExchangeRecord record;
    EXPECT_EQ(ApiExchange(record, "127.0.0.1", server.port(), kRequest, limited), 0);
    EXPECT_FALSE(record.response.empty());
    EXPECT_LT(record.response.size(), 100u);
    EXPECT_TRUE(m_log.contains("Answer time limit of 300 ms reached"));
}

TEST_F(ExchangeTest, RefusedConnectionIsTriedSixTimesByTheCommandExchangeOnly) {
    const std::string port = ClosedPort();
    int attempts = 0;
    const auto counted = [&attempts](ExchangeOptions options) {
        options.connectRetryPauseMs = 1;
        options.connect = [&attempts](SocketHandle socket, const sockaddr_in& address, int ms, int* error) {
            ++attempts;
            return ConnectWithin(socket, address, ms, error);
        };
        return options;
    };
    ExchangeRecord record;
    record.result = 1;
    EXPECT_EQ(CommandExchange(record, "127.0.0.1", port, kRequest, counted(options())), 0);
    EXPECT_EQ(attempts, 6);
    // Each failed try writes the system's own lines.
    EXPECT_EQ(m_log.count("Ip[127.0.0.1] CreateLink ErrorCode = "), 6);
    EXPECT_EQ(m_log.count("Ip[127.0.0.1:" + port + "] Socket:"), 6);

    attempts = 0;
    record.result = 1;
    EXPECT_EQ(ApiExchange(record, "127.0.0.1", port, kRequest, counted(options())), 0);
    EXPECT_EQ(attempts, 1);

    attempts = 0;
    THttpConnect upload = job(kLabelPost);
    upload.options = counted(upload.options);
    upload.result = 1;
    EXPECT_EQ(JobExchange(upload, "127.0.0.1", port, "POST / HTTP/1.1\r\n\r\n", "b"), 0);
    EXPECT_EQ(attempts, 1);
}

TEST_F(ExchangeTest, AddressesThatAreNotPlainIpv4NeverConnect) {
    LoopbackHttpServer server(Answer("OK"));
    for (const std::string ip : {"127.0.0.1\r\nX-Smuggled: 1", "127.0.0.1 ", "0x7f.0.0.1", "", "localhost"}) {
        ExchangeRecord record;
        record.result = 1;
        EXPECT_EQ(CommandExchange(record, ip, server.port(), kRequest, options()), 0) << ip;
    }
    // Digits only: trailing text does not leave the leading digits as the port.
    const std::vector<std::string> noPorts{"", "abc", "99999", "0", server.port() + "abc"};
    for (const std::string& port : noPorts) {
        ExchangeRecord record;
        EXPECT_EQ(CommandExchange(record, "127.0.0.1", port, kRequest, options()), 0) << port;
    }
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(m_log.contains("Not a device address"));
}

} // namespace
} // namespace zeltra
