#include "app/network_setup_command.h"

#include "app/command_menu_rules.h"
#include "app/device_grid.h"
#include "discovery/grid_sort.h"
#include "util/debug_log.h"

namespace zeltra::gui {

void NetworkSetup1Click(QWidget* owner, const DeviceGrid& grid, NetFormOwner link) {
    if (grid.selection().selectionList().size() >= 2)
        return; // the batch dialog is not part of this build; its item stays hidden
    const int row = grid.selection().commandRow();
    if (!CommandRowInGrid(row, grid.gridRowCount()))
        return;
    const tComUnitInfo* device = grid.deviceForRow(link.devices, row);
    if (device == nullptr || HasUpnpMark(grid.cellText(row, kColMac)))
        return;
    DebugLog("%s\n", grid.cellText(row, kColIp).c_str());
    TNetForm form(owner, std::move(link));
    form.showDevice(*device);
    form.exec();
}

} // namespace zeltra::gui
