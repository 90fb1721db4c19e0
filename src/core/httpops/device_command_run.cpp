/*
 * Starts one CBrevThread_this per target and reports outcomes through the shared polling loop. It
 * also holds two rules that callers apply: which restart kind a project gets, and which result
 * texts count as success.
 */
#include "httpops/device_command_run.h"

#include "httpops/command_result_text.h"

namespace zeltra {

CommandKind RestartKindFor(std::string_view project) {
    // The comparison is exact and case-sensitive, so "dvr" or "NVR2" gets the plain restart.
    return project == "DVR" || project == "NVR" ? CommandKind::DigestReboot : CommandKind::Restart;
}

bool CommandSucceeded(CommandKind kind, std::string_view text) {
    switch (kind) {
    case CommandKind::FirmwareVersion:
        // A version query has no fixed success text, so any text other than these three failure
        // texts counts as a version.
        return text != kTextUnknown && text != kTextUnauthorized && text != kTextNotStarted;
    case CommandKind::Restart:
    case CommandKind::DigestReboot:
        return text == kTextRebootOk;
    case CommandKind::FactoryDefault:
        return text == kTextDefaultOk;
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

DeviceCommandRun::DeviceCommandRun(const std::vector<CommandTarget>& targets, const std::string& user,
                                   const std::string& password, const ExchangeOptions& options) {
    m_workers.reserve(targets.size());
    for (const CommandTarget& target : targets)
        m_workers.push_back(std::make_unique<CBrevThread_this>(target.row, target.ip, target.port, target.mac,
                                                               user, password, target.kind, options));
}

void DeviceCommandRun::collect(const WorkerOutcomeSink& sink, int pollMs) {
    CollectWorkerOutcomes(
        m_workers,
        [](const CBrevThread_this& worker) {
            return WorkerOutcome{worker.row(), worker.ip(),     worker.port(),
                                 worker.mac(), worker.result(), worker.resultText()};
        },
        sink, pollMs);
}

} // namespace zeltra
