#pragma once

// Writes device rows as an aligned table, CSV with a header line, or JSON objects keyed by the record's
// field names. Table and CSV show device text with its control characters escaped (and CSV cells that a
// spreadsheet would run as formulas marked as text); JSON gives it exactly, in JSON's own escapes.

#include "discovery/com_unit_info.h"
#include "discovery/grid_sort.h"
#include "util/record_text.h"

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

enum class OutputFormat { Table, Csv, Json };

// titles: the column titles, written as the first line.
void WriteTable(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& rows);
void WriteCsv(std::ostream& out, const GridRow& titles, const std::vector<GridRow>& rows);
void WriteRecordsJson(std::ostream& out, const std::vector<const tComUnitInfo*>& records);

} // namespace zeltra::cli
