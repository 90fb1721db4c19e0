/*
 * Computes a device's command digest from its user and password, and whether it answers discovery
 * given its silent flag and reboot deadline.
 */
#include "devsim/devices/sim_device.h"

#include "util/md5.h"

namespace zeltra::devsim {

std::string CredentialDigest(const SimDevice& device) {
    return Md5Hex(device.user + ":" + device.password);
}

bool AnswersDiscovery(const SimDevice& device, std::chrono::steady_clock::time_point now) {
    return !device.silent && now >= device.rebootingUntil;
}

} // namespace zeltra::devsim
