#include "devicecmd/version_query.h"

#include "devicecmd/command_result_text.h"
#include "http/exchange.h"
#include "http/request_catalogue.h"
#include "util/base64.h"
#include "util/display_text.h"

namespace zeltra {

VersionPoll PollVersion(const DeviceLogin& device, const ExchangeOptions& options) {
    ExchangeRecord exchange;
    const std::string basic = EncodeBase64(device.user + ":" + device.password);
    CommandExchange(exchange, device.ip, device.port, FirmwareVersionRequest(device.ip, basic),
                    StartOperation(options));
    std::optional<std::string> version = VersionValue(exchange.response);
    std::string line = version ? OneLine(std::move(*version)) : std::string();
    if (line.empty())
        return {std::nullopt, exchange.outOfTime};
    return {std::move(line), false};
}

std::optional<std::string> QueryVersion(const DeviceLogin& device, const ExchangeOptions& options) {
    return PollVersion(device, options).version;
}

} // namespace zeltra
