#pragma once

// CBrevThread_api: a self-starting worker that sends one free API command path ("GET /" command) to one
// device and keeps the outcome as a result text: "Send API Cmd OK", "Unauthorized" or "unknown".

#include "devicecmd/device_worker.h"

#include <string>

namespace zeltra {

// A command holding a line break would split the request; it is never sent. Front ends check with
// IsSafeRequestValue before starting workers and show kApiCommandRefusedMessage once; a worker given
// such a command still refuses it with this result text and message.
constexpr const char* kTextApiCommandRefused = "API command refused";
constexpr const char* kApiCommandRefusedMessage =
    "The API command was not sent: it contains a line break (CR or LF), which would split the request.";

class CBrevThread_api final : public DeviceWorker {
public:
    CBrevThread_api(int row, std::string ip, std::string port, std::string user, std::string password,
                    std::string apiCommand, ExchangeOptions options = {});

    const std::string& apiCommand() const { return m_apiCommand; }

private:
    const std::string m_apiCommand;
};

} // namespace zeltra
