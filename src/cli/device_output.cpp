#include "device_output.h"

#include "util/display_text.h"

#include <algorithm>

namespace zeltra::cli {

void WriteTable(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& deviceRows,
                int columns) {
    std::vector<GridRow> rows = deviceRows;
    for (GridRow& row : rows)
        for (std::string& cell : row)
            cell = DisplayText(cell);
    std::size_t widths[kGridColumns];
    for (int column = 0; column < columns; ++column) {
        widths[column] = ShownWidth(titles[column]);
        for (const GridRow& row : rows)
            widths[column] = std::max(widths[column], ShownWidth(row[column]));
    }
    auto writeLine = [&](const GridRow& row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            line += row[column];
            if (column + 1 < columns)
                line += std::string(widths[column] - ShownWidth(row[column]) + 2, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    writeLine(titles);
    for (const GridRow& row : rows)
        writeLine(row);
}

} // namespace zeltra::cli
