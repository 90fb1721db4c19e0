#include "http/answer_judge.h"

#include "http/chunked_body.h"
#include "http/exchange_record.h"
#include "util/debug_log.h"
#include "util/header_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace zeltra {

namespace {

constexpr std::string_view kBuildDateKey = "root.Properties.Firmware.BuildDate";
constexpr std::string_view kPtzKey = "root.Properties.PTZ.PTZ";
constexpr long long kLastOldFirmwareDate = 20110930;
constexpr long long kFirstPtzFirmwareDate = 20120601;

int PlatformResult(std::string_view answer) {
    if (AnswerContains(answer, "A5S55") || AnswerContains(answer, "A5S66") || AnswerContains(answer, "A5S88"))
        return 1;
    return AnswerContains(answer, "Unkown type") ? kResultUnknownPlatform : 0;
}

// "Jan" 1 ... "Dec" 12, exactly as written; anything else 0.
int MonthNumber(const char* name) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(name, kMonths[i]) == 0)
            return i + 1;
    return 0;
}

// The date number year*10000 + month*100 + day read from the key's first occurrence; fields the
// answer lacks read as 0.
long long BuildDate(std::string_view answer, std::size_t keyAt, const std::string& prefix) {
    const std::string subAck(answer.substr(keyAt, 50));
    char month[32] = "";
    int day = 0;
    int year = 0;
    std::sscanf(subAck.c_str(), "root.Properties.Firmware.BuildDate=%31s %9d %9d", month, &day, &year);
    const long long date = year * 10000LL + MonthNumber(month) * 100LL + day;
    DebugLog("%sSubAck = %s", prefix.c_str(), subAck.c_str());
    DebugLog("%sFWVer = %s, len = %d", prefix.c_str(), month, static_cast<int>(std::strlen(month)));
    DebugLog("%sFWDate = %s %d %d", prefix.c_str(), month, day, year);
    DebugLog("%sDate = %lld", prefix.c_str(), date);
    return date;
}

bool IsPtzDevice(std::string_view answer, const std::string& prefix) {
    char ptz[16] = "";
    std::string subAck;
    const std::size_t at = answer.find(kPtzKey);
    if (at != std::string_view::npos) {
        subAck.assign(answer.substr(at, 45));
        std::sscanf(subAck.c_str(), "root.Properties.PTZ.PTZ=%15s", ptz);
    }
    DebugLog("%sSubAck = %s", prefix.c_str(), subAck.c_str());
    DebugLog("%sPTZ = %s", prefix.c_str(), ptz);
    return std::strcmp(ptz, "P/T/Z") == 0;
}

int FirmwareDateResult(std::string_view answer, PtzCheck ptz, const std::string& prefix) {
    const std::size_t keyAt = answer.find(kBuildDateKey);
    if (keyAt == std::string_view::npos)
        return 0;
    const long long date = BuildDate(answer, keyAt, prefix);
    int result = date <= kLastOldFirmwareDate ? kResultOldFirmware : 0;
    if (ptz == PtzCheck::Apply && IsPtzDevice(answer, prefix) && date >= kFirstPtzFirmwareDate)
        result |= kResultPtzNewFirmware;
    return result;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int kNoStatusLine = 0;
constexpr int kBrokenStatusLine = -1;

// The status code of the status line the text starts with: "HTTP/", digit, ".", digit, a space and three
// digits, then a space, a line end or the end of the text. kNoStatusLine when the text does not start with
// "HTTP/"; kBrokenStatusLine when it does but the rest is no status line.
int StatusCode(std::string_view text) {
    if (text.substr(0, 5) != "HTTP/")
        return kNoStatusLine;
    if (text.size() < 12 || !IsDigit(text[5]) || text[6] != '.' || !IsDigit(text[7]) || text[8] != ' ' ||
        !IsDigit(text[9]) || !IsDigit(text[10]) || !IsDigit(text[11]))
        return kBrokenStatusLine;
    if (text.size() > 12 && text[12] != ' ' && text[12] != '\r' && text[12] != '\n')
        return kBrokenStatusLine;
    return (text[9] - '0') * 100 + (text[10] - '0') * 10 + (text[11] - '0');
}

// The answer that follows the interim (1xx) answers a device may send first, each skipped whole.
std::string_view FinalAnswer(std::string_view answer) {
    for (;;) {
        const int status = StatusCode(answer);
        const std::size_t headEnd = answer.find("\r\n\r\n");
        if (status < 100 || status > 199 || headEnd == std::string_view::npos)
            return answer;
        answer.remove_prefix(headEnd + 4);
    }
}

// The value of the head's first header of that name (with its colon), without the blanks around it.
std::optional<std::string_view> HeaderValue(std::string_view head, std::string_view nameAndColon) {
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
        const std::string_view line = head.substr(at + 2, head.find("\r\n", at + 2) - (at + 2));
        if (StartsWithNoCase(line, nameAndColon))
            return TrimHeaderText(line.substr(nameAndColon.size()));
    }
    return std::nullopt;
}

// The Content-Length header's value in an answer head, when it has one that is a number.
std::optional<std::size_t> ContentLength(std::string_view head) {
    const std::optional<std::string_view> value = HeaderValue(head, "content-length:");
    std::size_t length = 0;
    if (!value || value->empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    if (error != std::errc() || end != value->data() + value->size())
        return std::nullopt;
    return length;
}

bool IsChunked(std::string_view head) {
    const std::optional<std::string_view> value = HeaderValue(head, "transfer-encoding:");
    return value && ContainsNoCase(*value, "chunked");
}

// A POST answered without "OK" and without an error status, then hung up on. Devices restart into the new
// firmware and drop the connection, answering nothing or a redirect: the file was taken. An
// "Unauthorized" text without a status line is a refusal, whatever the device does next.
bool PostTakenWithoutOk(std::string_view answer) {
    return !AnswerContains(answer, "nauthorized");
}

} // namespace

bool AnswerRefused(std::string_view answer) {
    const int status = StatusCode(FinalAnswer(answer));
    return status == kBrokenStatusLine || status >= 400;
}

std::optional<std::string> SucceededAnswerBody(std::string_view wholeAnswer, AnswerEnd end) {
    const std::string_view answer = FinalAnswer(wholeAnswer);
    const int status = StatusCode(answer);
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (end == AnswerEnd::Reset || status < 200 || status > 299 || headEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view head = answer.substr(0, headEnd + 2);
    const std::string_view body = answer.substr(headEnd + 4);
    // The chunks' framing is no part of the body, and the last chunk says where the body ends.
    if (IsChunked(head)) {
        std::string data;
        ChunkedBody chunks;
        return chunks.feed(body, data) == ChunkedBody::State::Done ? std::optional(data) : std::nullopt;
    }
    if (const std::optional<std::size_t> length = ContentLength(head))
        return body.size() == *length ? std::optional<std::string>(body) : std::nullopt;
    return end == AnswerEnd::Closed ? std::optional<std::string>(body) : std::nullopt;
}

std::optional<std::size_t> WholeAnswerSize(std::string_view answerStart) {
    const std::string_view answer = FinalAnswer(answerStart);
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (StatusCode(answer) < 200 || headEnd == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::size_t> length = ContentLength(answer.substr(0, headEnd + 2));
    if (!length)
        return std::nullopt;
    return static_cast<std::size_t>(answer.data() - answerStart.data()) + headEnd + 4 + *length;
}

Judgement JudgeAnswer(std::string_view label, std::string_view wholeAnswer, bool closedByDevice, PtzCheck ptz,
                      std::string_view logPrefix) {
    // The status line decides first: an error status, or a text posing as a status line, is a refusal
    // whatever the rest holds ("OK" in a nonce or in "NOT OK").
    if (AnswerRefused(wholeAnswer))
        return {0, false};
    const std::string_view answer = FinalAnswer(wholeAnswer);
    if (label == kLabelPlatformCheck)
        return {PlatformResult(answer), false};
    if (label == kLabelFirmwareDateCheck)
        return {FirmwareDateResult(answer, ptz, std::string(logPrefix)), false};
    if (AnswerContains(answer, "OK")) {
        if (AnswerContains(answer, "Invalid File"))
            return {0, true};
        return {1, false};
    }
    return {label == kLabelPost && closedByDevice && PostTakenWithoutOk(answer) ? 1 : 0, false};
}

} // namespace zeltra
