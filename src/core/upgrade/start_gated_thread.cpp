#include "upgrade/start_gated_thread.h"

#include "util/debug_log.h"

#include <system_error>

namespace zeltra {

StartGatedThread::StartGatedThread(std::function<void()> function) : m_function(std::move(function)) {
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        DebugLog("StartGatedThread: no thread: %s\n", error.what());
        m_ended = true;
    }
}

StartGatedThread::~StartGatedThread() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_released)
            m_abandoned = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StartGatedThread::run() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released || m_abandoned; });
        if (m_abandoned) {
            m_ended = true;
            return;
        }
    }
    m_function();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

void StartGatedThread::release() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_released || m_abandoned)
            return;
        m_released = true;
    }
    m_changed.notify_all();
}

bool StartGatedThread::ended() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

bool StartGatedThread::waitEnded(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_until(lock, deadline, [this] { return m_ended; });
}

} // namespace zeltra
