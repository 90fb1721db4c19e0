#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count);
std::string EncodeBase64(std::string_view bytes);

// Decodes Base64 text; characters outside the alphabet are skipped and "=" ends the text.
std::string DecodeBase64(std::string_view text);

namespace detail {
// Sextet value of every byte; -1 outside the alphabet. A table, since decoding runs per character.
constexpr auto kBase64Values = [] {
    struct Table {
        signed char value[256];
    } table{};
    for (int i = 0; i < 256; ++i)
        table.value[i] = -1;
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table.value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}();
} // namespace detail

// Value of one Base64 alphabet character, or -1 for anything else (including "=").
inline int Base64Value(char c) {
    return detail::kBase64Values.value[static_cast<unsigned char>(c)];
}

} // namespace zeltra
