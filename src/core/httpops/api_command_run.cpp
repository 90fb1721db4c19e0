/*
 * Starts one CBrevThread_api per target, each beginning its own thread as it is built, and reports
 * their outcomes through the shared polling loop as they finish.
 */
#include "httpops/api_command_run.h"

namespace zeltra {

ApiCommandRun::ApiCommandRun(const std::vector<ApiTarget>& targets, const std::string& user,
                             const std::string& password, const ExchangeOptions& options) {
    m_workers.reserve(targets.size());
    for (const ApiTarget& target : targets)
        m_workers.push_back(std::make_unique<CBrevThread_api>(target.row, target.ip, target.port, user,
                                                              password, target.command, options));
}

void ApiCommandRun::collect(const WorkerOutcomeSink& sink, int pollMs) {
    CollectWorkerOutcomes(
        m_workers,
        [](const CBrevThread_api& worker) {
            // API workers carry no MAC, so that field of the outcome stays empty.
            return WorkerOutcome{worker.row(), worker.ip(),     worker.port(),
                                 {},           worker.result(), worker.resultText()};
        },
        sink, pollMs);
}

} // namespace zeltra
