/*
 * Chooses the restart kind by project, judges whether a result text means success, and builds the
 * CBrevThread_this that DeviceCommandRun starts for each target.
 */
#include "devicecmd/device_command_run.h"

#include "devicecmd/command_result_text.h"

namespace zeltra {

// The comparison is exact, so "dvr" or "DVR2" gets the plain Restart.
CommandKind RestartKindFor(std::string_view project) {
    return project == "DVR" || project == "NVR" ? CommandKind::DigestReboot : CommandKind::Restart;
}

bool CommandSucceeded(CommandKind kind, std::string_view text) {
    switch (kind) {
    case CommandKind::FirmwareVersion:
    case CommandKind::CheckedFirmwareVersion:
        // A version query succeeds by exclusion: any text other than these three counts as a
        // version.
        return text != kTextUnknown && text != kTextUnauthorized && text != kTextNotStarted;
    case CommandKind::Restart:
    case CommandKind::DigestReboot:
        return text == kTextRebootOk;
    case CommandKind::FactoryDefault:
        return text == kTextDefaultOk;
    }
    return false;
}

// The row and MAC are carried along only so the outcome can be matched back to the owner's row.
std::unique_ptr<CBrevThread_this> StartWorker(const CommandTarget& target, const std::string& user,
                                              const std::string& password, const ExchangeOptions& options) {
    return std::make_unique<CBrevThread_this>(target.row, target.ip, target.port, target.mac, user, password,
                                              target.kind, options);
}

} // namespace zeltra
