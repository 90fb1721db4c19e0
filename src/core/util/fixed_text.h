#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zeltra {

// Copies text into a fixed-capacity, NUL-terminated field, cutting it to the capacity less one.
template <std::size_t N> void CopyText(char (&field)[N], std::string_view text) {
    static_assert(N > 0);
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n > 0) // an empty view may carry no data pointer at all
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The text of a fixed-capacity field, up to its NUL (or its whole capacity when it holds none).
template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

} // namespace zeltra
