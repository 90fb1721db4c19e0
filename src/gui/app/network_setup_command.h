#pragma once

// NetworkSetup1Click: the Network Setup item opens the single-device dialog for the command row, or the
// batch dialog when SelectionList holds two or more rows.

#include "dialogs/net_form.h"

class QWidget;

namespace zeltra {
class DeviceGrid;
}

namespace zeltra::gui {

void NetworkSetup1Click(QWidget* owner, const DeviceGrid& grid, NetFormOwner link);

} // namespace zeltra::gui
