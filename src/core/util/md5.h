#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321) of a byte string.
Md5Digest Md5(std::string_view bytes);

// The digest as 32 lowercase hexadecimal digits, in digest byte order.
std::string Md5Hex(std::string_view bytes);

} // namespace zeltra
