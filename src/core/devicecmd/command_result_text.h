#pragma once

// The result texts the workers show for a device, derived from the device's answer. An answer whose
// status line refuses (AnswerRefused) never gives a confirming text, whatever "OK" it holds.

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

constexpr std::string_view kTextUnauthorized = "Unauthorized";
constexpr std::string_view kTextUnknown = "unknown";
constexpr std::string_view kTextRebootOk = "Reboot OK";
constexpr std::string_view kTextRebootFailed = "Reboot failed";
constexpr std::string_view kTextSendCommand = "Send Command";
constexpr std::string_view kTextDefaultOk = "Default OK";
constexpr std::string_view kTextApiOk = "Send API Cmd OK";

// The version value is at most this many bytes.
constexpr std::size_t kVersionTextCapacity = 127;

// The version value after "root.Properties.Firmware.Version=" up to the end of the answer (line
// break included), "Unauthorized" or "unknown".
std::string VersionResultText(std::string_view answer);
// The version value alone: none when the answer holds no version.
std::optional<std::string> VersionValue(std::string_view answer);
// "Reboot OK", "Unauthorized" or "Send Command".
std::string RestartResultText(std::string_view answer);
// "Default OK", "Unauthorized" or "Send Command".
std::string FactoryDefaultResultText(std::string_view answer);
// "Send API Cmd OK", "Unauthorized" or "unknown"; a command containing "default_test" that got no
// answer counts as sent.
std::string ApiResultText(std::string_view answer, std::string_view command);

// Whether a Firmware cell holds a version: not empty, and none of the texts a command run leaves in that
// column instead, in zeltra-cli's words or the window's (a restart's "Reboot OK" shows there too).
bool IsFirmwareVersion(std::string_view cell);

// A result text as the window shows it: "Unauthorized" and "unknown" in the language shown now, any other
// text (a version, a device's own words) as it is. Reports and zeltra-cli keep the words above.
std::string ShownResultText(std::string_view text);

} // namespace zeltra
