#pragma once

// The simulated devices, shared by every server of the simulator; a set-network command changes a device
// while other servers read the set, so all access goes through one lock. Devices are never added or
// removed, so an index names the same device for the whole run.

#include "devsim/sim_device.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace zeltra::devsim {

class SimDeviceSet final {
public:
    explicit SimDeviceSet(std::vector<SimDevice> devices) : m_devices(std::move(devices)) {}

    std::vector<SimDevice> snapshot() const;
    std::size_t size() const;
    // A copy of one device; index below size().
    SimDevice device(std::size_t index) const;
    // Runs change with the lock held.
    void update(const std::function<void(std::vector<SimDevice>&)>& change);
    void updateDevice(std::size_t index, const std::function<void(SimDevice&)>& change);

private:
    mutable std::mutex m_mutex;
    std::vector<SimDevice> m_devices;
};

} // namespace zeltra::devsim
