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

#if defined(__MINGW_PRINTF_FORMAT)
// mingw-w64 checks against the printf it links: its own C99 one (see ProjectOptions.cmake).
__attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#elif defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void DebugLog(const char* format, ...);

// What the log shows instead of a secret: eight asterisks, or nothing for an empty secret, so a line
// still tells an empty password from a set one without giving away its length.
std::string MaskSecret(std::string_view secret);

// A "user:password" credential text with the password masked.
std::string MaskCredential(std::string_view credential);

} // namespace zeltra
