#pragma once

// How an owner learns its workers' outcomes: poll their done flags, hand each finished worker's outcome
// on once, and stop when every worker has finished.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zeltra {

constexpr int kWorkerPollMs = 200;

struct WorkerOutcome {
    int row = 0;
    std::string ip;
    std::string port;
    std::string mac; // empty for API workers
    int result = 0;
    std::string text;
};

// Called on the owner's thread, once per worker, in the order the polls find them finished.
using WorkerOutcomeSink = std::function<void(const WorkerOutcome& outcome)>;

// Polls every pollMs until all workers are done; toOutcome reads a finished worker.
template <class Worker, class ToOutcome>
void CollectWorkerOutcomes(const std::vector<std::unique_ptr<Worker>>& workers, const ToOutcome& toOutcome,
                           const WorkerOutcomeSink& sink, int pollMs) {
    std::vector<bool> reported(workers.size(), false);
    std::size_t left = workers.size();
    for (;;) {
        for (std::size_t i = 0; i < workers.size(); ++i) {
            if (reported[i] || !workers[i]->done())
                continue;
            reported[i] = true;
            --left;
            if (sink)
                sink(toOutcome(*workers[i]));
        }
        if (left == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

} // namespace zeltra
