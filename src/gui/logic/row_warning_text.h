#pragma once

// What a warned grid row's tooltip says: one line per warning, what is wrong and what to do, in the
// language shown now.

#include "discovery/search_run.h"
#include "listing/device_warnings.h"

#include <string>

namespace zeltra::gui::logic {

// Empty when the row has no warning. adapter is the one the device was heard on (named by the
// other-subnet line as "192.168.1.10/24"); none for relay and UPnP rows.
std::string RowWarningText(const DeviceWarnings& warnings, const SearchedAdapter* adapter);

} // namespace zeltra::gui::logic
