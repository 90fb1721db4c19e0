/*
 * Encodes and decodes Base64 over the standard alphabet with "=" padding. Encoding packs each
 * three bytes into 24 bits and writes four sextets, then pads a last group of one or two bytes.
 * Decoding shifts in one sextet per alphabet character, taken from Base64Value, and writes a byte
 * whenever eight bits have gathered.
 */
#include "util/base64.h"

namespace zeltra {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    // Four characters per started group of three bytes: 5 bytes reserve 8.
    out.reserve((count + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte gives two characters and "==": "M" becomes "TQ==". Two leftover bytes give
    // three characters and "=".
    const std::size_t rest = count - i;
    if (rest == 1) {
        const std::uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    return EncodeBase64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string DecodeBase64(std::string_view text) {
    std::string out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int value = Base64Value(c);
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += static_cast<char>((bits >> bitCount) & 0xFF);
            // Keeps only the bits not yet written. For "TQ==", T (19) and Q (16) make 12 bits,
            // 1232; one byte 1232 >> 4 = 77 ("M") comes out, and the 4 leftover bits are dropped
            // when "=" ends the loop.
            bits &= (1u << bitCount) - 1;
        }
    }
    return out;
}

} // namespace zeltra
