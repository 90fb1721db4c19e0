#pragma once

// Devices made up from a count and a first address: consecutive addresses, unique MACs, a mix of the
// maker's product lines. The same values are the defaults of devices read from a file.

#include "devsim/devices/sim_device.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::devsim {

constexpr int kMaxGeneratedDevices = 65535;

// Device number index (from 0) at the given host-order address.
SimDevice MakeGeneratedDevice(int index, std::uint32_t address);

struct GeneratedDevices {
    std::vector<SimDevice> devices;
    std::string error; // empty on success
};

GeneratedDevices GenerateDevices(int count, std::string_view firstIp);

} // namespace zeltra::devsim
