#pragma once

// UpnpListThread: after a search, waits on its own thread for the UPnP search to end and hands the
// result to the window through the dispatcher; it never touches a widget itself.

#include "common/window_dispatcher.h"
#include "upnp/port_forward_engine.h"
#include "upnp/upnp_listing.h"

#include <functional>
#include <thread>
#include <vector>

namespace zeltra::gui {

class UpnpListRunner final {
public:
    // Both run on the window thread: onWaiting when the wait begins, onListed with what to list and the
    // descriptions kept for the detail command.
    using WaitingHandler = std::function<void()>;
    using ListedHandler = std::function<void(UpnpListing& listing, std::vector<UpnpDeviceDescription>& kept)>;

    UpnpListRunner(WindowDispatcher& dispatcher, CPortForwardEngine& engine)
        : m_dispatcher(dispatcher), m_engine(engine) {}
    ~UpnpListRunner();
    UpnpListRunner(const UpnpListRunner&) = delete;
    UpnpListRunner& operator=(const UpnpListRunner&) = delete;

    // Window thread; the previous listing must have delivered its result.
    void start(WaitingHandler onWaiting, ListedHandler onListed);

private:
    void UpnpListThread(const WaitingHandler& onWaiting, const ListedHandler& onListed);

    WindowDispatcher& m_dispatcher;
    CPortForwardEngine& m_engine;
    std::thread m_thread;
};

} // namespace zeltra::gui
