#pragma once

// How an owner learns its workers' outcomes: it looks at their done flags every poll, or as soon as a
// worker tells it that it has ended, and hands each finished worker's outcome on once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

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

// Counts the workers that have ended, so that an owner can sleep until the next one does.
class WorkerEndSignal final {
public:
    // Called by a worker's thread after its done flag is set.
    void notify() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_ended;
        }
        m_changed.notify_all();
    }

    std::uint64_t ended() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_ended;
    }

    // Waits until more than `seen` workers have ended, or ms have passed.
    void waitBeyond(std::uint64_t seen, int ms) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_ended != seen; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::uint64_t m_ended = 0;
};

} // namespace zeltra
