#pragma once

// A plain packet text one device sends back, with the reply jitter it asks for.

#include "devsim/devices/sim_device.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zeltra::devsim {

struct DeviceAnswer {
    std::string text;
    std::optional<int> replyJitterMs; // unset: the simulator-wide jitter
};

// The 01 answers to a search request: every device that answers discovery now; in the second pass of a
// search (pass 1) only those that answer both passes.
std::vector<DeviceAnswer> SearchAnswers(const std::vector<SimDevice>& devices, int pass,
                                        std::chrono::steady_clock::time_point now);

} // namespace zeltra::devsim
