// Device texts made safe to show: no control character of any kind reaches a terminal or a spreadsheet
// raw, and everything else is shown as the device sent it.

#include "util/display_text.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

TEST(DisplayText, EscapesEveryControlCharacterAndNothingElse) {
    const struct {
        std::string sent;
        std::string shown;
    } cases[] = {
        {"V2.4.1-cam", "V2.4.1-cam"},
        {"", ""},
        {"V1\r\n10.77.0.99\tFORGED-9.9", "V1\\x0d\\x0a10.77.0.99\\x09FORGED-9.9"}, // a forged result line
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},                                      // clears the screen
        {std::string("a\0b", 3), "a\\x00b"},
        {"bell\a\x7f", "bell\\x07\\x7f"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                   // CSI as a UTF-8 C1 character
        {"\xc2\x85next", "\\xc2\\x85next"}, // NEL
        {"\x9b"
         "2J \x85",
         "\\x9b2J \\x85"}, // raw 8-bit C1 bytes
        {"Caf\xc3\xa9 \xe2\x80\x9bq\xe2\x80\x9b",
         "Caf\xc3\xa9 \xe2\x80\x9bq\xe2\x80\x9b"}, // 0x9B inside U+201B
        {"Caf\xe9 \xa0\xff", "Caf\xe9 \xa0\xff"},  // Latin-1 letters, not UTF-8
        {"\xc2\xa0\xc2", "\xc2\xa0\xc2"},          // U+00A0 is printable; a lone lead byte passes
        {"\xe2\x80\x1b", "\xe2\\x80\\x1b"},        // a broken sequence does not hide the ESC after it
        {"\xc0\x9b\xed\xa0\x80", "\xc0\\x9b\xed\xa0\\x80"}, // overlong and surrogate forms are not UTF-8
        {"back\\slash", "back\\slash"},
        // Format and separator characters: bidi override, embedding and isolate, marks, line and paragraph
        // separators, zero-width, byte order mark, soft hyphen (UTF-8 and a raw Latin-1 byte), a tag.
        {"Lobby\xe2\x80\xae"
         "exe.gpj",
         "Lobby\\xe2\\x80\\xaeexe.gpj"},
        {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8e\xe2\x80\x8f",
         "\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9\\xe2\\x80\\x8e\\xe2\\x80\\x8f"},
        {"row\xe2\x80\xa8split\xe2\x80\xa9", "row\\xe2\\x80\\xa8split\\xe2\\x80\\xa9"},
        {"\xe2\x80\x8b\xef\xbb\xbf\xc2\xad\xad", "\\xe2\\x80\\x8b\\xef\\xbb\\xbf\\xc2\\xad\\xad"},
        {"\xf3\xa0\x80\x81", "\\xf3\\xa0\\x80\\x81"}, // U+E0001
        // Their neighbours are printable: U+2027, U+2030, U+2065 (unassigned), U+FEFE, U+E0080.
        {"\xe2\x80\xa7\xe2\x80\xb0\xe2\x81\xa5\xef\xbb\xbe\xf3\xa0\x82\x80",
         "\xe2\x80\xa7\xe2\x80\xb0\xe2\x81\xa5\xef\xbb\xbe\xf3\xa0\x82\x80"},
    };
    for (const auto& [sent, shown] : cases)
        EXPECT_EQ(DisplayText(sent), shown) << sent;
}

TEST(ShownWidth, CountsTerminalCellsNotBytes) {
    const struct {
        std::string text;
        std::size_t cells;
    } cases[] = {
        {"", 0},
        {"Cam-7", 5},
        {"Cam\xc3\xa9ra", 6}, // e acute: two bytes, one cell
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         4},                             // Lodz with its Polish letters
        {"\xe5\x89\x8d\xe9\x97\xa8", 4}, // two CJK characters, three bytes and two cells each
        {"\xea\xb0\x80\xe3\x81\x82", 4}, // a Hangul syllable and a hiragana letter
        {"\xef\xbc\xa1\xef\xbd\xa1", 3}, // a fullwidth A, two cells; a halfwidth full stop, one
        {"\xf0\xa0\x80\x80", 2},         // U+20000, a CJK character beyond the first plane
        {"\xf0\x9f\x93\xb7", 2},         // U+1F4F7, a wide emoji
        {"Came\xcc\x81ra", 6},           // e with a combining acute: the mark takes no cell
        {"\xe3\x80\xbf", 1},             // U+303F, the one narrow character among the CJK symbols
        {"Caf\xe9 \xa0\xff", 7},         // Latin-1 bytes, one cell each
        {"\xe2\x80", 2},                 // a broken sequence: each byte stands alone
        {"\\x1b[2J", 7},                 // an escape as DisplayText writes it
        // Thai, Arabic and Hindi names: their vowel marks sit on the letters and take no cell.
        {"\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5", 4},
        {"\xd9\x85\xd9\x8f\xd8\xad\xd9\x8e\xd9\x85\xd9\x8e\xd9\x91\xd8\xaf", 4},
        {"\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80", 4},
    };
    for (const auto& [text, cells] : cases)
        EXPECT_EQ(ShownWidth(text), cells) << text;
}

TEST(SpreadsheetText, FormulasBecomeTextAndControlsAreEscaped) {
    const struct {
        std::string sent;
        std::string shown;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"+31 20", "'+31 20"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"Lobby=1", "Lobby=1"},
        {"\t=1", "\\x09=1"}, // the escape already keeps the cell from starting with the formula
        {"'quoted", "'quoted"},
        {"", ""},
        // A spreadsheet splitting on ";" starts a cell after each one; quotes and spaces before the
        // formula do not make it text.
        {"x;=1+2", "x;'=1+2"},
        {"1;-2;@3;+4", "1;'-2;'@3;'+4"},
        {"x; \"=1", "x;' \"=1"},
        {" =1", "' =1"},
        {"a;b;", "a;b;"},
        {"x;\r=1", "x;\\x0d=1"},
    };
    for (const auto& [sent, shown] : cases)
        EXPECT_EQ(SpreadsheetText(sent), shown) << sent;
}

} // namespace
} // namespace zeltra
