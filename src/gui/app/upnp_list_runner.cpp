/*
 * Lists UPnP devices off the window thread: start joins any earlier worker and launches a new one,
 * which posts onWaiting, waits a bounded time for the engine's search, and then posts the listing
 * and its descriptions back through the dispatcher.
 */
#include "app/upnp_list_runner.h"

#include "util/debug_log.h"

#include <memory>

namespace zeltra::gui {

UpnpListRunner::~UpnpListRunner() {
    if (m_thread.joinable())
        m_thread.join();
}

void UpnpListRunner::start(WaitingHandler onWaiting, ListedHandler onListed) {
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, onWaiting = std::move(onWaiting), onListed = std::move(onListed)] {
        UpnpListThread(onWaiting, onListed);
    });
}

void UpnpListRunner::UpnpListThread(const WaitingHandler& onWaiting, const ListedHandler& onListed) {
    m_dispatcher.post(onWaiting);
    if (!m_engine.waitForCompletion(kUpnpSearchWaitLimit))
        DebugLog("The UPnP search did not end in time; no UPnP device is listed\n");
    // These are held by shared pointers so that the copyable lambda posted below owns them after
    // this thread has ended.
    auto kept = std::make_shared<std::vector<UpnpDeviceDescription>>(m_engine.descriptions());
    auto listing = std::make_shared<UpnpListing>(ListUpnpDevices(*kept));
    m_dispatcher.post([onListed, listing, kept] { onListed(*listing, *kept); });
}

} // namespace zeltra::gui
