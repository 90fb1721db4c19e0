#pragma once

// CBrevThread_api: a self-starting worker that sends one free API command path ("GET /" command) to one
// device and keeps the outcome as a result text: "Send API Cmd OK", "Unauthorized" or "unknown".

#include "httpops/brev_thread.h"
#include "httpops/device_login.h"
#include "httpops/exchange_options.h"
#include "httpops/http_connect.h"

#include <optional>
#include <string>

namespace zeltra {

// A command holding a line break would split the request; it is never sent. Front ends check with
// IsSafeRequestValue before starting workers and show kApiCommandRefusedMessage once; a worker given
// such a command still refuses it with this result text and message.
constexpr const char* kTextApiCommandRefused = "API command refused";
constexpr const char* kApiCommandRefusedMessage =
    "The API command was not sent: it contains a line break (CR or LF), which would split the request.";

class CBrevThread_api final {
public:
    CBrevThread_api(int row, std::string ip, std::string port, std::string user, std::string password,
                    std::string apiCommand, ExchangeOptions options = {});

    int row() const { return m_row; }
    const std::string& ip() const { return m_device.ip; }
    const std::string& port() const { return m_device.port; }
    const std::string& apiCommand() const { return m_apiCommand; }

    bool done() const { return m_thread->done(); }
    // Final once done() has returned true; not to be read before.
    const std::string& resultText() const { return m_resultText; }
    int result() const { return m_exchange.result; }

private:
    void work();

    const int m_row;
    const DeviceLogin m_device;
    const std::string m_apiCommand;
    const ExchangeOptions m_options;
    std::string m_credentials;
    std::string m_resultText;
    ExchangeRecord m_exchange;
    // Last: it starts once every field above is set, and ends before they go.
    std::optional<CBrevThread> m_thread;
};

} // namespace zeltra
