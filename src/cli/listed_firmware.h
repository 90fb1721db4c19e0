#pragma once

// `search --firmware`: after the search, every listed device is asked its firmware version, as the
// window's "Get FW Ver." asks it (the same account options and bounds as fw-version), and the answer
// goes into its row's Firmware cell, which the table, CSV, JSON and a saved site all read.

#include "discovery/com_unit_info.h"
#include "discovery/grid_sort.h"

#include <vector>

namespace zeltra::cli {

struct CommandCall;

// Fills the Firmware cell of rows[i], the row of records[i], with the version its device gave, or the
// query's failure text ("Unauthorized", "unknown"). UPnP rows are no device of ours and are not asked.
void ReadListedFirmware(const CommandCall& call, const std::vector<const tComUnitInfo*>& records,
                        std::vector<GridRow>& rows);

} // namespace zeltra::cli
