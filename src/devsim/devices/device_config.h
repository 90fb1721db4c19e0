#pragma once

// Simulated devices read from a JSON file:
//   {"jitter_ms": 0,                        optional: reply jitter of every device without its own
//    "devices": [{"ip": "10.77.1.1",         required
//                 "model": ..., "proj": ..., "name": ..., "trigger_port": ..., "netmask": ..., "gateway":
//                 ..., "dns": ..., "mac": ..., "dev": ..., "note": ..., "idpw": "1"|"0", "vendor": ...,
//                 "user": ..., "password": ..., "silent": false, "jitter_ms": 0,
//                 "error_cmd": false (every set-network command answered with ErrorCmd),
//                 "answer_both_passes": true,
//                 web interface: "firmware": "V2.4.1", "platform": "A5S66", "unknown_platform": false,
//                 "build_date": "Jun 12 2013", "ptz": false,
//                 web server behaviour: "slow_ms": 0, "close_early": false, "no_ok": false,
//                 "flood": false, "link_kib_per_s": 0,
//                 upload paths: "invalid_file": false, "upload_401": false, "upload_redirect": false,
//                 after a firmware upgrade: "upgrade_reboot_s": 0, "upgrade_to": ..., "never_back": false},
//                 ...]}
// A missing field takes the value a generated device would have at that place and address.

#include "devsim/devices/sim_device.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::devsim {

constexpr int kMaxJitterMs = 60000;
constexpr int kMaxSlowMs = 120000;
constexpr int kMaxLinkKibPerSecond = 1 << 20;
constexpr int kMaxUpgradeRebootSeconds = 3600;
// Longest firmware, platform or build date text; the program keeps at most 127 bytes of a version.
constexpr std::size_t kMaxWebText = 100;

struct DeviceConfig {
    std::vector<SimDevice> devices;
    std::optional<int> jitterMs; // the file's reply jitter for devices without their own
    std::string error;           // empty on success, else names the source and the problem
};

DeviceConfig LoadDeviceConfig(const std::string& path);

// The same from text already read; sourceName prefixes the error messages.
DeviceConfig ParseDeviceConfig(std::string_view text, std::string_view sourceName);

} // namespace zeltra::devsim
