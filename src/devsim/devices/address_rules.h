#pragma once

// What a simulated device accepts as its own network settings: stricter than the protocol parser, which
// takes the classic short forms ("10.5") that no device would configure.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zeltra::devsim {

// Four decimal parts 0..255 separated by dots; the host-order address.
std::optional<std::uint32_t> ParseDottedQuad(std::string_view text);

// A unicast address a device can take: dotted quad, not in 0.0.0.0/8, not multicast, reserved or broadcast.
bool IsHostAddress(std::string_view text);

// A host address that is neither the network nor the broadcast address of its subnet (for masks up to /30).
bool IsHostAddressIn(std::string_view address, std::string_view netmask);

// Dotted quad with contiguous one bits, at least one.
bool IsNetmask(std::string_view text);

// A gateway or DNS server: a host address, or 0.0.0.0 for none.
bool IsOptionalServerAddress(std::string_view text);

// Six hexadecimal pairs separated by ":".
bool IsMacAddress(std::string_view text);

} // namespace zeltra::devsim
