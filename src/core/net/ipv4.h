#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zeltra {

// Parses IPv4 text with the classic rules of the system's inet_addr (short forms such as "10.5" or a
// single number, octal and hexadecimal parts). 255.255.255.255 is not counted as valid, as inet_addr
// cannot tell it from its error value. Returns the host-order address.
std::optional<std::uint32_t> ParseIPv4(const char* text);

bool IsValidIPv4(const char* text);

// Dotted decimal text of a host-order address.
std::string FormatIPv4(std::uint32_t hostOrderAddress);

} // namespace zeltra
