/*
 * Reads or changes the device list under one mutex.
 */
#include "devsim/sim_device_set.h"

namespace zeltra::devsim {

std::vector<SimDevice> SimDeviceSet::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

void SimDeviceSet::update(const std::function<void(std::vector<SimDevice>&)>& change) {
    std::lock_guard lock(m_mutex);
    // change must not call back into this set: the mutex is not recursive.
    change(m_devices);
}

} // namespace zeltra::devsim
