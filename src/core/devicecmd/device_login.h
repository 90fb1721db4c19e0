#pragma once

// Where a device's HTTP server is and the credentials a command uses there.

#include <string>

namespace zeltra {

struct DeviceLogin {
    std::string ip;   // dotted decimal
    std::string port; // the record's trigger_port text
    std::string user;
    std::string password;
};

} // namespace zeltra
