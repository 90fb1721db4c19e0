#pragma once

// One run of free API commands over many devices (the batch API command): a CBrevThread_api per device,
// all started at once, then the outcomes as they finish. Each device may get its own command text.

#include "devicecmd/brev_thread_api.h"
#include "devicecmd/command_run.h"

#include <memory>
#include <string>
#include <vector>

namespace zeltra {

struct ApiTarget {
    int row = 0;
    std::string ip;
    std::string port;
    std::string command; // the path after "GET /"
};

std::unique_ptr<CBrevThread_api> StartWorker(const ApiTarget& target, const std::string& user,
                                             const std::string& password, const ExchangeOptions& options);

// Outcomes carry no MAC.
using ApiCommandRun = CommandRun<CBrevThread_api, ApiTarget>;

} // namespace zeltra
