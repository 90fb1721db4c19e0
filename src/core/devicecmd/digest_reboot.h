#pragma once

// The recorders' reboot: a Digest login on /auth/login that yields a thread id, then the reboot order
// for that id, sent first without credentials and, when the device asks for them, with a Digest answer
// to its new nonce. Every request goes through the command exchange.

#include "devicecmd/device_login.h"
#include "http/exchange_options.h"
#include "http/exchange_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

// Runs the dialogue and returns its result text: "Reboot OK", "Unauthorized", "Send Command" or
// "Reboot failed". The record keeps the last exchange's answer and result code. The four exchanges
// together end within the options' operation budget (or the deadline they already carry); a dialogue
// cut short by it is "Reboot failed".
std::string DigestReboot(ExchangeRecord& record, const DeviceLogin& device, const ExchangeOptions& options);

// The thread id in a login answer: the text after "ID=[" up to the next "]". None when either is
// missing or the id could not go into a request line (empty, white space or control characters).
std::optional<std::string> RebootThreadId(std::string_view answer);

} // namespace zeltra
