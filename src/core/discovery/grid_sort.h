#pragma once

// The order of device rows in the grid: column 3 (IP) numerically modulo 2^32, column 4 (port)
// numerically, every other column case-insensitively by its text with the whole row as tie-break.

#include "discovery/com_unit_info.h"

#include <array>
#include <string>
#include <vector>

namespace zeltra {

constexpr int kGridColumns = 8;
using GridRow = std::array<std::string, kGridColumns>;

enum GridColumn { kColModel, kColProject, kColName, kColIp, kColPort, kColNetmask, kColMac, kColFirmware };

// The numeric order key of an address text: up to four leading "%u." numbers (0 where none can be read),
// as a * 2^24 + b * 2^16 + c * 2^8 + d modulo 2^32.
unsigned IpKey(const std::string& text);

// The column titles, left to right, in the language shown now.
GridRow GridColumnTitles();

// The row a search writes for a record: model, project, name, ip, port, netmask, mac, empty firmware.
GridRow GridRowFor(const tComUnitInfo& record);

// Sorts rows ascending by the column's rule, or in reverse when descending is set. A column outside
// 0..7 leaves the rows as they are.
void SortGridRows(std::vector<GridRow>& rows, int column, bool descending);

// The same order as positions: element i is the index in rows of the row SortGridRows puts at i.
std::vector<std::size_t> GridRowOrder(const std::vector<GridRow>& rows, int column, bool descending);

} // namespace zeltra
