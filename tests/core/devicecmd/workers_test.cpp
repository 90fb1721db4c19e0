// The per-device workers, their done flag and destructor, and runs of many workers at once. Also built
// under ThreadSanitizer.

#include "devicecmd/api_command_run.h"
#include "devicecmd/command_result_text.h"
#include "devicecmd/device_command_run.h"
#include "log_capture.h"
#include "loopback_http_server.h"
#include "message_capture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace zeltra {
namespace {

using namespace test;
using Mode = ServerReply::Mode;

// Only waitMs is changed; every other option keeps its default.
ExchangeOptions ShortWaits(int waitMs = 20) {
    ExchangeOptions options;
    options.waitMs = waitMs;
    return options;
}

// Polls every 5 ms with no time limit, so a worker that never finishes hangs the test.
template <class Worker> void WaitUntilDone(const Worker& worker) {
    while (!worker.done())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Entries of a /proc/self folder: threads in task, descriptors in fd.
int CountEntries(const char* folder) {
    // With the error overload a failed open gives an end iterator, so the distance is 0.
    std::error_code error; // a folder that cannot be read counts none
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder, error),
                                          std::filesystem::directory_iterator()));
}

// An empty requestLine means the request is not checked for that case.
TEST(CommandWorker, ResultTextOfEachKind) {
    const struct {
        CommandKind kind;
        std::string answer;
        std::string expected;
        std::string requestLine;
    } cases[] = {
        {CommandKind::FirmwareVersion, "HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=V2.3.1\r\n",
         "V2.3.1\r\n", "GET /cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version HTTP/1.1"},
        {CommandKind::FirmwareVersion, "HTTP/1.1 401 Unauthorized\r\n\r\n", "Unauthorized", ""},
        {CommandKind::CheckedFirmwareVersion,
         "HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=V2.3.1\r\n", "V2.3.1",
         "GET /cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version HTTP/1.1"},
        {CommandKind::CheckedFirmwareVersion, "HTTP/1.1 401 Unauthorized\r\n\r\n", "Unauthorized", ""},
        // Cut short of the length it named, or junk under a version's length: no version at all.
        {CommandKind::CheckedFirmwareVersion,
         "HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\nroot.Properties.Firmware.Version=V2.3.1\r\n",
         "unknown", ""},
        {CommandKind::CheckedFirmwareVersion,
         "HTTP/1.1 200 OK\r\n\r\nroot.Junk=\x1b[2J-0123456789abcdefghijklmno\r\n", "unknown", ""},
        {CommandKind::Restart, "HTTP/1.1 200 OK\r\n\r\n", "Reboot OK",
         "GET /cgi-bin/admin/restart.cgi HTTP/1.1"},
        {CommandKind::Restart, "HTTP/1.1 401 Unauthorized\r\n\r\n", "Unauthorized", ""},
        {CommandKind::FactoryDefault, "HTTP/1.1 200 OK\r\n\r\n", "Default OK",
         "GET /cgi-bin/admin/factorydefault.cgi HTTP/1.1"},
        {CommandKind::FactoryDefault, "HTTP/1.1 500 Busy\r\n\r\n", "Send Command", ""},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(Answer(c.answer));
        // The worker runs from construction; row and mac are handed back unchanged.
        CBrevThread_this worker(3, "127.0.0.1", server.port(), "00:11:22:33:44:55", "Admin", "8642", c.kind,
                                ShortWaits());
        WaitUntilDone(worker);
        EXPECT_EQ(worker.resultText(), c.expected) << c.answer;
        EXPECT_EQ(worker.row(), 3);
        EXPECT_EQ(worker.mac(), "00:11:22:33:44:55");
        if (!c.requestLine.empty()) {
            ASSERT_EQ(server.requests().size(), 1u);
            // The +2 takes in the CRLF, so the request line must end exactly there.
            EXPECT_EQ(server.requests()[0].substr(0, c.requestLine.size() + 2), c.requestLine + "\r\n");
        }
    }
}

// A device that never answers ends each kind with its own failure text; the default_test API
// command still reports sent.
TEST(CommandWorker, SilentDeviceStillEndsWithTheKindsFailureText) {
    LoopbackHttpServer server(Answer("", Mode::Silent));
    CBrevThread_this version(0, "127.0.0.1", server.port(), "", "Admin", "8642", CommandKind::FirmwareVersion,
                             ShortWaits());
    CBrevThread_this restart(1, "127.0.0.1", server.port(), "", "Admin", "8642", CommandKind::Restart,
                             ShortWaits());
    CBrevThread_this digest(2, "127.0.0.1", server.port(), "", "Admin", "8642", CommandKind::DigestReboot,
                            ShortWaits());
    CBrevThread_this reset(3, "127.0.0.1", server.port(), "", "Admin", "8642", CommandKind::FactoryDefault,
                           ShortWaits());
    CBrevThread_api api(4, "127.0.0.1", server.port(), "Admin", "8642", "cgi-bin/set.cgi", ShortWaits());
    CBrevThread_api test(5, "127.0.0.1", server.port(), "Admin", "8642", "cgi-bin/default_test.cgi",
                         ShortWaits());
    EXPECT_FALSE(version.done()); // eleven empty waits are still ahead of it
    for (const auto* worker : {&version, &restart, &digest, &reset})
        WaitUntilDone(*worker);
    WaitUntilDone(api);
    WaitUntilDone(test);
    EXPECT_EQ(version.resultText(), "unknown");
    EXPECT_EQ(restart.resultText(), "Send Command");
    EXPECT_EQ(digest.resultText(), "Reboot failed");
    EXPECT_EQ(reset.resultText(), "Send Command");
    EXPECT_EQ(api.resultText(), "unknown");
    EXPECT_EQ(test.resultText(), "Send API Cmd OK");
}

TEST(CommandWorker, PasswordNeverReachesTheLog) {
    LogCapture log;
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\n"));
    {
        // The inner scope destroys both workers before the log is read.
        CBrevThread_this worker(0, "127.0.0.1", server.port(), "", "Admin", "s3cr3t", CommandKind::Restart,
                                ShortWaits());
        CBrevThread_api api(0, "127.0.0.1", server.port(), "Admin", "s3cr3t", "cgi-bin/x.cgi", ShortWaits());
        WaitUntilDone(worker);
        WaitUntilDone(api);
    }
    EXPECT_TRUE(log.contains("IP:127.0.0.1, Username:Admin, PW:********, In CBrevThread_this\r\n"));
    EXPECT_TRUE(log.contains("REPLY:Send API Cmd OK, In A_SendAPI\r\n"));
    // Every captured line is scanned, not just the masked one.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

// A command holding CR or LF is refused before any connection: the server sees none, and each of
// the three commands raises one warning.
TEST(ApiWorker, CommandWithALineBreakIsRefusedUnsent) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\n"));
    MessageCapture messages;
    ExchangeOptions options = ShortWaits();
    options.messages = messages.sink();
    // The first command would smuggle a second request into the first.
    for (const std::string command : {"cgi-bin/a.cgi HTTP/1.1\r\nHost: x\r\n\r\nGET /b", "a\nb", "a\rb"}) {
        CBrevThread_api worker(0, "127.0.0.1", server.port(), "Admin", "8642", command, options);
        WaitUntilDone(worker);
        EXPECT_EQ(worker.resultText(), kTextApiCommandRefused);
    }
    EXPECT_EQ(server.connectionCount(), 0);
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[0].text, kApiCommandRefusedMessage);
    EXPECT_EQ(messages.messages()[0].caption, "Warning");
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);
}

TEST(BrevThread, DoneTurnsTrueOnlyAfterTheFunctionAndShowsItsWrites) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int written = 0; // plain: done is what makes it safe to read
    // The function blocks on the future, so done() is checked while it surely still runs.
    CBrevThread thread([&] {
        released.wait();
        written = 42;
    });
    EXPECT_TRUE(thread.started());
    EXPECT_FALSE(thread.done());
    release.set_value();
    WaitUntilDone(thread);
    EXPECT_EQ(written, 42);
}

TEST(BrevThread, DestroyingARunningWorkerWaitsTwoSecondsThenForItsEnd) {
    LogCapture log;
    LoopbackHttpServer server(Answer("", Mode::Silent));
    auto emptyWaits = std::make_shared<std::atomic<int>>(0);
    // 11 waits of 250 ms take 2.75 s, past the destructor's 2 s.
    ExchangeOptions options = ShortWaits(250); // 11 waits: longer than the destructor's 2 s
    // Counts each wait that did not come back readable.
    options.waitReadable = [emptyWaits](SocketHandle socket, int ms) {
        const int ready = WaitReadable(socket, ms);
        *emptyWaits += ready == 1 ? 0 : 1;
        return ready;
    };
    {
        CBrevThread_this worker(0, "127.0.0.1", server.port(), "", "Admin", "8642", CommandKind::Restart,
                                options);
    }
    // The destructor returned only once the worker had made every wait: nothing ran on after it.
    EXPECT_EQ(*emptyWaits, 11);
    EXPECT_TRUE(log.contains("Thread still running after 2 s"));
}

// The project match is exact: lower case, a trailing space or an extra letter all give the plain
// restart.
TEST(RestartKind, DigestOnlyForRecordersByExactProject) {
    EXPECT_EQ(RestartKindFor("DVR"), CommandKind::DigestReboot);
    EXPECT_EQ(RestartKindFor("NVR"), CommandKind::DigestReboot);
    for (const char* project : {"nvr", "MegaPixelCamera", "NVR ", "", "DVRS"})
        EXPECT_EQ(RestartKindFor(project), CommandKind::Restart) << project;
}

// A text counts only for its own kind: "Reboot OK" does not pass FactoryDefault, and
// kTextNotStarted never passes.
TEST(CommandSucceeded, OnlyTheSuccessTextsOfEachKind) {
    const struct {
        CommandKind kind;
        const char* text;
        bool succeeded;
    } cases[] = {
        {CommandKind::FirmwareVersion, "V2.3.1\r\n", true},
        {CommandKind::FirmwareVersion, "unknown", false},
        {CommandKind::FirmwareVersion, "Unauthorized", false},
        {CommandKind::FirmwareVersion, kTextNotStarted, false},
        {CommandKind::CheckedFirmwareVersion, "V2.3.1", true},
        {CommandKind::CheckedFirmwareVersion, "Unauthorized", false},
        {CommandKind::Restart, "Reboot OK", true},
        {CommandKind::Restart, "Send Command", false},
        {CommandKind::DigestReboot, "Reboot OK", true},
        {CommandKind::DigestReboot, "Reboot failed", false},
        {CommandKind::FactoryDefault, "Default OK", true},
        {CommandKind::FactoryDefault, "Reboot OK", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandSucceeded(c.kind, c.text), c.succeeded) << static_cast<int>(c.kind) << " " << c.text;
}

TEST(DeviceCommandRun, TwoHundredWorkersAtOnceEachReportedOnceAndNothingLeaks) {
    constexpr int kDevices = 200;
    // A sanitizer's runtime starts a helper thread of its own with the first thread made: make one first.
    std::thread([] {}).join();
    // Counts taken after the sanitizer's helper thread exists, so it is in both before and after.
    const int threadsBefore = CountEntries("/proc/self/task");
    const int descriptorsBefore = CountEntries("/proc/self/fd");
    {
        LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=1.0\r\n"));
        std::vector<CommandTarget> targets;
        for (int row = 1; row <= kDevices; ++row)
            targets.push_back(
                {row, "127.0.0.1", server.port(), "mac" + std::to_string(row), CommandKind::FirmwareVersion});
        // 200 targets on one port, each with its own row and mac so every report can be matched to
        // one device.
        DeviceCommandRun run(targets, "Admin", "8642", ShortWaits());
        EXPECT_EQ(run.size(), static_cast<std::size_t>(kDevices));
        std::set<int> rows;
        int reports = 0;
        run.collect(
            [&](const WorkerOutcome& outcome) {
                ++reports;
                rows.insert(outcome.row);
                EXPECT_EQ(outcome.text, "1.0\r\n");
                EXPECT_EQ(outcome.mac, "mac" + std::to_string(outcome.row));
            },
            10);
        // Reports and distinct rows both equal the device count, so no device reported twice or
        // was missed.
        EXPECT_EQ(reports, kDevices);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(kDevices));
        EXPECT_EQ(server.connectionCount(), kDevices);
    }
    // Server and run are gone by now, so every worker thread must be joined and every socket
    // closed.
    EXPECT_EQ(CountEntries("/proc/self/task"), threadsBefore);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptorsBefore);
}

TEST(DeviceCommandRun, NoMoreThanTheCapInFlightAndEveryDeviceReportedOnce) {
    constexpr std::size_t kCap = 4;
    constexpr int kDevices = 40;
    std::mutex mutex;
    int inFlight = 0;
    int mostInFlight = 0;
    // The handler records how many requests overlap; the 30 ms sleep holds each open so parallel
    // ones surely overlap.
    LoopbackHttpServer server([&](const std::string&) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            mostInFlight = std::max(mostInFlight, ++inFlight);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::lock_guard<std::mutex> lock(mutex);
        --inFlight;
        return ServerReply{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=1.0\r\n"};
    });
    std::vector<CommandTarget> targets;
    targets.reserve(kDevices);
    for (int row = 0; row < kDevices; ++row)
        targets.push_back(
            {row, "127.0.0.1", server.port(), "mac" + std::to_string(row), CommandKind::FirmwareVersion});
    DeviceCommandRun run(targets, "Admin", "8642", ShortWaits(), kCap);
    std::vector<int> reports(kDevices, 0);
    run.collect(
        [&](const WorkerOutcome& outcome) {
            // at() throws for a row outside the targets.
            ++reports.at(static_cast<std::size_t>(outcome.row));
            EXPECT_EQ(outcome.text, "1.0\r\n");
            EXPECT_EQ(outcome.mac, "mac" + std::to_string(outcome.row));
        },
        10);
    // Every row reported exactly once.
    EXPECT_EQ(reports, std::vector<int>(kDevices, 1));
    EXPECT_EQ(server.connectionCount(), kDevices);
    EXPECT_LE(mostInFlight, static_cast<int>(kCap));
    EXPECT_GE(mostInFlight, 2); // the cap bounds the run; it does not make it one at a time
}

TEST(ApiCommandRun, EachDeviceGetsItsOwnCommand) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\n"));
    std::vector<ApiTarget> targets;
    targets.reserve(20);
    for (int row = 0; row < 20; ++row)
        targets.push_back({row, "127.0.0.1", server.port(), "cgi-bin/set.cgi?n=" + std::to_string(row)});
    ApiCommandRun run(targets, "Admin", "8642", ShortWaits());
    int reports = 0;
    run.collect(
        [&](const WorkerOutcome& outcome) {
            ++reports;
            EXPECT_EQ(outcome.text, "Send API Cmd OK");
        },
        10);
    EXPECT_EQ(reports, 20);
    // Request lines go in a set, since arrival order across devices varies.
    std::set<std::string> lines;
    for (const std::string& request : server.requests())
        lines.insert(request.substr(0, request.find("\r\n")));
    // Each device's own number appears once in a request line.
    for (int row = 0; row < 20; ++row)
        EXPECT_TRUE(lines.count("GET /cgi-bin/set.cgi?n=" + std::to_string(row) + " HTTP/1.1")) << row;
}

} // namespace
} // namespace zeltra
