#pragma once

// One simulated device: the record it reports, the account it checks commands against, what its web
// interface reports, and how it behaves on the network.

#include "discovery/com_unit_info.h"

#include <chrono>
#include <optional>
#include <string>

namespace zeltra::devsim {

constexpr const char* kDefaultUser = "Admin";
constexpr const char* kDefaultPassword = "8642";
constexpr const char* kDefaultPlatform = "A5S66";
constexpr const char* kDefaultBuildDate = "Jun 12 2013";

struct SimDevice {
    tComUnitInfo record{}; // idpw holds the flag "1" (wants credentials) or "0"
    std::string user = kDefaultUser;
    std::string password = kDefaultPassword;
    bool silent = false;              // never answers anything: no discovery reply, no web answer
    std::optional<int> replyJitterMs; // own reply jitter; unset: the simulator-wide one
    bool refusesSetNetwork = false;   // answers every set-network command with ErrorCmd
    bool answerBothPasses = true;     // false: answers only the first request of a search

    // What the web interface reports.
    std::string firmware;                      // firmware version text
    std::string platform = kDefaultPlatform;   // chip platform named by getplatform.cgi
    bool unknownPlatform = false;              // getplatform.cgi answers "Unkown type" instead
    std::string buildDate = kDefaultBuildDate; // firmware build date as "Mon D YYYY"
    bool ptz = false;                          // a pan/tilt/zoom device

    // How the web server behaves.
    std::optional<int> slowMs; // own answer delay; unset: the simulator-wide one
    bool closeEarly = false;   // reads the request, then closes without answering
    bool noOk = false;         // answers without "OK" anywhere
    bool flood = false;        // answers with an endless body (cut by the simulator at a bound)
    int linkKibPerSecond = 0;  // a slow link: reads at most this many KiB a second; 0: no limit

    // How the upload paths answer a well-formed upload.
    bool invalidFile = false;    // "OK" with "Invalid File": the device refuses the file
    bool upload401 = false;      // 401 Unauthorized on the upload only, then closes
    bool uploadRedirect = false; // a redirect without "OK", then closes (a device restarting)

    // The reboot after a firmware upgrade it took: away this long (its web server refuses connections),
    // then back with upgradeTo as its version (unset: the same); neverBack: away for good. Without either
    // it stays up and takes upgradeTo at once.
    int upgradeRebootSeconds = 0;
    std::optional<std::string> upgradeTo;
    bool neverBack = false;

    // A restarted device stays off discovery until then.
    std::chrono::steady_clock::time_point rebootingUntil{};
};

// The digest a set-network command must carry for this device: MD5 of "user:password", lowercase hex.
std::string CredentialDigest(const SimDevice& device);

// Whether the device answers discovery at that moment: not silent, not rebooting.
bool AnswersDiscovery(const SimDevice& device, std::chrono::steady_clock::time_point now);

} // namespace zeltra::devsim
