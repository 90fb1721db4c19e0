#pragma once

// CBrevThread_this: a self-starting worker that sends one administrative command to one device and
// keeps the outcome as a result text. The owner polls done() and reads the results only after it.

#include "devicecmd/device_worker.h"

#include <string>

namespace zeltra {

enum class CommandKind {
    FirmwareVersion = 0, // the version text, "Unauthorized" or "unknown"
    Restart = 1,         // "Reboot OK", "Unauthorized" or "Send Command"
    DigestReboot = 2,    // "Reboot OK", "Unauthorized", "Send Command" or "Reboot failed"
    FactoryDefault = 3,  // "Default OK", "Unauthorized" or "Send Command"
    // The version only from a whole answer that succeeded, as ReadBackVersion reads it, else "Unauthorized"
    // or "unknown": a list of devices must not show junk or half an answer as a version.
    CheckedFirmwareVersion = 4,
};

class CBrevThread_this final : public DeviceWorker {
public:
    // Stores everything and starts the worker's thread at once. row and mac are the owner's, to find
    // where the result belongs; the worker does not use them.
    CBrevThread_this(int row, std::string ip, std::string port, std::string mac, std::string user,
                     std::string password, CommandKind kind, ExchangeOptions options = {});

    const std::string& mac() const { return m_mac; }
    CommandKind kind() const { return m_kind; }

    // As DeviceWorker's, with the MAC.
    WorkerOutcome outcome() const;

private:
    const std::string m_mac;
    const CommandKind m_kind;
};

} // namespace zeltra
