#pragma once

// One firmware-version query to one device, for whoever needs the version itself rather than a result
// text: the version read before an upgrade and the polls after it.

#include "devicecmd/device_login.h"
#include "http/exchange_options.h"

#include <optional>
#include <string>

namespace zeltra {

// The device's version (one line, as the device sent it otherwise), or none when no version came back:
// the device could not be reached, did not answer, refused the credentials or answered without one. The
// query runs within the options' operation time.
std::optional<std::string> QueryVersion(const DeviceLogin& device, const ExchangeOptions& options);

// One query, and whether it got no version only because the options' operation time ran out (rather than
// because the device refused, hung up or answered without one).
struct VersionPoll {
    std::optional<std::string> version;
    bool outOfTime = false;
};
VersionPoll PollVersion(const DeviceLogin& device, const ExchangeOptions& options);

} // namespace zeltra
