#pragma once

// One run of a command over many devices: one worker of a kind per target, with the same credentials and
// options, at most maxInFlight of them at once; the others wait their turn in target order and start as
// running ones end. The outcomes are handed on as the workers finish. It blocks the calling thread while
// it collects, so a window runs it on a CBrevThread.
//
// A kind of run names its worker and target types; StartWorker(target, user, password, options), found
// next to the target type, makes the worker of one target.

#include "devicecmd/worker_poll.h"
#include "http/exchange_options.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zeltra {

// Each running worker holds a thread and a socket: a run over tens of thousands of rows must not ask the
// system for as many at once.
constexpr std::size_t kMaxDevicesInFlight = 1024;

template <class Worker, class Target> class CommandRun final {
public:
    // Starts the first maxInFlight workers at once (at least one).
    CommandRun(const std::vector<Target>& targets, const std::string& user, const std::string& password,
               const ExchangeOptions& options = {}, std::size_t maxInFlight = kMaxDevicesInFlight)
        : m_targets(targets), m_user(user), m_password(password), m_options(options),
          m_maxInFlight(std::max<std::size_t>(1, maxInFlight)) {
        m_options.workerEnded = [ended = m_ended] { ended->notify(); };
        m_running.reserve(std::min(m_targets.size(), m_maxInFlight));
        startWaiting();
    }

    // Hands every worker's outcome to the sink once, as the polls find it finished, and lets the waiting
    // targets start as running ones end; returns when all are done.
    void collect(const WorkerOutcomeSink& sink, int pollMs = kWorkerPollMs) {
        std::vector<WorkerOutcome> finished;
        while (!m_running.empty()) {
            const std::uint64_t seen = m_ended->ended();
            finished.clear();
            // Each finished worker goes here, its thread joined, so that its slot is free.
            std::erase_if(m_running, [&finished](const std::unique_ptr<Worker>& worker) {
                if (!worker->done())
                    return false;
                finished.push_back(worker->outcome());
                return true;
            });
            startWaiting();
            for (const WorkerOutcome& outcome : finished)
                if (sink)
                    sink(outcome);
            if (finished.empty())
                m_ended->waitBeyond(seen, pollMs);
        }
    }

    std::size_t size() const { return m_targets.size(); }

private:
    void startWaiting() {
        while (m_running.size() < m_maxInFlight && m_next < m_targets.size())
            m_running.push_back(StartWorker(m_targets[m_next++], m_user, m_password, m_options));
    }

    const std::vector<Target> m_targets;
    const std::string m_user;
    const std::string m_password;
    ExchangeOptions m_options;
    const std::size_t m_maxInFlight;
    std::size_t m_next = 0; // the first target not started yet
    // Before the workers: their threads tell it of their end until they are joined.
    const std::shared_ptr<WorkerEndSignal> m_ended = std::make_shared<WorkerEndSignal>();
    std::vector<std::unique_ptr<Worker>> m_running;
};

} // namespace zeltra
