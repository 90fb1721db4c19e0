#pragma once

// A driver that runs its function on a thread of its own once released. Upload drivers are made this way:
// every device's record exists before the first driver runs, the progress dialog lets them go in
// batches, and a thread is made only at the release, so a run holds no more threads than it runs at once.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zeltra {

class StartGatedThread final {
public:
    // function runs on the thread made at the release. unstarted runs instead, on the releasing thread,
    // when no thread can be had then: the driver still reports its end.
    explicit StartGatedThread(std::function<void()> function, std::function<void()> unstarted = {});

    // A driver never released ends without running. A released one is waited for: its function may still
    // use what its owner holds.
    ~StartGatedThread();

    StartGatedThread(const StartGatedThread&) = delete;
    StartGatedThread& operator=(const StartGatedThread&) = delete;

    // Whether the release made a thread.
    bool started() const;

    // Makes the thread and lets it run; releasing a released driver changes nothing.
    void release();

    // True once the function has returned, or the release could make no thread (everything the function
    // or unstarted wrote is then visible to the caller).
    bool ended() const;

    // Waits until ended() or the deadline has passed; true when ended.
    bool waitEnded(std::chrono::steady_clock::time_point deadline) const;

private:
    void run();
    void markEnded();

    std::function<void()> m_function;
    std::function<void()> m_unstarted;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_released = false;
    bool m_ended = false;
    std::thread m_thread; // made at the release, with the state above in place
};

} // namespace zeltra
