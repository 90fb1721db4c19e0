#pragma once

// The batch dialog's grid as text: the fifteen cells of a row and the header-click sort, without a
// window.

#include "netsetup/batch_allocation.h"

#include <string>
#include <vector>

namespace zeltra {

constexpr int kBatchColumns = 15;
enum BatchColumn {
    kBatchNo,
    kBatchModel,
    kBatchIp,
    kBatchAllocation,
    kBatchGateway,
    kBatchNetmask,
    kBatchDns,
    kBatchProj, // hidden from here on: the device's data for the commands
    kBatchName,
    kBatchPort,
    kBatchDiscoveredNetmask,
    kBatchMac,
    kBatchDev,
    kBatchVendor,
    kBatchIdpw,
};

// The cell of a row at position (0-based) in the grid.
std::string BatchCell(const BatchRow& row, std::size_t position, int column);

// Sorts by the column: IP, allocation, gateway, netmask and DNS by their addresses' numeric order, the
// others by the cell's text and then the whole row's, without regard to letter case; descending reverses
// the ascending order. Fewer than two rows, or a column outside the grid, stay as they are.
void SortBatchRows(std::vector<BatchRow>& rows, int column, bool descending);

} // namespace zeltra
