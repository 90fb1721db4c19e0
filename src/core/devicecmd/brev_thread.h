#pragma once

// CBrevThread: runs one function on a thread of its own and tells, through done(), when it has ended.
// The command controllers run on it, and every per-device worker carries its thread in one.
//
// done is the only link between the thread and its owner: it is written with release as the thread's
// last action and read with acquire, so whatever the function wrote is visible once done() is true.

#include <atomic>
#include <functional>
#include <thread>

namespace zeltra {

class CBrevThread final {
public:
    // Starts the function at once. When no thread can be had, the function never runs, started() is
    // false and done() is already true. afterDone, when given, runs on the thread right after done is set
    // (an owner waiting for many threads wakes on it); it must not use the object.
    explicit CBrevThread(std::function<void()> function, std::function<void()> afterDone = {});

    // Waits up to 2 s (200 x 10 ms) for done, then, should the thread still run, logs it and joins it
    // anyway: its state must never be freed under it. Must not run on the thread itself.
    ~CBrevThread();

    CBrevThread(const CBrevThread&) = delete;
    CBrevThread& operator=(const CBrevThread&) = delete;

    bool done() const { return m_done.load(std::memory_order_acquire); }
    bool started() const { return m_started; }

private:
    std::atomic<bool> m_done{false};
    bool m_started = false;
    std::thread m_thread;
};

} // namespace zeltra
