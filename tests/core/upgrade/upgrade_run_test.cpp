// A run over several loopback devices as its progress sees it: each device's live state, the bytes of
// the whole run, the reason a device that never answered failed, and the version read before the upload.

#include "loopback_http_server.h"
#include "loopback_listener.h"
#include "recorded_progress.h"
#include "upgrade/upgrade_run.h"
#include "upgrade/upload_thread_release.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using namespace test;

// Reply with status 200 and the body "OK"; TakingDevice gives it to every request that none of its
// checks match, uploads included.
constexpr const char* kOk = "HTTP/1.1 200 OK\r\n\r\nOK\r\n";

// Matches the part anywhere in the raw request (request line, headers and body alike), so a device
// can route by CGI name or parameter text alone.
bool Has(const std::string& request, std::string_view part) {
    return request.find(part) != std::string::npos;
}

// A device that takes every upload; its version query answers with the version given.
RequestHandler TakingDevice(const std::string& version) {
    // The checks run in order, so a request holding both "Firmware.Version" and "group=Properties"
    // gets the version answer. The version is pasted into the body unchanged, which lets a test
    // give one with a line break of its own.
    return [version](const std::string& request) {
        if (Has(request, "getplatform.cgi"))
            return ServerReply{"HTTP/1.1 200 OK\r\n\r\nA5S66\r\n"};
        if (Has(request, "Firmware.Version"))
            return ServerReply{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=" + version + "\r\n"};
        if (Has(request, "group=Properties"))
            return ServerReply{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.BuildDate=Jun 12 2013\r\n"};
        return ServerReply{kOk};
    };
}

// Results are keyed by the device index the run passes to its callback, so a device that never
// reports is missing from the map.
struct RunEnd {
    std::map<std::size_t, UpgradeResult> results;
};

// Builds a multi-device plan with a 20 ms wait and fixed credentials, runs it, and returns once
// the thread release reports the run finished. readVersion sets whether each device's version is
// read before its upload.
RunEnd RunDevices(std::vector<UpgradeTarget> devices, const std::string& image, RecordedProgress& progress,
                  bool readVersion = false) {
    UpgradeRunPlan plan;
    plan.devices = std::move(devices);
    plan.image = std::make_shared<UploadImage>("/files/fw.bin", image);
    plan.user = "Admin";
    plan.password = "8642";
    plan.multi = true;
    plan.progress = &progress;
    plan.options.waitMs = 20;
    plan.readVersionBefore = readVersion;
    RunEnd end;
    // The callback writes the shared map under this lock, since results of separate devices can
    // arrive from separate threads.
    std::mutex mutex;
    UpgradeRun run(std::move(plan), [&](std::size_t device, const UpgradeResult& result) {
        const std::lock_guard lock(mutex);
        end.results[device] = result;
    });
    // The release owns the starting of the run's threads. tick returns true only on the tick that
    // finds all of them ended, so the empty loop below waits for every device's result.
    UploadThreadRelease release;
    release.setMultiRun(run.threads());
    while (!release.tick()) {
    }
    return end;
}

TEST(UpgradeRun, EachDeviceShowsItsStateAndTheRunCountsItsBytesToTheEnd) {
    // A 1 MiB image is large enough for the first device to report shares between 0 and 100
    // percent.
    const std::string image(std::size_t{1024} * 1024, 'f');
    LoopbackHttpServer taking(TakingDevice("2.0"));
    RecordedProgress progress;
    // The second device's port is closed, so it never answers and sends no bytes.
    const RunEnd end =
        RunDevices({{"127.0.0.1", taking.port()}, {"127.0.0.1", ClosedPort()}}, image, progress);

    ASSERT_EQ(end.results.size(), 2u);
    EXPECT_EQ(UpgradeStatusText(end.results.at(0), true), "Upload finished!");
    // The device that never answered: the reason, not a wrong password.
    EXPECT_EQ(UpgradeStatusText(end.results.at(1), true), "Login failed! (no connection)");

    // States are recorded per device index; index 0 is the answering device.
    const std::vector<std::string>& taken = progress.states[0];
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.front(), "Verifying...");
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Uploading... 0 %"), taken.end());
    // The share moves as the device acknowledges the megabyte, not only at its end.
    const auto between = std::count_if(taken.begin(), taken.end(), [](const std::string& state) {
        return state.rfind("Uploading... ", 0) == 0 && state != "Uploading... 0 %" &&
               state != "Uploading... 100 %";
    });
    EXPECT_GE(between, 1);
    EXPECT_EQ(taken.back(), "Uploading... 100 %");
    // The closed device shows Verifying twice and never reaches Uploading.
    EXPECT_EQ(progress.states[1], (std::vector<std::string>{"Verifying...", "Verifying..."}));

    // By bytes, never backwards, and full at the end although one device sent nothing.
    ASSERT_GE(progress.bytes.size(), 3u);
    // Each pair is (bytes done, bytes total), and the done count must never fall.
    for (std::size_t i = 1; i < progress.bytes.size(); ++i)
        EXPECT_GE(progress.bytes[i].first, progress.bytes[i - 1].first);
    EXPECT_EQ(progress.bytes.back().first, progress.bytes.back().second);
    // The total covers both devices' uploads, so with 1,048,576 image bytes it exceeds 2,097,152.
    // Done still reaches it at the end, although the closed device sent nothing.
    EXPECT_GT(progress.bytes.back().second, 2 * image.size());
}

TEST(UpgradeRun, ReasonsSayWhyADeviceGaveNothingToJudge) {
    struct Case {
        const char* what;
        RequestHandler device;
        const char* status;
    } cases[] = {
        {"refuses the credentials", Answer("HTTP/1.1 401 Unauthorized\r\n\r\nUnauthorized\r\n"),
         "Login failed!"},
        {"accepts and hangs up", Answer(""), "Login failed! (no answer)"},
        {"takes the checks, hangs up on the body",
         [](const std::string& request) {
             // Only the upload POST to firmwareupgrade.cgi gets a 500. Every check before it is
             // answered as a taking device would answer, so the failure is put on the upload.
             return Has(request, "firmwareupgrade.cgi")
                        ? ServerReply{"HTTP/1.1 500 Internal Server Error\r\n\r\n"}
                        : TakingDevice("1.0")(request);
         },
         "Upload failed!"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure inside this iteration.
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(c.device);
        RecordedProgress progress;
        const RunEnd end = RunDevices({{"127.0.0.1", server.port()}}, "image", progress);
        ASSERT_EQ(end.results.size(), 1u);
        EXPECT_EQ(UpgradeStatusText(end.results.at(0), true), c.status);
    }
}

TEST(UpgradeRun, TheVersionIsReadBeforeTheUploadWhenAsked) {
    // This version ends with its own CR LF, and the expected "1.0" below shows that the extra line
    // break is not taken as part of the version read.
    LoopbackHttpServer server(TakingDevice("1.0\r\n"));
    // Busy with another request at first: it hangs up on the first version query.
    auto queries = std::make_shared<std::atomic<int>>(0);
    LoopbackHttpServer busyAtFirst([queries](const std::string& request) {
        if (Has(request, "Firmware.Version") && queries->fetch_add(1) == 0)
            return ServerReply{""};
        return TakingDevice("1.0")(request);
    });
    RecordedProgress progress;
    const RunEnd asked = RunDevices(
        {{"127.0.0.1", server.port()}, {"127.0.0.1", ClosedPort()}, {"127.0.0.1", busyAtFirst.port()}},
        "image", progress, true);
    // Device 2 still gives "1.0", so the version read survives one hang-up; the closed port gives
    // no version.
    EXPECT_EQ(asked.results.at(0).before, "1.0");
    EXPECT_EQ(asked.results.at(1).before, std::nullopt);
    EXPECT_EQ(asked.results.at(2).before, "1.0");
    const std::vector<std::string> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The version query comes before any other request to that device.
    EXPECT_TRUE(Has(requests.front(), "Firmware.Version")) << requests.front();

    // Without readVersion, no request asks for the version at all and before stays empty.
    LoopbackHttpServer unasked(TakingDevice("1.0"));
    const RunEnd plain = RunDevices({{"127.0.0.1", unasked.port()}}, "image", progress);
    EXPECT_EQ(plain.results.at(0).before, std::nullopt);
    for (const std::string& request : unasked.requests())
        EXPECT_FALSE(Has(request, "Firmware.Version"));
}

} // namespace
} // namespace zeltra
