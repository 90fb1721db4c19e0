#pragma once

// CBrevThread_this: a self-starting worker that sends one administrative command to one device and
// keeps the outcome as a result text. The owner polls done() and reads the results only after it.

#include "httpops/brev_thread.h"
#include "httpops/device_login.h"
#include "httpops/exchange_options.h"
#include "httpops/http_connect.h"

#include <optional>
#include <string>

namespace zeltra {

enum class CommandKind {
    FirmwareVersion = 0, // the version text, "Unauthorized" or "unknown"
    Restart = 1,         // "Reboot OK", "Unauthorized" or "Send Command"
    DigestReboot = 2,    // "Reboot OK", "Unauthorized", "Send Command" or "Reboot failed"
    FactoryDefault = 3,  // "Default OK", "Unauthorized" or "Send Command"
};

// The result text of a worker that no thread could be started for.
constexpr const char* kTextNotStarted = "Not started";

class CBrevThread_this final {
public:
    // Stores everything and starts the worker's thread at once. row and mac are the owner's, to find
    // where the result belongs; the worker does not use them.
    CBrevThread_this(int row, std::string ip, std::string port, std::string mac, std::string user,
                     std::string password, CommandKind kind, ExchangeOptions options = {});

    int row() const { return m_row; }
    const std::string& ip() const { return m_device.ip; }
    const std::string& port() const { return m_device.port; }
    const std::string& mac() const { return m_mac; }
    CommandKind kind() const { return m_kind; }

    bool done() const { return m_thread->done(); }
    // Final once done() has returned true; not to be read before.
    const std::string& resultText() const { return m_resultText; }
    int result() const { return m_exchange.result; }

private:
    void work();

    const int m_row;
    const DeviceLogin m_device;
    const std::string m_mac;
    const CommandKind m_kind;
    const ExchangeOptions m_options;
    std::string m_credentials;
    std::string m_resultText;
    ExchangeRecord m_exchange; // label always empty: answers are judged by the general rule
    // Last: it starts once every field above is set, and ends before they go.
    std::optional<CBrevThread> m_thread;
};

} // namespace zeltra
