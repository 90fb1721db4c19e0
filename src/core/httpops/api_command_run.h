#pragma once

// One run of free API commands over many devices (the batch API command): a CBrevThread_api per device,
// all started at once, then the outcomes as they finish. Each device may get its own command text.

#include "httpops/brev_thread_api.h"
#include "httpops/worker_poll.h"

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

class ApiCommandRun final {
public:
    ApiCommandRun(const std::vector<ApiTarget>& targets, const std::string& user, const std::string& password,
                  const ExchangeOptions& options = {});

    // As DeviceCommandRun::collect; outcomes carry no MAC.
    void collect(const WorkerOutcomeSink& sink, int pollMs = kWorkerPollMs);

    std::size_t size() const { return m_workers.size(); }

private:
    std::vector<std::unique_ptr<CBrevThread_api>> m_workers;
};

} // namespace zeltra
