/*
 * Implements the wire encoding by complementing each byte and Base64-encoding the result, and
 * undoes it with a streaming Base64 decoder that complements each byte as it comes out; the text
 * forms size a buffer and shrink it to the reported count.
 */
#include "discovery/wire.h"

#include "util/base64.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zeltra {

int InvertBytes(std::uint8_t* buffer, std::size_t count) {
    if (buffer == nullptr)
        return -1;
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<std::uint8_t>(~buffer[i]);
    return 0;
}

std::size_t WireEncode(char* out, std::size_t outCapacity, const std::uint8_t* bytes, std::size_t count) {
    if (out == nullptr || outCapacity == 0)
        return 0;
    std::vector<std::uint8_t> inverted(bytes, bytes + count);
    InvertBytes(inverted.data(), inverted.size());
    const std::string encoded = EncodeBase64(inverted.data(), inverted.size());
    // One slot is kept for the NUL, so longer output is cut.
    const std::size_t n = std::min(encoded.size(), outCapacity - 1);
    std::memcpy(out, encoded.data(), n);
    out[n] = '\0';
    return n;
}

std::size_t WireDecode(std::uint8_t* out, std::size_t outCapacity, std::string_view text, std::size_t limit) {
    std::size_t written = 0;
    std::size_t consumed = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        // Only alphabet characters count toward limit.
        if (c == '=' || c == '\0' || consumed >= limit)
            break;
        const int value = Base64Value(c);
        if (value < 0)
            continue;
        ++consumed;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            if (written == outCapacity)
                break;
            // Example: "n" (39) then "p" (41) give bits 0x9E9 with bitCount 4; 0x9E9 >> 4 is 0x9E,
            // complemented to 0x61, "a".
            out[written++] = static_cast<std::uint8_t>(~(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    return written;
}

std::string WireEncodeText(std::string_view plain) {
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    bytes.push_back(0);
    // "abc" plus NUL is 4 bytes: (4 + 2) / 3 * 4 + 1 = 9, room for "np2c/w==" and its NUL.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    out.resize(WireEncode(out.data(), out.size(), bytes.data(), bytes.size()));
    return out;
}

std::string WireDecodeText(std::string_view wire, std::size_t limit) {
    // The decoded text keeps the encoder's NUL: "np2c/w==" gives "abc" and a NUL.
    std::string out(wire.size() / 4 * 3 + 3, '\0');
    out.resize(WireDecode(reinterpret_cast<std::uint8_t*>(out.data()), out.size(), wire, limit));
    return out;
}

} // namespace zeltra
