#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count);
std::string EncodeBase64(std::string_view bytes);

// Value of one Base64 alphabet character, or -1 for anything else (including "=").
int Base64Value(char c);

} // namespace zeltra
