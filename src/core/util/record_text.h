#pragma once

// Device text as a cell of CSV output, a JSON string or HTML text. CSV shows it as DisplayText does, and a
// cell a spreadsheet would run as a formula is marked as text (SpreadsheetText); JSON gives it exactly, in
// JSON's own escapes; HTML shows it as DisplayText does, with its markup characters as references. Bytes
// that are not UTF-8 are written by one rule in all three (Utf8OrLatin1).

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// One CSV cell: SpreadsheetText in UTF-8, quoted when it holds a comma or a quote.
std::string CsvCell(std::string_view cell);

// A JSON string literal for 8-bit device text, in UTF-8.
std::string JsonString(std::string_view text);

// HTML (and XML) text or a quoted attribute's value, in UTF-8: "&", "<", ">", '"' and "'" as references,
// and U+FFFE and U+FFFF, which XML does not allow, as escapes like DisplayText's.
std::string HtmlText(std::string_view text);
// A JSON array of such strings, as ["a", "b"].
std::string JsonStringArray(const std::vector<std::string>& texts);

} // namespace zeltra
