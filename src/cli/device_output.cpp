/*
 * Lays device rows out as a plain-text table whose columns line up by shown width. WriteListTable
 * takes the grid's leading columns and adds a Change column when any row was compared, then hands
 * titles and cells to WriteTable. WriteTable escapes each cell, measures every column against its
 * title and cells, and writes one padded line per row.
 */
#include "device_output.h"

#include "i18n/message_entries.h"
#include "util/display_text.h"

#include <algorithm>

namespace zeltra::cli {

void WriteTable(std::ostream& out, const TableRow& titles, const std::vector<TableRow>& deviceRows) {
    // Cells are escaped on a copy before measuring, so each width is that of the text actually
    // written; the titles are measured and written as given.
    std::vector<TableRow> rows = deviceRows;
    for (TableRow& row : rows)
        for (std::string& cell : row)
            cell = DisplayText(cell);
    std::vector<std::size_t> widths(titles.size());
    for (std::size_t column = 0; column < titles.size(); ++column) {
        widths[column] = ShownWidth(titles[column]);
        for (const TableRow& row : rows)
            widths[column] = std::max(widths[column], ShownWidth(row[column]));
    }
    auto writeLine = [&](const TableRow& row) {
        std::string line;
        for (std::size_t column = 0; column < titles.size(); ++column) {
            line += row[column];
            if (column + 1 < titles.size())
                line += std::string(widths[column] - ShownWidth(row[column]) + 2, ' ');
        }
        // Drops trailing spaces, such as those before an empty last cell; a line of only empty
        // cells becomes an empty line, since npos + 1 is 0.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    writeLine(titles);
    for (const TableRow& row : rows)
        writeLine(row);
}

void WriteListTable(std::ostream& out, const std::vector<ListedRow>& listed, bool firmware) {
    const GridRow gridTitles = GridColumnTitles();
    // Without --firmware the rows are cut just before the Firmware column's index, so that column
    // and any after it are left out.
    const int gridColumns = firmware ? kGridColumns : kColFirmware;
    TableRow titles(gridTitles.begin(), gridTitles.begin() + gridColumns);
    const bool compared = std::any_of(listed.begin(), listed.end(),
                                      [](const ListedRow& row) { return row.change.has_value(); });
    // One compared row is enough to give every row a Change column; rows with no change get an
    // empty cell.
    if (compared)
        titles.push_back(Text(ItemStringEntry::SiteChangeColumn));
    std::vector<TableRow> rows;
    rows.reserve(listed.size());
    for (const ListedRow& row : listed) {
        TableRow cells(row.cells.begin(), row.cells.begin() + gridColumns);
        if (compared)
            cells.push_back(row.change ? ChangeText(*row.change) : std::string());
        rows.push_back(std::move(cells));
    }
    WriteTable(out, titles, rows);
}

} // namespace zeltra::cli
