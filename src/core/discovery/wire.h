#pragma once

// The discovery protocol's transport encoding, used in both directions: the plain text with its
// terminating NUL, every byte complemented (b XOR 0xFF), then standard Base64 with "=" padding.
// Example: "abc" + NUL -> 9E 9D 9C FF -> "np2c/w==".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

constexpr std::size_t kNoDecodeLimit = static_cast<std::size_t>(-1);
// At most this many Base64 characters of one received datagram are decoded.
constexpr std::size_t kDatagramDecodeLimit = 511;

// Complements count bytes in place; -1 for a missing buffer, 0 otherwise.
int InvertBytes(std::uint8_t* buffer, std::size_t count);

// Complements the bytes and Base64-encodes them into out (NUL-terminated, cut to fit outCapacity).
// Returns the number of characters written.
std::size_t WireEncode(char* out, std::size_t outCapacity, const std::uint8_t* bytes, std::size_t count);

// Decodes Base64 text and complements the produced bytes. Characters outside the alphabet are skipped;
// "=", a NUL or the end of the text ends decoding; at most limit alphabet characters are consumed.
// Returns the number of bytes written to out (never more than outCapacity).
std::size_t WireDecode(std::uint8_t* out, std::size_t outCapacity, std::string_view text, std::size_t limit);

// Convenience forms for whole texts.
std::string WireEncodeText(std::string_view plainWithoutNul);
std::string WireDecodeText(std::string_view wire, std::size_t limit = kNoDecodeLimit);

} // namespace zeltra
