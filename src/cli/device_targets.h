#pragma once

// What the device commands share: the DEVICE arguments (IP[:PORT]), the credentials, and a printer for
// the message boxes that workers raise.

#include "http/device_message.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

class CliOptions;

struct DeviceAddress {
    std::string ip;
    std::string port; // decimal text
};

// Parses IP[:PORT] (port 80 when omitted); on failure writes a message naming the argument.
std::optional<std::vector<DeviceAddress>> ReadDeviceAddresses(const std::vector<std::string>& args,
                                                              std::ostream& err, const char* command);

struct Credentials {
    std::string user;
    std::string password;
};

// --user and --password, else the ZELTRA_PASSWORD environment variable for the password (so it need
// not show in the process list), else the default account.
Credentials ReadCredentials(const CliOptions& options);

// Prints each box as "caption: text" on err, one whole box at a time, from any worker thread.
DeviceMessageSink PrintingMessageSink(std::ostream& err);

} // namespace zeltra::cli
