#pragma once

// How many terminal cells a character takes, from a fixed table rather than the C library's wcwidth,
// which differs between systems and locales: a table of device names must line up the same everywhere.
// East Asian Wide and Fullwidth characters (CJK, kana, Hangul, fullwidth forms, the wide emoji) take two;
// combining marks and Hangul medial and final jamo, drawn on the character before them, take none;
// everything else one. Control characters never reach the count raw (DisplayText escapes them).

#include "util/control_character.h"

namespace zeltra {

namespace detail {

// Combining marks and the other characters drawn over the one before them, in ascending order.
// Hebrew points, Arabic vowel marks, the Devanagari and Thai marks above and below the letter included.
inline constexpr CodeRange kZeroWidthCharacters[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8},   {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},   {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E}, {0x1160, 0x11FF},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF},   {0x302A, 0x302D}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// East Asian Wide (W) and Fullwidth (F), in ascending order.
inline constexpr CodeRange kWideCharacters[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

} // namespace detail

constexpr int CharacterWidth(char32_t code) {
    if (detail::InCodeRanges(detail::kZeroWidthCharacters, code))
        return 0;
    return detail::InCodeRanges(detail::kWideCharacters, code) ? 2 : 1;
}

} // namespace zeltra
