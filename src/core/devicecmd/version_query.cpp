/*
 * Asks a device for its firmware version with a Basic-authorized request and reads the version
 * line out of a succeeded answer. AskVersion makes one exchange in a fresh record.
 * ReadBackVersion, CheckedVersionText, PollVersion and QueryVersion judge such records in their
 * own ways: a single read, a text for display, one poll that also tells whether the device is
 * away, and a bounded retry loop.
 */
#include "devicecmd/version_query.h"

#include "devicecmd/command_result_text.h"
#include "http/answer_judge.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "util/base64.h"

#include <chrono>
#include <thread>

namespace zeltra {

namespace {

constexpr std::string_view kVersionKey = "root.Properties.Firmware.Version=";

ExchangeRecord AskVersion(const DeviceLogin& device, const ExchangeOptions& options) {
    ExchangeRecord exchange;
    // Credentials go as Basic: base64 of the user, a colon and the password.
    const std::string basic = EncodeBase64(device.user + ":" + device.password);
    CommandExchange(exchange, device.ip, device.port, FirmwareVersionRequest(device.ip, basic),
                    StartOperation(options));
    return exchange;
}

} // namespace

std::optional<std::string> ReadBackVersion(const ExchangeRecord& exchange) {
    const std::optional<std::string> body = SucceededAnswerBody(exchange.response, exchange.answerEnd);
    if (!body)
        return std::nullopt;
    std::optional<std::string_view> version;
    // Walks the body line by line, taking LF or CR LF endings; a last line without a newline is
    // still looked at.
    for (std::string_view rest = *body; !rest.empty();) {
        const std::size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.starts_with(kVersionKey))
            continue;
        line.remove_prefix(kVersionKey.size());
        // An empty or over-long value, or a second version line that differs from the first,
        // rejects the whole answer. A repeat of the same value is accepted.
        if (line.empty() || line.size() > kVersionTextCapacity || (version && *version != line))
            return std::nullopt;
        version = line;
    }
    // A body with no version line at all also gives none.
    return version ? std::optional(std::string(*version)) : std::nullopt;
}

std::string CheckedVersionText(const ExchangeRecord& exchange) {
    if (std::optional<std::string> version = ReadBackVersion(exchange))
        return std::move(*version);
    // Unauthorized comes from VersionResultText of the raw answer; every other failure reads as
    // unknown.
    return std::string(VersionResultText(exchange.response) == kTextUnauthorized ? kTextUnauthorized
                                                                                 : kTextUnknown);
}

VersionPoll PollVersion(const DeviceLogin& device, const ExchangeOptions& options) {
    const ExchangeRecord exchange = AskVersion(device, options);
    if (std::optional<std::string> version = ReadBackVersion(exchange))
        return {std::move(version), false};
    // Closed or reset before a word, or while the request went out; a device silent until our limits
    // ran out is slow, not away.
    const bool droppedUs =
        exchange.response.empty() && !exchange.outOfTime &&
        (exchange.fault == ExchangeFault::ConnectionLost || exchange.answerEnd != AnswerEnd::Cut);
    // NoConnection counts as away even when time ran out, while a silent exchange that hit its
    // time limit is never away.
    return {std::nullopt, exchange.fault == ExchangeFault::NoConnection || droppedUs};
}

std::optional<std::string> QueryVersion(const DeviceLogin& device, const ExchangeOptions& options) {
    for (int attempt = 1;; ++attempt) {
        const ExchangeRecord exchange = AskVersion(device, options);
        if (std::optional<std::string> version = ReadBackVersion(exchange))
            return version;
        // A device that took no connection within the exchange's own tries will not take the upload either.
        if (attempt == kVersionBeforeTries || exchange.fault == ExchangeFault::NoConnection)
            return std::nullopt;
        // The pause lies outside every try's own budget and adds to the total time.
        std::this_thread::sleep_for(std::chrono::milliseconds(options.connectRetryPauseMs));
    }
}

} // namespace zeltra
