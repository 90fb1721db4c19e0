#pragma once

// A thread that is created waiting at a start gate and runs its function only once released. Upload
// drivers are made this way: every device's record exists, with the driver's thread id, before the
// first driver runs, and the progress dialog lets them go in batches.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zeltra {

class StartGatedThread final {
public:
    // Creates the thread, waiting at its gate. When no thread can be had the function never runs,
    // started() is false and ended() is already true.
    explicit StartGatedThread(std::function<void()> function);

    // A thread never released ends without running its function. A released one is waited for: its
    // function may still use what its owner holds.
    ~StartGatedThread();

    StartGatedThread(const StartGatedThread&) = delete;
    StartGatedThread& operator=(const StartGatedThread&) = delete;

    // The id the function sees as std::this_thread::get_id(), known before the release.
    std::thread::id id() const { return m_thread.get_id(); }
    bool started() const { return m_thread.joinable(); }

    // Opens the gate; releasing a running or ended thread changes nothing.
    void release();

    // True once the function has returned (everything it wrote is then visible to the caller).
    bool ended() const;

    // Waits until the function has returned or the deadline has passed; true when it has returned.
    bool waitEnded(std::chrono::steady_clock::time_point deadline) const;

private:
    void run();

    std::function<void()> m_function;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_released = false;
    bool m_abandoned = false; // the owner went away before the release
    bool m_ended = false;
    std::thread m_thread; // last: it starts once the state above exists
};

} // namespace zeltra
