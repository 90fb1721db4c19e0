#pragma once

// One run of an administrative command over many devices (firmware-version query, restart, factory
// default): a worker per device, all started at once, then the outcomes as they finish. The desktop
// program's controllers and the command-line tool both drive it; it blocks the calling thread while it
// collects, so a window runs it on a CBrevThread.

#include "httpops/brev_thread_this.h"
#include "httpops/worker_poll.h"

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

class DeviceCommandRun final {
public:
    // Starts one worker per target with the same credentials and options.
    DeviceCommandRun(const std::vector<CommandTarget>& targets, const std::string& user,
                     const std::string& password, const ExchangeOptions& options = {});

    // Hands every worker's outcome to the sink once, as the polls find it finished; returns when all are.
    void collect(const WorkerOutcomeSink& sink, int pollMs = kWorkerPollMs);

    std::size_t size() const { return m_workers.size(); }

private:
    std::vector<std::unique_ptr<CBrevThread_this>> m_workers;
};

} // namespace zeltra
