#pragma once

// What a device's web server sends back, and its bytes on the wire. Every answer closes the connection:
// the program reads until the device closes, so an answer left open would cost it its whole wait.

#include <string>
#include <vector>

namespace zeltra::devsim {

struct WebAnswer {
    int status = 200;
    std::string reason;
    std::vector<std::string> headers; // extra header lines, without their CR LF
    std::string body;
    bool reboots = false;  // the device restarts once the answer is out
    bool upgrades = false; // the device applies the firmware it took once the answer is out
};

// Status line, Content-Type, the extra headers, Content-Length, "Connection: close", the empty line, the
// body.
std::string FormatWebAnswer(const WebAnswer& answer);

// An answer that refuses the request itself (bad head, wrong method); the text says why.
WebAnswer RefusedRequest(int status, const std::string& reason, const std::string& text);

// The status line and headers of an endless answer; the body follows until the simulator's bound.
std::string FloodHead(bool noOk);

} // namespace zeltra::devsim
