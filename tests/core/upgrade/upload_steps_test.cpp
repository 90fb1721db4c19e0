// The upgrade's checks and upload against a loopback device that answers by request path.

#include "http/answer_judge.h"
#include "log_capture.h"
#include "loopback_http_server.h"
#include "message_capture.h"
#include "recorded_progress.h"
#include "upgrade/multipart_body.h"
#include "upgrade/upload_steps.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

using namespace test;

// rfind starting at 0 can match only at the beginning, so a match later in the text never counts.
bool StartsWith(const std::string& text, std::string_view start) {
    return text.rfind(start, 0) == 0;
}

// A device whose platform and build-date answers the test chooses; every other request gets "OK".
struct DeviceAnswers {
    // Platform and upload hold full raw replies; build date and PTZ are bare values that the
    // handler wraps into the properties listing.
    std::string platform = "HTTP/1.1 200 OK\r\n\r\nA5S66";
    std::string buildDate = "Sep 30 2011";
    std::string ptz = "-";
    std::string upload = "HTTP/1.1 200 OK\r\n\r\nuploaded";

    test::RequestHandler handler() const {
        // The lambda keeps its own copy of the answers, so the server answers the same even after
        // this object is gone. Each prefix ends with a space, so a longer path or an added query
        // falls through to the empty 200.
        return [*this](const std::string& request) {
            if (StartsWith(request, "GET http://127.0.0.1/cgi-bin/admin/getplatform.cgi "))
                return ServerReply{platform};
            if (StartsWith(request,
                           "GET http://127.0.0.1/cgi-bin/admin/param.cgi?action=list&group=Properties "))
                return ServerReply{"HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.BuildDate=" + buildDate +
                                   "\r\nroot.Properties.PTZ.PTZ=" + ptz + "\r\n"};
            // Any POST under /cgi-bin/admin/ or to upload.cgi gets the upload reply, so a refusal
            // set in upload reaches both forms.
            if (StartsWith(request, "POST /cgi-bin/admin/") ||
                StartsWith(request, "POST /cgi-bin/upload.cgi "))
                return ServerReply{upload};
            // Everything else, such as the before-upgrade GETs and the POST to doupgrade.cgi, gets
            // 200 with an empty body.
            return ServerReply{"HTTP/1.1 200 OK\r\n\r\n"};
        };
    }
};

class UploadStepsTest : public ::testing::Test {
protected:
    // Each record reports into the fixture's shared progress and message capture with a 20 ms
    // wait, so several steps in one test add into one progress record.
    THttpConnect job() {
        THttpConnect record;
        record.progress = &m_progress;
        record.options.waitMs = 20;
        record.options.messages = m_messages.sink();
        return record;
    }

    // Keeps only the request line of each request, for comparing which CGIs were asked and in what
    // order.
    std::vector<std::string> requestLines(const LoopbackHttpServer& server) const {
        std::vector<std::string> lines;
        for (const std::string& request : server.requests())
            lines.push_back(request.substr(0, request.find("\r\n")));
        return lines;
    }

    RecordedProgress m_progress;
    MessageCapture m_messages;
    // Captures the log lines written during the test, for checking that the password never reaches
    // the log.
    LogCapture m_log;
};

TEST_F(UploadStepsTest, ChecksGiveTheBuildDateBitsOfAKnownPlatform) {
    // Each case gives the platform reply, the build date and PTZ text, the value VerifyDevice must
    // return, and how many requests the device must see.
    const struct {
        std::string platform;
        std::string date;
        std::string ptz;
        int expected;
        std::size_t requests;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n\r\nA5S66 Unkown type", "Sep 30 2011", "-", 1, 2},
        {"HTTP/1.1 200 OK\r\n\r\nA5S55", "Oct 1 2011", "-", 0, 2},
        {"HTTP/1.1 200 OK\r\n\r\nA5S88", "Jun 1 2012", "P/T/Z", 16, 2},
        {"HTTP/1.1 200 OK\r\n\r\nUnkown type", "Sep 30 2011", "-", 1, 1},
        {"HTTP/1.1 401 Unauthorized\r\n\r\n", "Sep 30 2011", "-", 0, 1},
    };
    // The unknown platform and the 401 stop after one request, so the build-date listing is asked
    // only after an accepted platform reply. A platform reply with text after "A5S66" still gets
    // that second query.
    for (const auto& c : cases) {
        DeviceAnswers answers;
        answers.platform = c.platform;
        answers.buildDate = c.date;
        answers.ptz = c.ptz;
        LoopbackHttpServer server(answers.handler());
        THttpConnect record = job();
        // false selects the plain check rather than the before-upgrade one; Api is the request
        // form.
        EXPECT_EQ(VerifyDevice(record, "127.0.0.1", server.port(), "Admin", "8642", false, UploadForm::Api),
                  c.expected)
            << c.platform << " " << c.date;
        EXPECT_EQ(server.requests().size(), c.requests) << c.platform;
        // The credentials are stored as user and password joined by a colon.
        EXPECT_EQ(record.credentials, "Admin:8642");
    }
    // Five single-device checks, each adding 10, make the total 50.
    EXPECT_EQ(m_progress.total, 50u);
    EXPECT_EQ(m_progress.label, "Verifying...");
}

TEST_F(UploadStepsTest, BeforeUpgradeCheckAsksInTheChosenForm) {
    LoopbackHttpServer server(DeviceAnswers().handler());
    THttpConnect record = job();
    // With four devices each check adds 10 / 4, which integer division makes 2.
    record.multi = 1;
    record.deviceCount = 4;
    EXPECT_EQ(VerifyDevice(record, "127.0.0.1", server.port(), "Admin", "8642", true, UploadForm::Api), 1);
    // The command names the step last run.
    EXPECT_EQ(record.command, "GET_Before_Upgrade");
    EXPECT_EQ(VerifyDevice(record, "127.0.0.1", server.port(), "Admin", "8642", true, UploadForm::Web), 1);
    // Api asks /cgi-bin/admin/beforeupgrade.cgi and Web asks /cgi-bin/begintoupgrade.cgi, both
    // with only a path in the request line, unlike the checks' absolute form; both get the empty
    // 200 and return 1.
    EXPECT_EQ(requestLines(server), (std::vector<std::string>{"GET /cgi-bin/admin/beforeupgrade.cgi HTTP/1.1",
                                                              "GET /cgi-bin/begintoupgrade.cgi HTTP/1.1"}));
    EXPECT_EQ(m_progress.total, 4u); // 10 / 4 devices, twice
}

TEST_F(UploadStepsTest, ApiFormUploadsAConfigurationFileToRestore) {
    LoopbackHttpServer server(DeviceAnswers().handler());
    THttpConnect record = job();
    record.user = "Admin";
    record.password = "secret42";
    // Two control bytes, then text: "\x02c" would be one byte.
    const std::string file = std::string("\x01\x02") + "config\r\n";
    EXPECT_EQ(UploadFile(record, "127.0.0.1", server.port(), file, "config_file_cam1", UploadForm::Api), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    // The expected request is rebuilt with the same body and header builders, so the whole request
    // is compared byte for byte, the file's control bytes and CR LF included.
    const std::string body = BuildMultipartBody(UploadForm::Api, "config_file_cam1", file);
    EXPECT_EQ(server.requests()[0],
              UploadRequest(UploadForm::Api, "127.0.0.1", BasicCredential("Admin", "secret42"),
                            "config_file_cam1", body.size()) +
                  body);
    // The Api form sends the file to restore.cgi, with the name as the filename query.
    EXPECT_TRUE(
        StartsWith(server.requests()[0], "POST /cgi-bin/admin/restore.cgi?filename=config_file_cam1 "));
    // Uploading adds 70 to the total.
    EXPECT_EQ(m_progress.total, 70u);
    EXPECT_EQ(m_progress.label, "Uploading...");
    // The log shows the user but masks the password; no line may carry the password or its Basic
    // credential form.
    EXPECT_TRUE(m_log.contains("ID_PW = Admin:********"));
    for (const std::string& line : m_log.lines()) {
        EXPECT_EQ(line.find("secret42"), std::string::npos) << line;
        EXPECT_EQ(line.find(BasicCredential("Admin", "secret42")), std::string::npos) << line;
    }
}

TEST_F(UploadStepsTest, WebFormStartsTheUpgradeOnlyAfterAnAcceptedUpload) {
    {
        LoopbackHttpServer server(DeviceAnswers().handler());
        THttpConnect record = job();
        EXPECT_EQ(UploadFile(record, "127.0.0.1", server.port(), "fw", "config_file", UploadForm::Web), 1);
        // An accepted upload is followed by the POST to doupgrade.cgi.
        EXPECT_EQ(requestLines(server), (std::vector<std::string>{"POST /cgi-bin/upload.cgi HTTP/1.1",
                                                                  "POST /cgi-bin/doupgrade.cgi HTTP/1.1"}));
    }
    {
        DeviceAnswers refusing;
        // The status stays 200; the refusal is read from the body text "Invalid File".
        refusing.upload = "HTTP/1.1 200 OK\r\n\r\nInvalid File";
        LoopbackHttpServer server(refusing.handler());
        THttpConnect record = job();
        EXPECT_EQ(UploadFile(record, "127.0.0.1", server.port(), "fw", "uImage", UploadForm::Web), 0);
        // After the refusal no doupgrade.cgi request is sent.
        EXPECT_EQ(requestLines(server), (std::vector<std::string>{"POST /cgi-bin/upload.cgi HTTP/1.1"}));
        // The accepted upload in the first block left no message, otherwise the count would be
        // two.
        ASSERT_EQ(m_messages.messages().size(), 1u);
        EXPECT_EQ(m_messages.messages()[0].text, "Invalid file!");
    }
}

TEST_F(UploadStepsTest, FileNameWithALineBreakIsRefusedBeforeConnecting) {
    LoopbackHttpServer server(DeviceAnswers().handler());
    THttpConnect record = job();
    EXPECT_EQ(
        UploadFile(record, "127.0.0.1", server.port(), "fw", "uImage HTTP/1.1\r\nX: y", UploadForm::Api), 0);
    // Zero connections shows that the name is refused before connecting.
    EXPECT_EQ(server.connectionCount(), 0);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "File Error.");
    EXPECT_EQ(m_messages.messages()[0].icon, MessageIcon::Warning);
}

} // namespace
} // namespace zeltra
