#pragma once

// CLocker: the one lock of device operations, held around every progress bar and label change that the
// upgrade drivers make. Nothing else is taken while it is held.

#include <mutex>

namespace zeltra {

class CLocker final {
public:
    CLocker() = default;
    CLocker(const CLocker&) = delete;
    CLocker& operator=(const CLocker&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Holds a CLocker for one scope, so an early return or an exception never leaves it held.
class CLockerHold final {
public:
    explicit CLockerHold(CLocker& locker) : m_locker(locker) { m_locker.Enter(); }
    ~CLockerHold() { m_locker.Leave(); }
    CLockerHold(const CLockerHold&) = delete;
    CLockerHold& operator=(const CLockerHold&) = delete;

private:
    CLocker& m_locker;
};

// The global progress lock, alive for the whole program.
CLocker& ProgressLock();

} // namespace zeltra
