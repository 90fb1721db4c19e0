// One device's upgrade or configuration upload against a loopback device: every decision of the driver,
// the body streamed from the image, the judging of an upload that is refused and hung up on, and a file
// that is gone before the run.

#include "log_capture.h"
#include "loopback_http_server.h"
#include "upgrade/multipart_body.h"
#include "upgrade/upgrade_driver.h"
#include "upgrade/upload_steps.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using namespace test;

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& text, std::string_view start) {
    return text.rfind(start, 0) == 0;
}

constexpr const char* kOk = "HTTP/1.1 200 OK\r\n\r\nOK\r\n";
constexpr const char* kRefused = "HTTP/1.1 401 Unauthorized\r\n\r\nUnauthorized\r\n";

// A device whose answers the case chooses, by path.
struct Device {
    // The handler answers the platform check and the properties query from these fields.
    std::string platform = "A5S66";
    std::string buildDate = "Jun 12 2013";
    bool ptz = false;
    std::string beforeUpgrade = kOk;
    std::string upload = kOk;
    std::string trickledPath; // the request whose answer is a space every 20 ms, without end

    RequestHandler handler() const {
        return [*this](const std::string& request) {
            if (!trickledPath.empty() && request.find(trickledPath) != std::string::npos)
                return ServerReply{" ", ServerReply::Mode::Trickle};
            if (StartsWith(request, "GET http://127.0.0.1/cgi-bin/admin/getplatform.cgi "))
                return ServerReply{"HTTP/1.1 200 OK\r\n\r\n" + platform + "\r\n"};
            if (StartsWith(request,
                           "GET http://127.0.0.1/cgi-bin/admin/param.cgi?action=list&group=Properties "))
                return ServerReply{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.BuildDate=" + buildDate +
                                   "\r\nroot.Properties.PTZ.PTZ=" + (ptz ? "P/T/Z" : "none") + "\r\n"};
            if (StartsWith(request, "GET /cgi-bin/admin/beforeupgrade.cgi ") ||
                StartsWith(request, "GET /cgi-bin/begintoupgrade.cgi "))
                return ServerReply{beforeUpgrade};
            if (StartsWith(request, "POST /cgi-bin/doupgrade.cgi "))
                return ServerReply{kOk};
            return ServerReply{upload};
        };
    }
};

// For each request, the path is the text after "/cgi-bin/" (9 characters) up to the next space.
// For example, "GET /cgi-bin/upload.cgi HTTP/1.1" gives "upload.cgi". Each request must contain
// "/cgi-bin/".
std::vector<std::string> Paths(const LoopbackHttpServer& server) {
    std::vector<std::string> paths;
    for (const std::string& request : server.requests()) {
        const std::size_t from = request.find("/cgi-bin/");
        paths.push_back(request.substr(from + 9, request.find(' ', from) - from - 9));
    }
    return paths;
}

// The platform check and then the properties query, in the order the driver sends them.
const std::vector<std::string> kChecks = {"admin/getplatform.cgi",
                                          "admin/param.cgi?action=list&group=Properties"};

// Appends more to first and returns first, giving one expected sequence of paths.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Each row fixes the exact sequence of paths the driver sends. Newer firmware gets the API form
// and older firmware the web form of begin, upload and confirm. An unknown platform skips the
// properties query. The names main.bin, switch.bin and module.bin are refused as too old, and
// nothing is sent, unless the device has PTZ and a build date no earlier than the one in the case
// names. A configuration goes to restore.cgi, but only to a known platform with new enough
// firmware. A refused before-upgrade step stops the run right after it.
TEST(UpgradeDriver, DecisionTable) {
    const std::vector<std::string> apiUpload = {"admin/beforeupgrade.cgi",
                                                "admin/firmwareupgrade.cgi?filename=fw.bin"};
    const std::vector<std::string> webUpload = {"begintoupgrade.cgi", "upload.cgi", "doupgrade.cgi"};
    const auto named = [](const std::string& name) {
        return std::vector<std::string>{"admin/beforeupgrade.cgi",
                                        "admin/firmwareupgrade.cgi?filename=" + name};
    };
    struct Case {
        const char* what;
        UpgradeMode mode;
        const char* file;
        Device device;
        UpgradeOutcome outcome;
        std::vector<std::string> paths;
    };
    const auto device = [](std::string platform, std::string date, bool ptz) {
        Device d;
        d.platform = std::move(platform);
        d.buildDate = std::move(date);
        d.ptz = ptz;
        return d;
    };
    // Each of these devices answers 401 at one step and OK everywhere else.
    Device refusingCheck;
    refusingCheck.beforeUpgrade = kRefused;
    Device refusingUpload;
    refusingUpload.upload = kRefused;
    const Case cases[] = {
        {"new firmware: API form", UpgradeMode::Firmware, "fw.bin", device("A5S66", "Oct 1 2011", false),
         UpgradeOutcome::Finished, Then(kChecks, apiUpload)},
        {"built on 2011-09-30: web form", UpgradeMode::Firmware, "fw.bin",
         device("A5S55", "Sep 30 2011", false), UpgradeOutcome::Finished, Then(kChecks, webUpload)},
        {"unknown platform: web form", UpgradeMode::Firmware, "fw.bin", device("Unkown type", "", false),
         UpgradeOutcome::Finished, Then({kChecks[0]}, webUpload)},
        {"main.bin to a new PTZ device", UpgradeMode::Firmware, "main.bin",
         device("A5S88", "Jun 1 2012", true), UpgradeOutcome::Finished, Then(kChecks, named("main.bin"))},
        {"main.bin without PTZ", UpgradeMode::Firmware, "main.bin", device("A5S66", "Jun 1 2012", false),
         UpgradeOutcome::FirmwareTooOld, kChecks},
        {"switch.bin to a PTZ device built before 2012-06-01", UpgradeMode::Firmware, "switch.bin",
         device("A5S66", "May 31 2012", true), UpgradeOutcome::FirmwareTooOld, kChecks},
        {"module.bin to an old unknown platform",
         UpgradeMode::Firmware,
         "module.bin",
         device("Unkown type", "", false),
         UpgradeOutcome::FirmwareTooOld,
         {kChecks[0]}},
        {"main_v2.bin is no special name", UpgradeMode::Firmware, "main_v2.bin",
         device("A5S66", "Jun 1 2012", false), UpgradeOutcome::Finished, Then(kChecks, named("main_v2.bin"))},
        {"before-upgrade refused", UpgradeMode::Firmware, "fw.bin", refusingCheck,
         UpgradeOutcome::LoginFailed, Then(kChecks, {"admin/beforeupgrade.cgi"})},
        {"upload refused with 401", UpgradeMode::Firmware, "fw.bin", refusingUpload,
         UpgradeOutcome::UploadFailed, Then(kChecks, apiUpload)},
        {"configuration to a new device", UpgradeMode::Config, "config_file_1",
         device("A5S66", "Oct 1 2011", false), UpgradeOutcome::Finished,
         Then(kChecks, {"admin/restore.cgi?filename=config_file_1"})},
        {"configuration to a new PTZ device", UpgradeMode::Config, "config_file_1",
         device("A5S66", "Jun 1 2012", true), UpgradeOutcome::Finished,
         Then(kChecks, {"admin/restore.cgi?filename=config_file_1"})},
        {"configuration refused: unknown platform",
         UpgradeMode::Config,
         "config_file_1",
         device("Unkown type", "", false),
         UpgradeOutcome::PlatformRefused,
         {kChecks[0]}},
        {"configuration refused: old firmware", UpgradeMode::Config, "config_file_1",
         device("A5S66", "Sep 30 2011", false), UpgradeOutcome::PlatformRefused, kChecks},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so Paths sees only that case's requests.
        LoopbackHttpServer server(c.device.handler());
        THttpConnect job;
        job.options.waitMs = 20;
        // The driver puts the image's file name, without its folder, into the filename= paths.
        const UploadImage image(std::string("/files/") + c.file, "image bytes");
        int reply = -1;
        EXPECT_EQ(RunUpgradeDriver(job, {"127.0.0.1", server.port()}, image, c.mode, "Admin", "8642", reply),
                  c.outcome);
        // The whole sequence is compared, so a step that should not run, or a skipped one, fails
        // the case.
        EXPECT_EQ(Paths(server), c.paths);
    }
}

// Every step of a device's run ends within its bound, however slowly the device answers or reads; the
// bounds are shortened here (a second for each exchange and for the body's progress).
TEST(UpgradeDriver, EveryStepEndsWithinItsBoundAgainstATricklingOrSlowlyReadingDevice) {
    const std::string image(std::size_t{8} * 1024 * 1024,
                            'f'); // more than the loopback socket buffers take in
    struct Case {
        const char* what;
        std::string trickledPath;
        LoopbackHttpServer::Reading reading;
        UpgradeOutcome outcome;
        const char* logged;
    } cases[] = {
        // An unanswered platform check reads as 0: a known platform with new firmware.
        {"platform check trickled", "getplatform.cgi", LoopbackHttpServer::Reading::Requests,
         UpgradeOutcome::Finished, "Operation time limit of 1000 ms reached"},
        {"before-upgrade check trickled", "beforeupgrade.cgi", LoopbackHttpServer::Reading::Requests,
         UpgradeOutcome::LoginFailed, "Operation time limit of 1000 ms reached"},
        {"answer after the body trickled", "firmwareupgrade.cgi", LoopbackHttpServer::Reading::Requests,
         UpgradeOutcome::UploadFailed, "Answer time limit of 1000 ms reached"},
        {"body read at 2 KiB/s", "", LoopbackHttpServer::Reading::Slowly, UpgradeOutcome::UploadFailed,
         "Sending too slow"},
    };
    // Each case has its own log and server, so the logged text checked belongs to that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Device device;
        device.trickledPath = c.trickledPath;
        LoopbackHttpServer server(device.handler(), c.reading);
        THttpConnect job;
        // Each budget is cut to one second, so a step that trickles or reads slowly hits its limit
        // quickly.
        job.options.waitMs = 50;
        job.options.operationBudgetMs = 1000;
        job.options.uploadAnswerBudgetMs = 1000;
        job.options.transferWindowMs = 1000;
        const UploadImage upload("/files/fw.bin", image);
        int reply = -1;
        EXPECT_EQ(RunUpgradeDriver(job, {"127.0.0.1", server.port()}, upload, UpgradeMode::Firmware, "Admin",
                                   "8642", reply),
                  c.outcome);
        // The logged line shows which bound ended the step.
        EXPECT_TRUE(log.contains(c.logged));
    }
}

// The flag picks between two wordings. For FirmwareTooOld, one wording names the refused files.
// For PlatformRefused, the two wordings are "Upload failed!" and "Login failed!".
TEST(UpgradeDriver, StatusTextsOfOneAndOfSeveralDevices) {
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::FirmwareTooOld, true), "FW is too old.");
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::FirmwareTooOld, false),
              "FW ver. is too old to upload module.bin / switch.bin / main.bin.");
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::PlatformRefused, true), "Upload failed!");
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::PlatformRefused, false), "Login failed!");
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::LoginFailed, true), "Login failed!");
    EXPECT_EQ(UpgradeStatusText(UpgradeOutcome::Finished, true), "Upload finished!");
}

// The body goes out as pieces straight from the image; the device must see the one built body.
TEST(UpgradeDriver, StreamedBodyIsTheBuiltBodyByteForByte) {
    // The file starts with NUL, CRLF and "--", bytes that would cut a C string short or look like
    // a multipart boundary line; the length 6 keeps the NULs. Every byte value, each followed by
    // CRLF, then grows it past 300 KiB.
    std::string file("\0\r\n--\0", 6);
    for (int i = 0; file.size() < std::size_t{300} * 1024; ++i)
        file += static_cast<char>(i % 256) + std::string("\r\n", 2);
    for (const UploadForm form : {UploadForm::Api, UploadForm::Web}) {
        LoopbackHttpServer server(Answer(kOk));
        THttpConnect job;
        job.options.waitMs = 20;
        job.user = "Admin";
        job.password = "8642";
        // UploadFile returns 1 when the device takes the upload.
        EXPECT_EQ(UploadFile(job, "127.0.0.1", server.port(), file, "uImage", form), 1);
        ASSERT_FALSE(server.requests().empty());
        // The body is built whole from the same inputs. The captured request must equal the head
        // for that body size followed by the body, so the streamed pieces add up to exactly the
        // built body.
        const std::string body = BuildMultipartBody(form, "uImage", file);
        EXPECT_EQ(server.requests()[0],
                  UploadRequest(form, "127.0.0.1", BasicCredential("Admin", "8642"), "uImage", body.size()) +
                      body);
    }
}

// A 401 or 500 answer gives 0. No answer at all, or a redirect, gives 1.
TEST(UpgradeDriver, AnUploadRefusedAndHungUpOnFailsWhileSilenceOrARedirectIsTaken) {
    const struct {
        const char* answer;
        int result;
    } cases[] = {
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n\r\n", 0},
        {"HTTP/1.1 500 Internal Server Error\r\n\r\n", 0},
        {"", 1},
        {"HTTP/1.1 302 Found\r\nLocation: /index.html\r\n\r\n", 1},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(Answer(c.answer));
        THttpConnect job;
        job.options.waitMs = 20;
        EXPECT_EQ(UploadFile(job, "127.0.0.1", server.port(), "fw", "uImage", UploadForm::Api), c.result)
            << c.answer;
    }
}

TEST(UploadImage, AFileGoneOrEmptyBeforeTheRunGivesNoImageAndSaysWhy) {
    const std::string path = ::testing::TempDir() + "zeltra_upload_image_test.bin";
    // The length 11 keeps the leading NUL in the file.
    std::ofstream(path, std::ios::binary) << std::string("\0firmware\r\n", 11);
    const UploadImageRead read = ReadUploadImage(path);
    ASSERT_TRUE(read.image);
    EXPECT_EQ(read.image->bytes(), std::string_view("\0firmware\r\n", 11));
    // The name is the file name without its folder.
    EXPECT_EQ(read.image->name(), "zeltra_upload_image_test.bin");

    std::remove(path.c_str());
    const UploadImageRead gone = ReadUploadImage(path);
    EXPECT_FALSE(gone.image);
    // The error is the path followed by the reason the file could not be read.
    EXPECT_EQ(gone.error, path + ": No such file or directory");
    // The image read before keeps its bytes.
    EXPECT_EQ(read.image->bytes().size(), 11u);

    // An empty file is created, so the next read finds the file but no bytes.
    std::ofstream(path, std::ios::binary).close();
    const UploadImageRead empty = ReadUploadImage(path);
    EXPECT_FALSE(empty.image);
    EXPECT_EQ(empty.error, path + ": the file is empty");
    std::remove(path.c_str());
}

} // namespace
} // namespace zeltra
