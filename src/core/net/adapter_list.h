#pragma once

// The system's adapter list as the adapter table and the debug log need it. adapters_posix.cpp and
// adapters_win32.cpp each implement it; the build takes the one for its platform.

#include "net/adapters.h"

#include <string>
#include <vector>

namespace zeltra {

struct AdapterInfo {
    std::string name;
    std::string description;
    std::string type; // empty: a type the log does not name
    unsigned char mac[6] = {};
    struct Address {
        std::string ip;
        std::string mask;
    };
    std::vector<Address> addresses;
    std::string gateway = "0.0.0.0"; // the adapter's default gateway, when it has one
};

// The adapters whose state `keep` takes (the usable ones by default), in the system's order;
// ok is false when the system gives no list at all.
std::vector<AdapterInfo> ListAdapters(bool& ok, bool (*keep)(const AdapterState&) = UsableAdapter);

} // namespace zeltra
