#pragma once

// One run of a command over many devices: one worker of a kind per target, all started at once with the
// same credentials and options, then the outcomes as they finish. It blocks the calling thread while it
// collects, so a window runs it on a CBrevThread.
//
// A kind of run names its worker and target types; StartWorker(target, user, password, options), found
// next to the target type, makes the worker of one target.

#include "httpops/exchange_options.h"
#include "httpops/worker_poll.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zeltra {

template <class Worker, class Target> class CommandRun final {
public:
    CommandRun(const std::vector<Target>& targets, const std::string& user, const std::string& password,
               const ExchangeOptions& options = {}) {
        m_workers.reserve(targets.size());
        for (const Target& target : targets)
            m_workers.push_back(StartWorker(target, user, password, options));
    }

    // Hands every worker's outcome to the sink once, as the polls find it finished; returns when all are.
    void collect(const WorkerOutcomeSink& sink, int pollMs = kWorkerPollMs) {
        CollectWorkerOutcomes(
            m_workers, [](const Worker& worker) { return worker.outcome(); }, sink, pollMs);
    }

    std::size_t size() const { return m_workers.size(); }

private:
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace zeltra
