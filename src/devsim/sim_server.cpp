/*
 * Runs run() on a thread of its own; stop() flags it, joins it, then calls stopped().
 */
#include "devsim/sim_server.h"

namespace zeltra::devsim {

void SimServer::start() {
    starting();
    m_thread = std::thread([this] { run(); });
}

void SimServer::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    stopped();
}

} // namespace zeltra::devsim
