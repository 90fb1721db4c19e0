#pragma once

// One simulated device: the record it reports, the account it checks commands against, and how it
// behaves on the network.

#include "discovery/com_unit_info.h"

#include <optional>
#include <string>

namespace zeltra::devsim {

constexpr const char* kDefaultUser = "Admin";
constexpr const char* kDefaultPassword = "8642";

struct SimDevice {
    tComUnitInfo record{}; // idpw holds the flag "1" (wants credentials) or "0"
    std::string user = kDefaultUser;
    std::string password = kDefaultPassword;
    bool silent = false;              // never answers anything
    std::optional<int> replyJitterMs; // own reply jitter; unset: the simulator-wide one
    bool answerBothPasses = true;     // false: answers only the first request of a search
};

bool WantsCredentials(const SimDevice& device);

// The digest a set-network command must carry for this device: MD5 of "user:password", lowercase hex.
std::string CredentialDigest(const SimDevice& device);

} // namespace zeltra::devsim
