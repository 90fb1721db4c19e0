#include "device_output.h"

#include "util/display_text.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cstdio>

namespace zeltra::cli {

namespace {

std::string CsvField(const std::string& cell) {
    std::string text = SpreadsheetText(cell);
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void WriteCsvLine(std::ostream& out, const GridRow& row) {
    for (int column = 0; column < kGridColumns; ++column)
        out << (column ? "," : "") << CsvField(row[column]);
    out << '\n';
}

} // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text, i)) {
            out.append(text, i, length);
            i += length;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return out + '"';
}

void WriteTable(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& deviceRows) {
    std::vector<GridRow> rows = deviceRows;
    for (GridRow& row : rows)
        for (std::string& cell : row)
            cell = DisplayText(cell);
    std::size_t widths[kGridColumns];
    for (int column = 0; column < kGridColumns; ++column) {
        widths[column] = ShownCharacterCount(titles[column]);
        for (const GridRow& row : rows)
            widths[column] = std::max(widths[column], ShownCharacterCount(row[column]));
    }
    auto writeLine = [&](const GridRow& row) {
        std::string line;
        for (int column = 0; column < kGridColumns; ++column) {
            line += row[column];
            if (column + 1 < kGridColumns)
                line += std::string(widths[column] - ShownCharacterCount(row[column]) + 2, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    writeLine(titles);
    for (const GridRow& row : rows)
        writeLine(row);
}

void WriteCsv(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& rows) {
    WriteCsvLine(out, titles);
    for (const GridRow& row : rows)
        WriteCsvLine(out, row);
}

void WriteRecordsJson(std::ostream& out, const std::vector<const tComUnitInfo*>& records) {
    out << '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
        out << (i ? ",\n " : "\n ") << '{';
        for (int field = 0; field < kComUnitFieldCount; ++field) {
            int capacity = 0;
            const char* value = ComUnitField(*records[i], field, &capacity);
            out << (field ? ", " : "") << JsonString(kComUnitFieldNames[field]) << ": "
                << JsonString(std::string(value, strnlen(value, static_cast<std::size_t>(capacity))));
        }
        out << '}';
    }
    out << (records.empty() ? "]\n" : "\n]\n");
}

} // namespace zeltra::cli
