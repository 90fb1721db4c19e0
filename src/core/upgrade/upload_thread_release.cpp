/*
 * Releases start-gated threads from a window timer in batches and tells when the whole run has
 * ended. A set call resets the counters. Each tick then releases threads up to m_opened and waits
 * until one deadline for all of them to end. m_released moves to m_opened only once every opened
 * thread has ended, so the next batch opens only then.
 */
#include "upgrade/upload_thread_release.h"

#include <algorithm>

namespace zeltra {

void UploadThreadRelease::setMultiRun(std::vector<StartGatedThread*> threads) {
    m_kind = RunKind::Multi;
    m_threads = std::move(threads);
    m_released = 0;
    m_opened = 0;
    m_stopped = false;
}

void UploadThreadRelease::setSingleRun(StartGatedThread& thread) {
    m_kind = RunKind::Single;
    m_threads = {&thread};
    m_released = 0;
    m_opened = 0;
    m_stopped = false;
}

bool UploadThreadRelease::tick(std::chrono::milliseconds waitSlice) {
    const auto deadline = std::chrono::steady_clock::now() + waitSlice;
    bool over = false;
    switch (m_kind) {
    case RunKind::None:
        return false;
    case RunKind::Single:
        if (!m_stopped) {
            // Release is repeated on every tick until stopped. If it was stopped before any tick,
            // m_opened stays 0 and the run is over at once.
            m_threads.front()->release();
            m_opened = 1;
        }
        over = m_opened == 0 || m_threads.front()->waitEnded(deadline);
        break;
    case RunKind::Multi:
        over = tickMulti(deadline);
        break;
    }
    if (over) {
        m_kind = RunKind::None;
        m_threads.clear();
    }
    return over;
}

bool UploadThreadRelease::tickMulti(std::chrono::steady_clock::time_point deadline) {
    if (!m_stopped) {
        // With 10 threads, the first tick opens 7. Once those have ended, m_released is 7 and the
        // next tick opens all 10. std::max keeps the count from shrinking between ticks.
        m_opened = std::max(m_opened, m_released + std::min(m_threads.size() - m_released, kUploadBatch));
        for (std::size_t i = 0; i < m_opened; ++i)
            m_threads[i]->release();
    }
    // One deadline for all: the slice bounds the whole wait however many threads there are.
    for (std::size_t i = 0; i < m_opened; ++i) {
        if (!m_threads[i]->waitEnded(deadline))
            return false;
    }
    m_released = m_opened;
    // After a stop, the run ends once the batch already opened has ended, even if threads remain
    // unreleased.
    return m_stopped || m_released == m_threads.size();
}

} // namespace zeltra
