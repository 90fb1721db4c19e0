/*
 * Runs one finder at a time on a thread of its own and keeps its result until the next search
 * starts. StartSearch opens the completion and starts the thread. UpnpSearchThread stores what the
 * finder returned and clears m_searching under m_mutex, which wakes waitForCompletion.
 * closeCompletion closes the completion only once the search has ended, so pending stays true from
 * the start of a search until its result has been used.
 */
#include "upnp/port_forward_engine.h"

#include "util/debug_log.h"

namespace zeltra {

CPortForwardEngine::~CPortForwardEngine() {
    if (m_thread.joinable())
        m_thread.join();
}

int CPortForwardEngine::StartSearch(Finder finder) {
    std::lock_guard lock(m_mutex);
    if (m_searching)
        return 0;
    // The previous search thread has ended (it cleared m_searching as its last step).
    if (m_thread.joinable())
        m_thread.join();
    m_searching = true;
    m_completionOpen = true;
    m_descriptions.clear();
    // The thread captures this; the destructor's join keeps the object alive until the thread
    // ends.
    m_thread = std::thread([this, finder = std::move(finder)] { UpnpSearchThread(finder); });
    return 1;
}

void CPortForwardEngine::UpnpSearchThread(const Finder& finder) {
    std::vector<UpnpDeviceDescription> found;
    try {
        found = finder();
    } catch (const std::exception& error) {
        // A finder that fails keeps no description; the listing still gets its completion.
        DebugLog("UPnP search failed: %s\n", error.what());
    }
    std::lock_guard lock(m_mutex);
    m_descriptions = std::move(found);
    m_searching = false;
    m_changed.notify_all();
}

bool CPortForwardEngine::pending() const {
    std::lock_guard lock(m_mutex);
    return m_completionOpen;
}

bool CPortForwardEngine::waitForCompletion(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return !m_searching; });
}

std::vector<UpnpDeviceDescription> CPortForwardEngine::descriptions() const {
    std::lock_guard lock(m_mutex);
    return m_descriptions;
}

void CPortForwardEngine::closeCompletion() {
    std::lock_guard lock(m_mutex);
    if (!m_searching)
        m_completionOpen = false;
}

} // namespace zeltra
