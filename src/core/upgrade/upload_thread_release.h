#pragma once

// How the progress dialog lets the upload drivers of a run go: at most kUploadBatch at a time, a new
// batch only once every earlier driver has ended, and the run is over when the last one has ended. Each
// tick waits a short slice only, so the window thread that ticks stays responsive; the wait covers any
// number of threads.

#include "upgrade/start_gated_thread.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace zeltra {

inline constexpr std::size_t kUploadBatch = 7;
inline constexpr std::chrono::milliseconds kUploadWaitSlice{30};

class UploadThreadRelease final {
public:
    // A multi-device run: the drivers in list order. Not owned; they must outlive the run.
    void setMultiRun(std::vector<StartGatedThread*> threads);
    // A single-device run.
    void setSingleRun(StartGatedThread& thread);

    bool hasRun() const { return m_kind != RunKind::None; }

    // No driver is released any more: the run is over once those already released have ended.
    void stopReleasing() { m_stopped = true; }

    // One timer tick: release what may run, wait up to the slice for every released thread to end.
    // True when the whole run has ended; the run is then forgotten, so later ticks do nothing. Without a
    // run: false.
    bool tick(std::chrono::milliseconds waitSlice = kUploadWaitSlice);

private:
    enum class RunKind { None, Multi, Single };

    bool tickMulti(std::chrono::steady_clock::time_point deadline);

    RunKind m_kind = RunKind::None;
    std::vector<StartGatedThread*> m_threads; // the multi run's list, or the single thread
    std::size_t m_released = 0;               // threads of the list whose batch has ended
    std::size_t m_opened = 0;                 // threads of the list released so far
    bool m_stopped = false;
};

} // namespace zeltra
