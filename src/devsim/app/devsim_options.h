#pragma once

// The simulator's command line.

#include <optional>
#include <string>
#include <vector>

namespace zeltra::devsim {

struct DevsimOptions {
    std::string configPath;      // --config FILE
    int deviceCount = 0;         // --devices N
    std::string firstIp;         // --first-ip A.B.C.D
    std::string bindAddress;     // --bind ADDR (required)
    int port = 6666;             // --port N
    int spreadMs = 0;            // --spread-ms N
    std::optional<int> jitterMs; // --jitter-ms N
    bool relayTcp = false;       // --relay-tcp
    bool replyBroadcast = false; // --reply-broadcast
    int relayPort = 6666;        // --relay-port N
    bool relayPage = false;      // --relay-page
    int relayPagePort = 80;      // --relay-page-port N
    bool relayPageCrlf = false;  // --relay-page-crlf
    std::string upnpAddress;     // --upnp ADDR
    int upnpDevices = 0;         // --upnp-devices N
    std::string upnpFirstIp;     // --upnp-first-ip A.B.C.D
    std::string upnpMakes;       // --upnp-makes LIST
    int upnpPort = 49152;        // --upnp-port N
    bool http = false;           // --http
    int httpSlowMs = 0;          // --http-slow-ms N
    int rebootSeconds = 0;       // --reboot-seconds N
    double lifetimeSeconds = 0;  // --lifetime SECONDS; 0: until SIGTERM or SIGINT
    bool verbose = false;        // --verbose
    bool help = false;           // --help
};

struct ParsedOptions {
    DevsimOptions options;
    std::string error; // empty when the command line is good; names the offending option
};

// arguments without the program name. "--name value" and "--name=value" are both taken.
ParsedOptions ParseDevsimOptions(const std::vector<std::string>& arguments);

std::string DevsimUsage();

} // namespace zeltra::devsim
