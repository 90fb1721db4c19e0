#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zeltra {

// The program's debug log: printf-style diagnostic lines that users never see. The desktop program sends
// them to its hidden log memo, the command-line tool to stderr with --verbose. With no sink set, lines
// are dropped.
using DebugLogSink = std::function<void(std::string_view line)>;

void SetDebugLogSink(DebugLogSink sink);

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void DebugLog(const char* format, ...);

// What the log shows instead of a secret: eight asterisks, or nothing for an empty secret, so a line
// still tells an empty password from a set one without giving away its length.
std::string MaskSecret(std::string_view secret);

// A "user:password" credential text with the password masked.
std::string MaskCredential(std::string_view credential);

} // namespace zeltra
