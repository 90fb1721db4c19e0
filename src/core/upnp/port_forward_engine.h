#pragma once

// The UPnP search engine: one search at a time on a thread of its own, and a completion that stays
// open from the start of a search until its listing has used the result. While it is open the main
// window refuses to close.
//
//   idle --startSearch--> searching --finder returns--> searched --closeCompletion--> idle

#include "upnp/device_description.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zeltra {

// The finder ends by its own limits (SSDP wait, descriptions' budget) well within this; a listing waits
// no longer for it.
constexpr std::chrono::milliseconds kUpnpSearchWaitLimit{30000};

class CPortForwardEngine final {
public:
    using Finder = std::function<std::vector<UpnpDeviceDescription>()>;

    CPortForwardEngine() = default;
    // Waits for a running search (its finder's own limits bound it).
    ~CPortForwardEngine();
    CPortForwardEngine(const CPortForwardEngine&) = delete;
    CPortForwardEngine& operator=(const CPortForwardEngine&) = delete;

    // Starts the finder on the search thread: 1 when started, 0 when a search still runs.
    int StartSearch(Finder finder);

    // Whether a search or its listing has not finished (the completion is open).
    bool pending() const;

    // Waits until the running search has ended, at most timeout; true when it has (or none runs).
    bool waitForCompletion(std::chrono::milliseconds timeout) const;

    // The kept descriptions of the last search that ended.
    std::vector<UpnpDeviceDescription> descriptions() const;

    // The listing has used the result: the completion closes.
    void closeCompletion();

private:
    void UpnpSearchThread(const Finder& finder);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_searching = false;       // the search thread runs
    bool m_completionOpen = false;  // from the start of a search until its listing closes it
    std::vector<UpnpDeviceDescription> m_descriptions;
    std::thread m_thread;
};

} // namespace zeltra
