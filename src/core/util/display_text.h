#pragma once

// Device texts made safe to show. A device chooses its name, version text and the rest freely, and a
// terminal obeys control characters: a line break would forge a result line, an escape sequence could
// clear the screen or move the cursor, a bidirectional override shows the text reversed. Shown texts get
// every such character (IsControlCharacter) as a visible escape.

#include <string>
#include <string_view>

namespace zeltra {

// Length of the valid UTF-8 sequence starting at s[i] (shortest form, no surrogates, at most U+10FFFF), or
// 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// The text with each control character (IsControlCharacter, read sequence by sequence) written as "\xHH",
// one escape per byte the device sent: a C1 written in UTF-8 (C2 80 to C2 9F) gives two escapes, U+202E
// (E2 80 AE) three, a raw 0x80-0x9F one. Everything else passes unchanged, including other bytes that are not
// UTF-8 (Latin-1 letters). A backslash the device sent is not escaped itself.
std::string DisplayText(std::string_view text);

// A device's result text as one line: the line break a device ends its version text with is dropped
// (any other control stays, for DisplayText to show).
std::string OneLine(std::string text);

// How many terminal cells the text takes: each valid UTF-8 sequence its CharacterWidth (a CJK character
// two, a combining mark none), each other byte one (DisplayText lets a Latin-1 byte through, and a
// terminal shows it as one character). Table columns are measured with it, so an accented or Chinese name
// does not shift the rest of its row.
std::size_t ShownWidth(std::string_view text);

// DisplayText, and wherever a spreadsheet may start a cell that it would run as a formula, an apostrophe,
// which spreadsheets take as "this is text". A cell starts at the text's start and, for a spreadsheet that
// splits on ";" (the French and German default), after every ";"; it is a formula when its first
// character past quotes and spaces is "=", "+", "-" or "@" (a tab or CR is escaped already).
std::string SpreadsheetText(std::string_view text);

// The text as valid UTF-8: valid sequences pass, and every other byte becomes the Latin-1 character of
// its value, as DisplayText and ShownWidth read it. CSV and JSON output write device text so.
std::string Utf8OrLatin1(std::string_view text);

} // namespace zeltra
