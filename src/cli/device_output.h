#pragma once

// Writes device rows as an aligned table, with device text's control characters escaped. CSV and JSON
// come from the core's list export (listing/list_export.h), which the window's export shares.

#include "discovery/grid_sort.h"
#include "util/record_text.h"

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

enum class OutputFormat { Table, Csv, Json };

// titles: the column titles, written as the first line; columns: how many of the grid's columns, from the
// first.
void WriteTable(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& rows,
                int columns = kGridColumns);

} // namespace zeltra::cli
