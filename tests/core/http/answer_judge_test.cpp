// How answers become result codes and result texts.

#include "devicecmd/command_result_text.h"
#include "http/answer_judge.h"
#include "http/exchange_record.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zeltra {
namespace {

std::string DateAnswer(const std::string& date, const std::string& ptz = "") {
    std::string answer = "HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=2.1\r\n"
                         "root.Properties.Firmware.BuildDate=" +
                         date + "\r\n";
    if (!ptz.empty())
        answer += "root.Properties.PTZ.PTZ=" + ptz + "\r\n";
    return answer;
}

TEST(JudgeAnswer, LabelledChecks) {
    const struct {
        std::string_view label;
        std::string answer;
        PtzCheck ptz;
        int expected;
    } cases[] = {
        {kLabelPlatformCheck, "platform=A5S66 Unkown type", PtzCheck::Apply, 1},
        {kLabelPlatformCheck, "A5S55", PtzCheck::Apply, 1},
        {kLabelPlatformCheck, "xA5S88x", PtzCheck::Apply, 1},
        {kLabelPlatformCheck, "Unkown type", PtzCheck::Apply, kResultUnknownPlatform},
        {kLabelPlatformCheck, "a5s66 Unknown type", PtzCheck::Apply, 0},
        {kLabelPlatformCheck, "HTTP/1.1 403 Forbidden\r\n\r\nA5S66", PtzCheck::Apply, 0},
        {kLabelPlatformCheck, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nA5S66", PtzCheck::Apply,
         1},
        {kLabelFirmwareDateCheck, DateAnswer("Sep 30 2011"), PtzCheck::Apply, kResultOldFirmware},
        {kLabelFirmwareDateCheck, DateAnswer("Oct 1 2011"), PtzCheck::Apply, 0},
        // A lower-case month reads as month 0: a date below every real date of its year.
        {kLabelFirmwareDateCheck, DateAnswer("oct 1 2011"), PtzCheck::Apply, kResultOldFirmware},
        {kLabelFirmwareDateCheck, DateAnswer("sep 30 2012"), PtzCheck::Apply, 0},
        {kLabelFirmwareDateCheck, DateAnswer("Jun 1 2012", "P/T/Z"), PtzCheck::Apply, kResultPtzNewFirmware},
        {kLabelFirmwareDateCheck, DateAnswer("May 31 2012", "P/T/Z"), PtzCheck::Apply, 0},
        {kLabelFirmwareDateCheck, DateAnswer("Jun 1 2012", "P/T/Z"), PtzCheck::Skip, 0},
        {kLabelFirmwareDateCheck, DateAnswer("Jun 1 2012", "P/T/Z/F"), PtzCheck::Apply, 0},
        {kLabelFirmwareDateCheck, "root.Properties.Firmware.Version=2.1", PtzCheck::Apply, 0},
        // Fields that cannot be read count as 0: the firmware is taken for old.
        {kLabelFirmwareDateCheck, DateAnswer(""), PtzCheck::Apply, kResultOldFirmware},
        {kLabelFirmwareDateCheck, DateAnswer("Dec 31 99999999999999"), PtzCheck::Apply, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeAnswer(c.label, c.answer, false, c.ptz).result, c.expected)
            << c.label << " " << c.answer;
}

TEST(JudgeAnswer, GeneralRule) {
    const struct {
        std::string_view label;
        std::string answer;
        bool closed;
        int expected;
        bool invalidFile;
    } cases[] = {
        {kLabelPost, "HTTP/1.1 200 OK\r\n\r\nInvalid File", true, 0, true},
        {"", "OK ... Invalid File", false, 0, true},
        {kLabelPost, "HTTP/1.1 200 Done\r\n\r\nuploaded", true, 1, false},
        {kLabelPost, "HTTP/1.1 200 Done\r\n\r\nuploaded", false, 0, false},
        // A refusal is no upload, even when the device hangs up after it; silence or a redirect is one.
        {kLabelPost, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", true, 0, false},
        {kLabelPost, "HTTP/1.0 503 Service Unavailable\r\n\r\nbusy", true, 0, false},
        {kLabelPost, "Unauthorized", true, 0, false},
        {kLabelPost, "", true, 1, false},
        {kLabelPost, "HTTP/1.1 302 Found\r\nLocation: /index.html\r\n\r\n", true, 1, false},
        {kLabelBeforeUpgrade, "no word", true, 0, false},
        {kLabelBeforeUpgrade, "HTTP/1.1 200 OK", false, 1, false},
        {"", "ok", true, 0, false},
        {"", "Invalid File", true, 0, false},
        // The status line decides first: interim answers are skipped, an error status is a refusal.
        {kLabelPost, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 500 Internal Server Error\r\n\r\n", true, 0,
         false},
        {kLabelPost, "HTTP/1.1 500 Internal Server Error\r\n\r\nUpload NOT OK", true, 0, false},
        {kLabelPost,
         "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"cam\", nonce=\"x7OKq\"\r\n\r\n", true,
         0, false},
        {kLabelPost, "HTTP/1.1 400 Bad Request\r\n\r\nInvalid File OK", true, 0, false},
        {kLabelPost, "HTTP/1.1 2O0 OK\r\n\r\n", true, 0, false},
        {kLabelPost, "HTTP/1.1 2000 OK\r\n\r\n", true, 0, false},
        {kLabelBeforeUpgrade, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", false, 1, false},
        {kLabelBeforeUpgrade, "HTTP/1.1 302 Found\r\n\r\nOK", false, 1, false},
    };
    for (const auto& c : cases) {
        const Judgement judgement = JudgeAnswer(c.label, c.answer, c.closed, PtzCheck::Apply);
        EXPECT_EQ(judgement.result, c.expected) << c.label << " " << c.answer;
        EXPECT_EQ(judgement.invalidFile, c.invalidFile) << c.label << " " << c.answer;
    }
}

// A device that keeps the connection open ends its answer by its Content-Length: reading stops there, and
// only there.
TEST(JudgeAnswer, WholeAnswerSizeComesFromTheFinalHeadsLength) {
    const struct {
        const char* start;
        std::optional<std::size_t> size;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", 40},
        {"HTTP/1.1 200 OK\r\ncontent-length:  0 \r\n\r\nmore", 40},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n", 66},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", 48},
        {"HTTP/1.1 100 Continue\r\nContent-Length: 5\r\n\r\n", std::nullopt}, // the final answer is to come
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", std::nullopt},           // head not all in
        {"HTTP/1.1 200 OK\r\n\r\nOK", std::nullopt},                          // no length: the close ends it
        {"HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\n", std::nullopt},
        {"OK\r\nContent-Length: 2\r\n\r\n", std::nullopt}, // no status line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(WholeAnswerSize(c.start), c.size);
    }
}

TEST(ResultTexts, VersionTextRunsToTheEndOfTheAnswer) {
    EXPECT_EQ(VersionResultText("HTTP/1.1 200 OK\r\n\r\nroot.Properties.Firmware.Version=A1.2.3\r\n"),
              "A1.2.3\r\n");
    const std::string longValue(300, 'v');
    EXPECT_EQ(VersionResultText("root.Properties.Firmware.Version=" + longValue), std::string(127, 'v'));
    EXPECT_EQ(VersionResultText("root.Properties.Firmware.Version="), "unknown");
    EXPECT_EQ(VersionResultText("HTTP/1.1 401 Unauthorized\r\n"), "Unauthorized");
    EXPECT_EQ(VersionResultText(""), "unknown");
    EXPECT_EQ(VersionResultText("HTTP/1.1 404 Not Found\r\n\r\nno root.Properties.Firmware.Version=x"),
              "unknown");
}

TEST(ResultTexts, AcknowledgedCommands) {
    const struct {
        std::string answer;
        const char* restart;
        const char* factory;
        const char* api;
    } cases[] = {
        {"HTTP/1.1 200 OK", "Reboot OK", "Default OK", "Send API Cmd OK"},
        {"HTTP/1.1 401 Unauthorized", "Unauthorized", "Unauthorized", "Unauthorized"},
        {"HTTP/1.1 500 Error", "Send Command", "Send Command", "unknown"},
        {"", "Send Command", "Send Command", "unknown"},
        // The status line refuses before any "OK" in the rest counts.
        {"HTTP/1.1 500 Error\r\n\r\nReboot NOT OK", "Send Command", "Send Command", "unknown"},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest nonce=\"OKxyz\"\r\n\r\n", "Unauthorized",
         "Unauthorized", "Unauthorized"},
        {"HTTP/1.1 403 Forbidden\r\n\r\nOK", "Send Command", "Send Command", "unknown"},
        {"HTTP/1.1 2OO OK\r\n\r\n", "Send Command", "Send Command", "unknown"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", "Reboot OK", "Default OK",
         "Send API Cmd OK"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RestartResultText(c.answer), c.restart) << c.answer;
        EXPECT_EQ(FactoryDefaultResultText(c.answer), c.factory) << c.answer;
        EXPECT_EQ(ApiResultText(c.answer, "cgi-bin/x.cgi"), c.api) << c.answer;
    }
    EXPECT_EQ(ApiResultText("", "cgi-bin/default_test.cgi"), "Send API Cmd OK");
    EXPECT_EQ(ApiResultText("HTTP/1.1 500 Error", "cgi-bin/default_test.cgi"), "unknown");
}

} // namespace
} // namespace zeltra
