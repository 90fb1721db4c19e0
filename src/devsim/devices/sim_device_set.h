#pragma once

// The simulated devices, shared by every server of the simulator; a set-network command changes a device
// while other servers read the set, so all access goes through one lock. Devices are never added or
// removed, so an index names the same device for the whole run.

#include "devsim/devices/sim_device.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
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

    // Counts the devices' moves to another address: a server listening at the devices' addresses
    // follows them whenever the count differs from the one it last followed.
    std::uint64_t moves() const { return m_moves.load(); }
    void noteMove() { ++m_moves; }

private:
    mutable std::mutex m_mutex;
    std::vector<SimDevice> m_devices;
    std::atomic<std::uint64_t> m_moves{0};
};

} // namespace zeltra::devsim
