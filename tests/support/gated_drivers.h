#pragma once

// Upload drivers for tests: start-gated threads that note when they start and then block until the test
// lets each one finish.

#include "upgrade/start_gated_thread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace zeltra::test {

class GatedDrivers final {
public:
    explicit GatedDrivers(std::size_t count) : m_finish(count), m_finished(count, false) {
        for (std::size_t i = 0; i < count; ++i) {
            m_threads.push_back(
                std::make_unique<StartGatedThread>([this, gate = m_finish[i].get_future().share()] {
                    m_started.fetch_add(1);
                    gate.wait();
                }));
        }
    }

    // Nothing is left blocked when the test ends, so every thread can be joined.
    ~GatedDrivers() {
        for (std::size_t i = 0; i < m_finish.size(); ++i)
            finish(i);
        m_threads.clear();
    }

    void finish(std::size_t index) {
        if (!m_finished[index]) {
            m_finished[index] = true;
            m_finish[index].set_value();
        }
    }
    void finish(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            finish(i);
    }

    int started() const { return m_started.load(); }

    // True once `count` drivers have started (waits up to a few seconds).
    bool waitStarted(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_started.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_started.load() >= count;
    }

    StartGatedThread& operator[](std::size_t index) { return *m_threads[index]; }
    std::vector<StartGatedThread*> list() const {
        std::vector<StartGatedThread*> threads;
        for (const auto& thread : m_threads)
            threads.push_back(thread.get());
        return threads;
    }

private:
    std::vector<std::promise<void>> m_finish;
    std::vector<bool> m_finished;
    std::atomic<int> m_started{0};
    std::vector<std::unique_ptr<StartGatedThread>> m_threads; // last: joined before the gates go
};

} // namespace zeltra::test
