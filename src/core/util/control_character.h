#pragma once

// Which characters of a device text must never reach a display raw, for every display of device texts
// (the CLI's escapes, the window's replacement marks):
// - C0 (U+0000-U+001F, TAB and line breaks included), DEL (U+007F) and C1 (U+0080-U+009F). A device's
//   bytes that are not UTF-8 are read as Latin-1, a character per byte, so a raw 0x80-0x9F is a C1
//   control as well as the UTF-8 forms C2 80 to C2 9F (an 8-bit terminal obeys the raw byte; 0x9B is its
//   one-byte CSI).
// - The Unicode format characters (general category Cf: bidirectional marks, embeddings, overrides and
//   isolates, zero-width characters, the byte order mark, the soft hyphen, tags) and the line and
//   paragraph separators (Zl, Zp): they reverse or hide text, or break a line, without showing
//   themselves. The table follows Unicode 15.1.

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace zeltra {

namespace detail {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// Cf, Zl and Zp, in ascending order.
inline constexpr CodeRange kFormatAndSeparatorCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Whether code lies in one of ranges, which are in ascending order.
template <std::size_t N> constexpr bool InCodeRanges(const CodeRange (&ranges)[N], char32_t code) {
    const auto* range = std::lower_bound(std::begin(ranges), std::end(ranges), code,
                                         [](const CodeRange& r, char32_t c) { return r.last < c; });
    return range != std::end(ranges) && range->first <= code;
}

} // namespace detail

constexpr bool IsFormatOrSeparatorCharacter(char32_t code) {
    return detail::InCodeRanges(detail::kFormatAndSeparatorCharacters, code);
}

constexpr bool IsControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || IsFormatOrSeparatorCharacter(code);
}

} // namespace zeltra
