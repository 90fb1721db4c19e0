/*
 * Reads device text as UTF-8 where the bytes are valid and as Latin-1, one character per byte,
 * everywhere else, the same way in every function here. Utf8SequenceLength fixes each sequence's
 * length and SequenceCharacter decodes it. From these, DisplayText escapes control characters,
 * ShownWidth sums CharacterWidth and Utf8OrLatin1 re-encodes stray bytes. SpreadsheetText works on
 * DisplayText's output.
 */
#include "util/display_text.h"

#include "util/character_width.h"
#include "util/control_character.h"

#include <algorithm>
#include <cstdio>

namespace zeltra {

namespace {

// The character a valid UTF-8 sequence of the given length encodes (a single byte: its own value).
char32_t SequenceCharacter(std::string_view s, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]));
    };
    if (length == 1)
        return byte(0);
    // Indexed by sequence length: 2 keeps five lead bits, 3 four, 4 three. C2 9B gives (0x02 << 6)
    // | 0x1B = U+009B.
    constexpr char32_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t code = byte(0) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (byte(k) & 0x3F);
    return code;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        // "\x" plus two hex digits and the NUL fill exactly five bytes.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
        out += escaped;
    }
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    // C0 and C1 (which only begin overlong two-byte forms), F5 and above, and continuation bytes
    // 80-BF never start a sequence and give 0.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // The length is checked against the text before any continuation byte is read.
    if (length == 0 || i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values beyond U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
        return 0;
    return length;
}

std::string DisplayText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A byte that is not part of valid UTF-8 stands alone, as the Latin-1 character of its value.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, i), 1);
        if (IsControlCharacter(SequenceCharacter(text, i, length)))
            AppendEscaped(out, text.substr(i, length));
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

std::size_t ShownWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        // A byte that is not UTF-8 counts as one cell.
        width +=
            length == 0 ? 1 : static_cast<std::size_t>(CharacterWidth(SequenceCharacter(text, i, length)));
        i += std::max<std::size_t>(length, 1);
    }
    return width;
}

std::string OneLine(std::string text) {
    // Every trailing CR and LF goes: "1.2\r\n" becomes "1.2". Control characters earlier in the
    // text stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string SpreadsheetText(std::string_view text) {
    const std::string shown = DisplayText(text);
    const auto startsFormula = [&shown](std::size_t cellStart) {
        // Quotes and spaces are skipped before the test, and the apostrophe goes before them:
        // "a;=1" becomes "a;'=1" and "\"-2" becomes "'\"-2".
        const std::size_t first = shown.find_first_not_of("\" ", cellStart);
        return first != std::string::npos &&
               std::string_view("=+-@").find(shown[first]) != std::string_view::npos;
    };
    std::string safe;
    safe.reserve(shown.size() + 1);
    for (std::size_t cellStart = 0;;) {
        if (startsFormula(cellStart))
            safe += '\'';
        const std::size_t separator = shown.find(';', cellStart);
        // Each ";" is copied together with the cell before it, and the next cell starts right
        // after it.
        safe.append(shown, cellStart,
                    separator == std::string::npos ? std::string::npos : separator + 1 - cellStart);
        if (separator == std::string::npos)
            return safe;
        cellStart = separator + 1;
    }
}

std::string Utf8OrLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = Utf8SequenceLength(text, i)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A byte outside valid UTF-8 becomes two bytes: 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 =
        // A9.
        const auto c = static_cast<unsigned char>(text[i++]);
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace zeltra
