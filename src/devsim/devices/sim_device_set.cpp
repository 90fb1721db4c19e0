/*
 * Every accessor takes the one mutex, so readers get copies (the whole vector or one device) and
 * writers run their change function with the lock held. at() throws std::out_of_range for an index
 * at or past size().
 */
#include "devsim/devices/sim_device_set.h"

namespace zeltra::devsim {

std::vector<SimDevice> SimDeviceSet::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

std::size_t SimDeviceSet::size() const {
    std::lock_guard lock(m_mutex);
    return m_devices.size();
}

SimDevice SimDeviceSet::device(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_devices.at(index);
}

void SimDeviceSet::update(const std::function<void(std::vector<SimDevice>&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_devices);
}

void SimDeviceSet::updateDevice(std::size_t index, const std::function<void(SimDevice&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_devices.at(index));
}

} // namespace zeltra::devsim
