/*
 * Builds the search replies from a device snapshot. Each device that answers discovery at now
 * becomes one formatted reply text carrying its own jitter, and in pass 1 only devices flagged to
 * answer both passes count.
 */
#include "devsim/discovery/device_answer.h"

#include "discovery/packet.h"

namespace zeltra::devsim {

std::vector<DeviceAnswer> SearchAnswers(const std::vector<SimDevice>& devices, int pass,
                                        std::chrono::steady_clock::time_point now) {
    std::vector<DeviceAnswer> answers;
    answers.reserve(devices.size());
    for (const SimDevice& device : devices)
        if (AnswersDiscovery(device, now) && (pass == 0 || device.answerBothPasses))
            answers.push_back({FormatDeviceReply(device.record), device.replyJitterMs});
    return answers;
}

} // namespace zeltra::devsim
