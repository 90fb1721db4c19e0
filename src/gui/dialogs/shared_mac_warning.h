#pragma once

// The network setup dialogs ask before sending when a device's MAC is also claimed by another searched
// device, which would take the command as well.

#include "discovery/device_list.h"

#include <string>
#include <vector>

class QWidget;

namespace zeltra::gui {

// Warns naming each shared MAC and its addresses and lets the user go on (OK) or stop (Cancel). True when
// no MAC is shared or the user goes on.
bool ConfirmSharedMacs(QWidget* parent, const DeviceList& devices, const std::vector<std::string>& macs);

} // namespace zeltra::gui
