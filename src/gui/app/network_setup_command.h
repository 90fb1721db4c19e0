#pragma once

// NetworkSetup1Click: the Network Setup item opens the single-device dialog for the command row, or the
// batch dialog when SelectionList holds two or more rows.

#include "app/listed_devices.h"
#include "dialogs/net_form.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zeltra::gui {

class DeviceGrid;

// Gets the devices the dialog was opened for and the device records the devices answered the commands
// with, once the dialog has closed.
using ReplyRecordsSink =
    std::function<void(const std::vector<AskedDevice>& asked, const std::vector<std::string>& records)>;

void NetworkSetup1Click(QWidget* owner, const DeviceGrid& grid, NetFormOwner link,
                        const ReplyRecordsSink& listRecords);

} // namespace zeltra::gui
