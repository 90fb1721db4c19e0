#include "upgrade/upload_thread_release.h"

#include <algorithm>

namespace zeltra {

void UploadThreadRelease::setMultiRun(std::vector<StartGatedThread*> threads) {
    m_kind = RunKind::Multi;
    m_threads = std::move(threads);
    m_released = 0;
}

void UploadThreadRelease::setSingleRun(StartGatedThread& thread) {
    m_kind = RunKind::Single;
    m_threads = {&thread};
    m_released = 0;
}

bool UploadThreadRelease::tick(std::chrono::milliseconds waitSlice) {
    const auto deadline = std::chrono::steady_clock::now() + waitSlice;
    bool over = false;
    switch (m_kind) {
    case RunKind::None:
        return false;
    case RunKind::Single:
        m_threads.front()->release();
        over = m_threads.front()->waitEnded(deadline);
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
    const std::size_t batch = std::min(m_threads.size() - m_released, kUploadBatch);
    const std::size_t open = m_released + batch;
    for (std::size_t i = 0; i < open; ++i)
        m_threads[i]->release();
    // One deadline for all: the slice bounds the whole wait however many threads there are.
    for (std::size_t i = 0; i < open; ++i) {
        if (!m_threads[i]->waitEnded(deadline))
            return false;
    }
    m_released = open;
    return m_released == m_threads.size();
}

} // namespace zeltra
