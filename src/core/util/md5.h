#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321) of a byte string.
Md5Digest Md5(std::string_view bytes);

// MD5 of bytes that come in pieces (a file received without holding it whole).
class Md5Stream final {
public:
    void update(std::string_view bytes);
    // The digest of everything given; the stream is spent afterwards.
    Md5Digest finish();

private:
    std::uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint8_t m_block[64] = {};
    std::size_t m_blockUsed = 0;
    std::uint64_t m_size = 0;
};

// The digest as 32 lowercase hexadecimal digits, in digest byte order.
std::string Md5HexText(const Md5Digest& digest);

// The digest as 32 lowercase hexadecimal digits, in digest byte order.
std::string Md5Hex(std::string_view bytes);

} // namespace zeltra
