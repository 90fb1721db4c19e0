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

// The batch branch: the rows in SelectionList order, each the first device of DeviceList with the
// row's address and MAC. A selected row without a device gets no row: there is nothing to send it.
void OpenBatchDialog(QWidget* owner, const DeviceGrid& grid, const NetFormOwner& link,
                     const ReplyRecordsSink& listRecords) {
    std::vector<BatchRow> rows;
    std::vector<AskedDevice> asked;
    for (const logic::tRowSelected& entry : grid.selection().selectionList()) {
        if (const tComUnitInfo* device = grid.deviceForRow(link.devices, entry.row)) {
            rows.push_back(BatchRowFor(*device));
            rows.back().heardOn = link.devices.heardOn(*device);
            asked.push_back({std::string(FieldText(device->ip)), std::string(FieldText(device->mac))});
        }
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
        OpenBatchDialog(owner, grid, link, listRecords);
        return;
    }
    const int row = grid.selection().commandRow();
    if (!logic::CommandRowInGrid(row, grid.gridRowCount()))
        return;
    const tComUnitInfo* device = grid.deviceForRow(link.devices, row);
    if (device == nullptr || logic::HasUpnpMark(grid.cellText(row, kColMac)))
        return;
    DebugLog("%s\n", grid.cellText(row, kColIp).c_str());
    const std::vector<AskedDevice> asked = {
        {std::string(FieldText(device->ip)), std::string(FieldText(device->mac))}};
    // Sent from the adapter the device was heard on: through another it would not reach it.
    link.route = RouteFor(link.route, link.devices.heardOn(*device));
    TNetForm form(owner, std::move(link));
    form.showDevice(*device);
    form.exec();
    listRecords(asked, form.replyRecords());
}

} // namespace zeltra::gui
