#pragma once

// One run of an administrative command over many devices (firmware-version query, restart, factory
// default): a CBrevThread_this per device. The desktop program's controllers and the command-line tool
// both drive it.

#include "devicecmd/brev_thread_this.h"
#include "devicecmd/command_run.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

struct CommandTarget {
    int row = 0; // the owner's index for the device
    std::string ip;
    std::string port;
    std::string mac;
    CommandKind kind = CommandKind::FirmwareVersion;
};

// The restart kind for a device's project: the Digest reboot dialogue for recorders whose project is
// exactly "DVR" or "NVR", the plain restart request for everything else.
CommandKind RestartKindFor(std::string_view project);

// Whether a worker's result text reports success: a version came back, or the device took the command.
bool CommandSucceeded(CommandKind kind, std::string_view text);

std::unique_ptr<CBrevThread_this> StartWorker(const CommandTarget& target, const std::string& user,
                                              const std::string& password, const ExchangeOptions& options);

using DeviceCommandRun = CommandRun<CBrevThread_this, CommandTarget>;

} // namespace zeltra
