#pragma once

#include <optional>
#include <string_view>

namespace zeltra {

constexpr int kHighestPort = 65535;

// The one rule for a port written as text, wherever it comes from (a device record, a URL, a relay
// address, an argument): decimal digits only, leading zeros allowed ("0080" is 80), a value from 1 to
// 65535. Anything else (empty, a sign, a space, 0, more than 65535) is no port.
std::optional<int> ParsePort(std::string_view text);

} // namespace zeltra
