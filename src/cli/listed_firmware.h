#pragma once

// `search --firmware`: after the search, every listed device is asked its firmware version, as the
// window's "Get FW Ver." asks it (the same account options and bounds as fw-version), and the answer
// goes into its row's Firmware cell, which the table, CSV, JSON and a saved site all read.

#include "listing/list_export.h"

#include <vector>

namespace zeltra::cli {

struct CommandCall;

// Fills each row's Firmware cell with the version its device gave, or the query's failure text
// ("Unauthorized", "unknown"). UPnP rows are no device of ours and are not asked.
void ReadListedFirmware(const CommandCall& call, std::vector<ListedRow>& rows);

} // namespace zeltra::cli
