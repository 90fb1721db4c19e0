/*
 * Formats device text for three outputs. Every function first turns the bytes into UTF-8 with
 * Utf8OrLatin1; CsvCell and HtmlText first make them readable with SpreadsheetText or DisplayText,
 * and JsonString takes them exactly as given. Each function then applies its own target's escaping
 * one byte at a time. JsonStringArray calls JsonString on each element.
 */
#include "util/record_text.h"

#include "util/display_text.h"

#include <cstdio>

namespace zeltra {

std::string CsvCell(std::string_view cell) {
    std::string text = Utf8OrLatin1(SpreadsheetText(cell));
    // Text with neither a comma nor a quote is returned without quotes.
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // Each quote inside the cell is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : Utf8OrLatin1(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string HtmlText(std::string_view text) {
    const std::string shown = Utf8OrLatin1(DisplayText(text));
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF): XML allows neither, and its readers stop at them.
        if (std::string_view(shown).substr(i, 2) == "\xEF\xBF" && i + 2 < shown.size() &&
            (shown[i + 2] == '\xBE' || shown[i + 2] == '\xBF')) {
            // Writes the backslash form as literal text (twelve characters), and the skip of two
            // bytes plus the loop's own step moves past all three bytes.
            out += shown[i + 2] == '\xBE' ? "\\xef\\xbf\\xbe" : "\\xef\\xbf\\xbf";
            i += 2;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string JsonStringArray(const std::vector<std::string>& texts) {
    std::string array = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        array.append(i ? ", " : "").append(JsonString(texts[i]));
    return array + ']';
}

} // namespace zeltra
