#pragma once

// Writes device rows as an aligned table, with device text's control characters escaped. CSV and JSON
// come from the core's list export (listing/list_export.h), which the window's export shares.

#include "discovery/grid_sort.h"
#include "listing/list_export.h"
#include "util/record_text.h"

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

enum class OutputFormat { Table, Csv, Json };

using TableRow = std::vector<std::string>;

// titles: the column titles, written as the first line; every row has as many cells.
void WriteTable(std::ostream& out, const TableRow& titles, const std::vector<TableRow>& rows);

// The listed rows as the grid shows them, the Firmware column only when the versions were asked for
// (firmware), and when they were compared with a site, a Change column: the change and the old values
// ("moved ip=10.77.1.5").
void WriteListTable(std::ostream& out, const std::vector<ListedRow>& listed, bool firmware);

} // namespace zeltra::cli
