#pragma once

// Records that arrive after a search (the answers to a network setup, the UPnP rows) join DeviceList and
// the grid so that each device keeps one row: a record of a listed device updates its record and row in
// place, and a device that answers from a new address takes its old row along, so that no row is left
// pointing at an address the device has left.

#include "discovery/com_unit_info.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeltra {
class DeviceList;
} // namespace zeltra

namespace zeltra::gui {

class DeviceGrid;

// A device a network setup was sent to, as it was listed then.
struct AskedDevice {
    std::string ip;
    std::string mac;
};

// Lists one record. previousIp is the address the device was listed at before it answered (empty or
// the record's own: none other); shown says whether a device that is new to the list gets a row (the
// project filter's verdict). The Firmware column of an updated row stays.
void ListDeviceRecord(DeviceList& devices, DeviceGrid& grid, const tComUnitInfo& record,
                      std::string_view previousIp, bool shown);

// The device records (flag 01 texts) a network setup was answered with, each listed with the address
// of the asked device of its MAC as the previous one; other texts, and records at an address no device
// can hold (CanBeDeviceAddress), are skipped.
void ListReplyRecords(DeviceList& devices, DeviceGrid& grid, const std::vector<AskedDevice>& asked,
                      const std::vector<std::string>& records, std::string_view filter);

} // namespace zeltra::gui
