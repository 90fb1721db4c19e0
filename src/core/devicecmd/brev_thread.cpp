#include "devicecmd/brev_thread.h"

#include "util/debug_log.h"

#include <chrono>
#include <exception>
#include <system_error>

namespace zeltra {

namespace {
// How long a destructor lets a running worker finish before it says so, by the clock: a count of pauses
// would stretch the wait on a loaded machine.
constexpr auto kDoneWait = std::chrono::seconds(2);
constexpr auto kDoneCheckPause = std::chrono::milliseconds(10);
} // namespace

CBrevThread::CBrevThread(std::function<void()> function, std::function<void()> afterDone) {
    try {
        m_thread = std::thread([this, function = std::move(function), afterDone = std::move(afterDone)] {
            try {
                function();
            } catch (const std::exception& error) {
                DebugLog("Thread ended by an error: %s", error.what());
            }
            m_done.store(true, std::memory_order_release);
            if (afterDone)
                afterDone();
        });
        m_started = true;
    } catch (const std::system_error& error) {
        DebugLog("No thread could be started: %s", error.what());
        m_done.store(true, std::memory_order_release);
    }
}

CBrevThread::~CBrevThread() {
    const auto deadline = std::chrono::steady_clock::now() + kDoneWait;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kDoneCheckPause);
    if (!done())
        DebugLog("Thread still running after 2 s; waiting for it to end");
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace zeltra
