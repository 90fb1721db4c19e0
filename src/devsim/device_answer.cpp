/*
 * Builds the discovery replies for one search pass: non-silent devices answer pass 0, later passes
 * only those with answerBothPasses, each reply keeping the device's own jitter.
 */
#include "devsim/device_answer.h"

#include "discovery/packet.h"

namespace zeltra::devsim {

std::vector<DeviceAnswer> SearchAnswers(const std::vector<SimDevice>& devices, int pass) {
    std::vector<DeviceAnswer> answers;
    answers.reserve(devices.size());
    for (const SimDevice& device : devices)
        if (!device.silent && (pass == 0 || device.answerBothPasses))
            answers.push_back({FormatDeviceReply(device.record), device.replyJitterMs});
    return answers;
}

} // namespace zeltra::devsim
