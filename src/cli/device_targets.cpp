/*
 * Turns command-line input into what the device commands need. ReadDeviceAddresses splits each
 * IP[:PORT] argument, checks both parts and stops at the first bad one. ReadCredentials layers
 * --user and --password over the environment and the default account. PrintingMessageSink returns
 * a callback that prints worker messages one at a time on a single stream.
 */
#include "device_targets.h"

#include "cli_options.h"
#include "net/ipv4.h"
#include "net/port_text.h"
#include "util/default_account.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace zeltra::cli {

namespace {
constexpr const char* kDefaultPort = "80";
} // namespace

std::optional<std::vector<DeviceAddress>> ReadDeviceAddresses(const std::vector<std::string>& args,
                                                              std::ostream& err, const char* command) {
    if (args.empty()) {
        err << "zeltra-cli " << command << ": name at least one DEVICE (IP or IP:PORT)\n";
        return std::nullopt;
    }
    std::vector<DeviceAddress> devices;
    for (const std::string& arg : args) {
        const std::size_t colon = arg.find(':');
        DeviceAddress device{arg.substr(0, colon),
                             colon == std::string::npos ? kDefaultPort : arg.substr(colon + 1)};
        // One bad argument rejects the whole list; no partial list is returned.
        if (!IsUserHostAddress(device.ip)) {
            err << "zeltra-cli " << command << ": '" << arg
                << "' is not a device address (IP or IP:PORT, the IP as four numbers 0-255 "
                   "without leading zeros)\n";
            return std::nullopt;
        }
        if (!ParsePort(device.port)) {
            err << "zeltra-cli " << command << ": '" << arg << "' has no valid port (1 to 65535)\n";
            return std::nullopt;
        }
        devices.push_back(std::move(device));
    }
    return devices;
}

Credentials ReadCredentials(const CliOptions& options) {
    // User and password fall back separately: --user alone still takes its password from
    // ZELTRA_PASSWORD or the default account.
    Credentials credentials{options.value("user").value_or(kDefaultUser), kDefaultPassword};
    if (const auto password = options.value("password"))
        credentials.password = *password;
    // getenv has no thread-safe twin, and no code of ours changes the environment.
    else if (const char* fromEnvironment = std::getenv("ZELTRA_PASSWORD")) // NOLINT(concurrency-mt-unsafe)
        credentials.password = fromEnvironment;
    return credentials;
}

DeviceMessageSink PrintingMessageSink(std::ostream& err) {
    // The mutex sits behind a shared_ptr, so every copy of the sink locks the same one and it
    // lives as long as any copy; err is held by reference and must outlive them all.
    auto lock = std::make_shared<std::mutex>();
    return [&err, lock](const DeviceMessage& message) {
        std::lock_guard guard(*lock);
        // An empty caption prints as "Notice".
        err << (message.caption.empty() ? "Notice" : message.caption) << ": " << message.text << '\n';
    };
}

} // namespace zeltra::cli
