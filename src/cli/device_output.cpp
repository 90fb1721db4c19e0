#include "device_output.h"

#include "util/display_text.h"
#include "util/fixed_text.h"
#include "util/record_text.h"

#include <algorithm>
#include <cstdio>

namespace zeltra::cli {

namespace {

void WriteCsvLine(std::ostream& out, const GridRow& row) {
    for (int column = 0; column < kGridColumns; ++column)
        out << (column ? "," : "") << CsvCell(row[column]);
    out << '\n';
}

} // namespace

void WriteTable(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& deviceRows) {
    std::vector<GridRow> rows = deviceRows;
    for (GridRow& row : rows)
        for (std::string& cell : row)
            cell = DisplayText(cell);
    std::size_t widths[kGridColumns];
    for (int column = 0; column < kGridColumns; ++column) {
        widths[column] = titles[column].size();
        for (const GridRow& row : rows)
            widths[column] = std::max(widths[column], row[column].size());
    }
    auto writeLine = [&](const GridRow& row) {
        std::string line;
        for (int column = 0; column < kGridColumns; ++column) {
            line += row[column];
            if (column + 1 < kGridColumns)
                line += std::string(widths[column] - row[column].size() + 2, ' ');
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
