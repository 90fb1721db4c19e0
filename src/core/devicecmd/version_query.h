#pragma once

// The firmware version read from a device for a verdict on it: the version read before an upgrade and
// the polls after it. Only a whole answer that succeeded gives a version, and only its version line does.

#include "devicecmd/device_login.h"
#include "http/exchange_options.h"
#include "http/exchange_record.h"

#include <optional>
#include <string>

namespace zeltra {

// The value of the answer's version line ("root.Properties.Firmware.Version=" at the start of a line, up
// to the end of that line), when the answer is whole and succeeded (SucceededAnswerBody) and all its
// version lines agree. None for anything else: an error text, a refusal, an answer cut or reset.
std::optional<std::string> ReadBackVersion(const ExchangeRecord& exchange);

// The version ReadBackVersion reads, else "Unauthorized" for a device that refused the account, else
// "unknown".
std::string CheckedVersionText(const ExchangeRecord& exchange);

// One query and what it shows of the device.
struct VersionPoll {
    std::optional<std::string> version;
    // No version because the device's server is gone: no connection, or closed or reset without a word.
    // A device that answers slowly or without a version is not away.
    bool away = false;
};
VersionPoll PollVersion(const DeviceLogin& device, const ExchangeOptions& options);

// A device busy with another request or restarting its server may miss one query: the version before an
// upgrade is asked for this many times before it counts as unknown.
constexpr int kVersionBeforeTries = 3;

// The device's version, asked up to kVersionBeforeTries times, each within the options' operation time
// and a connect retry pause apart, as long as the device takes connections; none when no try got one.
std::optional<std::string> QueryVersion(const DeviceLogin& device, const ExchangeOptions& options);

} // namespace zeltra
