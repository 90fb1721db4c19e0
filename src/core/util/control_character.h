#pragma once

// Which characters of a device text are controls, for every display of device texts (the CLI's escapes,
// the window's replacement marks): C0 (U+0000-U+001F, TAB and line breaks included), DEL (U+007F) and
// C1 (U+0080-U+009F). A device's bytes that are not UTF-8 are read as Latin-1, a character per byte, so a
// raw 0x80-0x9F is a C1 control as well as the UTF-8 forms C2 80 to C2 9F (an 8-bit terminal obeys the
// raw byte; 0x9B is its one-byte CSI).

namespace zeltra {

constexpr bool IsControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace zeltra
