/*
 * Runs a function on its own thread, but only after release is called. Release creates the thread
 * once; if the thread cannot be created, it runs the unstarted callback instead. In both cases
 * ended becomes true once the work is over, and waitEnded blocks until then or until a deadline.
 * The destructor joins a thread that was started.
 */
#include "upgrade/start_gated_thread.h"

#include "util/debug_log.h"

#include <system_error>

namespace zeltra {

StartGatedThread::StartGatedThread(std::function<void()> function, std::function<void()> unstarted)
    : m_function(std::move(function)), m_unstarted(std::move(unstarted)) {}

StartGatedThread::~StartGatedThread() {
    if (m_thread.joinable())
        m_thread.join();
}

bool StartGatedThread::started() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable();
}

void StartGatedThread::run() {
    m_function();
    markEnded();
}

void StartGatedThread::markEnded() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    // Waiters re-check m_ended under the mutex, so notifying after the mutex is released loses no
    // wake-up.
    m_changed.notify_all();
}

void StartGatedThread::release() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first release does anything; later calls return at once.
        if (m_released)
            return;
        m_released = true;
        try {
            // The thread is assigned while the mutex is held, so started() never reads m_thread
            // during the assignment.
            m_thread = std::thread([this] { run(); });
            return;
        } catch (const std::system_error& error) {
            DebugLog("StartGatedThread: no thread: %s\n", error.what());
        }
    }
    // The fallback runs outside the lock, with m_released already set, so a later release does not
    // try again.
    if (m_unstarted)
        m_unstarted();
    markEnded();
}

bool StartGatedThread::ended() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

bool StartGatedThread::waitEnded(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns false if the deadline passes before the work has ended.
    return m_changed.wait_until(lock, deadline, [this] { return m_ended; });
}

} // namespace zeltra
