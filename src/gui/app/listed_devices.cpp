#include "app/listed_devices.h"

#include "discovery/device_address.h"
#include "discovery/device_list.h"
#include "discovery/grid_sort.h"
#include "discovery/packet.h"
#include "discovery/project_filter.h"
#include "grid/device_grid.h"
#include "util/fixed_text.h"

#include <algorithm>

namespace zeltra::gui {

namespace {

// The row's cells for the record, its Firmware cell kept.
void UpdateRows(DeviceGrid& grid, std::string_view ip, std::string_view mac, const tComUnitInfo& record) {
    for (const int row : grid.rowsShowing(ip, mac)) {
        GridRow cells = GridRowFor(record);
        cells[kColFirmware] = grid.cellText(row, kColFirmware);
        grid.setRow(row, cells);
    }
}

} // namespace

void ListDeviceRecord(DeviceList& devices, DeviceGrid& grid, const tComUnitInfo& record,
                      std::string_view previousIp, bool shown) {
    const std::string ip(FieldText(record.ip));
    const std::string mac(FieldText(record.mac));
    const bool moved = !previousIp.empty() && previousIp != ip && devices.find(previousIp, mac) != nullptr;
    if (devices.find(ip, mac) != nullptr) {
        // Listed at this address already: that row tells the news, and the row it left goes.
        devices.replace(ip, mac, record);
        UpdateRows(grid, ip, mac, record);
        if (moved) {
            devices.erase(previousIp, mac);
            for (std::vector<int> rows = grid.rowsShowing(previousIp, mac); !rows.empty(); rows.pop_back())
                grid.removeGridRow(rows.back());
        }
    } else if (moved) {
        UpdateRows(grid, previousIp, mac, record);
        devices.replace(previousIp, mac, record);
    } else {
        devices.append(record);
        if (shown)
            grid.appendRow(GridRowFor(record));
    }
}

void ListReplyRecords(DeviceList& devices, DeviceGrid& grid, const std::vector<AskedDevice>& asked,
                      const std::vector<std::string>& records, std::string_view filter) {
    const ProjectFilter projects{std::string(filter)};
    for (const std::string& text : records) {
        tComUnitInfo record{};
        // A reply may not move a row to an address no device can hold (this computer, say), where later
        // commands would take the installer's credentials.
        if (DM_ParsePacket(text.c_str(), &record) != kFlagDeviceInfo ||
            !CanBeDeviceAddress(FieldText(record.ip)))
            continue;
        const std::string_view mac = FieldText(record.mac);
        const auto device =
            std::find_if(asked.begin(), asked.end(), [&](const AskedDevice& a) { return a.mac == mac; });
        ListDeviceRecord(devices, grid, record, device != asked.end() ? device->ip : std::string_view(),
                         projects.passes(record));
    }
}

} // namespace zeltra::gui
