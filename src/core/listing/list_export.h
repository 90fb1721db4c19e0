#pragma once

// The device list as a file or a program's output: CSV with a title line, or JSON objects keyed by the
// record's field names. CSV gives the grid's columns, JSON the record's fields and the grid's Firmware
// cell; both then give the adapter each row was heard on ("local", empty for relay and UPnP rows) and its
// warnings. Compared with a saved site, each row also tells what changed since it ("change", "was"). CSV
// shows device text with its control characters escaped and cells a spreadsheet would run as formulas
// marked as text; JSON gives it exactly, in JSON's own escapes. zeltra-cli and the window's export write
// the same columns.

#include "discovery/com_unit_info.h"
#include "discovery/grid_sort.h"
#include "listing/device_warnings.h"
#include "listing/site_compare.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

// One row of the list as exported.
struct ListedRow {
    GridRow cells;                        // what the grid shows
    const tComUnitInfo* record = nullptr; // the record behind it, whose fields JSON writes; never null
    std::string local;                    // the local address of the adapter it was heard on, or empty
    DeviceWarnings warnings;
    std::optional<DeviceChange> change; // set on every row when the list was compared with a site
};

// The row of a record shown as cells: its adapter from the list, its warnings from the list's warnings.
ListedRow ListedRowFor(const GridRow& cells, const tComUnitInfo& record, const DeviceList& devices,
                       const ListWarnings& warnings);

// The grid's titles, then "local" and "warnings" (the warnings joined with ";"), one line per row; when
// any row has a change, then "change" and "was" (WasText).
void WriteListCsv(std::ostream& out, const std::vector<ListedRow>& rows);
// An array of objects: DeviceJsonMembers, and when any row has a change, "change" and "was" (an object of
// field and old value).
void WriteListJson(std::ostream& out, const std::vector<ListedRow>& rows);

// A device's JSON members, without the braces: the record's thirteen fields, "firmware" (the grid's
// Firmware cell: what was read or said of the device, "" while nothing was), "local", and "warnings" as
// an array of names. The list export and the site file write devices alike.
std::string DeviceJsonMembers(const tComUnitInfo& record, std::string_view firmware, std::string_view local,
                              const std::vector<std::string>& warnings);

} // namespace zeltra
