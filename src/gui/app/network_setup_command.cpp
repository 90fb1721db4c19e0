#include "app/network_setup_command.h"

#include "dialogs/group_ip_setup_form.h"
#include "discovery/grid_sort.h"
#include "grid/device_grid.h"
#include "logic/command_menu_rules.h"
#include "netsetup/set_network_send.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

namespace zeltra::gui {

namespace {

// The devices of the selected rows in SelectionList order, each the first device of DeviceList with the
// row's address and MAC. A selected row without a device has none: there is nothing to send it.
std::vector<const tComUnitInfo*> SelectedDevices(const DeviceGrid& grid, const DeviceList& devices) {
    std::vector<const tComUnitInfo*> found;
    for (const logic::tRowSelected& entry : grid.selection().selectionList())
        if (const tComUnitInfo* device = grid.deviceForRow(devices, entry.row))
            found.push_back(device);
    return found;
}

AskedDevice AskedFor(const tComUnitInfo& device) {
    return {std::string(FieldText(device.ip)), std::string(FieldText(device.mac))};
}

void OpenBatchDialog(QWidget* owner, const std::vector<const tComUnitInfo*>& devices,
                     const NetFormOwner& link, const ReplyRecordsSink& listRecords) {
    std::vector<BatchRow> rows;
    std::vector<AskedDevice> asked;
    for (const tComUnitInfo* device : devices) {
        rows.push_back(BatchRowFor(*device));
        rows.back().heardOn = link.devices.heardOn(*device);
        asked.push_back(AskedFor(*device));
    }
    TGroupIpSetupForm form(owner, {link.devices, link.route});
    form.setRows(std::move(rows));
    form.exec();
    listRecords(asked, form.replyRecords());
}

} // namespace

void NetworkSetup1Click(QWidget* owner, const DeviceGrid& grid, NetFormOwner link,
                        const ReplyRecordsSink& listRecords) {
    if (grid.selection().selectionList().size() >= 2) {
        const std::vector<const tComUnitInfo*> devices = SelectedDevices(grid, link.devices);
        OpenBatchDialog(owner, devices, link, listRecords);
        return;
    }
    const int row = grid.selection().commandRow();
    if (!logic::CommandRowInGrid(row, grid.gridRowCount()))
        return;
    // The grid only points at the device; from here on its record speaks (the row's cells are its texts).
    const tComUnitInfo* device = grid.deviceForRow(link.devices, row);
    if (device == nullptr || logic::HasUpnpMark(FieldText(device->mac)))
        return;
    DebugLog("%s\n", std::string(FieldText(device->ip)).c_str());
    const std::vector<AskedDevice> asked = {AskedFor(*device)};
    // Sent from the adapter the device was heard on: through another it would not reach it.
    link.route = RouteFor(link.route, link.devices.heardOn(*device));
    TNetForm form(owner, std::move(link));
    form.showDevice(*device);
    form.exec();
    listRecords(asked, form.replyRecords());
}

} // namespace zeltra::gui
