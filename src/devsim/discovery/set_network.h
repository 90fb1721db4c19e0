#pragma once

// The device side of the set-network command (flag 03): every device with the command's MAC checks the
// credential digest when it wants credentials, checks the command, applies it and answers with its new
// 01 record, or answers "Brevane,ErrorIDPW,<ip>,<mac>" / "Brevane,ErrorCmd,<ip>,<mac>" with the address it
// had. A MAC no device has gets no answer.

#include "devsim/devices/sim_device_set.h"
#include "devsim/discovery/device_answer.h"

#include <string>
#include <vector>

namespace zeltra::devsim {

std::vector<DeviceAnswer> HandleSetNetwork(SimDeviceSet& devices, const std::string& plainCommand);

} // namespace zeltra::devsim
